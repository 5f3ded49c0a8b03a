// The technological cards of a collection file: each card with its collection, dish category, kind
// of processing, nutrients, vitamins, diets, outputs per type of eaters and recipe lines.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <pugixml.hpp>

class ImportContext;

// The marks of a recipe line ("isComment", "isVariant", "isCard"), each read by the one switch rule; a
// mark the line lacks is off. `fault` names the first mark that is no switch ("значение «abc» поля
// isVariant не признак (да или нет)"): the card is then refused, never written with the line taken for
// another kind of line.
struct LineMarks {
    bool comment = false;
    bool variant = false;
    bool nested = false;
    QString fault;

    // A line that names a product: neither a comment nor a nested card.
    [[nodiscard]] bool product() const { return !comment && !nested; }
};
[[nodiscard]] LineMarks ReadLineMarks(pugi::xml_node ingredient);

// Writes every "recipe" element of the collection file: first the cards without nested cards, then
// those with nested cards, each after the nested cards it names, so that a nested card standing
// later in the file is linked all the same. Nothing is written when the database has no types of
// eaters (reported once).
void ImpRecipes(ImportContext& ctx, const pugi::xml_document& doc);

// Reads one card element into ctx.card, lets ctx.confirmCard correct it when set, and writes it.
// `position` is the element's index among the root's children (its place in ImportCardRows).
// Returns the new card's key; 0 when nothing was written.
qint64 ImpRecipe(ImportContext& ctx, pugi::xml_node card, int position);

// The recipe lines of a card just written, creating the products they name that are missing.
void ImpIngredients(ImportContext& ctx, pugi::xml_node card, qint64 cardId);

// The first card (lowest key) named `name` without regard to letter case and, when given, whose
// number and recipe number are those; 0 when there is none.
qint64 CardByName(
    ImportContext& ctx, const QString& name, const std::optional<QString>& number, const QString& numrec = {});
