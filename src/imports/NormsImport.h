// The norms data file's types of eaters with their menu types, and the norms of one type of eaters:
// physiological norms with vitamins, dish volumes by meal and daily norms of products. Fill mode adds
// the file's records; the update modes match them with the stored rows and write each change to the
// norms-change log.
#pragma once

#include <QtGlobal>
#include <pugixml.hpp>

class ImportContext;

namespace NormsMode {
constexpr int Fill = 0;
// Replace the daily norms of the type, update the rest.
constexpr int Replace = -1;
// Any other value merges the daily norms group by group and updates the rest.
} // namespace NormsMode

// Types of eaters of the norms file. `mappingMode` 0: each type of the age category is added with
// its menu type (found by name and season, or added) and its norms in fill mode; a short name
// already taken is renamed "name (i)" when `existingDatabase`, otherwise the type is not added and
// this is logged and shown. Any other `mappingMode`: no type is added; the norms of the file's
// types are merged into the database's types paired with them in ctx.NormsTypeMapping, in that
// update mode.
void UpdTypeEating(ImportContext& ctx, const pugi::xml_document& doc, bool existingDatabase, int mappingMode);

// The norms of the file's type element `typeElement` for the database's type of eaters `typeId`.
void ImpNorms(ImportContext& ctx, pugi::xml_node typeElement, qint64 typeId, int mode);
