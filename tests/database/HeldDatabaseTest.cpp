// The open database stays held against another copy of the program (another process) through
// whatever the program does beside it: a dialog reading the file, a copy, an archive, the start's
// clean-ups, and a restore, which keeps the database's place held while it replaces the file.
#include "database/DatabaseFile.h"
#include "database/TemporaryFiles.h"
#include "formats/PendingFile.h"
#include "formats/XmlPath.h"
#include "sheets/Workbook.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/DatabaseHold.h"
#include "sql/Sql.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"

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

} // namespace
