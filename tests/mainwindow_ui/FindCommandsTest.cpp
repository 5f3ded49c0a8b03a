// "Найти..." and "Найти далее..." of the main window on a reference list: the find card, the row it
// selects, the next match on F3 and the end of a search that finds nothing.
#include "mainwindow/ui/FindCommands.h"
#include "mainwindow/FindCommand.h"
#include "mainwindow/ui/frmMain.h"
#include "planmenu/ui/frmPM.h"
#include "recordcard/ui/frmSD1.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"
#include "support/ui/TestChildWindow.h"
#include "widgets/ui/WindowOpener.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct FindCommandsTest : ::testing::Test {
    TestEnvironment env;
    std::unique_ptr<frmMain> window;

    void SetUp() override
    {
        Database& db = env.createDatabase();
        ASSERT_TRUE(Sql::execute(db, u"DELETE FROM ed_izmer"_s));
        for (const char* name : { "Килограмм", "Грамм", "Литр", "Миллилитр", "Штука" })
            ASSERT_TRUE(
                Sql::execute(db, u"INSERT INTO ed_izmer (ename, koef) VALUES (?, 1)"_s, { QString::fromUtf8(name) }));
        Session& s = env.session();
        s.databaseLife.NewDatabaseCreated = true;
        s.startup.MainWindowCaption = u"Едокрон"_s;
        window = std::make_unique<frmMain>(s);
        window->show();
    }

    bool enabled(const QString& name) const { return window->item(name)->isEnabled(); }

    frmSprav* openUnits()
    {
        env.session().CurrentWindowState = WindowState::Units;
        static_cast<void>(window->opener().OpenTableWindow());
        QApplication::processEvents();
        const QMdiSubWindow* sub = window->mdiArea()->currentSubWindow();
        return sub ? qobject_cast<frmSprav*>(sub->widget()) : nullptr;
    }

    // Ctrl+F, the pattern typed into the card, and its "Найти далее".
    void find(const QString& pattern)
    {
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        frmSD1* card = window->findCommands().card();
        ASSERT_TRUE(card);
        ASSERT_TRUE(card->isVisible());
        auto* patterns = qobject_cast<QComboBox*>(card->FieldControl(0));
        ASSERT_TRUE(patterns && patterns->lineEdit());
        patterns->lineEdit()->clear();
        // Typed key by key, as a person would (the key names are not Latin).
        for (const QChar c : pattern) {
            QTest::sendKeyEvent(QTest::Press, patterns->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, patterns->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        card->Ok_Click();
    }

    static QString selectedName(const frmSprav* w)
    {
        const QModelIndexList rows = w->mainList()->selectionModel()->selectedRows(0);
        return rows.size() == 1 ? rows[0].data().toString() : QString();
    }
};

TEST_F(FindCommandsTest, OnlyASearchableListInFrontEnablesTheItems)
{
    EXPECT_FALSE(enabled(u"mnuPoisk"_s));
    frmSprav* units = openUnits();
    ASSERT_TRUE(units);
    EXPECT_TRUE(enabled(u"mnuPoisk"_s));
    EXPECT_TRUE(enabled(u"mnuPoiskd"_s));

    // A window of another kind in front: nothing to search.
    window->mdiArea()->addSubWindow(new TestChildWindow(30))->show();
    QApplication::processEvents();
    EXPECT_FALSE(enabled(u"mnuPoisk"_s));
    EXPECT_FALSE(enabled(u"mnuPoiskd"_s));
    window->mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_FALSE(enabled(u"mnuPoisk"_s));
}

TEST_F(FindCommandsTest, FindSelectsTheMatchAndF3TheNextOne)
{
    frmSprav* units = openUnits();
    ASSERT_TRUE(units);
    ASSERT_EQ(units->mainList()->model()->rowCount(), 5);

    // F3 before any search opens the card, titled for the window.
    QTest::keyClick(window.get(), Qt::Key_F3);
    ASSERT_TRUE(window->findCommands().card());
    EXPECT_TRUE(window->findCommands().card()->isVisible());
    EXPECT_EQ(window->findCommands().card()->windowTitle(), u"Найти: Единицы измерения"_s);
    window->findCommands().card()->hide();

    // The card starts with "Только слово целиком" ticked: the pattern covers the whole name, with
    // its wildcards; letter case is ignored. The list stands in the order of the names.
    find(u"*ГРАММ"_s);
    EXPECT_FALSE(window->findCommands().card()->isVisible());
    EXPECT_EQ(selectedName(units), u"Грамм"_s);
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(selectedName(units), u"Килограмм"_s);
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    find(u"унция"_s);
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { u"Поиск завершен. Образец не найден"_s });
    // The card comes back for another try.
    EXPECT_TRUE(window->findCommands().card()->isVisible());
}

// The plan-menu window's days are searched through every menu type: the day found is chosen and its
// dishes listed.
TEST_F(FindCommandsTest, ThePlanMenuIsSearchedThroughItsMenuTypes)
{
    Database& db = *env.session().db();
    ASSERT_TRUE(Sql::execute(db, u"UPDATE INF SET allrazd = -1"_s));
    const struct {
        const char* menu;
        const char* day;
    } days[] = { { "Общий", "День 1" }, { "Общий", "День 2" }, { "Щадящий", "Праздничный" } };
    for (const auto& d : days) {
        const QString menu = QString::fromUtf8(d.menu);
        ASSERT_TRUE(Sql::execute(db,
            u"INSERT INTO type_menu (tname, status) SELECT ?, 2 WHERE NOT EXISTS (SELECT 1 FROM type_menu WHERE tname = ?)"_s,
            { menu, menu }));
        ASSERT_TRUE(
            Sql::execute(db, u"INSERT INTO days (dname, id_type_menu) SELECT ?, id FROM type_menu WHERE tname = ?"_s,
                { QString::fromUtf8(d.day), menu }));
    }
    env.session().CurrentWindowState = WindowState::PlanMenu;
    static_cast<void>(window->opener().OpenTableWindow());
    QApplication::processEvents();
    const QMdiSubWindow* sub = window->mdiArea()->currentSubWindow();
    auto* plan = sub ? qobject_cast<frmPM*>(sub->widget()) : nullptr;
    ASSERT_TRUE(plan);
    EXPECT_TRUE(enabled(u"mnuPoisk"_s));
    EXPECT_TRUE(enabled(u"mnuPoiskd"_s));
    EXPECT_EQ(plan->menuTypeCombo()->currentText(), u"Общий"_s);

    find(u"праздничный"_s);
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(plan->menuTypeCombo()->currentText(), u"Щадящий"_s);
    const QModelIndex current = plan->dayList()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.siblingAtColumn(1).data().toString(), u"Праздничный"_s);
    // F3 in the window goes on with the same search; the day is the only one, so the search ends.
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(env.prompt().messageTexts().size(), 1);
}

// The find card does not block the windows under it: with it open, Файл - Печать is reached. The
// menu-requirement journal tells how its documents are printed and leaves the card; the outputs of
// dishes tell where they are printed, and another book asks its own question, both after closing it.
TEST_F(FindCommandsTest, PrintClosesTheFindCardButInTheMenuRequirementJournal)
{
    frmSprav* units = openUnits();
    ASSERT_TRUE(units);
    QMdiSubWindow* unitsFrame = window->mdiArea()->currentSubWindow();
    const auto openCard = [&] {
        window->mdiArea()->setActiveSubWindow(unitsFrame);
        QApplication::processEvents();
        window->item(u"mnuPoisk"_s)->trigger();
        ASSERT_TRUE(window->findCommands().card());
        ASSERT_TRUE(window->findCommands().card()->isVisible());
    };
    const auto openBook = [&](WindowState code) {
        env.session().CurrentWindowState = code;
        static_cast<void>(window->opener().OpenTableWindow());
        QApplication::processEvents();
    };
    const auto print = [&] {
        env.prompt().messages.clear();
        env.prompt().questions.clear();
        window->item(u"mnuFilePrint"_s)->trigger();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    ASSERT_NO_FATAL_FAILURE(openCard());
    // Nothing modal stands between the person and the main window's menu.
    EXPECT_FALSE(window->findCommands().card()->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window->item(u"mnuFilePrint"_s)->isVisible() && window->item(u"mnuFilePrint"_s)->isEnabled());

    openBook(WindowState::MenuRequirements);
    print();
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text,
        u"Для того, чтобы распечатать меню-требование выберите необходимый документ и откройте его."_s);
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Information);
    EXPECT_TRUE(env.prompt().questions.isEmpty());
    ASSERT_TRUE(window->findCommands().card());
    EXPECT_TRUE(window->findCommands().card()->isVisible());

    openBook(WindowState::Outputs);
    print();
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text, u"Данные печатаются из справочника \"Блюда\"."_s);
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Information);
    EXPECT_FALSE(window->findCommands().card());

    // Another book's print is what it was, the card closed first; the main toolbar's key is the same.
    ASSERT_NO_FATAL_FAILURE(openCard());
    env.prompt().answer(Prompt::Answer::No, u"Печатать справочник Единицы измерения?"_s);
    print();
    EXPECT_FALSE(env.prompt().pendingAnswers());
    ASSERT_EQ(env.prompt().questions.size(), 1);
    EXPECT_EQ(env.prompt().questions[0].text, u"Печатать справочник Единицы измерения?"_s);
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    EXPECT_FALSE(window->findCommands().card());
    openBook(WindowState::Outputs);
    env.prompt().messages.clear();
    window->toolButton(u"Print"_s)->trigger();
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { u"Данные печатаются из справочника \"Блюда\"."_s });
}

// The plan-menu's print closes the find card before its question.
TEST_F(FindCommandsTest, ThePlanMenusPrintClosesTheFindCard)
{
    Database& db = *env.session().db();
    ASSERT_TRUE(Sql::execute(db, u"INSERT INTO type_menu (tname, status) VALUES ('Общий', 2)"_s));
    ASSERT_TRUE(Sql::execute(
        db, u"INSERT INTO days (dname, id_type_menu) SELECT 'День 1', id FROM type_menu WHERE tname = 'Общий'"_s));
    env.session().CurrentWindowState = WindowState::PlanMenu;
    static_cast<void>(window->opener().OpenTableWindow());
    QApplication::processEvents();
    const QMdiSubWindow* sub = window->mdiArea()->currentSubWindow();
    ASSERT_TRUE(sub && qobject_cast<frmPM*>(sub->widget()));
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window->findCommands().card());
    ASSERT_TRUE(window->findCommands().card()->isVisible());
    const QString question
        = u"Печатать план-меню в Excel? \"Да\" - по блюдам, \"Нет\" - по продуктам, \"Отмена\" - не печатать."_s;
    env.prompt().answer(Prompt::Answer::Cancel, question);
    window->item(u"mnuFilePrint"_s)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_EQ(env.prompt().questions.size(), 1);
    EXPECT_FALSE(window->findCommands().card());
}

TEST(SearchableTableCode, NeedsAListCaptionWithSearchFields)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    EXPECT_EQ(SearchableTableCode(&db, u"Единицы измерения"_s), 30);
    EXPECT_EQ(SearchableTableCode(&db, u"Группы продуктов"_s), 10);
    EXPECT_EQ(SearchableTableCode(&db, u"Меню - требование"_s), std::nullopt);
    EXPECT_EQ(SearchableTableCode(&db, u"единицы измерения"_s), std::nullopt);
    ASSERT_TRUE(Sql::execute(db, u"DELETE FROM nametable WHERE nomTable = 30"_s));
    EXPECT_EQ(SearchableTableCode(&db, u"Единицы измерения"_s), std::nullopt);
    // The plan-menu gets its field once, however often the file is opened.
    EXPECT_EQ(SearchableTableCode(&db, u"План-меню"_s), std::nullopt);
    ASSERT_TRUE(EnsurePlanMenuSearchField(db));
    ASSERT_TRUE(EnsurePlanMenuSearchField(db));
    EXPECT_EQ(SearchableTableCode(&db, u"План-меню"_s), 6);
    EXPECT_EQ(CountRows(&db, u"SELECT 1 FROM nametable WHERE nomTable = 6 AND xpole = 1"_s), 1);
}

} // namespace
