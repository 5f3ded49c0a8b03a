/*
 * Fills a list with user names from the database, proposes the one who signed in last, and passes
 * the chosen name and password to SignIn. A refusal is shown through tryAgain and the window stays
 * open; success accepts the dialog, which ShowSignIn turns into true.
 */
#include "mainwindow/ui/frmLoginMulti.h"

#include "common/Prompt.h"
#include "common/Version.h"
#include "mainwindow/SignIn.h"
#include "runstate/Session.h"
#include "sql/Sql.h"
#include "widgets/ui/ComboTypeAhead.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

frmLoginMulti::frmLoginMulti(Session& session, QWidget* parent)
    : PasswordDialog(session, u"OK"_s, parent, false)
    , m_session(session)
{
    setObjectName(u"frmLoginMulti"_s);
    setWindowTitle(ApplicationTitle);
    auto* frame = new QGroupBox(u"Введите данные для входа"_s, this);
    m_login = new QComboBox(frame);
    m_login->setObjectName(u"txtLogin"_s);
    AttachComboTypeAhead(m_login, m_session);
    auto* form = new QFormLayout(frame);
    form->addRow(u"Пользователь:"_s, m_login);
    form->addRow(u"Пароль:"_s, m_password);
    // Position 0 puts the frame above whatever the base dialog has already laid out.
    m_layout->insertWidget(0, frame);
    fillUsers();
    connect(m_ok, &QPushButton::clicked, this, &frmLoginMulti::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLoginMulti::fillUsers()
{
    if (m_session.db()) {
        const bool ok = Sql::forEachRow(*m_session.db(), u"SELECT NAIM FROM users ORDER BY ROLE"_s, {},
            [this](const QSqlQuery& q) { m_login->addItem(q.value(0).toString()); });
        // A list that cannot be read stays as far as it came; the typed name is still checked.
        if (!ok)
            m_prompt.message(u"Не удалось прочитать список пользователей."_s, Prompt::Icon::Critical);
    }
    // findText gives -1 when the last user is not in the list. The first entry in ROLE order is
    // then proposed, and an empty list keeps -1, which is no selection.
    const int last = m_login->findText(LastSignedInUser(m_session), Qt::MatchExactly);
    m_login->setCurrentIndex(last >= 0 ? last : (m_login->count() > 0 ? 0 : -1));
}

void frmLoginMulti::cmdOK_Click()
{
    const SignInResult result = SignIn(m_session, m_login->currentText(), m_password->text());
    if (!result.signedIn) {
        tryAgain(result.refusal);
        return;
    }
    accept();
}

bool ShowSignIn(Session& session, QWidget* parent)
{
    // A session without a prompt gets no window and counts as not signed in.
    if (!session.prompt)
        return false;
    frmLoginMulti window(session, parent);
    return window.exec() == QDialog::Accepted;
}
