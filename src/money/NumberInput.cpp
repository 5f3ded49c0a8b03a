/*
 * Reads numbers from text with two degrees of strictness and formats them back. leadingNumber
 * takes the numeric start of a text and answers 0 when there is none, while regionalNumber wants
 * the whole text to be a number of the Russian locale. typedNumber and checkOnLeave combine them,
 * the latter preparing the messages for a field.
 */
#include "money/NumberInput.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace NumberInput {

namespace {

QLocale russian()
{
    QLocale l(QLocale::Russian, QLocale::Russia);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

} // namespace

double leadingNumber(const QString& text)
{
    QString t = text;
    // Spaces go wherever they stand, no-break ones included, so "1 250.5 кг" reads as 1250.5.
    t.removeIf([](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x00A0); });
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"_s);
    const auto m = number.match(t);
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    const double v = m.captured(0).toDouble(&ok);
    // A text such as "1e999" fits the pattern but overflows, and counts as 0.
    return ok && std::isfinite(v) ? v : 0.0;
}

double leadingNumberCommaAsPoint(const QString& text)
{
    return leadingNumber(QString(text).replace(u',', u'.'));
}

std::optional<double> regionalNumber(const QString& text)
{
    bool ok = false;
    const double v = russian().toDouble(text, &ok);
    // "inf" and "nan" read as numbers in every locale; to a person they are no numbers.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> typedNumber(const QString& text)
{
    if (std::optional<double> v = regionalNumber(text))
        return v;
    // The locale's decimal sign is the comma, so "3.5" is refused at first and accepted on this
    // second try.
    return regionalNumber(QString(text).replace(u'.', u','));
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
        if (leadingNumber(r.text) < 0)
            r.notice = u"Вы ввели отрицательное значение!"_s;
        r.text.replace(u'.', u',');
    }
    // An optional field left empty becomes "0" and passes the checks below; a required one stays
    // empty and gets the warning.
    if (!required && r.text.trimmed().isEmpty())
        r.text = u"0"_s;
    if (kind == NumberKind::Whole) {
        const auto v = regionalNumber(r.text);
        // The lenient reading is 0 both for a typed zero and for a text without a number; the
        // strict one tells them apart, so "0" passes and "abc" is warned about.
        if (leadingNumberCommaAsPoint(r.text) == 0 && !(v && *v == 0))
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

} // namespace NumberInput
