// Another copy of the program for tests of what one copy holds against another: the running test
// program started again as a process of its own, which opens a database file as the program does.
// (A fork of a Qt process would share what this one holds; a new process shares nothing.)
#pragma once

#include <QProcess>
#include <QString>

namespace SecondCopy {

enum class Outcome { Opened, Refused, Failed };

// How another copy's open of `path` ends: opened (and closed again), refused as a file in use, or
// failed otherwise.
Outcome open(const QString& path, bool exclusive = true);

// A copy that holds `path` open for exclusive use until it is ended or killed.
class Holder {
public:
    explicit Holder(const QString& path);
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    // Whether the copy opened the file and holds it.
    bool holding() const { return m_holding; }
    // Ends the copy as a person closing it would, its file closed first.
    bool end();
    // Kills the copy where it stands.
    bool kill();

private:
    QProcess m_process;
    bool m_holding = false;
};

} // namespace SecondCopy
