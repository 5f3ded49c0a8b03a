// The collection file's menu types (named by its types of eaters) and its ready plan-menus.
#pragma once

#include <QString>
#include <pugixml.hpp>

class ImportContext;

// Makes sure that every menu type named by a type of eaters of the age category exists: a missing
// one is added from the file's values, an existing one takes its diet flag from the file.
void ImpTypeEating(ImportContext& ctx, const pugi::xml_document& doc);

// The ready plan-menus ("plans"/"planStr"), when ctx.FillPlanMenu: planned days and meals are found
// or added, menu types, dish categories and dishes are found; a row without dish or day, or with
// neither meal nor category, is not written.
void ImpPlans(ImportContext& ctx, const pugi::xml_document& doc);

// The season code of a season word as menu types show it after their name ("(зимний)" 5); 8 for
// any other word.
int SeasonCode(const QString& word);
