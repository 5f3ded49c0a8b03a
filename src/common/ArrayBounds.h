// Upper bounds of growable lists that may have no elements yet: -1 instead of a failure, so
// that "for i = 0 to SafeUBound(x)" runs no time over an empty list.
#pragma once

#include <QVariant>
#include <QVariantList>

// The last index of a list or vector, -1 when it is empty.
template <typename Container> int SafeUBound(const Container& list)
{
    return list.empty() ? -1 : static_cast<int>(list.size()) - 1;
}

// The last index of a list held in a variant; -1 when the variant holds no list or an empty one.
int SafeUBound(const QVariant& value);

// The last index of dimension `dimension` (1 for the outer list) of nested lists held in a
// variant, measured along the first element of each level; -1 when that dimension does not exist.
int SafeUBoundDim(const QVariant& value, int dimension);

// The importer's rows of the technological card and of the plan-menu being imported.
template <typename Container> int SafeUBoundRecipeRows(const Container& rows)
{
    return SafeUBound(rows);
}

template <typename Container> int SafeUBoundPlanRows(const Container& rows)
{
    return SafeUBound(rows);
}
