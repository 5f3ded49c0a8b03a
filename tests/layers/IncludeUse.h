// Whether a file uses the project headers it includes, judged from the text alone: a header counts as
// used when the file names something the header itself defines, or reaches a member of one of its
// classes that another of the file's headers hands out.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct ProjectFile {
    QString path; // as it is included, e.g. "money/Money.h"
    QString text;
};

// What a header defines: its classes, structs, unions and enums, the enumerators of its unscoped enums,
// its functions, variables, constants, aliases and macros, and the members of its classes (those of an
// unscoped enum in a class among them). The enumerators of a scoped enum are no names of their own: a
// file names them through their enum. Forward declarations and the names its declarations and inline
// bodies only use are not its own.
struct HeaderDefinitions {
    QSet<QString> names;
    QHash<QString, QSet<QString>> members; // class -> its members
    QSet<QString> types; // its classes and enums
    QHash<QString, QSet<QString>> results; // a function -> the types its result holds whole
    QSet<QString> mentioned; // every name its code mentions, defined or not
};

[[nodiscard]] HeaderDefinitions DefinitionsOf(const QString& header);

// Each include of a project header (`#include "folder/..."`) of which its file uses nothing, as
// "file includes header"; a source file's own header is never reported, nor a header that defines
// nothing.
[[nodiscard]] QStringList StaleIncludes(const QList<ProjectFile>& files);
