// The main window's load decided without a window: switches, settings, folders and the session.
#include "mainwindow/MainWindowLoad.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/FileRights.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(MainWindowLoadTest, SwitchesDecideWhatTheWindowShows)
{
    struct Case {
        const char* name;
        bool newDatabase;
        const char* inf; // the INF update; null: the INF row is deleted
        bool normsOn;
        std::optional<bool> store;
    };
    const Case cases[] = {
        { "norms and store on", true, "UPDATE INF SET norms = -1, VestSkl = -1", true, true },
        { "both off", true, "UPDATE INF SET norms = 0, VestSkl = 0", false, false },
        { "store switch empty", true, "UPDATE INF SET norms = -1, VestSkl = NULL", true, std::nullopt },
        { "no INF row", true, nullptr, false, std::nullopt },
        { "database not new", false, "UPDATE INF SET norms = -1, VestSkl = -1", true, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        Database& db = env.createDatabase();
        ASSERT_TRUE(Sql::execute(db, c.inf ? QString::fromUtf8(c.inf) : QStringLiteral("DELETE FROM INF")));
        Session& s = env.session();
        s.databaseLife.NewDatabaseCreated = c.newDatabase;
        const MainWindowLoadResult r = MainWindowLoad(s, env.file(QString()));
        EXPECT_EQ(r.normsOn, c.normsOn);
        EXPECT_EQ(r.storeAccounting, c.store);
        EXPECT_EQ(r.databaseMenus, c.newDatabase);
        EXPECT_TRUE(s.databaseLife.DatabaseCheckPending);
        EXPECT_EQ(s.search.FindTableIndex, -1);
    }
}

// The working folders are made their owner's only, whatever the umask: nobody else may change or swap
// the archives, printed forms and exports kept there.
TEST(MainWindowLoadTest, SettingsAndFolders)
{
    TestEnvironment env;
    env.createDatabase();
    const ScopedUmask umask(0);
    env.settings().setValue(Settings::Main, QStringLiteral("Tool1"), QStringLiteral("False"));
    const MainWindowLoadResult r = MainWindowLoad(env.session(), env.file(QString()));
    EXPECT_TRUE(r.toolbarChecked);
    EXPECT_FALSE(r.operationsChecked);
    EXPECT_TRUE(r.statusBarChecked);
    EXPECT_FALSE(r.assistantAvailable);
    EXPECT_TRUE(r.foldersMissing.isEmpty());
    for (const char* folder : { "Архив", "Документы", "Импорт", "Экспорт" })
        EXPECT_EQ(FileMode(env.file(QString::fromUtf8(folder))), 0700) << folder;
}

} // namespace
