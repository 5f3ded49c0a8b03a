// The one routine through which a database file comes into use: creates a new file with the base
// tables, or opens a file, checks it against the declarations and brings its structure up to date.
#pragma once

#include <QString>

class Prompt;

// Create mode (`createNew`): writes a new file at `path` holding the 36 base tables and one empty INF
// row; an existing file is refused. Open mode: checks the version and the base tables, creates the
// missing further tables, adds later columns, indexes link fields and stamps the program's version.
// Works on a connection of its own, held for exclusive use and closed on return; the caller opens
// the file again for its own use. Every refusal is shown through `prompt`; returns success.
[[nodiscard]] bool OpenOrCreateDatabase(const QString& path, bool createNew, Prompt& prompt);
