#include "mainwindow/MainWindowLoad.h"
#include "mainwindow/FindCommand.h"

#include "formats/Packages.h"
#include "mainwindow/MainMenu.h"
#include "nutrition/Season.h"
#include "runstate/OwnerOnly.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/InfSwitch.h"
#include "sql/NameLineBreaks.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMainLoad, "edokron.mainwindow.load")

MainWindowLoadResult MainWindowLoad(Session& session, const QString& programFolder)
{
    MainWindowLoadResult result;
    session.search.FindTableIndex = -1;
    session.statementRequests.StatementRequestCount = 0;
    session.databaseLife.DatabaseCheckPending = true;
    session.search.Find.FindActive = false;

    if (const Settings* settings = session.settings) {
        result.toolbarChecked = settings->flag(Settings::Main, QStringLiteral("Tool0"), true);
        result.operationsChecked = settings->flag(Settings::Main, QStringLiteral("Tool1"), true);
        result.statusBarChecked = settings->flag(Settings::Main, QStringLiteral("StBar"), true);
    }

    result.databaseMenus = session.databaseLife.NewDatabaseCreated;

    // Something of that name, folder or file, counts as present. A folder made here is the owner's only,
    // as its neighbours in the program folder are: nobody else may change or swap the archives, printed
    // forms and exports kept there before they are used.
    for (const char* folder : MainMenu::WorkingFolders) {
        const QString path = QDir(programFolder).filePath(QString::fromUtf8(folder));
        QString why;
        if (!QFileInfo::exists(path) && !OwnerOnly::makeFolder(path, &why)) {
            qCWarning(lcMainLoad).noquote() << "cannot create" << path << why;
            result.foldersMissing << path;
        }
    }

    if (session.databaseLife.NewDatabaseCreated) {
        const OpenedDatabaseState opened = PrepareOpenedDatabase(session);
        result.normsOn = opened.normsOn;
        result.storeAccounting = opened.storeAccounting;
    } else {
        result.normsOn = InfSwitch(session.db(), QStringLiteral("norms")).value_or(false);
    }
    result.assistantAvailable = QFileInfo::exists(session.startup.AssistantPagePath);
    return result;
}

OpenedDatabaseState PrepareOpenedDatabase(Session& session)
{
    OpenedDatabaseState state;
    static_cast<void>(SetDefaultCollection(session)); // a title that cannot be recorded is logged
    Database* db = session.db();
    state.normsOn = InfSwitch(db, QStringLiteral("norms")).value_or(false);
    if (db) {
        // A switch that cannot be read as a Boolean is not applied.
        state.storeAccounting = InfSwitchIfSet(db, QStringLiteral("VestSkl"));
        CheckSeasonTable(*db, session.prompt);
        if (!EnsurePlanMenuSearchField(*db))
            qCWarning(lcMainLoad) << "the plan-menu's search field was not added";
        if (!StripNameLineBreaks(*db))
            qCWarning(lcMainLoad) << "line breaks in names were not removed";
    }
    return state;
}
