// The printed menu-requirement by products: a saved menu-requirement of a day menu as a workbook made
// from the template "Меню-требованиеПродукты" (header with the eaters and costs, dishes against
// products with quantities, totals per type of eaters, signatures), saved in the documents folder.
#pragma once

#include "common/MenuComposition.h"

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class Session;
class Settings;

namespace sheets {
class Workbook;
}

// The user's print options as the printed menu-requirements read them (section "User").
struct MenuReqPrintOptions {
    // Schrif: the general font size (default 8); nullopt when the stored text is not a size.
    std::optional<double> general = 8;
    // Schrif1: the quantities for all portions; unset by default (the template's size stays).
    std::optional<double> allPortions;
    // Schrif2: the total quantities (default 8).
    std::optional<double> totals = 8;
    // GroupMT "1": rows grouped by dishes, then types of eaters; otherwise by types, then dishes.
    bool groupByDishes = false;
    // ChOdin not 0 (default): a per-portion and an all-portions cell per product; 0: one merged cell.
    bool perPortion = true;
    // SortShif 1: the form for the cook lists the products by code rather than by name.
    bool sortByCode = false;
    // Dub: the table head repeated on every page of products (on unless a number other than 1 is stored).
    bool repeatHead = true;
};

// `totalsDefault`: the size of the totals when Schrif2 is not stored (the form for the cook: 11).
MenuReqPrintOptions ReadMenuReqPrintOptions(const Settings& settings, double totalsDefault = 8);

// What the print options dialog shows and stores: five ticks and three font sizes as texts.
struct MenuReqPrintDialogState {
    bool repeatHead = true; // Dub
    bool namesInHead = false; // ProdMT
    bool groupByDishes = false; // GroupMT
    bool fewerColumns = false; // MinGr
    bool sortByCode = false; // SortShif
    QString general = QStringLiteral("8"); // Schrif
    QString allPortions = QStringLiteral("10"); // Schrif1
    QString totals = QStringLiteral("8"); // Schrif2
};

// The stored options; the compact layout (the organisation prints the OKUD 0504202 form) shows only
// the repeated head and the sizes and leaves the other ticks clear.
MenuReqPrintDialogState LoadMenuReqPrintDialog(const Settings& settings, bool compact);
// Writes the options the layout shows; the hidden ones keep what they hold.
void SaveMenuReqPrintDialog(Settings& settings, const MenuReqPrintDialogState& state, bool compact);
// One step of a font size spinner: half a point up or down, kept within 3 and 25, an empty text
// starting from 3; written with the locale's decimal separator.
QString StepFontSizeText(const QString& text, bool up, const QLocale& locale);

struct MenuReqPrintRequest {
    qint64 dayMenuId = 0;
    // The saved menu-requirement (MENUTR.IDM).
    qint64 menuReqId = 0;
    // CurrentMenuTypeStatus: how the day menu's menu type is composed, read by MenuReqByMeals.
    MenuComposition composition = MenuComposition::ByMeals;
    // Gross quantities (kol, kolv) rather than net ones (kolN, kolNv).
    bool gross = false;
    // The store whose lots price the products (the window's store); 0 for all stores.
    qint64 store = 0;
    // The cost of one eater's ration of the day for a type of eaters; 0 for every type when unset. nullopt
    // when it cannot be read: the form is not printed.
    std::function<std::optional<double>(qint64 typeEating)> costPerEater;
    // The money of all eaters of a type as the menu-requirement holds it, each dish for its own eaters, which a
    // form prints as the type's cost and adds into the day's: unset, the type's eaters times the cost of one.
    // nullopt when it cannot be read: the form is not printed.
    std::function<std::optional<double>(qint64 typeEating)> moneyOfType;
};

// Fills the form on the book's sheet "Лист1" (the active one when there is none). False when the
// menu-requirement cannot be read (logged) or the day menu has no type of eaters with eaters.
[[nodiscard]] bool FillMenuReqByProducts(
    Session& session, sheets::Workbook& book, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options);

// The menu-requirement for the cook: dishes across (one column per dish and type of eaters with a
// total column per dish), products down (a per-portion and an all-portions row each), totals per type
// of eaters; under the title "МЕНЮ-ТРЕБОВАНИЕ №<number> на <date>" and the signatures.
[[nodiscard]] bool FillMenuReqForCook(
    Session& session, sheets::Workbook& book, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options);
// Made from the template "Меню-требование", saved as "Меню-требование для повара на <date>".
QString PrintMenuReqForCook(Session& session, const MenuReqPrintRequest& request);

// The whole print: the template, the guards on the eaters of the day menu, the form, the save under
// "Меню-требование на <date>" with its closing message. The saved file's path, or empty.
QString PrintMenuReqByProducts(Session& session, const MenuReqPrintRequest& request);
