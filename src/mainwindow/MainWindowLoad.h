// What the main window's load decides and does without a window: the session's find and check
// state, the default recipe collection of a new database, the working folders, the organisation's
// switches and the tidying of a new database. The window applies the result to its menus.
#pragma once

#include <QStringList>
#include <optional>

class Session;

struct MainWindowLoadResult {
    // The view items as the settings "Tool0", "Tool1" and "StBar" left them (on when absent).
    bool toolbarChecked = true;
    bool operationsChecked = true;
    bool statusBarChecked = true;
    // The database keeps norms (INF.norms): the norm items and buttons are enabled.
    bool normsOn = false;
    // False when no database was just opened or created: the database menus are switched off.
    bool databaseMenus = true;
    // Store accounting (INF.VestSkl) for a new database, when it can be read as a Boolean; the
    // store group is left as it is otherwise.
    std::optional<bool> storeAccounting;
    // The assistant page exists: its item and button stay.
    bool assistantAvailable = false;
    // Working folders that could not be created (logged).
    QStringList foldersMissing;
};

// What a database just opened or created gives the menus.
struct OpenedDatabaseState {
    // The database keeps norms (INF.norms).
    bool normsOn = false;
    // Store accounting (INF.VestSkl) when it can be read as a Boolean.
    std::optional<bool> storeAccounting;
};

// The load's steps for a database just opened or created: its default recipe collection, the
// season table and the tidying of names; then its switches for the menus.
[[nodiscard]] OpenedDatabaseState PrepareOpenedDatabase(Session& session);

// Runs the load's steps in the system's order and says what the window is to show. `programFolder`
// is where the working folders "Архив", "Документы", "Импорт" and "Экспорт" are made.
[[nodiscard]] MainWindowLoadResult MainWindowLoad(Session& session, const QString& programFolder);
