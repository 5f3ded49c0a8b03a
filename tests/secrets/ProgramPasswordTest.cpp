// The program password: hashed storage, the start-up check and the upgrade of old clear values.
#include "secrets/ProgramPassword.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Checks how a password gets into the settings and is compared there: storing writes a hash under
// this key, and a start-up check compares the typed text with it or, on a match with an old clear
// text, replaces that text by a hash. Each test that needs settings builds its own environment, so
// none depends on another's stored value.
const QString kKey = QStringLiteral("Passw");

// Reads the raw text past ProgramPassword, so a test can tell a hash from a value still in the
// clear.
QString storedValue(TestEnvironment& env)
{
    return env.settings().text(Settings::User, kKey);
}

TEST(ProgramPasswordTest, StoredAsASaltedHashNeverInTheClear)
{
    TestEnvironment env;
    ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("Пароль1")));
    const QString first = storedValue(env);
    EXPECT_FALSE(first.contains(QStringLiteral("Пароль1")));
    EXPECT_TRUE(ProgramPassword::isHash(first));
    EXPECT_TRUE(ProgramPassword::isSet(env.settings()));
    // A fresh salt each time: the same password never gives the same stored text.
    ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("Пароль1")));
    EXPECT_NE(storedValue(env), first);
}

TEST(ProgramPasswordTest, StartupCheck)
{
    TestEnvironment env;
    ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("Пароль1")));
    // Spaces around the typed text are dropped before comparing, but case counts, and an empty
    // text does not pass while a password is set.
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {
        { "Пароль1", true },
        { "  Пароль1 ", true },
        { "пароль1", false },
        { "Пароль", false },
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ProgramPassword::check(env.settings(), QString::fromUtf8(c.typed)), c.accepted);
    }
}

TEST(ProgramPasswordTest, OldClearValueAcceptedOnceThenHashed)
{
    TestEnvironment env;
    env.settings().setValue(Settings::User, kKey, QStringLiteral("старый"));
    EXPECT_FALSE(ProgramPassword::check(env.settings(), QStringLiteral("другой")));
    // A failed check must not rewrite the old value, or a wrong guess would become the password.
    EXPECT_EQ(storedValue(env), QStringLiteral("старый"));

    EXPECT_TRUE(ProgramPassword::check(env.settings(), QStringLiteral(" старый ")));
    EXPECT_TRUE(ProgramPassword::isHash(storedValue(env)));
    // This one goes against the hash, which was therefore made from the trimmed text.
    EXPECT_TRUE(ProgramPassword::check(env.settings(), QStringLiteral("старый")));
}

TEST(ProgramPasswordTest, StoringTrimsAndEmptyRemoves)
{
    TestEnvironment env;
    ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral(" с пробелами ")));
    EXPECT_TRUE(ProgramPassword::check(env.settings(), QStringLiteral("с пробелами")));

    for (const char* empty : { "", "   " }) {
        ASSERT_TRUE(ProgramPassword::store(env.settings(), QString::fromUtf8(empty)));
        EXPECT_FALSE(ProgramPassword::isSet(env.settings()));
    }
}

TEST(ProgramPasswordTest, DamagedHashTextIsAnOrdinaryValue)
{
    // A stored text that only looks like a hash is compared as it stands, never decoded as one.
    for (const char* stored :
        { "pbkdf2-sha256$x$AAAA$AAAA", "pbkdf2-sha256$0$AAAA$AAAA", "pbkdf2-sha256$10$!!$AAAA" }) {
        SCOPED_TRACE(stored);
        // The x, the 0 and the !! are each enough to fail the test, though the prefix and all four
        // parts are there.
        EXPECT_FALSE(ProgramPassword::isHash(QString::fromUtf8(stored)));
        EXPECT_TRUE(ProgramPassword::matches(QString::fromUtf8(stored), QString::fromUtf8(stored)));
        EXPECT_FALSE(ProgramPassword::matches(QString::fromUtf8(stored), QStringLiteral("x")));
    }
}

} // namespace
