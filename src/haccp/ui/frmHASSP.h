// The window "Документы по ХАССП": nine buttons that make the HACCP documents from their templates
// or open the list of technological equipment by room.
#pragma once

#include <QDialog>
#include <functional>

class CommandHost;
class QPushButton;
class Session;

class frmHASSP : public QDialog {
    Q_OBJECT
public:
    // `openSaved` opens a saved document with the desktop's program; `openEquipment` opens the
    // equipment list window.
    frmHASSP(Session& session, std::function<bool(const QString&)> openSaved, std::function<void()> openEquipment,
        QWidget* parent = nullptr);

    // The button of `index` (0 to 8), named Command1_<index>.
    QPushButton* Command1(int index) const;

private:
    void Command1_Click(int index);

    Session& m_session;
    std::function<bool(const QString&)> m_openSaved;
    std::function<void()> m_openEquipment;
    QList<QPushButton*> m_buttons;
};

// Gives the menu item "Документы по организации ХАССП" its command.
void RegisterHaccpMenu(CommandHost& host);
