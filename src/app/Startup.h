// The program's start: the start-up values of the session, the splash and password windows, the
// database and the main window. It runs in two stages: a failure in the first ends that stage and
// start-up goes on with the second; a failure in a step of the second is reported and the next
// step runs. The windows are reached through StartupHost, so the sequence runs without a display.
#pragma once

#include "runstate/StartupSettings.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class NewDatabaseHost;
class ProgramFolder;
class Session;

// The windows start-up shows.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    // The splash window: waited for until it closes itself, or shown and left to close itself.
    virtual void showSplash(bool wait) = 0;
    // The password window; true only when the person typed the right password.
    virtual bool askPassword() = 0;
    virtual void showMainWindow() = 0;
    // The questionnaire and progress window of a new database; none: the presets, no progress.
    virtual NewDatabaseHost* newDatabaseWindows() { return nullptr; }
};

class Startup {
public:
    enum class Outcome {
        MainWindowShown,
        // The password was refused or the database could not be opened: no main window.
        Ended,
    };

    // The session must have its settings and prompt.
    Startup(Session& session, StartupHost& host);

    // `arguments`: the command line without the program's own name. First of all, a write past the
    // process's file-size limit is made to fail with its reason, as a write to a full disk does,
    // rather than end the program by the signal the system sends for it.
    Outcome run(const QStringList& arguments);
    // How long run() waited for the person (the splash it waits for, the password window, and a new
    // database's question and questionnaire), in milliseconds: the start-up trace leaves it out.
    [[nodiscard]] qint64 waitedMs() const { return m_waitedMs; }
    // Runs from the end of the last wait for the person (the splash closing, the password given).
    [[nodiscard]] const QElapsedTimer& sinceWaiting() const { return m_sinceWaiting; }

    // The database step: makes session.DatabasePath the session's open database, offering to create
    // a file that does not exist. False after any failure, which has been reported to the person.
    [[nodiscard]] bool openDatabase();

    // The "User" setting naming the database that starts open.
    static inline const QString DatabaseSettingKey = StartupSettings::DatabaseSettingKey;

    // "/m" anywhere in the command line, letter case respected.
    [[nodiscard]] static bool hasExclusiveSwitch(const QStringList& arguments);
    // The database used when the setting names none.
    static QString defaultDatabasePath(const ProgramFolder& folder);
    // The database path from the stored setting: the default when empty; a relative path is taken
    // within the program folder.
    static QString databasePath(const ProgramFolder& folder, const QString& stored);
    // Whether files can be made in the folder; when not, the system's reason goes to `why`.
    static bool programFolderWritable(const QString& folder, QString* why = nullptr);
    // The text shown for a failure nobody expected.
    static QString unexpectedErrorText(const QString& description);

private:
    void stageOne(const QStringList& arguments);
    [[nodiscard]] bool createDatabaseAt(const QString& path);
    // When the database file is missing and a restore kept the previous file beside it: offers to
    // put that file back. True when it is back, false when it could not be (said), nullopt when
    // there is none or the person declined.
    // Whether the database file's pages read (said when not); a file as this program closed it last is
    // not read again.
    [[nodiscard]] bool pagesRead(const QString& path);
    [[nodiscard]] std::optional<bool> putBackKeptFile(const QString& path);
    void reportUnexpected(const QString& description);
    // Counts a wait for the person that has just ended.
    void waited(const QElapsedTimer& waiting);
    // Runs one step; an exception is reported and false returned.
    template <typename Step> bool guarded(Step&& step);

    Session& m_session;
    StartupHost& m_host;
    qint64 m_waitedMs = 0;
    QElapsedTimer m_sinceWaiting;
};
