/*
 * Looks for the user setting first, so only a stored value is ever parsed and can lock editing.
 */
#include "planmenu/PlanMenuLock.h"

#include "runstate/Settings.h"

bool PlanMenuLocked(const Settings& settings)
{
    const QString key = QString::fromLatin1(PlanMenuLockKey);
    if (!settings.contains(Settings::User, key))
        return false;
    double n = 0;
    if (!Settings::parseNumber(settings.text(Settings::User, key), &n))
        return true;
    return n != 0;
}
