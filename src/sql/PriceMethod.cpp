#include "sql/PriceMethod.h"

#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QSqlQuery>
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

std::optional<QList<MovedPriceMethod>> KeepDayMenuPriceMethods(Database& db, bool wasAccounting, bool accounting)
{
    QList<MovedPriceMethod> moved;
    if (wasAccounting == accounting)
        return moved;
    // The item number each stored value names in the old list, as PriceMethodOfItem reads it: a whole
    // number of an entry, else the first entry (0).
    const QList<PriceMethod> was = OfferedPriceMethods(wasAccounting);
    const QList<PriceMethod> offered = OfferedPriceMethods(accounting);
    const QString oldItem = u"(CASE WHEN typeof(filtr) IN ('integer', 'real') AND round(filtr) BETWEEN 0 AND %1 "
                            u"THEN CAST(round(filtr) AS INTEGER) ELSE 0 END)"_s.arg(was.size() - 1);
    // Each old item's number in the new list; a method the new list lacks takes its first entry.
    QStringList cases;
    QStringList movedItems;
    for (qsizetype item = 0; item < was.size(); ++item) {
        const PriceMethod now = offered.contains(was.at(item)) ? was.at(item) : offered.first();
        cases << u"WHEN %1 THEN %2"_s.arg(item).arg(PriceMethodItem(now, accounting));
        if (now != was.at(item))
            movedItems << QString::number(item);
    }
    const QString newItem = u"(CASE %1 %2 END)"_s.arg(oldItem, cases.join(QLatin1Char(' ')));
    // Only the day menus whose method changes are read, to be told; the rest are rewritten by one
    // statement.
    if (!movedItems.isEmpty()
        && !Sql::forEachRow(db,
            u"SELECT id, nom, ddate, %1 FROM day_menu WHERE %1 IN (%2) ORDER BY ddate, id"_s.arg(
                oldItem, movedItems.join(QLatin1Char(','))),
            {}, [&](const QSqlQuery& q) {
                const PriceMethod from = was.at(q.value(3).toInt());
                moved.append({ q.value(0).toLongLong(), q.value(1).toString().trimmed(), Sql::toDate(q.value(2)), from,
                    offered.first() });
            }))
        return std::nullopt;
    if (!Sql::execute(db, u"UPDATE day_menu SET filtr = %1 WHERE filtr IS NOT %1"_s.arg(newItem)))
        return std::nullopt;
    return moved;
}

QString MovedPriceMethodsText(const QList<MovedPriceMethod>& moved)
{
    if (moved.isEmpty())
        return {};
    // A long-kept file may hold more day menus than a message shows.
    constexpr int kShown = 30;
    QStringList lines;
    for (qsizetype i = 0; i < moved.size() && i < kShown; ++i) {
        const MovedPriceMethod& m = moved.at(i);
        lines << u"№ %1 от %2: «%3» вместо «%4»"_s.arg(m.number.isEmpty() ? u"б/н"_s : m.number,
            m.date.toString(u"dd.MM.yyyy"_s), PriceMethodText(m.now), PriceMethodText(m.was));
    }
    if (moved.size() > kShown)
        lines << u"… и еще меню на день: %1"_s.arg(moved.size() - kShown);
    return u"Без складского учета способа расчета стоимости «%1» нет, поэтому в меню на день выбран "
           u"первый способ из списка:\n"_s.arg(PriceMethodText(moved.first().was))
        + lines.join(QLatin1Char('\n'));
}
