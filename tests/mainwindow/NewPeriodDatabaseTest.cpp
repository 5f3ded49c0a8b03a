// The move to a new period: the new file's stock at the date is the old one's, lot by lot; it keeps
// the books and drops the journals; a refused or failed move leaves no file and the old one as it was.
#include "mainwindow/NewPeriodDatabase.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "store/LotBalances.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {

const QDate D(2026, 3, 10);

// What an opening lot must keep of a lot, and its balance.
using LotKey = std::tuple<qint64, qint64, qint64, double, qint64, QString, QString, double>;

class NewPeriodDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database& d = *f.db;
        gram = InsertRow(d, "ed_izmer", { { "ename", "г" }, { "koef", 1 } });
        const qint64 posted = f.receipt(QDate(2026, 3, 1), true);
        const qint64 draft = f.receipt(QDate(2026, 3, 2), false);
        const qint64 later = f.receipt(QDate(2026, 3, 15), true);
        potatoLot = lot(f.potato, f.kg, 20, f.store, posted, QDate(2026, 3, 20), 30);
        lot(f.milk, f.kg, 5, f.otherStore, posted, QDate(2026, 3, 5), 80); // expired at the date, still carried
        lot(f.potato, gram, 500, f.otherStore, posted, QDate(2026, 3, 25), 0.04); // another unit than the product's
        eggLot = f.lot(f.egg, 10, {}, 0, 9, QDate(2026, 2, 1)); // issued to zero: not carried
        lot(f.milk, f.kg, 3, f.store, draft, {}, 80);
        lot(f.milk, f.kg, 7, f.store, later, {}, 80);
        f.lot(f.milk, 2, {}, 0, 80, QDate(2026, 3, 11)); // an opening lot of a later day
        const qint64 expense = f.expenseDocument(QDate(2026, 3, 5), true);
        f.expenseLine(expense, potatoLot, 5);
        f.expenseLine(expense, eggLot, 10);
        f.expenseLine(f.expenseDocument(QDate(2026, 3, 12), true), potatoLot, 3);
        const qint64 writeOff = InsertRow(d, "spisanie", { { "wdate", "2026-03-10" }, { "status", -1 } });
        InsertRow(
            d, "spisanie_point", { { "id_spisanie", writeOff }, { "id_storage", potatoLot }, { "quantity", 0.5 } });
        f.dayMenu(QDate(2026, 3, 10), 10, 2);
        InsertRow(d, "MENUTR", { { "date", "2026-03-10" }, { "status", -1 } });
        InsertRow(d, "MENUTR1", { { "date", "2026-03-10" } });
        InsertRow(d, "orders", { { "odate", "2026-03-09" }, { "status", 0 } });
        ASSERT_TRUE(Sql::execute(d, "UPDATE INF SET Naim = 'Больница №1'"));
        target = f.env.file("new.db");
    }

    qint64 lot(
        qint64 product, qint64 unit, double quantity, qint64 store, qint64 receipt, const QDate& saleBy, double cost)
    {
        return InsertRow(*f.db, "storage",
            { { "id_product", product }, { "id_ed_izmer", unit }, { "quantity", quantity },
                { "date_realization", saleBy.isValid() ? QVariant(Sql::dateValue(saleBy)) : QVariant() },
                { "id_receipt", receipt }, { "status", 0 }, { "IDSS", store }, { "cost", cost }, { "NDS", 10 } });
    }

    // The counted lots with stock at `date`, by what identifies them, in a stable order.
    static QList<LotKey> stock(Database& db, const QDate& date)
    {
        QVariantList params;
        LotBalanceOptions options;
        options.date = date;
        const QString sql = LotBalances::withClause(options, params)
            + "SELECT b.id_product, b.IDSS, b.id_ed_izmer, s.cost, s.NDS, substr(s.date_realization, 1, 10), "
              "b.lot_date, b.ostatok FROM lot_balance b JOIN storage s ON s.id = b.id WHERE b.ostatok <> 0 "
              "ORDER BY 1, 2, 3, 7";
        QList<LotKey> lots;
        EXPECT_TRUE(Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
            lots << LotKey { q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                q.value(3).toDouble(), q.value(4).toLongLong(), q.value(5).toString(), q.value(6).toString(),
                q.value(7).toDouble() };
        }));
        return lots;
    }

    static qint64 count(Database& db, const QString& table)
    {
        return CountRows(&db, "SELECT 1 FROM \"" + table + "\"").value_or(-1);
    }

    QByteArray oldFileHash() const
    {
        QFile file(f.db->path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    QStringList filesInFolder() const
    {
        return QDir(f.env.folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    StoreFixture f;
    qint64 gram = 0, potatoLot = 0, eggLot = 0;
    QString target;
};

TEST_F(NewPeriodDatabaseTest, TheNewFileHoldsTheStockOfTheDateLotByLotAndNoJournal)
{
    const QByteArray before = oldFileHash();
    const QList<LotKey> expected = stock(*f.db, D);
    ASSERT_EQ(expected.size(), 3); // potato in two stores and two units, milk; the egg lot is empty
    // The receipt, the expense and the opening lot after the date.
    f.env.prompt().answer(Prompt::Answer::Yes, "датированных позже 10.03.2026: 3.");
    ASSERT_TRUE(MakeNewPeriodDatabase(f.env.session(), D, target));
    EXPECT_EQ(oldFileHash(), before);
    EXPECT_EQ(f.env.session().db(), f.db) << "the session keeps its database";

    auto moved = Database::open(target, Database::Options {});
    ASSERT_TRUE(moved);
    EXPECT_EQ(stock(*moved, D), expected);
    // With no document left the stock stays so, and nothing counted before the lots' own days.
    EXPECT_EQ(stock(*moved, D.addYears(1)), expected);
    EXPECT_EQ(CountRows(moved.get(), "SELECT 1 FROM storage WHERE status = -1 AND id_receipt IS NULL").value_or(-1), 3);
    EXPECT_EQ(
        CountRows(moved.get(),
            "SELECT 1 FROM storage WHERE id_product = ? AND rddate = '2026-03-01' AND quantity = 14.5", { f.potato })
            .value_or(-1),
        1);
    for (const char* table : { "receipt", "expence_docum", "expense", "spisanie", "spisanie_point", "orders",
             "day_menu", "day_menu_point", "quantity_eating", "MENUTR", "MENUTR1" })
        EXPECT_EQ(count(*moved, table), 0) << table;
    for (const char* table : { "products", "ed_izmer", "STORAGES", "card_recipes", "recipes", "output", "type_menu",
             "type_eating", "eating", "INF", "NAMETABLE" })
        EXPECT_EQ(count(*moved, table), count(*f.db, table)) << table;
    EXPECT_EQ(count(*f.db, "MENUTR1"), 1) << "the old file keeps its working copy";
    auto q = Sql::select(*moved, "SELECT Naim FROM INF");
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), "Больница №1");
    EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(filesInFolder().filter(".new.db.").size(), 0) << "no staged copy is left";
    EXPECT_FALSE(f.env.prompt().progressSteps.isEmpty()) << "the long work shows its progress";
}

// A balance its movements leave with a binary residue (3.3 less 1.1) is carried as the quantity a person
// would have typed.
TEST_F(NewPeriodDatabaseTest, ACarriedBalanceKeepsNoBinaryResidue)
{
    const qint64 eggs = lot(f.egg, f.kg, 3.3, f.store, f.receipt(QDate(2026, 3, 3), true), {}, 1.25);
    f.expenseLine(f.expenseDocument(QDate(2026, 3, 4), true), eggs, 1.1);
    f.env.prompt().answer(Prompt::Answer::Yes, "датированных позже 10.03.2026");
    ASSERT_TRUE(MakeNewPeriodDatabase(f.env.session(), D, target));
    auto moved = Database::open(target, Database::Options {});
    ASSERT_TRUE(moved);
    const LookupResult carried = LookupValue(
        moved.get(), "SELECT quantity FROM storage WHERE id_product = ? AND cost = 1.25", "quantity", { f.egg });
    ASSERT_TRUE(carried.hasValue());
    EXPECT_EQ(carried.number(), 2.2);
}

TEST_F(NewPeriodDatabaseTest, ALotBelowZeroStopsTheMoveNamingIt)
{
    f.expenseLine(f.expenseDocument(QDate(2026, 3, 6), true), potatoLot, 20);
    const QByteArray before = oldFileHash();
    const QStringList files = filesInFolder();
    EXPECT_FALSE(MakeNewPeriodDatabase(f.env.session(), D, target));
    ASSERT_EQ(f.env.prompt().messages.size(), 1);
    const QString said = f.env.prompt().messages.first().text;
    EXPECT_TRUE(said.contains("Картофель, склад «Основной», поставка 01.03.2026: -5,5 кг")) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(filesInFolder(), files);
    EXPECT_EQ(oldFileHash(), before);
}

TEST_F(NewPeriodDatabaseTest, AFailureHalfWayLeavesNoFileAndAnExistingOneAsItWas)
{
    // A journal table the file lacks stops the move after the copy was made.
    ASSERT_TRUE(Sql::execute(*f.db, "DROP TABLE vitamin_report"));
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("прежний файл");
    existing.close();
    const QByteArray before = oldFileHash();
    const QStringList files = filesInFolder();
    f.env.prompt().answer(Prompt::Answer::Yes, "позже");
    f.env.prompt().answer(Prompt::Answer::Yes, "уже есть");
    EXPECT_FALSE(MakeNewPeriodDatabase(f.env.session(), D, target));
    EXPECT_EQ(f.env.prompt().messageTexts().size(), 1);
    EXPECT_EQ(filesInFolder(), files);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(existing.readAll()), "прежний файл");
    EXPECT_EQ(oldFileHash(), before);

    // Declined: the file there stays, nothing is made.
    ASSERT_TRUE(Sql::execute(*f.db, "CREATE TABLE vitamin_report (id INTEGER PRIMARY KEY)"));
    f.env.prompt().answer(Prompt::Answer::Yes, "позже");
    f.env.prompt().answer(Prompt::Answer::No, "уже есть");
    EXPECT_FALSE(MakeNewPeriodDatabase(f.env.session(), D, target));
    EXPECT_EQ(filesInFolder(), files);
    // The open file itself is never the new one.
    EXPECT_FALSE(MakeNewPeriodDatabase(f.env.session(), D, f.db->path()));
    EXPECT_FALSE(f.env.prompt().pendingAnswers());
}

} // namespace
