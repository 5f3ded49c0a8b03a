// Signing a user of the table USERS in by name and password. The signed-in role, not the name kept
// in the settings, is what grants the rights of an administrator.
#pragma once

#include <QString>

class Session;

struct SignInResult {
    bool signedIn = false;
    // The message to show when the user was not signed in.
    QString refusal;
};

// Checks the password (blanks at both ends removed) against USERS.PSSW of the user named `name`;
// a user without a stored password is matched by an empty one. On success sets the session's
// signed-in name and role and remembers the name in "User" Login.
[[nodiscard]] SignInResult SignIn(Session& session, const QString& name, const QString& password);

// The user chosen last ("User" Login), "Администратор" when none was.
QString LastSignedInUser(const Session& session);
