// The database a new user starts with: made once per test program from the standard data package the
// build ships, then copied for each test so that every test starts from the same file.
#pragma once

#include <QString>

class Database;
class TestEnvironment;

// Copies the standard database into the environment's folder and opens it as the session's database.
Database& OpenStandardDatabase(TestEnvironment& env, const QString& name = QStringLiteral("standard.db"));

// A database file of the program made by the program's own first open and then closed, so not in use,
// named by the setting DB as the start-up reads it; its path.
QString MakeDatabaseFile(TestEnvironment& env);
