// The one routine through which a database file comes into use: creates a new file with the base
// tables, or opens a file, checks it against the declarations and brings its structure up to date.
#pragma once

#include "sql/Database.h"

#include <QString>
#include <functional>
#include <memory>

class Prompt;
class Settings;

// Create mode (`createNew`): writes a new file at `path` holding the 36 base tables and one empty INF
// row, through CreateDatabaseFile without a filling; an existing file is refused. Open mode: checks
// that the file can be written, checks the version and the base tables, creates the missing further
// tables, adds later columns, indexes link fields and stamps the program's version. A file that is
// refused is left exactly as it was. Works on a connection of its own, held for exclusive use and
// closed on return; the caller opens the file again for its own use. Every refusal is shown through
// `prompt`; returns success.
// The text shown for a failure nobody expected.
QString UnexpectedErrorText(const QString& description);

[[nodiscard]] bool OpenOrCreateDatabase(const QString& path, bool createNew, Prompt& prompt);

// The work that fills a new database file before it is put in place; it is given the temporary
// path, works on connections of its own, must have closed them all when it returns, reports its
// own failures and returns false after any of them.
using DatabaseFilling = std::function<bool(const QString& temporaryPath)>;

// Makes a new database file at `path`, all or nothing: an interrupted or failed creation never
// leaves a file at `path`, so that the next start does not meet a half-made database.
//  1. A file at `path` is refused (RefuseExistingFile) and left as it was, never opened. What killed
//     copies of the program left in its folder is removed (RemoveTemporaryLeftoversIn).
//  2. The file is built under a temporary name beside it (a StagedFile noted in `settings`, when
//     given; a person's file or link of any name is never touched): the 36 base tables and one empty
//     INF row are written in one transaction and the connection is closed.
//  3. `fill`, when given, is called with the temporary path; it typically runs the open mode
//     (OpenOrCreateDatabase(temporaryPath, false, prompt)) and then writes the new database's
//     first rows.
//  4. Only when all of this succeeded is the file moved to `path`; a file that appeared at `path`
//     meanwhile (another copy creating the same database at once) is not replaced but refused as in 1.
// On any failure the temporary file is removed. Failures of steps 1, 2 and 4 are shown through
// `prompt`. Returns true when the finished file is at `path`.
[[nodiscard]] bool CreateDatabaseFile(
    const QString& path, Prompt& prompt, Settings* settings, const DatabaseFilling& fill = {});

// True, having said why, when a file (or a link) stands at `path`, where a new database is to be made:
// it is the program's open database, another copy's, or simply a file that exists. Opens nothing.
[[nodiscard]] bool RefuseExistingFile(Prompt& prompt, const QString& path);

// Opens `path` for exclusive use; a refusal is shown through ReportOpenFailure and gives null.
[[nodiscard]] std::unique_ptr<Database> OpenExclusive(Prompt& prompt, const QString& path);

// Shows why `path` could not be opened: the exclusive-use warning for a file in use, the
// not-writable message for a file that can only be read, otherwise the engine's number and reason.
void ReportOpenFailure(Prompt& prompt, const QString& path, const Database::Failure& failure);
