// The commands on the database file of the main window's "Файл" and "Сервис" menus: create, open,
// save a copy, copy to and restore from a removable drive, compact, archive, mail, check and repair,
// the move to a new period's database and the folder of the database. The files, folders and drives
// come from the main window's choosers; the window closes its child windows before the database
// changes and sets its menus for the database open afterwards.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class frmMain;

// Where the database commands get their files, folders and drives, and how they start the mail
// program; the window uses the standard dialogs, the drive chooser and RunAndWait, tests their own.
// An empty answer means the person cancelled.
struct DatabaseFileChoosers {
    std::function<QString(const QString& caption, const QString& folder, const QString& filter)> openFile;
    std::function<QString(const QString& caption, const QString& proposed, const QString& filter)> saveFile;
    std::function<QString(const QString& caption, const QString& folder)> folder;
    std::function<QString()> drive;
    std::function<std::optional<int>(const QString& program, const QStringList& arguments, QString* error)> runProgram;
    // Opens a web address in the desktop's browser; false when none could be started.
    std::function<bool(const QString& url)> openUrl;
};

// Gives the database file items of the main window their commands.
void RegisterDatabaseFileCommands(frmMain& main);
