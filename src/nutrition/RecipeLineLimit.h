// The largest weight a recipe line may carry. A card is written for one portion or for a hundred, so a
// line past 100 kg of one product is a typing slip or a damaged file, never a kitchen's quantity.
#pragma once

#include <QString>

inline constexpr double MaxRecipeLineGrams = 100000;

// The limit as the person reads it in a refusal.
inline QString MaxRecipeLineText()
{
    return QStringLiteral("100 000 г (100 кг)");
}

// Whether a gross or net weight of a line, in grams, is one a kitchen may have.
inline bool RecipeLineWeightFits(double grams)
{
    return grams <= MaxRecipeLineGrams;
}
