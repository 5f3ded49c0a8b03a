#include "common/InfSwitch.h"

#include "common/Sql.h"

std::optional<bool> InfSwitch(Database* db, const QString& field)
{
    const LookupResult value = LookupValue(db, QStringLiteral("SELECT %1 FROM INF ORDER BY IDLU").arg(field), field);
    if (value.failed())
        return std::nullopt;
    return value.hasValue() && Sql::toBool(value.value());
}
