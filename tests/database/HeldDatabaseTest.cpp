// The open database stays held against another copy of the program (another process) through
// whatever the program does beside it: a dialog reading the file, a copy, an archive, the start's
// clean-ups, and a restore, which keeps the database's place held while it replaces the file.
#include "database/DatabaseFile.h"
#include "database/TemporaryFiles.h"
#include "formats/PendingFile.h"
#include "formats/WholeFile.h"
#include "formats/WordDocument.h"
#include "formats/XmlPath.h"
#include "formats/ZipWriter.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "sql/Database.h"
#include "sql/DatabaseHold.h"
#include "sql/Sql.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <unistd.h>

namespace {

struct HeldDatabase : ::testing::Test {
    TestEnvironment env;
    QString path;

    void SetUp() override
    {
        path = env.createDatabase("zmt.db").path();
        env.prompt().messages.clear();
    }
};

TEST_F(HeldDatabase, NothingTheProgramDoesBesideTheFileLetsASecondCopyOpenIt)
{
    Session& session = env.session();
    // Another program folder with a hard link to the file.
    const QString linked = env.file("другая папка/zmt.db");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(linked).absolutePath()));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(linked).constData()), 0);
    QString refusal;
    const struct {
        const char* name;
        std::function<bool()> act;
        // Whether the engine's own locks stand after it: the program itself never reads the file
        // beside the engine; a file dialog's reading is the desktop's.
        bool engineLocksStay;
    } cases[] = {
        { "a copy", [&] { return CopyDatabase(session, env.file("копия.db")); }, true },
        { "an archive", [&] { return ArchiveDatabase(session, env.file("архив.zip")); }, true },
        { "the start's clean-ups",
            [&] {
                RemoveTemporaryLeftovers(env.settings());
                RemoveTemporaryLeftoversIn(&env.settings(), env.folder());
                static_cast<void>(PendingFile::RemoveLeftovers(env.folder())); // nothing of ours to remove
                return true;
            },
            true },
        // Given the open database as the file to import, readers refuse it unread, whatever its name.
        { "a workbook import",
            [&] { return !sheets::readXlsx(linked, &refusal) && refusal.contains(DatabaseHold::heldHereReason()); },
            true },
        { "an XML import",
            [&] {
                pugi::xml_document doc;
                return !XmlLoadFile(doc, linked, &refusal) && refusal == DatabaseHold::heldHereReason();
            },
            true },
        // The program's own ways in, given the open file by another name: no second descriptor of it is
        // opened (its close would end the engine's locks), and no second connection.
        { "the hold asked again by a link",
            [&] { return DatabaseHold::take(linked, false).outcome == DatabaseHold::Outcome::Held; }, true },
        { "a second connection by a link",
            [&] {
                Database::Failure failure;
                return !Database::open(linked, Database::Options {}, failure) && failure.openHere;
            },
            true },
        { "a file dialog reads the file to show its type",
            [&] {
                QFile sniffed(path);
                return sniffed.open(QIODevice::ReadOnly) && !sniffed.read(64).isEmpty();
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.act());
        EXPECT_EQ(SecondCopy::open(path), SecondCopy::Outcome::Refused);
        EXPECT_EQ(SecondCopy::open(linked), SecondCopy::Outcome::Refused);
        if (c.engineLocksStay) {
            EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(path), SecondCopy::Outcome::Refused);
        }
    }
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join('\n').toStdString();
}

// From the close of the open file to the opening of the restored one, no second copy takes the place.
TEST_F(HeldDatabase, ARestoreKeepsThePlaceHeldWhileItReplacesTheFile)
{
    const QString copy = env.file("копия.db");
    ASSERT_TRUE(CopyDatabase(env.session(), copy));
    QList<RestoreStep> steps;
    env.prompt().answer(Prompt::Answer::Yes);
    ASSERT_TRUE(
        RestoreDatabase(env.session(), copy, QDateTime(QDate(2026, 12, 13), QTime(15, 30)), {}, [&](RestoreStep step) {
            steps << step;
            EXPECT_EQ(SecondCopy::open(path), SecondCopy::Outcome::Refused) << static_cast<int>(step);
            return true;
        }));
    EXPECT_EQ(steps, (QList<RestoreStep> { RestoreStep::Staged, RestoreStep::Kept, RestoreStep::Placed }));
    EXPECT_EQ(SecondCopy::open(path), SecondCopy::Outcome::Refused);
    CloseDatabase(env.session());
    EXPECT_EQ(SecondCopy::open(path), SecondCopy::Outcome::Opened);
}

// "Восстановить" given another running copy's database names it as such, and touches neither file.
TEST_F(HeldDatabase, ARestoreFromAnotherCopysDatabaseNamesThatCopy)
{
    const QString other = env.file("другая.db");
    ASSERT_TRUE(CopyDatabase(env.session(), other));
    SecondCopy::Holder holder(other);
    ASSERT_TRUE(holder.holding());
    env.prompt().messages.clear();
    EXPECT_FALSE(RestoreDatabase(env.session(), other, QDateTime(QDate(2026, 12, 13), QTime(15, 30))));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { "Не удалось восстановить базу данных из копии " + other
            + ": этот файл открыт другой копией программы. Закройте ее в той копии программы и повторите "
              "восстановление." });
    ASSERT_TRUE(env.session().db());
    EXPECT_EQ(env.session().db()->path(), path);
    EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(path), SecondCopy::Outcome::Refused);
    EXPECT_TRUE(holder.end());
}

// A copy or a new database written over a file that another copy of the program has open would be lost
// to that copy, and its later work with it: the file is left alone, and the reason told.
TEST_F(HeldDatabase, NoFileIsWrittenOverADatabaseAnotherCopyHasOpen)
{
    const QString other = env.file("другая.db");
    ASSERT_TRUE(CopyDatabase(env.session(), other));
    const QString refusal = "этот файл открыт другой копией программы";
    const struct {
        const char* name;
        std::function<bool(QString*)> write;
    } cases[] = {
        { "a copy", [&](QString*) { return CopyDatabase(env.session(), other); } },
        { "a new database from the open one",
            [&](QString* error) { return WriteDerivedDatabase(env.session(), other, {}, error); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompt().messages.clear();
        SecondCopy::Holder holder(other);
        ASSERT_TRUE(holder.holding());
        const auto inode = QFileInfo(other).fileTime(QFileDevice::FileMetadataChangeTime);
        QString error;
        EXPECT_FALSE(c.write(&error));
        EXPECT_TRUE(error == refusal
            || env.prompt().messageTexts()
                == QStringList { "Не удалось записать копию базы данных в файл " + other + ": " + refusal })
            << error.toStdString() << env.prompt().messageTexts().join('\n').toStdString();
        EXPECT_EQ(QFileInfo(other).fileTime(QFileDevice::FileMetadataChangeTime), inode);
        ASSERT_TRUE(holder.end());
        EXPECT_TRUE(c.write(&error)) << error.toStdString();
    }
}

// Every writer of whole files, handed the open database by any name (a chooser offers it), refuses
// it with the reason and leaves it whole: this copy's file, its engine's locks standing, and another
// copy's.
TEST_F(HeldDatabase, NoWriterReplacesAnOpenDatabaseByAnyName)
{
    const QString other = env.file("другая/zmt.db");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(other).absolutePath()));
    ASSERT_TRUE(CopyDatabase(env.session(), other));
    SecondCopy::Holder holder(other);
    ASSERT_TRUE(holder.holding());
    const auto link
        = [&](const QString& target, const QString& name, bool hard) { return env.link(target, name, hard); };
    const QString here = "это открытая база данных программы";
    const QString elsewhere = "этот файл открыт другой копией программы";
    const struct {
        const char* name;
        QString path;
        QString held;
        QString reason;
    } targets[] = {
        { "this copy's", path, path, here },
        { "a hard link to it", link(path, "книга.xlsx", true), path, here },
        { "a symlink to it", link(path, "письмо.docx", false), path, here },
        { "another copy's", other, other, elsewhere },
        { "a hard link to another copy's", link(other, "выгрузка.xml", true), other, elsewhere },
    };
    WordDocument::Package document;
    document.setPart("word/document.xml", "<w:document/>");
    sheets::Workbook book;
    book.activeSheet().setValue(1, 1, QStringLiteral("итог"));
    const struct {
        const char* name;
        std::function<bool(const QString&, QString*)> write;
    } writers[] = {
        { "a file written whole", [](const QString& p, QString* why) { return SaveWholeFile(p, "<x/>", why); } },
        { "a workbook", [&](const QString& p, QString* why) { return sheets::writeXlsx(book, p, why); } },
        { "a document", [&](const QString& p, QString* why) { return WordDocument::Write(document, p, why); } },
        { "an archive",
            [](const QString& p, QString* why) {
                ZipWriter zip(p);
                const bool written = zip.add("a.txt", "a") && zip.close();
                *why = zip.error();
                return written;
            } },
        { "a file renamed into place",
            [](const QString& p, QString* why) {
                PendingFile pending(p, ".xml");
                QFile file(pending.path());
                const bool written = file.open(QIODevice::WriteOnly) && file.write("<x/>") == 4 && file.flush();
                file.close();
                const bool placed = written && pending.place();
                *why = pending.error();
                return placed;
            } },
        { "an archive of the database",
            [&](const QString& p, QString* why) {
                env.prompt().messages.clear();
                const bool written = ArchiveDatabase(env.session(), p);
                *why = env.prompt().messageTexts().join('\n');
                return written;
            } },
    };
    const auto digest = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    };
    for (const auto& target : targets) {
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(target.name) + ", " + writer.name);
            const QByteArray before = target.held == path ? QByteArray() : digest(target.held);
            const auto changed = QFileInfo(target.held).fileTime(QFileDevice::FileModificationTime);
            QString why;
            EXPECT_FALSE(writer.write(target.path, &why));
            EXPECT_TRUE(why.contains(target.reason)) << why.toStdString();
            EXPECT_TRUE(QFileInfo(target.path).exists());
            EXPECT_TRUE(SameFile(target.path, target.held));
            if (target.held == path) {
                // Read through the engine only: any other reader here would end its locks.
                EXPECT_EQ(QFileInfo(path).fileTime(QFileDevice::FileModificationTime), changed);
                EXPECT_TRUE(CountRows(env.session().db(), "SELECT 1 FROM INF").has_value());
                EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(path), SecondCopy::Outcome::Refused);
            } else {
                EXPECT_EQ(digest(target.held), before);
            }
            EXPECT_TRUE(QFileInfo(target.path).isSymLink() || QFileInfo(target.path).size() > 1000);
        }
    }
    EXPECT_TRUE(holder.end());
}

} // namespace
