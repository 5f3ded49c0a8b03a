/*
 * Keeps the rules of each card mode in one process-wide table guarded by a mutex. The first lookup
 * has the rule groups registered, and a lookup returns its own copy of the mode's list, so the
 * caller walks it without the lock.
 */
#include "recordcard/RecordRule.h"

#include "recordcard/rules/RuleGroups.h"

#include <QHash>
#include <QMutex>

namespace {

struct Registry {
    QMutex mutex;
    bool registered = false;
    QHash<WindowState, QList<std::shared_ptr<RecordRule>>> rules;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

void RecordRules::add(WindowState mode, std::shared_ptr<RecordRule> rule)
{
    if (!rule)
        return;
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.rules[mode].append(std::move(rule));
}

QList<std::shared_ptr<RecordRule>> RecordRules::of(WindowState mode)
{
    Registry& r = registry();
    {
        QMutexLocker lock(&r.mutex);
        if (!r.registered) {
            r.registered = true;
            // add() takes this same non-recursive mutex, so registering with it held would
            // deadlock.
            lock.unlock();
            RegisterRecordRules();
        }
    }
    QMutexLocker lock(&r.mutex);
    return r.rules.value(mode);
}

void RecordRules::clear()
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.registered = true;
    r.rules.clear();
}

void RegisterRecordRules()
{
    RegisterSmallBookRules();
    RegisterDishAndMenuRules();
    RegisterNormAndStoreRules();
}
