/*
 * Reads the organisation's row of INF through one query text, InfRowSql, so that single values,
 * several columns and switches all come from the same row. A switch goes through readSwitch, which
 * lets only the names known to isInfSwitchName reach the query and turns any other into a failed
 * lookup. InfSwitch then takes an absent value as off, while InfSwitchIfSet keeps it apart as
 * nullopt.
 */
#include "sql/InfSwitch.h"

#include "sql/Sql.h"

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
    return InfValue(db, field);
}

} // namespace

QString InfRowSql(const QString& columns)
{
    return QStringLiteral("SELECT %1 FROM INF ORDER BY IDLU LIMIT 1").arg(columns);
}

LookupResult InfValue(Database* db, const QString& column)
{
    // Bracketed, so that a column such as 5week stands as a name; unlike "…", a name in brackets that is
    // no column is an error, never read as a text.
    return LookupValue(db, InfRowSql(QLatin1Char('[') + column + QLatin1Char(']')), column);
}

Sql::RowRead InfRow(Database& db, const QString& columns)
{
    return Sql::firstRow(db, InfRowSql(columns));
}

QString PrintedOrganisationName(const QString& naim)
{
    QString name = naim;
    // The pair is replaced first: taken singly, a CR LF would leave two blanks.
    return name.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(u'\r', u' ')
        .replace(u'\n', u' ')
        .trimmed();
}

std::optional<QString> PrintedOrganisationName(Database& db)
{
    const LookupResult naim = InfValue(&db, QStringLiteral("Naim"));
    if (naim.failed())
        return std::nullopt;
    return PrintedOrganisationName(naim.text());
}

bool isInfSwitchName(const QString& field)
{
    static const QStringList names { QStringLiteral("AREF"), QStringLiteral("norms"), QStringLiteral("eatings"),
        QStringLiteral("wordAll"), QStringLiteral("allrazd"), QStringLiteral("Sezonnost"), QStringLiteral("Galka"),
        QStringLiteral("TKlist"), QStringLiteral("tipAndtip"), QStringLiteral("vloj"), QStringLiteral("genVloj"),
        QStringLiteral("sanPin"), QStringLiteral("VestSkl"), QStringLiteral("AvtSpis"), QStringLiteral("NDS"),
        QStringLiteral("DopRekvizit") };
    // Case is ignored, as SQLite ignores it in column names, so "nds" is accepted too.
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
    // Tests hasValue and not failed, so that a failure, a missing row and a null all end here.
    if (!value.hasValue())
        return std::nullopt;
    bool number = false;
    const double d = value.value().toDouble(&number);
    // -1 and a text "1" are on, 0 and "0" are off; only a text that is no number goes on to the
    // words below.
    if (number)
        return d != 0;
    const QString text = value.text().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}
