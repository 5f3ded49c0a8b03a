#include "common/TypedNumbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace TypedNumbers {

namespace {

QLocale russian()
{
    QLocale l(QLocale::Russian, QLocale::Russia);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

bool isGroupSpace(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

// What the refusal of a typed number says a number is: an optional sign, digits grouped by threes
// with spaces (ordinary, no-break or narrow no-break) or not at all, one decimal comma (or point when
// `point` is set) and digits; blanks around it. Nothing else reads as a number: no exponent, no
// "inf" or "nan", no group spaces after the decimals, since a stray letter or a misplaced space is a
// typing slip, never a number a person meant.
std::optional<double> plainNumber(const QString& text, bool point)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    QString plain;
    if (i < n && (t[i] == u'-' || t[i] == u'+'))
        plain += t[i++];
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            plain += t[i++];
        return i - from;
    };
    qsizetype group = digits();
    const qsizetype firstGroup = group;
    bool grouped = false;
    while (i + 1 < n && isGroupSpace(t[i]) && t[i + 1] >= u'0' && t[i + 1] <= u'9') {
        // Groups after a space are threes, the first one from one to three digits.
        if (group == 0 || (grouped ? group != 3 : group > 3))
            return std::nullopt;
        ++i;
        grouped = true;
        group = digits();
    }
    if (grouped && group != 3)
        return std::nullopt;
    qsizetype decimals = 0;
    if (i < n && (t[i] == u',' || (point && t[i] == u'.'))) {
        ++i;
        plain += u'.';
        decimals = digits();
    }
    if (i != n || (firstGroup == 0 && !grouped && decimals == 0))
        return std::nullopt;
    // "5," and ",5" are 5 and 0,5 to a person; the C reading gets "5.0" and "0.5".
    if (plain.endsWith(u'.'))
        plain += u'0';
    if (firstGroup == 0 && !grouped)
        plain.insert(plain.startsWith(u'-') || plain.startsWith(u'+') ? 1 : 0, u'0');
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // Digits beyond what a double holds are no number either.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Whether the number `v` read from `text` is the whole number typed: past 2^53 a double holds only some
// whole numbers, and one typed between them reads as its neighbour ("9007199254740993" as ...992), another
// number than the one typed. The digits before the decimal comma are compared with the number's own.
bool heldExactly(const QString& text, double v)
{
    if (std::abs(v) < static_cast<double>(GreatestExactWhole))
        return true;
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (c == u',' || c == u'.')
            break;
        if (c >= u'0' && c <= u'9' && (!digits.isEmpty() || c != u'0'))
            digits += c;
    }
    return digits == QString::number(std::abs(v), 'f', 0);
}

} // namespace

double leadingNumber(const QString& text)
{
    QString t = text;
    t.removeIf([](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x00A0) || c == QChar(0x202F);
    });
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"_s);
    const auto m = number.match(t);
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    const double v = m.captured(0).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

double leadingNumberCommaAsPoint(const QString& text)
{
    return leadingNumber(QString(text).replace(u',', u'.'));
}

std::optional<double> regionalNumber(const QString& text)
{
    return plainNumber(text, false);
}

std::optional<double> typedNumber(const QString& text)
{
    return plainNumber(text, true);
}

std::optional<qint64> typedWhole(const QString& text, qint64 greatest)
{
    const std::optional<double> v = typedNumber(text);
    if (!v || *v < 0 || *v > static_cast<double>(greatest) || std::trunc(*v) != *v || !heldExactly(text, *v))
        return std::nullopt;
    return static_cast<qint64>(*v);
}

Fault typedFault(const QString& text, const Bounds& bounds)
{
    const std::optional<double> v = typedNumber(text);
    if (!v)
        return Fault::NotNumber;
    if (bounds.whole && std::trunc(*v) != *v)
        return Fault::NotWhole;
    // A whole number past what a double holds exactly is past the range, never rounded into it.
    if (bounds.whole && !heldExactly(text, *v))
        return *v < 0 ? Fault::BelowLeast : Fault::AboveGreatest;
    if (*v < bounds.least)
        return Fault::BelowLeast;
    if (*v > bounds.greatest)
        return Fault::AboveGreatest;
    return Fault::None;
}

QString faultText(Fault fault, const Bounds& bounds)
{
    switch (fault) {
    case Fault::None:
        return {};
    case Fault::NotNumber:
        return u"не число"_s;
    case Fault::NotWhole:
        return u"не целое число"_s;
    case Fault::BelowLeast:
        return u"меньше "_s + regionalText(bounds.least);
    case Fault::AboveGreatest:
        return u"больше "_s + regionalText(bounds.greatest);
    }
    return {};
}

QString refusalText(const QString& text, const QString& caption, Fault fault, const Bounds& bounds)
{
    // A bound past what anyone reads (what a column holds) is not spelled out.
    const QString range = bounds.greatest <= 1e15
        ? u" от "_s + regionalText(bounds.least) + u" до "_s + regionalText(bounds.greatest)
        : bounds.least >= -1e15 ? u" не меньше "_s + regionalText(bounds.least)
                                : QString();
    return u"Значение \""_s + text.trimmed() + u"\" поля \""_s + caption + u"\" не корректно: "_s
        + faultText(fault, bounds) + (bounds.whole ? u". Введите целое число"_s : u". Введите число"_s) + range
        + u"."_s;
}

double shownNumber(const QString& text)
{
    return typedNumber(text).value_or(leadingNumberCommaAsPoint(text));
}

QString regionalText(double value)
{
    if (value == 0.0)
        value = 0.0; // never "-0"
    return russian().toString(value, 'f', QLocale::FloatingPointShortest);
}

LeaveCheck checkOnLeave(const QString& text, NumberKind kind, bool required)
{
    LeaveCheck r;
    r.text = text;
    if (kind != NumberKind::Whole && kind != NumberKind::Decimal)
        return r;
    if (kind == NumberKind::Decimal) {
        // Told only of a number: a text that is none is refused below, whatever it begins with.
        if (typedNumber(r.text).value_or(0) < 0)
            r.notice = u"Вы ввели отрицательное значение!"_s;
        r.text.replace(u'.', u',');
    }
    if (!required && r.text.trimmed().isEmpty())
        r.text = u"0"_s;
    if (kind == NumberKind::Whole) {
        // Every whole field counts something (people, portions, grams, days, percents): a fraction or
        // a negative number is refused here rather than rounded or stored.
        if (!typedWhole(r.text))
            r.warning = u"Введите целое число. Здесь можно вводить только цифры!"_s;
        return r;
    }
    if (!regionalNumber(r.text)) {
        r.warning = u"Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от "
                    u"дробной отделяется запятой!"_s;
        r.selectWhole = true;
    }
    return r;
}

} // namespace TypedNumbers
