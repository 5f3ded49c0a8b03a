// A day whose expense is executed after a later day's: it issues at its own day, earliest sale-by first,
// before the later day, which the re-posting then moves to what it leaves; no lot goes below zero.
#include "common/Prompt.h"
#include "posting/DayMenuExpense.h"
#include "posting/DocumentExecution.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

const QDate D(2026, 3, 10);

// The lines of a document on the potato lots `lots` as lot -> quantity, to the grain of the quantities.
QMap<qint64, double> onLots(const QMap<qint64, double>& lines, const QList<qint64>& lots)
{
    QMap<qint64, double> on;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        if (lots.contains(it.key()))
            on.insert(it.key(), it.value());
    return on;
}

void expectLines(const QMap<qint64, double>& lines, const QMap<qint64, double>& expected)
{
    EXPECT_EQ(lines.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_NEAR(lines.value(it.key()), it.value(), 1e-9) << "lot " << it.key();
}

TEST(LateDay, IssuesTheEarlierLotBeforeTheLaterDayThatHeldIt)
{
    // The later day has taken the lot sold by first (2 kg) whole and 0.7 kg of the next; the late day,
    // entered after it, needs 1.35 kg. A day menu of the same date entered after another one is late
    // as well: the re-posting after it refills the other.
    const struct {
        const char* name;
        bool ownExpense;
        int laterDay;
    } cases[] = {
        { "the menu-requirement's expense", false, 3 },
        { "the day menu's own expense", true, 3 },
        { "the menu-requirement's expense after another of the same date", false, 1 },
        { "the day menu's own expense after another of the same date", true, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool ownExpense = c.ownExpense;
        StoreFixture f;
        const qint64 first = f.receipt(D, true);
        const qint64 soonest = f.lot(f.potato, 2, D.addDays(5), first);
        f.lot(f.milk, 10, {}, first);
        f.lot(f.egg, 100, {}, first);
        const qint64 later = f.lot(f.potato, 20, D.addDays(9), f.receipt(D.addDays(1), true), 12);
        const qint64 laterDay = f.dayMenu(D.addDays(c.laterDay), 4, 4, QStringLiteral("3"));
        ASSERT_NO_FATAL_FAILURE(f.executeMenuRequirement(laterDay, true));
        const auto laterDocument = [&] {
            return f
                .value(QStringLiteral("SELECT r.id_ex FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE "
                                      "m.ID_day_menu = ?"),
                    { laterDay })
                .toLongLong();
        };
        ASSERT_NO_FATAL_FAILURE(
            expectLines(onLots(f.lines(laterDocument()), { soonest, later }), { { soonest, 2 }, { later, 0.7 } }));

        const qint64 lateDay = f.dayMenu(D.addDays(1), 2, 2, QStringLiteral("1"));
        // Executing it re-posts the later day, as the person agrees.
        f.env.prompt().answer(Prompt::Answer::Yes);
        f.env.prompt().answer(Prompt::Answer::Yes);
        qint64 lateDocument = 0;
        if (ownExpense) {
            const auto made = DayMenuExpense(f.env.session(), lateDay, f.menuType);
            ASSERT_TRUE(made);
            EXPECT_TRUE(made->notIssued.isEmpty());
            lateDocument = made->documentId;
            ASSERT_TRUE(ExecuteDocument(f.env.session(), { WindowState::Expenses, lateDocument, true, false, {} }));
        } else {
            ASSERT_NO_FATAL_FAILURE(f.executeMenuRequirement(lateDay, true));
            lateDocument = f.value(QStringLiteral("SELECT r.id_ex FROM menutr r JOIN menutm m ON m.IDM = r.IDM "
                                                  "WHERE m.ID_day_menu = ?"),
                                { lateDay })
                               .toLongLong();
        }
        EXPECT_FALSE(f.env.prompt().pendingAnswers()) << "the later day was not re-posted";
        // All of it from the lot sold by first, which the later day then finishes before taking the next.
        const QMap<qint64, double> lateLines = onLots(f.lines(lateDocument), { soonest, later });
        EXPECT_EQ(lateLines.keys(), QList<qint64> { soonest });
        EXPECT_GT(lateLines.value(soonest), 1);
        expectLines(onLots(f.lines(laterDocument()), { soonest, later }),
            { { soonest, 2 - lateLines.value(soonest) }, { later, lateLines.value(soonest) + 0.7 } });
        for (QDate day = D; day <= D.addDays(12); day = day.addDays(1)) {
            const QMap<qint64, double> balances = f.balances(day);
            for (auto it = balances.cbegin(); it != balances.cend(); ++it)
                EXPECT_GE(it.value(), -1e-9) << "lot " << it.key() << " on " << day.toString().toStdString();
        }
    }
}

} // namespace
