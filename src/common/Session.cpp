/*
 * Asks for a sign-in when no role is set, and closes the session's database.
 */
#include "common/Session.h"

#include "common/Database.h"

Session::Session() = default;
Session::~Session() = default;

bool AdministratorSignedIn(Session& session)
{
    // The callback's result is dropped; the role read below decides.
    if (!session.SignedInUserRole && session.RequestSignIn)
        (void)session.RequestSignIn();
    return session.SignedInUserRole == 0;
}

void CloseDatabase(Session& session)
{
    if (session.CurrentDatabase)
        session.CurrentDatabase->close();
    session.CurrentDatabase.reset();
}
