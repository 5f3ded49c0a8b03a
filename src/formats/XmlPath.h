// Finding elements of an XML document by their slash path from the root element
// ("entities/recipe/author"), as the importers of the standard data read their files.
#pragma once

#include <QString>
#include <pugixml.hpp>

// Loads a file into `doc`. Text nodes made only of blanks and line breaks are not kept, so the
// first child of an element is its first element or its text, whatever the indentation. A NUL
// character (a byte or a reference) becomes U+FFFD, so that it cannot silently end a text.
// False when the file cannot be read or parsed, or when it declares an 8-bit encoding while its
// bytes are UTF-8 (its names would all read garbled): *error says why in Russian, a parse error with
// the line of the file where the parser stopped; *parserCode is the parser's status (0 for a file
// that parses).
[[nodiscard]] bool XmlLoadFile(
    pugi::xml_document& doc, const QString& path, QString* error = nullptr, int* parserCode = nullptr);

// The path of an element: the names from the root element down to it, joined by "/", without a
// leading slash; empty for a null node and for an element 2000 or more levels below the root.
QString XmlNodePath(pugi::xml_node node);

// The first element, in document order and starting with `start` itself, whose path equals
// `path` exactly (letter case included); a null node when there is none. A last part "@name"
// asks for the first element whose path is the part before it and that has that attribute.
// Only elements with child nodes or attributes are searched below.
pugi::xml_node XmlNodeByPath(pugi::xml_node start, const QString& path);

// True when the element has at least one attribute; false for none or a null node.
[[nodiscard]] bool XmlHasAttributes(pugi::xml_node node);

// The text of an element and of all its descendants, in document order; bytes that are no UTF-8
// read as U+FFFD. `undecodable`, when given, tells whether any did (a U+FFFD the file itself holds
// is text like any other), as does a NUL character of the file XmlLoadFile loaded.
QString XmlText(pugi::xml_node node, bool* undecodable = nullptr);
