// The action log and the norms-change log in the program folder.
#include "common/ActionLog.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Writes to both logs in a temporary program folder and compares the files byte by byte or by
// size. The action log gets dated entries and is moved to a backup once it grows past its limit;
// the norms-change log gets plain text and starts over on request. The helpers read a whole file,
// giving empty bytes if it cannot be opened, and prepare a log of a chosen size.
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
    // Grows the file to the wanted size or cuts it: with 10 the 14 bytes just written lose their
    // last 4.
    ASSERT_TRUE(f.resize(size));
}

TEST(WriteLogTest, FirstEntryCreatesTheFileWithDateTimeAndText)
{
    TestEnvironment env;
    WriteLog(QStringLiteral("Открыто главное окно"));
    WriteLog(QString());
    const QString text = QString::fromUtf8(contents(env.file(QStringLiteral("logger"))));
    // The second entry has an empty text and must still get its date, time and line ends.
    const QRegularExpression entry(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\(\\d\\d:\\d\\d:\\d\\d\\): Открыто главное окно\n\r\n"
                       "\\d\\d\\.\\d\\d\\.\\d{4} \\(\\d\\d:\\d\\d:\\d\\d\\): \n\r\n$"));
    EXPECT_TRUE(entry.match(text).hasMatch()) << text.toStdString();
}

TEST(WriteLogTest, RotatesOnlyAbove15MiBAndReplacesTheBackup)
{
    TestEnvironment env;
    const QString log = env.file(QStringLiteral("logger"));
    const QString backup = env.file(QStringLiteral("logger_backup"));

    // 15 MiB is 15 * 1024 * 1024 = 15728640 bytes. The entry takes 23 bytes of date and time, 1 of
    // text and 3 of line ends, so the log stops 73 bytes short of it.
    fill(log, 15728640 - 100); // 15.00 MiB after the entry: kept
    WriteLog(QStringLiteral("a"));
    EXPECT_TRUE(QFileInfo::exists(log));
    EXPECT_FALSE(QFileInfo::exists(backup));

    fill(backup, 10);
    fill(log, 15740000); // 15.01 MiB: rotated right after the entry
    WriteLog(QStringLiteral("последняя запись"));
    EXPECT_FALSE(QFileInfo::exists(log));
    ASSERT_TRUE(QFileInfo::exists(backup));
    // Larger than the prepared log, so the old 10-byte backup was replaced and the last entry
    // moved along with the rest.
    EXPECT_GT(QFileInfo(backup).size(), 15740000);
    EXPECT_TRUE(contents(backup).endsWith(QStringLiteral("): последняя запись\n\r\n").toUtf8()));

    WriteLog(QStringLiteral("новый"));
    EXPECT_TRUE(contents(log).endsWith(QStringLiteral("): новый\n\r\n").toUtf8()));
    // A size this small proves that a new log was begun after the rotation.
    EXPECT_LT(QFileInfo(log).size(), 100);
}

TEST(WriteLogTest, FailedRotationKeepsTheLog)
{
    TestEnvironment env;
    const QString log = env.file(QStringLiteral("logger"));
    // A folder in the backup's place cannot be replaced: the entries must stay in "logger".
    ASSERT_TRUE(QDir(env.folder()).mkpath(QStringLiteral("logger_backup/inside")));
    fill(log, 15740000);
    WriteLog(QStringLiteral("x"));
    EXPECT_TRUE(QFileInfo::exists(log));
    // Growth shows that the entry was written even though the rotation failed.
    EXPECT_GT(QFileInfo(log).size(), 15740000);
}

TEST(WriteSanpinLogTest, AppendsAndRestarts)
{
    TestEnvironment env;
    const QString path = env.file(QStringLiteral("logNewSanpin.txt"));
    WriteSanpinLog(QStringLiteral("первая"), true);
    WriteSanpinLog(QStringLiteral("\r\n\r\nРаздел\r\nстрока"));
    // Without the flag the text is added to the end, its own line breaks untouched, and each call
    // closes with the same three characters.
    EXPECT_EQ(contents(path), QStringLiteral("первая\n\r\n\r\n\r\nРаздел\r\nстрока\n\r\n").toUtf8());
    WriteSanpinLog(QStringLiteral("заново"), true);
    EXPECT_EQ(contents(path), QStringLiteral("заново\n\r\n").toUtf8());
}

} // namespace
