// The temporary files this program makes beside the files it writes (a staged copy, an archive, a new
// database), each noted in the per-user settings before it is made, with the running copy of the
// program that makes it. What a killed copy leaves is found again and removed; nothing else ever is:
// not a person's file of a like name, and not a file of a copy that still runs (the settings are
// shared by every copy the person starts, on any program folder).
#pragma once

#include <QString>

class Settings;

// A file of this program's temporary name beside `target` ("." + the target's name + "." + six
// characters, a name nothing stands at), noted in the settings (when given) before it is made and
// removed with the engine's journals (and forgotten) when it goes out of scope, unless abandoned as a
// killed program would leave it.
class StagedFile {
public:
    StagedFile(Settings* settings, const QString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the file, empty and readable by its owner only. False with the reason in Russian in `error`.
    [[nodiscard]] bool create(QString* error);
    const QString& path() const { return m_path; }
    // Leaves the file and its note, as a killed program would.
    void abandon() { m_abandoned = true; }

private:
    Settings* m_settings;
    QString m_target;
    QString m_path;
    QString m_note;
    bool m_abandoned = false;
};

// Removes the file this program made at `path` and the engine's journals beside it, once no connection
// has it open. Only plain files go: a folder, or a link (to a
// file or a folder elsewhere) standing at such a name is not ours.
void RemoveMadeFile(const QString& path);

// Removes what killed copies, archives, restores and new databases left, wherever it lies: the noted
// temporary files of copies of the program that have ended, with the engine's journals beside them;
// then forgets them. The files of a copy that still runs (or may: one on another machine) are kept
// and stay noted. Only files are removed, never a folder nor what a link leads to, and nothing that
// was not noted.
void RemoveTemporaryLeftovers(Settings& settings);

// The same for the noted files in `folder` only, where a copy, archive, move or creation writes next.
void RemoveTemporaryLeftoversIn(Settings* settings, const QString& folder);
