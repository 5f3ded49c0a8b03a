// What the printed menu-requirements read of a day menu and its saved menu-requirement, and the
// frame they share: the guards on the eaters, the template and the save.
#pragma once

#include "menureq/MenuReqPrint.h"
#include "money/Money.h"
#include "printing/ReportConvention.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class Database;
class Session;

namespace sheets {
class Workbook;
class Worksheet;
struct Range;
} // namespace sheets

namespace menureqprint {

extern const QString Progress;
// The caption of the total row under rows of the cost of one eater: its costs are those of all eaters.
extern const QString TotalOfAllEaters;

void setSize(sheets::Worksheet& sheet, int row, int column, const std::optional<double>& size);
void mergeCells(sheets::Worksheet& sheet, int top, int left, int bottom, int right);

// A type of eaters as the forms caption it: its short name, or with the organisation's switch
// tipAndtip its short name, ". " and the name of its type of menu.
class EaterCaptions {
public:
    [[nodiscard]] bool load(Database& db);
    QString caption(qint64 type) const { return m_captions.value(type); }

private:
    QHash<qint64, QString> m_captions;
};

struct EaterType {
    qint64 id = 0;
    double eaters = 0;
};

// The types of eaters with eaters in the day menu, in the order of their ids, each with its eaters of the day
// counted once: the largest number of them at one dish of one meal (summed over the departments). By dish
// categories a line holding its dish at several meals counts a department's largest row of eaters, not each meal's.
[[nodiscard]] std::optional<std::vector<EaterType>> EaterTypes(Database& db, qint64 dayMenu);

// The portions of each dish of a day menu for each type of eaters at each meal, by (type, meal, dish): its
// eaters there, summed over the departments as EaterTypes sums them (a department entered twice with the
// same number once).
using DishPortionsOf = std::map<std::tuple<qint64, qint64, qint64>, double>;
[[nodiscard]] std::optional<DishPortionsOf> DishPortions(Database& db, qint64 dayMenu);

// What one eater of `type` takes of `amount` (money or grams) that dish `dish` holds for all the type's
// eaters at meal `meal`: the amount over the dish's own portions there, so that a dish fewer of the type
// eat than another counts whole for each of those who do. A line that keeps no meal (0: by dish
// categories) holds the dish of all its meals: over their portions, once for each meal the type is served
// it at. nullopt when the dish has no portions for the type.
[[nodiscard]] std::optional<double> PerEaterOfDish(
    const DishPortionsOf& portions, qint64 type, qint64 meal, qint64 dish, double amount);

// The cost of the eaters of one type as every form prints it: the cost of one eater to the kopeck, and the
// money of all its eaters to the kopeck (EaterTypeMoneyOf: their number times the cost of one as it comes). A
// "Всего" of costs adds the money of all eaters, so that it is what the day costs, not a sum of costs of one eater.
struct EaterTypeMoney {
    Kopecks perEater;
    Kopecks all;
};
[[nodiscard]] EaterTypeMoney EaterTypeMoneyOf(double costPerEater, double eaters);
// The actual cost of the eaters of `type` as the request gives it: the money of all of them, the type's money
// (moneyOfType) where the request gives it, so that the forms' day is the money the menu-requirement holds even
// where a dish goes to fewer eaters than its type counts; and the cost of one eater, that money over the type's
// eaters to the kopeck. nullopt when either cannot be read.
[[nodiscard]] std::optional<EaterTypeMoney> ActualTypeMoney(const MenuReqPrintRequest& request, const EaterType& type);

// The planned cost of one eater of the type on the date: the latest one set on or before it, 0 without.
// nullopt on a failed read.
[[nodiscard]] std::optional<double> PlannedCost(Database& db, qint64 type, const QDate& date);

// One dish served to one type of eaters in a group: the meal (by meals) or the dish category.
struct DishRow {
    qint64 group = 0;
    QString groupName;
    qint64 dish = 0;
    QString dishName;
    qint64 type = 0;
    double output = 0;
};

// By meals, one row per meal, dish, output and type of eaters of the saved lines (types on the
// allowance only when asked); by dish categories, one row per category, dish and type of eaters with
// eaters in the day menu and an output. Ordered by the group, then `order` (fixed SQL over c and t).
[[nodiscard]] std::optional<std::vector<DishRow>> DishRows(
    Database& db, const MenuReqPrintRequest& request, const QString& order, bool allowanceOnly);

// The sheet a form fills: the template's "Лист1", or the active sheet of a workbook without it.
sheets::Worksheet& FormSheet(sheets::Workbook& book);

// What a form holds while it fills its sheet.
class FormFrame {
public:
    FormFrame(Session& session, sheets::Worksheet& sheet, const MenuReqPrintRequest& request,
        const MenuReqPrintOptions& options);

protected:
    void general(int row, int column) { setSize(m_sheet, row, column, m_options.general); }
    // The progress text with a percentage.
    void status(const QString& percent);
    // The start of every form: the captions of the types of eaters read, and the types with eaters in
    // the day menu; nullopt when either cannot be read or no type has eaters.
    [[nodiscard]] std::optional<std::vector<EaterType>> startTypes();

    Session& m_session;
    Database& m_db;
    sheets::Worksheet& m_sheet;
    const MenuReqPrintRequest& m_request;
    const MenuReqPrintOptions& m_options;
    // The day menu's type of menu is arranged by meals (otherwise by dish categories).
    const bool m_byMeals;
    EaterCaptions m_captions;
};

// The eaters of the dish in the day menu, every row of eaters counted once: of one type or all, at
// one meal or all. nullopt on failure; an empty value when there is none.
[[nodiscard]] std::optional<std::optional<double>> Portions(
    Database& db, qint64 dayMenu, qint64 dish, std::optional<qint64> meal, std::optional<qint64> type);

// The eaters of every dish of the day menu at once, as Portions counts them one by one.
class PortionIndex {
public:
    // Of one type or all, at one meal or all; an empty value when there is none.
    std::optional<double> find(qint64 dish, std::optional<qint64> meal, std::optional<qint64> type) const;

private:
    friend std::optional<PortionIndex> AllPortions(Database& db, qint64 dayMenu);
    // (dish, type) -> meal -> eaters
    std::map<std::pair<qint64, qint64>, std::map<qint64, double>> m_eaters;
};
[[nodiscard]] std::optional<PortionIndex> AllPortions(Database& db, qint64 dayMenu);

struct Quantity {
    std::optional<double> perPortion;
    std::optional<double> allPortions;
};

// The quantities of the saved lines of a dish row per product: the quantity for all portions added
// over the lines (a dish standing twice), the one per portion of the last line.
[[nodiscard]] std::optional<std::map<qint64, Quantity>> RowQuantities(
    Database& db, const MenuReqPrintRequest& request, const DishRow& row);

// The quantities of every dish row of the saved menu-requirement read at once, as RowQuantities gives
// them row by row.
class RowQuantityIndex {
public:
    // Null when the dish row has no line.
    const std::map<qint64, Quantity>* find(const DishRow& row) const;

private:
    friend std::optional<RowQuantityIndex> AllRowQuantities(Database& db, const MenuReqPrintRequest& request);
    using Key = std::tuple<qint64, qint64, qint64, double>;
    Key key(qint64 type, qint64 dish, qint64 meal, double output) const;

    bool m_byMeals = true;
    std::map<Key, std::map<qint64, Quantity>> m_rows;
};
[[nodiscard]] std::optional<RowQuantityIndex> AllRowQuantities(Database& db, const MenuReqPrintRequest& request);

// The same for every row of `rows` from one read of the saved lines, in the order of `rows`.
[[nodiscard]] std::optional<std::vector<std::map<qint64, Quantity>>> RowsQuantities(
    Database& db, const MenuReqPrintRequest& request, const std::vector<DishRow>& rows);

// A portion's grams as the forms print them: the real fraction kept (2.5), the tail the arithmetic of
// the stored quantities leaves taken off (79.999 is 80).
[[nodiscard]] double PortionGrams(double grams);

// Writes a product's quantities of a dish: with one cell per product the quantity for all portions
// (bold, size `allPortions`) in (row, column); otherwise the quantity per portion (PortionGrams) there and the one
// for all portions (bold, right, size `secondSize`) in `second`. Sizes by the general size first.
void WriteQuantity(sheets::Worksheet& sheet, int row, int column, int secondRow, int secondColumn,
    const Quantity& quantity, const MenuReqPrintOptions& options, const std::optional<double>& secondSize);

// Writes the quantities of one dish row into `column` at each product's row of `rowOf` (a product
// without a row is left out), as WriteQuantity does.
void WriteColumnQuantities(sheets::Worksheet& sheet, int column, const std::map<qint64, Quantity>& quantities,
    const QHash<qint64, int>& rowOf, const MenuReqPrintOptions& options, const std::optional<double>& secondSize);

// A form too wide for one page: every page across but the first printed from a sheet of its own, placed
// after the form's sheet: the columns every page repeats and the page's own, under the table's head (the
// rows `headTop` to `headBottom`, repeated atop each of its pages), with only the products (two rows each,
// from the rows `products`) that show a figure in its columns, their two rows kept together down its pages.
// So no page across repeats the form's own head above the table, nor lists products none of its dishes
// uses; the columns of a later page across showing no product's figure join a neighbour's, never printed
// as a page of heads. The
// form's sheet keeps the first page across, its columns to `lastColumn` beyond it removed; the
// sums follow the figures they add to their sheets. The new sheets in order; nullopt when one could not be
// made.
[[nodiscard]] std::optional<std::vector<sheets::Worksheet*>> PrintPagesAcrossOnSheets(
    sheets::Worksheet& sheet, int headTop, int headBottom, const std::vector<int>& products, int lastColumn);

// Which cells of a form's table of products (two rows each, from the rows `products`) its pages across print,
// as PrintPagesAcrossOnSheets will lay them out from the sheet's column breaks and figures: every product's on
// the first page across and right of `lastColumn`, on a later page only those of the products it shows a
// figure of. A form too wide for one page draws its table's lines and merges on these cells after its figures
// are written: the others would be made only to be thrown away, a form's whole day of dishes times its
// products.
class PrintedProductCells {
public:
    PrintedProductCells(const sheets::Worksheet& sheet, const std::vector<int>& products, int lastColumn);
    // Whether the cell at `row` (either row of a product, or any row outside the table) and `column` is drawn:
    // it prints, or holds a line of a cell beside it that prints, or is the first product's, which holds the
    // line under the heads.
    bool operator()(int row, int column) const;

private:
    bool shown(int row, int column) const;

    int m_firstRow = 0;
    int m_firstPageEnd = 0;
    int m_lastColumn = 0;
    // By row from m_firstRow: the product's index, -1 for a row of none.
    std::vector<int> m_productOf;
    // By column past the first page: the later page across it prints on.
    std::vector<int> m_pageOf;
    // By later page and product: whether the page shows the product.
    std::vector<std::vector<char>> m_shown;
};

// Whether a cell of `area` shows a figure: a number or a formula.
[[nodiscard]] bool FiguredWithin(const sheets::Worksheet& sheet, const sheets::Range& area);

// The groups of columns a form's pages across break between (`ends`: the last column of each, ascending), each
// group from the one ending at or after `firstJoined` on that shows no figure in the rows `firstRow` to `lastRow`
// joined to the group before it, or to the one after it where the group before has no room for it, or else parted
// into its columns to fill the pages beside it: columns left to be filled by hand never make a page across of their
// own beside the repeated names where the pages can take them. `fits(from, to)`: whether the columns `from` to
// `to`, joined, still print on one page at the readable scale; a join that would push the form below it is not
// made. The ends of the groups so joined.
[[nodiscard]] std::vector<int> JoinFigurelessGroups(const sheets::Worksheet& sheet, const std::vector<int>& ends,
    int firstRow, int lastRow, int firstJoined, const std::function<bool(int from, int to)>& fits);

// Whether the rows `from` to `to` of the columns 1 to `width` show a figure (a number or a formula) on every
// page across as the sheet's column breaks lay them out.
[[nodiscard]] bool FiguredOnEveryPageAcross(const sheets::Worksheet& sheet, int from, int to, int width);

// Breaks the rows of a form of two rows per product into pages: a product's two rows (`first` to `last`,
// the second row of the last product) together, the last product with the signatures from `signing`,
// over the columns 1 to `width`; the last page takes products enough to show a figure on every page across.
// `headFirst`: the first row of the table's head, which begins the second page where the form's header with the head
// and the first product do not fit the first (0: none). `readable` (0: none): the smallest scale the sheet may
// print at for its heads (sheets::RowPages), so that they keep the first product on their page and the last products
// with the signatures on one page. `numbersRow`: the row of the column numbers in the print titles (0: none); where
// the titles with the last product and the signatures fit no page, the pages repeat the titles from it down only.
// `withSignatures`: how many of the last products go over with the signatures.
void KeepProductRowsDown(sheets::Worksheet& sheet, int first, int last, int signing, int width, int headFirst = 0,
    double readable = 0, int numbersRow = 0, int withSignatures = 1);

struct PrintedProduct {
    qint64 id = 0;
    QString name, unit, code;
    // The rounding rule of its quantities (rule_okr, 0 for none) and the grams in one unit (0: none known).
    int rule = 0;
    double unitGrams = 0;
};

// Every product with a line in the menu-requirement, one without a unit row among them, by trimmed
// name (or code).
[[nodiscard]] std::optional<std::vector<PrintedProduct>> PrintedProducts(Database& db, qint64 menuReq, bool byCode);

// The frame of a form: its template exists and some type of eaters has eaters (the messages of both),
// the workbook from the template, the form filled by `fill`, the save under "<title><date of the day
// menu>" with the closing messages. The saved file's path, or empty. The refusal for want of the
// template ends without a full stop unless `templateRefusal` keeps it (the numbered-template form).
QString RunMenuReqPrint(Session& session, const QString& templateName, const QString& title, qint64 dayMenu,
    const std::function<bool(sheets::Workbook&)>& fill, FinalStop templateRefusal = FinalStop::Left);

// A form that stops because the menu-requirement cannot be read: said, the status closed; empty.
QString MenuReqReadFailed(Session& session);

// `request` with the cost of one eater and the money of each type of eaters of its day menu read once, before the
// form is begun: its costPerEater and moneyOfType give what was read. nullopt, the person told why and nothing written,
// when one cannot be read: a form never prints a cost it could not read as 0.
[[nodiscard]] std::optional<MenuReqPrintRequest> WithCostsRead(Session& session, const MenuReqPrintRequest& request);

// The save under "<title><date of the day menu>" with the closing messages; the path, or empty. The form
// has laid out its own rows; its sums marked as money are given the money format (GiveMoneyItsFormat).
QString SaveMenuReqPrint(
    Session& session, sheets::Workbook& book, const QString& title, qint64 dayMenu, bool announce = true);

} // namespace menureqprint
