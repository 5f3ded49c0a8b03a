/*
 * Finds the last index at a chosen depth of nested lists by stepping down through first elements.
 */
#include "common/ArrayBounds.h"

namespace {

bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

} // namespace

int SafeUBound(const QVariant& value)
{
    return SafeUBoundDim(value, 1);
}

int SafeUBoundDim(const QVariant& value, int dimension)
{
    if (dimension < 1)
        return -1;
    QVariant level = value;
    for (int d = 1;; ++d) {
        if (!isList(level))
            return -1;
        const QVariantList list = level.toList();
        // [[1, 2, 3], [4]] with dimension 2 gives 2: the second inner list is not looked at.
        if (d == dimension)
            return SafeUBound(list);
        if (list.isEmpty())
            return -1;
        level = list.first();
    }
}
