// The OK of "Параметры" is one step for the files on the disk: a program killed anywhere in it leaves
// the settings file and the database agreeing after the next start (both as before, or both as chosen),
// and the person is told whether the interrupted change was completed or undone.
#include "database/DatabaseFile.h"
#include "mainwindow/ProgramParameters.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/ListCode.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "support/ScriptedPrompt.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QSqlRecord>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kKillAt = u"EDOKRON_TEST_KILL_AT"_s;
const QString kTurnAll = u"EDOKRON_TEST_TURN_ALL"_s;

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

// Every value of the dialog turned from what it shows (the rounding too, so that the settings file changes and
// the journal is written): every column of INF the OK writes then takes another value.
ParameterValues turnedEverything(Session& session)
{
    ParameterValues v = LoadParameters(session);
    for (bool* on : { &v.tipAndtip, &v.eatings, &v.norms, &v.vestSkl, &v.avtSpis, &v.sezonnost, &v.nds, &v.galka,
             &v.tkList, &v.dopRekvizit })
        *on = !*on;
    v.week = (v.week + 1) % 3;
    for (const ListItem& form : ListItems(session.db(), ListCode::ListMenuReqForms, {}).items)
        if (!v.schab || form.data != *v.schab) {
            v.schab = static_cast<int>(form.data);
            break;
        }
    v.ndsPercent = v.ndsPercent == u"18"_s ? u"20"_s : u"18"_s;
    v.timeout = QString::number(v.timeout.toLongLong() + 7);
    v.rounding = v.rounding == u"2"_s ? u"3"_s : u"2"_s;
    return v;
}

// Another copy of the program: opens the database, turns the store accounting and the rounding in
// "Параметры" (or, asked to, every value) and confirms, and is killed at the step the test names.
int confirmParameters(const QString& databasePath)
{
    Program program(databasePath);
    if (!OpenDatabaseForUse(program.session, databasePath))
        return 3;
    program.session.databaseLife.NewDatabaseCreated = true;
    ParameterValues values = LoadParameters(program.session);
    values.vestSkl = !values.vestSkl;
    values.rounding = u"2"_s;
    if (qEnvironmentVariableIsSet(kTurnAll.toUtf8().constData()))
        values = turnedEverything(program.session);
    const int killAt = qEnvironmentVariableIntValue(kKillAt.toUtf8().constData());
    const ParametersSaveResult saved = SaveParameters(program.session, values, [killAt](ParametersStep step) {
        if (static_cast<int>(step) == killAt)
            ::kill(::getpid(), SIGKILL);
    });
    return saved.saved ? 0 : 4;
}

const bool kConfirmsParameters = SecondCopy::addPart("confirm-parameters", confirmParameters);

// The columns of INF an UPDATE prepared while it is installed names, as the engine sees them.
int recordInfColumns(void* into, int action, const char* table, const char* column, const char*, const char*)
{
    if (action == SQLITE_UPDATE && table && column
        && QString::fromUtf8(table).compare(u"INF"_s, Qt::CaseInsensitive) == 0)
        static_cast<std::set<std::string>*>(into)->insert(column);
    if (action == SQLITE_INSERT && table && QString::fromUtf8(table).compare(u"INF"_s, Qt::CaseInsensitive) == 0)
        static_cast<std::set<std::string>*>(into)->insert("(a new row)");
    return SQLITE_OK;
}

// The organisation's row whole, column by column.
QVariantMap infRow(Database& db)
{
    QVariantMap row;
    EXPECT_TRUE(Sql::forEachRow(
        db, u"SELECT * FROM INF WHERE IDLU = (SELECT min(IDLU) FROM INF)"_s, {}, [&](const QSqlQuery& q) {
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
        }));
    return row;
}

// A new database as each case starts it: store accounting on, the automatic write-off off, rounding 3.
QString startingDatabase(TestEnvironment& env)
{
    Database& db = env.createDatabase(u"zmt.db"_s);
    EXPECT_TRUE(Sql::execute(db, "UPDATE INF SET VestSkl = -1, AvtSpis = 0"));
    env.settings().setValue(Settings::User, u"tochOkrugl"_s, u"3"_s);
    env.settings().setValue(Settings::Main, u"tochOkrugl"_s, u"3"_s);
    EXPECT_TRUE(env.settings().write());
    CloseDatabase(env.session());
    return env.file(u"zmt.db"_s);
}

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

// The next start decides whether an interrupted OK was committed by the state of the INF row its journal keeps:
// each column the OK writes (as the engine is asked to write it, whatever this test would list) must count.
// A database holding every written column as chosen but one was not committed, and the start must undo it;
// holding all of them as chosen, it completes it.
TEST(ParametersKill, EveryColumnTheOkWritesDecidesWhetherTheNextStartCompletesIt)
{
    ASSERT_TRUE(kConfirmsParameters);
    std::set<std::string> written;
    QVariantMap before, chosen;
    {
        TestEnvironment env;
        const QString path = startingDatabase(env);
        Program program(path);
        ASSERT_TRUE(OpenDatabaseForUse(program.session, path));
        program.session.databaseLife.NewDatabaseCreated = true;
        Database& db = *program.session.db();
        before = infRow(db);
        const ParameterValues turned = turnedEverything(program.session);
        sqlite3_set_authorizer(db.handle(), recordInfColumns, &written);
        const ParametersSaveResult saved = SaveParameters(program.session, turned);
        sqlite3_set_authorizer(db.handle(), nullptr, nullptr);
        ASSERT_TRUE(saved.saved) << program.prompt.messageTexts().join(u'\n').toStdString();
        chosen = infRow(db);
    }
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(written.count("(a new row)"), 0U);
    std::vector<std::string> cases(written.begin(), written.end());
    // Last, every column as chosen: the commit happened.
    cases.push_back({});
    for (const std::string& left : cases) {
        const QString column = QString::fromStdString(left);
        SCOPED_TRACE(left.empty() ? "every column as chosen" : "all as chosen but " + left);
        if (!left.empty()) {
            ASSERT_NE(chosen.value(column), before.value(column)) << "the turned values leave it as it was";
        }
        TestEnvironment env;
        const QString path = startingDatabase(env);
        // Killed as the settings file has changed, before the commit.
        QProcessEnvironment extra;
        extra.insert(kKillAt, QString::number(static_cast<int>(ParametersStep::SettingsWritten)));
        extra.insert(kTurnAll, u"1"_s);
        QString output;
        ASSERT_EQ(SecondCopy::runPart(u"confirm-parameters"_s, path, extra, &output), -1) << output.toStdString();

        Program next(path);
        ASSERT_TRUE(OpenDatabaseForUse(next.session, path)) << next.prompt.messageTexts().join('\n').toStdString();
        next.session.databaseLife.NewDatabaseCreated = true;
        for (const std::string& other : written) {
            if (other == left)
                continue;
            ASSERT_TRUE(Sql::execute(*next.session.db(),
                u"UPDATE INF SET \"%1\" = ? WHERE IDLU = (SELECT min(IDLU) FROM INF)"_s.arg(
                    QString::fromStdString(other)),
                { chosen.value(QString::fromStdString(other)) }));
        }
        ResolveInterruptedParameters(next.session);
        const bool completed = left.empty();
        const QString told = next.prompt.messageTexts().join('\n');
        EXPECT_TRUE(told.contains(completed ? u"завершено"_s : u"отменено"_s)) << told.toStdString();
        EXPECT_EQ(next.settings.text(Settings::User, u"tochOkrugl"_s), completed ? u"2"_s : u"3"_s);
        EXPECT_EQ(next.settings.text(Settings::Main, u"tochOkrugl"_s), completed ? u"2"_s : u"3"_s);
    }
}

} // namespace
