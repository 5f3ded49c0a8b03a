// Word-processor documents (.docx) read, filled and written in memory: a template's parts are read
// from its zip archive, placeholders in its paragraphs are replaced, and the result is written as a
// new archive. The shipped templates are made by the same writer at build time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

namespace WordDocument {

// The parts of a document archive in their stored order: the entry name and its bytes.
struct Package {
    std::vector<std::pair<QString, QByteArray>> parts;

    const QByteArray* part(const QString& name) const;
    void setPart(const QString& name, const QByteArray& data);
};

// A template larger than this in all is refused; ours are a few kilobytes.
inline constexpr qint64 MaxPackageBytes = 64LL * 1024 * 1024;

// Reads every entry of the archive at `path`. Nothing (with the reason in `error`) when the file
// cannot be read, is no zip archive, has no "word/document.xml" or is larger than MaxPackageBytes.
[[nodiscard]] std::optional<Package> Read(const QString& path, QString* error);

// Writes the package as a zip archive at `path`, through a temporary name beside it so that the
// name holds the whole document or nothing. False (with the reason in `error`) on failure.
[[nodiscard]] bool Write(const Package& package, const QString& path, QString* error);

// Replaces every occurrence of each placeholder by its value, in order, in the paragraphs of the
// main text, its text boxes, headers and footers, also where the word processor has split the
// placeholder over several runs. Line breaks in a value (CR LF, CR or LF) become line breaks of the
// document. False (with the reason) when a part is not well-formed XML; nothing is changed then.
[[nodiscard]] bool ReplacePlaceholders(Package& package, const QList<QPair<QString, QString>>& values, QString* error);

// The paragraphs' texts of the main text, text boxes, headers and footers, one paragraph a line,
// a line break inside a paragraph as "\n" too.
QString Text(const Package& package);

// The parts that carry text: "word/document.xml", then the headers and footers.
QStringList TextParts(const Package& package);

} // namespace WordDocument
