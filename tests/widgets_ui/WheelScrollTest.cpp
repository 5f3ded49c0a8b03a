// Wheel turns over a grid move its first visible row, Shift ten times as far, fine steps adding up.
#include "widgets/ui/WheelScroll.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Sends one wheel event straight to the grid's viewport. The rotation is in eighths of a degree,
// 120 for one notch, and a negative one moves the grid down.
void turn(QTableView& grid, int rotation, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(10, 10);
    QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, rotation), Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &event);
}

TEST(WheelScrollTest, RowsPerNotchShiftAndFineSteps)
{
    QWidget window;
    auto* grid = new QTableView(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    QStandardItemModel model(200, 3);
    grid->setModel(&model);
    // Scrolling per item makes the bar's value the number of the top row, so the checks read as
    // rows.
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    window.resize(300, 200);
    window.show();
    HookMouseWheel(&window);
    HookMouseWheel(&window); // a second hook changes nothing
    // Three rows per notch is the base of the numbers below: 50 + 3 = 53, then 53 + 3 * 10 = 83.
    QApplication::setWheelScrollLines(3);
    QScrollBar* bar = grid->verticalScrollBar();
    bar->setValue(50);

    turn(*grid, -120);
    EXPECT_EQ(bar->value(), 53) << "one notch toward the user";
    turn(*grid, -120, Qt::ShiftModifier);
    EXPECT_EQ(bar->value(), 83) << "Shift alone: ten times as far";
    // The tenfold step is for a single notch: two in one event move 2 * 3 = 6 rows, not 60.
    turn(*grid, -240, Qt::ShiftModifier);
    EXPECT_EQ(bar->value(), 89) << "two notches at once with Shift";
    turn(*grid, -120, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 92) << "Shift with another key";
    // 40 is a third of a notch, so the third step completes 120 and moves 92 back to 89.
    turn(*grid, 40);
    turn(*grid, 40);
    EXPECT_EQ(bar->value(), 92) << "fine steps wait for a whole notch";
    turn(*grid, 40);
    EXPECT_EQ(bar->value(), 89);
    turn(*grid, 120 * 100);
    EXPECT_EQ(bar->value(), 0) << "up past the top stops at the first row";
    turn(*grid, -120 * 1000);
    EXPECT_EQ(bar->value(), bar->maximum());
}

} // namespace
