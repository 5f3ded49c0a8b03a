// A plan-menu against the norms of its types of eaters, as tables of texts and marks that the lists of
// the plan-menu window render: the summary of the whole plan-menu, of a planned day or of one meal (or
// dish category) of it, and the details of a tablet cell (its dish, meal, day, the average day and
// the physiological norms). Each is worked out from one grouped query (and one per extra: norms,
// vitamins, costs), never a query per cell.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;
class Session;

// The active types of eaters of a menu type, by short name: (id, short name); nullopt when they cannot
// be read (logged).
[[nodiscard]] std::optional<QList<QPair<qint64, QString>>> PlanMenuEaterTypes(Database& db, qint64 menuType);

// A column of a list: its caption, alignment (0 left, 1 right, 2 centre), width divisor (the list's
// width divided by it, 0 hides the column) and least width in twips.
struct AnalysisColumn {
    QString caption;
    int alignment = 0;
    int divisor = 0;
    int minWidth = 0;
};

// A cell as shown: its text, bold or not, red (out of its norm) or not.
struct AnalysisCell {
    QString text;
    bool bold = false;
    bool red = false;
};

// The column width by the lists' rule: width / divisor (0 for no divisor), raised to the least width.
[[nodiscard]] int AnalysisColumnWidth(const AnalysisColumn& column, int listWidth);

// ---- Summary -----------------------------------------------------------------------------------

enum class SummaryTab { PlanMenu = 0, Day = 1, Meal = 2 };

struct SummaryRequest {
    qint64 menuType = 0;
    // The planned day selected in the day list; 0 for none.
    qint64 day = 0;
    // The plan_menu row selected in the dish list, whose meal (or dish category) the meal tab shows;
    // 0 for none.
    qint64 dishRow = 0;
    // The day list and the dish list have rows.
    bool listsFilled = false;
    SummaryTab tab = SummaryTab::PlanMenu;
    bool cost = false;
    bool vitamins = false;
    // The reference window's variant: types of eaters named by their short names alone, vitamins always.
    bool referenceWindow = false;
};

struct PlanMenuSummary {
    enum class Outcome {
        // The day list or the dish list is empty: no rows, the columns stay as they were.
        NoRows,
        // The day has no dishes or the menu type no active type of eaters: the tabs and the list hide.
        Hidden,
        Filled,
    };
    Outcome outcome = Outcome::NoRows;
    // The captions of the day tab and of the meal tab.
    QString dayCaption;
    QString mealCaption;
    QList<AnalysisColumn> columns;
    // One key per row ("pp", "$C", "stoim", ... or empty for a heading) and the cells of each row,
    // one per column (the first empty, the second the row's caption).
    QStringList rowKeys;
    QList<QList<AnalysisCell>> rows;
    bool costCounted = false;
};

// The summary of the plan-menu of `menuType` for the tab and the scope of the request; nullopt when
// the data cannot be read (logged).
[[nodiscard]] std::optional<PlanMenuSummary> PMSummary(Session& session, const SummaryRequest& request);

// ---- Details of a tablet cell ------------------------------------------------------------------

struct DetailsRequest {
    qint64 menuType = 0;
    // The type of eaters; 0 for none.
    qint64 eaterType = 0;
    // The decoded cell: dish, meal and planned day; 0 for none.
    qint64 dish = 0;
    qint64 meal = 0;
    qint64 day = 0;
    bool cost = false;
    bool vitamins = false;
};

struct PlanMenuDetails {
    QList<AnalysisColumn> columns;
    QStringList columnKeys;
    // Five rows: the dish, the meal, the day, the average day, the norms; the first cell is empty and
    // the second holds the row's title.
    QList<QList<AnalysisCell>> rows;
};

// The five rows of the details list for the cell and the type of eaters; the day and the average day
// are set against the norms row, their misses red. nullopt when the data cannot be read (logged).
[[nodiscard]] std::optional<PlanMenuDetails> PMDetails(Session& session, const DetailsRequest& request);
