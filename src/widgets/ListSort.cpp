/*
 * Turns a cell's shown text into a value to sort by. The kind picks a helper or the weekday
 * lookup, and the result's type follows it: a double for numbers, an int for weekdays, a string
 * for text and dates. Nothing but constant tables is kept between calls.
 */
#include "widgets/ListSort.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace ListSort {

namespace {

double leadingNumber(QString text)
{
    // Blanks go before the match, which would otherwise stop at the first digit group: "1 250,50
    // кг" becomes "1250.50кг" and gives 1250.5.
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x00A0)); // the group separator of Russian number formats
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+))"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

QDate readDate(const QString& text)
{
    // Only the part before the first blank is read, so a time after the date is ignored.
    const QString head = text.section(QLatin1Char(' '), 0, 0);
    static const QStringList formats = { QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
        QStringLiteral("dd.MM.yy"), QStringLiteral("yyyy-MM-dd") };
    for (const QString& f : formats) {
        QDate d = QDate::fromString(head, f);
        if (d.isValid()) {
            // Two-digit years are of this century.
            if (f == QLatin1String("dd.MM.yy") && d.year() < 2000)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

QString textKey(const QString& text)
{
    // Letter case is ignored, and "ё" sorts with "е" as in a dictionary.
    QString k = text.toCaseFolded();
    // Folding has already made "Ё" small, so one replacement covers both.
    k.replace(QChar(0x0451), QChar(0x0435));
    return k;
}

} // namespace

QVariant key(const QString& text, int kind)
{
    switch (kind) {
    case Text:
        return textKey(text);
    case Number:
        return leadingNumber(text);
    case Date: {
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(QStringLiteral("Нед")))
            return text;
        const QDate d = readDate(trimmed);
        // Fixed-width digits with the year first order as dates do, even as strings: "05.03.2024"
        // becomes "20240305".
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : text;
    }
    case Weekday: {
        static const QStringList days = { QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"),
            QStringLiteral("Чт"), QStringLiteral("Пт"), QStringLiteral("Сб"), QStringLiteral("Вс") };
        // The index is 0 to 6, or -1 for an unlisted text, which puts it first.
        return static_cast<int>(days.indexOf(text));
    }
    default:
        return {};
    }
}

Qt::Alignment columnAlignment(int code)
{
    switch (code) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace ListSort
