// Files opened with the desktop's own program for their type.
#pragma once

#include <functional>

class QDialog;
class QDialogButtonBox;
class Session;
class QString;

// Opens a file or folder with the desktop's program for it; false when none could be started.
bool OpenWithDesktop(const QString& path);

// The same, watching the desktop's opener (xdg-open) to its end: `failed` runs, then or later, when it
// could not be started or ended in failure, as where no program opens the file's type (which the
// opener tells only on the console). Without xdg-open, Qt's own desktop services open the file and only
// their refusal counts.
void OpenWithDesktopWatched(const QString& path, const std::function<void()>& failed);

// The command "&Руководство пользователя" (F1) and the help buttons of the dialogs.
void OpenManualOnDesktop(const Session& session);

// The buttons "OK" (default), "Отмена" and "Помощь" of a dialog, with F1 for the manual too; the
// buttons carry the given object names, the help button "Комманда2".
QDialogButtonBox* OkCancelHelpButtons(
    QDialog* dialog, const Session& session, const QString& okName, const QString& cancelName);
