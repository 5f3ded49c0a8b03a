// The action log and the norms-change log of a session's program folder.
#include "runstate/ActionLog.h"

#include "support/ActionLogLines.h"
#include "support/FileRights.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void fill(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old entries\n\r\n");
    ASSERT_TRUE(f.resize(size));
}

TEST(ActionLogTest, FirstEntryCreatesTheFileStampedByTheSessionClock)
{
    TestEnvironment env;
    env.session().clock = [] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 7)); };
    const ActionLog log = env.session().log();
    log.write(QStringLiteral("Открыто главное окно"));
    log.write(QString());
    EXPECT_EQ(QString::fromUtf8(contents(env.file(QStringLiteral("logger")))),
        QStringLiteral("07.03.2026 (09:05:07): Открыто главное окно\n\r\n07.03.2026 (09:05:07): \n\r\n"));
}

// A clock that tells only the day stamps the start of that day; an unset one is the machine's.
TEST(ActionLogTest, DayClockStampsMidnightAndUnsetClockIsTheMachines)
{
    TestEnvironment env;
    env.session().log().write(QStringLiteral("день"));
    EXPECT_EQ(
        contents(env.file(QStringLiteral("logger"))), QStringLiteral("13.12.2026 (00:00:00): день\n\r\n").toUtf8());

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime now = Clock().now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime().addSecs(1));
}

// Each session writes into its own program folder only; without one nothing is written at all,
// not even into the working folder.
TEST(ActionLogTest, SessionsWriteOnlyTheirOwnFoldersLogs)
{
    TestEnvironment first;
    TestEnvironment second;
    first.session().log().write(QStringLiteral("первая"));
    second.session().log().write(QStringLiteral("вторая"));
    second.session().log().writeSanpin(QStringLiteral("норма"));
    EXPECT_EQ(ActionLogLines(first.session()), QStringList { QStringLiteral("первая") });
    EXPECT_EQ(ActionLogLines(second.session()), QStringList { QStringLiteral("вторая") });
    EXPECT_FALSE(QFileInfo::exists(first.file(QStringLiteral("logNewSanpin.txt"))));

    QTemporaryDir elsewhere;
    const QString launchedFrom = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    Session none;
    none.log().write(QStringLiteral("никуда"));
    none.log().writeSanpin(QStringLiteral("никуда"), true);
    ASSERT_TRUE(QDir::setCurrent(launchedFrom));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST(ActionLogTest, RotatesOnlyAbove15MiBAndReplacesTheBackup)
{
    TestEnvironment env;
    const QString log = env.file(QStringLiteral("logger"));
    const QString backup = env.file(QStringLiteral("logger_backup"));

    const ActionLog actions = env.session().log();

    fill(log, 15728640 - 100); // 15.00 MiB after the entry: kept
    actions.write(QStringLiteral("a"));
    EXPECT_TRUE(QFileInfo::exists(log));
    EXPECT_FALSE(QFileInfo::exists(backup));

    fill(backup, 10);
    fill(log, 15740000); // 15.01 MiB: rotated right after the entry
    actions.write(QStringLiteral("последняя запись"));
    EXPECT_FALSE(QFileInfo::exists(log));
    ASSERT_TRUE(QFileInfo::exists(backup));
    EXPECT_GT(QFileInfo(backup).size(), 15740000);
    EXPECT_TRUE(contents(backup).endsWith(QStringLiteral("): последняя запись\n\r\n").toUtf8()));

    actions.write(QStringLiteral("новый"));
    EXPECT_TRUE(contents(log).endsWith(QStringLiteral("): новый\n\r\n").toUtf8()));
    EXPECT_LT(QFileInfo(log).size(), 100);
}

TEST(ActionLogTest, FailedRotationKeepsTheLog)
{
    TestEnvironment env;
    const QString log = env.file(QStringLiteral("logger"));
    // A folder in the backup's place cannot be replaced: the entries must stay in "logger".
    ASSERT_TRUE(QDir(env.folder()).mkpath(QStringLiteral("logger_backup/inside")));
    fill(log, 15740000);
    env.session().log().write(QStringLiteral("x"));
    EXPECT_TRUE(QFileInfo::exists(log));
    EXPECT_GT(QFileInfo(log).size(), 15740000);
}

TEST(SanpinLogTest, AppendsAndRestarts)
{
    TestEnvironment env;
    const QString path = env.file(QStringLiteral("logNewSanpin.txt"));
    const ActionLog log = env.session().log();
    log.writeSanpin(QStringLiteral("первая"), true);
    log.writeSanpin(QStringLiteral("\r\n\r\nРаздел\r\nстрока"));
    EXPECT_EQ(contents(path), QStringLiteral("первая\n\r\n\r\n\r\nРаздел\r\nстрока\n\r\n").toUtf8());
    log.writeSanpin(QStringLiteral("заново"), true);
    EXPECT_EQ(contents(path), QStringLiteral("заново\n\r\n").toUtf8());
}

} // namespace

// Both logs are readable by their owner only, under a umask that takes nothing away and also when an
// older program made them readable by all: the action log names what every user did, the norms log
// the types of eaters and where the database's copy lies.
TEST(ActionLogTest, BothLogsAreReadableByTheirOwnerOnly)
{
    TestEnvironment env;
    const ScopedUmask umask(0);
    const ActionLog log = env.session().log();
    const struct {
        const char* name;
        std::function<void(const QString&)> write;
    } logs[] = {
        { "logger", [&](const QString& text) { log.write(text); } },
        { "logNewSanpin.txt", [&](const QString& text) { log.writeSanpin(text); } },
    };
    for (const auto& l : logs) {
        SCOPED_TRACE(l.name);
        const QString path = env.file(QString::fromUtf8(l.name));
        l.write(QStringLiteral("первая запись"));
        EXPECT_EQ(FileMode(path), 0600);
        ASSERT_TRUE(QFile::setPermissions(path,
            QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                | QFileDevice::WriteOther));
        l.write(QStringLiteral("вторая запись"));
        EXPECT_EQ(FileMode(path), 0600);
        EXPECT_TRUE(contents(path).contains("первая запись") && contents(path).contains("вторая запись"));
    }
}
