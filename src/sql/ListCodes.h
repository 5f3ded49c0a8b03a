// List codes: what a list or combo box offers for a code. A code is a fixed list (time units,
// roles, months, price methods, ...) or one of the database lists 0..62, each a query with a
// key (the item data of every item) and a text. The codes are stored in the record-card layouts:
// never renumber them.
#pragma once

#include "sql/ListCode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class Database;
class Prompt;

// The filters that windows set just before they fill a list.
struct ListFilters {
    qint64 ComboFilterValue = 0; // dish category of the record card's filter combo (21, 36, 53)
    qint64 DependentListFilter = 0; // menu type of the record card's dependent lists (22, 35, 36)
    qint64 PresetRecipeRow = 0; // dish whose recipe lines are offered (23, 46)
    qint64 RecordId = 0; // recipe line open in the record card (23, 24, 46)
    bool CopyMode = false; // the record card adds a copy (23)
    qint64 CopyMenuTypeStatus = 0; // status of the menu types offered for a plan-menu copy (27, 61)
    qint64 LastMenuTypeId = 0; // menu type a plan-menu copy starts from (61)
    qint64 SearchTableIndex = 0; // window-state code of the table being searched (30)
    qint64 CurrentDayMenuId = 0; // day menu of the current menu-requirement (42)
    qint64 ReplacedProductLine = 0; // product of the menu-requirement line being replaced (43)
    qint64 CopyDishCategory = 0; // dish category of the recipe copy (37, 45)
    qint64 CopySourceDish = 0; // dish whose recipe is copied (45)
    qint64 ChosenMenuType = 0; // menu type chosen in the choice dialog (11, 55)
    bool MenuReqLoading = false; // the store list (26) begins with "Все склады"
    QDate today; // date of the lot balances of list 15 (a store document's date, else today); needed by 15
    // The lot balances of list 15: the WITH clause defining lot_balance over the lots of the existing
    // stores at `date`, its bound values appended to `params` (LotBalances::inExistingStores). The
    // lot rule belongs to the store, which gives it here; without it list 15 fails.
    QString (*lotBalances)(const QDate& date, QVariantList& params) = nullptr;
};

// The values a caller passes with one fill.
struct ListArguments {
    qint64 param = 0; // the filter of lists 13, 49, 51, 52, 53, 54 and 55
    qint64 extraId = 0; // working id of the menu-requirement (41)
    // List 60: only the types of eaters of these menu types; empty for all types in use.
    QList<qint64> menuTypes;
};

struct ListItem {
    QString text;
    qint64 data = 0;
    friend bool operator==(const ListItem&, const ListItem&) = default;
};

struct ListResult {
    QList<ListItem> items;
    // The list's query failed (logged); `items` holds what comes before the query ("Все склады").
    bool failed = false;
};

namespace ListCodes {

constexpr int FirstDatabaseList = 0;
constexpr int LastDatabaseList = 62;
// A database list never gives more rows than this.
constexpr int MaxRows = 1000001;

[[nodiscard]] bool isFixedList(ListCode kind);
// A database list with a query (0..62 except the fixed codes and 31, 47, 48, 50).
[[nodiscard]] bool hasQuery(ListCode kind);

// The query of a database list with its bound values; the query returns the columns
// item_key and item_text. nullopt for a code without a query (and for list 15 without `today`).
struct Definition {
    QString sql;
    QVariantList params;
};
[[nodiscard]] std::optional<Definition> GetListDefinition(
    Database* db, ListCode kind, const ListFilters& filters, const ListArguments& arguments = {});

} // namespace ListCodes

// The items of a list code, in the list's order. -1 and unknown codes give no items. Lists 20,
// 252 and 254 read INF (a missing row counts as the switch being off).
[[nodiscard]] ListResult ListItems(
    Database* db, ListCode kind, const ListFilters& filters, const ListArguments& arguments = {});

// What a person is told when a list cannot be read: "Не удалось прочитать список <of>." with `of` the
// list's entries in the genitive ("складов").
QString ListReadFailedText(const QString& of);
// The same for the list of a field captioned `caption`: "Не удалось прочитать список для поля «Склад»."
QString FieldListReadFailedText(const QString& caption);

// The list's items; when its query failed, that is told through `prompt` (when there is one) with
// ListReadFailedText(of).
QList<ListItem> ItemsOrTell(const ListResult& list, Prompt* prompt, const QString& of);

// The SQL expression of a menu type's name followed by its season (" (осенне-зимний)", ...), over the
// columns tname and sezon of `table` (unqualified when empty).
QString MenuTypeLabelSql(const QString& table = {});

// The leading whole number of a text (blanks before it skipped), 0 when it begins with none;
// how a key that is not a number becomes an item's data.
qint64 LeadingNumber(const QString& text);
