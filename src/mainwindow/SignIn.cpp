#include "mainwindow/SignIn.h"

#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "secrets/ProgramPassword.h"
#include "sql/Sql.h"

#include <QSqlQuery>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kLoginKey = u"Login"_s;

} // namespace

SignInResult SignIn(Session& session, const QString& name, const QString& password)
{
    SignInResult out;
    // An unknown name and a wrong password read the same, so names cannot be guessed.
    out.refusal = u"Неверный пароль, введите заново!"_s;
    if (!session.db())
        return out;
    const QString typed = password.trimmed();
    std::optional<QVariant> role;
    // Two rows may share a name; the one whose password matches signs in.
    const bool ran = Sql::forEachRow(*session.db(), u"SELECT ROLE, PSSW FROM users WHERE NAIM = ? ORDER BY IDU"_s,
        { name }, [&](const QSqlQuery& q) {
            if (!role && ProgramPassword::matches(q.value(1).toString(), typed))
                role = q.value(0);
        });
    if (!ran) {
        out.refusal = u"Не удалось проверить пароль."_s;
        return out;
    }
    if (!role)
        return out;
    bool ok = false;
    const int value = role->toInt(&ok);
    // A user without a readable role has no rights: -1 is no role of the table.
    session.signIn.SignedInUserRole = ok && !role->isNull() ? value : -1;
    session.signIn.SignedInUserName = name;
    if (session.settings)
        session.settings->setValue(Settings::User, kLoginKey, name);
    out.signedIn = true;
    out.refusal.clear();
    return out;
}

QString LastSignedInUser(const Session& session)
{
    const QString last = session.settings ? session.settings->text(Settings::User, kLoginKey) : QString();
    return last.isEmpty() ? u"Администратор"_s : last;
}
