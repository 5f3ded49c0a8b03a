#include "runstate/Session.h"

#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QDebug>
#include <QFile>
#include <sys/stat.h>

Session::Session() = default;
Session::~Session() = default;

bool AdministratorSignedIn(Session& session)
{
    if (!session.signIn.SignedInUserRole && session.db()) {
        // A database with no administrator yet (a new one has only an operator and a user) is being
        // set up: the person at the program may fill the organisation card and add the administrator.
        // Once one exists, only a signed-in administrator may; a count that fails grants nothing.
        const auto administrators = CountRows(session.db(), QStringLiteral("SELECT * FROM USERS WHERE ROLE = 0"));
        if (administrators && *administrators == 0)
            return true;
    }
    if (!session.signIn.SignedInUserRole && session.RequestSignIn)
        (void)session.RequestSignIn();
    return session.signIn.SignedInUserRole == 0;
}

void CloseDatabase(Session& session)
{
    const QString path = session.CurrentDatabase ? session.CurrentDatabase->path() : QString();
    if (session.CurrentDatabase)
        session.CurrentDatabase->close();
    session.CurrentDatabase.reset();
    // Noted only when it changed, so that a close writes the settings file only after work on the file.
    if (const QString stamp = DatabaseFileStamp(path);
        session.settings && !stamp.isEmpty() && session.settings->text(Settings::Main, ClosedDatabaseKey) != stamp) {
        session.settings->setValue(Settings::Main, ClosedDatabaseKey, stamp);
        if (!session.settings->write())
            qWarning() << "the closed database was not noted in the settings";
    }
}

QString DatabaseFileStamp(const QString& path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // The time of the inode's change as well: a program that writes into the file and puts its time of
    // change back (utime) cannot put that one back, so a file damaged in place is told from the one closed.
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(info.st_dev)
        .arg(info.st_ino)
        .arg(info.st_size)
        .arg(info.st_mtim.tv_sec)
        .arg(info.st_mtim.tv_nsec, 9, 10, QLatin1Char('0'))
        .arg(info.st_ctim.tv_sec)
        .arg(info.st_ctim.tv_nsec, 9, 10, QLatin1Char('0'));
}
