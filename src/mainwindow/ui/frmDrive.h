// The drive chooser: the person picks a drive of the computer; a drive that does not exist or
// whose medium is not ready is refused.
#pragma once

#include "mainwindow/Drives.h"

#include <QDialog>

class QComboBox;
class Prompt;

// The modal exchange with the caller.
struct DriveRequest {
    // On entry the drive to propose (may be empty); after OK the chosen drive, after "Отмена" empty.
    QString SelectedDrive;
    // 0 at load and after "Отмена", -1 after OK.
    int DialogResult = 0;
};

class frmDrive : public QDialog {
    Q_OBJECT
public:
    frmDrive(DriveRequest& request, Prompt& prompt, DriveSource drives = SystemDrives(), QWidget* parent = nullptr);

    void reject() override;

private:
    void OKButton_Click();

    DriveRequest& m_request;
    Prompt& m_prompt;
    DriveSource m_drives;
    QComboBox* m_list;
};
