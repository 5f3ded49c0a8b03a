/*
 * Lets the person pick a drive from the list that the drive source supplies, with the request
 * carrying the proposed drive in and the answer out. DialogResult is -1 after OK and 0 otherwise.
 * Readiness is tested both for the proposal and on OK, and a drive refused on OK leaves the dialog
 * open.
 */
#include "mainwindow/ui/frmDrive.h"

#include "common/Prompt.h"
#include "widgets/ui/FixedDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmDrive::frmDrive(DriveRequest& request, Prompt& prompt, DriveSource drives, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_request(request)
    , m_prompt(prompt)
    , m_drives(std::move(drives))
    , m_list(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmDrive"));
    setWindowTitle(QStringLiteral("Выбор диска"));
    m_list->setObjectName(QStringLiteral("Drive1"));
    // The label is what the person sees; the root kept as item data is what findData looks up and
    // the request receives.
    for (const DriveEntry& d : m_drives.list())
        m_list->addItem(d.label, d.root);

    auto* frame = new QGroupBox(QStringLiteral("Выберите диск:"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_list);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &frmDrive::OKButton_Click);
    // reject is virtual, so the override below runs and resets the request.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_list->setMinimumWidth(240);

    // A proposed drive that no longer exists leaves the list on its first drive.
    const int proposed = m_request.SelectedDrive.isEmpty() ? -1 : m_list->findData(m_request.SelectedDrive);
    if (proposed >= 0 && m_drives.ready(m_request.SelectedDrive))
        m_list->setCurrentIndex(proposed);
    m_request.DialogResult = 0;
}

void frmDrive::OKButton_Click()
{
    const QString drive = m_list->currentData().toString();
    // An empty list gives an empty root here. Readiness is asked again, as a medium can be removed
    // while the dialog is open.
    if (drive.isEmpty() || !m_drives.ready(drive)) {
        m_prompt.message(
            QStringLiteral("Выбранный диск не существует, либо не готов носитель. Выберите другой диск или "
                           "нажмите Отмена."),
            Prompt::Icon::Warning);
        return;
    }
    m_request.SelectedDrive = drive;
    m_request.DialogResult = -1;
    accept();
}

void frmDrive::reject()
{
    // "Отмена", Escape and the close box alike.
    m_request.DialogResult = 0;
    // Clears the proposal too, so a cancelled dialog does not hand it back as a choice.
    m_request.SelectedDrive.clear();
    QDialog::reject();
}
