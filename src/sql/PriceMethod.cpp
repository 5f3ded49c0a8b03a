/*
 * Converts between a price method and its stored form, which is a position in the list of methods
 * offered, not a fixed code. That list depends on whether store accounting is on, so a stored
 * number has a meaning only together with that switch. When the switch changes,
 * KeepDayMenuPriceMethods renumbers day_menu.filtr so that each day menu keeps its method where
 * the new list has it, and MovedPriceMethodsText words the result for the user.
 */
#include "sql/PriceMethod.h"

#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

// The order is part of the stored data: day_menu.filtr holds an index into this list. Item 1 is
// PlannedProducts with store accounting and PlannedCards without it.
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
    // Null becomes -1 and so takes the first method, like a non-number or an index past the end: 2
    // without store accounting gives PlannedProducts.
    const int item = stored.isNull() ? -1 : stored.toInt(&numeric);
    if (!numeric || item < 0 || item >= offered.size())
        return offered.first();
    return offered.at(item);
}

int PriceMethodItem(PriceMethod method, bool storeAccounting)
{
    // indexOf gives -1 for a method that is not offered; max turns that into item 0, the same
    // fallback as in PriceMethodOfItem.
    return static_cast<int>(std::max<qsizetype>(OfferedPriceMethods(storeAccounting).indexOf(method), 0));
}

std::optional<PriceMethod> ReadDayMenuPriceMethod(Database& db, qint64 dayMenu)
{
    const std::optional<bool> accounting = InfSwitch(&db, u"VestSkl"_s);
    const LookupResult filter = LookupValue(&db, u"SELECT filtr FROM day_menu WHERE id = ?"_s, u"filtr"_s, { dayMenu });
    // An unread switch is a failure too, since the stored number cannot be interpreted without it.
    if (!accounting || filter.failed())
        return std::nullopt;
    return PriceMethodOfItem(filter.hasValue() ? filter.value() : QVariant(), *accounting);
}

// Must run once per change of the switch, because the stored numbers do not tell which list they
// belong to. Repeating it for accounting turned off would take item 2 to 1, and then 1 to 0.
std::optional<MovedPriceMethods> KeepDayMenuPriceMethods(Database& db, bool wasAccounting, bool accounting)
{
    MovedPriceMethods moved;
    if (wasAccounting == accounting)
        return moved;
    // Each old item's number in the new list; a method the new list lacks takes its first entry. A
    // stored value that names no item of the old list names its first, as PriceMethodOfItem reads it.
    const QList<PriceMethod> was = OfferedPriceMethods(wasAccounting);
    const QList<PriceMethod> offered = OfferedPriceMethods(accounting);
    QStringList cases;
    QStringList movedItems;
    QString otherwise;
    // Turning accounting off maps 0 to 0, 1 to 0 and 2 to 1, and only item 0 changes its method.
    // Turning it on maps 0 to 1 and 1 to 2, and no method changes.
    for (qsizetype item = 0; item < was.size(); ++item) {
        const PriceMethod now = offered.contains(was.at(item)) ? was.at(item) : offered.first();
        const QString newItem = QString::number(PriceMethodItem(now, accounting));
        cases << u"WHEN %1 THEN %2"_s.arg(item).arg(newItem);
        if (item == 0)
            otherwise = newItem;
        if (now != was.at(item))
            movedItems << QString::number(item);
    }
    // A null filtr matches no WHEN, so it takes the ELSE branch along with the numbers outside the
    // old list.
    const QString newItem = u"(CASE filtr %1 ELSE %2 END)"_s.arg(cases.join(QLatin1Char(' ')), otherwise);
    // The old item as read: a value of no item is the first.
    const QString oldItem = u"(CASE WHEN filtr IN (%1) THEN filtr ELSE 0 END)"_s.arg([&] {
        QStringList items;
        for (qsizetype item = 0; item < was.size(); ++item)
            items << QString::number(item);
        return items.join(QLatin1Char(','));
    }());
    // Only the first of the day menus whose method changes are read, to be told, and the rest counted.
    if (!movedItems.isEmpty()
        && !Sql::forEachRow(db,
            u"SELECT id, nom, ddate, %1, count(*) OVER () FROM day_menu WHERE %1 IN (%2) ORDER BY ddate, id "
            u"LIMIT %3"_s.arg(oldItem, movedItems.join(QLatin1Char(',')))
                .arg(MovedPriceMethods::Shown),
            {}, [&](const QSqlQuery& q) {
                // oldItem yields only indexes of the old list, so was.at() stays in range. A
                // method that moves has always gone to offered.first().
                moved.first.append({ q.value(0).toLongLong(), q.value(1).toString().trimmed(), Sql::toDate(q.value(2)),
                    was.at(q.value(3).toInt()), offered.first() });
                // The window count is taken before LIMIT, so every row carries the full total.
                moved.count = q.value(4).toLongLong();
            }))
        return std::nullopt;
    // This has to follow the SELECT, which reads the old numbers. IS NOT also compares nulls, so a
    // null filtr gets a number, while rows whose number stays the same are not written.
    if (!Sql::execute(db, u"UPDATE day_menu SET filtr = %1 WHERE filtr IS NOT %1"_s.arg(newItem)))
        return std::nullopt;
    return moved;
}

QString MovedPriceMethodsText(const MovedPriceMethods& moved)
{
    if (moved.isEmpty())
        return {};
    QStringList lines;
    for (const MovedPriceMethod& m : moved.first)
        lines << u"№ %1 от %2: «%3» вместо «%4»"_s.arg(m.number.isEmpty() ? u"б/н"_s : m.number,
            m.date.toString(u"dd.MM.yyyy"_s), PriceMethodText(m.now), PriceMethodText(m.was));
    // A long-kept file may hold more day menus than a message shows.
    if (moved.count > moved.first.size())
        lines << u"… и еще меню на день: %1"_s.arg(moved.count - moved.first.size());
    // One method name can speak for all the lines, as LastDelivery is the only method that the
    // shorter list lacks.
    return u"Без складского учета способа расчета стоимости «%1» нет, поэтому в меню на день выбран "
           u"первый способ из списка:\n"_s.arg(PriceMethodText(moved.first.first().was))
        + lines.join(QLatin1Char('\n'));
}
