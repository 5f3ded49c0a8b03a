// Files opened with the desktop's own program for their type.
#pragma once

class Session;
class QString;

// Opens a file or folder with the desktop's program for it; false when none could be started.
bool OpenWithDesktop(const QString& path);

// The command "&Руководство пользователя" (F1) and the help buttons of the dialogs.
void OpenManualOnDesktop(const Session& session);
