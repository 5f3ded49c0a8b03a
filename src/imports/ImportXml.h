// Reading the XML data files of a standard data package: loading with the fixed messages, and the
// element look-ups the importers share.
#pragma once

#include <QString>
#include <pugixml.hpp>

class ImportContext;

namespace ImportXml {

// Loads a data file, parsing it once. A file that does not parse is reported with "Обнаружены ошибки
// в формате файла. " followed by the parser's code, its reason with the line where it stopped and
// "Файл не был открыт."; a file whose root element is not "entities" with `wrongRootMessage`. Both
// as warnings; false then.
[[nodiscard]] bool loadDataFile(
    ImportContext& ctx, const QString& path, pugi::xml_document& doc, const QString& wrongRootMessage);

// The message for a file that did not parse: the parser's code and reason (as XmlLoadFile gives them).
QString formatError(int parserCode, const QString& reason);

// The element's name.
inline QString name(pugi::xml_node node)
{
    return QString::fromUtf8(node.name());
}
inline bool named(pugi::xml_node node, const char* n)
{
    return node.type() == pugi::node_element && qstrcmp(node.name(), n) == 0;
}
// The text of the element and its descendants; empty for a null node. `undecodable`, when given,
// tells whether any of its bytes were no UTF-8 (or a NUL character of the file).
QString text(pugi::xml_node node, bool* undecodable = nullptr);
// The first child element of that name (null when none).
pugi::xml_node child(pugi::xml_node node, const char* n);
// The text of the first child element of that name; empty when there is none.
QString childText(pugi::xml_node node, const char* n);
// The first element of that name below `node`, at any depth, in document order.
pugi::xml_node descendant(pugi::xml_node node, const char* n);
// The n-th child node (0-based), element or text; null when there are fewer.
pugi::xml_node nthChild(pugi::xml_node node, int n);

} // namespace ImportXml
