/*
 * Opens or creates the database file at the given path and lets go of the connection on return, so
 * the caller learns only whether the file could be opened; the remaining functions ignore their
 * arguments and report an empty string, success or nothing.
 */
#include "app/PendingServices.h"

#include "common/Database.h"
#include "common/Prompt.h"

#include <QFileInfo>

void WriteLog(const QString&)
{
}

QString ListCollections(Prompt&, bool, bool)
{
    return {};
}

bool OpenOrCreateDatabase(const QString& path, bool createNew, Prompt& prompt)
{
    // Only opens or creates the engine's file: no structure work.
    if (!createNew && !QFileInfo::exists(path)) {
        prompt.message(
            QStringLiteral("Файл базы данных ") + path + QStringLiteral(" не найден!"), Prompt::Icon::Critical);
        return false;
    }
    Database::Options options;
    options.create = createNew;
    QString error;
    auto db = Database::open(path, options, &error);
    if (!db) {
        prompt.message(error, Prompt::Icon::Critical);
        return false;
    }
    return true;
}

bool StripNameLineBreaks(Database&)
{
    return true;
}

void CheckSeasonTable(Database&)
{
}
