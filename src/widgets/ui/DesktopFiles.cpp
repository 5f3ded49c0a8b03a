#include "widgets/ui/DesktopFiles.h"

#include "widgets/Manual.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QString>
#include <QUrl>

bool OpenWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void OpenManualOnDesktop(const Session& session)
{
    Manual::OpenManual(session, OpenWithDesktop);
}

QDialogButtonBox* OkCancelHelpButtons(
    QDialog* dialog, const Session& session, const QString& okName, const QString& cancelName)
{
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
