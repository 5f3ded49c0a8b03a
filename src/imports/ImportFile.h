// One data file, one transaction: the file is loaded and checked, its sections imported, and either
// all of it is written or, when the database fails half-way, nothing of it.
#pragma once

#include <QString>
#include <functional>
#include <pugixml.hpp>

class ImportContext;

// Loads `path` (reporting a parse error or a root other than "entities" with `wrongRootMessage`)
// and runs `sections` on it inside one transaction. A database failure rolls the file back and is
// reported. True when the file was imported.
[[nodiscard]] bool ImportDataFile(ImportContext& ctx, const QString& path, const QString& wrongRootMessage,
    const std::function<void(const pugi::xml_document&)>& sections);
