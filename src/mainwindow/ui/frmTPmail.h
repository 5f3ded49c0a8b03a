// The dialog "Письмо в техническую поддержку": the person's letter with up to three files, checked
// and sent by the core.
#pragma once

#include "mainwindow/SupportLetter.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class Session;

class frmTPmail : public QDialog {
    Q_OBJECT
public:
    // `fileChooser` asks for a file (caption, folder, filter); "" when cancelled.
    using FileChooser = std::function<QString(const QString& caption, const QString& folder, const QString& filter)>;

    frmTPmail(Session& session, SupportLetter::MailTransport transport, ProgramRunner run, FileChooser fileChooser,
        QWidget* parent = nullptr);

    // These accessors return the form's own child widgets under the object names the constructor
    // gives them. The form owns them, so callers must not delete them or use them after it is
    // gone.
    QLineEdit* Text1() const { return m_subject; }
    QLineEdit* Text4() const { return m_name; }
    // 0 is the answer by e-mail, 1 the answer by phone.
    QRadioButton* Option1(int i) const { return m_channel[i]; }
    QLabel* Label5() const { return m_contactLabel; }
    QLineEdit* Text5() const { return m_contact; }
    QLineEdit* Text6() const { return m_login; }
    QPlainTextEdit* Text2() const { return m_text; }
    // Index 0 to 2. The text is the bare file name; the full path is in the widget's "path"
    // property.
    QLineEdit* Text3(int i) const { return m_files[i]; }
    QPushButton* Command1(int i) const { return m_choose[i]; }
    QPushButton* Command2(int i) const { return m_clear[i]; }
    QPushButton* Ok() const { return m_ok; }
    QPushButton* Cancel() const { return m_cancel; }

private:
    void chooseFile(int i);
    void clearFile(int i);
    void send();
    void channelChanged();

    // Held by reference, so the session must outlive the form.
    Session& m_session;
    SupportLetter::MailTransport m_transport;
    ProgramRunner m_run;
    FileChooser m_chooseFile;
    QLineEdit* m_subject;
    QLineEdit* m_name;
    QRadioButton* m_channel[2];
    QLabel* m_contactLabel;
    QLineEdit* m_contact;
    QLineEdit* m_login;
    QPlainTextEdit* m_text;
    // These three arrays run in parallel: one index joins a file's field with its choose and clear
    // buttons.
    QLineEdit* m_files[3];
    QPushButton* m_choose[3];
    QPushButton* m_clear[3];
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
