// Report-style lists: columns with their alignment, rows sorted by keys kept in the model.
#include "widgets/ui/ListViews.h"
#include "widgets/ListSort.h"

#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A list of three columns: name, quantity, date.
struct Lists : ::testing::Test {
    QTreeView view;
    // Still used after SetListColumns is called a second time, so that call has to keep the same
    // model and only clear it.
    ListModel* model = nullptr;

    Lists()
    {
        SetListColumns(&view, { { { "Наименование", 0 } }, { { "Количество", 1 }, { "Дата", 2 } } });
        model = qobject_cast<ListModel*>(view.model());
        // The rows are picked to tell the sort kinds apart: a lower-case name, an empty and a
        // negative quantity, and a date cell that holds no date.
        const QStringList rows[] = { { "Молоко", "10", "01.02.2023" }, { "масло", "9", "15.01.2023" },
            { "Яйца", "-5", "Неделя 1" }, { "Ёрш", "", "31.12.2022" } };
        for (const QStringList& texts : rows) {
            QList<QStandardItem*> items;
            for (const QString& t : texts)
                items << new QStandardItem(t);
            // The model takes ownership of the items.
            model->appendRow(items);
        }
    }

    // Reads the model's own rows, so a sort shows here only if it reorders the model itself.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->item(r, c)->text();
        return out;
    }
};

TEST_F(Lists, ColumnsInOrderWithTheirAlignment)
{
    ASSERT_TRUE(model);
    EXPECT_TRUE(view.isHidden());
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Количество"));
    // A cell takes its column's alignment unless it has its own.
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);
    EXPECT_EQ(model->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);

    // Setting the columns again empties the list.
    SetListColumns(&view, { { { "Один", 0 } } });
    EXPECT_EQ(model->columnCount(), 1);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(Lists, SortsByTheChosenKind)
{
    // As numbers, 9 comes before 10, which text order would reverse, and the empty cell falls
    // between -5 and 9. As dates, 31.12.2022 comes first although its day is the highest, and
    // "Неделя 1" goes last.
    const struct {
        const char* name;
        int column;
        bool descending;
        int kind;
        QStringList names;
    } cases[] = {
        { "numbers ascending", 1, false, ListSort::Number, { "Яйца", "Ёрш", "масло", "Молоко" } },
        { "numbers descending", 1, true, ListSort::Number, { "Молоко", "масло", "Ёрш", "Яйца" } },
        { "dates", 2, false, ListSort::Date, { "Ёрш", "масло", "Молоко", "Яйца" } },
        { "text without regard to case", 0, false, ListSort::Text, { "Ёрш", "масло", "Молоко", "Яйца" } },
    };
    // The cases share one list, each starting from the order the previous one left; the expected
    // orders hold because no two rows tie.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SortListView(&view, c.column, c.descending, c.kind);
        EXPECT_EQ(column(0), c.names);
    }
}

TEST_F(Lists, ColumnOutsideTheListChangesNothing)
{
    const QStringList before = column(0);
    // The nearest columns outside 0 to 2. A text sort of the names would move "Ёрш" to the top, so
    // an unchanged order shows that no sort took place.
    for (int c : { -1, 3 }) {
        SortListView(&view, c, false, ListSort::Text);
        EXPECT_EQ(column(0), before);
    }
}

} // namespace
