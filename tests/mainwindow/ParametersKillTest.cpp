// The OK of "Параметры" is one step for the files on the disk: a program killed anywhere in it leaves
// the settings file and the database agreeing after the next start (both as before, or both as chosen),
// and the person is told whether the interrupted change was completed or undone.
#include "database/DatabaseFile.h"
#include "mainwindow/ProgramParameters.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "support/ScriptedPrompt.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kKillAt = u"EDOKRON_TEST_KILL_AT"_s;

// The program as it runs on the files beside `databasePath`: the settings file "settings.ini" there.
struct Program {
    explicit Program(const QString& databasePath)
        : settings(QFileInfo(databasePath).dir().filePath(u"settings.ini"_s))
    {
        session.settings = &settings;
        session.prompt = &prompt;
        session.folder = ProgramFolder(QFileInfo(databasePath).absolutePath());
    }
    ~Program() { CloseDatabase(session); }
    Settings settings;
    ScriptedPrompt prompt;
    Session session;
};

// Another copy of the program: opens the database, turns the store accounting and the rounding in
// "Параметры" and confirms, and is killed at the step the test names.
int confirmParameters(const QString& databasePath)
{
    Program program(databasePath);
    if (!OpenDatabaseForUse(program.session, databasePath))
        return 3;
    program.session.databaseLife.NewDatabaseCreated = true;
    ParameterValues values = LoadParameters(program.session);
    values.vestSkl = !values.vestSkl;
    values.rounding = u"2"_s;
    const int killAt = qEnvironmentVariableIntValue(kKillAt.toUtf8().constData());
    const ParametersSaveResult saved = SaveParameters(program.session, values, [killAt](ParametersStep step) {
        if (static_cast<int>(step) == killAt)
            ::kill(::getpid(), SIGKILL);
    });
    return saved.saved ? 0 : 4;
}

const bool kConfirmsParameters = SecondCopy::addPart("confirm-parameters", confirmParameters);

TEST(ParametersKill, AKillAnywhereInTheOkLeavesTheSettingsAndTheDatabaseAgreeing)
{
    ASSERT_TRUE(kConfirmsParameters);
    const struct {
        const char* name;
        std::optional<ParametersStep> killAt;
        bool chosen; // both as chosen after the start, or both as before
        const char* told; // what the start says, "" for nothing
    } cases[] = {
        { "killed with the journal written", ParametersStep::Journaled, false, "отменено" },
        { "killed as the settings file changed", ParametersStep::SettingsWritten, false, "отменено" },
        { "killed after the commit", ParametersStep::Committed, true, "завершено" },
        { "not killed", std::nullopt, true, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        Database& db = env.createDatabase(u"zmt.db"_s);
        ASSERT_TRUE(Sql::execute(db, "UPDATE INF SET VestSkl = -1"));
        env.settings().setValue(Settings::User, u"tochOkrugl"_s, u"3"_s);
        env.settings().setValue(Settings::Main, u"tochOkrugl"_s, u"3"_s);
        ASSERT_TRUE(env.settings().write());
        const QString path = env.file(u"zmt.db"_s);
        CloseDatabase(env.session());

        QProcessEnvironment extra;
        extra.insert(kKillAt, QString::number(c.killAt ? static_cast<int>(*c.killAt) : -1));
        QString output;
        const int exit = SecondCopy::runPart(u"confirm-parameters"_s, path, extra, &output);
        EXPECT_EQ(exit, c.killAt ? -1 : 0) << output.toStdString();

        // The next start: the database opened, then what was interrupted made whole.
        Program next(path);
        ASSERT_TRUE(OpenDatabaseForUse(next.session, path)) << next.prompt.messageTexts().join('\n').toStdString();
        next.session.databaseLife.NewDatabaseCreated = true;
        ResolveInterruptedParameters(next.session);
        const std::optional<bool> store = InfSwitch(next.session.db(), u"VestSkl"_s);
        ASSERT_TRUE(store);
        EXPECT_EQ(*store, !c.chosen);
        EXPECT_EQ(next.settings.text(Settings::User, u"tochOkrugl"_s), c.chosen ? u"2"_s : u"3"_s);
        EXPECT_EQ(next.settings.text(Settings::Main, u"tochOkrugl"_s), c.chosen ? u"2"_s : u"3"_s);
        EXPECT_EQ(next.session.startup.RoundingDigits, c.killAt ? (c.chosen ? 2 : 3) : 3);
        const QString told = next.prompt.messageTexts().join('\n');
        if (*c.told)
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
        else
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        // Made whole once: the next start finds nothing to do.
        next.prompt.messages.clear();
        ResolveInterruptedParameters(next.session);
        EXPECT_TRUE(next.prompt.messageTexts().isEmpty());
    }
}

} // namespace
