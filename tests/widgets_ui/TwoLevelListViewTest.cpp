// A two-level list shown in a report list: rows replaced, keys in item data, columns kept.
#include "widgets/ui/TwoLevelListView.h"
#include "widgets/ui/ListViews.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

TEST(TwoLevelListViewTest, RowsReplacedAndKeyed)
{
    QTreeView view;
    SetListColumns(&view, { { { QString() }, { QStringLiteral("Блюдо") }, { QStringLiteral("Сад") } } });
    auto* model = qobject_cast<QStandardItemModel*>(view.model());
    // A row left from earlier content: a count of 2 after the fill shows it was removed and not
    // added to.
    model->appendRow(new QStandardItem(QStringLiteral("старая")));

    FillListFromQueries(&view,
        { { QStringLiteral("R15"), { QString(), QStringLiteral("Каша"), QStringLiteral("200") } },
            { QStringLiteral("R16"), { QString(), QStringLiteral("Суп") } } });
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), 3);
    // The key travels in the item data of the first column, whose text stays empty.
    EXPECT_EQ(model->item(0, 0)->data(TwoLevelKeyRole).toString(), QStringLiteral("R15"));
    EXPECT_EQ(model->item(0, 0)->text(), QString());
    EXPECT_EQ(model->item(0, 2)->text(), QStringLiteral("200"));
    // The second row gave two cells for three columns, yet an item must exist here, since it is
    // dereferenced.
    EXPECT_EQ(model->item(1, 2)->text(), QString()) << "a cell not set stays empty";

    // An empty result removes the rows only; clearing the whole model would drop the columns too.
    FillListFromQueries(&view, {});
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 3);
}

} // namespace
