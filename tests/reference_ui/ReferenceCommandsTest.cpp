// The record commands through the reference window offscreen: a row is added, edited and copied in
// the record card from the toolbar and the list keys, and the list comes back on the saved row.
#include "ReferenceCommandsFixture.h"
#include "reference/ListPrint.h"
#include "reference/RecordCommands.h"
#include "reference/ReferenceLayout.h"
#include "reference/ReferenceList.h"
#include "reference/ui/frmImport.h"
#include "reference/ui/frmUrDial.h"
#include "runstate/Settings.h"
#include "sql/Sql.h"
#include "support/ActionLogLines.h"
#include "support/PlanMenuFixture.h"
#include "support/PlanMenuPrintFixture.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/WindowRequests.h"
#include "widgets/ui/frmInput.h"

#include <QAction>
#include <QDir>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

TEST_F(ReferenceCommandsTest, AddEditAndCopyARowThroughTheCard)
{
    // Unit 3 is a built-in one whose name the card keeps; the rows of the test come after it.
    if (unitKey(u"шт"_s) == 0)
        InsertRow(*env.session().db(), u"ed_izmer"_s, { { u"ename"_s, u"шт"_s }, { u"koef"_s, 0 } });
    frmSprav* window = open(WindowState::Units);
    ASSERT_NE(window, nullptr);
    const int rows = window->mainList()->model()->rowCount();
    int opened = 0;

    // Add from the toolbar: the new row is listed and selected (a unit needs its coefficient).
    typeIntoNextCard(u"ложка"_s, &opened, u"15"_s);
    EXPECT_TRUE(window->toolbarCommand(u"keyAdd"_s));
    ASSERT_EQ(opened, 1);
    const qint64 spoon = unitKey(u"ложка"_s);
    ASSERT_GT(spoon, 0);
    EXPECT_EQ(window->mainList()->model()->rowCount(), rows + 1);
    EXPECT_EQ(selectedKey(window->mainList()), spoon);
    // The status line names the new row, not the one selected before the add.
    EXPECT_EQ(env.prompt().statuses.last(),
        u"Строка: %1. Всего строк: %2. Выделено строк: 1."_s.arg(window->mainList()->currentIndex().row() + 1)
            .arg(rows + 1));

    // Edit with Enter in the list: the same row is changed and stays selected.
    typeIntoNextCard(u"ложка ст"_s, &opened);
    QTest::keyClick(window->mainList(), Qt::Key_Return);
    ASSERT_EQ(opened, 2);
    EXPECT_EQ(unitKey(u"ложка ст"_s), spoon);
    EXPECT_EQ(window->mainList()->model()->rowCount(), rows + 1);
    EXPECT_EQ(selectedKey(window->mainList()), spoon);

    // Copy with F9: a second row comes and is the one selected.
    typeIntoNextCard(u"ложка ч"_s, &opened);
    QTest::keyClick(window->mainList(), Qt::Key_F9);
    ASSERT_EQ(opened, 3);
    const qint64 copy = unitKey(u"ложка ч"_s);
    EXPECT_GT(copy, spoon);
    EXPECT_EQ(unitKey(u"ложка ст"_s), spoon);
    EXPECT_EQ(window->mainList()->model()->rowCount(), rows + 2);
    EXPECT_EQ(selectedKey(window->mainList()), copy);
}

TEST_F(ReferenceCommandsTest, BaseUnitsAreNotEdited)
{
    frmSprav* window = open(WindowState::Units);
    ASSERT_NE(window, nullptr);
    QTreeView* list = window->mainList();
    const int row = window->lists().mainModel().rowOfKey(1);
    ASSERT_GE(row, 0);
    list->setCurrentIndex(list->model()->index(row, 0));
    const QString name = list->currentIndex().data().toString();
    int opened = 0;
    typeIntoNextCard(u"x"_s, &opened);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(env.prompt().messageTexts().contains(
        u"Невозможно редактировать базовую единицу измерения \""_s + name + u"\"!"_s));
}

TEST_F(ReferenceCommandsTest, BooksOfLaterEditorsHaveTheirEditButtonsDisabled)
{
    for (WindowState code : { WindowState::MenuRequirements }) {
        frmSprav* window = open(code);
        ASSERT_NE(window, nullptr);
        for (const QString& key : { u"keyAdd"_s, u"keyEdit"_s, u"keyCopy"_s }) {
            if (QAction* action = window->toolbar()->findChild<QAction*>(key)) {
                EXPECT_FALSE(action->isEnabled()) << stateNumber(code) << " " << key.toStdString();
            }
        }
        EXPECT_FALSE(window->toolbarCommand(u"keyAdd"_s));
        // Insert in the list does not reach a missing editor either.
        QTest::keyClick(window->mainList(), Qt::Key_Insert);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Every way of reaching the add, edit and copy commands of the books with an editor of their own
// (toolbar button, the button's entry in "Действия" and the context menu, Insert, Enter, F9, a double
// click) is disabled and does nothing until that editor is installed; then each one reaches it.
TEST_F(ReferenceCommandsTest, EditorsOfTheirOwnLightUpEveryWayOnceInstalled)
{
    const RowEditor editors[] = { RowEditor::TechCardEditor, RowEditor::ProductEditor, RowEditor::DocumentEditor,
        RowEditor::MenuRequirement, RowEditor::DayMenuFromPlan };
    struct Way {
        const char* name;
        std::function<void(frmSprav&)> reach;
    };
    const Way ways[] = {
        { "keyAdd", [](frmSprav& w) { static_cast<void>(w.toolbarCommand(u"keyAdd"_s)); } },
        { "keyEdit", [](frmSprav& w) { static_cast<void>(w.toolbarCommand(u"keyEdit"_s)); } },
        { "keyCopy", [](frmSprav& w) { static_cast<void>(w.toolbarCommand(u"keyCopy"_s)); } },
        { "Insert", [](frmSprav& w) { QTest::keyClick(w.mainList(), Qt::Key_Insert); } },
        { "Enter", [](frmSprav& w) { QTest::keyClick(w.mainList(), Qt::Key_Return); } },
        { "F9", [](frmSprav& w) { QTest::keyClick(w.mainList(), Qt::Key_F9); } },
        { "double click", [](frmSprav& w) { Q_EMIT w.mainList()->doubleClicked(w.mainList()->currentIndex()); } },
    };
    const WindowState codes[] = { WindowState::Dishes, WindowState::TechCards, WindowState::Products,
        WindowState::DayMenus, WindowState::Expenses, WindowState::Receipts, WindowState::WriteOffs,
        WindowState::Orders, WindowState::MenuRequirements };
    for (bool installed : { false, true }) {
        QList<RecordCommand> reached;
        for (RowEditor editor : editors)
            InstallRowEditor(editor,
                installed
                    ? RowEditorOpening([&](RowListWindow&, RecordCommand command, QTreeView*) { reached << command; })
                    : RowEditorOpening());
        for (WindowState code : codes) {
            frmSprav* window = open(code);
            ASSERT_NE(window, nullptr);
            window->activate();
            for (const char* key : { "keyAdd", "keyEdit", "keyCopy" }) {
                QAction* button = window->toolbar()->findChild<QAction*>(QString::fromLatin1(key));
                ASSERT_NE(button, nullptr) << stateNumber(code) << " " << key;
                EXPECT_EQ(button->isEnabled(), installed) << stateNumber(code) << " " << key;
                // "Действия" and the context menu show the button's state.
                EXPECT_EQ(window->toolbarKeyEnabled(QString::fromLatin1(key)), installed) << stateNumber(code) << key;
            }
            for (const Way& way : ways) {
                reached.clear();
                way.reach(*window);
                QApplication::processEvents();
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << stateNumber(code) << " " << way.name;
                EXPECT_EQ(reached.size(), installed ? 1 : 0) << stateNumber(code) << " " << way.name;
            }
        }
        for (RowEditor editor : editors)
            InstallRowEditor(editor, {});
    }
}

// A menu type added from its book tells the card so, whose save then offers to fill the new plan-menu
// from another one; an edit does not.
// The dishes book's import and export of technological cards in XML: disabled until their module
// installs them, then each runs with the book's main list; the other books keep their own import.
TEST_F(ReferenceCommandsTest, TheDishesBookExchangesCardsInXmlOnceInstalled)
{
    for (bool installed : { false, true }) {
        QList<RowEditor> reached;
        for (RowEditor editor : { RowEditor::CardExport, RowEditor::CardImport })
            InstallRowEditor(editor,
                installed ? RowEditorOpening([&reached, editor](RowListWindow& w, RecordCommand, QTreeView* list) {
                    EXPECT_EQ(list, w.mainList());
                    reached << editor;
                })
                          : RowEditorOpening());
        frmSprav* dishes = open(WindowState::Dishes);
        ASSERT_NE(dishes, nullptr);
        dishes->activate();
        for (const char* key : { "keyExp", "keyImp" })
            EXPECT_EQ(dishes->toolbarKeyEnabled(QString::fromLatin1(key)), installed) << key;
        static_cast<void>(dishes->toolbarCommand(u"keyExp"_s));
        static_cast<void>(dishes->toolbarCommand(u"keyImp"_s));
        const QList<RowEditor> expected
            = installed ? QList<RowEditor> { RowEditor::CardExport, RowEditor::CardImport } : QList<RowEditor> {};
        EXPECT_EQ(reached, expected);
        // The units book imports rows from a workbook whatever is installed.
        frmSprav* units = open(WindowState::Units);
        ASSERT_NE(units, nullptr);
        units->activate();
        EXPECT_TRUE(units->toolbarKeyEnabled(u"keyImp"_s));
        EXPECT_FALSE(units->toolbarKeyEnabled(u"keyExp"_s));
    }
    for (RowEditor editor : { RowEditor::CardExport, RowEditor::CardImport })
        InstallRowEditor(editor, {});
}

TEST_F(ReferenceCommandsTest, NewMenuTypeFromTheBookIsMarkedForTheFillOffer)
{
    frmSprav* window = open(WindowState::MenuTypes);
    ASSERT_NE(window, nullptr);
    window->activate();
    ASSERT_GT(window->mainList()->model()->rowCount(), 0);
    for (const char* key : { "keyAdd", "keyEdit" }) {
        int opened = 0;
        bool marked = false;
        onNextCard(
            [&marked](frmSD1& card) {
                marked = card.model().request.MenuTypeAddedFromList;
                card.model().CardChanged = false;
                card.done(QDialog::Rejected);
            },
            &opened);
        static_cast<void>(window->toolbarCommand(QString::fromLatin1(key)));
        ASSERT_EQ(opened, 1) << key;
        EXPECT_EQ(marked, QByteArray(key) == "keyAdd") << key;
    }
    // The action log names the buttons pressed.
    const QStringList lines = ActionLogLines(env.session());
    EXPECT_TRUE(lines.contains(u"Кнопка тулбара Новая запись ("_s + window->windowTitle() + u")"_s))
        << lines.join(u'|').toStdString();
}

// Choosing another filter entry counts the rows of that entry in the status line.
TEST_F(ReferenceCommandsTest, StatusLineFollowsTheFilter)
{
    frmSprav* window = open(WindowState::Products);
    ASSERT_NE(window, nullptr);
    window->activate();
    QComboBox* filter = window->filterCombo();
    for (qint64 group : { data.vegetables, data.dairy }) {
        const int index = filter->findData(QVariant::fromValue<qint64>(group));
        ASSERT_GE(index, 0);
        if (index == filter->currentIndex())
            continue;
        filter->setCurrentIndex(index);
        const int rows = window->mainList()->model()->rowCount();
        ASSERT_GT(rows, 0);
        EXPECT_TRUE(env.prompt().statuses.last().contains(u"Всего строк: %1."_s.arg(rows)))
            << env.prompt().statuses.last().toStdString();
    }
}

// A row of a reference book through its whole life in the window: added, edited and copied in the
// record card, then deleted from the toolbar and refused when in use.
TEST_F(ReferenceCommandsTest, AddEditCopyAndDeleteAProductGroup)
{
    const auto groupKey = [this](const QString& name) {
        return LookupValue(env.session().db(), u"SELECT id FROM product_group WHERE pname = ?"_s, u"id"_s, { name })
            .id();
    };
    frmSprav* window = open(WindowState::ProductGroups);
    ASSERT_NE(window, nullptr);
    QTreeView* list = window->mainList();
    const int rows = list->model()->rowCount();
    int opened = 0;

    typeIntoNextCard(u"Крупы"_s, &opened);
    EXPECT_TRUE(window->toolbarCommand(u"keyAdd"_s));
    ASSERT_EQ(opened, 1);
    const qint64 cereals = groupKey(u"Крупы"_s);
    ASSERT_GT(cereals, 0);
    EXPECT_EQ(selectedKey(list), cereals);
    EXPECT_EQ(list->model()->rowCount(), rows + 1);

    typeIntoNextCard(u"Крупы и мука"_s, &opened);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(opened, 2);
    EXPECT_EQ(groupKey(u"Крупы и мука"_s), cereals);
    EXPECT_EQ(list->model()->rowCount(), rows + 1);
    EXPECT_EQ(selectedKey(list), cereals);
    EXPECT_EQ(list->currentIndex().siblingAtColumn(0).data().toString(), u"Крупы и мука"_s);

    typeIntoNextCard(u"Бакалея"_s, &opened);
    QTest::keyClick(list, Qt::Key_F9);
    ASSERT_EQ(opened, 3);
    const qint64 grocery = groupKey(u"Бакалея"_s);
    ASSERT_GT(grocery, cereals);
    ASSERT_EQ(selectedKey(list), grocery);
    EXPECT_EQ(list->model()->rowCount(), rows + 2);

    // Delete from the toolbar: one question, the row goes, the list keeps a row selected at its place.
    env.prompt().answer(Prompt::Answer::Yes, u"Удалить выделенную строку?"_s);
    EXPECT_TRUE(window->toolbarCommand(u"keyDel"_s));
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_EQ(groupKey(u"Бакалея"_s), 0);
    EXPECT_EQ(list->model()->rowCount(), rows + 1);
    EXPECT_NE(selectedKey(list), 0);
    EXPECT_EQ(env.prompt().statuses.last(), u"Удалено строк: 1"_s);

    // The Delete key on a group in use: refused, nothing changes.
    const int used = window->lists().mainModel().rowOfKey(data.vegetables);
    ASSERT_GE(used, 0);
    list->setCurrentIndex(list->model()->index(used, 0));
    env.prompt().answer(Prompt::Answer::Yes, u"Удалить выделенную строку?"_s);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(env.prompt().messageTexts().last().endsWith(u"так как она используется в справочнике продуктов."_s));
    EXPECT_EQ(list->model()->rowCount(), rows + 1);
    // The status line shows the list as it stands, not a count of nothing deleted.
    EXPECT_EQ(
        env.prompt().statuses.last(), u"Строка: %1. Всего строк: %2. Выделено строк: 1."_s.arg(used + 1).arg(rows + 1));
    EXPECT_GT(groupKey(u"Крупы и мука"_s), 0);
}

// A new norm starts in the product group of the selected row: the group cell of that row or, where
// the cell is empty (a further product of the group), of the nearest row above that has one.
TEST_F(ReferenceCommandsTest, NewNormStartsInTheGroupOfTheSelectedRow)
{
    frmSprav* window = open(WindowState::Norms);
    ASSERT_NE(window, nullptr);
    QComboBox* filter = window->filterCombo();
    filter->setCurrentIndex(filter->findData(QVariant::fromValue<qint64>(data.kids)));
    QApplication::processEvents();
    QTreeView* list = window->mainList();
    const QAbstractItemModel* model = list->model();
    const auto rowWhere = [model](const std::function<bool(const QString&, qint64)>& fits) {
        for (int row = 0; row < model->rowCount(); ++row)
            if (fits(model->index(row, 0).data().toString(),
                    model->index(row, 0).data(ReferenceRowModel::KeyRole).toLongLong()))
                return row;
        return -1;
    };
    // The vegetables list two products: the group's name stands on the first row only.
    const int furtherVegetable = rowWhere([](const QString& group, qint64 key) { return group.isEmpty() && key != 0; });
    const int milk = rowWhere([](const QString& group, qint64) { return group == u"Молоко"_s; });
    ASSERT_GT(furtherVegetable, 0);
    ASSERT_EQ(model->index(furtherVegetable - 1, 0).data().toString(), u"Овощи"_s);
    ASSERT_GE(milk, 0);

    const std::pair<int, QString> cases[] = { { furtherVegetable, u"Овощи"_s }, { milk, u"Молоко"_s } };
    int opened = 0;
    for (const auto& [row, group] : cases) {
        SCOPED_TRACE(group.toStdString());
        list->setCurrentIndex(model->index(row, 0));
        QString preset;
        QString shown;
        onNextCard(
            [this, &preset, &shown](frmSD1& card) {
                preset = card.model().request.PresetLineText;
                shown = card.model().fields.value(1).text();
                card.done(QDialog::Rejected);
            },
            &opened);
        const int before = opened;
        EXPECT_TRUE(window->toolbarCommand(u"keyAdd"_s));
        ASSERT_EQ(opened, before + 1);
        EXPECT_EQ(preset, group);
        // The card's group list starts on it.
        EXPECT_EQ(shown, group);
    }
}

// A book offered from another opens on the entry the offering window's filter shows: the recipes
// of a category without dishes offer the technological cards of that category.
TEST_F(ReferenceCommandsTest, OfferedBookOpensOnTheSameFilterEntry)
{
    // A third category, so that no entry's list position equals its key by chance.
    const qint64 desserts = InsertRow(*env.session().db(), u"type_meal"_s, { { u"tname"_s, u"Десерты"_s } });
    frmSprav* recipes = open(WindowState::Recipes);
    ASSERT_NE(recipes, nullptr);
    QComboBox* filter = recipes->filterCombo();
    const int position = filter->findData(QVariant::fromValue<qint64>(desserts));
    ASSERT_GE(position, 0);
    ASSERT_NE(position, desserts);
    filter->setCurrentIndex(position);
    QApplication::processEvents();
    ASSERT_EQ(recipes->mainList()->model()->rowCount(), 0);

    env.prompt().answer(Prompt::Answer::Yes,
        u"Список блюд пуст. Сначала заполните справочник \"Технологические карты\", после чего можно будет вводить "
        u"рецептуры. Открыть справочник технологических карт?"_s);
    EXPECT_TRUE(recipes->toolbarCommand(u"keyAdd"_s));
    EXPECT_FALSE(env.prompt().pendingAnswers());
    QApplication::processEvents();
    frmSprav* cards = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* w = qobject_cast<frmSprav*>(sub->widget()); w && w->windowState() == WindowState::TechCards)
            cards = w;
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->filterCombo()->currentData().toLongLong(), desserts);
}

// No button of any book does nothing: a button whose command the program lacks is disabled.
TEST_F(ReferenceCommandsTest, EveryEnabledButtonHasItsCommand)
{
    env.session().signIn.SignedInUserRole = 0;
    for (WindowState code : ReferenceCodes::all()) {
        // A type of menu without planned days asks for them as their list opens.
        if (code == WindowState::PlannedDays)
            env.prompt().answerInput(std::nullopt);
        frmSprav* window = open(code);
        ASSERT_NE(window, nullptr);
        for (QAction* action : window->toolbar()->actions()) {
            const QString key = action->objectName();
            if (key.isEmpty() || action->isSeparator() || !action->isEnabled())
                continue;
            if (qobject_cast<QWidgetAction*>(action))
                continue; // a gap, not a button
            EXPECT_TRUE(CommandAvailable(ToolbarCommand(key, code), code, &RowEditorInstalled))
                << stateNumber(code) << " " << key.toStdString();
        }
        if (QAction* print = window->toolbar()->findChild<QAction*>(u"PrintV"_s)) {
            EXPECT_EQ(print->isEnabled(), ListPrintAvailable(code)) << stateNumber(code);
        }
    }
    frmSprav* products = open(WindowState::Products);
    ASSERT_NE(products, nullptr);
    QAction* del = products->toolbar()->findChild<QAction*>(u"keyDel"_s);
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->isEnabled());
}

} // namespace

TEST_F(ReferenceCommandsTest, AMealMovesDownWithTheSelection)
{
    frmSprav* window = open(WindowState::Meals);
    ASSERT_TRUE(window);
    QTreeView* list = window->mainList();
    ASSERT_GE(list->model()->rowCount(), 2);
    const QString first = list->model()->index(0, 1).data().toString();
    const QString second = list->model()->index(1, 1).data().toString();
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 1));
    EXPECT_TRUE(window->toolbarCommand(u"keyDown"_s));
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), second);
    EXPECT_EQ(list->model()->index(1, 1).data().toString(), first);
    EXPECT_EQ(list->currentIndex().row(), 1);
}

// The print menu of the dishes book: the calculation card asks its question first (Cancel prints
// nothing), the chosen dishes' printouts and the book's own list print each save a workbook.
TEST_F(ReferenceCommandsTest, TheDishesBookPrintsItsForms)
{
    env.settings().setValue(Settings::Main, u"OpenPrintedForms"_s, 0);
    frmSprav* dishes = open(WindowState::Dishes);
    ASSERT_TRUE(dishes);
    QComboBox* filter = dishes->filterCombo();
    filter->setCurrentIndex(filter->findData(QVariant::fromValue<qint64>(data.soups)));
    QTreeView* list = dishes->mainList();
    ASSERT_GT(list->model()->rowCount(), 0);
    list->setCurrentIndex(list->model()->index(0, 1));
    const auto saved = [this] { return QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files, QDir::Name); };

    env.prompt().answer(Prompt::Answer::Cancel, u"Печатать Калькуляционную карточку в Excel?"_s);
    EXPECT_TRUE(dishes->toolbarCommand(u"keyCalc"_s));
    EXPECT_TRUE(saved().isEmpty());
    // Its parameters come next; their Cancel prints nothing either.
    QString caption;
    onModal<frmInput>(dishes, [&](frmInput& d) {
        caption = d.windowTitle();
        click(d, "bCancel");
    });
    env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_TRUE(dishes->toolbarCommand(u"keyCalc"_s));
    EXPECT_EQ(caption, u"Калькуляционная карточка"_s);
    EXPECT_TRUE(saved().isEmpty());
    onModal<frmInput>(dishes, [](frmInput& d) { click(d, "bPrint"); });
    env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_TRUE(dishes->toolbarCommand(u"keyCalc"_s));
    // The technological cards ask their print options first ("все технологические карты" ticked); OK prints.
    int optionsShown = 0;
    onNextCard([](frmSD1& card) { card.Ok_Click(); }, &optionsShown);
    EXPECT_TRUE(dishes->toolbarCommand(u"keyCard"_s));
    EXPECT_EQ(optionsShown, 1);
    EXPECT_TRUE(dishes->toolbarCommand(u"HimSostav"_s));
    EXPECT_TRUE(dishes->toolbarCommand(u"PrintV"_s));
    const QStringList files = saved();
    EXPECT_EQ(files.size(), 4) << files.join(u", "_s).toStdString();
    for (const char* start :
        { "Калькуляционная карточка ", "Технологические карты блюд", "Химический состав блюд", "Справочник Блюда" })
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [start](const QString& f) {
            return f.startsWith(QString::fromUtf8(start));
        })) << start;

    // The technological cards book prints the card of its selected dish through the same questions.
    frmSprav* cards = open(WindowState::TechCards);
    ASSERT_TRUE(cards);
    cards->filterCombo()->setCurrentIndex(cards->filterCombo()->findData(QVariant::fromValue<qint64>(data.soups)));
    ASSERT_GT(cards->mainList()->model()->rowCount(), 0);
    cards->mainList()->setCurrentIndex(cards->mainList()->model()->index(0, 1));
    caption.clear();
    onModal<frmInput>(cards, [&](frmInput& d) {
        caption = d.windowTitle();
        click(d, "bPrint");
    });
    env.prompt().answer(Prompt::Answer::Yes, u"Печатать Калькуляционную карточку в Excel?"_s);
    cards->print();
    EXPECT_EQ(caption, u"Калькуляционная карточка"_s);
    EXPECT_EQ(saved().size(), 5);
    // The plan-menu window asks the books for the same card.
    env.prompt().answer(Prompt::Answer::Cancel, u"Печатать Калькуляционную карточку в Excel?"_s);
    EXPECT_TRUE(PrintDishCalculationCard(env.session(), cards, data.borsch));
    EXPECT_FALSE(env.prompt().pendingAnswers());
}

// The plan-menu window's printouts are made here: the priced ones after the calculation card's
// parameters (their Cancel prints nothing), the others at once, the technological cards of the dishes given.
TEST_F(ReferenceCommandsTest, ThePlanMenuWindowsPrintoutsAreMadeHere)
{
    env.settings().setValue(Settings::Main, u"OpenPrintedForms"_s, 0);
    PlanMenuPrintFixture::fill(*env.session().db());
    const auto saved = [this] { return QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files, QDir::Name); };
    const struct {
        const char* name;
        PlanMenuPrintout printout;
        const char* dialogButton; // the parameters' button pressed; none when they are not asked
        const char* file; // the form saved; none when nothing is
    } cases[] = {
        { "priced, cancelled", PlanMenuPrintout::ByDishesPriced, "bCancel", nullptr },
        { "priced", PlanMenuPrintout::ByDishesPriced, "bPrint", "План-меню по блюдам с калькуляцией (по СанПиН) ОВД" },
        { "costs of the products", PlanMenuPrintout::ProductCosts, "bPrint",
            "План-меню по продуктам (с калькуляцией) ОВД" },
        { "unpriced", PlanMenuPrintout::ByProducts, nullptr, "План-меню по продуктам (по СанПиН) ОВД" },
        { "tablet", PlanMenuPrintout::Tablet, nullptr, "План-меню (планшет) ОВД" },
        { "technological cards", PlanMenuPrintout::TechCards, nullptr, "Технологические карты блюд" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = saved();
        bool asked = false;
        if (c.dialogButton) {
            onModal<frmInput>(&main, [&](frmInput& d) {
                asked = true;
                click(d, c.dialogButton);
            });
        }
        PlanMenuPrintRequest request;
        request.printout = c.printout;
        request.menuType = PlanMenuFixture::Menu;
        request.eaterType = PlanMenuFixture::Adults;
        request.dishes = { PlanMenuFixture::Porridge, PlanMenuFixture::Soup };
        EXPECT_TRUE(PrintPlanMenu(env.session(), &main, request));
        EXPECT_EQ(asked, c.dialogButton != nullptr);
        QStringList added = saved();
        for (const QString& f : before)
            added.removeAll(f);
        if (!c.file) {
            EXPECT_TRUE(added.isEmpty()) << added.join(u", "_s).toStdString();
            continue;
        }
        ASSERT_EQ(added.size(), 1) << env.prompt().messageTexts().join(u'\n').toStdString();
        EXPECT_TRUE(added.first().startsWith(QString::fromUtf8(c.file))) << added.first().toStdString();
    }
}

// The stock balances book asks which of its two printouts to make; Cancel makes none.
TEST_F(ReferenceCommandsTest, TheStockBookPrintsTheJournalOrTheBalances)
{
    env.settings().setValue(Settings::Main, u"OpenPrintedForms"_s, 0);
    frmSprav* stock = open(WindowState::StockLots);
    ASSERT_TRUE(stock);
    QComboBox* filter = stock->filterCombo();
    filter->setCurrentIndex(filter->findData(QVariant::fromValue<qint64>(data.store)));
    QTreeView* list = stock->mainList();
    ASSERT_GT(list->model()->rowCount(), 0);
    list->setCurrentIndex(list->model()->index(0, 1));
    const auto saved = [this] { return QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files, QDir::Name); };
    const QString question = u"Печатать журнал учета движения товаров на складе по выделенным продуктам? \"Да\" - "
                             u"журнал учета товаров на складе, \"Нет\" - остатки на выбранную дату, \"Отмена\" - не "
                             u"печатать."_s;
    // The book prints through the main window's print command.
    env.prompt().answer(Prompt::Answer::Cancel, question);
    stock->print();
    EXPECT_TRUE(saved().isEmpty());
    env.prompt().answer(Prompt::Answer::No, question);
    stock->print();
    env.prompt().answer(Prompt::Answer::Yes, question);
    stock->print();
    const QStringList files = saved();
    ASSERT_EQ(files.size(), 2) << files.join(u", "_s).toStdString();
    EXPECT_TRUE(files.at(0).startsWith(u"Журнал учета движения товаров на складе Основной"_s));
    EXPECT_TRUE(files.at(1).startsWith(u"Остатки продуктов на "_s));
}

// The norms book prints through the main window's print command: the norms printout's scope question
// names the type chosen in the filter; Cancel prints nothing, No prints that type's norms.
TEST_F(ReferenceCommandsTest, TheNormsBookPrintsItsNormsThroughThePrintCommand)
{
    env.settings().setValue(Settings::Main, u"OpenPrintedForms"_s, 0);
    frmSprav* norms = open(WindowState::Norms);
    ASSERT_TRUE(norms);
    QComboBox* filter = norms->filterCombo();
    filter->setCurrentIndex(filter->findData(QVariant::fromValue<qint64>(data.kids)));
    QApplication::processEvents();
    ASSERT_GT(norms->mainList()->model()->rowCount(), 0);
    const auto saved = [this] { return QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files, QDir::Name); };
    const QString scope = u"\"Нет\" - по выбранному типу \""_s + filter->currentText() + u"\""_s;
    env.prompt().answer(Prompt::Answer::Cancel, scope);
    norms->print();
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_FALSE(env.prompt().pendingAnswers());
    env.prompt().answer(Prompt::Answer::No, scope);
    env.prompt().answer(Prompt::Answer::Yes); // on without the template
    norms->print();
    const QStringList files = saved();
    ASSERT_EQ(files.size(), 1) << files.join(u", "_s).toStdString();
    EXPECT_TRUE(files.at(0).startsWith(u"Справочник Нормы питания"_s));
}

// The list of eater types the window prints imports back unchanged through the import window: every
// name, code, switch and menu type as it was, and the types are shown in the list again.
TEST_F(ReferenceCommandsTest, APrintedListOfEaterTypesImportsBackUnchanged)
{
    env.settings().setValue(Settings::Main, u"OpenPrintedForms"_s, 0);
    Database& db = *env.session().db();
    const QString rowsSql = u"SELECT t.ename || '|' || t.shname || '|' || ifnull(t.kod, '') || '|' || t.Pes || '|' "
                            u"|| t.status || '|' || tm.tname || '|' || ifnull(tm.sezon, '') FROM type_eating t "
                            u"JOIN type_menu tm ON tm.id = t.id_type_menu ORDER BY t.ename"_s;
    const auto stored = [&] {
        QStringList rows;
        EXPECT_TRUE(Sql::forEachRow(db, rowsSql, {}, [&](const QSqlQuery& q) { rows << q.value(0).toString(); }));
        return rows;
    };
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 3);
    frmSprav* types = open(WindowState::EaterTypes);
    ASSERT_TRUE(types);
    ASSERT_EQ(types->mainList()->model()->rowCount(), 3);
    onModal<frmUrDial>(types, [](frmUrDial& d) { d.OKButton_Click(); });
    types->print();
    const QStringList files = QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files);
    ASSERT_EQ(files.size(), 1);

    ASSERT_TRUE(Sql::execute(db, u"DELETE FROM type_eating"_s));
    frmImport window(env.session(), WindowState::EaterTypes, 0);
    ASSERT_TRUE(window.load(QDir(env.folder()).filePath(files.at(0))));
    env.prompt().messages.clear();
    window.OKButton_Click();
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { u"Импортировано строк: 3."_s });
    EXPECT_EQ(stored(), before);
    QApplication::processEvents();
    types->refresh();
    EXPECT_EQ(types->mainList()->model()->rowCount(), 3);
}
