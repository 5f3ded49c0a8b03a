/*
 * Finds the mounted volumes that count as removable and packs them, with a readiness test, into
 * the two callbacks of a DriveSource. A volume passes by its mount folder or by the mark the
 * kernel keeps under /sys. Nothing is cached: each call of a callback asks the system anew, so a
 * drive plugged in later shows up in the next list.
 */
#include "mainwindow/Drives.h"

#include "common/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// The kernel's removable mark of a block device ("/dev/sdb1"): its own, or that of the disk it is a
// partition of.
bool markedRemovable(const QByteArray& device)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = QFileInfo(QString::fromLocal8Bit(device)).fileName();
    // The entries here are symbolic links, so the path is resolved first: only then does "/.."
    // lead from the partition sdb1 to its disk sdb.
    const QString block = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (block.isEmpty())
        return false;
    // The kernel's own files under /sys, which no person names and no database can be.
    for (const QString& flag : { block + QStringLiteral("/removable"), block + QStringLiteral("/../removable") }) {
        // The first file that opens decides. A partition has none of its own, so its disk's is
        // read.
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().trimmed() == "1";
    }
    return false;
}

} // namespace

bool RemovableVolume(const QString& root, bool deviceRemovable)
{
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(root));
    // The system's own root never counts, even when it runs from a removable stick.
    if (path == QStringLiteral("/"))
        return false;
    // The closing slash matters: "/mnt/usb" matches, "/mnt" and "/mnt2" do not.
    for (const char* folder : { "/media/", "/run/media/", "/mnt/" })
        if (path.startsWith(QLatin1String(folder)))
            return true;
    return deviceRemovable;
}

DriveSource SystemDrives()
{
    DriveSource source;
    source.list = [] {
        QList<DriveEntry> drives;
        const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
        for (const QStorageInfo& v : volumes) {
            if (!v.isValid() || !RemovableVolume(v.rootPath(), markedRemovable(v.device())))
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
        // For a folder with nothing mounted on it QStorageInfo describes the volume around it, so
        // the roots must agree.
        return info.isValid() && info.isReady()
            && QDir::cleanPath(info.rootPath()) == QDir::cleanPath(QDir::fromNativeSeparators(root));
    };
    return source;
}

bool AnyDrive(const DriveSource& drives, Prompt& prompt)
{
    if (!drives.list().isEmpty())
        return true;
    prompt.message(QStringLiteral("Съемный диск не найден. Подключите съемный диск (флеш-накопитель, внешний диск) "
                                  "и повторите команду."),
        Prompt::Icon::Information);
    return false;
}
