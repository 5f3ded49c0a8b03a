// The program folder: where the database, logs and working folders live, and where
// read-only resources (samples, templates, the assistant page) are looked up first.
#pragma once

#include <QString>

namespace ProgramFolder {

// $EDOKRON_HOME when set, otherwise the application data location. Created when missing.
QString path();

// A file or folder inside the program folder (it need not exist).
QString file(const QString& relative);

// A read-only resource: the program folder's copy when present, otherwise the one in the
// installed or source data folder. Returns the program-folder path when neither exists.
QString resource(const QString& relative);

// The installed or source data folder holding the shipped resources.
QString dataFolder();

} // namespace ProgramFolder
