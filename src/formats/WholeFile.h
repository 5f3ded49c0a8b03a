// A file written whole or not at all, with the system's reason in Russian when it cannot be.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` through a hidden file that replaces the file only once every byte is on
// the disk. False when it cannot, with *why saying so in Russian ("на диске нет свободного места");
// the file at `path` is then as it was. A short write (the disk filled up) is a failure, never a
// file cut short.
[[nodiscard]] bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* why);

// The rights of every file that holds the database or a part of it (a copy, an archive, a new
// database, the letter to support and what it keeps beside itself): they hold the users' password
// hashes and every document, so only their owner reads and writes them, whatever the rights of the
// file they come from and whatever the umask. Every writer of such a file goes through these.
namespace OwnerOnly {

// Makes the empty file `path` (nothing may stand there) with the owner's rights only. False with the
// reason in Russian.
[[nodiscard]] bool create(const QString& path, QString* why);

// Writes `bytes` into the new file `path` (nothing may stand there), the owner's rights only from its
// first byte. A failure leaves no file. False with the reason in Russian.
[[nodiscard]] bool write(const QString& path, const QByteArray& bytes, QString* why);

// Copies the file `from` into `to`, which is new or an empty file of the caller's; `to` gets the owner's
// rights only (never those of `from`) before a byte is written, and reaches the disk before the copy
// counts as made. False with the reason in Russian.
[[nodiscard]] bool copy(const QString& from, const QString& to, QString* why);

} // namespace OwnerOnly
