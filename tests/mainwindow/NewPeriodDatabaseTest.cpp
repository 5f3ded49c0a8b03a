// The move to a new period: the new file's stock at the date is the old one's, lot by lot; it keeps
// the books and drops the journals; a refused or failed move leaves no file and the old one as it was,
// says why in Russian, and a killed one leaves nothing that the next move or start keeps.
#include "mainwindow/NewPeriodDatabase.h"

#include "database/DatabaseFile.h"
#include "database/TemporaryFiles.h"
#include "money/Money.h"
#include "posting/Repost.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "statements/InventoryData.h"
#include "statements/StatementData.h"
#include "store/LotBalances.h"
#include "store/RepostPending.h"
#include "support/FaultyFiles.h"
#include "support/FileRights.h"
#include "support/FileSizeLimit.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace {

const QDate D(2026, 3, 10);

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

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
        const qint64 milkLot
            = lot(f.milk, f.kg, 5, f.otherStore, posted, QDate(2026, 3, 5), 80); // expired at the date, still carried
        // The sums with tax of the whole deliveries; the gram lot has none.
        ASSERT_TRUE(Sql::execute(d, "UPDATE storage SET sum_NDS = 660 WHERE id = ?", { potatoLot }));
        ASSERT_TRUE(Sql::execute(d, "UPDATE storage SET sum_NDS = 440 WHERE id = ?", { milkLot }));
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

    // Every row of `sql`, its values joined by "|".
    static QStringList rowTexts(Database& db, const QString& sql)
    {
        QStringList rows;
        EXPECT_TRUE(Sql::forEachRow(db, sql, {}, [&](const QSqlQuery& q) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }));
        return rows;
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
    // The new file holds the database: its owner's only, even under a umask that takes nothing away.
    const ScopedUmask umask(0);
    const QByteArray before = oldFileHash();
    const QList<LotKey> expected = stock(*f.db, D);
    ASSERT_EQ(expected.size(), 3); // potato in two stores and two units, milk; the egg lot is empty
    // The receipt, the expense and the opening lot after the date.
    f.env.prompt().answer(Prompt::Answer::Yes, "датированных позже 10.03.2026: 3.");
    EXPECT_EQ(MakeNewPeriodDatabase(f.env.session(), D, target), 3);
    EXPECT_EQ(oldFileHash(), before);
    // Before anything was written the person was told what the move does, leaving out documents
    // being proposed only on their word.
    ASSERT_EQ(f.env.prompt().questions.size(), 1);
    const ScriptedPrompt::Shown asked = f.env.prompt().questions.first();
    for (const QString& said : { QString("журналы документов в нем будут пустыми"),
             QString("партии с остатком на конец 10.03.2026 (3) войдут в него начальными остатками"),
             QString("Открытая база данных останется как есть"), QDir::toNativeSeparators(target) })
        EXPECT_TRUE(asked.text.contains(said)) << said.toStdString();
    EXPECT_EQ(asked.defaultAnswer, Prompt::Answer::No);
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
    // A lot carried whole keeps its sum with tax, one carried in part its share of it.
    EXPECT_EQ(
        rowTexts(*moved, "SELECT quantity, ifnull(sum_NDS, 'нет') FROM storage ORDER BY id_product, IDSS, id_ed_izmer"),
        (QStringList { "14.5|478.5", "500|нет", "5|440" }));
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
    EXPECT_EQ(FileMode(target), 0600);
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

// The new period opens with the old one's closing kopecks: a lot of 4 x 0,125 = 0,50 whose line of 1 took
// 0,13 is worth 0,37 at the move, not the 0,38 of 3 x 0,125; the new file's first day opens with what
// the old one's last closed, lot by lot, per product and in total, in every statement.
TEST_F(NewPeriodDatabaseTest, TheNewFileOpensWithTheOldOnesClosingMoney)
{
    const qint64 eighths = lot(f.egg, f.kg, 4, f.store, f.receipt(QDate(2026, 3, 3), true), {}, 0.125);
    f.expenseLine(f.expenseDocument(QDate(2026, 3, 4), true), eighths, 1);
    // Three lines each leaving a third of a kopeck: 7 x 0,0015 = 0,0105 is worth 0,01 and its lines nothing,
    // so the lot left with 1 x 0,0015 = 0,00 is still worth 0,01.
    const qint64 halves = lot(f.milk, f.kg, 7, f.store, f.receipt(QDate(2026, 3, 3), true), {}, 0.0015);
    const qint64 expense = f.expenseDocument(QDate(2026, 3, 6), true);
    for (int i = 0; i < 3; ++i)
        f.expenseLine(expense, halves, 2);
    const auto closing = [](Database& db, const QDate& from, const QDate& to, bool opening) {
        std::map<qint64, double> byProduct;
        const auto lots = ReadLotTurnover(db, { from, to, std::nullopt, std::nullopt });
        EXPECT_TRUE(lots);
        double total = 0;
        for (const LotTurnover& t : lots.value_or(std::vector<LotTurnover>())) {
            const double sum = opening ? t.openingSum : t.closingSum;
            byProduct[t.product] = RoundToKopeck(byProduct[t.product] + sum);
            total = RoundToKopeck(total + sum);
        }
        byProduct[0] = total;
        return byProduct;
    };
    const auto inventory = [](Database& db, qint64 store, const QDate& date) {
        std::map<qint64, double> byProduct;
        const auto rows = ReadInventoryRows(db, store, date);
        EXPECT_TRUE(rows);
        for (const InventoryRow& r : rows.value_or(std::vector<InventoryRow>()))
            byProduct[r.productId] = RoundToKopeck(byProduct[r.productId] + r.sum);
        return byProduct;
    };
    const auto oldClosing = closing(*f.db, D, D, false);
    ASSERT_EQ(oldClosing.at(f.egg), 0.37);
    f.env.prompt().answer(Prompt::Answer::Yes, "датированных позже 10.03.2026");
    ASSERT_TRUE(MakeNewPeriodDatabase(f.env.session(), D, target));
    auto moved = Database::open(target, Database::Options {});
    ASSERT_TRUE(moved);
    // The first day of the new period opens, and with nothing moved closes, with the old one's last.
    EXPECT_EQ(closing(*moved, D.addDays(1), D.addDays(1), true), oldClosing);
    EXPECT_EQ(closing(*moved, D.addDays(1), D.addDays(1), false), oldClosing);
    EXPECT_EQ(closing(*moved, D, D, false), oldClosing);
    for (const qint64 store : { f.store, f.otherStore })
        EXPECT_EQ(inventory(*moved, store, D.addDays(1)), inventory(*f.db, store, D)) << store;
    // The eighths' lot keeps what it was worth beside its price; a lot whose quantity x price is its worth
    // keeps nothing of its own.
    EXPECT_EQ(
        rowTexts(*moved, "SELECT quantity, cost, sum_ost FROM storage WHERE id_product = " + QString::number(f.egg)),
        QStringList { "3|0.125|0.37" });
    EXPECT_EQ(CountRows(moved.get(), "SELECT 1 FROM storage WHERE sum_ost IS NOT NULL").value_or(-1), 2);

    // A file carried so and drawn on in the new period: the line that ends the lot takes what it is worth.
    const qint64 carried
        = LookupValue(moved.get(), "SELECT id FROM storage WHERE id_product = ?", "id", { f.egg }).id();
    const qint64 issue = InsertRow(*moved, "expence_docum", { { "ddate", "2026-03-12" }, { "status", -1 } });
    InsertRow(*moved, "expense",
        { { "id_expence_docum", issue }, { "id_storage", carried }, { "quantity", 3 }, { "id_type_eating", 1 } });
    const auto lots = ReadLotTurnover(*moved, { D.addDays(1), D.addDays(5), std::nullopt, f.egg });
    ASSERT_TRUE(lots && lots->size() == 1);
    EXPECT_EQ(lots->front().openingSum, 0.37);
    EXPECT_EQ(lots->front().issuedSum, 0.37);
    EXPECT_EQ(lots->front().closingSum, 0.0);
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

// The open windows are let go only once every check has passed and the person agreed: a refusal
// or a "Нет" leaves them as they were.
TEST_F(NewPeriodDatabaseTest, TheWindowsAreLetGoOnlyAfterEveryCheck)
{
    const QString folder = f.env.file("папка.db");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(f.env.file("прежний.db"), "прежний файл");
    enum class Setup { None, BelowZero };
    const struct {
        const char* name;
        Setup setup;
        QString target;
        QList<Prompt::Answer> answers; // the explanation, then the question about replacing
        bool released;
    } cases[] = {
        { "the open file as the target", Setup::None, f.db->path(), {}, false },
        { "a folder as the target", Setup::None, folder, {}, false },
        { "declined", Setup::None, target, { Prompt::Answer::No }, false },
        { "a file there kept", Setup::None, f.env.file("прежний.db"), { Prompt::Answer::Yes, Prompt::Answer::No },
            false },
        { "agreed", Setup::None, target, { Prompt::Answer::Yes }, true },
        { "a lot below zero", Setup::BelowZero, f.env.file("другой.db"), {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setup == Setup::BelowZero)
            f.expenseLine(f.expenseDocument(QDate(2026, 3, 6), true), potatoLot, 20);
        f.env.prompt().messages.clear();
        f.env.prompt().questions.clear();
        for (const Prompt::Answer answer : c.answers)
            f.env.prompt().answer(answer);
        int released = 0;
        bool writtenBefore = false;
        const auto made = MakeNewPeriodDatabase(f.env.session(), D, c.target, [&] {
            writtenBefore = QFileInfo::exists(target);
            return ++released, true;
        });
        EXPECT_EQ(made.has_value(), c.released);
        EXPECT_EQ(released, c.released ? 1 : 0);
        EXPECT_FALSE(writtenBefore);
        EXPECT_FALSE(f.env.prompt().pendingAnswers());
        // A refusal is said without asking anything first.
        if (c.answers.isEmpty()) {
            EXPECT_EQ(f.env.prompt().messages.size(), 1);
            EXPECT_TRUE(f.env.prompt().questions.isEmpty());
        }
    }
    EXPECT_TRUE(f.env.prompt().messages.last().text.contains("остаток партии меньше нуля"));

    // A window that will not close ends the move quietly, with nothing written.
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(Sql::execute(*f.db, "DELETE FROM expense WHERE quantity = 20"));
    f.env.prompt().messages.clear();
    const QStringList files = filesInFolder();
    f.env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_FALSE(MakeNewPeriodDatabase(f.env.session(), D, target, [] { return false; }));
    EXPECT_EQ(filesInFolder(), files);
    EXPECT_TRUE(f.env.prompt().messages.isEmpty());
}

// Whatever fails, the person reads the reason in Russian, and the folder keeps no new file.
TEST_F(NewPeriodDatabaseTest, FailuresAreSaidInRussianWithTheirReason)
{
    // The bytes a whole move writes.
    qint64 moveBytes = 0;
    {
        FaultyFiles counter;
        counter.bytesUntilFull = 1LL << 40;
        f.env.prompt().answer(Prompt::Answer::Yes);
        ASSERT_TRUE(MakeNewPeriodDatabase(f.env.session(), D, target));
        moveBytes = (1LL << 40) - counter.bytesUntilFull;
    }
    ASSERT_TRUE(QFile::remove(target));
    const QString full = "на диске нет свободного места";
    const struct {
        const char* name;
        QString target;
        qint64 room; // negative: the disk does not fill
        bool readOnly;
        QString reason;
        const char* step; // the last step shown
        qint64 sizeLimit; // the system's limit of a file's size (0: none)
    } cases[] = {
        { "no such folder", f.env.file("нет такой папки/new.db"), -1, false, "файл или папка не найдены",
            "Копирование базы данных...", 0 },
        { "a full disk at the copy", target, 0, false, full, "Копирование базы данных...", 0 },
        { "a full disk while the stock is carried", target, moveBytes * 3 / 8, false, full,
            "Перенос остатков в новую базу данных...", 0 },
        { "a full disk at the end", target, moveBytes - 1, false, full, "Сжатие новой базы данных...", 0 },
        { "a file that opens read-only", target, -1, true, "файл базы данных доступен только для чтения",
            "Копирование базы данных...", 0 },
        { "a file-size limit", target, -1, false, "файл слишком велик для диска", "Копирование базы данных...",
            QFileInfo(f.db->path()).size() / 2 },
        { "a name longer than the file system holds", f.env.file(QString(200, u'ж') + ".db"), -1, false,
            "слишком длинное имя файла", "Копирование базы данных...", 0 },
    };
    const QStringList files = filesInFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.env.prompt().messages.clear();
        f.env.prompt().statuses.clear();
        f.env.prompt().answer(Prompt::Answer::Yes);
        {
            FaultyFiles faults;
            faults.bytesUntilFull = c.room;
            faults.readOnlyDatabase = c.readOnly;
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit > 0) {
                ASSERT_TRUE(limit.emplace(rlim_t(c.sizeLimit)).valid());
            }
            EXPECT_FALSE(MakeNewPeriodDatabase(f.env.session(), D, c.target));
        }
        ASSERT_EQ(f.env.prompt().messages.size(), 1);
        const QString said = f.env.prompt().messages.first().text;
        EXPECT_EQ(said,
            QString("Не удалось создать новую базу данных %1: %2").arg(QDir::toNativeSeparators(c.target), c.reason));
        QStringList steps = f.env.prompt().statuses;
        steps.removeAll(QString());
        EXPECT_EQ(steps.last(), c.step);
        EXPECT_EQ(filesInFolder(), files);
    }
}

// A name that just fits the file system's 255 bytes is written, under a shortened temporary name
// meanwhile.
TEST_F(NewPeriodDatabaseTest, ANameThatJustFitsIsWritten)
{
    const QString name = QString(126, u'ж') + ".db";
    f.env.prompt().answer(Prompt::Answer::Yes);
    ASSERT_TRUE(MakeNewPeriodDatabase(f.env.session(), D, f.env.file(name)));
    EXPECT_TRUE(filesInFolder().contains(name));
    EXPECT_TRUE(filesInFolder().filter(QRegularExpression("^\\.")).isEmpty()) << "no staged copy is left";
}

// A move killed at any write leaves its hidden copy and the copy's journal beside the target; the
// next move removes both, and so does the next start, wherever the target lay.
TEST_F(NewPeriodDatabaseTest, WhatAKilledMoveLeavesIsRemovedByTheNextMoveOrStart)
{
    // The child is a fork of this test: it works on this fixture's files.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString folder = f.env.file("новый период");
    ASSERT_TRUE(QDir().mkpath(folder));
    target = QDir(folder).filePath("new.db");
    int writes = 0;
    {
        FaultyFiles counter;
        f.env.prompt().answer(Prompt::Answer::Yes);
        ASSERT_TRUE(MakeNewPeriodDatabase(f.env.session(), D, target));
        writes = counter.writes;
    }
    ASSERT_TRUE(QFile::remove(target));
    const auto inFolder = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); };
    bool journalLeft = false;
    int run = 0;
    for (const int killAt : { writes / 4, writes / 2, writes * 3 / 4, writes - 1 }) {
        SCOPED_TRACE(killAt);
        // Each run is a process of its own, which reads the settings anew from the file.
        Settings killed(f.env.settings().fileName());
        f.env.session().settings = &killed;
        EXPECT_EXIT(
            {
                FaultyFiles faults;
                faults.exitAtWrite = killAt;
                f.env.prompt().answer(Prompt::Answer::Yes);
                static_cast<void>(MakeNewPeriodDatabase(f.env.session(), D, target));
                std::exit(0);
            },
            ::testing::ExitedWithCode(9), "");
        const QStringList left = inFolder();
        EXPECT_FALSE(left.isEmpty());
        // The staged copy and its journal.
        EXPECT_TRUE(left.filter(QRegularExpression("^\\.new\\.db\\.\\w{6}(-journal)?$")).size() == left.size())
            << left.join(' ').toStdString();
        journalLeft = journalLeft || !left.filter("-journal").isEmpty();
        Settings settings(f.env.settings().fileName());
        f.env.session().settings = &settings;
        if (run++ % 2 == 0) {
            // The start.
            RemoveTemporaryLeftovers(settings);
            EXPECT_TRUE(inFolder().isEmpty()) << inFolder().join(' ').toStdString();
        } else {
            f.env.prompt().answer(Prompt::Answer::Yes);
            ASSERT_TRUE(MakeNewPeriodDatabase(f.env.session(), D, target));
            EXPECT_EQ(inFolder(), QStringList { "new.db" });
            ASSERT_TRUE(QFile::remove(target));
        }
        f.env.session().settings = &f.env.settings();
    }
    EXPECT_TRUE(journalLeft) << "some kill fell inside a change of the copy";
}

// A re-posting left pending (a posted receipt's date moved, "Отмена") would change the balances the
// move carries: it is re-posted first, with its questions, and the new file carries what the
// re-posted day leaves; declined, the move stops naming the day, makes no file and lets no window
// go. A day left pending by a window closing for the move is asked about the same way.
TEST(NewPeriodPendingRepostTest, APendingRepostingIsDoneFirstOrStopsTheMove)
{
    const QDate day(2026, 3, 10);
    const struct {
        const char* name;
        bool leftByAWindow;
        bool agreed;
    } cases[] = {
        { "re-posted first", false, true },
        { "declined", false, false },
        { "left by a window closing, declined", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        const qint64 receipt = f.receipt(day.addDays(-5), true);
        f.lot(f.potato, 20, day.addDays(30), receipt, 10);
        f.lot(f.milk, 50, {}, receipt);
        f.lot(f.egg, 500, {}, receipt);
        ASSERT_NO_FATAL_FAILURE(f.executeMenuRequirement(f.dayMenu(day, 10, 4), true));
        // A lot that expires sooner, entered with its re-posting left pending: re-posted, the day's
        // 4.5 kg come from it.
        f.lot(f.potato, 20, day.addDays(5), receipt, 30);
        const auto leavePending = [&] { return RepostPending::record(*f.db, day.addDays(-5)); };
        if (!c.leftByAWindow) {
            ASSERT_TRUE(leavePending());
        }
        f.env.prompt().messages.clear();
        if (!c.leftByAWindow || !c.agreed) {
            if (c.leftByAWindow)
                f.env.prompt().answer(Prompt::Answer::Yes, "Продолжить?");
            f.env.prompt().answer(Prompt::Answer::Yes, "начиная с даты 05.03.2026");
            f.env.prompt().answer(c.agreed ? Prompt::Answer::Yes : Prompt::Answer::No);
        }
        if (c.agreed)
            f.env.prompt().answer(Prompt::Answer::Yes, "Продолжить?");
        const QString target = f.env.file("new.db");
        int released = 0;
        const auto made = MakeNewPeriodDatabase(f.env.session(), day, target, [&] {
            ++released;
            return !c.leftByAWindow || leavePending();
        });
        EXPECT_FALSE(f.env.prompt().pendingAnswers());
        EXPECT_EQ(made.has_value(), c.agreed);
        EXPECT_EQ(released, c.agreed || c.leftByAWindow ? 1 : 0);
        const QStringList messages = f.env.prompt().messageTexts();
        if (!c.agreed) {
            EXPECT_EQ(messages,
                (QStringList { RepostDeclinedText(),
                    "Переход на новую базу данных невозможен: не выполнен перерасчет остатков партий продуктов "
                    "начиная с 05.03.2026, и остатки по партиям могут быть некорректны. Новая база данных не "
                    "создана." }));
            EXPECT_FALSE(QFileInfo::exists(target));
            continue;
        }
        EXPECT_EQ(messages, QStringList { RepostDoneText() });
        EXPECT_EQ(RepostPending::earliest(*f.db), QDate());
        auto moved = Database::open(target, Database::Options {});
        ASSERT_TRUE(moved);
        EXPECT_EQ(RepostPending::earliest(*moved), QDate());
        QStringList carried;
        EXPECT_TRUE(Sql::forEachRow(*moved, "SELECT quantity, cost FROM storage WHERE id_product = ? ORDER BY cost",
            { f.potato },
            [&](const QSqlQuery& q) { carried << q.value(0).toString() + " по " + q.value(1).toString(); }));
        EXPECT_EQ(carried, (QStringList { "20 по 10", "15.5 по 30" }));
    }
}

} // namespace
