/*
 * Cuts a long list for display: 25 lines with most 20 end in "… и ещё 5".
 */
#include "common/CappedLines.h"

QString CappedLines(const QStringList& lines, int most)
{
    if (lines.size() <= most)
        return lines.join(u'\n');
    return (lines.mid(0, most) << QStringLiteral("… и ещё ") + QString::number(lines.size() - most)).join(u'\n');
}
