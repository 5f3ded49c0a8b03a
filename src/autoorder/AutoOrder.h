// The automatic supplier order: what the planned days ahead of every included menu type need for
// the configured numbers of eaters, less the stock carried from menu type to menu type, written as
// one approved order with a line per product, unit and store. The reminder that starts it lives here
// too. The run reads everything in memory and writes the order in one transaction, so a failure
// leaves nothing behind and is never taken for "enough stock".
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;
class Session;

// One pass of the run: an included menu type with its days ahead and its store.
struct AutoOrderPass {
    qint64 menuType = 0;
    QString menuName;
    int days = 0; // the days ahead
    qint64 store = 0; // STORAGES.IDSS; 0 for all stores
};

// The passes in the order of the parameter rows: one per menu type whose parameter rows have a type
// of eaters in use. Several rows of one menu type (as an older file may hold) make one pass with the
// store and days of its first row. nullopt when the parameters cannot be read (logged).
[[nodiscard]] std::optional<QList<AutoOrderPass>> AutoOrderPasses(Database& db);

struct AutoOrderDay {
    qint64 id = 0;
    QString name;
};

// The planned days of a menu type in cycle order (ascending id); nullopt on failure (logged).
[[nodiscard]] std::optional<QList<AutoOrderDay>> PlannedDaysOf(Database& db, qint64 menuType);

// The days of a period of `days` days starting at `start`, walked by their place in the cycle and
// wrapping from the last day to the first; a period longer than the cycle names days again. Empty
// when `start` is not a day of the cycle.
[[nodiscard]] QList<qint64> PeriodDays(const QList<qint64>& cycle, qint64 start, int days);

// Where the last order of a menu type started and the day the next period of `days` days starts on.
struct StartDayAdvice {
    qint64 lastStart = 0; // 0: no earlier order of the menu type
    qint64 recommended = 0; // 0: no recommendation
};

// The advice for a menu type from its latest order made by the automatic order; nullopt on failure.
[[nodiscard]] std::optional<StartDayAdvice> AdviseStartDay(Database& db, qint64 menuType, int days);

// A product's need over a period rounded by its rule (rule_okr): whole units (1) rounded up, others
// to 1, 2 or 4 decimals (rules 2, 3, 4 and above; 5 without a rule), widened while it gives 0.
[[nodiscard]] double RoundNeed(double quantity, std::optional<int> rule);

struct AutoOrderResult {
    enum class Outcome {
        Created, // the order was written (orderId)
        StockSuffices, // no shortage: the person was told, nothing was written
        Cancelled, // the person cancelled the choice of a start day: nothing was written
        Failed, // a read or the write failed: the person was told, nothing was written
    };
    Outcome outcome = Outcome::Failed;
    qint64 orderId = 0;
};

// The start day chosen for a pass (a days.id of its menu type), or nullopt when the person cancels.
using StartDayChooser = std::function<std::optional<qint64>(const AutoOrderPass&)>;

// The run: for every pass the start day is chosen, the needs of its period are compared with the
// stock carried so far, and the shortages of all passes become one approved order dated today with
// its total, a line per product, unit and store and a link per pass to its menu type and start day.
[[nodiscard]] AutoOrderResult ComposeAutoOrder(Session& session, const StartDayChooser& chooseStartDay);

// What the reminder needs of its caller's windows.
struct AutoOrderCheckHooks {
    // Shows the write-off of expired lots just made.
    std::function<void(qint64 writeOff)> showWriteOff;
    // Runs the automatic order (the start-day dialog and the order editor belong to the caller).
    std::function<void()> runOrder;
};

enum class AutoOrderDue {
    NotDue, // store accounting off, no eaters to order for, or the last order still covers today
    NoPlanMenu, // due, but the plan-menu book is empty
    Due,
    Failed, // the parameters or the orders cannot be read (logged)
};

// Whether an order is due today: a number of eaters above 0 and no approved order of the automatic
// order yet, or the latest one dated at least its days ahead before today. Days ahead above 5 are
// cut to 5 in the first parameter row first.
[[nodiscard]] AutoOrderDue AutoOrderDueToday(Database& db, const QDate& today);

// The reminder run after the parameters were saved: when an order is due, tells the person, offers
// the write-off of expired lots (unless the automatic write-off is off) and runs the order.
void AutoOrderCheck(Session& session, const AutoOrderCheckHooks& hooks);
