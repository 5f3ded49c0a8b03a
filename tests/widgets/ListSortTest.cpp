// Sort keys of list rows: each kind orders its texts as numbers, dates, weekdays or text.
#include "widgets/ListSort.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The texts ordered the way the list orders them by their keys (as QStandardItemModel compares them).
QStringList sortedByKey(QStringList texts, int kind)
{
    // Texts with equal keys must keep their given order: "" and "abc" both count as 0, and the
    // expected list has them as they came.
    std::stable_sort(texts.begin(), texts.end(), [kind](const QString& a, const QString& b) {
        const QVariant ka = ListSort::key(a, kind), kb = ListSort::key(b, kind);
        // The type of the first key decides how both are compared, so the keys of one kind must
        // share a type.
        if (ka.typeId() == QMetaType::Double)
            return ka.toDouble() < kb.toDouble();
        if (ka.typeId() == QMetaType::Int)
            return ka.toInt() < kb.toInt();
        return ka.toString() < kb.toString();
    });
    return texts;
}

TEST(ListSortTest, OrdersEachKind)
{
    // Numbers take a comma or a dot as the decimal sign, ignore group blanks and drop a trailing
    // unit: "12.25 кг" is 12.25 and "1 234,5" is 1234.5, after 1000. With ё read as е, "Ёж" comes
    // before "ель" because ж precedes л.
    const struct {
        const char* name;
        int kind;
        QStringList texts;
        QStringList ordered;
    } cases[] = {
        { "numbers: 10 after 9, negatives first, blank as 0", ListSort::Number, { "10", "9", "-5", "", "0,5", "abc" },
            { "-5", "", "abc", "0,5", "9", "10" } },
        { "numbers with group blanks and decimals", ListSort::Number, { "1 234,5", "999", "1\u00a0000", "12.25 кг" },
            { "12.25 кг", "999", "1\u00a0000", "1 234,5" } },
        { "dates by year, month, day", ListSort::Date, { "01.02.2023", "15.01.2023", "31.12.2022", "2023-01-20" },
            { "31.12.2022", "15.01.2023", "2023-01-20", "01.02.2023" } },
        { "week texts sort by their own text, after dates", ListSort::Date, { "Неделя 2", "01.01.2024", "Неделя 1" },
            { "01.01.2024", "Неделя 1", "Неделя 2" } },
        { "weekdays Monday first, unknown before", ListSort::Weekday,
            { "Вс", "Пн", "Ср", "Сб", "Вт", "Пт", "Чт", "??" }, { "??", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс" } },
        { "text without regard to case, ё with е", ListSort::Text, { "яблоко", "Ёж", "Арбуз", "ель", "енот" },
            { "Арбуз", "Ёж", "ель", "енот", "яблоко" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sortedByKey(c.texts, c.kind), c.ordered);
    }
}

TEST(ListSortTest, EqualKeys)
{
    EXPECT_EQ(
        ListSort::key(QStringLiteral("1,5"), ListSort::Number), ListSort::key(QStringLiteral("1.5"), ListSort::Number));
    // A blank text is a number key of 0, not an invalid one.
    EXPECT_EQ(ListSort::key(QStringLiteral(" "), ListSort::Number).toDouble(), 0.0);
    // Year, month and day in that order make plain text comparison follow the calendar.
    EXPECT_EQ(ListSort::key(QStringLiteral("15.01.2023"), ListSort::Date), QVariant(QStringLiteral("20230115")));
    // A two-digit year 23 is read as 2023 and gives the same key.
    EXPECT_EQ(ListSort::key(QStringLiteral("15.01.23"), ListSort::Date), QVariant(QStringLiteral("20230115")));
    // Text that is no date is its own key; a letter sorts after digits, which puts such rows after
    // the dates.
    EXPECT_EQ(ListSort::key(QStringLiteral("не дата"), ListSort::Date), QVariant(QStringLiteral("не дата")));
    // An unknown kind gives an invalid key.
    EXPECT_FALSE(ListSort::key(QStringLiteral("x"), 7).isValid());
}

} // namespace
