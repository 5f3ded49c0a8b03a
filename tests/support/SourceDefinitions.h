// What the checks that read the program's sources share: a line's code without its comment, and the
// top-level definitions (functions, structs, classes) lines stand in.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace SourceDefinitions {

// A line without its comment and the texts of its strings.
QString codeOf(const QString& line);

// Whether a definition of the file's top level starts at `line`: a function, a struct or a class.
bool startsDefinition(const QString& line);

// The name of the definition starting at `line`: a function's (with its class), or a struct's.
QString definitionName(const QStringList& lines, qsizetype line);

// The name of the top-level definition line `line` of `lines` stands in; empty outside any.
QString enclosingDefinition(const QStringList& lines, qsizetype line);

// Every C++ source and header under the folder `root`, as its path relative to `root` and its text; a file
// that cannot be read fails the running test.
QList<std::pair<QString, QString>> sourcesUnder(const QString& root);

} // namespace SourceDefinitions
