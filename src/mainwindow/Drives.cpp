#include "mainwindow/Drives.h"

#include <QDir>
#include <QStorageInfo>

DriveSource SystemDrives()
{
    DriveSource source;
    source.list = [] {
        QList<DriveEntry> drives;
        const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
        for (const QStorageInfo& v : volumes) {
            if (!v.isValid())
                continue;
            const QString root = QDir::toNativeSeparators(v.rootPath());
            const QString name = v.displayName();
            drives.append(
                { root, name == v.rootPath() ? root : root + QStringLiteral(" [") + name + QLatin1Char(']') });
        }
        return drives;
    };
    source.ready = [](const QString& root) {
        const QStorageInfo info(QDir::fromNativeSeparators(root));
        return info.isValid() && info.isReady()
            && QDir::cleanPath(info.rootPath()) == QDir::cleanPath(QDir::fromNativeSeparators(root));
    };
    return source;
}
