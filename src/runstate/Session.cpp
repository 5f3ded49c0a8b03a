#include "runstate/Session.h"

#include "sql/Database.h"
#include "sql/Sql.h"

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
    if (session.CurrentDatabase)
        session.CurrentDatabase->close();
    session.CurrentDatabase.reset();
}
