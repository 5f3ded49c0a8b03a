// The tablet of the plan-menu window on a small plan-menu: its checks shown as the grid's colours,
// the details of a cell, a dish dragged and copied with the marks following, and the summary beside
// the lists.
#include "openings/ListRowOpening.h"
#include "planmenu/ui/frmPM.h"
#include "planmenu/ui/frmSD1Map.h"
#include "recordcard/ui/frmSD1.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/PlanMenuFixture.h"
#include "support/TestEnvironment.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/WindowOpener.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using namespace PlanMenuFixture;

namespace {

class TabletTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        fill(*db);
        env.settings().setValue(Settings::User, u"DG6"_s, u"0"_s);
        RegisterPlanMenuWindow(opener);
        area.resize(1400, 900);
        area.show();
        env.session().CurrentWindowState = WindowState::PlanMenu;
        opener.OpenTableWindow();
        QApplication::processEvents();
        for (QMdiSubWindow* sub : area.subWindowList()) {
            if (auto* found = qobject_cast<frmPM*>(sub->widget())) {
                w = found;
                sub->showMaximized();
            }
        }
        ASSERT_TRUE(w);
        ASSERT_EQ(w->menuType(), Menu);
    }
    qint64 value(const QString& sql, const QVariantList& params = {})
    {
        auto q = Sql::select(*db, sql, params);
        return q && q->next() ? q->value(0).toLongLong() : -1;
    }
    QTableView* showTablet()
    {
        w->toolbarCommand(u"keyMap"_s);
        QApplication::processEvents();
        EXPECT_TRUE(w->tabletShown());
        return w->tablet();
    }
    static QString text(QTableView* grid, int r, int c) { return grid->model()->index(r, c).data().toString(); }
    static bool red(QTableView* grid, int r, int c)
    {
        return grid->model()->index(r, c).data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0);
    }
    void press(QTableView* grid, int r, int c)
    {
        const QRect cell = grid->visualRect(grid->model()->index(r, c));
        ASSERT_TRUE(cell.isValid()) << r << ',' << c;
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void release(QTableView* grid, int r, int c)
    {
        const QRect cell = grid->visualRect(grid->model()->index(r, c));
        ASSERT_TRUE(cell.isValid()) << r << ',' << c;
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    TestEnvironment env;
    Database* db = nullptr;
    QMdiArea area;
    WindowOpener opener { env.session(), &area };
    frmPM* w = nullptr;
};

TEST_F(TabletTest, TheTabletShowsTheChecksAndTheDetailsOfTheChosenCell)
{
    QTableView* grid = showTablet();
    EXPECT_TRUE(grid->property("edokronWheelHooked").toBool()); // the wheel scrolls the grid under it
    EXPECT_EQ(w->eaterTypeCombo()->currentText(), u"Взр"_s);
    EXPECT_TRUE(w->eaterTypeCombo()->isVisible());
    EXPECT_TRUE(w->action(u"keyCut"_s)->isVisible());
    EXPECT_FALSE(w->action(u"keyUp"_s)->isVisible());
    EXPECT_EQ(text(grid, 2, 1), u"Каша - 1"_s);
    EXPECT_EQ(text(grid, 6, 5), u"200"_s);
    EXPECT_TRUE(red(grid, 6, 5));
    EXPECT_TRUE(red(grid, 0, 4));
    EXPECT_FALSE(red(grid, 6, 2));
    EXPECT_FALSE(red(grid, 14, 2)); // no energy-share norm for lunch
    // The cursor starts on the first dish; its details are those of the porridge, its meal and day.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));
    const QAbstractItemModel* details = w->details()->model();
    ASSERT_EQ(details->rowCount(), 5);
    EXPECT_EQ(details->index(0, 5).data().toString(), u"240"_s);
    EXPECT_EQ(details->index(2, 5).data().toString(), u"550"_s);
    EXPECT_EQ(details->index(2, 5).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(w->action(u"keyCut"_s)->isEnabled());
    // Another type of eaters rebuilds the tablet with its outputs.
    w->eaterTypeCombo()->setCurrentIndex(1);
    EXPECT_EQ(text(grid, 2, 2), u"150"_s);
    EXPECT_EQ(text(grid, 4, 2), QString());
}

TEST_F(TabletTest, ADraggedDishMovesAndTheMarksFollow)
{
    QTableView* grid = showTablet();
    ASSERT_FALSE(red(grid, 13, 5)); // day 2's lunch holds the soup: 250 g, from 100 g
    // The soup of day 2 dragged onto the empty breakfast slot of day 3; day 1 has it too.
    env.prompt().answer(Prompt::Answer::Yes, u"Все равно добавить?"_s);
    press(grid, 9, 4);
    release(grid, 2, 7);
    EXPECT_EQ(value(u"SELECT id_day * 10 + id_eating FROM plan_menu WHERE id = 106"_s), Day3 * 10 + Breakfast);
    EXPECT_EQ(text(grid, 2, 7), u"Суп - 2 (5)"_s);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 7));
    EXPECT_EQ(text(grid, 13, 5), u"0"_s);
    EXPECT_TRUE(red(grid, 13, 5)); // lunch of day 2 is empty now
    // Pressed and released on the same dish, nothing moves.
    press(grid, 2, 7);
    release(grid, 2, 7);
    EXPECT_EQ(value(u"SELECT id_day FROM plan_menu WHERE id = 106"_s), Day3);
}

TEST_F(TabletTest, ACopiedDishIsPastedWithTheKeysAndEscapeCancelsACopy)
{
    QTableView* grid = showTablet();
    grid->setCurrentIndex(grid->model()->index(4, 1)); // the compote of day 1's breakfast
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(w->action(u"keyPaste"_s)->isEnabled());
    EXPECT_EQ(env.prompt().statuses.last(), u"Укажите ячейку и выберите \"Вставить\""_s);
    grid->setCurrentIndex(grid->model()->index(0, 7)); // day 3's title
    w->findChild<QCheckBox*>(u"Check4"_s)->setChecked(false);
    QTest::keyClick(grid, Qt::Key_V, Qt::ShiftModifier);
    EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu WHERE id_day = ? AND id_eating = ? AND id_card_recipes = ?"_s,
                  { Day3, Breakfast, Compote }),
        1);
    EXPECT_FALSE(w->action(u"keyPaste"_s)->isEnabled());
    EXPECT_EQ(text(grid, 2, 7), u"Компот - 3"_s);

    // A copy cancelled with Escape writes nothing.
    const qint64 rows = value(u"SELECT count(*) FROM plan_menu"_s);
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QTest::keyClick(grid, Qt::Key_F9);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(env.prompt().statuses.last(), u"Операция отменена пользователем"_s);
    EXPECT_FALSE(w->action(u"keyPaste"_s)->isEnabled());
    EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu"_s), rows);
}

TEST_F(TabletTest, TheListsShowTheSummaryOfTheChosenDay)
{
    // The lists come first; day 1 is shown.
    const QAbstractItemModel* summary = w->summary()->model();
    ASSERT_GT(summary->rowCount(), 0);
    EXPECT_EQ(summary->index(0, 1).data().toString(), u"В целом:"_s);
    EXPECT_EQ(summary->index(1, 2).data().toString(), u"26"_s);
    auto* tabs = w->findChild<QTabBar*>(u"TS"_s);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(1), u"День 1"_s);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(summary->index(1, 2).data().toString(), u"13 (13)"_s);

    // With the outputs switched on the dish list shows each dish's output per type of eaters.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET Galka = -1"_s));
    w->refresh();
    const QAbstractItemModel* dishes = w->dishList()->model();
    ASSERT_EQ(dishes->columnCount(), 8);
    EXPECT_EQ(dishes->headerData(4, Qt::Horizontal).toString(), u"Взр"_s);
    EXPECT_EQ(dishes->index(0, 2).data().toString(), u"Каша"_s);
    EXPECT_EQ(dishes->index(0, 4).data().toString(), u"200"_s);
    EXPECT_EQ(dishes->index(0, 5).data().toString(), u"150"_s);
}

} // namespace

namespace {

TEST_F(TabletTest, ACutDishIsMovedAndACellIsDeletedFromTheKeys)
{
    QTableView* grid = showTablet();
    w->findChild<QCheckBox*>(u"Check4"_s)->setChecked(false);
    // The compote of day 1's lunch cut and pasted into day 3's lunch.
    grid->setCurrentIndex(grid->model()->index(11, 1));
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    grid->setCurrentIndex(grid->model()->index(9, 7));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(value(u"SELECT id_day * 10 + id_eating FROM plan_menu WHERE id = 104"_s), Day3 * 10 + Lunch);
    EXPECT_EQ(text(grid, 9, 7), u"Компот - 3"_s);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(9, 7));

    // Delete on the title of day 1's breakfast empties that meal.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    env.prompt().answer(Prompt::Answer::Yes, u"Удалить все блюда из выбранного приема пищи?"_s);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu WHERE id_day = ? AND id_eating = ?"_s, { Day1, Breakfast }), 0);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
    EXPECT_EQ(text(grid, 2, 1), QString());
}

TEST_F(TabletTest, TheLockRefusesTheTabletsChanges)
{
    env.settings().setValue(Settings::User, u"zapretPlM"_s, u"1"_s);
    QTableView* grid = showTablet();
    const qint64 rows = value(u"SELECT count(*) FROM plan_menu"_s);
    grid->setCurrentIndex(grid->model()->index(2, 1));
    EXPECT_FALSE(w->action(u"keyCut"_s)->isEnabled());
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(env.prompt().messages.last().text.startsWith(u"Извините, но план-меню запрещено редактировать."_s));
    EXPECT_FALSE(w->action(u"keyPaste"_s)->isEnabled());
    // No drag starts under the lock.
    press(grid, 2, 1);
    release(grid, 2, 7);
    EXPECT_EQ(value(u"SELECT id_day FROM plan_menu WHERE id = 101"_s), Day1);
    EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu"_s), rows);
    // The details still follow the cell.
    EXPECT_EQ(w->details()->model()->index(0, 5).data().toString(), u"240"_s);
}

} // namespace

namespace {

TEST_F(TabletTest, TheSectionButtonsWidenAndNarrowTheDishColumns)
{
    QTableView* grid = showTablet();
    const int before = grid->columnWidth(1);
    QTest::mouseClick(w->findChild<QToolButton*>(u"Вид_1"_s), Qt::LeftButton);
    EXPECT_EQ(env.settings().text(Settings::User, u"minWidthRows"_s), u"2500"_s);
    EXPECT_EQ(grid->columnWidth(1), 2500 / 15);
    EXPECT_GT(grid->columnWidth(4), before);
    // Never narrower than the default.
    QTest::mouseClick(w->findChild<QToolButton*>(u"Вид_0"_s), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QToolButton*>(u"Вид_0"_s), Qt::LeftButton);
    EXPECT_EQ(env.settings().text(Settings::User, u"minWidthRows"_s), u"2450"_s);
    EXPECT_EQ(grid->columnWidth(1), before);
    // A stored width that is no number does not hide the dishes.
    env.settings().setValue(Settings::User, u"minWidthRows"_s, u"широко"_s);
    w->refresh();
    EXPECT_EQ(grid->columnWidth(1), before);
}

} // namespace

namespace {

TEST_F(TabletTest, TheDayNamesAndSlotNumbersStayInSightWhileThePlanScrolls)
{
    // Wide sections in a small window: the plan scrolls both ways.
    env.settings().setValue(Settings::User, u"minWidthRows"_s, u"6000"_s);
    area.resize(420, 320);
    QTableView* grid = showTablet();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int down = grid->verticalScrollBar()->value();
    ASSERT_GT(down, 0);
    ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
    // The top edge shows the title of the last day, still red for its check, and a click chooses it.
    const QPoint top(grid->viewport()->width() - 20, 3);
    const QModelIndex title = grid->indexAt(top);
    ASSERT_EQ(title.row(), 0);
    EXPECT_EQ(text(grid, 0, title.column()), text(grid, 0, 7));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, top);
    EXPECT_EQ(grid->currentIndex(), title);
    EXPECT_EQ(grid->verticalScrollBar()->value(), down);
    EXPECT_EQ(title.data(Qt::BackgroundRole).value<QColor>(), grid->palette().color(QPalette::Highlight));
    EXPECT_FALSE(w->action(u"keyCut"_s)->isEnabled());
    EXPECT_TRUE(red(grid, 0, 4));
    // The left edge shows the slot numbers of the rows scrolled into sight.
    const QPoint left(3, grid->viewport()->height() - 20);
    const QModelIndex slot = grid->indexAt(left);
    EXPECT_EQ(slot.column(), 0);
    EXPECT_EQ(slot.row(), grid->rowAt(left.y()));
}

} // namespace

namespace {

// The key (day or plan row) of a list's row.
qint64 rowKey(QTreeView* list, int row)
{
    return list->model()->index(row, 0).data(Qt::UserRole + 1).toLongLong();
}

int rowOfKey(QTreeView* list, qint64 key)
{
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (rowKey(list, r) == key)
            return r;
    return -1;
}

// Enter on a dish of the tablet opens the picker on that dish, whose choice replaces it; Insert on an
// empty cell opens it for a new dish there. The tablet is rebuilt on the row the picker left.
TEST_F(TabletTest, TheDishPickerEditsTheChosenCellOrAddsToAnEmptyOne)
{
    QTableView* grid = showTablet();
    // No repetition question: the soup stands on day 1 already.
    w->findChild<QCheckBox*>(u"Check4"_s)->setChecked(false);
    const struct {
        int row, column;
        Qt::Key key;
        qint64 day, meal;
        bool replaces;
    } cases[] = {
        { 4, 1, Qt::Key_Return, Day1, Breakfast, true }, // the compote of day 1's breakfast
        { 2, 7, Qt::Key_Insert, Day3, Breakfast, false }, // day 3 has no dishes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Return ? "edit" : "new");
        const qint64 rowsBefore = value(u"SELECT count(*) FROM plan_menu"_s);
        grid->setCurrentIndex(grid->model()->index(c.row, c.column));
        ASSERT_EQ(text(grid, c.row, c.column).isEmpty(), !c.replaces);
        int opened = 0;
        onModal<frmSD1Map>(
            &area,
            [&](frmSD1Map& picker) {
                EXPECT_EQ(child<QComboBox>(picker, u"Cm1_0"_s)->currentData().toLongLong(), c.day);
                child<QLineEdit>(picker, u"Txt"_s)->setText(u"Суп"_s);
                click(picker, "Cmd1");
                click(picker, "Ok");
                if (picker.isVisible())
                    picker.done(QDialog::Rejected);
            },
            &opened);
        QTest::keyClick(grid, c.key);
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu"_s), rowsBefore + (c.replaces ? 0 : 1))
            << env.prompt().messageTexts().join(u" | "_s).toStdString();
        EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu WHERE id_day = ? AND id_eating = ? AND id_card_recipes = ?"_s,
                      { c.day, c.meal, Soup }),
            1);
        if (c.replaces) {
            EXPECT_EQ(value(u"SELECT id_card_recipes FROM plan_menu WHERE id = 102"_s), Soup);
        }
        // The cursor stands on the dish the picker wrote.
        EXPECT_TRUE(text(grid, grid->currentIndex().row(), grid->currentIndex().column()).startsWith(u"Суп"_s));
    }
}

// "Добавить" in the lists opens the record card of a new plan row in the meal of the chosen dish row;
// the row it saves is listed and chosen.
TEST_F(TabletTest, AddingInTheListsOpensTheCardInTheChosenMealAndChoosesTheSavedRow)
{
    QTreeView* days = w->dayList();
    days->setCurrentIndex(days->model()->index(rowOfKey(days, Day1), 0));
    w->PMDayList(rowOfKey(days, Day1));
    QTreeView* dishes = w->dishList();
    const int soupRow = rowOfKey(dishes, 103);
    ASSERT_GE(soupRow, 0);
    dishes->setCurrentIndex(dishes->model()->index(soupRow, 1));
    int opened = 0;
    QString meal;
    onModal<frmSD1>(
        &area,
        [&](frmSD1& card) {
            meal = qobject_cast<QComboBox*>(card.FieldControl(2))->currentText();
            auto* dish = qobject_cast<QComboBox*>(card.FieldControl(3));
            ASSERT_TRUE(dish);
            dish->setCurrentIndex(dish->findData(QVariant::fromValue<qint64>(Porridge)));
            card.Ok_Click();
            if (card.isVisible())
                card.done(QDialog::Rejected);
        },
        &opened);
    ASSERT_FALSE(w->tabletShown());
    w->toolbarCommand(u"keyAdd"_s);
    ASSERT_EQ(opened, 1) << env.prompt().messageTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(meal, u"Обед"_s);
    const qint64 added = value(u"SELECT max(id) FROM plan_menu WHERE id_day = ? AND id_eating = ? AND "
                               "id_card_recipes = ?"_s,
        { Day1, Lunch, Porridge });
    ASSERT_GT(added, 104) << env.prompt().messageTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(rowKey(dishes, dishes->currentIndex().row()), added);
}

// "Найти блюдо" shows the chosen dish in the dishes book, in its category, from the lists and the tablet.
TEST_F(TabletTest, FindDishOpensTheDishesBookAtTheChosenDish)
{
    ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO type_meal (id, tname) VALUES (7, 'Супы'), (8, 'Напитки')"_s));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET id_type_meal = CASE id WHEN 32 THEN 7 ELSE 8 END"_s));
    std::optional<ListRowOpening> asked;
    WindowState code = WindowState::PlanMenu;
    opener.registerWindow(WindowKind::Reference, [&](Session& s) -> QWidget* {
        code = s.CurrentWindowState;
        if (s.ListRowExchange)
            asked = *s.ListRowExchange;
        return nullptr;
    });
    QTreeView* days = w->dayList();
    days->setCurrentIndex(days->model()->index(rowOfKey(days, Day1), 0));
    w->PMDayList(rowOfKey(days, Day1));
    QTreeView* dishes = w->dishList();
    const QModelIndex soup = dishes->model()->index(rowOfKey(dishes, 103), 1);
    dishes->scrollTo(soup);
    QTest::mouseClick(dishes->viewport(), Qt::LeftButton, {}, dishes->visualRect(soup).center());
    ASSERT_TRUE(w->action(u"keyFind1"_s)->isEnabled());
    w->action(u"keyFind1"_s)->trigger();
    ASSERT_TRUE(asked);
    EXPECT_EQ(code, WindowState::Dishes);
    EXPECT_EQ(asked->RowKey, Soup);
    EXPECT_EQ(asked->FilterKey, 7);
    EXPECT_EQ(env.session().CurrentWindowState, WindowState::PlanMenu);

    asked.reset();
    QTableView* grid = showTablet();
    grid->setCurrentIndex(grid->model()->index(4, 1)); // the compote of day 1's breakfast
    w->action(u"keyFind1"_s)->trigger();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->RowKey, Compote);
    EXPECT_EQ(asked->FilterKey, 8);
}

// "Копировать день" copies the chosen day's dishes into the day chosen in two steps, after that day's
// own, and shows the target day.
TEST_F(TabletTest, CopyDayCopiesTheChosenDayIntoTheChosenOneAndShowsIt)
{
    ASSERT_TRUE(
        Sql::execute(*db, u"INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) VALUES (120, 13, 2, 33)"_s));
    QTreeView* days = w->dayList();
    days->setCurrentIndex(days->model()->index(rowOfKey(days, Day1), 0));
    env.prompt().answerChoice(Menu);
    env.prompt().answerChoice(Day3);
    w->toolbarCommand(u"keyCopy1"_s);
    EXPECT_EQ(env.prompt().choices.size(), 2);
    QStringList copied;
    auto q = Sql::select(*db, u"SELECT id_eating, id_card_recipes FROM plan_menu WHERE id_day = 13 ORDER BY id"_s);
    while (q && q->next())
        copied << q->value(0).toString() + u':' + q->value(1).toString();
    EXPECT_EQ(copied, (QStringList { u"2:33"_s, u"1:31"_s, u"1:33"_s, u"2:32"_s, u"2:33"_s }));
    EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu WHERE id_day = 11"_s), 4);
    EXPECT_EQ(rowKey(days, days->currentIndex().row()), Day3);
    EXPECT_EQ(w->dishList()->model()->rowCount(), 5);

    // A day without dishes copies nothing and says so.
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM plan_menu WHERE id_day = 12"_s));
    w->ref();
    days->setCurrentIndex(days->model()->index(rowOfKey(days, Day2), 0));
    w->toolbarCommand(u"keyCopy1"_s);
    EXPECT_EQ(env.prompt().messageTexts().last(), u"На выбранный день нет данных. Копирование невозможно."_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu"_s), 9);
}

// "Удалить всё" empties the chosen plan-menu after its question, keeping its days; Cancel keeps it all.
TEST_F(TabletTest, DeleteAllEmptiesThePlanMenuAfterItsQuestion)
{
    ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO type_menu (id, tname, status) VALUES (2, 'Другое', 2)"_s));
    ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO days (id, dname, id_type_menu) VALUES (14, 'День 1', 2)"_s));
    ASSERT_TRUE(
        Sql::execute(*db, u"INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) VALUES (130, 14, 1, 31)"_s));
    env.prompt().answer(Prompt::Answer::Cancel, u"Удалить план-меню \"ОВД\" полностью?"_s);
    w->toolbarCommand(u"keyDelAll"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu"_s), 7);
    EXPECT_GT(w->dishList()->model()->rowCount(), 0);

    env.prompt().answer(Prompt::Answer::Ok, u"Удалить план-меню \"ОВД\" полностью?"_s);
    w->toolbarCommand(u"keyDelAll"_s);
    EXPECT_EQ(
        value(u"SELECT count(*) FROM plan_menu AS p JOIN days AS d ON d.id = p.id_day WHERE d.id_type_menu = 1"_s), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM plan_menu WHERE id = 130"_s), 1);
    EXPECT_EQ(value(u"SELECT count(*) FROM days WHERE id_type_menu = 1"_s), 3);
    EXPECT_EQ(w->dishList()->model()->rowCount(), 0);
    EXPECT_EQ(w->dayList()->model()->rowCount(), 3);

    // Nothing left to delete is said, with no question.
    w->toolbarCommand(u"keyDelAll"_s);
    EXPECT_EQ(
        env.prompt().messageTexts().last(), u"Невозможно выполнить операцию. Нет данных в выбранном план-меню."_s);
}

} // namespace
