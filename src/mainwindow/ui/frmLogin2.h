// Confirmation of a new program password: the person types it a second time.
#pragma once

#include "mainwindow/ui/PasswordDialog.h"

class frmLogin2 : public PasswordDialog {
    Q_OBJECT
public:
    explicit frmLogin2(const Session& session, QWidget* parent = nullptr);

    // The text typed, after OK.
    QString pas() const;
};
