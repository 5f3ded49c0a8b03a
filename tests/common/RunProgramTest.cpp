// Running a program and waiting for it.
#include "common/RunProgram.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString Shell = QStringLiteral("/bin/sh");

// A nonzero code is a result like any other; whether 2 means trouble is left to the caller.
TEST(RunAndWaitTest, ReturnsTheExitCode)
{
    EXPECT_EQ(RunAndWait(Shell, { QStringLiteral("-c"), QStringLiteral("exit 2") }), 2);
    EXPECT_EQ(RunAndWait(Shell, { QStringLiteral("-c"), QStringLiteral("exit 0") }), 0);
}

// An empty result keeps "did not run" apart from exit code 0, which a caller would take for
// success.
TEST(RunAndWaitTest, ProgramThatCannotStartIsAFailureNotZero)
{
    TestEnvironment env;
    QString error;
    EXPECT_EQ(RunAndWait(env.file(QStringLiteral("no-such-program")), {}, &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
}

TEST(RunAndWaitTest, KilledProgramIsAFailure)
{
    // $$ is the shell's own process number, so it kills itself and leaves no exit code to return.
    EXPECT_EQ(RunAndWait(Shell, { QStringLiteral("-c"), QStringLiteral("kill -9 $$") }), std::nullopt);
}

TEST(RunAndWaitTest, ArgumentsReachTheProgramWholeWithoutAShell)
{
    TestEnvironment env;
    const QString out = env.file(QStringLiteral("out.txt"));
    // Holds quotes, a semicolon and a redirect: if a shell parsed this text, it would create the
    // file x, which the last check looks for. In the call below "sh" fills $0, so this text is $1
    // and the output path $2.
    const QString tricky = QStringLiteral("a b; echo injected > \"%1\" \"$HOME\"").arg(env.file(QStringLiteral("x")));
    ASSERT_EQ(
        RunAndWait(Shell,
            { QStringLiteral("-c"), QStringLiteral("printf %s \"$1\" > \"$2\""), QStringLiteral("sh"), tricky, out }),
        0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), tricky);
    EXPECT_FALSE(QFile::exists(env.file(QStringLiteral("x"))));
}

// The timer is due after 20 ms and the program sleeps 300 ms. Nothing else here runs an event
// loop, so `fired` can be set only from within RunAndWait.
TEST(RunAndWaitTest, EventsAreHandledWhileWaiting)
{
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    EXPECT_EQ(RunAndWait(Shell, { QStringLiteral("-c"), QStringLiteral("sleep 0.3") }), 0);
    EXPECT_TRUE(fired);
}

} // namespace
