// The money of a menu-requirement priced at the lots (the day menu's delivery prices): the one figure its
// window, its saved cost and its printed forms show. What its expense issues is worth what that expense's
// lines are worth by the money rule of the lots (LotMoney), so that the menu-requirement and its expense
// agree to the kopeck; what no lot can give (a shortage) adds its quantity, to the product's digits, at
// the product's latest delivery price, to the kopeck for each type of eaters and product. Before the
// menu-requirement has an expense, its issue is worked out as its expense would make it at the day
// menu's date (PlanIssue) and priced as that expense's new lines are.
#pragma once

#include "money/Money.h"

#include <QHash>
#include <QList>
#include <QtGlobal>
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
};

struct MenuReqMoney {
    // What the expense issues (or would issue) and what no lot gives.
    Kopecks issued;
    Kopecks shortage;
    // The same money by product and by type of eaters; each adds up to the total.
    QHash<qint64, Kopecks> byProduct;
    QHash<qint64, Kopecks> byEaterType;
    Kopecks total() const { return issued + shortage; }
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
