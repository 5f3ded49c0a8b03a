/*
 * Loads import data files into pugixml documents and finds nodes in them for the importers.
 * loadDataFile() reports a file that cannot be read or has the wrong root through the context's
 * prompt, and the caller goes on only when it returns true. The node helpers return a null node
 * when nothing matches.
 */
#include "seed/ImportXml.h"

#include "common/Prompt.h"
#include "common/XmlPath.h"
#include "seed/ImportContext.h"

#include <QFile>

namespace ImportXml {

namespace {

// The parser's code for a file that did not load: pugixml's status of the raw bytes.
int parserCode(const QString& path)
{
    // Parses the file a second time just to obtain a number: a file that cannot be opened gives 1
    // (status_file_not_found), and one that pugixml itself accepts gives 0.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return pugi::status_file_not_found;
    const QByteArray bytes = file.readAll();
    pugi::xml_document probe;
    const pugi::xml_parse_result result = probe.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    return result ? pugi::status_ok : static_cast<int>(result.status);
}

} // namespace

QString formatError(const QString& path, const QString& reason)
{
    // The reason is substituted last, so a percent sign followed by a digit in it is not taken for
    // a placeholder.
    return QStringLiteral("Обнаружены ошибки в формате файла. %1 %2 Файл не был открыт.")
        .arg(parserCode(path))
        .arg(reason);
}

bool loadDataFile(ImportContext& ctx, const QString& path, pugi::xml_document& doc, const QString& wrongRootMessage)
{
    QString reason;
    if (!XmlLoadFile(doc, path, &reason)) {
        ctx.prompt.message(formatError(path, reason), Prompt::Icon::Warning);
        return false;
    }
    if (!named(doc.document_element(), "entities")) {
        ctx.prompt.message(wrongRootMessage, Prompt::Icon::Warning);
        return false;
    }
    return true;
}

QString text(pugi::xml_node node)
{
    return XmlText(node);
}

pugi::xml_node child(pugi::xml_node node, const char* n)
{
    // Looks at direct children only, unlike descendant(), which searches the whole subtree depth
    // first.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (named(c, n))
            return c;
    return {};
}

QString childText(pugi::xml_node node, const char* n)
{
    return text(child(node, n));
}

pugi::xml_node descendant(pugi::xml_node node, const char* n)
{
    return node.find_node([n](pugi::xml_node d) { return named(d, n); });
}

pugi::xml_node nthChild(pugi::xml_node node, int n)
{
    // Counts from 0 over nodes of every kind the document holds, not just elements; an n past the
    // last child gives a null node.
    pugi::xml_node c = node.first_child();
    for (int i = 0; c && i < n; ++i)
        c = c.next_sibling();
    return c;
}

} // namespace ImportXml
