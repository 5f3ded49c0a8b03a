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
    struct Row {
        qint64 id;
        QVariant stored;
        QString number;
        QDate date;
    };
    QList<Row> rows;
    if (!Sql::forEachRow(
            db, u"SELECT id, filtr, nom, ddate FROM day_menu ORDER BY ddate, id"_s, {}, [&](const QSqlQuery& q) {
                rows.append({ q.value(0).toLongLong(), q.value(1), q.value(2).toString(), Sql::toDate(q.value(3)) });
            }))
        return std::nullopt;
    const QList<PriceMethod> offered = OfferedPriceMethods(accounting);
    for (const Row& row : std::as_const(rows)) {
        const PriceMethod was = PriceMethodOfItem(row.stored, wasAccounting);
        const PriceMethod now = offered.contains(was) ? was : offered.first();
        const int item = PriceMethodItem(now, accounting);
        if (!Sql::execute(
                db, u"UPDATE day_menu SET filtr = ? WHERE id = ? AND filtr IS NOT ?"_s, { item, row.id, item }))
            return std::nullopt;
        if (now != was)
            moved.append({ row.id, row.number.trimmed(), row.date, was, now });
    }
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
