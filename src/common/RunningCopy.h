// Which copy of the program made a file, and whether that copy may still run: the files a copy leaves
// while it works are removed by another copy only once their maker is known to have ended.
#pragma once

#include <QString>

// This running copy: its machine, its process and when that started ("machine pid start"), so that
// another copy can tell whether it still runs (the number of an ended process is given again to a new
// one). Read anew at every call: a forked process is a copy of its own.
QString ThisCopy();

// False only when the copy `maker` (as ThisCopy gave it) is known to have ended: it ran on this
// machine and its process is gone or is another one now. A maker that cannot be read (empty, or
// an older note that names none) counts as ended; a copy on another machine may run.
bool CopyMayRun(const QString& maker);
