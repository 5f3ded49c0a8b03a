// The database file under faults: a creation killed half-way or run on a full disk, damaged,
// foreign and read-only files, a folder that cannot be written.
#include "common/SystemErrors.h"
#include "database/OpenOrCreateDatabase.h"
#include "database/SchemaCatalog.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "support/FaultyFiles.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kCreationFailed = QStringLiteral("Произошла непредвиденная ошибка при создании файла базы данных: ");
const QString kUnexpected = QStringLiteral("Произошла непредвиденная ошибка. ");
const QString kInUse = QStringLiteral("требуется монопольный доступ");

// What a start does for a missing file: the new file, brought up to date before it is put in place.
bool createUpToDate(TestEnvironment& env, const QString& path)
{
    return CreateDatabaseFile(path, env.prompt(), &env.settings(),
        [&](const QString& temporary) { return OpenOrCreateDatabase(temporary, false, env.prompt()); });
}

// Every file of the folder, hidden ones included, the settings and the lock file that holds the
// database against other copies of the program (it stays by design) aside.
QStringList filesIn(const TestEnvironment& env)
{
    QStringList files
        = QDir(env.folder())
              .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    files.removeAll(QStringLiteral("settings.ini"));
    return files;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class DatabaseFaults : public ::testing::Test {
protected:
    TestEnvironment env;
    QString path = env.file(QStringLiteral("zmt.db"));

    // The writes of a whole creation, counted on a run without faults.
    int writesOfACreation()
    {
        TestEnvironment other;
        FaultyFiles counter;
        EXPECT_TRUE(createUpToDate(other, other.file(QStringLiteral("count.db"))));
        return counter.writes;
    }
};

// A creation killed at any write leaves nothing at the path; the next one clears the leftovers.
TEST_F(DatabaseFaults, KilledCreationLeavesNoFileAtThePath)
{
    // The child is a fork of this test: it works on this fixture's folder and settings file.
    GTEST_FLAG_SET(death_test_style, "fast");
    const int total = writesOfACreation();
    ASSERT_GT(total, 3);
    for (const int killAt : { 1, 2, total / 2, total - 1, total }) {
        SCOPED_TRACE(killAt);
        EXPECT_EXIT(
            {
                FaultyFiles faults;
                faults.exitAtWrite = killAt;
                static_cast<void>(createUpToDate(env, path));
                std::exit(0);
            },
            ::testing::ExitedWithCode(9), "");
        EXPECT_FALSE(QFileInfo::exists(path));
        // The start after the kill finds no file and makes a new one in its place.
        ASSERT_TRUE(createUpToDate(env, path)) << env.prompt().messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(filesIn(env), QStringList { QStringLiteral("zmt.db") });
        EXPECT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
        EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A creation writes under a name of its own, noted before it is made: a person's file of any name
// beside the new database (one the program once used for its own) stays as it was, and so does a
// link with what it leads to.
TEST_F(DatabaseFaults, ACreationKeepsAPersonsFilesBesideIt)
{
    const QString elsewhere = env.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    writeFile(elsewhere + QStringLiteral("/важное.txt"), "важное");
    const QString mine = path + QStringLiteral(".creating");
    const struct {
        const char* name;
        QString leadsTo; // empty: a plain file
    } cases[] = {
        { "a file", QString() },
        { "a link to a file", elsewhere + QStringLiteral("/важное.txt") },
        { "a link to a folder", elsewhere },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.leadsTo.isEmpty()) {
            writeFile(mine, "заметки");
            writeFile(mine + QStringLiteral("-journal"), "заметки");
        } else {
            ASSERT_TRUE(QFile::link(c.leadsTo, mine));
        }
        const QStringList before = filesIn(env);
        ASSERT_TRUE(createUpToDate(env, path)) << env.prompt().messageTexts().join(u'\n').toStdString();
        QStringList after = before;
        after << QStringLiteral("zmt.db");
        after.sort();
        EXPECT_EQ(filesIn(env), after);
        EXPECT_EQ(QFileInfo(mine).symLinkTarget(), c.leadsTo);
        if (c.leadsTo.isEmpty()) {
            EXPECT_EQ(contentOf(mine), "заметки");
        }
        EXPECT_EQ(contentOf(elsewhere + QStringLiteral("/важное.txt")), "важное");
        EXPECT_FALSE(env.settings().contains(Settings::Main, QStringLiteral("TemporaryFiles")));
        for (const QString& file : { path, mine, mine + QStringLiteral("-journal") }) {
            if (QFileInfo(file).isSymLink() || QFileInfo::exists(file)) {
                ASSERT_TRUE(QFile::remove(file));
            }
        }
    }
}

// A disk that fills during the base tables or during the upgrade: no file is left, and the
// message gives the engine's reason in Russian, without the engine's number.
TEST_F(DatabaseFaults, FullDiskDuringCreationLeavesNoFile)
{
    qint64 baseBytes = 0;
    {
        TestEnvironment other;
        FaultyFiles counter;
        counter.bytesUntilFull = 1LL << 40;
        ASSERT_TRUE(OpenOrCreateDatabase(other.file(QStringLiteral("base.db")), true, other.prompt()));
        baseBytes = (1LL << 40) - counter.bytesUntilFull;
    }
    const QString full = QStringLiteral("на диске нет свободного места");
    const struct {
        const char* name;
        qint64 room;
        QString message;
    } cases[] = {
        { "no room at all", 0, kCreationFailed + full },
        { "full during the base tables", baseBytes / 2, kCreationFailed + full },
        { "full during the upgrade", baseBytes + 64 * 1024, kUnexpected + QStringLiteral("Н") + full.mid(1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompt().messages.clear();
        {
            FaultyFiles faults;
            faults.bytesUntilFull = c.room;
            EXPECT_FALSE(createUpToDate(env, path));
        }
        EXPECT_TRUE(filesIn(env).isEmpty()) << filesIn(env).join(u' ').toStdString();
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages[0].text, c.message) << env.prompt().messages[0].text.toStdString();
    }
}

// The engine's reason in Russian, never a number of the engine's or the program's own.
TEST_F(DatabaseFaults, CreationFailureGivesTheEnginesReason)
{
    {
        FaultyFiles faults;
        faults.refuseDatabaseOpen = SQLITE_IOERR;
        EXPECT_FALSE(OpenOrCreateDatabase(path, true, env.prompt()));
    }
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { kCreationFailed + QStringLiteral("ошибка ввода-вывода: диск неисправен или отключен") });
    EXPECT_TRUE(filesIn(env).isEmpty());
}

// Files that are no database of the program: the engine's reason in Russian without its number, never
// the exclusive-use warning, and the file is left exactly as it was.
TEST_F(DatabaseFaults, DamagedOrForeignFilesAreRefusedUntouched)
{
    QByteArray valid;
    {
        TestEnvironment other;
        const QString made = other.file(QStringLiteral("made.db"));
        ASSERT_TRUE(createUpToDate(other, made));
        valid = contentOf(made);
    }
    QByteArray noise(8192, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    QByteArray damagedSchema = valid;
    // The first page's schema records overwritten, the header intact.
    for (qsizetype i = 2000; i < 4096; ++i)
        damagedSchema[i] = '\x5a';

    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        { "random bytes", noise, kUnexpected + QStringLiteral("Файл поврежден или не является базой данных") },
        { "text file", "Это не база данных\n",
            kUnexpected + QStringLiteral("Файл поврежден или не является базой данных") },
        { "truncated copy", valid.left(valid.size() / 3), kUnexpected + QStringLiteral("Файл базы данных поврежден") },
        { "damaged schema", damagedSchema, kUnexpected + QStringLiteral("Файл базы данных поврежден") },
        { "empty file", QByteArray(),
            QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: type_meal. "
                           "Продолжение работы с этим файлом невозможно.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompt().messages.clear();
        writeFile(path, c.bytes);
        EXPECT_FALSE(OpenOrCreateDatabase(path, false, env.prompt()));
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { c.message })
            << env.prompt().messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(contentOf(path), c.bytes);
        EXPECT_EQ(filesIn(env), QStringList { QStringLiteral("zmt.db") });
    }

    env.prompt().messages.clear();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(env.folder()).mkdir(QStringLiteral("zmt.db")));
    EXPECT_FALSE(OpenOrCreateDatabase(path, false, env.prompt()));
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(
        env.prompt().messages[0].text.startsWith(kUnexpected + QStringLiteral("Файл базы данных не открывается")))
        << env.prompt().messages[0].text.toStdString();
}

// The program cannot work on a file it may not write: said at open, the file left as it was.
TEST_F(DatabaseFaults, FileOrFolderThatCannotBeWrittenIsRefusedAtOpen)
{
    ASSERT_TRUE(createUpToDate(env, path));
    const QByteArray before = contentOf(path);
    // A writable file in a folder that may not be written names the folder.
    const struct {
        const char* name;
        bool readOnlyFile;
        bool noJournal;
        QString refusal;
    } cases[] = {
        { "read-only file", true, false, QStringLiteral("Файл базы данных %1 недоступен для записи (").arg(path) },
        { "folder without write permission", false, true,
            QStringLiteral("Файл базы данных %1 нельзя изменить: папка %2, в которой он находится, недоступна для "
                           "записи. Для работы программе нужно право записи в эту папку.")
                .arg(path, QDir::toNativeSeparators(env.folder())) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompt().messages.clear();
        {
            FaultyFiles faults;
            faults.readOnlyDatabase = c.readOnlyFile;
            faults.noJournal = c.noJournal;
            EXPECT_FALSE(OpenOrCreateDatabase(path, false, env.prompt()));
        }
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_TRUE(env.prompt().messages[0].text.startsWith(c.refusal)) << env.prompt().messages[0].text.toStdString();
        EXPECT_FALSE(env.prompt().messages[0].text.contains(kInUse));
        EXPECT_EQ(contentOf(path), before);
    }
}

// A full disk refuses the write test too: it is named, without advice about rights.
TEST_F(DatabaseFaults, FullDiskAtOpenIsToldAsAFullDisk)
{
    ASSERT_TRUE(createUpToDate(env, path));
    const QByteArray before = contentOf(path);
    env.prompt().messages.clear();
    {
        FaultyFiles faults;
        faults.bytesUntilFull = 0;
        EXPECT_FALSE(OpenOrCreateDatabase(path, false, env.prompt()));
    }
    ASSERT_EQ(env.prompt().messages.size(), 1);
    const QString text = env.prompt().messages[0].text;
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Файл базы данных %1 нельзя изменить: на диске нет свободного места. Освободите").arg(path)))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("прав"))) << text.toStdString();
    EXPECT_EQ(contentOf(path), before);
}

// A file the system stops writing while the program has it open (made unchangeable): the failed write
// names the system's reason, never a disk fault or the engine's number.
TEST_F(DatabaseFaults, AFileMadeUnchangeableWhileOpenIsToldBySystemsReason)
{
    Database& db = env.createDatabase(QStringLiteral("zmt.db"));
    const QString file = db.path();
    // The attribute is set from outside, as a person would: a reader of the file here would end the
    // engine's locks.
    if (QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("+i"), file }) != 0)
        GTEST_SKIP() << "the file system or the person's rights allow no unchangeable file here";
    struct Changeable {
        QString file;
        ~Changeable() { QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), file }); }
    } changeable { file };
    const Sql::FailureWatch watch(db);
    bool written = false;
    {
        TransactionGuard tx(db);
        written = tx.active()
            && Sql::execute(db, QStringLiteral("INSERT INTO type_meal (tname) VALUES (?)"), { QStringLiteral("Супы") })
            && tx.commit();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(watch.reason(), QStringLiteral("операция не разрешена"));
}

} // namespace
