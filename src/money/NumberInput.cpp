#include "money/NumberInput.h"

#include <QLocale>
#include <QRegularExpression>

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
    t.removeIf([](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x00A0); });
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"_s);
    const auto m = number.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

double leadingNumberCommaAsPoint(const QString& text)
{
    return leadingNumber(QString(text).replace(u',', u'.'));
}

std::optional<double> regionalNumber(const QString& text)
{
    bool ok = false;
    const double v = russian().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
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
    if (!required && r.text.trimmed().isEmpty())
        r.text = u"0"_s;
    if (kind == NumberKind::Whole) {
        const auto v = regionalNumber(r.text);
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
