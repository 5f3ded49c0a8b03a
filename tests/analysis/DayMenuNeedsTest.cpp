// The products a day menu needs for all its eaters beside the stock at its date.
#include "analysis/DayMenuNeeds.h"
#include "support/StoreFixture.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DayMenuNeedsTest, NeedsOfEveryEaterBesideTheStock)
{
    QLocale::setDefault(QLocale::c());
    StoreFixture f;
    const QDate date(2026, 12, 10);
    // 10 children (200 g portions) and 4 of the staff (250 g): potato 150 g, milk 20 g, egg 25 g per 100 g.
    const qint64 menu = f.dayMenu(date, 10, 4);
    f.lot(f.potato, 5, {}, 0, 10, QDate(2026, 12, 1)); // 5 kg: enough for 4.5 kg
    f.lot(f.milk, 0.5, {}, 0, 10, QDate(2026, 12, 1)); // 0.5 kg: short of 0.6 kg
    f.lot(f.milk, 1, {}, f.receipt(QDate(2026, 12, 11), true)); // received after the day menu: not counted
    const auto needs = DayMenuNeedsAnalysis(*f.db, nullptr, menu);
    ASSERT_TRUE(needs.has_value());
    EXPECT_EQ(needs->date, date);
    QStringList rows;
    QList<bool> red;
    for (const AnalysisRow& row : needs->rows) {
        rows.append(row.cells.mid(0, 5).join(u'|'));
        red.append(row.red);
    }
    const QStringList expected { u"Картофель|Д|3000 г (3 кг)| | "_s,
        u" |П|1500 г (1.5 кг)|4500 г (4.5 кг)|5000 г (5 кг)"_s, u"Молоко|Д|400 г (0.4 кг)| | "_s,
        u" |П|200 г (0.2 кг)|600 г (0.6 кг)|500 г (0 кг)"_s, u"Яйцо|Д|500 г (10 шт)| | "_s,
        u" |П|250 г (5 шт)|750 г (15 шт)|0"_s };
    EXPECT_EQ(rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(red, (QList<bool> { false, false, true, true, true, true }));
    // Eggs have no stock at all.
    EXPECT_TRUE(needs->shortage);
}

} // namespace
