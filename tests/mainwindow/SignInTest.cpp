// Signing a user in against the table USERS: the role comes from the checked row only.
#include "mainwindow/SignIn.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "secrets/ProgramPassword.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Runs one table of names and passwords through SignIn on a single session, so whatever an earlier
// case left behind has to be undone before the next one.
TEST(SignInTest, ChecksThePasswordOfTheNamedUser)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    // The row must hold a real hash. An empty one would turn this user into one without a
    // password, and the refusals below would test nothing.
    const QString hashed = ProgramPassword::hash(QStringLiteral("Ключ"));
    ASSERT_FALSE(hashed.isEmpty());
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DELETE FROM users")));
    // The five bound values fill the question marks in row order, the hash being the second. NULL
    // and '' are written out, because both forms of a missing password are tested.
    ASSERT_TRUE(Sql::execute(db,
        QStringLiteral("INSERT INTO users (NAIM, ROLE, PSSW) VALUES (?, 0, ?), (?, 0, NULL), "
                       "(?, 0, ''), (?, 1, NULL)"),
        { QStringLiteral("Админ"), hashed, QStringLiteral("Администратор"), QStringLiteral("Без пароля"),
            QStringLiteral("Оператор") }));

    struct Case {
        const char* name;
        const char* password;
        std::optional<int> role; // nullopt: refused
    };
    const Case cases[] = {
        { "Админ", "Ключ", 0 },
        { "Админ", " Ключ ", 0 }, // blanks at both ends do not count, as when it was stored
        { "Админ", "ключ", std::nullopt },
        { "Админ", "", std::nullopt },
        { "Администратор", "", 0 }, // NULL password
        { "Без пароля", "", 0 }, // empty password
        { "Без пароля", "x", std::nullopt },
        { "Никто", "", std::nullopt },
        { "Оператор", "", 1 },
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        Session& s = env.session();
        // Without these resets a refused case could pass or fail on the role and name of the case
        // before it.
        s.signIn.SignedInUserRole.reset();
        s.signIn.SignedInUserName.reset();
        // A marker login: a refusal must leave it in place, a success must replace it with the new
        // name.
        env.settings().setValue(Settings::User, QStringLiteral("Login"), QStringLiteral("прежний"));
        const SignInResult r = SignIn(s, name, QString::fromUtf8(c.password));
        // Role 0 is a valid role, so success is judged by has_value() and not by the number.
        EXPECT_EQ(r.signedIn, c.role.has_value());
        EXPECT_EQ(s.signIn.SignedInUserRole, c.role);
        if (c.role) {
            EXPECT_TRUE(r.refusal.isEmpty());
            EXPECT_EQ(s.signIn.SignedInUserName, name);
            EXPECT_EQ(LastSignedInUser(s), name);
        } else {
            EXPECT_EQ(r.refusal, QStringLiteral("Неверный пароль, введите заново!"));
            EXPECT_FALSE(s.signIn.SignedInUserName);
            EXPECT_EQ(LastSignedInUser(s), QStringLiteral("прежний"));
        }
    }
}

TEST(SignInTest, AdministratorIsAskedForOnlyWhileNobodySignedIn)
{
    TestEnvironment env;
    Session& s = env.session();
    int asked = 0;
    std::optional<int> roleGiven;
    // Plays the sign-in dialog. An empty roleGiven stands for a cancelled dialog: the role stays
    // unset and false is returned.
    s.RequestSignIn = [&] {
        ++asked;
        s.signIn.SignedInUserRole = roleGiven;
        return roleGiven.has_value();
    };
    EXPECT_FALSE(AdministratorSignedIn(s)); // cancelled
    roleGiven = 1;
    EXPECT_FALSE(AdministratorSignedIn(s));
    // The stored role 1 answers this call, so the count stays at 2: one for the cancelled dialog
    // and one for the operator.
    EXPECT_FALSE(AdministratorSignedIn(s)); // a signed-in operator is not asked again
    EXPECT_EQ(asked, 2);
    // Clearing the role makes the next call ask again, the third time. The call after it finds
    // role 0 stored and does not ask.
    s.signIn.SignedInUserRole.reset();
    roleGiven = 0;
    EXPECT_TRUE(AdministratorSignedIn(s));
    EXPECT_TRUE(AdministratorSignedIn(s));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(LastSignedInUser(env.session()), QStringLiteral("Администратор"));
}

} // namespace
