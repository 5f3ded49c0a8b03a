// The program folder made at start-up.
#include "runstate/ProgramFolder.h"

#include "support/FileRights.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A program folder the program makes is its owner's only whatever the umask, and so is each folder made
// on the way to it: it holds the database, the logs and the templates the program reads. A folder that
// stands already keeps the rights its owner gave it.
TEST(ProgramFolderTest, AFolderMadeIsItsOwnersOnlyAndOneThatStandsKeepsItsRights)
{
    TestEnvironment env;
    const ScopedUmask umask(0);
    const QString made = env.file(QStringLiteral("данные/Едокрон"));
    EXPECT_EQ(ProgramFolder(made).path(), made);
    EXPECT_EQ(FileMode(made), 0700);
    EXPECT_EQ(FileMode(env.file(QStringLiteral("данные"))), 0700);

    const QString shared = env.file(QStringLiteral("общая"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    EXPECT_EQ(ProgramFolder(shared).path(), shared);
    EXPECT_EQ(FileMode(shared), 0755);
}

} // namespace
