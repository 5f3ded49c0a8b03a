/*
 * Finds definitions in C++ sources by the layout of their lines, without parsing. A definition is
 * known by its first line, which starts in the first column, and its end by a closing brace in
 * that column. The search for the enclosing definition walks upwards with these two signs, so it
 * relies on sources whose bodies are indented.
 */
#include "support/SourceDefinitions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace SourceDefinitions {

QString codeOf(const QString& line)
{
    static const QRegularExpression strings(u"\"([^\"\\\\]|\\\\.)*\""_s);
    QString code = line;
    // Strings are emptied before the comment is looked for, so that slashes inside one do not cut
    // the line: `f("a//b"); // c` becomes `f(""); `.
    code.replace(strings, u"\"\""_s);
    const qsizetype comment = code.indexOf(u"//"_s);
    return comment < 0 ? code : code.left(comment);
}

bool startsDefinition(const QString& line)
{
    if (line.isEmpty() || line.at(0).isSpace() || line.startsWith(u'}') || line.startsWith(u'#')
        || line.startsWith(u"//"_s) || line.startsWith(u"namespace"_s) || line.startsWith(u"using "_s))
        return false;
    const QString code = codeOf(line).trimmed();
    // The semicolon rules out declarations and one-line statements. A signature wrapped after its
    // first line still passes, as only this line is looked at.
    return !code.endsWith(u';')
        && (code.contains(u'(') || code.startsWith(u"struct "_s) || code.startsWith(u"class "_s));
}

QString definitionName(const QStringList& lines, qsizetype line)
{
    static const QRegularExpression type(u"^(struct|class)\\s+(\\w+)"_s);
    static const QRegularExpression function(u"([A-Za-z_~][\\w:~]*)\\s*\\($"_s);
    const QString code = codeOf(lines.at(line));
    if (const auto found = type.match(code); found.hasMatch())
        return found.captured(2);
    const qsizetype paren = code.indexOf(u'(');
    // The text is cut just after its first parenthesis, so the name is what stands right before
    // it: `bool Foo::bar(int x)` gives `Foo::bar`. Where no plain name stands there, as in
    // `operator==(`, all the text before the parenthesis is returned.
    const auto found = function.match(code.left(paren + 1));
    return found.hasMatch() ? found.captured(1) : code.left(paren);
}

QString enclosingDefinition(const QStringList& lines, qsizetype line)
{
    for (qsizetype i = std::min(line, lines.size() - 1); i >= 0; --i) {
        // `i < line` lets a closing brace asked about itself still belong to the definition it
        // closes.
        if (startsDefinition(lines.at(i)))
            return definitionName(lines, i);
        // A line that closes a definition at the top level ends the search: the line stands in none.
        if (i < line && lines.at(i).startsWith(u'}'))
            return {};
    }
    return {};
}

QList<std::pair<QString, QString>> sourcesUnder(const QString& root)
{
    const QDir dir(root);
    QList<std::pair<QString, QString>> sources;
    QDirIterator it(dir.path(), { u"*.cpp"_s, u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        sources.append({ dir.relativeFilePath(path), QString::fromUtf8(file.readAll()) });
    }
    return sources;
}

} // namespace SourceDefinitions
