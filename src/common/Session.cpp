#include "common/Session.h"

#include "common/Database.h"

Session::Session() = default;
Session::~Session() = default;

void CloseDatabase(Session& session)
{
    if (session.CurrentDatabase)
        session.CurrentDatabase->close();
    session.CurrentDatabase.reset();
}
