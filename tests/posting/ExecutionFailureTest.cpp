// A document's execution that the disk cannot take is told in Russian with its reason, and leaves the
// document as it was.
#include "menureq/MenuReqFromDayMenu.h"
#include "posting/DayMenuExpense.h"
#include "posting/DocumentExecution.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/ExpiredWriteOff.h"
#include "support/FaultyFiles.h"
#include "support/StoreFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Every test builds a new StoreFixture per case, so no case sees the rows or messages of another.
// Where a full disk is needed, the data is written first over the ordinary connection; onFullDisk
// then swaps the connection, runs one operation and lifts the limit, so that the checks after it
// can query again. The outcome is read from the prompt's whole message list, compared exactly, and
// in two of the tests also from the status column of the document. Cases that swapped the
// connection close it themselves at the end.
const QDate D(2026, 3, 10);

// Runs `step` with the program's connection going through a disk that takes no more bytes; the messages
// shown before it are cleared.
void onFullDisk(StoreFixture& f, const std::function<void()>& step)
{
    FaultyFiles faults;
    // The fixture's pointer is replaced along with the session's connection, so that later queries
    // through `f` use the reopened database too.
    f.db = faults.reopen(f.env.session());
    // A failed assertion here leaves only this function: the caller goes on without `step` having
    // run, and its check for the expected message then fails as well.
    ASSERT_TRUE(f.db);
    f.env.prompt().messages.clear();
    // The limit is set only after the reopening, so that it is the step which meets the full disk.
    faults.bytesUntilFull = 0;
    step();
    faults.bytesUntilFull = -1;
}

TEST(ExecutionFailure, AFullDiskIsToldInRussianAndTheDocumentStaysAsItWas)
{
    const struct {
        const char* name;
        WindowState kind;
        const char* table;
    } cases[] = {
        { "a receipt, which re-posts the store", WindowState::Receipts, "receipt" },
        { "an order, which moves no stock", WindowState::Orders, "orders" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        qint64 document = 0;
        if (c.kind == WindowState::Receipts) {
            document = f.receipt(D, false);
            // The document needs a line: an empty one is refused for that reason, with another
            // message, as the next test shows.
            f.lot(f.potato, 5, {}, document);
        } else {
            ASSERT_TRUE(Sql::execute(
                *f.db, QStringLiteral("INSERT INTO orders (odate, status) VALUES (?, 0)"), { Sql::dateValue(D) }));
            // Taken before the line is inserted, since that insert needs it as id_orders and could
            // itself change the last id.
            document = Sql::lastInsertId(*f.db);
            ASSERT_TRUE(Sql::execute(*f.db,
                QStringLiteral("INSERT INTO order_point (id_orders, id_product, quantity, cost) VALUES (?, ?, 1, 10)"),
                { document, f.potato }));
        }
        Session& session = f.env.session();
        onFullDisk(f, [&] {
            // Agrees to up to three questions. Answers left over are not checked, so a kind that
            // asks fewer passes too.
            for (int i = 0; i < 3; ++i)
                f.env.prompt().answer(Prompt::Answer::Yes);
            EXPECT_FALSE(ExecuteDocument(session, { c.kind, document, true, false, {} }));
        });
        EXPECT_EQ(f.env.prompt().messageTexts(),
            QStringList { QStringLiteral(
                "Возникла ошибка при сохранении данных: на диске нет свободного места. Данные остались прежними.") });
        EXPECT_EQ(
            f.value(QStringLiteral("SELECT status FROM %1 WHERE id = ?").arg(QLatin1String(c.table)), { document })
                .toInt(),
            0);
        CloseDatabase(session);
    }
}

// A document without lines is never executed (an order never approved), whatever its kind: the refusal says
// why and nothing is written; made a draft it is kept.
TEST(ExecutionFailure, AnEmptyDocumentIsNeverExecuted)
{
    // The table and date column differ by kind and cannot be bound as SQL parameters, so they are
    // put into the statement text; only the date is bound.
    const struct {
        WindowState kind;
        const char* table;
        const char* dateField;
        const char* refusal;
    } cases[] = {
        { WindowState::Expenses, "expence_docum", "ddate", "Расход не выполнен" },
        { WindowState::Receipts, "receipt", "rdate", "Приход не выполнен" },
        { WindowState::WriteOffs, "spisanie", "wdate", "Списание не выполнено" },
        { WindowState::Orders, "orders", "odate", "Заказ не утвержден" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        StoreFixture f;
        ASSERT_TRUE(Sql::execute(*f.db,
            QStringLiteral("INSERT INTO %1 (%2, status) VALUES (?, 0)")
                .arg(QLatin1String(c.table), QLatin1String(c.dateField)),
            { Sql::dateValue(D) }));
        const qint64 document = Sql::lastInsertId(*f.db);
        Session& session = f.env.session();
        EXPECT_FALSE(ExecuteDocument(session, { c.kind, document, true, false, {} }));
        EXPECT_EQ(f.env.prompt().messageTexts(),
            QStringList { QString::fromUtf8(c.refusal)
                + QStringLiteral(
                    ": в документе нет ни одной строки. Добавьте строки или сохраните документ как черновик.") });
        const QString status = QStringLiteral("SELECT status FROM %1 WHERE id = ?").arg(QLatin1String(c.table));
        EXPECT_EQ(f.value(status, { document }).toInt(), 0);
        // A draft it may stay.
        EXPECT_TRUE(ExecuteDocument(session, { c.kind, document, false, false, [] { return true; } }));
        // The status is 0 after the refusal and after the draft alike, so it is the returned value
        // that tells the two apart.
        EXPECT_EQ(f.value(status, { document }).toInt(), 0);
    }
}

// Every write of the store that the disk cannot take says why, as the execution does: the message names the
// full disk.
TEST(ExecutionFailure, EveryWriteFailureNamesItsReason)
{
    const QString full = QStringLiteral(" (на диске нет свободного места)");
    const struct {
        const char* name;
        // Runs the operation on the full disk; what it made before is set up by `prepare`.
        std::function<qint64(StoreFixture&)> prepare;
        // Gets the id that `prepare` returned; the write-off ignores it, as it looks for the
        // expired lots itself.
        std::function<void(StoreFixture&, qint64)> run;
        QString message;
    } cases[] = {
        { "the write-off of expired lots",
            [](StoreFixture& f) {
                // Dates count from the session's today, because the write-off is given no date:
                // with today the 10th, the lot came on the 5th and its sale-by was the 9th, so it
                // is one day over.
                const QDate today = f.env.session().today();
                return f.lot(f.potato, 3, today.addDays(-1), f.receipt(today.addDays(-5), true));
            },
            [](StoreFixture& f, qint64) {
                f.env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("вышел срок годности"));
                // The result is dropped on purpose: this test judges each operation by its message
                // alone.
                static_cast<void>(WriteOffExpiredBatches(f.env.session()));
            },
            QStringLiteral("Списание не выполнено: не удалось записать документ списания") + full + u'.' },
        { "the expense of a day menu", [](StoreFixture& f) { return f.dayMenu(D, 5, 2); },
            [](StoreFixture& f, qint64 menu) { static_cast<void>(DayMenuExpense(f.env.session(), menu, f.menuType)); },
            QStringLiteral("Расход не выполнен: не удалось записать документ расхода") + full + u'.' },
        { "the menu-requirement of a day menu",
            [](StoreFixture& f) { return f.dayMenu(f.env.session().today(), 5, 2); },
            [](StoreFixture& f, qint64 menu) {
                static_cast<void>(EnterMenuRequirement(f.env.session(), menu, [](qint64) {}));
            },
            QStringLiteral("Не удалось подготовить меню-требование") + full + u'.' },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        // Must come before onFullDisk: these inserts need a disk that still takes bytes, and any
        // message they cause is cleared there.
        const qint64 made = c.prepare(f);
        onFullDisk(f, [&] { c.run(f, made); });
        // A one-element list, so a second message fails the case just as a wrong text does.
        EXPECT_EQ(f.env.prompt().messageTexts(), QStringList { c.message });
        CloseDatabase(f.env.session());
    }
}

} // namespace
