/*
 * Gives tests real database files without building the standard one each time. The first call in
 * the process creates it in a temporary folder, and later calls copy that file into their own
 * environment, so changes made by one test do not reach another.
 */
#include "support/StandardDatabase.h"

#include "common/Prompt.h"
#include "database/OpenOrCreateDatabase.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "seed/NewDatabase.h"
#include "sql/Database.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The made file, shared by every test of the program; empty when making it failed.
QString madeFile()
{
    // Declared before `path`, whose initialiser needs the folder; it lasts until the program ends.
    // The initialiser runs once, so a failed creation is remembered too and fails each later test
    // that asks for the file.
    static QTemporaryDir home;
    static const QString path = [] {
        const QString file = QDir(home.path()).filePath(QStringLiteral("standard.db"));
        SilentPrompt prompt;
        Session session;
        session.folder = ProgramFolder(home.path());
        session.prompt = &prompt;
        PresetNewDatabaseHost host;
        const bool made = CreateNewDatabase(session, file, host) == -1;
        // Closed before the path is handed out, since the file is copied as a plain file.
        CloseDatabase(session);
        return made ? file : QString();
    }();
    return path;
}

} // namespace

Database& OpenStandardDatabase(TestEnvironment& env, const QString& name)
{
    const QString source = madeFile();
    const QString target = env.file(name);
    // QFile::copy does not overwrite, so `name` must be new in the environment's folder: a second
    // database in one test needs another name.
    if (source.isEmpty() || !QFile::copy(source, target))
        ADD_FAILURE() << "cannot make the standard database";
    Session& session = env.session();
    session.DatabasePath = target;
    QString error;
    session.CurrentDatabase = Database::open(target, Database::Options {}, &error);
    if (!session.CurrentDatabase)
        ADD_FAILURE() << "cannot open the standard database: " << error.toStdString();
    return *session.CurrentDatabase;
}

QString MakeDatabaseFile(TestEnvironment& env)
{
    const QString path = env.file(QStringLiteral("base.db"));
    SilentPrompt quiet;
    // The second call runs only if the first succeeded.
    EXPECT_TRUE(OpenOrCreateDatabase(path, true, quiet) && OpenOrCreateDatabase(path, false, quiet));
    env.settings().setValue(Settings::User, QStringLiteral("DB"), path);
    return path;
}
