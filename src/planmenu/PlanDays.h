// The planned days of a menu type: the cycle "День 1" to "День N" that its plan-menu is built on.
// One service for every caller: the record card after it saved a menu type, the planned-days list
// and the plan-menu window when they find a menu type without days.
#pragma once

#include <QList>
#include <QtGlobal>
#include <optional>

class Database;

class Session;

struct PlanDaysResult {
    // Days were written (PlanDaysCreated): the caller refreshes its lists.
    bool PlanDaysCreated = false;
    // The menu type does not exist or a read or write failed; the person was told, nothing was written.
    bool failed = false;
};

// Gives the menu type `idTypeMenu` its planned days when it has none yet; a menu type that has at
// least one day is left alone whatever `count` says. With `count` 0 the person is asked for the
// number of days (input box, default 10); Cancel or an empty answer writes nothing, an answer that
// is no positive number gives "Не введено количество дней!". The days are written in one transaction.
[[nodiscard]] PlanDaysResult CreatePlanDays(Session& session, qint64 idTypeMenu, int count);

// The first of `menuTypes` (in their list's order) whose plan-menu has a dish planned, so that a window
// with no remembered choice opens on a filled plan-menu; nothing when none has one or the read fails.
[[nodiscard]] std::optional<qint64> FirstPlannedMenuType(Database& db, const QList<qint64>& menuTypes);
