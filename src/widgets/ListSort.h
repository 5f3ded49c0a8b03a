// Sort keys of list rows. A list keeps, beside each shown text of the column it is sorted by, a
// key built so that ordering the keys orders the rows as numbers, dates, weekdays or text.
#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

namespace ListSort {

// The item data role that holds a cell's sort key.
constexpr int SortKeyRole = Qt::UserRole + 900;

// The kinds of key a window chooses per column.
enum KeyKind {
    Text = 0,
    // The leading number of the text (decimal comma or point, blanks ignored); no number sorts as 0.
    Number = 1,
    // A date sorts by year, month and day; a text beginning "Нед" and a text that is no date sort as text.
    Date = 2,
    // "Пн" first to "Вс" last; any other text before "Пн".
    Weekday = 3,
};

// The key of a shown text; an invalid value for an unknown kind (the cell keeps the key it had).
QVariant key(const QString& text, int kind);

// The alignment of a list column by its stored code: 0 left, 1 right, 2 centre (anything else left).
Qt::Alignment columnAlignment(int code);

} // namespace ListSort
