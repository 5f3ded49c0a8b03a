#include "common/NameHelpers.h"

namespace {
constexpr qsizetype SheetNameLimit = 31;
}

QString SheetName(const QString& name, const QString& suffix)
{
    QString result = name;
    for (const QChar c : { u'/', u'\\', u'?', u':', u'*' })
        result.remove(c);
    const qsizetype room = std::max<qsizetype>(0, SheetNameLimit - suffix.size());
    if (result.size() > room)
        result.truncate(room);
    return result + suffix;
}

QString Cut31(const QString& text)
{
    return text.left(SheetNameLimit);
}

QString SafeFileName(const QString& name)
{
    QString result = name;
    for (const QChar c : { u'*', u'|', u'\\', u':', u'"', u'<', u'>', u'?', u'/' })
        result.replace(c, QLatin1Char(' '));
    return result;
}
