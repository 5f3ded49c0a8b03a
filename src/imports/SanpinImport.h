// The norms data file of an establishment type: its loader and the product replacements, the
// distribution of energy by meals and the marks of the vitamins in use.
#pragma once

#include <QString>
#include <pugixml.hpp>

class ImportContext;

// Loads the norms data file and imports, in one transaction, its replacements, types of eaters with
// their norms (UpdTypeEating with `existingDatabase`), energy distribution and vitamin marks; then
// advances the progress. A file that does not parse or has another root is reported and skipped.
// False when the file was not imported.
[[nodiscard]] bool ImpSanpin(ImportContext& ctx, const QString& path, bool existingDatabase);

// Replacements of products ("//entities/replaces"). Fill mode adds them; update mode matches them
// with the stored ones and logs each change.
void ImpReplace(ImportContext& ctx, const pugi::xml_document& doc, bool update);
// Distribution of energy by meals ("//entities/rasps_calls"); fill mode first removes every stored row.
void ImpRaspsCall(ImportContext& ctx, const pugi::xml_document& doc, bool update);
// Marks of the vitamins that take part in calculations ("//entities/vitamins"). Without the list the
// marks stay as they are.
void ImpUsedVitamins(ImportContext& ctx, const pugi::xml_document& doc);
