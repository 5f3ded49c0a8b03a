/*
 * Reads one switch column of INF by name and turns the stored value into a yes or no. Both public
 * readers go through readSwitch, which checks the name against a fixed list before it becomes part
 * of the query text. They part ways on a missing value: InfSwitch folds it into false,
 * InfSwitchIfSet keeps it apart as nullopt.
 */
#include "common/InfSwitch.h"

#include "common/Sql.h"

#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcInfSwitch, "edokron.common.infswitch")

namespace {

LookupResult readSwitch(Database* db, const QString& field)
{
    if (!isInfSwitchName(field)) {
        qCWarning(lcInfSwitch) << "not a switch of INF:" << field;
        return LookupResult(LookupResult::State::Failed);
    }
    // The name is one of the fixed columns above, so it may stand in the query text.
    return LookupValue(db, QStringLiteral("SELECT %1 FROM INF ORDER BY IDLU").arg(field), field);
}

} // namespace

// The match ignores case, as SQLite does for column names, so "sanpin" passes and still finds
// sanPin.
bool isInfSwitchName(const QString& field)
{
    static const QStringList names { QStringLiteral("AREF"), QStringLiteral("norms"), QStringLiteral("eatings"),
        QStringLiteral("wordAll"), QStringLiteral("allrazd"), QStringLiteral("Sezonnost"), QStringLiteral("Galka"),
        QStringLiteral("TKlist"), QStringLiteral("tipAndtip"), QStringLiteral("vloj"), QStringLiteral("genVloj"),
        QStringLiteral("sanPin"), QStringLiteral("VestSkl"), QStringLiteral("AvtSpis"), QStringLiteral("NDS"),
        QStringLiteral("DopRekvizit") };
    return names.contains(field, Qt::CaseInsensitive);
}

std::optional<bool> InfSwitch(Database* db, const QString& field)
{
    const LookupResult value = readSwitch(db, field);
    if (value.failed())
        return std::nullopt;
    return value.hasValue() && Sql::toBool(value.value());
}

std::optional<bool> InfSwitchIfSet(Database* db, const QString& field)
{
    const LookupResult value = readSwitch(db, field);
    if (!value.hasValue())
        return std::nullopt;
    bool number = false;
    const double d = value.value().toDouble(&number);
    if (number)
        return d != 0;
    // Numbers have returned by now, 1 and -1 alike as true; what is left is compared as a word.
    const QString text = value.text().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}
