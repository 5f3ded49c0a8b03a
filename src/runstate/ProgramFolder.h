// The program folder: where the database, logs and working folders live, and where read-only
// resources (samples, templates, the assistant page) are looked up first. Chosen once at start-up
// and held by the Session; code that needs it is handed it, so nothing reads the environment later.
#pragma once

#include <QString>

class ProgramFolder {
public:
    // No folder: file() gives "" (so nothing is written into the working directory by mistake)
    // and resource() only finds the shipped copies.
    ProgramFolder() = default;
    // The folder at `path`, made (its owner's only) when missing.
    explicit ProgramFolder(const QString& path);

    // $EDOKRON_HOME when set, otherwise the application data location. Read by main() once.
    static ProgramFolder fromEnvironment();

    bool isSet() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

    // A file or folder inside the program folder (it need not exist); "" when no folder is set.
    QString file(const QString& relative) const;

    // A read-only resource: the program folder's copy when present, otherwise the one in the
    // installed or source data folder. Returns the program-folder path when neither exists.
    QString resource(const QString& relative) const;

    // The installed or source data folder holding the shipped resources.
    static QString dataFolder();

private:
    QString m_path;
};
