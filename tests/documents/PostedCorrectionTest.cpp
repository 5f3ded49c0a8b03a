// Correcting the lines of a posted store document: the store is re-posted with the change, so the
// lots end as posting the corrected document from the start would leave them, and a change that
// would take a lot below zero leaves everything as it was.
#include "documents/PostedCorrection.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLayout.h"
#include "documents/DocumentLines.h"
#include "posting/DocumentExecution.h"
#include "posting/RepostAfterChange.h"
#include "posting/StockLotChange.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/RepostPending.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

const QDate D(2026, 3, 10);
constexpr int kDays = 3;

// Executed menu-requirements on a small store, and what a correction is checked against.
class ExecutedDays : public StoreFixture {
public:
    // The day menu of `day` with its menu-requirement, issued and executed.
    void postDay(const QDate& day, qint64 kidsEaters, qint64 staffEaters, const QString& number)
    {
        ASSERT_NO_FATAL_FAILURE(executeMenuRequirement(dayMenu(day, kidsEaters, staffEaters, number), true));
    }

    // The posted issue in the order it was written.
    QList<QVariantList> issued()
    {
        return rows(QStringLiteral("SELECT d.ddate, d.status, e.id_storage, e.quantity, e.id_type_eating FROM expense "
                                   "e JOIN expence_docum d ON d.id = e.id_expence_docum ORDER BY e.id"));
    }

    // Everything a refused correction must leave as it was.
    QList<QVariantList> state()
    {
        QList<QVariantList> all;
        for (const char* table :
            { "storage", "expense", "expence_docum", "spisanie_point", "menutr", "menutr_point", "repost_pending" })
            all += rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromUtf8(table)));
        return all;
    }

    bool correct(WindowState kind, qint64 document, const std::function<bool()>& change,
        const QList<qint64>& deletedLots = {}, bool deletesEveryLot = false)
    {
        LineChangeRequest request { kind, document, [this] { return ++windowsClosed > 0; } };
        request.deletedLots = deletedLots;
        request.deletesEveryLot = deletesEveryLot;
        request.refreshWindows = [this] { ++refreshed; };
        return ChangeDocumentLines(env.session(), request, change);
    }

    bool write(const QString& sql, const QVariantList& params) { return Sql::execute(*db, sql, params); }

    qint64 writeOff(const QDate& day, const QString& number, qint64 lotId, double quantity)
    {
        const qint64 document = InsertRow(*db, QStringLiteral("spisanie"),
            { { QStringLiteral("wdate"), Sql::dateValue(day) }, { QStringLiteral("status"), -1 },
                { QStringLiteral("№docum"), number } });
        InsertRow(*db, QStringLiteral("spisanie_point"),
            { { QStringLiteral("id_spisanie"), document }, { QStringLiteral("id_storage"), lotId },
                { QStringLiteral("quantity"), quantity } });
        return document;
    }

    // The document editor's OK: the header stored with `date` (its number set), then the status
    // settled by the question's answer.
    bool ok(WindowState kind, qint64 document, bool execute, const QDate& date = {})
    {
        const Documents::Layout layout = Documents::LayoutOf(kind, QString());
        const QDate previous = Sql::toDate(value(
            QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(layout.dateField, layout.headerTable), { document }));
        if (date.isValid()) {
            auto header = Documents::LoadHeader(*db, layout, document);
            EXPECT_TRUE(header);
            if (!header)
                return false;
            Documents::SaveRequest save;
            save.id = document;
            save.values = header->values;
            save.values.fields[0] = QStringLiteral("П-1");
            save.values.fields[1] = date;
            // A move no re-posting can mend is refused with the header, before the status.
            if (!Documents::SaveHeader(env.session(), layout, save).saved())
                return false;
        }
        return ExecuteDocument(env.session(),
            { kind, document, execute, false, [this] { return ++windowsClosed > 0; }, [this] { ++refreshed; },
                previous });
    }

    int windowsClosed = 0;
    int refreshed = 0;
};

// A posted receipt of D-5 whose potato lots expire on different days (4.5 kg are eaten a day), and
// three days of executed menu-requirements drawn from it.
class PostedStore : public ExecutedDays {
public:
    struct Lots {
        double early = 6; // sale-by D+2: taken first
        bool added = false; // a lot of 4 kg, sale-by D+1
        bool mistaken = false; // an expired lot nobody can take
    };

    explicit PostedStore(const Lots& lots)
    {
        receiptId = receipt(D.addDays(-5), true);
        early = lot(potato, lots.early, D.addDays(2), receiptId);
        undated = lot(potato, 20, {}, receiptId);
        lot(potato, 3, D.addDays(6), receiptId);
        lot(milk, 5, D.addDays(10), receiptId);
        lot(egg, 60, {}, receiptId);
        if (lots.added)
            added = lot(potato, 4, D.addDays(1), receiptId);
        if (lots.mistaken)
            mistaken = lot(potato, 5, D.addDays(-1), receiptId);
    }

    void postDays()
    {
        for (int day = 0; day < kDays; ++day)
            ASSERT_NO_FATAL_FAILURE(postDay(D.addDays(day), 10, 4, QString::number(day + 1)));
        env.prompt().messages.clear();
    }

    qint64 receiptId = 0, early = 0, undated = 0, added = 0, mistaken = 0;
};

enum class Correction { LessInALot, ALotAdded, ALotDeleted };

struct ReceiptCase {
    const char* name;
    Correction correction;
};

class CorrectedReceiptTest : public ::testing::TestWithParam<ReceiptCase> { };

TEST_P(CorrectedReceiptTest, LeavesTheLotsAsPostingTheCorrectedReceiptFromTheStart)
{
    const Correction c = GetParam().correction;
    PostedStore direct({ c == Correction::LessInALot ? 2.0 : 6.0, c == Correction::ALotAdded, false });
    ASSERT_NO_FATAL_FAILURE(direct.postDays());

    PostedStore store({ 6, false, c == Correction::ALotDeleted });
    ASSERT_NO_FATAL_FAILURE(store.postDays());
    const std::function<bool()> change = [&] {
        switch (c) {
        case Correction::LessInALot:
            return store.write(QStringLiteral("UPDATE storage SET quantity = 2 WHERE id = ?"), { store.early });
        case Correction::ALotAdded:
            store.added = store.lot(store.potato, 4, D.addDays(1), store.receiptId);
            return store.added > 0;
        case Correction::ALotDeleted:
            break;
        }
        const auto deleted = Documents::DeleteLines(store.env.session(),
            Documents::LayoutOf(WindowState::Receipts, QString()), store.receiptId, { { store.mistaken } });
        return deleted == 1;
    };
    store.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 05.03.2026"));
    store.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("будут заполнены заново"));
    ASSERT_TRUE(store.correct(WindowState::Receipts, store.receiptId, change));

    EXPECT_EQ(store.windowsClosed, 1);
    EXPECT_EQ(store.issued(), direct.issued());
    const QMap<qint64, double> plain = direct.balances(D.addDays(kDays));
    const QMap<qint64, double> corrected = store.balances(D.addDays(kDays));
    ASSERT_EQ(corrected.keys(), plain.keys());
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
        EXPECT_NEAR(corrected.value(it.key()), it.value(), 1e-9) << it.key();
    EXPECT_EQ(RepostPending::earliest(*store.db), QDate());
    // The person is told which expense documents were filled anew.
    QStringList documents;
    for (const QVariantList& row :
        store.rows(QStringLiteral("SELECT \"№docum\", ddate FROM expence_docum ORDER BY ddate")))
        documents << QStringLiteral("№ %1 от %2").arg(row[0].toString(), Sql::toDate(row[1]).toString(u"dd.MM.yyyy"));
    ASSERT_EQ(documents.size(), kDays);
    EXPECT_EQ(store.env.prompt().messageTexts(),
        QStringList { RepostDoneText() + QStringLiteral(" Заново заполнены документы расхода: ")
            + documents.join(QStringLiteral(", ")) + QStringLiteral(".") });
}

INSTANTIATE_TEST_SUITE_P(Corrections, CorrectedReceiptTest,
    ::testing::Values(ReceiptCase { "LessInALot", Correction::LessInALot },
        ReceiptCase { "ALotAdded", Correction::ALotAdded }, ReceiptCase { "ALotDeleted", Correction::ALotDeleted }),
    [](const auto& param) { return std::string(param.param.name); });

// After three days the undated lot holds 15.5 kg; a posted write-off of D+3 takes 15 of it and a
// posted expense of D+4 the last 0.5. Each correction would leave it below zero.
TEST(PostedCorrectionTest, ACorrectionThatWouldTakeALotBelowZeroChangesNothing)
{
    PostedStore store({});
    ASSERT_NO_FATAL_FAILURE(store.postDays());
    const qint64 writeOff = InsertRow(*store.db, QStringLiteral("spisanie"),
        { { QStringLiteral("wdate"), Sql::dateValue(D.addDays(3)) }, { QStringLiteral("status"), -1 },
            { QStringLiteral("№docum"), QStringLiteral("С-7") } });
    const qint64 writeOffLine = InsertRow(*store.db, QStringLiteral("spisanie_point"),
        { { QStringLiteral("id_spisanie"), writeOff }, { QStringLiteral("id_storage"), store.undated },
            { QStringLiteral("quantity"), 15 } });
    const qint64 expense = store.expenseDocument(D.addDays(4), true);
    const qint64 expenseLine = store.expenseLine(expense, store.undated, 0.5);
    ASSERT_DOUBLE_EQ(store.balances(D.addDays(4)).value(store.undated), 0);

    const struct {
        const char* name;
        WindowState kind;
        qint64 document;
        QString sql;
        qint64 row;
        // The re-posting is asked for only where approved menu-requirements follow the day.
        bool asked;
        // The end of the refusal: the balance, its day and the document the lot could not cover.
        const char* refusal;
    } cases[] = {
        { "receipt", WindowState::Receipts, store.receiptId,
            QStringLiteral("UPDATE storage SET quantity = 10 WHERE id = ?"), store.undated, true,
            "(-9,5) на 13.03.2026: партии не хватит на документ «Списание № С-7 от 13.03.2026»." },
        { "write-off", WindowState::WriteOffs, writeOff,
            QStringLiteral("UPDATE spisanie_point SET quantity = 15.2 WHERE id = ?"), writeOffLine, false,
            "(-0,2) на 14.03.2026: партии не хватит на документ «Расход от 14.03.2026»." },
        { "expense", WindowState::Expenses, expense, QStringLiteral("UPDATE expense SET quantity = 1 WHERE id = ?"),
            expenseLine, false, "(-0,5) на 14.03.2026: партии не хватит на документ «Расход от 14.03.2026»." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QVariantList> before = store.state();
        store.env.prompt().messages.clear();
        if (c.asked) {
            store.env.prompt().answer(Prompt::Answer::Yes);
            store.env.prompt().answer(Prompt::Answer::Yes);
        }
        EXPECT_FALSE(store.correct(c.kind, c.document, [&] { return store.write(c.sql, { c.row }); }));
        EXPECT_FALSE(store.env.prompt().pendingAnswers());
        EXPECT_EQ(store.state(), before);
        ASSERT_EQ(store.env.prompt().messages.size(), 1);
        EXPECT_EQ(store.env.prompt().messages[0].text,
            QStringLiteral("Строки документа не изменены: остаток партии продукта \"Картофель\" (приход от "
                           "05.03.2026) стал бы меньше нуля ")
                + QString::fromUtf8(c.refusal) + QStringLiteral(" Данные остались прежними."));
    }
    // Within what the lot holds the same write-off line may grow.
    EXPECT_TRUE(store.correct(WindowState::WriteOffs, writeOff, [&] {
        return store.write(QStringLiteral("UPDATE expense SET quantity = 0.2 WHERE id = ?"), { expenseLine })
            && store.write(QStringLiteral("UPDATE spisanie_point SET quantity = 15.3 WHERE id = ?"), { writeOffLine });
    }));
    EXPECT_NEAR(store.balances(D.addDays(4)).value(store.undated), 0, 1e-9);
}

TEST(PostedCorrectionTest, ADeclinedRepostingKeepsTheCorrectionAndItsDayPending)
{
    PostedStore store({});
    ASSERT_NO_FATAL_FAILURE(store.postDays());
    const QList<QVariantList> issued = store.issued();
    store.env.prompt().answer(Prompt::Answer::Yes);
    store.env.prompt().answer(Prompt::Answer::No);
    EXPECT_TRUE(store.correct(WindowState::Receipts, store.receiptId, [&] {
        return store.write(QStringLiteral("UPDATE storage SET quantity = 30 WHERE id = ?"), { store.undated });
    }));
    EXPECT_EQ(store.windowsClosed, 0);
    EXPECT_EQ(
        store.value(QStringLiteral("SELECT quantity FROM storage WHERE id = ?"), { store.undated }).toDouble(), 30);
    EXPECT_EQ(store.issued(), issued);
    EXPECT_EQ(RepostPending::earliest(*store.db), D.addDays(-5));
    EXPECT_EQ(store.env.prompt().messageTexts(), QStringList { RepostDeclinedText() });

    // A draft is changed as it is: nothing asked, nothing pending added.
    const qint64 draft = store.receipt(D.addDays(1), false);
    EXPECT_TRUE(store.correct(WindowState::Receipts, draft, [&] { return store.lot(store.milk, 1, {}, draft) > 0; }));
    EXPECT_EQ(RepostPending::earliest(*store.db), D.addDays(-5));
}

// The expense of a menu-requirement corrected by hand: the later days are issued anew from what it
// leaves, its own day is not refilled over the correction.
TEST(PostedCorrectionTest, AMenuRequirementsOwnExpenseKeepsItsCorrection)
{
    PostedStore store({});
    ASSERT_NO_FATAL_FAILURE(store.postDays());
    const qint64 first = store.value(QStringLiteral("SELECT id_ex FROM menutr ORDER BY date LIMIT 1")).toLongLong();
    const qint64 line = store
                            .value(QStringLiteral("SELECT id FROM expense WHERE id_expence_docum = ? AND "
                                                  "id_storage = ? ORDER BY id"),
                                { first, store.early })
                            .toLongLong();
    ASSERT_DOUBLE_EQ(store.lines(first).value(store.early), 4.5);
    store.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 10.03.2026"));
    store.env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_TRUE(store.correct(WindowState::Expenses, first, [&] {
        return store.write(QStringLiteral("UPDATE expense SET quantity = quantity - 1 WHERE id = ?"), { line });
    }));
    EXPECT_DOUBLE_EQ(store.lines(first).value(store.early), 3.5);
    // The next day takes the kilogram given back before the lots of later sale-by dates.
    const qint64 second
        = store.value(QStringLiteral("SELECT id_ex FROM menutr ORDER BY date LIMIT 1 OFFSET 1")).toLongLong();
    EXPECT_DOUBLE_EQ(store.lines(second).value(store.early), 2.5);
    ASSERT_EQ(store.env.prompt().messages.size(), 1);
    EXPECT_EQ(store.env.prompt().messages[0].text.count(QStringLiteral("№ ")), kDays - 1);
}

} // namespace

namespace {

const QDate kReceived(2026, 11, 1);
const QDate kFirstDay(2026, 11, 10);
constexpr int kMonth = 30;
const QDate kWrittenOff(2026, 12, 4);

// A month of executed menu-requirements (10.11-09.12) issuing 10 kg of milk a day from one lot of
// 1001 kg received on 01.11; potatoes and eggs are plenty.
class MilkMonth : public ExecutedDays {
public:
    void post()
    {
        receiptId = receipt(kReceived, true);
        ASSERT_TRUE(write(QStringLiteral("UPDATE receipt SET \"№docum\" = 'П-1' WHERE id = ?"), { receiptId }));
        milkLot = lot(milk, 1001, {}, receiptId);
        lot(potato, 5000, {}, receiptId);
        lot(egg, 20000, {}, receiptId);
        for (int day = 0; day < kMonth; ++day)
            ASSERT_NO_FATAL_FAILURE(postDay(kFirstDay.addDays(day), 250, 0, QString::number(day + 1)));
        env.prompt().messages.clear();
    }

    // The milk each day's expense issued.
    QList<double> milkByDay()
    {
        QList<double> out;
        for (const QVariantList& row : rows(QStringLiteral(
                 "SELECT r.date, (SELECT ifnull(sum(e.quantity), 0) FROM expense e JOIN storage s ON s.id = "
                 "e.id_storage WHERE e.id_expence_docum = r.id_ex AND s.id_product = %1) FROM menutr r ORDER BY r.date")
                                                .arg(milk)))
            out << row[1].toDouble();
        return out;
    }

    // The stock list's save of the milk lot with `quantity`.
    bool saveMilkLot(double quantity) { return saveMilkLot(QStringLiteral("quantity = %1").arg(quantity)); }

    // The stock list's save of the milk lot with the columns `set` ("cost = 12").
    bool saveMilkLot(const QString& set)
    {
        return ChangeStockLot(env.session(),
            { milkLot, [this] { return ++windowsClosed > 0; }, [this] { ++refreshed; } },
            [&] { return write(QStringLiteral("UPDATE storage SET %1 WHERE id = ?").arg(set), { milkLot }); });
    }

    // The same change as a correction of the posted receipt's line.
    bool correctMilkLine(const QString& set)
    {
        return correct(WindowState::Receipts, receiptId,
            [&] { return write(QStringLiteral("UPDATE storage SET %1 WHERE id = ?").arg(set), { milkLot }); });
    }

    qint64 receiptId = 0, milkLot = 0;
};

enum class LaterDocument { WriteOff, OwnExpense };

// The lot lowered from 1001 to 600 would cover the days up to 03.12 (240 kg) but not the 500 kg a
// document of 04.12 that no re-posting refills took: the correction is refused whole and names that
// document; the earlier days are never starved to make room for it.
TEST(PostedCorrectionMonthTest, ALoweredLotThatCannotCoverALaterDocumentRefusesTheCorrection)
{
    for (const LaterDocument later : { LaterDocument::WriteOff, LaterDocument::OwnExpense }) {
        SCOPED_TRACE(later == LaterDocument::WriteOff ? "write-off" : "expense");
        MilkMonth month;
        ASSERT_NO_FATAL_FAILURE(month.post());
        QString document;
        if (later == LaterDocument::WriteOff) {
            month.writeOff(kWrittenOff, QStringLiteral("С-1"), month.milkLot, 500);
            document = QStringLiteral("Списание № С-1 от 04.12.2026");
        } else {
            const qint64 expense = month.expenseDocument(kWrittenOff, true);
            ASSERT_TRUE(
                month.write(QStringLiteral("UPDATE expence_docum SET \"№docum\" = 'Р-100' WHERE id = ?"), { expense }));
            month.expenseLine(expense, month.milkLot, 500);
            document = QStringLiteral("Расход № Р-100 от 04.12.2026");
        }
        const QList<QVariantList> before = month.state();
        month.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 01.11.2026"));
        month.env.prompt().answer(Prompt::Answer::Yes);
        EXPECT_FALSE(month.correct(WindowState::Receipts, month.receiptId, [&] {
            return month.write(QStringLiteral("UPDATE storage SET quantity = 600 WHERE id = ?"), { month.milkLot });
        }));
        EXPECT_EQ(month.state(), before);
        EXPECT_EQ(month.env.prompt().messageTexts(),
            QStringList { QStringLiteral("Строки документа не изменены: остаток партии продукта \"Молоко\" (приход № "
                                         "П-1 от 01.11.2026) стал бы меньше нуля (-140) на 04.12.2026: партии не "
                                         "хватит на документ «")
                + document + QStringLiteral("». Данные остались прежними.") });
        EXPECT_EQ(month.refreshed, 1);
    }
}

// Lowered to 780 the lot covers every day up to 07.12 besides the write-off: the earlier days keep
// their milk, and the two days left short are told with their documents and quantities.
TEST(PostedCorrectionMonthTest, ACorrectionThatLeavesDaysShortTellsThem)
{
    MilkMonth month;
    ASSERT_NO_FATAL_FAILURE(month.post());
    month.writeOff(kWrittenOff, QStringLiteral("С-1"), month.milkLot, 500);
    month.env.prompt().answer(Prompt::Answer::Yes);
    month.env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_TRUE(month.correct(WindowState::Receipts, month.receiptId, [&] {
        return month.write(QStringLiteral("UPDATE storage SET quantity = 780 WHERE id = ?"), { month.milkLot });
    }));
    QList<double> expected(kMonth, 10);
    expected[kMonth - 2] = expected[kMonth - 1] = 0;
    EXPECT_EQ(month.milkByDay(), expected);
    EXPECT_DOUBLE_EQ(month.balances(kFirstDay.addDays(kMonth)).value(month.milkLot), 0);
    const QStringList messages = month.env.prompt().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(RepostDoneText()));
    QStringList shortDays;
    for (const QVariantList& row : month.rows(QStringLiteral(
             "SELECT d.\"№docum\", d.ddate FROM menutr r JOIN expence_docum d ON d.id = r.id_ex ORDER BY r.date")))
        shortDays << QStringLiteral("№ %1 от %2: Молоко (Д): 10 кг")
                         .arg(row[0].toString(), Sql::toDate(row[1]).toString(u"dd.MM.yyyy"));
    EXPECT_EQ(messages[1],
        QStringLiteral("Заново заполненные документы расхода выдают меньше, чем требуют меню-требования их дней (нет "
                       "партий с годным сроком реализации или их остатка не хватает):\n")
            + shortDays.mid(kMonth - 2).join(QLatin1Char('\n')));
}

// Deleting the lot that only the month's menu-requirements drew on, alone or with every line of the
// receipt, takes their milk through the re-posting: every day is told short of it, as a lowered lot
// tells the days it leaves short.
TEST(PostedCorrectionMonthTest, DeletedLotsTellTheDaysTheyLeaveShort)
{
    for (const bool every : { false, true }) {
        SCOPED_TRACE(every ? "every line" : "the milk lot");
        MilkMonth month;
        ASSERT_NO_FATAL_FAILURE(month.post());
        month.env.prompt().answer(Prompt::Answer::Yes);
        month.env.prompt().answer(Prompt::Answer::Yes);
        const Documents::Layout layout = Documents::LayoutOf(WindowState::Receipts, QString());
        EXPECT_TRUE(month.correct(
            WindowState::Receipts, month.receiptId,
            [&] {
                if (every)
                    return Documents::DeleteAllLines(month.env.session(), layout, month.receiptId);
                return Documents::DeleteLines(month.env.session(), layout, month.receiptId, { { month.milkLot } }) == 1;
            },
            every ? QList<qint64>() : QList<qint64> { month.milkLot }, every));
        EXPECT_EQ(month.milkByDay(), QList<double>(kMonth, 0));
        const QStringList messages = month.env.prompt().messageTexts();
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages[0].startsWith(RepostDoneText()));
        EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Заново заполненные документы расхода выдают меньше")));
        // Every line the whole receipt took shows the first days only: the message holds 30 lines.
        const QList<QVariantList> days = month.rows(QStringLiteral(
            "SELECT d.\"№docum\", d.ddate FROM menutr r JOIN expence_docum d ON d.id = r.id_ex ORDER BY r.date"));
        for (const QVariantList& row : days.mid(0, every ? 1 : kMonth))
            EXPECT_TRUE(messages[1].contains(QStringLiteral("№ %1 от %2: Молоко (Д): 10 кг")
                                                 .arg(row[0].toString(), Sql::toDate(row[1]).toString(u"dd.MM.yyyy"))))
                << row[0].toString().toStdString();
    }
}

// A lot saved in the stock list re-posts the store from its day in the same transaction: lowered
// under the month's issue, the issue moves off it and the days left short are told; lowered under a
// later write-off, or with the re-posting declined, the save is refused whole, naming the document the
// lot could not cover.
TEST(PostedCorrectionMonthTest, ALotSavedInTheStockListIsRepostedOrRefused)
{
    const struct {
        const char* name;
        double quantity;
        bool writtenOff; // 500 kg on 04.12
        bool agreed;
        const char* refusal; // none: kept
    } cases[] = {
        { "lowered under the issue", 100, false, true, nullptr },
        { "lowered under a later write-off", 600, true, true,
            "Партия не сохранена: остаток партии продукта \"Молоко\" (приход № П-1 от 01.11.2026) стал бы меньше "
            "нуля (-140) на 04.12.2026: партии не хватит на документ «Списание № С-1 от 04.12.2026». Данные "
            "остались прежними." },
        { "re-posting declined", 100, false, false,
            "Партия не сохранена: остаток партии продукта \"Молоко\" (приход № П-1 от 01.11.2026) стал бы меньше "
            "нуля (-10) на 20.11.2026: партии не хватит на документ «Расход № 11 от 20.11.2026». Данные остались "
            "прежними." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MilkMonth month;
        ASSERT_NO_FATAL_FAILURE(month.post());
        if (c.writtenOff)
            month.writeOff(kWrittenOff, QStringLiteral("С-1"), month.milkLot, 500);
        const QList<QVariantList> before = month.state();
        month.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 01.11.2026"));
        month.env.prompt().answer(c.agreed ? Prompt::Answer::Yes : Prompt::Answer::No);
        EXPECT_EQ(month.saveMilkLot(c.quantity), !c.refusal);
        EXPECT_FALSE(month.env.prompt().pendingAnswers());
        EXPECT_EQ(month.refreshed, 1);
        const QStringList messages = month.env.prompt().messageTexts();
        if (c.refusal) {
            EXPECT_EQ(month.state(), before);
            EXPECT_EQ(messages, QStringList { QString::fromUtf8(c.refusal) });
            continue;
        }
        QList<double> expected(kMonth, 0);
        for (int day = 0; day < 10; ++day)
            expected[day] = 10;
        EXPECT_EQ(month.milkByDay(), expected);
        for (int day = 0; day <= kMonth; ++day)
            EXPECT_GE(month.balances(kFirstDay.addDays(day)).value(month.milkLot), 0) << day;
        EXPECT_FALSE(RepostPending::earliest(*month.db)->isValid());
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0], RepostDoneText());
        EXPECT_TRUE(messages[1].contains(QStringLiteral(": Молоко (Д): 10 кг"))) << messages[1].toStdString();
    }
}

// A lot of milk given another product or unit, in the stock list or as the posted receipt's line,
// takes its milk from the days it was issued to: each of them is told short, compared with the milk
// its old lines issued under the lot's former product and unit.
TEST(PostedCorrectionMonthTest, ALotGivenAnotherProductTellsEveryDayThatLostItsMilk)
{
    const struct {
        const char* name;
        const char* column;
        int shortDays;
    } changes[] = {
        { "product", "id_product", kMonth },
        // 1001 pieces of 50 g are 50.05 kg: five days keep their milk.
        { "unit", "id_ed_izmer", kMonth - 5 },
    };
    for (const bool stockList : { true, false }) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(stockList ? "stock list, " : "receipt line, ") + c.name);
            MilkMonth month;
            ASSERT_NO_FATAL_FAILURE(month.post());
            const QString column = QString::fromUtf8(c.column);
            const QString set
                = QStringLiteral("%1 = %2").arg(column).arg(column == u"id_product" ? month.potato : month.piece);
            month.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 01.11.2026"));
            month.env.prompt().answer(Prompt::Answer::Yes);
            EXPECT_TRUE(stockList ? month.saveMilkLot(set) : month.correctMilkLine(set));
            const QStringList messages = month.env.prompt().messageTexts();
            ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(messages[0].startsWith(RepostDoneText()));
            EXPECT_EQ(messages[1].split(QLatin1Char('\n')).filter(QStringLiteral(": Молоко (Д): ")).size(), c.shortDays)
                << messages[1].toStdString();
            // The sixth day of the unit's case keeps one piece.
            EXPECT_EQ(month.milkByDay().count(0.0), c.shortDays == kMonth ? kMonth : c.shortDays - 1);
        }
    }
}

// A lot already below zero under a write-off after the month keeps that balance when only its price
// changes: the save is re-posted and kept, not refused for the value the lot already had. A save
// that changes only the lot's maker moves nothing: answered Yes or No, the questions leave the
// month's lines, the money and the pending day as they were, and their answer is told.
TEST(PostedCorrectionMonthTest, ASaveThatMovesNothingNewIsKept)
{
    const struct {
        const char* name;
        const char* set;
        Prompt::Answer answer;
        bool moves;
    } cases[] = {
        { "price of a lot below zero", "cost = 12", Prompt::Answer::Yes, true },
        { "maker, re-posting agreed", "izg = 'Молокозавод'", Prompt::Answer::Yes, false },
        { "maker, re-posting declined", "izg = 'Молокозавод'", Prompt::Answer::No, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MilkMonth month;
        ASSERT_NO_FATAL_FAILURE(month.post());
        // 1001 - 300 - 800: the lot stands at -99 from 15.12.
        month.writeOff(QDate(2026, 12, 15), QStringLiteral("С-1"), month.milkLot, 800);
        const auto lines = [&] {
            return month.rows(QStringLiteral("SELECT * FROM expense ORDER BY id"))
                + month.rows(QStringLiteral("SELECT id, sum FROM expence_docum ORDER BY id"));
        };
        const QList<QVariantList> before = lines();
        month.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 01.11.2026"));
        month.env.prompt().answer(c.answer);
        EXPECT_TRUE(month.saveMilkLot(QString::fromUtf8(c.set)));
        EXPECT_FALSE(month.env.prompt().pendingAnswers());
        EXPECT_EQ(month.env.prompt().messageTexts(),
            QStringList { c.answer == Prompt::Answer::Yes ? RepostDoneText() : RepostDeclinedText() });
        EXPECT_EQ(month.milkByDay(), QList<double>(kMonth, 10));
        EXPECT_EQ(RepostPending::earliest(*month.db), QDate());
        if (!c.moves) {
            EXPECT_EQ(lines(), before);
        }
        EXPECT_EQ(month
                      .value(QStringLiteral("SELECT %1 FROM storage WHERE id = ?")
                                 .arg(QString::fromUtf8(c.set).section(QLatin1Char(' '), 0, 0)),
                          { month.milkLot })
                      .toString(),
            month.value(QStringLiteral("SELECT %1").arg(QString::fromUtf8(c.set).section(QLatin1Char('='), 1)))
                .toString());
    }
}

// A lot lowered in the stock list before its saves were checked stands below zero under the month's
// issue and a later write-off: the re-posting of its pending day would still leave it below zero on
// the write-off's day, so it is refused rather than said done.
TEST(PostedCorrectionMonthTest, ARepostingThatLeavesALotItTouchedBelowZeroIsRefused)
{
    MilkMonth month;
    ASSERT_NO_FATAL_FAILURE(month.post());
    month.writeOff(kWrittenOff, QStringLiteral("С-1"), month.milkLot, 500);
    ASSERT_TRUE(month.write(QStringLiteral("UPDATE storage SET quantity = 600 WHERE id = ?"), { month.milkLot }));
    ASSERT_TRUE(RepostPending::recordLotDay(*month.db, month.milkLot));
    const QList<QVariantList> before = month.state();
    month.env.prompt().answer(Prompt::Answer::Yes);
    month.env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_EQ(
        RepostPendingChanges(month.env.session(), [&] { return ++month.windowsClosed > 0; }), RepostOutcome::Failed);
    EXPECT_EQ(month.state(), before);
    EXPECT_EQ(month.env.prompt().messageTexts(),
        QStringList { QStringLiteral("Перерасчет остатков партий продуктов не выполнен: остаток партии продукта "
                                     "\"Молоко\" (приход № П-1 от 01.11.2026) стал бы меньше нуля (-140) на "
                                     "04.12.2026: партии не хватит на документ «Списание № С-1 от 04.12.2026». Данные "
                                     "остались прежними.") });
}

// Several lots taken below zero by one correction: the refusal names the earliest day's, then the
// first product by name, whatever order the lots are held in.
TEST(PostedCorrectionTest, TheRefusalNamesTheEarliestDayThenTheProductByName)
{
    const struct {
        const char* name;
        int eggDay; // the egg lot's write-off, days after D
        const char* named;
    } cases[] = {
        { "same day: by name", 1, "Картофель" },
        { "earlier day first", 0, "Яйцо" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExecutedDays store;
        const qint64 receiptId = store.receipt(D.addDays(-5), true);
        QList<qint64> lots;
        for (const qint64 product : { store.milk, store.egg, store.potato })
            lots << store.lot(product, 10, {}, receiptId);
        store.writeOff(D.addDays(1), QStringLiteral("1"), lots[0], 8);
        store.writeOff(D.addDays(c.eggDay), QStringLiteral("2"), lots[1], 8);
        store.writeOff(D.addDays(1), QStringLiteral("3"), lots[2], 8);
        EXPECT_FALSE(store.correct(WindowState::Receipts, receiptId, [&] {
            return store.write(QStringLiteral("UPDATE storage SET quantity = 5 WHERE id_receipt = ?"), { receiptId });
        }));
        ASSERT_EQ(store.env.prompt().messages.size(), 1);
        EXPECT_TRUE(store.env.prompt().messages[0].text.startsWith(
            QStringLiteral("Строки документа не изменены: остаток партии продукта \"%1\"")
                .arg(QString::fromUtf8(c.named))))
            << store.env.prompt().messages[0].text.toStdString();
    }
}

// Deleting a receipt's lot: expenses of the re-posted menu-requirements go with it and are issued
// anew from the other lots; any other line on it refuses the deletion before the re-posting is
// asked, and so does declining the re-posting.
TEST(PostedCorrectionTest, ALotOnlyRepostedExpensesDrawOnIsDeletedThroughTheReposting)
{
    const auto deleteEarly = [](PostedStore& store, bool every = false) {
        return store.correct(
            WindowState::Receipts, store.receiptId,
            [&] {
                const Documents::Layout layout = Documents::LayoutOf(WindowState::Receipts, QString());
                if (every)
                    return Documents::DeleteAllLines(store.env.session(), layout, store.receiptId);
                return Documents::DeleteLines(store.env.session(), layout, store.receiptId, { { store.early } }) == 1;
            },
            every ? QList<qint64>() : QList<qint64> { store.early }, every);
    };
    {
        SCOPED_TRACE("re-posted");
        PostedStore store({});
        ASSERT_NO_FATAL_FAILURE(store.postDays());
        ASSERT_GT(store.lines(store.value(QStringLiteral("SELECT id_ex FROM menutr ORDER BY date")).toLongLong())
                      .value(store.early),
            0);
        store.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 05.03.2026"));
        store.env.prompt().answer(Prompt::Answer::Yes);
        EXPECT_TRUE(deleteEarly(store));
        EXPECT_EQ(store.value(QStringLiteral("SELECT count(*) FROM storage WHERE id = ?"), { store.early }).toInt(), 0);
        EXPECT_EQ(
            store.value(QStringLiteral("SELECT count(*) FROM expense WHERE id_storage = ?"), { store.early }).toInt(),
            0);
        // Every day still gets its 4.5 kg of potatoes.
        for (const QVariantList& row : store.rows(QStringLiteral(
                 "SELECT (SELECT sum(e.quantity) FROM expense e JOIN storage s ON s.id = e.id_storage WHERE "
                 "e.id_expence_docum = r.id_ex AND s.id_product = %1) FROM menutr r")
                                                      .arg(store.potato)))
            EXPECT_NEAR(row[0].toDouble(), 4.5, 1e-9);
        ASSERT_EQ(store.env.prompt().messages.size(), 1);
        EXPECT_TRUE(store.env.prompt().messages[0].text.startsWith(RepostDoneText()));
    }
    enum class Refusal { Declined, WrittenOff, OwnExpense, EveryLotWrittenOff };
    const struct {
        const char* name;
        Refusal refusal;
        const char* message;
    } refusals[] = {
        { "declined", Refusal::Declined,
            "Строки документа не удалены: по партиям есть расход меню-требований, который без перерасчета партий "
            "остался бы на удаленных партиях. Данные остались прежними." },
        { "a write-off", Refusal::WrittenOff,
            "Невозможно удалить партию продукта \"Картофель\", так как по ней есть расход, списание или возврат. "
            "Сначала удалите строки из документов." },
        { "an expense of its own", Refusal::OwnExpense,
            "Невозможно удалить партию продукта \"Картофель\", так как по ней есть расход, списание или возврат. "
            "Сначала удалите строки из документов." },
        { "every lot, one written off", Refusal::EveryLotWrittenOff,
            "Невозможно удалить партию продукта \"Яйцо\", так как по ней есть расход, списание или возврат. "
            "Сначала удалите строки из документов." },
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        PostedStore store({});
        ASSERT_NO_FATAL_FAILURE(store.postDays());
        switch (r.refusal) {
        case Refusal::Declined:
            store.env.prompt().answer(Prompt::Answer::Yes);
            store.env.prompt().answer(Prompt::Answer::No);
            break;
        case Refusal::WrittenOff:
            store.writeOff(D.addDays(1), QStringLiteral("1"), store.early, 0.1);
            break;
        case Refusal::OwnExpense:
            store.expenseLine(store.expenseDocument(D.addDays(1), false), store.early, 0.1);
            break;
        case Refusal::EveryLotWrittenOff:
            store.writeOff(D.addDays(1), QStringLiteral("1"),
                store.value(QStringLiteral("SELECT id FROM storage WHERE id_product = ?"), { store.egg }).toLongLong(),
                1);
            break;
        }
        const QList<QVariantList> before = store.state();
        EXPECT_FALSE(deleteEarly(store, r.refusal == Refusal::EveryLotWrittenOff));
        EXPECT_FALSE(store.env.prompt().pendingAnswers());
        // Refused before the re-posting was asked, unless declined there.
        EXPECT_EQ(store.env.prompt().questions.size(), r.refusal == Refusal::Declined ? 2 : 0);
        EXPECT_EQ(store.state(), before);
        EXPECT_EQ(store.env.prompt().messageTexts(), QStringList { QString::fromUtf8(r.message) });
    }
}

} // namespace

namespace {

// A posted receipt's date moved by the editor's OK past the first day its lots were issued on: the
// store is re-posted from its former day, so that no day keeps lines on lots it did not have yet
// (that day is told short) and the lots take the new date; a document the re-posting does not
// refill dated before the new day refuses the move, with the former date kept.
TEST(PostedCorrectionTest, MovingAPostedReceiptsDateRepostsFromTheEarlierDay)
{
    const QDate moved = D.addDays(1);
    for (const bool writtenOff : { false, true }) {
        SCOPED_TRACE(writtenOff ? "a write-off before the new day" : "menu-requirements only");
        PostedStore store({});
        ASSERT_NO_FATAL_FAILURE(store.postDays());
        if (writtenOff)
            store.writeOff(D, QStringLiteral("С-1"), store.undated, 1);
        const QList<QVariantList> before = store.state();
        // The write-off's move is refused with the header, before anything is asked.
        if (!writtenOff) {
            store.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 05.03.2026"));
            store.env.prompt().answer(Prompt::Answer::Yes);
        }
        const bool kept = store.ok(WindowState::Receipts, store.receiptId, true, moved);
        EXPECT_EQ(kept, !writtenOff);
        EXPECT_FALSE(store.env.prompt().pendingAnswers());
        const QDate receiptDay
            = Sql::toDate(store.value(QStringLiteral("SELECT rdate FROM receipt WHERE id = ?"), { store.receiptId }));
        const QStringList messages = store.env.prompt().messageTexts();
        if (writtenOff) {
            EXPECT_EQ(receiptDay, D.addDays(-5));
            EXPECT_EQ(store.state(), before);
            EXPECT_EQ(messages,
                QStringList { QStringLiteral("Документ не изменен: остаток партии продукта \"Картофель\" (приход № "
                                             "П-1 от 11.03.2026) стал бы меньше нуля (-1) на 10.03.2026: партии не "
                                             "хватит на документ «Списание № С-1 от 10.03.2026». Данные остались "
                                             "прежними.") });
            continue;
        }
        EXPECT_EQ(receiptDay, moved);
        EXPECT_EQ(store
                      .value(QStringLiteral("SELECT count(*) FROM storage WHERE id_receipt = ? AND rddate = ?"),
                          { store.receiptId, Sql::dateValue(moved) })
                      .toInt(),
            5);
        // No line stands on a lot before the lot's day, and no lot goes below zero.
        EXPECT_EQ(store
                      .value(QStringLiteral("SELECT count(*) FROM expense e JOIN expence_docum d ON d.id = "
                                            "e.id_expence_docum JOIN storage s ON s.id = e.id_storage JOIN receipt r "
                                            "ON r.id = s.id_receipt WHERE d.ddate < r.rdate"))
                      .toInt(),
            0);
        for (int day = 0; day <= kDays; ++day)
            for (const double balance : store.balances(D.addDays(day)))
                EXPECT_GE(balance, 0) << day;
        // The first day had no lots: it is told short; the later days are issued from the moved lots.
        const QList<QVariantList> days = store.rows(QStringLiteral(
            "SELECT d.\"№docum\", d.ddate, (SELECT count(*) FROM expense e WHERE e.id_expence_docum = d.id) FROM "
            "menutr r JOIN expence_docum d ON d.id = r.id_ex ORDER BY r.date"));
        ASSERT_EQ(days.size(), kDays);
        EXPECT_EQ(days[0][2].toInt(), 0);
        EXPECT_GT(days[1][2].toInt(), 0);
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0], RepostDoneText());
        EXPECT_TRUE(messages[1].contains(QStringLiteral("№ %1 от 10.03.2026: Картофель").arg(days[0][0].toString())))
            << messages[1].toStdString();
        EXPECT_FALSE(messages[1].contains(QStringLiteral("от 11.03.2026:"))) << messages[1].toStdString();
    }
}

// A posted document's date stored before its status question (the answer "Отмена" keeps it): a move
// that leaves lines before their lot, or on a lot short of them, with no re-posting to move them is
// refused with the header; one that stands leaves the re-posting pending from the earlier day, and that
// re-posting moves the menu-requirements' lines off the days the lots no longer cover.
TEST(PostedCorrectionTest, AMovedDateStoredWithoutTheStatusLeavesItsRepostingPendingOrIsRefused)
{
    enum class Moved { Receipt, ReceiptPastAWriteOff, ExpenseBeforeItsLot };
    const struct {
        const char* name;
        Moved moved;
        const char* refusal; // none: stored
    } cases[] = {
        { "receipt", Moved::Receipt, nullptr },
        { "receipt past a write-off", Moved::ReceiptPastAWriteOff,
            "Документ не изменен: остаток партии продукта \"Картофель\" (приход № П-1 от 11.03.2026) стал бы меньше "
            "нуля (-1) на 10.03.2026: партии не хватит на документ «Списание № С-1 от 10.03.2026». Данные остались "
            "прежними." },
        { "expense before its lot", Moved::ExpenseBeforeItsLot,
            "Документ не изменен: остаток партии продукта \"Картофель\" (приход № П-1 от 05.03.2026) стал бы меньше "
            "нуля (-1) на 04.03.2026: партии не хватит на документ «Расход № П-1 от 04.03.2026». Данные остались "
            "прежними." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostedStore store({});
        ASSERT_NO_FATAL_FAILURE(store.postDays());
        ASSERT_TRUE(
            store.write(QStringLiteral("UPDATE receipt SET \"№docum\" = 'П-1' WHERE id = ?"), { store.receiptId }));
        WindowState kind = WindowState::Receipts;
        qint64 document = store.receiptId;
        QDate day = D.addDays(1);
        if (c.moved == Moved::ReceiptPastAWriteOff)
            store.writeOff(D, QStringLiteral("С-1"), store.undated, 1);
        if (c.moved == Moved::ExpenseBeforeItsLot) {
            kind = WindowState::Expenses;
            document = store.expenseDocument(D.addDays(1), true);
            store.expenseLine(document, store.undated, 1);
            day = D.addDays(-6);
        }
        const QList<QVariantList> before = store.state();
        const Documents::Layout layout = Documents::LayoutOf(kind, QString());
        auto header = Documents::LoadHeader(*store.db, layout, document);
        ASSERT_TRUE(header);
        Documents::SaveRequest save;
        save.id = document;
        save.values = header->values;
        save.values.fields[0] = QStringLiteral("П-1");
        save.values.fields[1] = day;
        const Documents::SaveOutcome out = Documents::SaveHeader(store.env.session(), layout, save);
        EXPECT_EQ(out.saved(), !c.refusal);
        if (c.refusal) {
            EXPECT_EQ(store.state(), before);
            EXPECT_EQ(store.env.prompt().messageTexts(), QStringList { QString::fromUtf8(c.refusal) });
            continue;
        }
        EXPECT_TRUE(out.repostLeftPending);
        EXPECT_TRUE(store.env.prompt().messageTexts().isEmpty());
        EXPECT_EQ(RepostPending::earliest(*store.db), D.addDays(-5));
        // The next re-posting starts there: no line is left on a lot before the lot's day.
        store.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 05.03.2026"));
        store.env.prompt().answer(Prompt::Answer::Yes);
        EXPECT_EQ(RepostPendingChanges(store.env.session()), RepostOutcome::Reposted);
        EXPECT_EQ(store
                      .value(QStringLiteral("SELECT count(*) FROM expense e JOIN expence_docum d ON d.id = "
                                            "e.id_expence_docum JOIN storage s ON s.id = e.id_storage JOIN receipt r "
                                            "ON r.id = s.id_receipt WHERE d.ddate < r.rdate"))
                      .toInt(),
            0);
    }
}

// Every re-posting the person sets off is checked as a correction is: un-executing the receipt a
// write-off draws on, executing an earlier expense that the later write-off leaves no room for, and
// the re-posting of a lot lowered in the stock list that would take the rest of the later write-off's
// lot for the earlier days. Each is refused whole, the pending day kept.
TEST(PostedCorrectionTest, EveryRepostingThePersonSetsOffIsRefusedWhenALotWouldGoBelowZero)
{
    enum class Path { ReceiptUnexecuted, EarlierExpenseExecuted, PendingDay };
    const struct {
        const char* name;
        Path path;
        double writtenOff; // from the undated lot on D+3
        const char* refusal;
    } cases[] = {
        { "receipt made a draft", Path::ReceiptUnexecuted, 15,
            "Документ не изменен: остаток партии продукта \"Картофель\" (приход от 05.03.2026) стал бы меньше нуля "
            "(-15) на 13.03.2026" },
        { "earlier expense executed", Path::EarlierExpenseExecuted, 15.5,
            "Документ не изменен: остаток партии продукта \"Картофель\" (приход от 05.03.2026) стал бы меньше нуля "
            "(-1) на 13.03.2026" },
        { "pending day of a lot lowered in the stock list", Path::PendingDay, 15.5,
            "Перерасчет остатков партий продуктов не выполнен: остаток партии продукта \"Картофель\" (приход от "
            "05.03.2026) стал бы меньше нуля (-4) на 13.03.2026" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostedStore store({});
        ASSERT_NO_FATAL_FAILURE(store.postDays());
        store.writeOff(D.addDays(3), QStringLiteral("С-7"), store.undated, c.writtenOff);
        qint64 expense = 0;
        if (c.path == Path::EarlierExpenseExecuted) {
            expense = store.expenseDocument(D.addDays(1), false);
            store.expenseLine(expense, store.undated, 1);
        }
        if (c.path == Path::PendingDay) {
            ASSERT_TRUE(store.write(QStringLiteral("UPDATE storage SET quantity = 2 WHERE id = ?"), { store.early }));
            ASSERT_TRUE(RepostPending::recordLotDay(*store.db, store.early));
        }
        const QList<QVariantList> before = store.state();
        store.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("Изменения этого документа"));
        store.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("будут заполнены заново"));
        switch (c.path) {
        case Path::ReceiptUnexecuted:
            EXPECT_FALSE(store.ok(WindowState::Receipts, store.receiptId, false));
            break;
        case Path::EarlierExpenseExecuted:
            EXPECT_FALSE(store.ok(WindowState::Expenses, expense, true));
            break;
        case Path::PendingDay:
            EXPECT_EQ(RepostPendingChanges(store.env.session(), [&] { return ++store.windowsClosed > 0; }),
                RepostOutcome::Failed);
            break;
        }
        EXPECT_FALSE(store.env.prompt().pendingAnswers());
        EXPECT_EQ(store.state(), before);
        EXPECT_TRUE(
            Sql::toBool(store.value(QStringLiteral("SELECT status FROM receipt WHERE id = ?"), { store.receiptId })));
        EXPECT_EQ(store.env.prompt().messageTexts(),
            QStringList { QString::fromUtf8(c.refusal)
                + QStringLiteral(": партии не хватит на документ «Списание № С-7 от 13.03.2026». Данные остались "
                                 "прежними.") });
    }
}

} // namespace
