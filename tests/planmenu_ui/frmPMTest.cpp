// The plan-menu window on the standard data: opened through the window opener, a dish added through the
// dish picker, moved and deleted from the toolbar, and the edit lock.
#include "planmenu/ui/frmPM.h"
#include "openings/CardEditorOpening.h"
#include "planmenu/ui/frmSD1Map.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StandardDatabase.h"
#include "support/TestEnvironment.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class frmPMTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &OpenStandardDatabase(env);
        menu = id(u"SELECT id FROM type_menu WHERE tname = 'ОВД'"_s);
        day1 = id(u"SELECT id FROM days WHERE id_type_menu = ? AND dname = 'День 1'"_s, { menu });
        breakfast = id(u"SELECT id FROM eating WHERE ename = 'Завтрак'"_s);
        ASSERT_GT(menu * day1 * breakfast, 0);
        // The window opens on the remembered menu type.
        const ListResult types = ListItems(db, ListCode::ListMenuTypes, ListFilters());
        for (qsizetype i = 0; i < types.items.size(); ++i) {
            if (types.items.at(i).data == menu)
                env.settings().setValue(Settings::User, u"DG6"_s, QString::number(i));
        }
        RegisterPlanMenuWindow(opener);
        area.resize(1200, 800);
        area.show();
        area.activateWindow();
    }
    qint64 id(const QString& sql, const QVariantList& params = {})
    {
        auto q = Sql::select(*db, sql, params);
        return q && q->next() ? q->value(0).toLongLong() : 0;
    }
    frmPM* open()
    {
        env.session().CurrentWindowState = WindowState::PlanMenu;
        opener.OpenTableWindow();
        QApplication::processEvents();
        QList<frmPM*> windows;
        for (QMdiSubWindow* sub : area.subWindowList()) {
            if (auto* w = qobject_cast<frmPM*>(sub->widget()))
                windows.append(w);
        }
        EXPECT_EQ(windows.size(), 1);
        return windows.isEmpty() ? nullptr : windows.first();
    }
    QStringList dishes(frmPM& w)
    {
        QStringList names;
        const QAbstractItemModel* m = w.dishList()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            names.append(m->index(r, 1).data().toString() + u": "_s + m->index(r, 2).data().toString());
        return names;
    }

    TestEnvironment env;
    Database* db = nullptr;
    QMdiArea area;
    WindowOpener opener { env.session(), &area };
    qint64 menu = 0, day1 = 0, breakfast = 0;
};

TEST_F(frmPMTest, ADishAddedThroughThePickerIsListedAndKept)
{
    frmPM* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->menuType(), menu);
    EXPECT_EQ(w->dayList()->model()->index(0, 1).data().toString(), u"День 1"_s);
    const QStringList before = dishes(*w);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(before.first().section(u':', 0, 0), u"Завтрак"_s);

    DishPickerRequest request;
    request.AnalysisMenuType = menu;
    request.PlanCellDay = day1;
    request.PlanCellMeal = breakfast;
    request.PlanCellEaterType = id(u"SELECT id FROM type_eating WHERE id_type_menu = ? ORDER BY id"_s, { menu });
    frmSD1Map picker(env.session(), request, &opener, w);
    EXPECT_EQ(child<QComboBox>(picker, u"Cm1_0"_s)->currentData().toLongLong(), day1);
    child<QLineEdit>(picker, u"Txt"_s)->setText(u"кефир"_s);
    auto* found = child<QTreeView>(picker, u"LV"_s);
    ASSERT_EQ(found->model()->rowCount(), 1);
    EXPECT_TRUE(found->model()->index(0, 1).data().toString().startsWith(u"Кефир"_s));
    click(picker, "Cmd1");
    // Kefir stands on the second day: the repetition question comes first.
    env.prompt().answer(Prompt::Answer::Yes, u"Все равно сохранить?"_s);
    click(picker, "Ok");
    ASSERT_TRUE(picker.result().DialogResult) << env.prompt().messageTexts().join(u'\n').toStdString();
    const qint64 row = picker.result().PlanCellRowId;
    EXPECT_EQ(id(u"SELECT count(*) FROM plan_menu AS p JOIN card_recipes AS c ON c.id = p.id_card_recipes "
                 "WHERE p.id = ? AND p.id_day = ? AND p.id_eating = ? AND c.cname = 'Кефир'"_s,
                  { row, day1, breakfast }),
        1);

    w->refresh();
    const QStringList after = dishes(*w);
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.contains(u"Завтрак: Кефир"_s));
    // Opening the plan-menu again brings the same window forward.
    EXPECT_EQ(open(), w);
}

// "Новая карта" of the picker: the card editor is told the cell's type of eaters (its new card gets an
// output for it), and a card saved for a menu type that lists its own dishes joins them at once.
TEST_F(frmPMTest, ANewCardFromThePickerGetsTheCellsEaterTypeAndJoinsTheDiet)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE type_menu SET status_diet = -1 WHERE id = ?"_s, { menu }));
    const qint64 eaters = id(u"SELECT id FROM type_eating WHERE id_type_menu = ? ORDER BY id"_s, { menu });
    ASSERT_GT(eaters, 0);
    qint64 handedEaters = -1;
    qint64 saved = 0;
    // The card editor saves a new card and closes.
    opener.registerWindow(WindowKind::CardEditor, [&](Session& s) -> QWidget* {
        CardEditorOpening* opening = s.CardEditorExchange;
        if (!opening)
            return nullptr;
        handedEaters = opening->PlanCellEaterType;
        saved = InsertRow(*db, u"card_recipes"_s, { { u"cname"_s, u"Суп новый"_s } });
        opening->RecordId = saved;
        opening->DialogResult = true;
        return nullptr;
    });
    frmPM* w = open();
    ASSERT_TRUE(w);
    DishPickerRequest request;
    request.AnalysisMenuType = menu;
    request.PlanCellDay = day1;
    request.PlanCellMeal = breakfast;
    request.PlanCellEaterType = eaters;
    frmSD1Map picker(env.session(), request, &opener, w);
    click(picker, "cmdAddCard");
    EXPECT_EQ(handedEaters, eaters);
    ASSERT_GT(saved, 0);
    EXPECT_EQ(
        id(u"SELECT count(*) FROM complect WHERE id_card_recipes = ? AND id_type_menu = ?"_s, { saved, menu }), 1);
    EXPECT_EQ(child<QLineEdit>(picker, u"Txt"_s)->text(), u"Суп новый"_s);
}

TEST_F(frmPMTest, TheToolbarMovesAndDeletesDishes)
{
    frmPM* w = open();
    ASSERT_TRUE(w);
    const QStringList before = dishes(*w);
    ASSERT_GE(before.size(), 3);
    QTreeView* list = w->dishList();
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 1));
    w->toolbarCommand(u"keyDown"_s);
    QStringList moved = before;
    moved.swapItemsAt(0, 1);
    EXPECT_EQ(dishes(*w), moved);
    EXPECT_EQ(list->currentIndex().row(), 1);

    env.prompt().answer(Prompt::Answer::Yes, u"Удалить выделенную строку?"_s);
    w->toolbarCommand(u"keyDel"_s);
    moved.removeAt(1);
    EXPECT_EQ(dishes(*w), moved);
    EXPECT_EQ(env.prompt().statuses.last(), u"Удалено строк: 1"_s);
    EXPECT_EQ(id(u"SELECT count(*) FROM plan_menu WHERE id_day = ?"_s, { day1 }), moved.size());
    // Opening a dish's card waits for the card editor: without it the command does not act.
    EXPECT_FALSE(w->action(u"keyFindOpen"_s)->isEnabled());
}

// "Печать" → "Калькуляционная карточка" asks for the card of the dish of the chosen row.
TEST_F(frmPMTest, TheCalculationCardIsAskedForTheChosenDish)
{
    qint64 printed = 0;
    QWidget* owner = nullptr;
    InstallCalculationCardPrinting([&](Session&, QWidget* over, qint64 dish) {
        printed = dish;
        owner = over;
    });
    frmPM* w = open();
    ASSERT_TRUE(w);
    QTreeView* list = w->dishList();
    ASSERT_GT(list->model()->rowCount(), 0);
    const QModelIndex first = list->model()->index(0, 2);
    list->scrollTo(first);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    QAction* calc = w->action(u"keyCalc"_s);
    ASSERT_TRUE(calc);
    EXPECT_TRUE(calc->isEnabled());
    calc->trigger();
    EXPECT_EQ(printed, id(u"SELECT id FROM card_recipes WHERE cname = ?"_s, { first.data().toString() }));
    EXPECT_EQ(owner, w);
    InstallCalculationCardPrinting({});
}

TEST_F(frmPMTest, TheLockStopsEditingAndTheWindowIsStillFoundByItsCode)
{
    env.settings().setValue(Settings::User, u"zapretPlM"_s, u"1"_s);
    frmPM* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"План-меню - Закрыт доступ для редактирования"_s);
    for (const char* key : { "keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyUp", "keyDown", "keyDelAll" })
        EXPECT_FALSE(w->action(QString::fromLatin1(key))->isEnabled()) << key;
    const QStringList before = dishes(*w);
    w->dishList()->setFocus();
    QTest::keyClick(w->dishList(), Qt::Key_Delete);
    EXPECT_TRUE(env.prompt().messages.last().text.startsWith(u"Извините, но план-меню запрещено редактировать."_s));
    EXPECT_EQ(dishes(*w), before);
    EXPECT_EQ(open(), w);
}

} // namespace

namespace {

TEST_F(frmPMTest, AMenuTypeWithoutDaysAsksForThemAndShowsEmptyLists)
{
    ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO type_menu (tname, status) VALUES ('Аааа', 2)"_s));
    env.settings().setValue(Settings::User, u"DG6"_s, u"0"_s);
    env.prompt().answerInput(std::nullopt);
    frmPM* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->menuTypeCombo()->currentText(), u"Аааа"_s);
    EXPECT_EQ(env.prompt().inputs.size(), 1);
    EXPECT_EQ(w->dayList()->model()->rowCount(), 0);
    EXPECT_EQ(w->dishList()->model()->rowCount(), 0);
    // Adding needs a day first: the planned days are offered.
    env.prompt().answer(Prompt::Answer::No, u"Список плановых дней пуст."_s);
    w->toolbarCommand(u"keyAdd"_s);
}

// Menu types that cannot be read are told, and are not taken for none: no new one is offered.
TEST_F(frmPMTest, MenuTypesThatCannotBeReadAreToldAndNoNewOneIsOffered)
{
    ASSERT_TRUE(Sql::execute(*db, u"ALTER TABLE type_menu RENAME TO gone"_s));
    frmPM* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->menuTypeCombo()->count(), 0);
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { u"Не удалось прочитать список планов-меню."_s });
    EXPECT_TRUE(env.prompt().inputs.isEmpty());
}

} // namespace

namespace {

TEST_F(frmPMTest, TheStandardPlanMenusTabletShowsItsDaysWithTheirChecks)
{
    frmPM* w = open();
    ASSERT_TRUE(w);
    w->toolbarCommand(u"keyMap"_s);
    ASSERT_TRUE(w->tabletShown());
    const QAbstractItemModel* grid = w->tablet()->model();
    const qint64 days = id(u"SELECT count(*) FROM days WHERE id_type_menu = ?"_s, { menu });
    EXPECT_EQ(grid->columnCount(), 1 + 3 * days);
    EXPECT_EQ(grid->index(0, 1).data().toString(), u"День 1"_s);
    EXPECT_EQ(grid->index(1, 1).data().toString(), u"Завтрак"_s);
    // Every meal block ends with its volume and energy rows.
    bool volume = false;
    bool energy = false;
    for (int r = 0; r < grid->rowCount(); ++r) {
        volume = volume || grid->index(r, 1).data().toString().startsWith(u"Суммарный объем ("_s);
        energy = energy || grid->index(r, 1).data().toString().startsWith(u"Калорийность ("_s);
    }
    EXPECT_TRUE(volume && energy);
    EXPECT_EQ(w->details()->model()->rowCount(), 5);
    // Back to the lists.
    w->toolbarCommand(u"keyTable"_s);
    EXPECT_FALSE(w->tabletShown());
    EXPECT_GT(w->summary()->model()->rowCount(), 0);
}

// A menu type stored with neither composition (0, as an imported one may be) is not by meals: no
// tablet, as the distribution analysis refuses it too; its lists group by meals like any not by
// dish categories.
TEST_F(frmPMTest, AMenuTypeComposedByNeitherShowsNoTablet)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE type_menu SET status = 0 WHERE id = ?"_s, { menu }));
    frmPM* w = open();
    ASSERT_TRUE(w);
    w->toolbarCommand(u"keyMap"_s);
    EXPECT_FALSE(w->tabletShown());
    EXPECT_EQ(w->dishList()->model()->headerData(1, Qt::Horizontal).toString(), u"Прием пищи"_s);
}

} // namespace
