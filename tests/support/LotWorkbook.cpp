/*
 * Builds the caption row and one row per lot in memory, then passes them to WriteStoredWorkbook
 * and returns its result.
 */
#include "support/LotWorkbook.h"

#include "support/StoredWorkbook.h"

using namespace Qt::StringLiterals;

bool WriteLotWorkbook(const QString& path, const QString& priceCaption, const QList<StoredLot>& lots)
{
    QList<QList<StoredCell>> rows { { TextCell(u"Продукт"_s), TextCell(u"Ед.изм."_s), TextCell(u"Количество"_s),
        TextCell(priceCaption), TextCell(u"Реализовать до"_s), TextCell(u"Дата поставки"_s) } };
    // Only quantity and price vary; their bytes go on unchecked, so "0x10" is passed to NumberCell
    // as it stands.
    for (const StoredLot& lot : lots)
        rows.append({ TextCell(u"картофель"_s), TextCell(u"кг"_s), NumberCell(QString::fromUtf8(lot.first)),
            NumberCell(QString::fromUtf8(lot.second)), TextCell(u"31.12.2026"_s), TextCell(u"01.12.2026"_s) });
    return WriteStoredWorkbook(path, u"По приходам"_s, rows);
}
