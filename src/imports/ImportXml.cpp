/*
 * Loads a package's XML file, telling the person why when it can't be used, and finds elements in
 * the parsed tree. The look-ups accept a null node and give back a null node or empty text, so
 * callers can chain them without testing each step.
 */
#include "imports/ImportXml.h"

#include "common/Prompt.h"
#include "formats/XmlPath.h"
#include "imports/ImportContext.h"
#include "sql/DatabaseHold.h"

#include <QDir>

namespace ImportXml {

QString formatError(int parserCode, const QString& reason)
{
    return QStringLiteral("Обнаружены ошибки в формате файла. %1 %2. Файл не был открыт.").arg(parserCode).arg(reason);
}

bool loadDataFile(ImportContext& ctx, const QString& path, pugi::xml_document& doc, const QString& wrongRootMessage)
{
    QString reason;
    int code = 0;
    if (const QString refusal = DatabaseHold::readRefusal(path); !refusal.isEmpty()) {
        // Not a fault of the file's format: the person chose the database itself, or no file.
        ctx.prompt.message(
            QStringLiteral("Файл %1: %2. Файл не был открыт.").arg(QDir::toNativeSeparators(path), refusal),
            Prompt::Icon::Warning);
        return false;
    }
    if (!XmlLoadFile(doc, path, &reason, &code)) {
        ctx.prompt.message(formatError(code, reason), Prompt::Icon::Warning);
        return false;
    }
    // A document without a root element gives a null node here, which named() rejects, so it gets
    // the same message.
    if (!named(doc.document_element(), "entities")) {
        ctx.prompt.message(wrongRootMessage, Prompt::Icon::Warning);
        return false;
    }
    return true;
}

QString text(pugi::xml_node node, bool* undecodable)
{
    return XmlText(node, undecodable);
}

pugi::xml_node child(pugi::xml_node node, const char* n)
{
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
    // The search goes depth first and does not test `node` itself.
    return node.find_node([n](pugi::xml_node d) { return named(d, n); });
}

pugi::xml_node nthChild(pugi::xml_node node, int n)
{
    // Text nodes and comments kept by the parser count too, so a position depends on how the file
    // was parsed.
    pugi::xml_node c = node.first_child();
    for (int i = 0; c && i < n; ++i)
        c = c.next_sibling();
    return c;
}

} // namespace ImportXml
