/*
 * Hands files to the desktop's programs, reports failures through a callback, and builds a
 * dialog's button row with its help. Help and F1 go through OpenManualOnDesktop to
 * Manual::OpenManual, which gets a callback that starts the watched opening.
 */
#include "widgets/ui/DesktopFiles.h"

#include "widgets/Manual.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

bool OpenWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The call does not wait for the opener, so whatever `failed` refers to must live until the
// process ends.
void OpenWithDesktopWatched(const QString& path, const std::function<void()>& failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!OpenWithDesktop(path))
            failed();
        return;
    }
    // Kept until the opener ends: on a desktop without an opener of its own, xdg-open runs the viewer
    // and ends with it. The file goes to it as one argument, no shell between.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({ path });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // With the null device as its input, the opener cannot wait for something typed on the
    // program's console.
    process->setStandardInputFile(QProcess::nullDevice());
    // A failed start is the one error that finished() does not follow, so this handler reports and
    // cleans up for it alone. Handling other errors here too would run `failed` twice for one
    // crash.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        // A crash or a kill ends with finished() as well.
        if (error != QProcess::FailedToStart)
            return;
        failed();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            failed();
        // The process is still emitting this signal, so its deletion waits for the event loop.
        process->deleteLater();
    });
    process->start();
}

void OpenManualOnDesktop(const Session& session)
{
    // The true returned means only that the opening was begun; a failure is told later by the
    // inner callback. That callback holds the session by reference, so the session must outlive
    // the opener.
    Manual::OpenManual(session, [&session](const QString& path) {
        OpenWithDesktopWatched(path, [&session, path] { Manual::TellManualNotOpened(session, path); });
        return true;
    });
}

QDialogButtonBox* OkCancelHelpButtons(
    QDialog* dialog, const Session& session, const QString& okName, const QString& cancelName)
{
    // Created without a parent: the caller has to place it in a layout or give it an owner.
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(okName);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(cancelName);
    QPushButton* help = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("Комманда2"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog, [&session] { OpenManualOnDesktop(session); });
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F1), dialog), &QShortcut::activated, dialog,
        [&session] { OpenManualOnDesktop(session); });
    return buttons;
}
