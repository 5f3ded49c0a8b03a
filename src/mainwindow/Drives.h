// The drives (mounted volumes) of the computer, for the drive chooser.
#pragma once

#include <QList>
#include <QString>
#include <functional>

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

// The mounted volumes that are ready, as the system reports them.
DriveSource SystemDrives();
