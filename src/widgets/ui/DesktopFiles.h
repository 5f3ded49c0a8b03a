// Files opened with the desktop's own program for their type.
#pragma once

class QDialog;
class QDialogButtonBox;
class Session;
class QString;

// Opens a file or folder with the desktop's program for it; false when none could be started.
bool OpenWithDesktop(const QString& path);

// The command "&Руководство пользователя" (F1) and the help buttons of the dialogs.
void OpenManualOnDesktop(const Session& session);

// The buttons "OK" (default), "Отмена" and "Помощь" of a dialog, with F1 for the manual too; the
// buttons carry the given object names, the help button "Комманда2".
QDialogButtonBox* OkCancelHelpButtons(
    QDialog* dialog, const Session& session, const QString& okName, const QString& cancelName);
