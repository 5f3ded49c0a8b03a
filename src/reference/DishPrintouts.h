// The printouts of dishes from the dishes and technological card books, and of lists as a window
// shows them: plain A4 tables with the organisation, the title, the table and the signatures.
//   - the calculation card of a dish (the layout of form OP-1): its products through nested dishes,
//     per 100 g of output or per portion of each type of eaters, priced at a date by a price method,
//     with the sale price;
//   - the technological card of a dish (the sections of the technological card of GOST 31987-2012),
//     with its nested dishes' cards and its total use of products when asked;
//   - the chemical composition of dishes per 100 g;
//   - a window's lists as shown (the dishes and recipes books, the vitaminisation journal).
#pragma once

#include "money/Money.h"
#include "reference/ListPrint.h"
#include "reference/ReferenceLayout.h"
#include "widgets/ChoiceDialog.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class Database;
class Session;

// The calculation card of `dish`: per 100 g of output, or by the outputs of its types of eaters, costed
// at the costing's date by its price method: the latest delivery prices up to the date (in its store,
// or all), or the planned prices of the products; a product without a price is listed unpriced. The
// saved file's path, or empty (said to the person).
QString PrintCalculationCard(Session& session, qint64 dish, bool per100g, const CalculationCosting& costing);

// The options the technological cards print with, as the print-options card stores them in the
// organisation's row 1: the recipe per 100 g of output or per the outputs of the types of eaters, the
// cards of the nested dishes, the dish's total use of products through its nested dishes.
struct TechCardOptions {
    bool per100g = true;
    bool nested = false;
    bool totalUse = false;
};
// The stored options (the defaults when there is no row); nullopt when they cannot be read.
std::optional<TechCardOptions> ReadTechCardOptions(Database& db);

// The technological cards of the dishes, one sheet each, laid out down an A4 page, with the stored
// options: per the outputs of the types of eaters of `menuType` alone when it is not 0 (a plan-menu's
// cards). The saved file's path, or empty.
QString PrintTechnologicalCards(Session& session, const QList<qint64>& dishes, qint64 menuType = 0);

// The chemical composition of the dishes per 100 g, one row each. The saved file's path, or empty.
QString PrintChemicalComposition(Session& session, const QList<qint64>& dishes);

// A list as a window shows it: its caption, the captions of its columns and the rows' texts.
struct ShownList {
    QString heading;
    QStringList captions;
    QList<QStringList> rows;
    // How each column's figures print, by the field it shows.
    QList<ListFigure> figures;
};

// A list as its window shows it from `model`, whose columns `columns` lays out: the captions and the
// rows' texts of the columns shown, the hidden ones and the last (the key) left out.
ShownList ShownListOf(const QAbstractItemModel& model, const QList<ColumnSpec>& columns, const QString& heading);

// The heading of the recipe printed under the list of dishes for the dish of `row` of `model`, whose
// columns `columns` lays out: "Рецептура блюда: " and the dish's name (its column "cname"), with its
// number where it has one; empty without such a row.
QString RecipeHeading(const QAbstractItemModel& model, const QList<ColumnSpec>& columns, int row);

// The lists one below the other under `title`, each framed; empty lists are left out. The saved
// file's path, or empty.
QString PrintShownLists(Session& session, const QString& title, const QList<ShownList>& lists);

// The day menu for parents from the document editor's lines (cell k the text of list column k: 2 the
// type of eaters, 4 the meal or category, 5 the dish, 6 the output, 9 to 12 fat, protein, carbohydrates
// and energy of a portion): a table per type of eaters, each dish once, with the day's totals; `withCost`
// adds the prices, `prices` the price of a portion of each line (as many as `lines`). The saved file's
// path, or empty.
QString PrintParentsMenu(
    Session& session, const QDate& date, const QList<QStringList>& lines, const QList<Kopecks>& prices, bool withCost);

// The keys of the dishes a dish printout covers, as the list print counts rows: none without a
// selected row, every row with one selected, the selected rows with two or more.
QList<qint64> PrintedDishes(const QList<qint64>& rowKeys, const QList<int>& selectedRows);
