/*
 * Builds the support letter form, fills it from the saved settings and hands its fields to
 * SupportLetter::Send, whose outcome says whether the form closes or which field gets the focus.
 * An attached file is kept in two places: the line edit shows its bare name, and the edit's
 * dynamic property "path" holds the full path that is sent. chooseFile and clearFile change the
 * two together, and send reads the property. The mail transport, the program runner and the file
 * chooser come from the caller, so the form itself opens no file dialog and checks no entry.
 */
#include "mainwindow/ui/frmTPmail.h"

#include "common/Prompt.h"
#include "common/Version.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "widgets/ui/FixedDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmTPmail::frmTPmail(Session& session, SupportLetter::MailTransport transport, ProgramRunner run,
    FileChooser fileChooser, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
    , m_transport(std::move(transport))
    , m_run(std::move(run))
    , m_chooseFile(std::move(fileChooser))
    , m_subject(new QLineEdit(this))
    , m_name(new QLineEdit(this))
    , m_channel { new QRadioButton(QStringLiteral("Получить ответ по эл. почте"), this),
        new QRadioButton(QStringLiteral("Получить ответ по телефону"), this) }
    , m_contactLabel(new QLabel(this))
    , m_contact(new QLineEdit(this))
    , m_login(new QLineEdit(this))
    , m_text(new QPlainTextEdit(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Отмена"), this))
{
    setObjectName(QStringLiteral("frmTPmail"));
    setWindowTitle(QStringLiteral("Письмо в техническую поддержку"));
    if (parent)
        setWindowIcon(parent->windowIcon());
    m_subject->setObjectName(QStringLiteral("Text1"));
    m_name->setObjectName(QStringLiteral("Text4"));
    m_contactLabel->setObjectName(QStringLiteral("Label5"));
    m_contact->setObjectName(QStringLiteral("Text5"));
    m_login->setObjectName(QStringLiteral("Text6"));
    m_text->setObjectName(QStringLiteral("Text2"));
    m_ok->setObjectName(QStringLiteral("Ok"));
    m_cancel->setObjectName(QStringLiteral("Cancel"));

    auto* frame = new QGroupBox(QStringLiteral("Заполните форму обращения"), this);
    auto* form = new QVBoxLayout(frame);
    form->addWidget(new QLabel(QStringLiteral("! Тема сообщения"), frame));
    form->addWidget(m_subject);
    form->addWidget(new QLabel(QStringLiteral("! Ваши фамилия, имя, отчество"), frame));
    form->addWidget(m_name);
    auto* channels = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_channel[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        channels->addWidget(m_channel[i]);
        // A switch toggles both buttons, so channelChanged runs twice; that does no harm, as it
        // reads the buttons' state and not the signal's argument.
        connect(m_channel[i], &QRadioButton::toggled, this, &frmTPmail::channelChanged);
    }
    form->addLayout(channels);
    form->addWidget(m_contactLabel);
    form->addWidget(m_contact);
    form->addWidget(new QLabel(SupportLetter::LoginCaption(), frame));
    form->addWidget(m_login);
    form->addWidget(new QLabel(QStringLiteral("! Текст сообщения"), frame));
    m_text->setMinimumHeight(140);
    form->addWidget(m_text);
    form->addWidget(new QLabel(QStringLiteral("Файлы вложения"), frame));
    auto* files = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        m_files[i] = new QLineEdit(frame);
        m_files[i]->setObjectName(QStringLiteral("Text3_%1").arg(i));
        // Read-only, because typed text would not reach the "path" property and the form would
        // show one file and send another.
        m_files[i]->setReadOnly(true);
        m_choose[i] = new QPushButton(QStringLiteral("..."), frame);
        m_choose[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_clear[i] = new QPushButton(frame);
        m_clear[i]->setObjectName(QStringLiteral("Command2_%1").arg(i));
        m_clear[i]->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
        m_clear[i]->setToolTip(QStringLiteral("Очистить поле"));
        // Buttons in a QDialog are auto-default, so Enter in a line edit would press one of them.
        // It is turned off here and for OK and Cancel below, so Enter in a field neither opens the
        // chooser nor sends the letter.
        for (QPushButton* b : { m_choose[i], m_clear[i] })
            b->setAutoDefault(false);
        files->addWidget(m_files[i], i, 0);
        files->addWidget(m_choose[i], i, 1);
        files->addWidget(m_clear[i], i, 2);
        // The index is captured by value: the loop variable is gone by the time the button is
        // clicked.
        connect(m_choose[i], &QPushButton::clicked, this, [this, i] { chooseFile(i); });
        connect(m_clear[i], &QPushButton::clicked, this, [this, i] { clearFile(i); });
    }
    form->addLayout(files);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &frmTPmail::send);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The entries of the last letter.
    const Settings& settings = *m_session.settings;
    // The subject is not read back from the settings; it starts as the program's title each time.
    m_subject->setText(ApplicationTitle);
    m_name->setText(settings.text(Settings::User, QStringLiteral("mailTPNaim")));
    // Zero or no saved value means e-mail, any other number means phone.
    const bool byPhone = settings.number(Settings::User, QStringLiteral("mailOrTelTPmail"), 0) != 0;
    m_channel[byPhone ? 1 : 0]->setChecked(true);
    channelChanged();
    m_contact->setText(settings.text(Settings::User, QStringLiteral("mailTPmail")));
    // The login of the last letter, or the one under the main settings when no letter has left
    // any.
    m_login->setText(settings.text(
        Settings::User, QStringLiteral("mailTPlogin"), settings.text(Settings::Main, QStringLiteral("Логин"))));
    m_text->setFocus();
    // The height is asked for after all rows are in the layout, otherwise the hint would leave
    // some of them out.
    resize(560, sizeHint().height());
}

void frmTPmail::channelChanged()
{
    // Looking at one button is enough: the two share a parent, so checking one unchecks the other.
    m_contactLabel->setText(SupportLetter::ContactCaption(m_channel[1]->isChecked()));
}

void frmTPmail::chooseFile(int i)
{
    Settings& settings = *m_session.settings;
    // Starts in the folder of the last attachment, or in the session's folder when none is saved.
    const QString folder = settings.text(Settings::User, QStringLiteral("frmMAILFile"), m_session.folder.path());
    const QString path
        = m_chooseFile(QStringLiteral("Письмо в техническую поддержку"), folder, QStringLiteral("Все файлы (*)"));
    // A cancelled choice keeps the file chosen before.
    if (path.isEmpty())
        return;
    // For /docs/a/scan.pdf this saves /docs/a for the next choice, shows scan.pdf and keeps the
    // full path for sending.
    settings.setValue(Settings::User, QStringLiteral("frmMAILFile"), QFileInfo(path).absolutePath());
    m_files[i]->setText(QFileInfo(path).fileName());
    m_files[i]->setProperty("path", path);
}

void frmTPmail::clearFile(int i)
{
    if (m_files[i]->text().isEmpty())
        return;
    // Any answer but Yes keeps the file.
    if (m_session.prompt->ask(
            QStringLiteral("Очистить поле?"), Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return;
    // Both must be emptied: send reads the property, so a path left there would still be sent with
    // the field shown blank.
    m_files[i]->clear();
    m_files[i]->setProperty("path", QString());
}

void frmTPmail::send()
{
    SupportLetter::Entries e;
    e.subject = m_subject->text();
    e.name = m_name->text();
    e.byPhone = m_channel[1]->isChecked();
    e.contact = m_contact->text();
    e.login = m_login->text();
    e.text = m_text->toPlainText();
    // Gives three entries in the order of the fields; a field without a file gives an empty
    // string, also when its property was never set.
    for (QLineEdit* f : m_files)
        e.files << f->property("path").toString();
    // Both buttons stay off while Send runs, so a click handled meanwhile cannot start a second
    // letter or cancel the form under the running call.
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    const SupportLetter::Outcome outcome = SupportLetter::Send(m_session, e, m_transport, m_run);
    m_ok->setEnabled(true);
    m_cancel->setEnabled(true);
    if (outcome.close) {
        accept();
        return;
    }
    // When the form stays open, the focus goes to the field named by the outcome; None leaves it
    // where it is. The entries are kept, so the person can correct them and press OK again.
    QWidget* focus = nullptr;
    switch (outcome.focus) {
    case SupportLetter::Field::Subject:
        focus = m_subject;
        break;
    case SupportLetter::Field::Name:
        focus = m_name;
        break;
    case SupportLetter::Field::Contact:
        focus = m_contact;
        break;
    case SupportLetter::Field::Login:
        focus = m_login;
        break;
    case SupportLetter::Field::Text:
        focus = m_text;
        break;
    case SupportLetter::Field::None:
        break;
    }
    if (focus)
        focus->setFocus();
}
