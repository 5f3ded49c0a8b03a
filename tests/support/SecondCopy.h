// Another copy of the program for tests of what one copy holds against another: the running test
// program started again as a process of its own, which opens a database file as the program does.
// (A fork of a Qt process would share what this one holds; a new process shares nothing.)
#pragma once

#include <QProcess>
#include <QString>

namespace SecondCopy {

// Refused: the file is in use; ReadOnly: refused because the copy could not write it.
enum class Outcome { Opened, Refused, ReadOnly, Failed };

// In a test program's entry, before its tests: when this process was started as another copy, does
// that copy's part and exits; otherwise returns.
void RunIfAsked();

// A part of another copy that a test program brings itself (a creation of a database, say): registered
// under `mode` at static initialisation (`static const bool added = SecondCopy::addPart(...)`), run by
// RunIfAsked when a copy is started for it, with the copy's file; what it returns is the copy's exit
// code, and what it prints the copy's output.
using Part = int (*)(const QString& path);
bool addPart(const char* mode, Part part);

// Runs another copy doing the part `mode` on `path`, with `extra` added to its environment, and waits
// for it: its exit code, or -1 when it did not end by itself; its output in *output.
int runPart(const QString& mode, const QString& path, const QProcessEnvironment& extra = {}, QString* output = nullptr);

// How another copy's open of `path` ends: opened (and closed again), refused as a file in use, or
// failed otherwise.
Outcome open(const QString& path, bool exclusive = true);

// The same exclusive open by another person, who may only read the file (a shared folder): the
// running person's tests cannot write as root, so a root test program's copy becomes nobody.
Outcome openAsAnotherPerson(const QString& path);

// A write through the engine alone, without the program's hold: refused only while the engine's own
// locks on the file stand, which any other reader of the file in the holding process would end.
Outcome writeThroughTheEngineAlone(const QString& path);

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
