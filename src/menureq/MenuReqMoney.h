// The money of a menu-requirement by its day menu's price method (MenuReqCopyCost, the saved and printed
// costs below), and at the lots (the day menu's delivery prices) in detail: the one figure its
// window, its saved cost and its printed forms show. What its expense issues is worth what that expense's
// lines are worth by the money rule of the lots (LotMoney), so that the menu-requirement and its expense
// agree to the kopeck; what no lot can give (a shortage) adds its quantity, to the product's digits, at
// the product's latest delivery price, to the kopeck for each type of eaters and product. Before the
// menu-requirement has an expense, its issue is worked out as its expense would make it at the day
// menu's date (PlanIssue) and priced as that expense's new lines are.
#pragma once

#include "menureq/MenuReqPrint.h"
#include "money/Money.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QtGlobal>
#include <map>
#include <optional>
#include <vector>

class Database;
class Session;
struct IssueNeed;

// A line of a menu-requirement's posted expense, priced by the lots' money rule, as a caller that has just
// worked out its document's total holds it (a re-posting).
struct MenuReqPricedLine {
    qint64 typeEating = 0;
    // Its lot's product, and the grams of the lot's unit.
    qint64 product = 0;
    double unitGrams = 0;
    double quantity = 0; // in the lot's unit
    qint64 amount = 0; // kopecks
};

struct MenuReqMoneyRequest {
    qint64 dayMenu = 0;
    // The saved menu-requirement (IDM), or with `workingCopy` its working copy (IDM1).
    qint64 id = 0;
    bool workingCopy = false;
    // The store it issues from; 0 every store.
    qint64 store = 0;
    // The decimals of a product without a rounding rule, as its expense takes them (MenuReqIssueDigits).
    int defaultDigits = 3;
    // Its lines' needs as RepostNeeds (WorkingCopyNeeds) gives them, when the caller has just summed them;
    // read when null.
    const QList<IssueNeed>* needs = nullptr;
    // The lines of its expense, posted, in the order of their ids with their amounts, when the caller holds
    // them; read with the lots they draw on when null.
    const std::vector<MenuReqPricedLine>* lines = nullptr;
    // Only the money of these products, when given (with `lines`, the caller gives theirs only): a window
    // pricing again what an edit of its copy touched. A product's money does not depend on the others'
    // (its lines draw on its own lots only).
    const QSet<qint64>* products = nullptr;
};

struct MenuReqMoney {
    // What the expense issues (or would issue) and what no lot gives.
    Kopecks issued;
    Kopecks shortage;
    // The same money by product and by type of eaters; each adds up to the total.
    QHash<qint64, Kopecks> byProduct;
    QHash<qint64, Kopecks> byEaterType;
    // And by type of eaters and product together.
    QHash<std::pair<qint64, qint64>, Kopecks> byTypeAndProduct;
    Kopecks total() const { return issued + shortage; }
    // What shortage lines whose money is each past the money cap add, in roubles: no line of kopecks
    // takes them, and counted as nothing they would leave the money within the cap when it is not.
    double beyondCap = 0;
    // The money to store: the total with what lies beyond the cap, so that the door of the money
    // (StoreMenuReqCost) refuses it.
    double storedMoney() const { return total().value() + beyondCap; }
};

// nullopt when something cannot be read (logged).
[[nodiscard]] std::optional<MenuReqMoney> ReadMenuReqMoney(Database& db, const MenuReqMoneyRequest& request);
// The money of several menu-requirements, in the order asked, each as ReadMenuReqMoney gives it: the lots
// their posted expenses draw on are read once for them all (a re-posting prices a month of them). nullopt
// when something cannot be read (logged).
[[nodiscard]] std::optional<QList<MenuReqMoney>> ReadMenuReqMoneys(
    Database& db, const QList<MenuReqMoneyRequest>& requests);

// The decimals of a product without a rounding rule in the expense of a menu-requirement.
[[nodiscard]] int MenuReqIssueDigits(const Session& session);

// The cost of the working copy `workId` of day menu `dayMenu` by the day menu's price method, as its window
// shows it and saving it records: priced at the lots, its money issued from `store` (0: all stores) as
// ReadMenuReqMoney gives it; at planned prices, each dish's sum for a type of eaters to the kopeck, added.
// nullopt on a failed read.
[[nodiscard]] std::optional<double> MenuReqCopyCost(
    Session& session, Database& db, qint64 dayMenu, qint64 workId, qint64 store);

// Whether the day menu's price method prices its menu-requirements at the lots (store accounting on and
// the method of the latest delivery prices), whose money ReadMenuReqMoney gives; nullopt on a failed read.
[[nodiscard]] std::optional<bool> MenuReqPricedAtLots(Database& db, qint64 dayMenu);

// The cost of the saved menu-requirement `menuReqId` of `dayMenu` as its window shows it (and saving it
// records) for `store`, where it is priced at the lots (ReadMenuReqMoney), which a change of the lots
// moves; nullopt for any other price method, or on a failed read. `defaultDigits`: MenuReqIssueDigits.
// `needs`: its lines' needs (RepostNeeds), when the caller has them; read when null.
[[nodiscard]] std::optional<double> SavedMenuReqCost(Database& db, qint64 dayMenu, qint64 menuReqId, qint64 store,
    int defaultDigits, const QList<IssueNeed>* needs = nullptr);
// The same for several saved menu-requirements (`requests` name saved ones, not working copies), in the order
// asked, their money read together (ReadMenuReqMoneys); where that read fails, each is read alone.
[[nodiscard]] QList<std::optional<double>> SavedMenuReqCosts(Database& db, const QList<MenuReqMoneyRequest>& requests);

// Stores again, after the lines of expense `expenseDocument` changed how they count (executed or made a
// draft), the cost of every saved menu-requirement priced at the lots that issues into it, as
// SavedMenuReqCost gives it: the line that leaves a lot at zero takes what remains of the lot only
// while it counts. false when it cannot be read or stored (logged), or when a cost is refused
// (StoreMenuReqCost; the reason in `refusal`, for the caller to tell).
[[nodiscard]] bool RefreshSavedLotCosts(Database& db, qint64 expenseDocument, int defaultDigits, QString& refusal);

// The cost per eater of one type of eaters in the saved menu-requirement `menuReqId` of `dayMenu`,
// by the day menu's price method, for the printed menu-requirements: priced at the lots, the type's
// share of the menu-requirement's money (ReadMenuReqMoney, in `store`, 0 for all stores) dish by dish,
// each dish's share over its own portions (its eaters at its meal), so that a dish some of the type do
// not eat costs those who do what it costs; at planned prices, the planned costs of its portions.
// nullopt on a failed read.
[[nodiscard]] std::optional<double> MenuReqPrintCost(
    Session& session, qint64 dayMenu, qint64 eaterType, qint64 menuReqId, qint64 store);

// The money of all eaters of one type of eaters in the saved menu-requirement `menuReqId` of `dayMenu`, by the day
// menu's price method, as its saved cost holds it: priced at the lots, the type's part of the menu-requirement's
// money (ReadMenuReqMoney, in `store`, 0 for all stores); at planned prices, each of the type's dishes for its own
// eaters at its meal to the kopeck, added. The types' money adds up to the saved cost, whatever eaters each dish
// has; a type's eaters times its cost per eater (MenuReqPrintCost) does so only where every dish of the type goes
// to all of them. nullopt on a failed read.
[[nodiscard]] std::optional<double> MenuReqPrintMoney(
    Session& session, qint64 dayMenu, qint64 eaterType, qint64 menuReqId, qint64 store);

// The money of a saved menu-requirement at its day menu's planned price method, as its saved cost holds it:
// each dish's sum for a type of eaters, its own eaters at its meal, to the kopeck.
struct MenuReqPlannedMoney {
    // Those sums added by meal and dish (meal, dish).
    std::map<std::pair<qint64, qint64>, Kopecks> byDish;
    // Each sum shared over the products of its lines by what they cost at their planned prices (by their grams
    // where none has a price), added by product.
    QHash<qint64, Kopecks> byProduct;
    // All of them: the saved cost.
    Kopecks total;
};
// The planned money of saved menu-requirement `menuReqId` of `dayMenu`; empty when the day menu prices at the
// lots (ReadMenuReqMoney gives that money). nullopt on a failed read.
[[nodiscard]] std::optional<MenuReqPlannedMoney> ReadMenuReqPlannedMoney(
    Session& session, qint64 dayMenu, qint64 menuReqId);

// One dish of one meal (the day menu's point's meal) for one type of eaters.
struct MenuReqDish {
    qint64 eaterType = 0;
    qint64 meal = 0;
    qint64 dish = 0;
    auto operator<=>(const MenuReqDish&) const = default;
};

// The cost of one eater of each type for each of its dishes in the saved menu-requirement `menuReqId` of
// `dayMenu`, the type's cost of one eater as the printed forms show it (MenuReqPrintCost, to the kopeck)
// shared among its dishes to the kopeck, so that a type's dishes add up to it exactly: priced at the lots,
// each product's money for the type shared over its dishes by their quantities; at planned prices, in
// proportion to each dish's planned cost. A dish without lines is left out. nullopt on a failed read.
[[nodiscard]] std::optional<std::map<MenuReqDish, Kopecks>> MenuReqDishCosts(
    Session& session, qint64 dayMenu, qint64 menuReqId, qint64 store);

// The request a menu-requirement's window prints saved menu-requirement `menuReqId` of `dayMenu` with:
// the day menu's composition (by meals when it cannot be read), the window's store (0: all stores), and
// each type's cost per eater as MenuReqPrintCost gives it and money of its eaters as MenuReqPrintMoney gives it
// (nullopt when either cannot be read: the form stops).
MenuReqPrintRequest MenuReqWindowPrintRequest(Session& session, qint64 dayMenu, qint64 menuReqId, qint64 store);
