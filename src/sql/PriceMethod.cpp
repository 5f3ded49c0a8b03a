#include "sql/PriceMethod.h"

#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<PriceMethod> OfferedPriceMethods(bool storeAccounting)
{
    if (storeAccounting)
        return { PriceMethod::LastDelivery, PriceMethod::PlannedProducts, PriceMethod::PlannedCards };
    return { PriceMethod::PlannedProducts, PriceMethod::PlannedCards };
}

QString PriceMethodText(PriceMethod method)
{
    switch (method) {
    case PriceMethod::LastDelivery:
        return u"По последней поставке"_s;
    case PriceMethod::PlannedProducts:
        return u"По плановой цене продуктов"_s;
    case PriceMethod::PlannedCards:
        break;
    }
    return u"По плановой цене тех.карт"_s;
}

PriceMethod PriceMethodOfItem(const QVariant& stored, bool storeAccounting)
{
    const QList<PriceMethod> offered = OfferedPriceMethods(storeAccounting);
    bool numeric = false;
    const int item = stored.isNull() ? -1 : stored.toInt(&numeric);
    if (!numeric || item < 0 || item >= offered.size())
        return offered.first();
    return offered.at(item);
}

int PriceMethodItem(PriceMethod method, bool storeAccounting)
{
    return static_cast<int>(std::max<qsizetype>(OfferedPriceMethods(storeAccounting).indexOf(method), 0));
}

std::optional<PriceMethod> ReadDayMenuPriceMethod(Database& db, qint64 dayMenu)
{
    const std::optional<bool> accounting = InfSwitch(&db, u"VestSkl"_s);
    const LookupResult filter = LookupValue(&db, u"SELECT filtr FROM day_menu WHERE id = ?"_s, u"filtr"_s, { dayMenu });
    if (!accounting || filter.failed())
        return std::nullopt;
    return PriceMethodOfItem(filter.hasValue() ? filter.value() : QVariant(), *accounting);
}
