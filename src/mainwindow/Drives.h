// The drives (mounted volumes) of the computer, for the drive chooser.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class Prompt;

struct DriveEntry {
    // The root path, which names the drive.
    QString root;
    // What the list shows.
    QString label;
};

// Where the drive chooser gets its drives and learns whether one is usable; tests give their own.
struct DriveSource {
    std::function<QList<DriveEntry>()> list;
    // The drive exists and its medium is ready.
    std::function<bool(const QString& root)> ready;
};

// The removable and external drives among the mounted volumes, as the system reports them: a copy
// of the database is carried away on one, never written to the computer's own disks.
DriveSource SystemDrives();

// Whether a volume mounted at `root` is a removable or external drive: mounted where the desktop
// mounts such drives (/media, /run/media, /mnt), or on a device the kernel marks removable.
[[nodiscard]] bool RemovableVolume(const QString& root, bool deviceRemovable);

// False, after saying that no removable drive is connected, when `drives` lists none.
[[nodiscard]] bool AnyDrive(const DriveSource& drives, Prompt& prompt);
