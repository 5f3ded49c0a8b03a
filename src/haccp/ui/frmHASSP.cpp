/*
 * Shows a grid of buttons and passes each click on by the button's index. The equipment index runs
 * a callback and closes the dialog; every other index makes documents and leaves it open. The menu
 * command builds a new modal dialog each time and supplies both callbacks.
 */
#include "haccp/ui/frmHASSP.h"

#include "haccp/HaccpDocuments.h"
#include "runstate/Session.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FixedDialog.h"
#include "widgets/ui/PrintCommands.h"

#include <QGridLayout>
#include <QPushButton>

frmHASSP::frmHASSP(Session& session, std::function<bool(const QString&)> openSaved, std::function<void()> openEquipment,
    QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
    , m_openSaved(std::move(openSaved))
    , m_openEquipment(std::move(openEquipment))
{
    setObjectName(QStringLiteral("frmHASSP"));
    setWindowTitle(QStringLiteral("Документы по ХАССП"));
    auto* grid = new QGridLayout(this);
    // Three columns of three: 8, 0, 1 | 2, 3, 4 | 5, 6, 7.
    const int order[3][3] = { { 8, 0, 1 }, { 2, 3, 4 }, { 5, 6, 7 } };
    // Created in index order, not screen order, because m_buttons is looked up by index; Tab
    // follows this order too.
    for (int i = 0; i < Haccp::ButtonCount; ++i)
        m_buttons << new QPushButton(Haccp::ButtonCaption(i), this);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // The outer subscript is the column: order[2][0] = 5 puts the equipment button at the
            // top of the third column.
            const int index = order[column][row];
            QPushButton* b = m_buttons[index];
            b->setObjectName(QStringLiteral("Command1_%1").arg(index));
            // Otherwise Enter in a QDialog could press a button and start making documents.
            b->setAutoDefault(false);
            b->setMinimumSize(230, 48);
            grid->addWidget(b, row, column);
            connect(b, &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
        }
    }
    // Must follow the grid's filling, since the hint is computed from the buttons in it.
    setFixedSize(sizeHint());
}

QPushButton* frmHASSP::Command1(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void frmHASSP::Command1_Click(int index)
{
    // The callback runs while this dialog is still open.
    if (index == Haccp::EquipmentButton) {
        if (m_openEquipment)
            m_openEquipment();
        close();
        return;
    }
    // The documents open one after another with the desktop's program when printed forms are to be opened.
    const std::function<bool(const QString&)> open
        = OpenSavedReports(*m_session.settings) ? m_openSaved : std::function<bool(const QString&)>();
    static_cast<void>(Haccp::MakeDocuments(m_session, index, open)); // each outcome is said to the person
}

void RegisterHaccpMenu(CommandHost& host)
{
    host.setCommand(QStringLiteral("keyHass"), [&host] {
        frmHASSP window(
            host.commandSession(), OpenWithDesktop, [&host] { host.openWindow(WindowState::RoomEquipment); },
            host.commandOwner());
        window.exec();
    });
}
