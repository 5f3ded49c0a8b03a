// A document's execution that the disk cannot take is told in Russian with its reason, and leaves the
// document as it was.
#include "posting/DocumentExecution.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/FaultyFiles.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

const QDate D(2026, 3, 10);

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
            f.lot(f.potato, 5, {}, document);
        } else {
            ASSERT_TRUE(Sql::execute(
                *f.db, QStringLiteral("INSERT INTO orders (odate, status) VALUES (?, 0)"), { Sql::dateValue(D) }));
            document = Sql::lastInsertId(*f.db);
        }
        Session& session = f.env.session();
        const QString path = f.db->path();
        FaultyFiles faults;
        // The program's connection goes through the faulty disk.
        CloseDatabase(session);
        session.CurrentDatabase = Database::open(path, Database::Options {});
        ASSERT_TRUE(session.CurrentDatabase);
        f.db = session.db();
        f.env.prompt().messages.clear();
        faults.bytesUntilFull = 0;
        for (int i = 0; i < 3; ++i)
            f.env.prompt().answer(Prompt::Answer::Yes);
        EXPECT_FALSE(ExecuteDocument(session, { c.kind, document, true, false, {} }));
        faults.bytesUntilFull = -1;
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

} // namespace
