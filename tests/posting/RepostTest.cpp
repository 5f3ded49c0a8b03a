// A re-posting over several days gives the lines that posting the same days one by one gives, and
// leaves the menu-requirements as they were.
#include "common/Prompt.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "money/Money.h"
#include "posting/DocumentExecution.h"
#include "posting/RepostAfterChange.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/DocumentSum.h"
#include "store/RepostPending.h"
#include "support/ScriptedPrompt.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

const QDate D(2026, 3, 10);
constexpr int kDays = 6;

// A store whose potato, milk and egg lots expire on different days, one of each kind without a
// sale-by date; a later receipt of potatoes dated before the first day is posted or kept a draft.
class Month : public StoreFixture {
public:
    explicit Month(bool laterReceiptPosted)
    {
        env.session().prompt = &yes;
        const qint64 r = receipt(D.addDays(-5), true);
        lot(potato, 6, D.addDays(2), r);
        lot(potato, 20, {}, r);
        lot(potato, 3, D.addDays(6), r);
        lot(milk, 0.5, D.addDays(1), r);
        lot(milk, 5, D.addDays(10), r);
        lot(egg, 30, {}, r);
        lot(egg, 4, D.addDays(3), r);
        laterReceipt = receipt(D.addDays(-1), laterReceiptPosted);
        lot(potato, 2.5, D.addDays(3), laterReceipt);
    }

    // Every day's menu-requirement built, expensed and executed, the days in date order.
    void postDayByDay()
    {
        for (int day = 0; day < kDays; ++day)
            ASSERT_NO_FATAL_FAILURE(
                executeMenuRequirement(dayMenu(D.addDays(day), 4 + day, 3, QString::number(day + 1))));
    }

    // The posted lines in the order they were issued, and the documents with their totals.
    QList<QVariantList> issued()
    {
        return rows(QStringLiteral("SELECT d.ddate, d.status, d.\"SUM\", e.id_storage, e.quantity, e.id_type_eating "
                                   "FROM expense e JOIN expence_docum d ON d.id = e.id_expence_docum ORDER BY e.id"));
    }

    // The ids of the posted lines with their documents.
    QList<QVariantList> lineIds()
    {
        return rows(QStringLiteral("SELECT id, id_expence_docum FROM expense ORDER BY id"));
    }

    QList<QVariantList> menuRequirements()
    {
        return rows(QStringLiteral("SELECT * FROM menutr ORDER BY IDM"))
            + rows(QStringLiteral("SELECT * FROM menutr_point ORDER BY IDMP"));
    }

    SilentPrompt yes { Prompt::Answer::Yes };
    qint64 laterReceipt = 0;
};

void expectSameLines(const QList<QVariantList>& expected, const QList<QVariantList>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        for (int column = 0; column < expected[i].size(); ++column) {
            if (column == 2 || column == 4)
                EXPECT_NEAR(expected[i][column].toDouble(), actual[i][column].toDouble(), 1e-9);
            else
                EXPECT_EQ(expected[i][column], actual[i][column]) << column;
        }
    }
}

TEST(RepostTest, ARepostingAfterAnEarlierReceiptGivesTheLinesOfPostingDayByDay)
{
    Month direct(true);
    ASSERT_NO_FATAL_FAILURE(direct.postDayByDay());
    const QList<QVariantList> expected = direct.issued();
    // The days drew on lots of every kind, and the expired ones were passed over.
    ASSERT_GT(expected.size(), 3 * kDays);

    Month later(false);
    ASSERT_NO_FATAL_FAILURE(later.postDayByDay());
    const QList<QVariantList> saved = later.menuRequirements();
    const QList<QVariantList> idsBefore = later.lineIds();
    ASSERT_TRUE(
        Sql::execute(*later.db, QStringLiteral("UPDATE receipt SET status = -1 WHERE id = ?"), { later.laterReceipt }));
    ASSERT_TRUE(RepostPending::record(*later.db, D.addDays(-1)));
    ASSERT_EQ(RepostPendingChanges(later.env.session()), RepostOutcome::Reposted);

    expectSameLines(expected, later.issued());
    // The first days, which the receipt does not change, keep their lines; the days from the first it
    // changes on are written anew.
    const QList<QVariantList> idsAfter = later.lineIds();
    qsizetype kept = 0;
    while (kept < idsBefore.size() && kept < idsAfter.size() && idsBefore[kept] == idsAfter[kept])
        ++kept;
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, idsAfter.size());
    for (qsizetype i = kept; i < idsAfter.size(); ++i)
        EXPECT_GT(idsAfter[i][0].toLongLong(), idsBefore.last()[0].toLongLong()) << i;
    EXPECT_EQ(later.menuRequirements(), saved);
    const QMap<qint64, double> balances = later.balances(D.addDays(kDays));
    const QMap<qint64, double> plain = direct.balances(D.addDays(kDays));
    ASSERT_EQ(balances.keys(), plain.keys());
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
        EXPECT_NEAR(balances.value(it.key()), it.value(), 1e-9) << it.key();
    EXPECT_EQ(RepostPending::earliest(*later.db), QDate());
    // The money of the lots it moved is counted with it, so that the statements read it kept.
    EXPECT_TRUE(later.rows(QStringLiteral("SELECT id FROM lot_totals WHERE issued_sum IS NULL")).isEmpty());
}

// Nothing changed since the days were posted: every document comes out as it stands, and the file is
// left as it was, its lines and the lots' running totals to the last bit.
TEST(RepostTest, ARepostingThatChangesNothingLeavesEveryLineAndTotalAsItWas)
{
    Month month(true);
    ASSERT_NO_FATAL_FAILURE(month.postDayByDay());
    const auto file = [&] {
        return month.rows(QStringLiteral("SELECT * FROM expense ORDER BY id"))
            + month.rows(QStringLiteral("SELECT * FROM lot_totals ORDER BY id"))
            + month.rows(QStringLiteral("SELECT * FROM expence_docum ORDER BY id"));
    };
    const QList<QVariantList> before = file();
    ASSERT_EQ(RepostAfterChange(month.env.session(), { D.addDays(-1), std::nullopt, {} }), RepostOutcome::Reposted);
    EXPECT_EQ(file(), before);
}

// Lots that hold nothing now leave a re-posting as posting day by day left it: lots emptied a year before,
// which no day of it can draw on (their sale-by dates would put them first), and the lots the month's own
// lines emptied, which the run draws on again when it writes every document anew.
TEST(RepostTest, EmptiedLotsLeaveTheLinesAndTotalsOfPostingDayByDay)
{
    for (const bool everyChanged : { false, true }) {
        SCOPED_TRACE(everyChanged);
        Month month(true);
        const qint64 yearBefore = month.receipt(D.addDays(-365), true);
        const qint64 spent = month.expenseDocument(D.addDays(-300), true);
        for (const qint64 product : { month.potato, month.milk, month.egg })
            month.expenseLine(spent, month.lot(product, 7, D.addDays(2), yearBefore), 7);
        ASSERT_NO_FATAL_FAILURE(month.postDayByDay());
        const QList<QVariantList> expected = month.issued();
        // The month's lines emptied some lots.
        ASSERT_GT(
            month
                .value(QStringLiteral("SELECT count(*) FROM lot_totals WHERE abs(quantity - issued - written_off) "
                                      "< 1e-9 AND id IN (SELECT e.id_storage FROM expense e JOIN expence_docum d "
                                      "ON d.id = e.id_expence_docum WHERE d.ddate >= ?)"),
                    { Sql::dateValue(D) })
                .toInt(),
            0);
        if (everyChanged) {
            ASSERT_TRUE(Sql::execute(*month.db,
                QStringLiteral("UPDATE expense SET id_type_eating = id_type_eating + 1000 WHERE id_expence_docum <> ?"),
                { spent }));
        }
        ASSERT_EQ(RepostAfterChange(month.env.session(), { D.addDays(-1), std::nullopt, {} }), RepostOutcome::Reposted);
        expectSameLines(expected, month.issued());
    }
}

// The documents come out with the same lines, which stay, but a lot's price moved since their totals were
// stored: every refilled document's total is worked out again, as the document's own save gives it.
TEST(RepostTest, ARepostingKeepsSameLinesYetRewritesTotalsTheirLotsPricesMoved)
{
    Month month(true);
    ASSERT_NO_FATAL_FAILURE(month.postDayByDay());
    Database& db = *month.db;
    const QList<QVariantList> idsBefore = month.lineIds();
    const auto totals = [&] { return month.rows(QStringLiteral("SELECT id, \"SUM\" FROM expence_docum ORDER BY id")); };
    const QList<QVariantList> before = totals();
    // Some lots are used up by the lines (their last line takes what remains of their money), others not.
    const QString emptied = QStringLiteral("SELECT count(*) FROM lot_totals WHERE abs(quantity - issued - written_off) "
                                           "%1 1e-9 AND id IN (SELECT id_storage FROM expense)");
    ASSERT_NE(month.rows(emptied.arg(QLatin1Char('<'))).value(0).value(0).toInt(), 0);
    ASSERT_NE(month.rows(emptied.arg(QLatin1Char('>'))).value(0).value(0).toInt(), 0);
    // Every lot that a line draws on costs more, its documents' totals left as they were.
    ASSERT_TRUE(Sql::execute(
        db, QStringLiteral("UPDATE storage SET cost = cost * 3 + 0.37 WHERE id IN (SELECT id_storage FROM expense)")));
    ASSERT_EQ(RepostAfterChange(month.env.session(), { D.addDays(-1), std::nullopt, {} }), RepostOutcome::Reposted);
    EXPECT_EQ(month.lineIds(), idsBefore);
    const QList<QVariantList> after = totals();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i][1], before[i][1]) << i;
    // The totals the documents' own save gives.
    for (const QVariantList& row : after)
        ASSERT_TRUE(SaveDocumentSum(
            db, WindowState::Expenses, row[0].toLongLong(), month.env.session().startup.RoundingDigits));
    EXPECT_EQ(totals(), after);
}

// A price correction re-posts the expenses: every menu-requirement priced at delivery prices keeps in its
// journal the cost its window shows for it afterwards.
TEST(RepostTest, ARepostingLeavesEachMenuRequirementsCostAsItsWindowShowsIt)
{
    Month month(true);
    Database& db = *month.db;
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET VestSkl = -1")));
    ASSERT_NO_FATAL_FAILURE(month.postDayByDay());
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE day_menu SET filtr = 0")));
    ASSERT_TRUE(Sql::execute(
        db, QStringLiteral("UPDATE storage SET cost = cost * 3 + 0.37 WHERE id IN (SELECT id_storage FROM expense)")));
    ASSERT_EQ(RepostAfterChange(month.env.session(), { D.addDays(-1), std::nullopt, {} }), RepostOutcome::Reposted);
    const QList<QVariantList> saved = month.rows(QStringLiteral(
        "SELECT r.IDM, r.STOIM, m.ID_day_menu, ifnull(m.IDSkl, 0) FROM menutr r JOIN menutm m ON m.IDM = r.IDM "
        "ORDER BY r.IDM"));
    ASSERT_EQ(saved.size(), kDays);
    for (const QVariantList& row : saved) {
        SCOPED_TRACE(row[0].toLongLong());
        const auto copy = LoadMenuRequirement(month.env.session(), row[2].toLongLong(), row[0].toLongLong(), false);
        ASSERT_TRUE(copy);
        const auto shown
            = MenuReqCopyCost(month.env.session(), db, row[2].toLongLong(), copy->workId, row[3].toLongLong());
        ASSERT_TRUE(shown);
        EXPECT_GT(*shown, 0);
        EXPECT_EQ(MoneyText(row[1].toDouble()), MoneyText(*shown));
        ASSERT_TRUE(ClearMenuReqWorkingCopy(db, copy->workId));
    }
}

// The money a re-posting stores for each menu-requirement priced at the lots is what reading it afterwards
// gives, to the kopeck, whether every document comes out as the file held it (only the lots' prices moved)
// or the later ones are written anew: a lot a later day empties takes the rest of its money, a short
// product costs its latest delivery price, and a day priced otherwise keeps the cost it had.
TEST(RepostTest, EachMenuRequirementsStoredMoneyIsWhatReadingItGives)
{
    for (const bool laterRewritten : { false, true }) {
        SCOPED_TRACE(laterRewritten);
        Month month(true);
        Database& db = *month.db;
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET VestSkl = -1")));
        ASSERT_NO_FATAL_FAILURE(month.postDayByDay());
        // A lot the lines of two days drew on is used up.
        ASSERT_GT(month
                      .value(QStringLiteral("SELECT count(*) FROM lot_totals t WHERE abs(quantity - issued - "
                                            "written_off) < 1e-9 AND (SELECT count(DISTINCT id_expence_docum) FROM "
                                            "expense WHERE id_storage = t.id) > 1"))
                      .toInt(),
            0);
        const QList<QVariantList> days = month.rows(
            QStringLiteral("SELECT r.IDM, m.ID_day_menu, ifnull(m.IDSkl, 0), r.id_ex, r.STOIM FROM menutr r JOIN "
                           "menutm m ON m.IDM = r.IDM JOIN day_menu d ON d.id = m.ID_day_menu ORDER BY d.ddate"));
        ASSERT_EQ(days.size(), kDays);
        const qint64 unpriced = days[1][1].toLongLong();
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE day_menu SET filtr = 0")));
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE day_menu SET filtr = 1 WHERE id = ?"), { unpriced }));
        ASSERT_TRUE(Sql::execute(db,
            QStringLiteral("UPDATE storage SET cost = cost * 3 + 0.37 WHERE id IN (SELECT id_storage FROM expense)")));
        if (laterRewritten) {
            ASSERT_TRUE(Sql::execute(db,
                QStringLiteral("UPDATE expense SET id_type_eating = id_type_eating + 1000 WHERE id_expence_docum = ?"),
                { days[3][3] }));
        }
        ASSERT_EQ(RepostAfterChange(month.env.session(), { D.addDays(-1), std::nullopt, {} }), RepostOutcome::Reposted);
        bool shortPriced = false;
        for (const QVariantList& day : days) {
            SCOPED_TRACE(day[0].toLongLong());
            const double stored
                = month.value(QStringLiteral("SELECT STOIM FROM menutr WHERE IDM = ?"), { day[0] }).toDouble();
            if (day[1].toLongLong() == unpriced) {
                EXPECT_EQ(stored, day[4].toDouble());
                continue;
            }
            const auto money = ReadMenuReqMoney(db,
                { day[1].toLongLong(), day[0].toLongLong(), false, day[2].toLongLong(),
                    MenuReqIssueDigits(month.env.session()) });
            ASSERT_TRUE(money);
            EXPECT_NE(stored, day[4].toDouble());
            EXPECT_EQ(Kopecks::ofSum(stored).count(), money->total().count());
            shortPriced = shortPriced || money->shortage.count() > 0;
        }
        EXPECT_TRUE(shortPriced);
    }
}

// The write-off line that ends a lot takes what remains of it (0,38 less two issues of 0,13): posted, its
// journal shows the 0,12 its document does, not the 0,13 it had as a draft; a draft again, 0,13.
TEST(RepostTest, AWriteOffEndingALotShowsInItsJournalWhatItsDocumentDoes)
{
    StoreFixture f;
    SilentPrompt yes { Prompt::Answer::Yes };
    f.env.session().prompt = &yes;
    Database& db = *f.db;
    const int digits = f.env.session().startup.RoundingDigits;
    const qint64 bread = f.lot(f.potato, 3, {}, f.receipt(D.addDays(-5), true), 0.125);
    f.expenseLine(f.expenseDocument(D.addDays(-3), true), bread, 1);
    f.expenseLine(f.expenseDocument(D.addDays(-2), true), bread, 1);
    ASSERT_TRUE(
        Sql::execute(db, QStringLiteral("INSERT INTO spisanie (wdate, status) VALUES (?, 0)"), { Sql::dateValue(D) }));
    const qint64 writeOff = Sql::lastInsertId(db);
    ASSERT_TRUE(Sql::execute(db,
        QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (?, ?, 1)"),
        { writeOff, bread }));
    ASSERT_TRUE(SaveDocumentSum(db, WindowState::WriteOffs, writeOff, digits));
    const auto journal
        = [&] { return f.value(QStringLiteral("SELECT \"SUM\" FROM spisanie WHERE id = ?"), { writeOff }).toDouble(); };
    EXPECT_DOUBLE_EQ(journal(), 0.13);
    ASSERT_TRUE(ExecuteDocument(f.env.session(), { WindowState::WriteOffs, writeOff, true, false, {} }));
    EXPECT_DOUBLE_EQ(journal(), 0.12);
    ASSERT_TRUE(ExecuteDocument(f.env.session(), { WindowState::WriteOffs, writeOff, false, false, {} }));
    EXPECT_DOUBLE_EQ(journal(), 0.13);
}

// A status moves the amounts of the lines its lot gives after the document's: executed, the draft's line
// makes the later document's line the one that ends the lot (0,38 less two issues of 0,13 is 0,12), on a
// later day, on the same day after it, or after an undated draft, which comes before every dated line; a
// draft again, it gives it back. The document of an earlier day keeps its 0,13.
TEST(RepostTest, AStatusMovesTheTotalOfTheDocumentEndingTheLotAfterIt)
{
    struct Case {
        const char* name;
        QDate draftDay;
        QDate laterDay;
    };
    for (const Case& c : { Case { "a later day", D, D.addDays(2) }, Case { "the same day", D, D },
             Case { "after an undated draft", QDate(), D.addDays(2) } }) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        SilentPrompt yes { Prompt::Answer::Yes };
        f.env.session().prompt = &yes;
        Database& db = *f.db;
        const int digits = f.env.session().startup.RoundingDigits;
        const qint64 bread = f.lot(f.potato, 3, {}, f.receipt(D.addDays(-5), true), 0.125);
        const qint64 earlier = f.expenseDocument(D.addDays(-3), true);
        f.expenseLine(earlier, bread, 1);
        const qint64 draft = f.expenseDocument(c.draftDay, false);
        f.expenseLine(draft, bread, 1);
        const qint64 later = f.expenseDocument(c.laterDay, true);
        f.expenseLine(later, bread, 1);
        for (const qint64 id : { earlier, draft, later })
            ASSERT_TRUE(SaveDocumentSum(db, WindowState::Expenses, id, digits));
        const auto total = [&](qint64 id) {
            return f.value(QStringLiteral("SELECT \"SUM\" FROM expence_docum WHERE id = ?"), { id }).toDouble();
        };
        EXPECT_DOUBLE_EQ(total(later), 0.13);
        ASSERT_TRUE(ExecuteDocument(f.env.session(), { WindowState::Expenses, draft, true, false, {} }));
        EXPECT_DOUBLE_EQ(total(later), 0.12);
        EXPECT_DOUBLE_EQ(total(earlier), 0.13);
        EXPECT_DOUBLE_EQ(total(draft), 0.13);
        ASSERT_TRUE(ExecuteDocument(f.env.session(), { WindowState::Expenses, draft, false, false, {} }));
        EXPECT_DOUBLE_EQ(total(later), 0.13);
    }
}

// The documents a re-posting left short are told in at most thirty lines, in the order of the run, and
// the lines past them counted.
TEST(RepostTest, ShortagesPastThirtyLinesAreCounted)
{
    StoreFixture f;
    const qint64 first = f.expenseDocument(D, true);
    const qint64 second = f.expenseDocument(D.addDays(1), true);
    QList<RepostShortage> shortages { { first, {} }, { second, {} } };
    for (int i = 0; i < 25; ++i)
        shortages[0].notIssued.append({ 0, f.potato, 1000.0 + i, 2000 });
    for (int i = 0; i < 10; ++i)
        shortages[1].notIssued.append({ 0, f.milk, 1000.0 + i, 2000 });
    ShowRepostShortages(f.env.session(), shortages);
    ASSERT_EQ(f.env.prompt().messages.size(), 1);
    const QStringList lines = f.env.prompt().messages.first().text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 32);
    const QString firstDay = D.toString(QStringLiteral("dd.MM.yyyy"));
    const QString secondDay = D.addDays(1).toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(lines[1].contains(firstDay)) << lines[1].toStdString();
    EXPECT_TRUE(lines[25].contains(firstDay)) << lines[25].toStdString();
    EXPECT_TRUE(lines[26].contains(secondDay)) << lines[26].toStdString();
    EXPECT_TRUE(lines[30].contains(secondDay)) << lines[30].toStdString();
    EXPECT_EQ(lines[31], QStringLiteral("… и еще строк: 5"));
}

TEST(RepostTest, EveryRunRefreshesTheOpenReferenceWindowWhateverItsOutcome)
{
    Month month(true);
    ASSERT_NO_FATAL_FAILURE(month.postDayByDay());
    int refreshed = 0;
    const auto refresh = [&refreshed] { ++refreshed; };
    SilentPrompt no { Prompt::Answer::No };
    month.env.session().prompt = &no;
    EXPECT_EQ(RepostAfterChange(month.env.session(), { D, std::nullopt, {}, refresh }), RepostOutcome::Declined);
    EXPECT_EQ(refreshed, 1);
    month.env.session().prompt = &month.yes;
    EXPECT_EQ(RepostAfterChange(month.env.session(), { D, std::nullopt, {}, refresh }), RepostOutcome::Reposted);
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(RepostAfterChange(month.env.session(), { D.addDays(100), std::nullopt, {}, refresh }),
        RepostOutcome::NothingToRepost);
    EXPECT_EQ(refreshed, 3);
}

// A re-posting that cannot be kept says why, and leaves the lines and the day pending as they were:
// the expense documents could not be written for want of space on the disk, or the lots' money could
// not be counted after them.
TEST(RepostTest, ARepostingThatCannotBeKeptSaysWhy)
{
    const struct {
        const char* name;
        QStringList fault;
        bool noRoom;
        QString told;
    } cases[] = {
        { "full disk",
            // The file may not grow, and every line written needs room.
            { QStringLiteral("CREATE TABLE filler (b BLOB)"),
                QStringLiteral("CREATE TRIGGER grows AFTER INSERT ON expense BEGIN INSERT INTO filler VALUES "
                               "(zeroblob(100000)); END") },
            true,
            QStringLiteral("Перерасчет остатков партий продуктов не выполнен: возникла ошибка при записи документов "
                           "расхода (на диске нет свободного места). Данные остались прежними.") },
        { "money not counted",
            { QStringLiteral("CREATE TRIGGER uncounted BEFORE UPDATE OF issued_sum ON lot_totals WHEN NEW.issued_sum "
                             "IS NOT NULL BEGIN SELECT RAISE(ABORT, 'нельзя'); END") },
            false,
            QStringLiteral("Перерасчет остатков партий продуктов не выполнен: не удалось пересчитать суммы партий "
                           "продуктов (данные нарушают ограничение базы данных). Данные остались прежними.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Month month(false);
        ASSERT_NO_FATAL_FAILURE(month.postDayByDay());
        ASSERT_TRUE(Sql::execute(
            *month.db, QStringLiteral("UPDATE receipt SET status = -1 WHERE id = ?"), { month.laterReceipt }));
        ASSERT_TRUE(RepostPending::record(*month.db, D.addDays(-1)));
        const QList<QVariantList> before = month.issued();
        for (const QString& statement : c.fault)
            ASSERT_TRUE(Sql::execute(*month.db, statement));
        if (c.noRoom) {
            ASSERT_TRUE(Sql::execute(*month.db, QStringLiteral("VACUUM")));
            ASSERT_TRUE(Sql::execute(*month.db,
                QStringLiteral("PRAGMA max_page_count = ")
                    + month.value(QStringLiteral("PRAGMA page_count")).toString()));
        }
        ScriptedPrompt& prompt = month.env.prompt();
        month.env.session().prompt = &prompt;
        prompt.answer(Prompt::Answer::Yes);
        prompt.answer(Prompt::Answer::Yes);
        EXPECT_EQ(RepostPendingChanges(month.env.session()), RepostOutcome::Failed);
        EXPECT_EQ(prompt.messageTexts(), QStringList { c.told });
        EXPECT_EQ(month.issued(), before);
        EXPECT_EQ(RepostPending::earliest(*month.db), D.addDays(-1));
    }
}

// Days approved while the store was not kept have draft expenses, which a receipt's re-posting fills: one
// after the other in date order, each from what the earlier ones took, so that no two drafts issue the
// same kilogram of a lot, though none of them moves stock. A posted day among them still counts for all.
TEST(RepostTest, DraftsFilledByOneRepostingDrawOnWhatTheEarlierOnesLeft)
{
    StoreFixture f;
    SilentPrompt yes { Prompt::Answer::Yes };
    f.env.session().prompt = &yes;
    const qint64 stock = f.receipt(D.addDays(-5), true);
    const qint64 early = f.lot(f.potato, 1, D.addDays(20), stock);
    // 4 children and 4 of the staff need 2.7 kg of potatoes a day: the lot below holds two days and a bit.
    QList<qint64> drafts;
    qint64 posted = 0;
    for (int day = 0; day < 4; ++day) {
        const qint64 menu = f.dayMenu(D.addDays(day), 4, 4, QString::number(day + 1));
        if (day == 0) {
            ASSERT_NO_FATAL_FAILURE(f.executeMenuRequirement(menu));
            posted = f.value(QStringLiteral("SELECT max(id) FROM expence_docum")).toLongLong();
            continue;
        }
        const auto copy = ComputeMenuRequirement(f.env.session(), menu);
        ASSERT_TRUE(copy);
        MenuReqExpenseRequest request;
        request.dayMenuId = menu;
        request.workId = copy->workId;
        request.silent = true;
        request.keepStatuses = true;
        const auto done = PerformMenuReqExpense(f.env.session(), request);
        ASSERT_TRUE(done && done->performed);
        ASSERT_TRUE(ClearMenuReqWorkingCopy(*f.db, copy->workId));
        // Approved with its expense left a draft, as a day approved before the store is.
        ASSERT_TRUE(
            Sql::execute(*f.db, QStringLiteral("UPDATE menutr SET status = -1 WHERE IDM = ?"), { done->menuReqId }));
        drafts << done->documentId;
    }
    ASSERT_EQ(f.value(QStringLiteral("SELECT count(*) FROM expence_docum WHERE status = 0")).toInt(), 3);
    const qint64 receipt = f.receipt(D, false);
    const qint64 six = f.lot(f.potato, 6, D.addDays(20), receipt);
    ASSERT_TRUE(SaveDocumentSum(*f.db, WindowState::Receipts, receipt, f.env.session().startup.RoundingDigits));
    ASSERT_TRUE(ExecuteDocument(f.env.session(), { WindowState::Receipts, receipt, true, false, {} }));

    // The posted first day takes the earlier lot and 1.7 kg of the six; the drafts share the 4.3 kg left.
    EXPECT_NEAR(f.lines(posted).value(early), 1, 1e-9);
    EXPECT_NEAR(f.lines(posted).value(six), 1.7, 1e-9);
    double drafted = 0;
    for (const qint64 draft : std::as_const(drafts)) {
        EXPECT_EQ(f.value(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"), { draft }).toInt(), 0);
        drafted += f.lines(draft).value(six);
    }
    EXPECT_NEAR(f.lines(drafts[0]).value(six), 2.7, 1e-9);
    EXPECT_NEAR(f.lines(drafts[1]).value(six), 1.6, 1e-9);
    EXPECT_NEAR(f.lines(drafts[2]).value(six), 0, 1e-9);
    EXPECT_NEAR(drafted, 4.3, 1e-9);
}

} // namespace
