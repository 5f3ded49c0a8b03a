/*
 * For its lifetime this object receives the desktop's "file" addresses and records them as text in
 * urls.
 */
#include "OpenedUrls.h"

#include <QDesktopServices>

OpenedUrls::OpenedUrls()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void OpenedUrls::open(const QUrl& url)
{
    urls << url.toString();
}
