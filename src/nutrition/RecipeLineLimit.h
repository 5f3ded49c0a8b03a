// The limits of a card's recipe. The largest weight a recipe line may carry: a card is written for one
// portion or for a hundred, so a line past 100 kg of one product is a typing slip or a damaged file,
// never a kitchen's quantity.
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

// The largest output of a dish, in whole grams: what the outputs' whole-number columns hold.
inline constexpr qint64 MaxOutputGrams = 2147483647;

// The most lines one card may have: a card is a recipe, and a thousand lines are past any; a file that
// brings more is damaged, and its card is refused rather than read line by line.
inline constexpr int MaxRecipeLines = 1000;
