// What went wrong with a file, said in Russian: the system's error numbers, and the texts of the
// libraries (Qt, libzip, SQLite) that pass the system's text on, turned into a reason a person
// reads, so that a full disk is never reported as missing rights or an English phrase.
#pragma once

#include <QString>
#include <system_error>

struct zip_error;

namespace SystemErrors {

// The reason for a system error number ("на диске нет свободного места" for ENOSPC, ...); a number
// without a text of its own gives "системная ошибка N".
QString reason(int code);
QString reason(const std::error_code& code);

// The system error number whose text `text` holds (as Qt and libzip report a failed write), or the
// one SQLite's words stand for ("database or disk is full"); 0 when none is recognised.
int codeIn(const QString& text);

// reason(codeIn(text)); else the reason for the failure of the database engine that `text` words in
// SQLite's own English ("database disk image is malformed", ...); else `fallback`.
QString reasonIn(const QString& text, const QString& fallback);

// The reason for a failure of the database engine: its result code (0 when not known; an extended
// code is read by its primary one but for ReadOnlyFolderCode) and its text. A system error the text
// names comes first (the words of the system's own error the engine kept, written after its own); a
// code without a reason of its own gives "ошибка базы данных", never the engine's number or English.
QString engineReason(int engineCode, const QString& text);

// The engine's extended code for a journal it cannot make beside a file it may write, because the
// folder may not be written (SQLITE_READONLY_DIRECTORY).
inline constexpr int ReadOnlyFolderCode = 8 | (6 << 8);

// The reason for a libzip error: its own code and, for a failed read, write or open, the system's
// error number behind it (0 when none).
QString zipReason(int zipCode, int systemCode);

// The same for libzip's error record: its code and, where it is the system's, the system's number.
QString zipReason(const zip_error* error);

// Why the file at `path` cannot be read by this program, as a clause: no right to read it, a loop of
// links on its way, ...; empty when it can be read, and when nothing stands there (its reader tells a
// missing file in its own words). Opens nothing.
QString unreadableReason(const QString& path);

// Whether the error number says the disk is full (no space, or the user's quota used up).
bool isDiskFull(int code);

} // namespace SystemErrors
