/*
 * Runs a modal box over one long text and hands back an optional: the text, or nothing when the
 * edit was thrown away. The two deciding buttons settle the result themselves and mark the window
 * done, while Escape and the window's own close button meet in closeEvent, which asks before
 * changed text is lost. The caller reads the result once exec() has returned.
 */
#include "cards/ui/frmEditTech.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "widgets/ui/DesktopFiles.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Only blanks are taken off the ends; line breaks stay.
QString withoutEndBlanks(const QString& text)
{
    // "  ab \n " comes out as "ab \n", since the scan from the end stops at the line break.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

frmEditTech::frmEditTech(Session& session, const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(u"frmEditTech"_s);
    m_session.log().write(u"Открыли окно редактора технологии"_s);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"Text2"_s);
    m_text->setPlainText(text);
    // Closing an untouched window thus returns the text as given, end blanks included.
    m_result = text;
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"Ok"_s);
    auto* cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setObjectName(u"Cancel"_s);
    auto* help = new QPushButton(u"Помощь"_s, this);
    help->setObjectName(u"Комманда2"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : { ok, cancel, help }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_text);
    column->addLayout(buttons);
    resize(850, 490);
    // Connected after the first setPlainText, so that filling the box does not count as a change.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_changed = true; });
    connect(ok, &QPushButton::clicked, this, &frmEditTech::Ok_Click);
    connect(cancel, &QPushButton::clicked, this, &frmEditTech::Cancel_Click);
    connect(help, &QPushButton::clicked, this, [this] { OpenManualOnDesktop(m_session); });
}

void frmEditTech::Ok_Click()
{
    m_result = withoutEndBlanks(m_text->toPlainText());
    // Set before accept(), so that a close event that follows passes without the question.
    m_done = true;
    accept();
}

void frmEditTech::Cancel_Click()
{
    m_result.reset();
    m_changed = false;
    m_done = true;
    QDialog::reject();
}

// Escape arrives here; going through close() lets closeEvent put its question first.
void frmEditTech::reject()
{
    close();
}

void frmEditTech::closeEvent(QCloseEvent* event)
{
    if (m_done || !m_changed) {
        event->accept();
        return;
    }
    // With no prompt the answer counts as Cancel and the changed text stays open.
    const Prompt::Answer answer = m_session.prompt
        ? m_session.prompt->ask(u"Сохранить изменения?"_s, Prompt::Buttons::YesNoCancel, Prompt::Icon::Warning)
        : Prompt::Answer::Cancel;
    if (answer == Prompt::Answer::Cancel) {
        event->ignore();
        return;
    }
    if (answer == Prompt::Answer::Yes)
        m_result = withoutEndBlanks(m_text->toPlainText());
    else
        m_result.reset();
    m_done = true;
    event->accept();
    // The base is named because the override here would call close() again.
    QDialog::reject();
}

std::optional<QString> EditTechnologyText(Session& session, const QString& text, QWidget* parent)
{
    frmEditTech dialog(session, text, parent);
    dialog.exec();
    return dialog.result();
}
