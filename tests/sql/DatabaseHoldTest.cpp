// The hold of a database file against another copy of the program (another process): it lasts while
// the file is open whatever else this process opens and closes, and ends with the copy that held it.
#include "sql/DatabaseHold.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include "support/SecondCopy.h"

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

// A copy that ended or was killed holds nothing: its lock file stays, and blocks no later open.
TEST_F(DatabaseHoldTest, ACopyThatEndedOrWasKilledHoldsNothing)
{
    for (const bool killed : { false, true }) {
        SCOPED_TRACE(killed ? "killed" : "ended");
        SecondCopy::Holder holder(path);
        ASSERT_TRUE(holder.holding());
        EXPECT_FALSE(openFile(path, true));
        EXPECT_FALSE(openFile(path, false));
        ASSERT_TRUE(killed ? holder.kill() : holder.end());
        EXPECT_TRUE(QFileInfo::exists(DatabaseHold::lockPath(path)));
        auto db = openFile(path, true);
        EXPECT_TRUE(db);
    }
}

} // namespace
