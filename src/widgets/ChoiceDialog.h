// The choice dialog frmInput without its widgets: what each mode lays out, the answer one call
// hands back, and the rules behind its controls (the ten-working-day period, the calculation
// card's remembered choices, the stock statement's ticks, the checks of OK).
#pragma once

#include "sql/ListCodes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Database;
class Session;
class Settings;

// The modes of the dialog, numbered as the window-state code that selects them.
enum class ChoiceMode {
    Period = 0, // a period, with "C учетом цены"
    Item = 1, // one item of a list
    Order = 2, // an order not yet received
    CalculationCard = 3, // date, price method and store of a calculation card
    PlanMenu = 4, // a plan-menu
    WorkingPeriod = 5, // a period whose end follows the ten-working-day rule
    CopyTarget = 6, // a copy target from a list
    EaterType = 7, // a type of eaters (layout only: OK returns nothing of its own)
    Day = 10, // one day
    FixedWorkingPeriod = 11, // a period fixed by the ten-working-day rule
    Store = 12, // a store
    Year = 13, // a year
    StockStatement = 14, // period, store and content of a stock statement
    StoreProduct = 15, // period, store and product
    RecipeCopy = 16, // a dish category and a dish to copy a recipe into
    PlainPeriod = 17, // a period
};

// The frames of the dialog, all in one place; a mode shows one of them.
enum class ChoiceFrame {
    Period, // Frame1 "Выберите период:"
    List, // Frame2 "Выберите плановый день:"
    Year, // Frm3 "Выберите год:"
    Day, // Frame3 "Выберите день:"
    Statement, // Frame4 "Параметры печати:"
    RecipeCopy, // Frame5 "Параметры копирования:"
    CalculationCard, // Frame6 "Параметры печати:"
};

// What loading the dialog in a mode lays out.
struct ChoiceLayout {
    ChoiceFrame frame = ChoiceFrame::Period;
    // Caption the load gives the shown frame; empty keeps the frame's own.
    QString frameCaption;
    // Caption the load gives the dialog; empty keeps the initial one.
    QString caption;
    // Mode 15: the product combo shown, the two ticks and the label "Склад:" hidden.
    bool productCombo = false;
};

// The layout of a mode; modes without one of their own (8, 9) get the initial layout, the period.
ChoiceLayout ChoiceLayoutOf(int mode);

// The caption of the dialog before anything sets another.
inline const QString ChoiceInitialCaption = QStringLiteral("Бракераж готовой продукции");

// The answer of one call of the dialog, under the names the openers read. The opener presets what it
// tests; the dialog writes only what the mode at OK writes, and Cancel writes nothing.
struct ChoiceResult {
    // True after OK.
    bool DialogResult = false;
    // Element 0: the chosen item (modes 1, 2, 4, 6, 12), the store (14, 15); element 1: the product (15), 0 = all.
    std::array<qint64, 2> ChosenIds { -1, -1 };
    // Mode 16: the chosen dish category and the dish to copy into.
    qint64 CopyCategoryId = -1;
    qint64 CopyTargetDish = -1;
    // Start and end of the period; mode 10: the chosen day.
    QDate DateFrom;
    QDate DateTo;
    // Mode 0: "C учетом цены" ticked.
    bool PeriodWithPrice = false;
    // Mode 14: "Сумму" and "Количество" ticked.
    struct {
        bool sum = false;
        bool quantity = false;
    } StatementOptions;
    // Mode 13: the year as typed or spun, untested.
    QString ChosenYear;
    // Mode 3: the date of a calculation card, the key of its price method (list code 254) and its
    // store (0 = all stores), as remembered in `dat`, `calcPrice` and `calcStore`.
    QDate CalculationDate;
    qint64 CalculationPriceKey = -1;
    qint64 CalculationStore = 0;
};

// What the controls of the dialog hold when OK is pressed; a combo without a chosen item is nullopt.
struct ChoiceControls {
    QDate DT1, DT2; // Frame1
    bool Check3 = false;
    std::optional<qint64> Cm1; // Frame2
    QString Txt1; // Frm3
    QDate DTPicker2; // Frame3
    QDate DTP3, DTP1; // Frame4
    std::optional<qint64> Cmb1, Combo3;
    bool Check1 = false, Check2 = false;
    std::optional<qint64> Combo1, Combo2; // Frame5
    QDate DTPicker3; // Frame6
    std::optional<qint64> Combo4, Combo5;
};

// A refusal of OK: the warning shown and the control that gets the focus; the dialog stays open.
struct ChoiceRefusal {
    QString message;
    QString focus;
};

// The OK button in `mode` (the mode at the moment it is pressed): writes the mode's answer into
// `result` and the remembered choices into the settings and the session, in the order the checks
// run, and returns the refusal that stops it (what was written before it stays) or nullopt when the
// dialog closes with DialogResult set.
[[nodiscard]] std::optional<ChoiceRefusal> ApplyChoiceOk(
    int mode, const ChoiceControls& controls, ChoiceResult& result, Session& session);

// The period step: the two dates, exchanged when the first is later than the second.
void SetOrderedPeriod(ChoiceResult& result, const QDate& first, const QDate& second);

// ---- Period of ten working days (modes 5 and 11) ----------------------------------------------

// The working-week mode `5week` of the INF row: 0 Monday to Friday, 1 Monday to Saturday, 2 every day.
// An empty, missing or unreadable value counts as 0.
int ReadWorkWeek(Database* db);

// The tenth working day counted from `from` (itself included when it is a working day). A `workWeek`
// other than 0, 1 or 2 counts as 2 (every day), and is logged.
QDate TenWorkingDaysEnd(const QDate& from, int workWeek);

// ---- Calculation card (mode 3) ----------------------------------------------------------------

// Settings of section "User" remembered by the calculation card.
namespace CalculationCardKeys {
inline const QString Date = QStringLiteral("dat");
inline const QString Store = QStringLiteral("calcStore");
inline const QString Price = QStringLiteral("calcPrice");
} // namespace CalculationCardKeys

// The date shown at load: the remembered `dat` when it reads as a date, else `today`.
QDate CalculationCardDate(const Settings& settings, const QDate& today);

// The item to select for a remembered key: the first item when nothing is remembered, else the first
// item whose key equals it; -1 when none does (or the list is empty).
int RememberedItemIndex(const QList<ListItem>& items, const QString& remembered);

// The store combo is open only for the last delivery price (key 0) with store accounting on.
bool CalculationStoreEnabled(bool storeAccounting, std::optional<qint64> priceMethod);

// The stores of the calculation card: the stores followed by "Все" (key 0).
ListResult CalculationCardStores(Database* db);

// How a calculation card is costed: at its date, at the latest delivery prices up to it in one store
// or all, or at the planned prices of the products.
struct CalculationCosting {
    QDate date;
    bool lastDelivery = false;
    qint64 store = 0; // 0: all stores; read only for the latest delivery
};

// The costing an accepted mode 3 chose. The keys of the price methods follow store accounting: with
// it on, 0 is the latest delivery and 1 the planned price; with it off, 0 is the planned price.
CalculationCosting CalculationCostingOf(const ChoiceResult& result, bool storeAccounting);

// ---- Stock statement (mode 14) and store products (mode 15) ------------------------------------

// Settings of section "User" written by the stock statement; nothing reads them back.
namespace StatementKeys {
inline const QString Sum = QStringLiteral("ps");
inline const QString Quantity = QStringLiteral("pk");
} // namespace StatementKeys

// The ticks shown at load: unticked at the first request of the run, else those of the last accepted one.
std::pair<bool, bool> StatementTicksAtLoad(const Session& session);

// The products with at least one lot in the store, by name: "Все" (key 0) first when there is any.
ListResult StoreProducts(Database* db, qint64 store);
