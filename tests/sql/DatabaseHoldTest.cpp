// The hold of a database file against another copy of the program (another process): it lasts while
// the file is open whatever else this process opens and closes, and ends with the copy that held it.
#include "sql/DatabaseHold.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include "support/SecondCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<Database> openFile(const QString& path, bool exclusive = true, bool create = false)
{
    Database::Options options;
    options.exclusive = exclusive;
    options.create = create;
    return Database::open(path, options);
}

struct DatabaseHoldTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(u"zmt.db"_s);

    void SetUp() override
    {
        auto db = openFile(path, true, true);
        ASSERT_TRUE(db && Sql::execute(*db, u"CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"_s));
    }
};

// What else the process does with the file: a file dialog reads it to show its type, a copy or a print
// may read it too; each closes a descriptor of its own.
TEST_F(DatabaseHoldTest, AnotherDescriptorOfTheFileClosedLeavesItHeldAgainstASecondCopy)
{
    for (const bool exclusive : { true, false }) {
        SCOPED_TRACE(exclusive ? "held for exclusive use" : "held shared");
        auto db = openFile(path, exclusive);
        ASSERT_TRUE(db);
        QFile sniffed(path);
        ASSERT_TRUE(sniffed.open(QIODevice::ReadOnly));
        EXPECT_FALSE(sniffed.read(16).isEmpty());
        sniffed.close();
        const int raw = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_GE(raw, 0);
        ::close(raw);
        ASSERT_TRUE(Sql::execute(*db, u"SELECT count(*) FROM t"_s));

        EXPECT_EQ(SecondCopy::open(path, true), SecondCopy::Outcome::Refused);
        // A shared hold lets another copy read along, as the engine's own shared locks do.
        EXPECT_EQ(
            SecondCopy::open(path, false), exclusive ? SecondCopy::Outcome::Refused : SecondCopy::Outcome::Opened);
        db.reset();
        EXPECT_EQ(SecondCopy::open(path, true), SecondCopy::Outcome::Opened);
    }
}

// Two connections of one process share its hold; the hold ends with the last of them.
TEST_F(DatabaseHoldTest, ConnectionsOfOneProcessShareTheHoldUntilTheLastCloses)
{
    auto reader = openFile(path, false);
    ASSERT_TRUE(reader);
    auto second = openFile(path, false);
    ASSERT_TRUE(second);
    reader.reset();
    EXPECT_EQ(SecondCopy::open(path, true), SecondCopy::Outcome::Refused);
    second.reset();
    auto writer = openFile(path, true);
    ASSERT_TRUE(writer);
    std::shared_ptr<DatabaseHold> kept = writer->hold();
    ASSERT_TRUE(kept);
    writer.reset();
    // Kept past the connection's close, as a restore keeps it while it replaces the file.
    EXPECT_EQ(SecondCopy::open(path, false), SecondCopy::Outcome::Refused);
    kept.reset();
    EXPECT_EQ(SecondCopy::open(path, true), SecondCopy::Outcome::Opened);
}

// A copy that ended or was killed holds nothing, and blocks no later open.
TEST_F(DatabaseHoldTest, ACopyThatEndedOrWasKilledHoldsNothing)
{
    for (const bool killed : { false, true }) {
        SCOPED_TRACE(killed ? "killed" : "ended");
        SecondCopy::Holder holder(path);
        ASSERT_TRUE(holder.holding());
        EXPECT_FALSE(openFile(path, true));
        EXPECT_FALSE(openFile(path, false));
        ASSERT_TRUE(killed ? holder.kill() : holder.end());
        auto db = openFile(path, true);
        EXPECT_TRUE(db);
    }
}

// The hold is on the file, not on a name or on a file beside it (which could be deleted or made
// unusable): neither another program folder with a hard link to the file nor a link lets a second copy
// in, also after this process has read the file outside the engine.
TEST_F(DatabaseHoldTest, NoOtherNameOfTheFileLetsASecondCopyIn)
{
    QTemporaryDir elsewhere;
    const QString hardLink = elsewhere.filePath(u"zmt.db"_s);
    const QString symbolicLink = elsewhere.filePath(u"ссылка.db"_s);
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(hardLink).constData()), 0);
    ASSERT_TRUE(QFile::link(path, symbolicLink));
    auto db = openFile(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"zmt.db"_s });
    QFile read(hardLink);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    read.close();
    for (const QString& name : { hardLink, symbolicLink, path }) {
        EXPECT_EQ(SecondCopy::open(name, true), SecondCopy::Outcome::Refused) << name.toStdString();
        EXPECT_EQ(SecondCopy::open(name, false), SecondCopy::Outcome::Refused) << name.toStdString();
    }
    ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO t (name) VALUES ('одна копия')"_s));
    db.reset();
    EXPECT_EQ(SecondCopy::open(hardLink, true), SecondCopy::Outcome::Opened);
}

// A person who may only read the file (a shared folder with another person's file) never opens it for
// writing: refused as a file that cannot be written, whether or not another copy holds it.
TEST_F(DatabaseHoldTest, APersonWhoMayOnlyReadTheFileIsRefusedIt)
{
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
    EXPECT_EQ(SecondCopy::openAsAnotherPerson(path), SecondCopy::Outcome::ReadOnly);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    auto db = openFile(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(SecondCopy::openAsAnotherPerson(path), SecondCopy::Outcome::ReadOnly);
}

// The engine's own locks stand while the program holds the file: what only the engine can see (a
// program of another kind writing the file) is refused too.
TEST_F(DatabaseHoldTest, TheEnginesOwnLocksStandWhileTheFileIsHeld)
{
    auto db = openFile(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(path), SecondCopy::Outcome::Refused);
    db.reset();
    EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(path), SecondCopy::Outcome::Opened);
}

} // namespace
