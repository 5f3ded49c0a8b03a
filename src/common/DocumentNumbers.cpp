/*
 * Adds one to the leading digits of a text by carrying character by character, so a run too long
 * for an integer type still counts up.
 */
#include "common/DocumentNumbers.h"

QString IncNumber(const QString& number)
{
    qsizetype digits = 0;
    while (digits < number.size() && number[digits] >= u'0' && number[digits] <= u'9')
        ++digits;
    QString numeric = digits > 0 ? number.left(digits) : QStringLiteral("0");
    const QString suffix = number.mid(digits);

    qsizetype i = numeric.size() - 1;
    while (i >= 0 && numeric[i] == u'9') {
        numeric[i] = u'0';
        --i;
    }
    // Here 999 has become 000 and needs a 1 in front.
    if (i < 0)
        numeric.prepend(u'1');
    else
        numeric[i] = QChar(numeric[i].unicode() + 1);
    return numeric + suffix;
}
