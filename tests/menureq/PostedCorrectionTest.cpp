// Correcting the lines of a posted store document: the store is re-posted with the change, so the
// lots end as posting the corrected document from the start would leave them, and a change that
// would take a lot below zero leaves everything as it was.
#include "documents/PostedCorrection.h"
#include "common/Database.h"
#include "common/Sql.h"
#include "documents/DocumentLayout.h"
#include "documents/DocumentLines.h"
#include "menureq/DocumentExecution.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "menureq/Repost.h"
#include "store/RepostPending.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

const QDate D(2026, 3, 10);
constexpr int kDays = 3;

// A posted receipt of D-5 whose potato lots expire on different days (4.5 kg are eaten a day), and
// three days of executed menu-requirements drawn from it.
class PostedStore : public StoreFixture {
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
        for (int day = 0; day < kDays; ++day) {
            const qint64 menu = dayMenu(D.addDays(day), 10, 4, QString::number(day + 1));
            const auto copy = ComputeMenuRequirement(env.session(), menu);
            ASSERT_TRUE(copy);
            MenuReqExpenseRequest request;
            request.dayMenuId = menu;
            request.workId = copy->workId;
            const auto done = PerformMenuReqExpense(env.session(), request);
            ASSERT_TRUE(done && done->performed && done->notIssued.isEmpty());
            ASSERT_TRUE(ClearMenuReqWorkingCopy(*db, copy->workId));
            ASSERT_TRUE(ExecuteDocument(env.session(), { WindowState::Expenses, done->documentId, true, true, {} }));
        }
        env.prompt().messages.clear();
    }

    QList<QVariantList> rows(const QString& sql)
    {
        QList<QVariantList> out;
        EXPECT_TRUE(Sql::forEachRow(*db, sql, {}, [&](const QSqlQuery& q) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out << row;
        }));
        return out;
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

    bool correct(WindowState kind, qint64 document, const std::function<bool()>& change)
    {
        return ChangeDocumentLines(env.session(), { kind, document, [this] { return ++windowsClosed > 0; } }, change);
    }

    bool write(const QString& sql, const QVariantList& params) { return Sql::execute(*db, sql, params); }

    qint64 receiptId = 0, early = 0, undated = 0, added = 0, mistaken = 0;
    int windowsClosed = 0;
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
