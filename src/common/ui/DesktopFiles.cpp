/*
 * Hands a local path to the desktop as a file URL, and lends that function to the manual's opener.
 */
#include "common/ui/DesktopFiles.h"

#include "common/Manual.h"

#include <QDesktopServices>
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
