// The dates a lot or a document may carry, and what is said of a typed text that is no date. The printed forms leave
// the year as "20___ г." to be filled in, and the program dates an opening lot without a date 01.01.1990; a date
// outside those years is a typing slip (01.01.0001, 31.12.9999) that would make a statement of thousands of years. Such
// a date is refused where it is typed or imported; a file that already holds one still opens and counts.
#pragma once

#include <QDate>
#include <QString>

namespace DateLimits {

inline QDate first()
{
    return QDate(1990, 1, 1);
}

inline QDate last()
{
    return QDate(2099, 12, 31);
}

inline bool within(const QDate& date)
{
    return date.isValid() && date >= first() && date <= last();
}

// "с 01.01.1990 по 31.12.2099"
inline QString rangeText()
{
    return QStringLiteral("с %1 по %2")
        .arg(first().toString(QStringLiteral("dd.MM.yyyy")), last().toString(QStringLiteral("dd.MM.yyyy")));
}

// The refusal of a typed date outside the years, naming its field.
inline QString refusalText(const QDate& date, const QString& caption)
{
    return QStringLiteral("Дата \"%1\" поля \"%2\" вне допустимых пределов: программа принимает даты %3. "
                          "Измените введенное значение.")
        .arg(date.toString(QStringLiteral("dd.MM.yyyy")), caption, rangeText());
}

// What a person is told when the text left in a date field is no date: the field keeps `kept`.
inline QString notADateText(const QString& typed, const QString& caption, const QDate& kept)
{
    const QString field = caption.isEmpty() ? QString() : QStringLiteral(" поля \"%1\"").arg(caption);
    const QString left = kept.isValid()
        ? QStringLiteral("В поле оставлена прежняя дата %1.").arg(kept.toString(QStringLiteral("dd.MM.yyyy")))
        : QStringLiteral("Поле оставлено пустым.");
    return QStringLiteral("Значение \"%1\"%2 не является датой. Введите дату в виде дд.мм.гггг, например 01.12.2026. ")
               .arg(typed, field)
        + left;
}

} // namespace DateLimits
