// A temporary program folder per test and a test database made in it.
#pragma once

#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "support/ScriptedPrompt.h"

#include <QTemporaryDir>
#include <memory>

class Database;

// A Session whose program folder is a fresh temporary folder for the test's lifetime, with its own
// settings file, a ScriptedPrompt and a clock fixed on 13.12.2026.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString folder() const { return m_dir.path(); }
    QString file(const QString& name) const;
    // A hard or symbolic link to `target`, named `name` in the program folder; its path.
    QString link(const QString& target, const QString& name, bool hard) const;

    Settings& settings() { return *m_settings; }
    ScriptedPrompt& prompt() { return m_prompt; }
    Session& session() { return m_session; }
    const Session& session() const { return m_session; }

    // Opens (creating) an empty database file with the dialect registered, as the session's database.
    Database& openEmptyDatabase(const QString& name = QStringLiteral("test.db"));
    // Makes a database file through the real structure code (create mode, then open mode) and opens
    // it for exclusive use as the session's database. Messages of the structure code go to prompt().
    Database& createDatabase(const QString& name = QStringLiteral("test.db"));
    // Makes the file an older program would have left: the base tables, the further tables and the
    // first `laterStepsDone` later-column steps, nothing after them, not stamped. Returns its path;
    // the file is closed, ready to be filled and opened.
    QString createOlderDatabase(int laterStepsDone, const QString& name = QStringLiteral("old.db"));

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    ScriptedPrompt m_prompt;
    Session m_session;
};
