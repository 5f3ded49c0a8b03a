#include "imports/ImportValues.h"

#include "common/Rounding.h"

#include <QTime>
#include <cmath>

namespace ImportValues {

namespace {

// Length of the number at the start of `s` (sign, digits, one decimal point, exponent); 0 when none.
qsizetype numberLength(const QString& s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    return i;
}

} // namespace

std::optional<double> decimal(const QString& text)
{
    QString s = text.trimmed();
    s.replace(u',', u'.');
    s.remove(u' ');
    const qsizetype n = numberLength(s);
    if (n == 0)
        return std::nullopt;
    bool ok = false;
    const double value = QStringView(s).left(n).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> leadingWhole(const QString& text)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    const qsizetype start = i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    if (i == start)
        return std::nullopt;
    bool ok = false;
    const qint64 value = QStringView(s).left(i).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

double decimalOrZero(const QString& text)
{
    return decimal(text).value_or(0);
}

bool flag(const QString& text)
{
    return decimalOrZero(text) != 0;
}

QVariant timeOfDay(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    for (const QString& format : { QStringLiteral("H:mm"), QStringLiteral("H:mm:ss"), QStringLiteral("H.mm") }) {
        const QTime t = QTime::fromString(s, format);
        if (t.isValid())
            return t.toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

QVariant convert(const QString& text, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return text;
    case Kind::Decimal: {
        const auto d = decimal(text);
        return d ? QVariant(*d) : QVariant();
    }
    case Kind::Factor: {
        const auto d = decimal(text);
        return d && *d > 0 ? QVariant(*d) : QVariant();
    }
    case Kind::Whole: {
        const auto d = decimal(text);
        if (!d || std::abs(*d) > 2147483647.0)
            return {};
        return static_cast<qint64>(Rounding::roundEven(*d, 0));
    }
    case Kind::Boolean: {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QStringLiteral("да") || t == QStringLiteral("истина"))
            return -1;
        if (t == QLatin1String("false") || t == QStringLiteral("нет") || t == QStringLiteral("ложь"))
            return 0;
        const auto d = decimal(t);
        return d ? QVariant(*d != 0 ? -1 : 0) : QVariant();
    }
    case Kind::Time: {
        const QVariant t = timeOfDay(text);
        return t.isValid() && !t.isNull() ? t : QVariant();
    }
    }
    return {};
}

} // namespace ImportValues
