// A table with a frozen first row and column: scrolled to its far corner, what is drawn at each place
// of the frozen bands is the first row or column, a click there chooses that cell without scrolling,
// and a cell brought into sight is never left under the bands.
#include "widgets/ui/FrozenTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FrozenTableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                model.setItem(r, c, new QStandardItem(QString::number(r) + u","_s + QString::number(c)));
        view.setModel(&model);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        for (int c = 0; c < model.columnCount(); ++c)
            view.setColumnWidth(c, c == 0 ? 30 : 80);
        for (int r = 0; r < model.rowCount(); ++r)
            view.setRowHeight(r, r == 0 ? 20 : 30);
        view.setSpan(0, 1, 1, 2);
        view.setColumnHidden(5, true);
        view.setRowHidden(4, true);
        view.refreshFrozen();
        view.resize(300, 200);
        view.show();
        QApplication::processEvents();
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    // The cell drawn at a point of the table's viewport, whichever view draws it there.
    QModelIndex drawnAt(const QPoint& point) const
    {
        const QPoint inTable = view.viewport()->mapTo(&view, point);
        for (const char* name : { "frozenCorner", "frozenRow", "frozenColumn" }) {
            const auto* overlay = view.findChild<QTableView*>(QString::fromLatin1(name));
            if (overlay->isVisible() && overlay->geometry().contains(inTable))
                return overlay->indexAt(overlay->viewport()->mapFrom(&view, inTable));
        }
        return view.QTableView::indexAt(point);
    }

    QStandardItemModel model { 40, 20 };
    FrozenTableView view;
};

TEST_F(FrozenTableViewTest, TheFirstRowAndColumnStayInSightAndAnswerForWhatTheyShow)
{
    ASSERT_GT(view.verticalScrollBar()->value(), 0);
    ASSERT_GT(view.horizontalScrollBar()->value(), 0);
    const int right = view.viewport()->width() - 5;
    const int bottom = view.viewport()->height() - 5;
    const QModelIndex lastShown = view.QTableView::indexAt(QPoint(right, bottom));
    struct Case {
        QPoint at;
        int row; // -1: the row shown at the bottom of the scrolled table
        int column; // -1: the column shown at its right
    };
    for (const Case& c : { Case { { 5, 5 }, 0, 0 }, Case { { right, 5 }, 0, -1 }, Case { { 5, bottom }, -1, 0 },
             Case { { right, bottom }, -1, -1 } }) {
        const QModelIndex drawn = drawnAt(c.at);
        const QModelIndex answered = view.indexAt(c.at);
        EXPECT_EQ(drawn, answered) << c.at.x() << ',' << c.at.y();
        EXPECT_EQ(answered.row(), c.row < 0 ? lastShown.row() : c.row) << c.at.x() << ',' << c.at.y();
        EXPECT_EQ(answered.column(), c.column < 0 ? lastShown.column() : c.column) << c.at.x() << ',' << c.at.y();
        EXPECT_EQ(view.visualRect(answered).contains(c.at), true) << c.at.x() << ',' << c.at.y();
    }
    // The frozen bands follow the table's hidden sections and the first row's merged cells.
    const auto* row = view.findChild<QTableView*>(u"frozenRow"_s);
    const auto* column = view.findChild<QTableView*>(u"frozenColumn"_s);
    EXPECT_TRUE(row->isColumnHidden(5));
    EXPECT_TRUE(column->isRowHidden(4));
    EXPECT_EQ(row->columnSpan(0, 1), 2);
}

TEST_F(FrozenTableViewTest, AClickOnTheFrozenRowChoosesItsCellWithoutScrolling)
{
    const int down = view.verticalScrollBar()->value();
    const int x = view.viewport()->width() - 5;
    const QModelIndex shown = view.indexAt(QPoint(x, 5));
    ASSERT_EQ(shown.row(), 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(view.currentIndex(), shown);
    EXPECT_EQ(view.verticalScrollBar()->value(), down);
    // A cell scrolled just under the frozen row comes out from under it when it is chosen.
    const QModelIndex under = view.QTableView::indexAt(QPoint(x, view.frozenHeight() - 2));
    ASSERT_GT(under.row(), 0);
    view.setCurrentIndex(under);
    EXPECT_GE(view.visualRect(under).top(), view.frozenHeight());
    const QModelIndex leftUnder = view.QTableView::indexAt(QPoint(view.frozenWidth() - 2, 100));
    ASSERT_GT(leftUnder.column(), 0);
    view.setCurrentIndex(leftUnder);
    EXPECT_GE(view.visualRect(leftUnder).left(), view.frozenWidth());
}

// Two frozen rows (groups over dishes, as the menu-requirement's grid has them): the second stays in
// sight too, and answers for itself.
TEST_F(FrozenTableViewTest, SeveralFrozenRowsStayInSight)
{
    view.setFrozenCount(2, 1);
    QApplication::processEvents();
    ASSERT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_EQ(view.frozenHeight(), 20 + 30);
    const int x = view.viewport()->width() - 5;
    for (const auto& [y, row] : { std::pair { 5, 0 }, std::pair { 25, 1 }, std::pair { 45, 1 } }) {
        const QModelIndex answered = view.indexAt(QPoint(x, y));
        EXPECT_EQ(answered.row(), row) << y;
        EXPECT_EQ(drawnAt(QPoint(x, y)), answered) << y;
        EXPECT_TRUE(view.visualRect(answered).contains(QPoint(x, y))) << y;
    }
    const QModelIndex below = view.indexAt(QPoint(x, 55));
    EXPECT_GT(below.row(), 2);
}

} // namespace
