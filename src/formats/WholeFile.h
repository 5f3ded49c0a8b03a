// A file written whole or not at all, with the system's reason in Russian when it cannot be.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` through a hidden file that replaces the file only once every byte is on
// the disk. False when it cannot, with *why saying so in Russian ("на диске нет свободного места");
// the file at `path` is then as it was. A short write (the disk filled up) is a failure, never a
// file cut short.
[[nodiscard]] bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* why);
