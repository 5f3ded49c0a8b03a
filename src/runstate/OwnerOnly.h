// The rights of what the program makes for itself: every file that holds the database or a part of it
// (a copy, an archive, a new database, the letter to support and what it keeps beside itself), the logs,
// and every folder it makes in its own folder. They hold the users' password hashes, every document and
// what every user did, so only their owner reads and writes them, whatever the rights of the file they
// come from and whatever the umask. Every writer of such a file or folder goes through these.
#pragma once

#include <QByteArray>
#include <QString>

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

// Appends `bytes` to the file `path`, made when missing. A file already there is made the owner's only
// before a byte is added (an older program may have left it readable by all). False with the reason in
// Russian.
[[nodiscard]] bool append(const QString& path, const QByteArray& bytes, QString* why);

// Makes the folder `path`, and each folder missing on the way to it, with the owner's rights only. A
// folder already standing at `path` is made the owner's only as well; the folders above it that exist
// keep their rights. False with the reason in Russian.
[[nodiscard]] bool makeFolder(const QString& path, QString* why);

} // namespace OwnerOnly
