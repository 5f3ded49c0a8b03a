// The commands on the database file: opening another file, copies, restoring a copy, compacting,
// archiving and mailing, on real database files.
#include "database/DatabaseFile.h"
#include "database/OpenOrCreateDatabase.h"
#include "database/TemporaryFiles.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/DamagedFile.h"
#include "support/FaultyFiles.h"
#include "support/FileRights.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(15, 30, 5));

// Every row of every table, as text (one line a row).
std::string snapshot(Database& db);

std::string snapshotOf(const QString& path);

QStringList snapshotRows(Database& db)
{
    QStringList out;
    QStringList tables;
    auto names = Sql::select(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (names && names->next())
        tables << names->value(0).toString();
    for (const QString& table : tables) {
        auto rows = Sql::select(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        while (rows && rows->next()) {
            QStringList values;
            for (int i = 0; i < rows->record().count(); ++i)
                values << rows->value(i).toString();
            out << table + ": " + values.join(u'|');
        }
    }
    return out;
}

std::string snapshot(Database& db)
{
    return snapshotRows(db).join(u'\n').toStdString();
}

std::string snapshotOf(const QString& path)
{
    Database::Options options;
    options.exclusive = false;
    auto db = Database::open(path, options);
    EXPECT_TRUE(db) << "cannot open " << path.toStdString();
    return db ? snapshot(*db) : std::string();
}

QStringList menuTypes(Database& db)
{
    QStringList names;
    auto q = Sql::select(db, "SELECT tname FROM type_menu ORDER BY id");
    while (q && q->next())
        names << q->value(0).toString();
    return names;
}

QStringList menuTypesOf(const QString& path)
{
    Database::Options options;
    options.exclusive = false;
    auto db = Database::open(path, options);
    return db ? menuTypes(*db) : QStringList { "(cannot open)" };
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The files of a folder but the settings, the journal the open database may keep and the lock file
// that holds it against other copies of the program (it stays by design).
QStringList filesIn(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeIf([](const QString& f) { return f == "settings.ini" || f.endsWith("-journal"); });
    files.sort();
    return files;
}

struct DatabaseFileCommands : ::testing::Test {
    TestEnvironment env;
    QString path;
    QString drive;

    void SetUp() override
    {
        Database& db = env.createDatabase("zmt.db");
        path = db.path();
        ASSERT_TRUE(Sql::execute(db, "INSERT INTO type_menu (tname) VALUES ('Основное')"));
        drive = env.file("drive");
        ASSERT_TRUE(QDir().mkpath(drive));
        env.prompt().messages.clear();
    }
    Database& db() { return *env.session().db(); }
    // A database of this program holding one menu type, made beside the open one.
    QString otherDatabase(const QString& name, const QString& menuType)
    {
        const QString other = env.file(name);
        EXPECT_TRUE(OpenOrCreateDatabase(other, true, env.prompt()));
        EXPECT_TRUE(OpenOrCreateDatabase(other, false, env.prompt()));
        auto db = Database::open(other, Database::Options {});
        EXPECT_TRUE(db && Sql::execute(*db, "INSERT INTO type_menu (tname) VALUES (?)", { menuType }));
        return other;
    }
};

// A copy holds everything the open file holds, also while a list keeps a statement running, and
// replaces a file at the target; the program goes on with its own file.
TEST_F(DatabaseFileCommands, CopyIsConsistentAndTheProgramGoesOn)
{
    QSqlQuery running(db().connection());
    ASSERT_TRUE(running.exec("SELECT * FROM type_menu"));
    ASSERT_TRUE(running.next());
    const QString target = QDir(drive).filePath("копия базы.db");
    writeFile(target, "старый файл");

    ASSERT_TRUE(CopyDatabase(env.session(), target));
    EXPECT_EQ(snapshotOf(target), snapshot(db()));
    EXPECT_EQ(filesIn(drive), QStringList { "копия базы.db" });
    EXPECT_EQ(env.session().db()->path(), path);
    EXPECT_TRUE(Sql::execute(db(), "INSERT INTO type_menu (tname) VALUES ('После копии')"));
    EXPECT_EQ(menuTypesOf(target), QStringList { "Основное" });
    ASSERT_FALSE(env.prompt().progressSteps.isEmpty());
    EXPECT_EQ(env.prompt().progressSteps.last(), std::make_pair(0, 0));
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

TEST_F(DatabaseFileCommands, CopyRefusesTheOpenFileAndReportsFailures)
{
    for (const QString& target : { path, env.folder() + "/./zmt.db" }) {
        SCOPED_TRACE(target.toStdString());
        env.prompt().messages.clear();
        EXPECT_FALSE(CopyDatabase(env.session(), target));
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_TRUE(env.prompt().messages[0].text.startsWith("Копию нельзя записать на место открытой базы данных"));
    }
    EXPECT_EQ(menuTypes(db()), QStringList { "Основное" });

    env.prompt().messages.clear();
    EXPECT_FALSE(CopyDatabase(env.session(), env.file("нет такой папки/zmt.db")));
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text,
        "Не удалось записать копию базы данных в файл " + QDir::toNativeSeparators(env.file("нет такой папки/zmt.db"))
            + ": файл или папка не найдены");
    EXPECT_FALSE(QFileInfo::exists(env.file("нет такой папки")));
}

TEST_F(DatabaseFileCommands, CopyToDriveAsksBeforeReplacing)
{
    const QString target = QDir(drive).filePath("zmt.db");
    ASSERT_TRUE(CopyDatabaseToDrive(env.session(), drive));
    EXPECT_TRUE(env.prompt().questions.isEmpty());
    EXPECT_EQ(menuTypesOf(target), QStringList { "Основное" });

    ASSERT_TRUE(Sql::execute(db(), "INSERT INTO type_menu (tname) VALUES ('Второе')"));
    env.prompt().answer(Prompt::Answer::No, "уже есть. Заменить его?");
    EXPECT_FALSE(CopyDatabaseToDrive(env.session(), drive));
    EXPECT_EQ(menuTypesOf(target), QStringList { "Основное" });
    env.prompt().answer(Prompt::Answer::Yes, "уже есть. Заменить его?");
    EXPECT_TRUE(CopyDatabaseToDrive(env.session(), drive));
    EXPECT_EQ(menuTypesOf(target), (QStringList { "Основное", "Второе" }));
}

TEST_F(DatabaseFileCommands, SwitchOpensAnotherFileOrGoesBackToThePrevious)
{
    const QString other = otherDatabase("other.db", "Другая");
    writeFile(env.file("text.db"), "не база данных");

    EXPECT_FALSE(SwitchDatabase(env.session(), env.file("text.db")));
    ASSERT_TRUE(env.session().db());
    EXPECT_EQ(env.session().DatabasePath, path);
    EXPECT_EQ(menuTypes(db()), QStringList { "Основное" });
    EXPECT_EQ(env.prompt().messages.size(), 1); // why the file was refused

    env.prompt().messages.clear();
    ASSERT_TRUE(SwitchDatabase(env.session(), other));
    EXPECT_EQ(env.session().DatabasePath, other);
    EXPECT_EQ(env.session().db()->path(), other);
    EXPECT_EQ(menuTypes(db()), QStringList { "Другая" });
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    // The previous file is let go: another connection may now hold it.
    EXPECT_TRUE(Database::open(path, Database::Options {}));
}

// Nothing that is no database of this program reaches the open file, and nobody is asked.
TEST_F(DatabaseFileCommands, RestoreRefusesWhatIsNoDatabaseOfTheProgram)
{
    writeFile(QDir(drive).filePath("text.db"), "не база данных");
    {
        auto foreign = Database::open(QDir(drive).filePath("foreign.db"), Database::Options { false, true });
        ASSERT_TRUE(foreign && Sql::execute(*foreign, "CREATE TABLE notes (x TEXT)"));
    }
    const std::string before = snapshot(db());
    for (const QString& copy : { QDir(drive).filePath("text.db"), QDir(drive).filePath("foreign.db"),
             QDir(drive).filePath("missing.db"), path }) {
        SCOPED_TRACE(copy.toStdString());
        env.prompt().messages.clear();
        bool released = false;
        EXPECT_FALSE(RestoreDatabase(env.session(), copy, kNow, [&] { return released = true; }));
        EXPECT_FALSE(released);
        EXPECT_EQ(env.prompt().messages.size(), 1);
        EXPECT_TRUE(env.prompt().questions.isEmpty());
        EXPECT_EQ(env.session().db()->path(), path);
        EXPECT_EQ(snapshot(db()), before);
        EXPECT_EQ(filesIn(env.folder()), QStringList { "zmt.db" });
    }
}

TEST_F(DatabaseFileCommands, RestoreReplacesTheFileAndKeepsThePreviousBeside)
{
    ASSERT_TRUE(CopyDatabaseToDrive(env.session(), drive));
    const QString copy = QDir(drive).filePath("zmt.db");
    ASSERT_TRUE(Sql::execute(db(), "INSERT INTO type_menu (tname) VALUES ('После копии')"));
    const QString backup = RestoreBackupPath(path, kNow);
    EXPECT_EQ(QFileInfo(backup).fileName(), "zmt до восстановления 2026-12-13 15-30-05.db");

    // Declined, or a window that keeps the database: nothing changes.
    int released = 0;
    env.prompt().answer(Prompt::Answer::No, "Заменить открытую базу данных копией");
    EXPECT_FALSE(RestoreDatabase(env.session(), copy, kNow, [&] { return ++released, true; }));
    env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_FALSE(RestoreDatabase(env.session(), copy, kNow, [&] { return ++released, false; }));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(menuTypes(db()), (QStringList { "Основное", "После копии" }));

    env.prompt().answer(Prompt::Answer::Yes, QDir::toNativeSeparators(backup));
    ASSERT_TRUE(RestoreDatabase(env.session(), copy, kNow, [&] { return ++released, true; }));
    EXPECT_EQ(released, 2);
    EXPECT_EQ(env.session().db()->path(), path);
    EXPECT_EQ(menuTypes(db()), QStringList { "Основное" });
    EXPECT_EQ(menuTypesOf(backup), (QStringList { "Основное", "После копии" }));
    QStringList expected { "zmt.db", QFileInfo(backup).fileName() };
    expected.sort();
    EXPECT_EQ(filesIn(env.folder()), expected);
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join('\n').toStdString();
    // The copy on the drive is read, never changed.
    EXPECT_EQ(menuTypesOf(copy), QStringList { "Основное" });
}

// A restore killed after any of its steps leaves a database at its place (the previous one or the
// restored one) and the previous one kept beside it once it is no longer at its place; the next
// start offers to put a kept file back when the database is missing.
TEST_F(DatabaseFileCommands, RestoreKilledAtAnyStepLeavesADatabaseInPlace)
{
    ASSERT_TRUE(CopyDatabaseToDrive(env.session(), drive));
    const QString copy = QDir(drive).filePath("zmt.db");
    ASSERT_TRUE(Sql::execute(db(), "INSERT INTO type_menu (tname) VALUES ('После копии')"));
    const QStringList previous { "Основное", "После копии" };
    const QStringList restored { "Основное" };
    const QString backup = RestoreBackupPath(path, kNow);
    const struct {
        RestoreStep step;
        QStringList atPlace;
        bool kept;
    } cases[] = {
        { RestoreStep::Staged, previous, false },
        { RestoreStep::Kept, previous, true },
        { RestoreStep::Placed, restored, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        if (!env.session().db()) {
            ASSERT_TRUE(OpenDatabaseForUse(env.session(), path));
        }
        env.prompt().answer(Prompt::Answer::Yes);
        EXPECT_FALSE(RestoreDatabase(env.session(), copy, kNow, {}, [&](RestoreStep s) { return s != c.step; }));
        CloseDatabase(env.session());
        EXPECT_EQ(menuTypesOf(path), c.atPlace);
        EXPECT_EQ(QFileInfo::exists(backup), c.kept);
        if (c.kept) {
            EXPECT_EQ(menuTypesOf(backup), previous);
            EXPECT_EQ(LatestRestoreBackup(path), backup);
        }
        // The database put back as it was for the next case.
        ASSERT_TRUE(!c.kept || (QFile::remove(path) && QFile::rename(backup, path)));
    }
}

// Every entry of a folder, hidden ones, folders and links included, but the settings file.
QStringList entriesIn(const QString& folder)
{
    QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    entries.removeAll("settings.ini");
    entries.removeAll("zmt.db-journal"); // the open database's own
    return entries;
}

// What killed copies and restores leave is removed at the next start, and in its folder by the next
// copy: the files the program noted before making them, with their journals, and nothing else. A
// person's files of any name beside the database stay, a folder stays, and a link to a folder
// elsewhere is neither followed nor removed.
TEST_F(DatabaseFileCommands, LeftoversOfKilledCopiesAreRemovedAndNothingElse)
{
    // The child is a fork of this test: it works on this fixture's files and settings file.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString copy = QDir(drive).filePath("zmt.db");
    // A person's files, named as the program's own temporary files once were, and a link to a folder.
    const QString elsewhere = env.file("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere + "/inside"));
    writeFile(elsewhere + "/важное.txt", "важное");
    for (const QString& folder : { env.folder(), drive }) {
        ASSERT_TRUE(QFile::copy(path, QDir(folder).filePath("zmt.db.backup")));
        writeFile(QDir(folder).filePath(".zmt.db.a1B2c3"), "заметки");
        writeFile(QDir(folder).filePath(".zmt.db.a1B2c3-journal"), "заметки");
        ASSERT_TRUE(QDir(folder).mkpath(".zmt.db.d4E5f6/sub"));
        writeFile(QDir(folder).filePath(".zmt.db.d4E5f6/sub/file"), "в папке");
        ASSERT_TRUE(QFile::link(elsewhere, QDir(folder).filePath("zmt.db.linkdr")));
    }
    const QStringList besideDatabase = entriesIn(env.folder());
    QStringList onDrive = entriesIn(drive);
    const QStringList elsewhereBefore = entriesIn(elsewhere);

    // A restore killed once its copy was staged beside the database; a copy killed half-way.
    ASSERT_TRUE(CopyDatabase(env.session(), copy));
    EXPECT_EXIT(
        {
            env.prompt().answer(Prompt::Answer::Yes);
            static_cast<void>(RestoreDatabase(env.session(), copy, kNow, {}, [](RestoreStep) { return false; }));
            std::exit(9);
        },
        ::testing::ExitedWithCode(9), "");
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_EXIT(
        {
            FaultyFiles faults;
            faults.exitAtWrite = 3;
            static_cast<void>(CopyDatabase(env.session(), copy));
            std::exit(0);
        },
        ::testing::ExitedWithCode(9), "");
    ASSERT_GT(entriesIn(drive).size(), onDrive.size());
    ASSERT_GT(entriesIn(env.folder()).size(), besideDatabase.size());

    // The settings as the next start (a new process) reads them.
    Settings settings(env.settings().fileName());
    env.session().settings = &settings;
    ASSERT_TRUE(CopyDatabase(env.session(), copy));
    onDrive << "zmt.db";
    onDrive.sort();
    EXPECT_EQ(entriesIn(drive), onDrive);
    CloseDatabase(env.session());
    RemoveTemporaryLeftovers(settings);
    EXPECT_EQ(entriesIn(env.folder()), besideDatabase);
    EXPECT_EQ(entriesIn(elsewhere), elsewhereBefore);
    for (const QString& folder : { env.folder(), drive }) {
        EXPECT_TRUE(QFileInfo(QDir(folder).filePath(".zmt.db.d4E5f6/sub/file")).isFile());
        EXPECT_EQ(menuTypesOf(QDir(folder).filePath("zmt.db.backup")), QStringList { "Основное" });
    }
    EXPECT_FALSE(settings.contains(Settings::Main, "TemporaryFiles"));
}

// A write past the system's file-size limit is told as such, not as a broken disk, and leaves nothing
// beside the target: neither the staged copy nor its journal.
TEST_F(DatabaseFileCommands, AFileSizeLimitIsToldAndLeavesNothing)
{
    const QString copy = QDir(drive).filePath("копия.db");
    const QString archive = QDir(drive).filePath("zmt 2026-12-13.zip");
    {
        FileSizeLimit limit(QFileInfo(path).size() / 2);
        ASSERT_TRUE(limit.valid());
        EXPECT_FALSE(CopyDatabase(env.session(), copy));
        EXPECT_FALSE(ArchiveDatabase(env.session(), archive));
    }
    EXPECT_EQ(env.prompt().messageTexts(),
        (QStringList { "Не удалось записать копию базы данных в файл " + QDir::toNativeSeparators(copy)
                + ": файл слишком велик для диска",
            "Не удалось создать архив базы данных " + QDir::toNativeSeparators(archive)
                + ": файл слишком велик для диска" }));
    EXPECT_EQ(entriesIn(drive), QStringList());
    EXPECT_FALSE(env.settings().contains(Settings::Main, "TemporaryFiles"));
}

// A name longer than the file system holds (255 bytes) is refused with that reason before anything is
// written; a name that just fits is written, under a shortened temporary name meanwhile.
TEST_F(DatabaseFileCommands, ALongNameIsWrittenOrRefusedWithItsReason)
{
    const QString tooLong = QDir(drive).filePath(QString(200, u'ж') + ".db");
    EXPECT_FALSE(CopyDatabase(env.session(), tooLong));
    const QString tooLongArchive = QDir(drive).filePath(QString(200, u'ж') + ".zip");
    EXPECT_FALSE(ArchiveDatabase(env.session(), tooLongArchive));
    EXPECT_EQ(env.prompt().messageTexts(),
        (QStringList { "Не удалось записать копию базы данных в файл " + QDir::toNativeSeparators(tooLong)
                + ": слишком длинное имя файла",
            "Не удалось создать архив базы данных " + QDir::toNativeSeparators(tooLongArchive)
                + ": слишком длинное имя файла" }));
    EXPECT_EQ(entriesIn(drive), QStringList());

    env.prompt().messages.clear();
    const QString fits = QString(126, u'ж') + ".db"; // 255 bytes
    const QString archive = QString(125, u'ж') + ".zip";
    ASSERT_TRUE(CopyDatabase(env.session(), QDir(drive).filePath(fits)));
    ASSERT_TRUE(ArchiveDatabase(env.session(), QDir(drive).filePath(archive)));
    EXPECT_EQ(menuTypesOf(QDir(drive).filePath(fits)), QStringList { "Основное" });
    QStringList written { fits, archive };
    written.sort();
    EXPECT_EQ(entriesIn(drive), written);
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

// A copy that passes the check but cannot be opened (its upgrade stops) gives the previous file back.
TEST_F(DatabaseFileCommands, FailedOpenOfTheRestoredCopyBringsThePreviousFileBack)
{
    const QString copy = env.createOlderDatabase(6, "drive/old.db");
    {
        auto old = Database::open(copy, Database::Options {});
        ASSERT_TRUE(old && Sql::execute(*old, "DELETE FROM INF"));
    }
    env.prompt().messages.clear();
    env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_FALSE(RestoreDatabase(env.session(), copy, kNow));
    ASSERT_TRUE(env.session().db());
    EXPECT_EQ(env.session().db()->path(), path);
    // The previous file (the copy has no menu type and no organisation row).
    EXPECT_EQ(menuTypes(db()), QStringList { "Основное" });
    EXPECT_EQ(CountRows(&db(), "SELECT * FROM INF"), 1);
    EXPECT_EQ(filesIn(env.folder()), QStringList { "zmt.db" });
    ASSERT_FALSE(env.prompt().messages.isEmpty());
    EXPECT_TRUE(env.prompt().messages.last().text.startsWith("Не удалось восстановить базу данных из копии"))
        << env.prompt().messages.last().text.toStdString();
}

TEST_F(DatabaseFileCommands, CompactShrinksTheFileOrSaysWhyNot)
{
    ASSERT_TRUE(Sql::execute(db(), "CREATE TABLE ballast (b BLOB)"));
    ASSERT_TRUE(Sql::execute(db(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO ballast SELECT zeroblob(10000) FROM n"));
    ASSERT_TRUE(Sql::execute(db(), "DELETE FROM ballast"));
    const qint64 before = QFileInfo(path).size();
    ASSERT_TRUE(CompactDatabase(env.session()));
    EXPECT_LT(QFileInfo(path).size(), before / 2);
    EXPECT_EQ(menuTypes(db()), QStringList { "Основное" });
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    // A statement still running keeps the engine from compacting.
    QSqlQuery running(db().connection());
    ASSERT_TRUE(running.exec("SELECT * FROM type_menu"));
    ASSERT_TRUE(running.next());
    EXPECT_FALSE(CompactDatabase(env.session()));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { "Не удалось сжать базу данных: ее сейчас читают открытые окна программы. Закройте их и "
                      "повторите сжатие." });
    running = QSqlQuery();

    // A disk without room: said in Russian, the file left as it was.
    env.prompt().messages.clear();
    FaultyFiles faults;
    CloseDatabase(env.session());
    ASSERT_TRUE(OpenDatabaseForUse(env.session(), path));
    faults.bytesUntilFull = 0;
    EXPECT_FALSE(CompactDatabase(env.session()));
    faults.bytesUntilFull = -1;
    EXPECT_EQ(
        env.prompt().messageTexts(), QStringList { "Не удалось сжать базу данных: на диске нет свободного места" });
    EXPECT_EQ(menuTypes(db()), QStringList { "Основное" });
    CloseDatabase(env.session());
}

// The archive's one entry, extracted to `folder`.
QString extractOnly(const QString& archive, const QString& folder, QString* entryName)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return {};
    QString out;
    if (zip_get_num_entries(zip, 0) == 1) {
        *entryName = QString::fromUtf8(zip_get_name(zip, 0, 0));
        zip_stat_t st;
        zip_file_t* file = zip_fopen_index(zip, 0, 0);
        if (file && zip_stat_index(zip, 0, 0, &st) == 0) {
            QByteArray bytes(static_cast<qsizetype>(st.size), '\0');
            if (zip_fread(file, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) {
                out = QDir(folder).filePath("extracted.db");
                writeFile(out, bytes);
            }
        }
        if (file)
            zip_fclose(file);
    }
    zip_discard(zip);
    return out;
}

TEST_F(DatabaseFileCommands, ArchiveHoldsACopyOfTheDatabase)
{
    const QString archive = DatabaseArchivePath(path, drive, QDate(2026, 12, 13));
    EXPECT_EQ(archive, QDir(drive).filePath("zmt 2026-12-13.zip"));
    writeFile(archive, "старый архив");
    ASSERT_TRUE(ArchiveDatabase(env.session(), archive));
    EXPECT_EQ(filesIn(drive), QStringList { "zmt 2026-12-13.zip" });
    QTemporaryDir out;
    QString entry;
    const QString extracted = extractOnly(archive, out.path(), &entry);
    ASSERT_FALSE(extracted.isEmpty());
    EXPECT_EQ(entry, "zmt.db");
    EXPECT_EQ(snapshotOf(extracted), snapshot(db()));

    EXPECT_FALSE(ArchiveDatabase(env.session(), env.file("нет такой папки/zmt.zip")));
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text,
        "Не удалось создать архив базы данных " + QDir::toNativeSeparators(env.file("нет такой папки/zmt.zip"))
            + ": файл или папка не найдены");
}

TEST_F(DatabaseFileCommands, MailAttachesTheArchiveOrSaysWhereItIs)
{
    env.session().clock = [] { return QDate(2026, 12, 13); };
    const QString archive = QDir(drive).filePath("zmt 2026-12-13.zip");
    QStringList calls;
    std::optional<int> exitCode = 0;
    const ProgramRunner run = [&](const QString& program, const QStringList& arguments, QString* error) {
        calls << program + ' ' + arguments.join(' ');
        if (!exitCode)
            *error = "программа не найдена";
        return exitCode;
    };
    ASSERT_TRUE(MailDatabase(env.session(), drive, run));
    EXPECT_EQ(calls, QStringList { "xdg-email --attach " + archive });
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    for (const std::optional<int> code : { std::optional<int>(), std::optional<int>(3) }) {
        env.prompt().messages.clear();
        exitCode = code;
        EXPECT_FALSE(MailDatabase(env.session(), drive, run));
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_TRUE(env.prompt().messages[0].text.contains(QDir::toNativeSeparators(archive)));
        EXPECT_TRUE(QFileInfo::exists(archive));
    }
}

// Every copy of the database a command writes is its owner's only, under a umask that takes nothing
// away as well as under the usual one, whatever rights the file it comes from has: the open file made
// readable by all, and a copy restored from a drive that left it so. The restored file's journal has the
// file's rights, which the engine gives it.
TEST_F(DatabaseFileCommands, EveryCopyOfTheDatabaseIsItsOwnersOnly)
{
    env.session().clock = [] { return QDate(2026, 12, 13); };
    const ProgramRunner mailProgram
        = [](const QString&, const QStringList&, QString*) { return std::optional<int>(0); };
    const struct {
        const char* name;
        std::function<bool(const QString& folder)> write;
        QString written;
    } writers[] = {
        { "Сохранить как", [&](const QString& folder) { return CopyDatabase(env.session(), folder + "/копия.db"); },
            "копия.db" },
        { "Скопировать на съемный диск",
            [&](const QString& folder) { return CopyDatabaseToDrive(env.session(), folder); }, "zmt.db" },
        { "the archive", [&](const QString& folder) { return ArchiveDatabase(env.session(), folder + "/архив.zip"); },
            "архив.zip" },
        { "the archive mailed", [&](const QString& folder) { return MailDatabase(env.session(), folder, mailProgram); },
            "zmt 2026-12-13.zip" },
    };
    for (const mode_t mask : { mode_t(0), mode_t(022) }) {
        const ScopedUmask umask(mask);
        ASSERT_TRUE(QFile::setPermissions(path,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                | QFile::WriteOther));
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + " under the umask " + std::to_string(mask));
            const QString folder = env.file(QStringLiteral("копии %1 %2").arg(writer.name).arg(mask));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(writer.write(folder)) << env.prompt().messageTexts().join('\n').toStdString();
            EXPECT_EQ(FileMode(QDir(folder).filePath(writer.written)), 0600);
        }

        SCOPED_TRACE("Восстановить под umask " + std::to_string(mask));
        const QString copy = env.file(QStringLiteral("копия с диска %1.db").arg(mask));
        ASSERT_TRUE(CopyDatabase(env.session(), copy));
        ASSERT_TRUE(QFile::setPermissions(copy,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                | QFile::WriteOther));
        env.prompt().answer(Prompt::Answer::Yes, "Заменить открытую базу данных копией");
        ASSERT_TRUE(RestoreDatabase(env.session(), copy, kNow.addSecs(mask)))
            << env.prompt().messageTexts().join('\n').toStdString();
        EXPECT_EQ(FileMode(path), 0600);
        ASSERT_TRUE(Sql::execute(db(), "BEGIN IMMEDIATE"));
        ASSERT_TRUE(Sql::execute(db(), "INSERT INTO type_menu (tname) VALUES ('После восстановления')"));
        EXPECT_EQ(FileMode(path + "-journal"), 0600);
        ASSERT_TRUE(Sql::execute(db(), "COMMIT"));
    }
}

// A copy whose pages the drive lost between their write and the copy's read-back is refused, with the
// reason, and nothing is left at the target (an older file there stays as it was).
TEST_F(DatabaseFileCommands, ACopyDamagedBeforeItsReadBackIsRefused)
{
    const struct {
        const char* name;
        std::function<bool()> write;
        QString target;
        QString message;
    } writers[] = {
        { "Сохранить как", [&] { return CopyDatabase(env.session(), env.file("копия.db")); }, env.file("копия.db"),
            "Не удалось записать копию базы данных в файл " + QDir::toNativeSeparators(env.file("копия.db")) },
        { "Скопировать на съемный диск", [&] { return CopyDatabaseToDrive(env.session(), drive); },
            QDir(drive).filePath("zmt.db"),
            "Не удалось записать копию базы данных в файл "
                + QDir::toNativeSeparators(QDir(drive).filePath("zmt.db")) },
        { "the archive", [&] { return ArchiveDatabase(env.session(), env.file("архив.zip")); }, env.file("архив.zip"),
            "Не удалось создать архив базы данных " + QDir::toNativeSeparators(env.file("архив.zip")) },
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        writeFile(writer.target, "прежний файл");
        env.prompt().messages.clear();
        env.prompt().answer(Prompt::Answer::Yes, "уже есть. Заменить его?");
        FaultyFiles faults;
        QStringList damaged;
        faults.afterWrittenDatabaseClosed = [&](const QString& written) {
            if (written != path && ZeroPage(written, 2))
                damaged << written;
        };
        EXPECT_FALSE(writer.write());
        EXPECT_EQ(damaged.size(), 1);
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_TRUE(env.prompt().messages[0].text.startsWith(writer.message))
            << env.prompt().messages[0].text.toStdString();
        EXPECT_TRUE(env.prompt().messages[0].text.contains("не читается целиком"))
            << env.prompt().messages[0].text.toStdString();
        QFile kept(writer.target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("прежний файл"));
    }
}

// A restore whose copy reads back other than it was checked: the staged copy loses a page as it is
// written, or the chosen file (a failing stick) gives other bytes once it passed its check. The copy is
// refused with the reason before the open database is let go: it stays open and as it was, and nothing
// is left beside it.
TEST_F(DatabaseFileCommands, ARestoreWhoseCopyIsDamagedAfterItsCheckIsRefused)
{
    const QString copy = QDir(drive).filePath("копия.db");
    const QString stick = QDir(drive).filePath("копия со сбойной флешки.db");
    ASSERT_TRUE(CopyDatabase(env.session(), copy));
    ASSERT_TRUE(CopyDatabase(env.session(), stick));
    ASSERT_TRUE(Sql::execute(db(), "INSERT INTO type_menu (tname) VALUES ('После копии')"));
    const std::string before = snapshot(db());
    const QStringList besideDatabase = filesIn(env.folder());
    const struct {
        const char* name;
        QString copy;
        bool stagedLosesAPage;
    } cases[] = {
        { "the staged copy loses a page as it is written", copy, true },
        { "the chosen copy reads differently after its check", stick, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompt().messages.clear();
        int damaged = 0;
        // Called once the copy passed its check and the person agreed, before it is brought beside the
        // database.
        const auto release = [&] {
            if (!c.stagedLosesAPage && ZeroPage(c.copy, 2))
                ++damaged;
            return true;
        };
        // Called once the copy was written beside the database under its temporary name.
        const auto written = [&](RestoreStep step) {
            const QStringList staged = QDir(env.folder()).entryList({ ".zmt.db.*" }, QDir::Files | QDir::Hidden);
            if (c.stagedLosesAPage && step == RestoreStep::Staged && staged.size() == 1
                && ZeroPage(QDir(env.folder()).filePath(staged[0]), 2))
                ++damaged;
            return true;
        };
        env.prompt().answer(Prompt::Answer::Yes, "Заменить открытую базу данных копией");
        EXPECT_FALSE(RestoreDatabase(env.session(), c.copy, kNow, release, written));
        EXPECT_EQ(damaged, 1);
        ASSERT_EQ(env.prompt().messages.size(), 1) << env.prompt().messageTexts().join('\n').toStdString();
        const QString text = env.prompt().messages[0].text;
        EXPECT_TRUE(text.startsWith("Не удалось восстановить базу данных из копии " + QDir::toNativeSeparators(c.copy)
            + ": записанная копия не читается целиком ("))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(". Открытая база данных оставлена без изменений.")) << text.toStdString();
        ASSERT_TRUE(env.session().db());
        EXPECT_EQ(env.session().db()->path(), path);
        EXPECT_EQ(snapshot(db()), before);
        EXPECT_EQ(filesIn(env.folder()), besideDatabase);
        EXPECT_TRUE(LatestRestoreBackup(path).isEmpty());
    }
}

} // namespace
