/*
 * Sets up a Session in a temporary folder and makes database files there in three ways: empty,
 * through the program's structure code, or stopped at an earlier structure. The first two become
 * the session's current database; the older one is only a file whose path is returned.
 */
#include "support/TestEnvironment.h"

#include "database/LaterColumns.h"
#include "database/OpenOrCreateDatabase.h"
#include "database/StructureCheck.h"
#include "sql/Database.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

TestEnvironment::TestEnvironment()
{
    m_session.folder = ProgramFolder(m_dir.path());
    m_settings = std::make_unique<Settings>(file(QStringLiteral("settings.ini")));
    // The session holds plain pointers to the settings and prompt, which this object owns.
    m_session.settings = m_settings.get();
    m_session.prompt = &m_prompt;
    // A fixed date keeps results from depending on the day the tests run.
    m_session.clock = [] { return QDate(2026, 12, 13); };
}

// Runs before the members are destroyed, so the database is closed while its folder still exists.
TestEnvironment::~TestEnvironment()
{
    CloseDatabase(m_session);
}

QString TestEnvironment::file(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

QString TestEnvironment::link(const QString& target, const QString& name, bool hard) const
{
    const QString made = file(name);
    const QByteArray from = QFile::encodeName(target);
    const QByteArray to = QFile::encodeName(made);
    // A failed link is reported, but the path is returned all the same.
    EXPECT_EQ(hard ? ::link(from.constData(), to.constData()) : ::symlink(from.constData(), to.constData()), 0);
    return made;
}

Database& TestEnvironment::openEmptyDatabase(const QString& name)
{
    QString error;
    Database::Options options;
    options.create = true;
    m_session.DatabasePath = file(name);
    m_session.CurrentDatabase = Database::open(m_session.DatabasePath, options, &error);
    if (!m_session.CurrentDatabase)
        ADD_FAILURE() << "cannot create test database: " << error.toStdString();
    return *m_session.CurrentDatabase;
}

Database& TestEnvironment::createDatabase(const QString& name)
{
    m_session.DatabasePath = file(name);
    // The second pass, in open mode, runs only if creation succeeded.
    if (!OpenOrCreateDatabase(m_session.DatabasePath, true, m_prompt)
        || !OpenOrCreateDatabase(m_session.DatabasePath, false, m_prompt))
        ADD_FAILURE() << "cannot create test database: " << m_prompt.messageTexts().join(u'\n').toStdString();
    QString error;
    m_session.CurrentDatabase = Database::open(m_session.DatabasePath, Database::Options {}, &error);
    if (!m_session.CurrentDatabase)
        ADD_FAILURE() << "cannot open test database: " << error.toStdString();
    return *m_session.CurrentDatabase;
}

QString TestEnvironment::createOlderDatabase(int laterStepsDone, const QString& name)
{
    const QString path = file(name);
    if (!OpenOrCreateDatabase(path, true, m_prompt)) {
        ADD_FAILURE() << "cannot create " << path.toStdString();
        return path;
    }
    // A local handle, separate from the session's database; each step runs only if the one before
    // it succeeded.
    auto db = Database::open(path, Database::Options {});
    if (!db || !CreateMissingFurtherTables(*db, m_prompt) || !AddLaterColumns(*db, m_prompt, laterStepsDone))
        ADD_FAILURE() << "cannot build the older structure: " << m_prompt.messageTexts().join(u'\n').toStdString();
    return path;
}
