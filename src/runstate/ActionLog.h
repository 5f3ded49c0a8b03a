// The two text logs of the program folder: the action log "logger" (one timestamped entry per
// user action; attached to the letter to technical support) and the norms-change log
// "logNewSanpin.txt". Written in UTF-8; a failure to write loses the entry, never stops the caller.
#pragma once

#include "runstate/Clock.h"
#include "runstate/ProgramFolder.h"

#include <QString>

// The logs of one program folder, stamped by one clock. A small value: the Session hands one out
// (Session::log()), and core work without a Session receives one.
class ActionLog {
public:
    // Writes nowhere: a session without a program folder keeps no log.
    ActionLog() = default;
    ActionLog(ProgramFolder folder, Clock clock);

    // Appends "date (time): text" to "logger". When the file then exceeds 15 MiB (its size in MiB,
    // rounded to two decimals, above 15) it becomes "logger_backup", replacing the previous backup,
    // and the next entry starts a new "logger".
    void write(const QString& text) const;

    // Appends the text as one entry of "logNewSanpin.txt"; with `restart` the file is deleted first.
    void writeSanpin(const QString& text, bool restart = false) const;

private:
    ProgramFolder m_folder;
    Clock m_clock;
};

// The file names in the program folder.
namespace ActionLogFiles {
inline constexpr QLatin1String Log("logger");
inline constexpr QLatin1String Backup("logger_backup");
inline constexpr QLatin1String Sanpin("logNewSanpin.txt");
} // namespace ActionLogFiles
