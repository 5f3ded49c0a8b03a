// The switch of a database to a new edition of the norms: the mapping text, the backup copy, and
// the edition recorded only with the norms that make it true.
#include "SeedFixture.h"

#include "formats/Packages.h"
#include "imports/StandardDataImport.h"
#include "seed/NormsSwitch.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ActionLogLines.h"
#include "support/FileRights.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(EaterTypeMapping, EncodesAndDecodes)
{
    const QList<EaterTypeChoice> choices { { 3, QStringLiteral("Диета Б") }, { 12, QStringLiteral("Дети 7-11 лет") } };
    EXPECT_EQ(EncodeEaterTypeMapping(choices), QStringLiteral("3||Диета Б/*/12||Дети 7-11 лет/*/"));
    EXPECT_EQ(DecodeEaterTypeMapping(EncodeEaterTypeMapping(choices)), choices);
    // Empty items, an item without "||" and a name holding "||" again.
    EXPECT_EQ(DecodeEaterTypeMapping(QStringLiteral("/*/5||А||Б/*/без разделителя/*/x||В/*/7||/*/")),
        (QList<EaterTypeChoice> { { 5, QStringLiteral("А||Б") }, { 7, QString() } }));
    // An empty text decodes to an empty list, not to one item with id 0.
    EXPECT_TRUE(DecodeEaterTypeMapping(QString()).isEmpty());
}

// Age 0 keeps the adults' category, age 1 the children's in either letter case, and age 2 filters
// nothing. "Общая" matches neither name, so it shows up only for age 2.
TEST(EaterTypeMapping, AgeCategoryFiltersByNameInAnyCase)
{
    const QStringList all { QStringLiteral("ОВД Взрослые"), QStringLiteral("Дети 1-3"), QStringLiteral("ДЕТИ 7-11"),
        QStringLiteral("Общая") };
    EXPECT_EQ(CategoriesForAge(all, 0), QStringList { QStringLiteral("ОВД Взрослые") });
    EXPECT_EQ(CategoriesForAge(all, 1), (QStringList { QStringLiteral("Дети 1-3"), QStringLiteral("ДЕТИ 7-11") }));
    EXPECT_EQ(CategoriesForAge(all, 2), all);
}

// Starts each test from a database that already holds the shipped norms, with a request that maps
// every type of eaters in it.
class NormsSwitchTest : public SeedTest {
protected:
    void SetUp() override
    {
        // The norms must be in place first: the tests compare row counts before and after a
        // switch, and DatabaseEaterTypes needs types to list.
        ASSERT_EQ(ImportRecipeCollection(*ctx, Packages::shippedPackage()).filesImported, 3);
        // The import's own messages go, because the tests compare the whole list of messages
        // exactly.
        env.prompt().messages.clear();
        for (const EaterTypeChoice& type : DatabaseEaterTypes(db))
            request.mapping.append(type);
        // With an empty mapping the switch returns false, so every success test would fail for the
        // wrong reason.
        ASSERT_FALSE(request.mapping.isEmpty());
    }
    // A column name can't be a bound parameter, so it is pasted into the statement; pass only
    // literals here.
    QVariant inf(const char* column) { return value(QStringLiteral("SELECT %1 FROM INF").arg(QLatin1String(column))); }

    NormsSwitchRequest request;
};

// The backup holds the database: it is its owner's only, even under a umask that takes nothing away.
TEST_F(NormsSwitchTest, TheEditionIsWrittenWithTheNormsAndABackupIsMade)
{
    const ScopedUmask umask(0);
    const qint64 norms = count(QStringLiteral("norms"));
    EXPECT_FALSE(NormsCategories(env.prompt(), env.session().folder, 0).isEmpty());
    ASSERT_TRUE(SwitchToNewNorms(env.session(), 4, false, request));
    EXPECT_EQ(inf("NewSanpin").toInt(), 4);
    // The doubled backslash is C++ escaping: the stored text has a single one between the
    // establishment and the category.
    EXPECT_EQ(inf("tupe_dou").toString(), QStringLiteral("Больничные учреждения, диспансеры\\Все категории"));
    // The mapping leads back to the norms already stored, so rewriting them leaves the number of
    // rows as it was.
    EXPECT_EQ(count(QStringLiteral("norms")), norms);
    const QStringList backups = QDir(env.folder()).entryList({ QStringLiteral("test копия *.db") }, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    // With the umask at 0 nothing is masked off, so 0600 can only come from the code that makes
    // the copy.
    EXPECT_EQ(FileMode(env.file(backups.first())), 0600);
    auto copy = Database::open(env.file(backups.first()), Database::Options {});
    ASSERT_TRUE(copy);
    // The -1 keeps a failed query apart from a real count of rows.
    EXPECT_EQ(CountRows(copy.get(), QStringLiteral("SELECT 1 FROM norms")).value_or(-1), norms);
}

TEST_F(NormsSwitchTest, TheSwitchSaysWhatItChangedOrThatNothingHadTo)
{
    const qsizetype types = request.mapping.size();
    // A fixed clock makes the name of the backup predictable, so the whole message can be
    // compared.
    env.session().clock = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); };
    ASSERT_TRUE(SwitchToNewNorms(env.session(), 4, false, request));
    const QString first = NormsBackupPath(db.path(), env.session().now());
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { NormsSwitchedText(types, 0, 0, first) });
    // The expected text above comes from NormsSwitchedText itself, so its wording is checked here
    // separately.
    EXPECT_TRUE(env.prompt().messageTexts().first().contains(QStringLiteral("изменять нечего")));

    // Two rows lost and one changed by hand come back from the norms data.
    const qint64 norms = count(QStringLiteral("norms"));
    // The two lowest ids are deleted and the highest one is altered, so the three rows don't
    // overlap; together they make the 3 expected below.
    ASSERT_TRUE(
        Sql::execute(db, QStringLiteral("DELETE FROM norms WHERE id IN (SELECT id FROM norms ORDER BY id LIMIT 2)")));
    ASSERT_TRUE(
        Sql::execute(db, QStringLiteral("UPDATE norms SET norm = norm + 1 WHERE id = (SELECT max(id) FROM norms)")));
    env.prompt().messages.clear();
    // Five minutes later gives the second backup another name. With the clock unchanged the first
    // copy would hold that name, and the switch would refuse as in AFailedBackupChangesNothing.
    env.session().clock = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 5)); };
    ASSERT_TRUE(SwitchToNewNorms(env.session(), 4, false, request));
    EXPECT_EQ(count(QStringLiteral("norms")), norms);
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { NormsSwitchedText(types, 3, 1, NormsBackupPath(db.path(), env.session().now())) });
}

TEST_F(NormsSwitchTest, AFailedBackupChangesNothing)
{
    const QVariant before = inf("NewSanpin");
    // The session's clock names the copy: a file of that name is already there.
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 30, 15));
    env.session().clock = [now] { return now; };
    QFile taken(NormsBackupPath(db.path(), now));
    // Opening for writing creates the file, which is enough to occupy the name.
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    EXPECT_FALSE(SwitchToNewNorms(env.session(), 4, false, request));
    EXPECT_EQ(inf("NewSanpin"), before);
    EXPECT_EQ(env.prompt().statuses.last(), QStringLiteral("Невозможно создать копию бд."));
    QFile log(env.file(QStringLiteral("logNewSanpin.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log was started afresh: it holds this one entry.
    EXPECT_EQ(QString::fromUtf8(log.readAll()), QStringLiteral("Копия базы данных н выполнена.\n\r\n"));
    // The session must go on working with its database after a refused switch.
    EXPECT_TRUE(env.session().db()->isOpen());
}

TEST_F(NormsSwitchTest, AFailedUpdateLeavesTheEditionAsItWas)
{
    const QVariant before = inf("NewSanpin");
    // Without the table the norms can't be written, so the switch fails at the update and not at
    // the copy.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DROP TABLE norms")));
    EXPECT_FALSE(SwitchToNewNorms(env.session(), 4, false, request));
    EXPECT_EQ(inf("NewSanpin"), before);
    EXPECT_EQ(env.prompt().statuses.last(), QStringLiteral("Операция не была выполнена."));
    EXPECT_EQ(ActionLogLines(env.session()).last(), QStringLiteral("Переход на новый СанПиН не выполнен, ошибки"));
    EXPECT_TRUE(env.session().db()->isOpen());
}

TEST_F(NormsSwitchTest, NothingToSwitchSaysSoAndKeepsTheEdition)
{
    const QVariant before = inf("NewSanpin");
    // Two ways to have nothing to switch: no pairs at all, and a pair whose name is empty. The
    // list is built once before the loop, so first() still reads the mapping made by SetUp and not
    // the empty one assigned in the first round.
    for (const QList<EaterTypeChoice>& mapping :
        { QList<EaterTypeChoice> {}, QList<EaterTypeChoice> { { request.mapping.first().id, QString() } } }) {
        request.mapping = mapping;
        env.prompt().messages.clear();
        EXPECT_FALSE(SwitchToNewNorms(env.session(), 4, false, request));
        EXPECT_EQ(inf("NewSanpin"), before);
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { NothingSwitchedText() });
        EXPECT_FALSE(env.prompt().statuses.contains(QStringLiteral("Готово")));
    }
    // The refusal comes before the backup, so neither round leaves a copy behind.
    EXPECT_TRUE(QDir(env.folder()).entryList({ QStringLiteral("test копия *.db") }, QDir::Files).isEmpty());
}

} // namespace
