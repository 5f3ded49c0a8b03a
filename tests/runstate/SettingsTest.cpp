// Settings: case-insensitive sections and keys, typed reads with defaults and validation.
#include "runstate/Settings.h"
#include "support/FileRights.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The settings hold enciphered passwords: their file, and the folder made for it, are readable by their
// owner only whatever the umask, also after a save.
TEST(SettingsTest, TheFileIsReadableByItsOwnerOnly)
{
    TestEnvironment env;
    const ScopedUmask umask(0);
    const QString path = env.file(QStringLiteral("private/settings.ini"));
    Settings settings(path);
    EXPECT_EQ(FileMode(path), 0600);
    settings.setValue(Settings::User, QStringLiteral("DB"), QStringLiteral("zmt.db"));
    settings.sync();
    EXPECT_EQ(FileMode(path), 0600);
    EXPECT_EQ(FileMode(env.file(QStringLiteral("private"))), 0700);
}

TEST(SettingsTest, DefaultsStoredValuesAndBadValues)
{
    TestEnvironment env;
    Settings& s = env.settings();
    EXPECT_EQ(s.integer(Settings::Main, QStringLiteral("fontSize"), 10, 6, 40), 10);
    s.setValue(Settings::Main, QStringLiteral("fontSize"), 12);
    EXPECT_EQ(s.integer(Settings::Main, QStringLiteral("fontSize"), 10, 6, 40), 12);
    s.setValue(Settings::Main, QStringLiteral("fontSize"), QStringLiteral("крупный"));
    EXPECT_EQ(s.integer(Settings::Main, QStringLiteral("fontSize"), 10, 6, 40), 10);
    s.setValue(Settings::Main, QStringLiteral("fontSize"), 400);
    EXPECT_EQ(s.integer(Settings::Main, QStringLiteral("fontSize"), 10, 6, 40), 10);
    s.setValue(Settings::Main, QStringLiteral("koef"), QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(s.number(Settings::Main, QStringLiteral("koef"), 1), 2.5);
    EXPECT_EQ(s.text(Settings::User, QStringLiteral("DB"), QStringLiteral("нет")), QStringLiteral("нет"));
}

TEST(SettingsTest, SectionAndKeyAreFoundWithoutRegardToCase)
{
    TestEnvironment env;
    const QString path = env.file(QStringLiteral("older.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[settings]\nTOCHOKRUGL=2\n[user]\nDB=/data/zmt.db\n");
    }
    Settings s(path);
    EXPECT_EQ(s.integer(Settings::Main, QStringLiteral("tochOkrugl"), 3, 0, 15), 2);
    EXPECT_EQ(s.text(Settings::User, QStringLiteral("DB")), QStringLiteral("/data/zmt.db"));
    // A write lands on the stored spelling, not beside it.
    s.setValue(Settings::Main, QStringLiteral("tochOkrugl"), 4);
    s.sync();
    Settings again(path);
    EXPECT_EQ(again.integer(QStringLiteral("SETTINGS"), QStringLiteral("tochokrugl"), 3, 0, 15), 4);
}

} // namespace
