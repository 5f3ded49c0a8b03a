// The automatic order's dialogs offscreen: the parameters entered through the tabs and the number
// dialog, the question of Cancel, and the start-day dialog's advice and refusal.
#include "autoorder/ui/frmAvtPrich.h"

#include "mainwindow/ui/frmMain.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"
#include "support/ui/WidgetLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSqlQuery>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Takes the literal's bytes as UTF-8, so the Cyrillic names and messages below compare equal to
// what the dialogs show.
QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// googletest builds a fresh object of this class for each test, so rows and scripted answers of
// one test don't reach the next. StoreFixture supplies the database, the environment and the row
// ids used below.
class AutoOrderWindowTest : public ::testing::Test, public StoreFixture {
protected:
    void SetUp() override
    {
        // The second menu type with one eater group gives the dialog a second tab. The eater row
        // takes the new id, so the menu type has to be inserted first.
        diet = InsertRow(*db, t("type_menu"), { { t("tname"), t("Диета") }, { t("status"), 2 } });
        InsertRow(*db, t("type_eating"),
            { { t("ename"), t("Больные") }, { t("shname"), t("Б") }, { t("status"), -1 },
                { t("id_type_menu"), diet } });
    }

    // Answers the next number dialog with `text` and OK.
    void answerCount(const QString& text)
    {
        // The zero timer fires only once an event loop runs, here the one of the number dialog
        // itself. So this must be called before the double-click that opens the dialog. The text
        // is captured by value because this function has returned by then.
        QTimer::singleShot(0, [text] {
            // The cast gives null when another window is the active modal one, and the assertion
            // then leaves only this lambda, not the test.
            auto* dialog = qobject_cast<FrmA*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            child<QLineEdit>(*dialog, t("Text1"))->setText(text);
            click(*dialog, "Ok");
        });
    }

    qint64 diet = 0;
};

TEST_F(AutoOrderWindowTest, ParametersEnteredInTheDialogAreSavedByOk)
{
    frmAvtPrich dialog(env.session());
    ASSERT_TRUE(dialog.loaded());
    auto* use = child<QCheckBox>(dialog, t("Check1"));
    auto* include = child<QCheckBox>(dialog, t("Check2"));
    auto* tabs = child<QTabBar>(dialog, t("TS"));
    auto* list = child<QTreeWidget>(dialog, t("Spr"));
    auto* stores = child<QComboBox>(dialog, t("Combo1"));
    // No parameters are stored yet, so the order starts switched off and its tabs are locked until
    // the first box is ticked.
    EXPECT_FALSE(use->isChecked());
    EXPECT_FALSE(tabs->isEnabled());
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), t("Диета"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), t("0"));

    use->click();
    // The asterisk at the end of the title marks a change not yet saved.
    EXPECT_TRUE(dialog.windowTitle().endsWith(QLatin1Char('*')));
    // Without "Учитывать в расчетах" a double-click enters nothing.
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(0), 0);
    include->click();
    // The combo box is searched by the store's id kept as item data, not by position or name.
    stores->setCurrentIndex(stores->findData(QVariant::fromValue<qint64>(otherStore)));
    // Qt emits activated only for a choice made by the user, so after setCurrentIndex the test has
    // to emit it itself.
    Q_EMIT stores->activated(stores->currentIndex());
    answerCount(t("2"));
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(list->topLevelItem(0)->text(1), t("2"));

    // Leaving the tab with a number not entered: No keeps the tab, Yes leaves it out.
    env.prompt().answer(Prompt::Answer::No, t("отличное от нуля"));
    // The second eater group still has 0 here, which is what brings up the question. The answer
    // must be scripted before the tab is switched.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    answerCount(t("5"));
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(1), 0);
    // Both groups now have a number, so the switch goes through without a question.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    // The "include" box belongs to the tab shown: ticked for the first menu type, it is clear on
    // the second.
    EXPECT_FALSE(include->isChecked());

    click(dialog, "Ok");
    EXPECT_TRUE(dialog.saved());
    std::vector<std::tuple<qint64, qint64, qint64, qint64>> rows;
    // The join returns one row per eater group with its menu type and store, in the order the
    // points were numbered.
    ASSERT_TRUE(Sql::forEachRow(*db,
        t("SELECT a.id_type_menu, a.id_storge, p.id_type_eating, p.kol FROM AVTZAK AS a JOIN AVTZAK_POINT AS p "
          "ON p.IDAvt = a.IDAvt ORDER BY p.IDAP"),
        {}, [&](const QSqlQuery& q) {
            rows.emplace_back(
                q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong());
        }));
    // Only the first menu type has rows, 2 for the kids and 5 for the staff. The second tab was
    // never included and stores nothing.
    EXPECT_EQ(rows,
        (std::vector<std::tuple<qint64, qint64, qint64, qint64>> {
            { menuType, otherStore, kids, 2 }, { menuType, otherStore, staff, 5 } }));
}

TEST_F(AutoOrderWindowTest, TheNumberDialogRefusesWhatIsNoWholeNumberAboveZero)
{
    FrmA dialog(env.session(), t("Д"), 4);
    auto* text = child<QLineEdit>(dialog, t("Text1"));
    EXPECT_EQ(text->text(), t("4"));
    text->setText(t("0,4"));
    // The dialog was never run, so its result starts as Rejected. Ctrl+Enter stands for OK, and a
    // result still Rejected afterwards shows that the text was not accepted.
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages.first().text,
        t("Значение \"0,4\" поля \"Количество\" не корректно: не целое число. Введите целое число от 1 до 32767."));
    // A fraction of a person is no number of eaters: refused, never cut to a whole one.
    text->setText(t("12.6"));
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The second refusal adds its own message to the first, as the list is not cleared in between.
    EXPECT_EQ(env.prompt().messages.size(), 2);
    text->setText(t("12"));
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.count(), 12);
}

TEST_F(AutoOrderWindowTest, CancelAsksOnlyAfterAChangeAndNoSavesNothing)
{
    {
        // An untouched dialog closes without a question. The inner block destroys it before the
        // next dialog is made.
        frmAvtPrich dialog(env.session());
        click(dialog, "Cancel");
        EXPECT_TRUE(env.prompt().questions.isEmpty());
    }
    frmAvtPrich dialog(env.session());
    child<QCheckBox>(dialog, t("Check1"))->click();
    env.prompt().answer(Prompt::Answer::No, t("Были внесены изменения. Сохранить?"));
    click(dialog, "Cancel");
    EXPECT_FALSE(dialog.saved());
    // After No there is not even an empty parameter row.
    EXPECT_EQ(value(t("SELECT count(*) FROM AVTZAK")).toInt(), 0);
}

TEST_F(AutoOrderWindowTest, WithoutAPlanMenuTheDialogIsNotShown)
{
    // With status 0 in every row no eater group is left to enter a number for, so loading fails
    // with a message.
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE type_eating SET status = 0")));
    frmAvtPrich dialog(env.session());
    EXPECT_FALSE(dialog.loaded());
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages.first().text.startsWith(t("Для создания параметров автоматического заказа")));
}

TEST_F(AutoOrderWindowTest, TheStartDayDialogAdvisesTheDayAfterTheLastPeriodAndRefusesNoDay)
{
    QList<qint64> days;
    for (int i = 1; i <= 10; ++i)
        days << InsertRow(*db, t("days"), { { t("dname"), t("День %1").arg(i) }, { t("id_type_menu"), menuType } });
    // The 3 is the length of the period in days. An order that starts on day 8 covers days 8, 9
    // and 10, and the next start runs past the tenth day and wraps round to day 1.
    const AutoOrderPass pass { menuType, t("Основное"), 3, 0 };
    {
        // With no earlier order the first day is offered and the note stays hidden.
        FrmDay fresh(env.session(), pass);
        EXPECT_EQ(child<QComboBox>(fresh, t("Combo1"))->currentData().toLongLong(), days[0]);
        EXPECT_TRUE(child<QLabel>(fresh, t("Prim"))->isHidden());
    }
    // The order's row comes first because the row tying it to day 8 needs its id.
    const qint64 order = InsertRow(*db, t("orders"), { { t("odate"), t("2026-12-01") }, { t("status"), -1 } });
    InsertRow(
        *db, t("ZAKAZ"), { { t("id_type_menu"), menuType }, { t("id_day"), days[7] }, { t("id_orders"), order } });
    FrmDay dialog(env.session(), pass);
    auto* combo = child<QComboBox>(dialog, t("Combo1"));
    EXPECT_EQ(combo->currentData().toLongLong(), days[0]); // days 8, 9, 10 were ordered
    EXPECT_EQ(child<QLabel>(dialog, t("Prim"))->text(),
        t("Примечание: Последний заказ рассчитывался с День 8. Рекомендуем начать с День 1."));
    // Index -1 means no choice. The refusal leaves the dialog usable, so the next OK with a day
    // chosen succeeds.
    combo->setCurrentIndex(-1);
    click(dialog, "Ok");
    EXPECT_EQ(env.prompt().messages.last().text, t("Необходимо обязательно выбрать день из плна-меню."));
    combo->setCurrentIndex(4);
    click(dialog, "Ok");
    // The result is the id of the day's row, not its position in the list.
    EXPECT_EQ(dialog.day(), days[4]);
}

// The main menu's item end to end: the parameters confirmed, the reminder's message, the start day
// chosen, and the new order shown in the document editor.
TEST_F(AutoOrderWindowTest, TheMenuItemRunsTheOrderAfterOkAndShowsIt)
{
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE INF SET VestSkl = -1, AvtSpis = -1")));
    const qint64 day = InsertRow(*db, t("days"), { { t("dname"), t("День 1") }, { t("id_type_menu"), menuType } });
    // The plan puts one dish on that day's breakfast; the ordered quantities checked at the end
    // come from its recipe.
    InsertRow(
        *db, t("plan_menu"), { { t("id_day"), day }, { t("id_eating"), breakfast }, { t("id_card_recipes"), dish } });
    // Parameters stored beforehand let the first dialog be confirmed with OK and nothing typed.
    const qint64 row
        = InsertRow(*db, t("AVTZAK"), { { t("id_storge"), store }, { t("id_type_menu"), menuType }, { t("day"), 1 } });
    InsertRow(*db, t("AVTZAK_POINT"), { { t("IDAvt"), row }, { t("id_type_eating"), kids }, { t("kol"), 10 } });
    Session& s = env.session();
    s.databaseLife.NewDatabaseCreated = true;
    s.startup.MainWindowCaption = t("Едокрон");
    s.startup.AssistantPagePath = env.file(t("Помощник/index.htm"));
    frmMain main(s);
    main.show();
    ASSERT_TRUE(main.item(t("mnuAvtPrich"))->isEnabled());

    QStringList modals;
    QObject polls; // ends the polls with the test, before the window
    // The function passes itself on to watch for the next modal window, and does so before it
    // answers, so the window that follows is already being waited for.
    std::function<void(QWidget&)> answer = [&](QWidget& modal) {
        onModal<QWidget>(&polls, answer);
        // A window still open can be met again by the next poll; the name check keeps it from
        // being answered twice.
        if (!modals.isEmpty() && modals.last() == modal.objectName())
            return;
        modals << modal.objectName();
        if (modal.objectName() == t("frmAvtPrich") || modal.objectName() == t("FrmDay"))
            click(modal, "Ok");
        else
            modal.close();
    };
    onModal<QWidget>(&polls, answer);
    // The modal windows run inside this call, so everything they do is finished when it returns.
    main.item(t("mnuAvtPrich"))->trigger();

    EXPECT_EQ(modals, (QStringList { t("frmAvtPrich"), t("FrmDay"), t("frmPFSch") }));
    EXPECT_TRUE(std::any_of(env.prompt().messages.cbegin(), env.prompt().messages.cend(),
        [](const ScriptedPrompt::Shown& m) { return m.text == t("Необходимо выполнить заказ продуктов."); }));
    // 10 kids: 300 g potato, 40 g milk, 50 g egg a portion, none in stock.
    std::map<qint64, double> lines;
    ASSERT_TRUE(Sql::forEachRow(*db, t("SELECT id_product, quantity FROM order_point"), {},
        [&](const QSqlQuery& q) { lines[q.value(0).toLongLong()] = q.value(1).toDouble(); }));
    // For 10 portions: 3000 g of potato is 3, 400 g of milk is 0.4, and 500 g of egg is 10, since
    // the egg is counted in units of 50 g.
    EXPECT_EQ(lines, (std::map<qint64, double> { { potato, 3 }, { milk, 0.4 }, { egg, 10 } }));
    EXPECT_EQ(value(t("SELECT count(*) FROM ZAKAZ WHERE id_day = ?"), { day }).toInt(), 1);
}

} // namespace
