/*
 * Reads and stores which planned days a menu type's analyses cover, and turns that choice into a
 * list of days and a line of text. The choice lives in the type_menu row, so AnalysisDays and
 * PeriodLabel each read it afresh through ReadPeriod and see what StorePeriod last wrote. Days are
 * ordered by id, and a run is counted along that order.
 */
#include "analysis/AnalysisPeriod.h"

#include "sql/Sql.h"

QList<qint64> AnalysedDays::ids() const
{
    QList<qint64> result;
    result.reserve(days.size());
    for (const PlannedDay& day : days)
        result.append(day.id);
    return result;
}

std::optional<StoredPeriod> ReadPeriod(Database& db, qint64 menuType)
{
    auto query
        = Sql::select(db, QStringLiteral("SELECT allDays, sDay, countDays FROM type_menu WHERE id = ?"), { menuType });
    if (!query)
        return std::nullopt;
    if (!query->next())
        return std::nullopt;
    StoredPeriod period;
    // Null stays apart from false, because the callers below treat a choice never made in
    // different ways.
    if (!query->value(0).isNull())
        period.allDays = Sql::toBool(query->value(0));
    period.sDay = query->value(1).toLongLong();
    period.countDays = query->value(2).toLongLong();
    return period;
}

std::optional<QList<PlannedDay>> MenuDays(Database& db, qint64 menuType)
{
    QList<PlannedDay> days;
    const bool ok = Sql::forEachRow(db, QStringLiteral("SELECT id, dname FROM days WHERE id_type_menu = ? ORDER BY id"),
        { menuType }, [&](const QSqlQuery& row) {
            days.append({ row.value(0).toLongLong(), row.value(1).toString() });
        });
    if (!ok)
        return std::nullopt;
    return days;
}

std::optional<AnalysedDays> AnalysisDays(Database& db, qint64 menuType)
{
    auto days = MenuDays(db, menuType);
    if (!days)
        return std::nullopt;
    AnalysedDays result;
    const std::optional<StoredPeriod> period = ReadPeriod(db, menuType);
    // A choice never made counts as the whole cycle here, while PeriodLabel goes on to look for a
    // start day.
    if (!period || period->allDays.value_or(true)) {
        result.days = *days;
        return result;
    }
    result.restricted = true;
    for (const PlannedDay& day : *days) {
        // With days 3, 5, 8, 9, a start of 5 and a count of 2, the run is 5 and 8. A start of 4,
        // which is no day, gives the same run. A count of 0 gives an empty, still restricted,
        // list.
        if (result.days.size() >= period->countDays)
            break;
        if (day.id >= period->sDay)
            result.days.append(day);
    }
    return result;
}

std::optional<QString> PeriodLabel(Database& db, qint64 menuType)
{
    const std::optional<StoredPeriod> period = ReadPeriod(db, menuType);
    if (!period)
        return std::nullopt;
    if (period->allDays.value_or(false))
        return QStringLiteral("План-меню проанализирован по всем дням");
    const LookupResult name = LookupValue(
        &db, QStringLiteral("SELECT dname FROM days WHERE id = ?"), QStringLiteral("dname"), { period->sDay });
    // Reached with a start of 0 or one whose day is gone, as no name is found.
    if (name.text().isEmpty())
        return QStringLiteral(
            "Необходимо произвести изменения в настройках для анализа. Нажмите кнопку \"Параметры\".");
    return QStringLiteral("План-меню проанализирован с \"%1\" на количество дней равное %2.")
        .arg(name.text())
        .arg(period->countDays);
}

QString AllDaysEntry(bool restricted)
{
    return restricted ? QStringLiteral("Все дни по настройкам") : QStringLiteral("Все дни ПМ");
}

int MaxRunLength(int dayCount, int position)
{
    // Of 10 days, position 7 leaves 3 (days 7, 8 and 9). A position at or past the end still gives
    // 1.
    return std::max(1, dayCount - position);
}

bool StorePeriod(Database& db, qint64 menuType, bool allDays, qint64 sDay, qint64 countDays)
{
    if (allDays)
        return Sql::execute(
            db, QStringLiteral("UPDATE type_menu SET allDays = ? WHERE id = ?"), { Sql::boolValue(true), menuType });
    return Sql::execute(db, QStringLiteral("UPDATE type_menu SET allDays = ?, sDay = ?, countDays = ? WHERE id = ?"),
        { Sql::boolValue(false), sDay, countDays, menuType });
}
