// The state of one open record card: the fields of its layout with their values, the values as
// loaded (baselines) and the change mark, plus the values the loading keeps for the save.
#pragma once

#include "openings/CardRequest.h"
#include "recordcard/FieldLayout.h"
#include "recordcard/RecordSql.h"
#include "sql/ListCodes.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// A list item's key kind: ListVitamins holds vitamins and products whose ids may coincide.
enum class ItemKind { Plain, Vitamin, Product };

struct CardField {
    FieldDescriptor d;
    // Text, memo, password: QString. List: the chosen position (int, -1 none). Check, choice: bool.
    // Date: QDate, time: QTime, a null one for an empty value.
    QVariant value;
    // The value as loaded; a change is a value that differs from it.
    QVariant baseline;
    QList<ListItem> items;
    QList<ItemKind> itemKinds;
    // The text typed into a list that matches no item (the search text of the search dialog).
    QString typedText;
    bool enabled = true;
    // The caption label's text when a field event relabelled it; the descriptor's caption otherwise.
    std::optional<QString> label;
    // The person changed the text since the focus last left the field: only such a change counts
    // from it (a stock line's sum passed over by Tab leaves the typed price alone).
    bool typed = false;
    // What the field showed when the person began to change it: a text typed back to it, key by key,
    // is no change when the focus leaves.
    QString typedFrom;

    [[nodiscard]] std::optional<qint64> key() const;
    [[nodiscard]] QString labelText() const { return label.value_or(d.caption); }
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool changed() const { return value != baseline; }
};

// The items of a card's list field. When the list could not be read, that is told through `prompt`
// (when there is one) naming the field: "Не удалось прочитать список для поля «Склад»."
QList<ListItem> FieldItemsOrTell(const ListResult& list, Prompt* prompt, const CardField& field);

class CardModel {
public:
    CardRequest request;
    WindowState CardMode = WindowState::DishCategories;
    QList<CardField> fields;
    RowQuery rowQuery;
    // The card's row as read (column name in lower case -> value); empty for a new row.
    QVariantMap row;
    bool hasRow = false;
    // The rows of a menu-requirement cell (45, 46), in the query's order.
    QList<QVariantMap> cellRows;

    bool CardChanged = false;
    bool CardLoading = false;
    bool CardReadOnly = false;
    QString CardRecordName;
    QString caption;
    QDate CardDocumentDate;
    bool RecipeLineIsComment = false;
    bool RecipeLineIsNested = false;
    bool AttendanceRecorded = false;
    qint64 ComboFilterValue = -1;
    int LoadedGroupIndex = -1;
    bool LoadedVariantFlag = false;
    qint64 LoadedMainLineId = 0;
    qint64 LoadedProductId = 0;
    QStringList CellShareKol, CellShareKolv, CellShareKolN, CellShareKolNv;
    // Mode MenuReqLines: the portions of the cell row last recounted.
    qint64 PortionCount = 0;
    // The caption shows " *" since the first change.
    bool captionStar = false;
    // The window's caption of the OK button ("Найти далее" in the search dialog).
    QString okCaption;

    [[nodiscard]] bool isNewRow() const { return request.RecordId <= 0; }
    [[nodiscard]] int lastIndex() const { return static_cast<int>(fields.size()) - 1; }

    // A change by the person: marks the card changed when the value differs from the loaded one.
    // Returns true when the mark was set just now (the caption then gets " *").
    bool setValue(int index, const QVariant& value);
    // The first field whose caption equals `caption`, case ignored; 0 when none does.
    [[nodiscard]] int FieldIndex(const QString& caption) const;
    // Chooses the first (or, with `each`, the last) item whose key equals `key`; with `setTag` the
    // choice becomes the loaded value too. False when no item has the key.
    bool selectKey(int index, qint64 key, bool setTag, bool each = false, ItemKind kind = ItemKind::Plain);
    // The caption with " *" while the card holds unsaved changes.
    [[nodiscard]] QString windowCaption() const;
};

// The numbering of repeated item texts: " [1]", " [2]", ... after every text that occurs more
// than once; a text already holding "[" or "]" is left alone.
void NumberRepeatedNames(QList<ListItem>& items);

// The menu types a day menu names in its column idd_tm ("key*rest" entries joined by "/").
QList<qint64> DayMenuTypes(const QString& dayMenuTitle);

// The shares in per cent of each row of a cell in its total, as texts rounded to 5 decimals; an
// empty list when the total is 0 or not a number. Element 0 is empty, as the row numbers start at 1.
QStringList CellShares(const QList<double>& rowValues, const QString& totalText);

// A value of the row in the text form the card shows: decimals with a comma, Null as empty.
QString DisplayText(const QVariant& value);
