// What the menu-requirement window shows of its working copy: the stock on hand of every product at
// the day menu's date, the product list with its shortages, the three grids (products by dishes for
// all eaters, one product by types of eaters, one product for one type of eaters) and the explanation
// of a cell; its money is MenuReqMoney's (MenuReqCopyCost). Each window has its own sheet on its own
// working copy; nothing is shared between two sheets.
#pragma once

#include "sql/MenuTypeComposition.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;
class Session;

// Which quantities a cell shows (the entries of the display selector).
enum class QuantityDisplay { Gross = 0, Net = 1, Both = 2 };

// A product's need against its stock, by its rounded balance.
enum class StockState { Enough, ExactlyUsed, Short };

// The filter of the product list (item data of list 40).
enum class ProductFilter { All = 0, Short = 1, Enough = 2 };

struct MenuReqProduct {
    qint64 id = 0;
    QString name;
    // Stock less the gross need of every line, rounded by the product's rule.
    double balance = 0;
    StockState state = StockState::Enough;
    // The name is coloured (by the filter and store accounting).
    bool coloured = false;
};

// The quantities a cell of a grid sums from the copy's lines; a line without a net (or gross) weight
// leaves that place of the cell empty.
struct MenuReqAmount {
    double gross = 0;
    double net = 0;
    bool present = false;
    bool grossMissing = false;
    bool netMissing = false;
};

struct MenuReqGridCell {
    QString text;
    bool bold = false;
    bool large = false;
    bool centred = false;
};

// One of the three grids. Column 0 holds the labels, then one column per dish (grouped under its
// meal or dish category), then the "Итого" column. Row 0 holds the groups, row 1 the dish captions,
// then the data rows and last the two total rows (per portion, for all eaters).
struct MenuReqGrid {
    enum class RowKind { Group, Dish, PerPortion, AllEaters, TotalPerPortion, TotalAllEaters };
    QList<QList<MenuReqGridCell>> cells;
    QList<RowKind> rowKinds;
    // Per row: the product of a row of the grid by products, the type of eaters of the other grids.
    QList<qint64> rowProduct;
    QList<qint64> rowEaterType;
    // Per column: the dish, and the meal (0 when the menu is arranged by dish categories).
    QList<qint64> columnDish;
    QList<qint64> columnMeal;
    // Per column: the meal or dish category it is grouped under.
    QList<qint64> columnGroup;
    // The quantities of the cells by (row, column), from which the totals are added.
    QHash<QPair<int, int>, MenuReqAmount> amounts;
    QuantityDisplay display = QuantityDisplay::Gross;
    bool byCategories = false;

    int rowCount() const { return static_cast<int>(cells.size()); }
    int columnCount() const { return cells.isEmpty() ? 0 : static_cast<int>(cells.first().size()); }
    const QString& text(int row, int column) const { return cells[row][column].text; }
    bool isTotalRow(int row) const
    {
        return rowKinds[row] == RowKind::TotalPerPortion || rowKinds[row] == RowKind::TotalAllEaters;
    }
    bool isDataRow(int row) const
    {
        return rowKinds[row] == RowKind::PerPortion || rowKinds[row] == RowKind::AllEaters;
    }
};

// The explanation of a selected cell (the information panel).
struct MenuReqCellInfo {
    QString product;
    QString group;
    QString dish;
    QString output;
    QString eaterType;
    QString eaters;
    QString stock;
    QString need;
    // The replacement may start from this cell: one line of one product, dish and type of eaters.
    bool replaceable = false;
    // The keys of that line.
    qint64 productId = 0;
    qint64 dishId = 0;
    qint64 mealId = 0;
    qint64 eaterTypeId = 0;
};

class MenuReqSheet {
public:
    MenuReqSheet(Session& session, qint64 dayMenuId, qint64 workId, qint64 expenseId);
    // The same on a database other than the session's (a new database being filled).
    MenuReqSheet(Session& session, Database& db, qint64 dayMenuId, qint64 workId, qint64 expenseId);

    qint64 dayMenuId() const { return m_dayMenu; }
    qint64 workId() const { return m_work; }
    // The copy was rebuilt from the day menu.
    void setWorkId(qint64 workId, qint64 expenseId);
    // The day menu's menu type is composed by dish categories, as the menu-requirement reads it (read
    // again at every refresh).
    bool byCategories() const { return !MenuReqByMeals(m_composition); }
    QDate date() const { return m_date; }
    bool storeAccounting() const { return m_storeAccounting; }

    // Re-reads the day menu (date, type of menu) and the switches. False when it cannot be read.
    [[nodiscard]] bool readDayMenu();
    // The caption: " № <number> от <date> (<running number of the copy>)".
    QString caption() const;
    // The store of the copy (menutm1.IDSkl), 0 for none.
    qint64 copyStore() const;

    // Writes into every line of the copy the stock on hand of its product at the day menu's date in
    // `store` (0: every store), whole grams turned into the product's unit; the copy's own expense
    // document is left out. One transaction; false on failure (logged; nothing is changed).
    [[nodiscard]] bool refreshStock(qint64 store);

    // The products of the copy in name order with their balances, as the filter lists them.
    [[nodiscard]] std::optional<QList<MenuReqProduct>> products(ProductFilter filter) const;

    // Each product's quantity in each dish summed over the types of eaters and the meals of the dish's column.
    [[nodiscard]] std::optional<MenuReqGrid> ShowByProducts(QuantityDisplay display) const;
    // After an edit of the amounts of the lines of `products` (a cell's card changes amounts only: it adds
    // or removes no line), the rows of those products in `grid`, a grid ShowByProducts gave, and its totals,
    // read again: the grid is then as ShowByProducts would give it. False when they cannot be read
    // (logged), or when the grid no longer fits the copy's grouping (rebuild it).
    [[nodiscard]] bool refreshProductRows(MenuReqGrid& grid, const QSet<qint64>& products) const;
    // One product by types of eaters; only the dishes that hold it unless `allDishes`.
    [[nodiscard]] std::optional<MenuReqGrid> ShowByEaterTypes(
        qint64 product, bool allDishes, QuantityDisplay display) const;
    // One product for one type of eaters (named `typeName` in the label column).
    [[nodiscard]] std::optional<MenuReqGrid> ShowDishesWithProduct(
        qint64 eaterType, const QString& typeName, qint64 product, bool allDishes, QuantityDisplay display) const;

    // Explains cell (row, column) of `grid`; `product` is the product the grid shows (0 in the grid by
    // products, where the row tells it) and `eaterType` the type of eaters of the view (-1 all eaters).
    [[nodiscard]] MenuReqCellInfo cellInfo(
        const MenuReqGrid& grid, int row, int column, qint64 product, qint64 eaterType, const QString& typeText) const;

    // The number of eaters of a type (0: every type) for a dish at a meal (0: every meal).
    [[nodiscard]] double eaters(qint64 dish, qint64 meal, qint64 eaterType) const;
    // The products of a dish's lines for a type of eaters (at a meal, 0 every meal): what a change of the
    // dish's output for that type changes. nullopt when they cannot be read (logged).
    [[nodiscard]] std::optional<QSet<qint64>> dishProducts(qint64 dish, qint64 meal, qint64 eaterType) const;

    // The copy's money from `store` (0: all stores), as MenuReqCopyCost gives it. Priced at the lots it is
    // kept by product: read whole the first time, after a refresh of the stock and for another store, and
    // afterwards only for the products whose lines were edited since (linesEdited). nullopt on a failed read.
    [[nodiscard]] std::optional<double> money(qint64 store);
    // The amounts of the lines of `products` were changed: their money is read again at the next money().
    void linesEdited(const QSet<qint64>& products);
    // The money is read whole at the next money() (the lots may have moved).
    void forgetMoney();

private:
    Session& m_session;
    Database& m_db;
    qint64 m_dayMenu;
    qint64 m_work;
    qint64 m_expense;
    MenuComposition m_composition = MenuComposition::ByMeals;
    QDate m_date;
    bool m_storeAccounting = false;
    // The money priced at the lots, by product, for `store`; what lies beyond the money cap is kept whole.
    struct KeptMoney {
        qint64 store = 0;
        QHash<qint64, qint64> kopecksByProduct;
        double beyondCap = 0;
        QSet<qint64> edited;
    };
    std::optional<KeptMoney> m_money;
};

// A number as the grid writes it: decimal comma, no trailing zeros.
QString MenuReqNumberText(double value);

// The twips by which a window `windowWidth` twips wide widens the grid's columns and the product
// list: none below 15000, else 400 and one more for every 39 twips beyond 15000.
[[nodiscard]] int MenuReqExtraColumnWidth(double windowWidth);

// The grid's column widths in twips for `columns` columns and `extra` from the window: the labels,
// then each dish and the total. The grid keeps one column per dish (no empty neighbour columns
// keep equal cells apart: it merges none), so every column but the labels is a dish's width.
[[nodiscard]] QList<int> MenuReqColumnWidths(int columns, int extra);
