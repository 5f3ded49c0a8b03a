// The base reference books of the products file: vitamins, units, meals, kinds of culinary
// processing and products with their vitamin contents and seasonal losses. Only adds rows: an item
// whose name is already in its table is passed over.
#pragma once

#include <QString>
#include <QStringList>
#include <pugixml.hpp>

class ImportContext;

// The lists of the products file, in the order they must be imported.
QStringList ReferenceListNames();

// Imports the list element named `listName` ("vitamins", "ed_izmers", "eatings", "type_culinarys",
// "products"; the first element of that name in the document). Items whose values do not convert
// are skipped and logged; a database failure throws ImportAborted.
void ImpSprav(ImportContext& ctx, const pugi::xml_document& doc, const QString& listName);
