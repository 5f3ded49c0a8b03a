// A file written under a free hidden name beside its target and renamed into place only when it is
// whole, so that the target name holds either the whole file or nothing. Whatever ends the writing
// early (a failure, an early return, an exception) removes the hidden file with the guard.
#pragma once

#include <QString>

class PendingFile {
public:
    // Takes a free name ".~<maker>~XXXXXX<suffix>" in the folder of `target`, the maker being this
    // running copy of the program (ThisCopy, in hexadecimal). Nothing is left at that name: the writer
    // creates the file itself, with the usual permissions.
    PendingFile(const QString& target, const QString& suffix);
    // Removes the hidden file unless it was placed.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // False when no name could be taken (the folder is missing or not writable); see error().
    bool taken() const { return !m_path.isEmpty(); }
    // The hidden name to write.
    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; }

    // Renames the written file to the target, which must not exist. False (see error()) when it
    // cannot; the hidden file is then removed by the guard.
    [[nodiscard]] bool place();

    // Removes what killed writers left in `folder`: hidden files ".~<maker>~XXXXXX<suffix>" and
    // libzip's own "<that name>.YYYYYY" beside them, for the suffixes ".xlsx" and ".docx", whose maker
    // is known to have ended (CopyMayRun); a copy that still runs, whichever program folder it started
    // on, goes on writing its own. A name without a maker the program writes (".~report.xlsx", or
    // ".~XXXXXX<suffix>") may be a person's file and is kept. The number removed.
    static int RemoveLeftovers(const QString& folder);

private:
    QString m_target;
    QString m_path;
    QString m_error;
    bool m_placed = false;
};
