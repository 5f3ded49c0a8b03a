// The creation of a new database: the file appears only when the whole filling succeeded, the seed
// rows, the default package, the dish links and the progress.
#include "SeedFixture.h"

#include "StdData.h"
#include "app/Startup.h"
#include "common/Version.h"
#include "database/DatabaseFile.h"
#include "database/OpenOrCreateDatabase.h"
#include "formats/Packages.h"
#include "money/Money.h"
#include "runstate/Session.h"
#include "seed/NewDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"
#include "support/ActionLogLines.h"
#include "support/FaultyFiles.h"
#include "support/FileRights.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"

#include "SourceDataDir.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// The questionnaire answered by the test, the progress window recorded.
struct ScriptedHost : NewDatabaseHost {
    bool accept = true;
    NewDatabaseAnswers answers;
    std::function<void()> onAsked;
    // Called at every step of the progress.
    std::function<void()> onProgress;
    bool asked = false;
    QList<int> steps;
    QStringList labels;
    bool shown = false;
    bool closed = false;

    bool askParameters(NewDatabaseAnswers& presets) override
    {
        asked = true;
        EXPECT_EQ(presets.WorkWeek, 3);
        EXPECT_EQ(presets.EstablishmentType, 0);
        EXPECT_EQ(presets.AgeCategory, 2);
        EXPECT_TRUE(presets.FillPlanMenu);
        if (onAsked)
            onAsked();
        if (accept)
            presets = answers;
        return accept;
    }
    void showProgress(const QString& label) override
    {
        shown = true;
        labels << label;
    }
    void setProgress(int value) override
    {
        steps << value;
        if (onProgress)
            onProgress();
    }
    void setProgressLabel(const QString& text) override { labels << text; }
    void closeProgress() override { closed = true; }
};

// The small test package under a default title.
PackageFiles defaultPackage()
{
    PackageFiles files = SeedData::package();
    for (auto& [name, content] : files)
        content.replace("<title>Тестовый сборник</title>", "<title>178 блюд, мет. указания, Москва</title>");
    return files;
}

class NewDatabaseTest : public SeedTest {
protected:
    NewDatabaseTest()
        : path(env.file(QStringLiteral("new.db")))
        , packages(env.file(QStringLiteral("packages")))
    {
        QDir().mkpath(packages);
    }

    void addDefaultPackage()
    {
        const QString written = writePackage(QStringLiteral("default.zip"), defaultPackage());
        ASSERT_TRUE(QFile::rename(written, packages + QStringLiteral("/default.zip")));
    }

    int create(const QString& folder) { return CreateNewDatabase(env.session(), path, host, folder); }

    // Counts in the session's database (the new one once created).
    qint64 rows(const QString& table, const QString& where = {})
    {
        return CountRows(env.session().db(),
            QStringLiteral("SELECT 1 FROM %1%2")
                .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .value_or(-1);
    }
    QVariant infValue(const QString& column)
    {
        return LookupValue(
            env.session().db(), QStringLiteral("SELECT \"%1\" AS v FROM INF").arg(column), QStringLiteral("v"))
            .value();
    }
    // No temporary file of the new database is left beside it (they are hidden: "." + its name + ...).
    bool noTemporaryFile() const
    {
        return QDir(env.folder())
            .entryList({ QStringLiteral(".new.db.*") }, QDir::AllEntries | QDir::Hidden | QDir::System)
            .isEmpty();
    }
    bool leftNoFile() const { return !QFileInfo::exists(path) && noTemporaryFile(); }

    QString path;
    QString packages;
    ScriptedHost host;
};

TEST_F(NewDatabaseTest, SeedRowsFollowTheAnswers)
{
    addDefaultPackage();
    const struct {
        const char* name;
        int workWeek;
        int digit;
        mode_t umask;
    } cases[] = { { "five days", 1, 0, 0 }, { "six days", 2, 1, 022 }, { "seven days", 3, 2, 077 } };
    for (const auto& c : cases) {
        QFile::remove(path);
        host.answers.WorkWeek = c.workWeek;
        {
            const ScopedUmask umask(c.umask);
            ASSERT_EQ(create(packages), -1) << c.name;
        }
        EXPECT_EQ(env.session().db()->path(), path);
        // It holds the users' password hashes: its owner's only under any umask.
        EXPECT_EQ(FileMode(path), 0600) << c.name;
        EXPECT_EQ(rows(QStringLiteral("INF")), 1) << c.name;
        EXPECT_EQ(infValue(QStringLiteral("5week")).toInt(), c.digit) << c.name;
        EXPECT_EQ(infValue(QStringLiteral("NewSanpin")).toInt(), 3) << c.name;
        // The version stamp of the open is kept, not overwritten by the seed.
        EXPECT_EQ(infValue(QStringLiteral("appMajor")).toInt(), Version::Major) << c.name;
        EXPECT_EQ(infValue(QStringLiteral("appMinor")).toInt(), Version::Minor) << c.name;
        EXPECT_EQ(rows(QStringLiteral("USERS")), 2) << c.name;
        EXPECT_EQ(rows(QStringLiteral("USERS"), QStringLiteral("NAIM = 'Оператор' AND ROLE = 1")), 1) << c.name;
        EXPECT_EQ(rows(QStringLiteral("USERS"), QStringLiteral("NAIM = 'Пользователь' AND ROLE = 2")), 1) << c.name;
        EXPECT_EQ(rows(QStringLiteral("USERS"), QStringLiteral("ifnull(PSSW, '') <> ''")), 0) << c.name;
        CloseDatabase(env.session());
    }
}

TEST_F(NewDatabaseTest, TheDefaultPackageIsImportedLinkedOnceAndTheBarEndsAt13)
{
    addDefaultPackage();
    ASSERT_EQ(create(packages), -1) << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_GT(rows(QStringLiteral("products")), 0);
    const qint64 cards = rows(QStringLiteral("card_recipes"));
    const qint64 menus = rows(QStringLiteral("type_menu"));
    ASSERT_GT(cards, 0);
    ASSERT_GT(menus, 1);
    // The card import linked its own diets already; every pair ends with exactly one row.
    EXPECT_EQ(rows(QStringLiteral("complect")), cards * menus);
    EXPECT_EQ(rows(QStringLiteral("(SELECT DISTINCT id_card_recipes, id_type_menu FROM complect)")), cards * menus);
    EXPECT_EQ(rows(QStringLiteral("type_menu"), QStringLiteral("allDays = -1")), menus);
    EXPECT_EQ(infValue(QStringLiteral("nazvSbornik")).toString(), QStringLiteral("178 блюд, мет. указания, Москва"));
    EXPECT_EQ(host.steps, (QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }));
    EXPECT_TRUE(host.labels.contains(NewDatabaseProgressText()));
    EXPECT_TRUE(host.closed);
    EXPECT_FALSE(env.session().databaseLife.SeedingDatabase);
    EXPECT_TRUE(noTemporaryFile());
}

TEST_F(NewDatabaseTest, FillDietDishesAddsOnlyMissingPairs)
{
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO type_menu (id, tname) VALUES (1, 'А'), (2, 'Б')")));
    ASSERT_TRUE(
        Sql::execute(db, QStringLiteral("INSERT INTO card_recipes (id, cname) VALUES (5, 'Суп'), (6, 'Каша')")));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO complect (id_card_recipes, id_type_menu) VALUES (5, 2)")));
    ASSERT_TRUE(FillDietDishes(db));
    EXPECT_EQ(count(QStringLiteral("complect")), 4);
    EXPECT_EQ(count(QStringLiteral("complect"), QStringLiteral("id_card_recipes = 5 AND id_type_menu = 2")), 1);
    ASSERT_TRUE(FillDietDishes(db));
    EXPECT_EQ(count(QStringLiteral("complect")), 4);
}

TEST_F(NewDatabaseTest, CancelledQuestionnaireLeavesNoFileAndTheOldDatabaseOpen)
{
    addDefaultPackage();
    host.accept = false;
    EXPECT_EQ(create(packages), 0);
    EXPECT_TRUE(host.asked);
    EXPECT_FALSE(host.shown);
    EXPECT_TRUE(leftNoFile());
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    ASSERT_TRUE(env.session().db());
    EXPECT_EQ(env.session().db(), &db);
}

TEST_F(NewDatabaseTest, AFailureWhileFillingLeavesNoFile)
{
    addDefaultPackage();
    FaultyFiles faults;
    // The disk fills up once the questionnaire is answered: the filling cannot be written.
    host.onAsked = [&] { faults.bytesUntilFull = 0; };
    EXPECT_EQ(create(packages), 0);
    faults.bytesUntilFull = -1;
    EXPECT_TRUE(leftNoFile());
    ASSERT_FALSE(env.prompt().messages.isEmpty());
    // The engine's number and reason, never an empty one.
    EXPECT_EQ(env.prompt().messages.last().text,
        QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: 13 на диске нет свободного места."))
        << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(env.session().db(), &db);
}

// A package of which nothing can be read cancels the creation with the reason; one read in part
// names what was not read before the database opens.
TEST_F(NewDatabaseTest, APackageReadInPartIsNamedAndOneNotReadCancelsTheCreation)
{
    // The checksum the archive's directory holds for its first file no longer fits: a CRC error.
    QString written = writePackage(QStringLiteral("damaged.zip"), defaultPackage());
    {
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("PK\x01\x02");
        ASSERT_GT(at, 0);
        bytes[at + 16] = static_cast<char>(bytes[at + 16] ^ 0x5a);
        ASSERT_TRUE(f.seek(0));
        f.write(bytes);
    }
    ASSERT_TRUE(QFile::rename(written, packages + QStringLiteral("/damaged.zip")));
    EXPECT_EQ(create(packages), 0);
    EXPECT_TRUE(leftNoFile());
    EXPECT_EQ(env.session().db(), &db);
    ASSERT_FALSE(env.prompt().messages.isEmpty());
    EXPECT_TRUE(env.prompt().messageTexts().join(u'\n').contains(QStringLiteral("CRC error")))
        << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(env.prompt().messages.last().text,
        QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: не прочитан пакет стандартных "
                       "данных %1.")
            .arg(QDir::toNativeSeparators(packages + QStringLiteral("/damaged.zip"))));
    ASSERT_TRUE(QFile::remove(packages + QStringLiteral("/damaged.zip")));

    // Without the norms files: the database is made, and the person is told what it lacks.
    env.prompt().messages.clear();
    PackageFiles partial = defaultPackage();
    partial.removeIf([](const auto& file) { return QString::fromUtf8(file.first).contains(QStringLiteral("СанПиН")); });
    written = writePackage(QStringLiteral("partial.zip"), partial);
    ASSERT_TRUE(QFile::rename(written, packages + QStringLiteral("/partial.zip")));
    ASSERT_EQ(create(packages), -1);
    EXPECT_TRUE(env.prompt().messageTexts().contains(
        QStringLiteral("Пакет стандартных данных %1 прочитан не полностью (файл «СанПиН»: его нет в пакете). База "
                       "данных будет создана без данных этих файлов.")
            .arg(QDir::toNativeSeparators(packages + QStringLiteral("/partial.zip")))))
        << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_GT(rows(QStringLiteral("products")), 0);
}

// A package folder without packages, an emptied "Примеры" of the program folder or a missing one, does
// not hide the package the program ships: the new database is filled from it, and nothing is said.
TEST_F(NewDatabaseTest, APackageFolderWithoutPackagesTakesTheShippedPackage)
{
    ASSERT_TRUE(QDir().mkpath(env.file(QStringLiteral("Примеры"))));
    const struct {
        const char* name;
        QString folder;
    } cases[] = { { "the program folder's emptied one", QString() },
        { "a missing one", env.file(QStringLiteral("нет такой папки")) } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        env.prompt().messages.clear();
        ASSERT_EQ(create(c.folder), -1);
        EXPECT_EQ(env.prompt().messageTexts(), QStringList {});
        EXPECT_EQ(rows(QStringLiteral("INF")), 1);
        EXPECT_EQ(rows(QStringLiteral("USERS")), 2);
        EXPECT_GT(rows(QStringLiteral("products")), 0);
        EXPECT_GT(rows(QStringLiteral("card_recipes")), 0);
        EXPECT_GT(rows(QStringLiteral("type_eating")), 0);
        EXPECT_EQ(
            infValue(QStringLiteral("nazvSbornik")).toString(), ReadPackage(env.prompt(), Packages::shippedPackage()));
        CloseDatabase(env.session());
    }
}

// The first start of an adults' sanatorium: the children's plan-menus are left out with the children's
// types of eaters, as asked. That is no failure: nothing warns of records not imported, and the action
// log tells the rows left out as such, apart from rows that could not be imported.
TEST_F(NewDatabaseTest, AnAdultsFirstStartSaysNothingFailed)
{
    host.answers.EstablishmentType = 1;
    host.answers.AgeCategory = 0;
    struct Windows : StartupHost {
        NewDatabaseHost* host;
        void showSplash(bool) override { }
        bool askPassword() override { return true; }
        void showMainWindow() override { }
        NewDatabaseHost* newDatabaseWindows() override { return host; }
    } windows;
    windows.host = &host;
    CloseDatabase(env.session());
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("не найден! Создать новую базу данных в этом месте?"));
    ASSERT_EQ(Startup(env.session(), windows).run({}), Startup::Outcome::MainWindowShown);
    EXPECT_EQ(env.prompt().messageTexts(), QStringList {});
    EXPECT_GT(rows(QStringLiteral("plan_menu")), 0);
    EXPECT_EQ(rows(QStringLiteral("type_eating"), QStringLiteral("lower(shname) LIKE '%дети%'")), 0);
    const QStringList log = ActionLogLines(env.session());
    EXPECT_EQ(log.filter(QStringLiteral("Импорт данных: не импортировано:")), QStringList {});
    EXPECT_FALSE(log.filter(QStringLiteral("Импорт данных: оставлено, как выбрано при создании:")).isEmpty());
}

TEST_F(NewDatabaseTest, AnExistingFileIsRefused)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(create(packages), 0);
    EXPECT_FALSE(host.asked);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(env.prompt().messages.size(), 1);
}

// "Создать базу данных" given a file that exists refuses it with its reason and opens nothing: the
// program's open database by any name keeps the engine's own locks (a writer beside it is still
// refused), another copy's stays that copy's, and last year's database is not taken for a new one. The
// file, the settings and the open database stay as they were.
TEST_F(NewDatabaseTest, AFileThatExistsIsRefusedByAnyNameAndNothingChanges)
{
    const QString open = env.session().db()->path();
    const QString lastYear = env.file(QStringLiteral("Прошлый год.db"));
    ASSERT_TRUE(CopyDatabase(env.session(), lastYear));
    const QString another = env.file(QStringLiteral("другая/zmt.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(another).absolutePath()));
    ASSERT_TRUE(CopyDatabase(env.session(), another));
    SecondCopy::Holder holder(another);
    ASSERT_TRUE(holder.holding());
    const auto link
        = [&](const QString& target, const QString& name, bool hard) { return env.link(target, name, hard); };
    const QString folderLink = link(env.folder(), QStringLiteral("ссылка"), false);
    const QString here = QStringLiteral("это открытая база данных программы");
    const struct {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        { "the open database", open, here },
        { "a hard link to it", link(open, QStringLiteral("жесткая.db"), true), here },
        { "a symlink to it", link(open, QStringLiteral("символическая.db"), false), here },
        { "it through a linked folder", folderLink + QLatin1Char('/') + QFileInfo(open).fileName(), here },
        { "another copy's database", another, QStringLiteral("этот файл открыт другой копией программы") },
        { "last year's database", lastYear, QStringLiteral("файл уже существует") },
    };
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompt().messages.clear();
        host.asked = false;
        env.settings().sync();
        const QByteArray settings = bytes(env.settings().fileName());
        const auto changed = QFileInfo(c.path).fileTime(QFileDevice::FileModificationTime);
        const QByteArray before = c.reason == here ? QByteArray() : bytes(c.path);
        EXPECT_EQ(CreateNewDatabase(env.session(), c.path, host, packages), 0);
        EXPECT_FALSE(host.asked);
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_TRUE(env.prompt().messages.first().text.contains(c.reason))
            << env.prompt().messages.first().text.toStdString();
        EXPECT_EQ(QFileInfo(c.path).fileTime(QFileDevice::FileModificationTime), changed);
        if (c.reason != here) {
            EXPECT_EQ(bytes(c.path), before);
        }
        env.settings().sync();
        EXPECT_EQ(bytes(env.settings().fileName()), settings);
        ASSERT_TRUE(env.session().db());
        EXPECT_EQ(env.session().db()->path(), open);
        EXPECT_EQ(CountRows(env.session().db(), QStringLiteral("SELECT 1 FROM INF")), 1);
        // Read through the engine only: any other reader here would end its locks.
        EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(open), SecondCopy::Outcome::Refused);
        EXPECT_EQ(SecondCopy::open(another), SecondCopy::Outcome::Refused);
    }
    EXPECT_TRUE(holder.end());
}

// Where another copy started by the tests below makes its new database: the program folder and the
// package folder (the file is the copy's own).
const char* const kCopyFolder = "EDOKRON_COPY_FOLDER";
const char* const kCopyPackages = "EDOKRON_COPY_PACKAGES";

// Another copy of the program making a new database at `path`, as a process of its own (two copies
// started at once are): exits 0 when its database is made and open, nothing said.
int makeANewDatabase(const QString& path)
{
    TestEnvironment env;
    env.session().folder = ProgramFolder(qEnvironmentVariable(kCopyFolder));
    PresetNewDatabaseHost host;
    const int created = CreateNewDatabase(env.session(), path, host, qEnvironmentVariable(kCopyPackages));
    const QStringList said = env.prompt().messageTexts();
    std::fputs(said.join(u'\n').toStdString().c_str(), stdout);
    return created == -1 && said.isEmpty() ? 0 : 1;
}
const bool kMakesANewDatabase = SecondCopy::addPart("new-database", makeANewDatabase);

// Two copies making a database in one program folder at once: the other copy makes its own while
// this one reads the package it unpacked, and this one then finds its own files whole. When the other
// one made this one's file first, this one is the later copy and is refused as any second copy is:
// the other's database stays whole and this one keeps its open database.
TEST_F(NewDatabaseTest, TwoCopiesMakingADatabaseInOneFolderAtOnceLeaveItWhole)
{
    ASSERT_TRUE(kMakesANewDatabase);
    addDefaultPackage();
    const QString made = env.file(QStringLiteral("zmt.db"));
    const QString open = env.session().db()->path();
    const struct {
        const char* name;
        QString otherFile;
    } cases[] = { { "another file", QStringLiteral("другая.db") }, { "the same file", QStringLiteral("zmt.db") } };
    const auto whole = [](Database* file) {
        const auto count = [&](const QString& sql) { return CountRows(file, sql).value_or(-1); };
        EXPECT_GT(count(QStringLiteral("SELECT 1 FROM card_recipes")), 0);
        EXPECT_GT(count(QStringLiteral("SELECT 1 FROM norms")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT 1 FROM MENUTR")), 1);
        EXPECT_GT(count(QStringLiteral("SELECT 1 FROM menutr_point")), 0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool same = c.otherFile == QStringLiteral("zmt.db");
        if (env.session().db() && env.session().db()->path() != open) {
            CloseDatabase(env.session());
            ASSERT_TRUE(OpenDatabaseForUse(env.session(), open));
        }
        QFile::remove(made);
        QFile::remove(env.file(c.otherFile));
        env.prompt().messages.clear();
        bool otherRan = false;
        host.onProgress = [&] {
            // Once this copy has unpacked the package and reads it, the other copy makes its database.
            if (otherRan || ListFiles(Packages::unpackFolder(env.session().folder), QStringLiteral(".xml")).isEmpty())
                return;
            otherRan = true;
            QProcessEnvironment environment;
            environment.insert(QString::fromLatin1(kCopyFolder), env.folder());
            environment.insert(QString::fromLatin1(kCopyPackages), packages);
            QString output;
            EXPECT_EQ(
                SecondCopy::runPart(QStringLiteral("new-database"), env.file(c.otherFile), environment, &output), 0)
                << output.toStdString();
        };
        const int created = CreateNewDatabase(env.session(), made, host, packages);
        EXPECT_TRUE(otherRan);
        if (same) {
            EXPECT_EQ(created, 0);
            EXPECT_EQ(env.prompt().messageTexts(),
                QStringList { QStringLiteral("Новую базу данных нельзя создать в файле %1: файл уже существует. Для "
                                             "новой базы данных выберите имя файла, которого еще нет.")
                                  .arg(made) });
            ASSERT_TRUE(env.session().db());
            EXPECT_EQ(env.session().db()->path(), open);
        } else {
            ASSERT_EQ(created, -1) << env.prompt().messageTexts().join(u'\n').toStdString();
            EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
            EXPECT_EQ(env.session().db()->path(), made);
            whole(env.session().db());
        }
        Database::Options options;
        options.exclusive = false;
        Database::Failure failure;
        std::unique_ptr<Database> other = Database::open(env.file(c.otherFile), options, failure);
        ASSERT_TRUE(other) << failure.description.toStdString();
        whole(other.get());
        // Each copy took its unpacked files away.
        EXPECT_TRUE(
            QDir(env.file(QStringLiteral("Tempp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The shipped package stands in for a package that names no default collection.
class ShippedNewDatabaseTest : public NewDatabaseTest, public ::testing::WithParamInterface<int> { };

TEST_P(ShippedNewDatabaseTest, ANewUserStartsOnTheStandardData)
{
    stddata::Package package;
    std::vector<std::string> problems;
    ASSERT_TRUE(stddata::build(EDOKRON_SOURCE_DATA_DIR "/standard", &package, &problems));
    // The program folder's own package names no collection (it has no collection file): the
    // package the program ships is taken instead.
    ASSERT_TRUE(QDir().mkpath(env.file(QStringLiteral("Примеры"))));
    writePackage(QStringLiteral("Примеры/a.zip"), { { "Продукты.xml", SeedData::products() } });
    host.answers.EstablishmentType = GetParam();

    struct Windows : StartupHost {
        NewDatabaseHost* host;
        bool mainShown = false;
        void showSplash(bool) override { }
        bool askPassword() override { return true; }
        void showMainWindow() override { mainShown = true; }
        NewDatabaseHost* newDatabaseWindows() override { return host; }
    } windows;
    windows.host = &host;
    CloseDatabase(env.session());
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("не найден! Создать новую базу данных в этом месте?"));
    ASSERT_EQ(Startup(env.session(), windows).run({}), Startup::Outcome::MainWindowShown)
        << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(windows.mainShown);
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
    ASSERT_TRUE(env.session().db());
    EXPECT_TRUE(QFileInfo::exists(Startup::defaultDatabasePath(env.session().folder)));

    const std::string establishment = GetParam() == 0 ? " Больницы" : " Санатории";
    const struct {
        const char* table;
        std::string count;
    } expected[] = { { "products", "products" }, { "card_recipes", "cards" }, { "recipes", "lines" },
        { "norms", "norms" + establishment }, { "type_eating", "types of eaters" + establishment },
        { "plan_menu", "plan rows" }, { "days", "plan days" } };
    for (const auto& e : expected) {
        ASSERT_TRUE(package.counts.count(e.count)) << e.count;
        EXPECT_EQ(rows(QLatin1String(e.table)), package.counts.at(e.count)) << e.count;
    }
    EXPECT_EQ(
        rows(QStringLiteral("complect")), rows(QStringLiteral("card_recipes")) * rows(QStringLiteral("type_menu")));
    EXPECT_EQ(
        infValue(QStringLiteral("nazvSbornik")).toString(), ReadPackage(env.prompt(), Packages::shippedPackage()));
    EXPECT_EQ(host.steps.last(), NewDatabaseProgressMaximum);

    // The sample documents: posted, each total agreeing with its lines (the standard data has no
    // planned prices, so the totals may be 0), no lot below zero.
    Database& created = *env.session().db();
    for (const char* table : { "day_menu", "MENUTR", "orders", "receipt", "expence_docum" })
        EXPECT_EQ(rows(QLatin1String(table), QStringLiteral("status <> 0")), 1) << table;
    EXPECT_EQ(rows(QStringLiteral("supplier")), 2);
    EXPECT_EQ(rows(QStringLiteral("orders"), QStringLiteral("status1 <> 0")), 1);
    EXPECT_GT(rows(QStringLiteral("menutr_point")), 0);
    EXPECT_GT(rows(QStringLiteral("expense")), 0);
    EXPECT_EQ(rows(QStringLiteral("menutr1")), 0);
    const struct {
        const char* header;
        const char* lines;
    } totals[] = { { "SELECT \"SUM\" FROM expence_docum",
                       "SELECT s.cost * e.quantity FROM expense e JOIN storage s ON s.id = e.id_storage" },
        { "SELECT \"SUM\" FROM receipt", "SELECT cost * quantity FROM storage" },
        { "SELECT \"SUM\" FROM spisanie",
            "SELECT s.cost * w.quantity FROM spisanie_point w JOIN storage s ON s.id = w.id_storage" },
        { "SELECT \"SUM\" FROM orders", "SELECT cost * quantity FROM order_point" },
        { "SELECT \"SUM\" FROM day_menu", "SELECT \"SUM\" FROM expence_docum" } };
    // A total is money: the sum of its lines, each to the kopeck.
    auto total = [&](const char* sql) {
        MoneyTotal sum;
        EXPECT_TRUE(Sql::forEachRow(created, QString::fromUtf8(sql), {}, [&](const QSqlQuery& q) {
            static_cast<void>(sum.add(q.value(0).toDouble()));
        })) << sql;
        return sum.value();
    };
    for (const auto& t : totals) {
        EXPECT_DOUBLE_EQ(total(t.header), total(t.lines)) << t.header;
    }
    // The menu-requirement is priced at the last delivery, its dishes to the kopeck; the expense at
    // the prices of the lots issued (here that delivery), its lines to the kopeck: rounded apart, they
    // may part by a kopeck.
    EXPECT_NEAR(total("SELECT STOIM FROM menutr"), total("SELECT \"SUM\" FROM expence_docum"), 0.01);
    LotBalanceOptions today;
    today.date = env.session().today();
    const auto lots = LotBalances(created).lots(today);
    ASSERT_TRUE(lots);
    EXPECT_FALSE(lots->isEmpty());
    // The issue takes from every received lot what the day needs, with sums that are not exact in
    // binary; the order's margin is left, and the sample write-off takes part of it: one line, never
    // one of 0, and no lot goes below zero.
    for (const LotBalance& lot : *lots)
        EXPECT_GE(lot.balance, 0) << lot.lotId;
    EXPECT_EQ(rows(QStringLiteral("spisanie")), 1);
    EXPECT_EQ(rows(QStringLiteral("spisanie_point")), 1);
    EXPECT_EQ(CountRows(&created, QStringLiteral("SELECT 1 FROM spisanie_point WHERE quantity > 0")), 1);
}

INSTANTIATE_TEST_SUITE_P(Establishments, ShippedNewDatabaseTest, ::testing::Values(0, 1));

} // namespace
