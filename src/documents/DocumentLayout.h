// What differs between the kinds of document the document editor serves, as data: the caption, the
// header field table, the column table of the line list and the tables the document lives in.
#pragma once

#include "common/WindowState.h"
#include "sql/ListCode.h"

#include <QList>
#include <QString>

class Database;

namespace Documents {

// How a header field is shown and stored.
enum class HeaderControl { Text = 0, KeyList = 1, Check = 2, Date = 3, Memo = 4, Time = 6 };
enum class Required { No = 0, Yes = 1, Unique = 2 };

struct HeaderField {
    QString caption;
    HeaderControl control = HeaderControl::Text;
    // The column of the header row; empty for a field that is shown only.
    QString field;
    // Text and memo: the most characters (0: no limit). Key list: the list that fills it.
    int length = 0;
    ListCode list = ListCode::ListEaterTypes;
    Required required = Required::No;
    bool locked = false;
    // A key list whose value is the chosen entry's text, or a new text typed in it (a norm's group).
    bool byText = false;
};

enum class Align { Left = 0, Right = 1, Centre = 2 };

struct Column {
    QString caption;
    // The name of the line query's column the list column shows; empty for the hidden column 0.
    QString field;
    int widthDivisor = 0;
    int minimumWidth = 0; // twips
    Align align = Align::Left;
};

struct Layout {
    WindowState kind = WindowState::Receipts;
    QString caption;
    QString headerTable;
    QString lineTable;
    // The line's column that names its document, and the line's own key.
    QString linkField;
    QString lineKey = QStringLiteral("id");
    QString dateField;
    QList<HeaderField> header;
    QList<Column> columns;
};

// The kinds of document the editor serves (receipt, expense, write-off, order, day menu); the norms
// of nutrition are edited in it too, though they are no dated document.
[[nodiscard]] bool IsDocumentKind(WindowState kind);
// A store document: its lines are lots or move lots (receipt, expense, write-off).
[[nodiscard]] bool MovesStock(WindowState kind);

// The layout of a kind; the day menu's cost column follows `costTitle` and its group column the
// menu's composition (true: by dish categories). The currency's short name ends the money captions.
[[nodiscard]] Layout LayoutOf(
    WindowState kind, const QString& currency, const QString& costTitle = {}, bool byDishCategories = false);

// The short name of the currency in use; empty when none is marked.
[[nodiscard]] QString CurrencyShortName(Database& db);

// A norm of nutrition: no number, date, comment, total or status; lines are the norms per meal.
[[nodiscard]] inline bool IsNorm(const Layout& layout)
{
    return layout.kind == WindowState::Norms;
}

// The position of the first header field with the caption, compared without regard to case; 0 when none.
[[nodiscard]] int FieldIndex(const Layout& layout, const QString& caption);

} // namespace Documents
