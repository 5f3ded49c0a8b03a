// The menu-requirement window offscreen on a day menu of the small store: each window on its own
// working copy, a product replaced through the dialog, saving, approval and the store expense.
#include "menureq/ui/frmHPos.h"
#include "money/Money.h"
#include "widgets/ui/FrozenTableView.h"

#include "common/ColumnRanges.h"
#include "common/TypedNumbers.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/frmPFSch.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuRequirement.h"
#include "menureq/ui/Form1.h"
#include "menureq/ui/MenuReqWindows.h"
#include "openings/DocumentOpening.h"
#include "recordcard/ui/frmSD1.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"
#include "support/ui/ListCutCheck.h"
#include "support/ui/MenuReqWindowOpening.h"
#include "support/ui/TestChildWindow.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowSize.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate D(2026, 3, 10);

struct MenuReqWindowTest : ::testing::Test, StoreFixture {
    QMainWindow main;
    QMdiArea* area = new QMdiArea(&main);
    WindowOpener opener { env.session(), area };
    qint64 menu = 0;

    MenuReqWindowTest()
    {
        main.setCentralWidget(area);
        main.resize(1200, 800);
        main.show();
        RegisterMenuReqWindows(env.session(), opener);
        RegisterDocumentWindows(opener);
        env.session().clock = [] { return D; };
        menu = dayMenu(D, 10, 4);
    }
    ~MenuReqWindowTest() override
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            delete sub;
    }

    frmHPos* open() { return OpenMenuReqForTest(env.session(), opener, *area, menu); }

    // When a modal window of type T is up, hands it to `act` once.
    template <typename T> void whenModal(std::function<void(T&)> act, int* seen)
    {
        onModal<T>(&main, std::move(act), seen);
    }

    // Store accounting on, with enough of every product in one receipt; the potato lot.
    qint64 stockEverything()
    {
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
        const qint64 r = receipt(D.addDays(-3), true);
        const qint64 potatoLot = lot(potato, 10, {}, r);
        lot(milk, 5, {}, r);
        lot(egg, 20, {}, r);
        return potatoLot;
    }

    // Saves the window with its expense ("Выполнить расход?" answered Yes) and hands the expense
    // document shown afterwards to `inEditor`; the expense made, or 0.
    qint64 saveWithExpense(frmHPos& w, std::function<void(frmPFSch&)> inEditor)
    {
        int documents = 0;
        whenModal<frmPFSch>(std::move(inEditor), &documents);
        env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход?"_s);
        EXPECT_TRUE(w.toolbarCommand(u"keySav"_s));
        for (int i = 0; i < 50 && documents == 0; ++i)
            QTest::qWait(20);
        EXPECT_EQ(documents, 1);
        return value(u"SELECT id_ex FROM menutr"_s).toLongLong();
    }

    // Without store accounting, milk in the book of replacements for potato: the window open on the day menu.
    frmHPos* openWithMilkForPotato()
    {
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = 0"_s));
        InsertRow(*db, u"replace"_s,
            { { u"id_product"_s, potato }, { u"id_product_replace"_s, milk }, { u"pr_weight"_s, 100 },
                { u"repl_weight"_s, 50 } });
        return open();
    }

    // By types of eaters, potato, the kids' cell for all eaters; false when the grid has no such row.
    bool toKidsPotatoCell(frmHPos& w)
    {
        w.viewCombo()->setCurrentIndex(1);
        w.refill();
        selectProduct(w, potato);
        if (w.grid().rowEaterType.value(3) != kids)
            return false;
        w.gridTable()->setCurrentIndex(w.gridTable()->model()->index(3, 1));
        return true;
    }

    static void selectProduct(frmHPos& w, qint64 product)
    {
        for (int i = 0; i < w.productList()->count(); ++i)
            if (w.productList()->item(i)->data(Qt::UserRole).toLongLong() == product)
                w.productList()->setCurrentRow(i);
    }

    QVariant lineValue(qint64 work, const QString& what, qint64 product, qint64 type)
    {
        return value(
            u"SELECT "_s + what + u" FROM menutr_point1 WHERE IDM1 = ? AND id_product = ? AND id_type_eating = ?"_s,
            { work, product, type });
    }
};

TEST_F(MenuReqWindowTest, TwoWindowsOnOneDayMenuChangeTheirOwnCopies)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = 0"_s));
    InsertRow(*db, u"replace"_s,
        { { u"id_product"_s, potato }, { u"id_product_replace"_s, milk }, { u"pr_weight"_s, 100 },
            { u"repl_weight"_s, 50 } });
    frmHPos* first = open();
    frmHPos* second = open();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->workId(), second->workId());
    // Built, not loaded: both open unsaved, each with its own running number.
    EXPECT_TRUE(first->windowTitle().endsWith(u"(1)*"_s)) << first->windowTitle().toStdString();
    EXPECT_TRUE(second->windowTitle().endsWith(u"(2)*"_s));
    EXPECT_EQ(first->gridTable()->model()->rowCount(), 2 + 3 * 2 + 2);
    // The groups and dishes over the grid and the products beside it stay in sight when it scrolls.
    const FrozenTableView* table = first->gridTable();
    EXPECT_EQ(table->frozenHeight(), table->rowHeight(0) + table->rowHeight(1));
    EXPECT_EQ(table->frozenWidth(), table->columnWidth(0));
    EXPECT_TRUE(first->windowTitle().startsWith(u"Меню-требование № "_s)) << first->windowTitle().toStdString();

    // By types of eaters, potato, the kids' cell for all eaters: replaced by milk from the book.
    first->viewCombo()->setCurrentIndex(1);
    first->refill();
    selectProduct(*first, potato);
    const MenuReqGrid& grid = first->grid();
    ASSERT_EQ(grid.rowEaterType.value(3), kids);
    first->gridTable()->setCurrentIndex(first->gridTable()->model()->index(3, 1));
    EXPECT_EQ(first->panelValue(u"need"_s)->text(), u"3 кг"_s);
    ASSERT_TRUE(first->replaceButton()->isEnabled());
    int dialogs = 0;
    whenModal<Form1>(
        [](Form1& dialog) {
            EXPECT_TRUE(dialog.source(SubstituteSource::ReplacementBook)->isChecked());
            EXPECT_TRUE(dialog.changed());
            // 300 g of potato per eater is worth 150 g of milk: 1.5 kg for 10 kids.
            EXPECT_EQ(dialog.box(u"Text1"_s)->text(), u"150"_s);
            EXPECT_EQ(dialog.box(u"Text3"_s)->text(), u"1,5"_s);
            dialog.Ok_Click();
        },
        &dialogs);
    first->replaceButton()->click();
    EXPECT_EQ(dialogs, 1);
    // The kids' milk line of the dish took the substitute: one line, no potato left for them.
    EXPECT_EQ(value(u"SELECT count(*) FROM menutr_point1 WHERE IDM1 = ? AND id_product = ? AND id_type_eating = ?"_s,
                  { first->workId(), milk, kids })
                  .toInt(),
        1);
    EXPECT_DOUBLE_EQ(lineValue(first->workId(), u"kolv"_s, milk, kids).toDouble(), 0.4 + 1.5);
    EXPECT_FALSE(lineValue(first->workId(), u"kolv"_s, potato, kids).isValid());
    // The other window's copy is untouched.
    EXPECT_DOUBLE_EQ(lineValue(second->workId(), u"kolv"_s, potato, kids).toDouble(), 3);
    EXPECT_DOUBLE_EQ(lineValue(second->workId(), u"kolv"_s, milk, kids).toDouble(), 0.4);

    // Without store accounting "Сохранить и закрыть" approves and closes; the copy goes.
    const qint64 firstWork = first->workId();
    env.prompt().answer(Prompt::Answer::Yes, u"Утвердить меню-требование?"_s);
    first->Command1_Click();
    QApplication::processEvents();
    EXPECT_EQ(value(u"SELECT count(*) FROM menutr_point1 WHERE IDM1 = ?"_s, { firstWork }).toInt(), 0);
    const qint64 saved = value(u"SELECT IDM FROM menutr WHERE status <> 0"_s).toLongLong();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM menutr_point WHERE IDM = ? AND id_product = ? AND id_type_eating = ?"_s,
                  { saved, potato, kids })
                  .toInt(),
        0);
    EXPECT_NE(value(u"SELECT status FROM day_menu WHERE id = ?"_s, { menu }).toInt(), 0);

    // Closing the other, changed, window asks; "Отмена" saves nothing and drops its copy.
    const qint64 secondWork = second->workId();
    env.prompt().answer(Prompt::Answer::Cancel, u"Были внесены изменения в меню-требование."_s);
    area->activeSubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(value(u"SELECT count(*) FROM menutr"_s).toInt(), 1);
    EXPECT_EQ(value(u"SELECT count(*) FROM menutr_point1 WHERE IDM1 = ?"_s, { secondWork }).toInt(), 0);
}

// A total typed into the replacement reaches the working copy only within its column's range: a negative
// total or a text that is no number is refused with its reason at OK, and nothing is replaced.
TEST_F(MenuReqWindowTest, TheReplacementRefusesANegativeOrUnreadableTotalAndAppliesNothing)
{
    frmHPos* w = openWithMilkForPotato();
    ASSERT_TRUE(w);
    const struct {
        QString typed;
        QStringList messages;
    } cases[] = {
        { u"-5"_s,
            { u"Значение \"-5\" поля \"Брутто: количество на всех\" не корректно: меньше 0. Введите число не меньше "
              u"0."_s } },
        { u"abc"_s,
            { u"Здесь можно вводить только цифры!"_s, u"Здесь можно вводить только цифры!"_s,
                u"Значение \"abc\" поля \"Брутто: количество на всех\" не корректно: не число. Введите число не "
                u"меньше 0."_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ASSERT_TRUE(toKidsPotatoCell(*w));
        int dialogs = 0;
        whenModal<Form1>(
            [&](Form1& dialog) {
                env.prompt().messages.clear();
                for (const QString& name : { u"Text3"_s, u"Text5"_s }) {
                    dialog.box(name)->setText(c.typed);
                    dialog.leaveBox(dialog.box(name));
                }
                dialog.Ok_Click();
                EXPECT_EQ(env.prompt().messageTexts(), c.messages);
                EXPECT_FALSE(dialog.applied());
                EXPECT_TRUE(dialog.isVisible());
                dialog.done(QDialog::Rejected);
            },
            &dialogs);
        w->replaceButton()->click();
        EXPECT_EQ(dialogs, 1);
        EXPECT_DOUBLE_EQ(lineValue(w->workId(), u"kolv"_s, potato, kids).toDouble(), 3);
        EXPECT_DOUBLE_EQ(lineValue(w->workId(), u"kolv"_s, milk, kids).toDouble(), 0.4);
        EXPECT_EQ(value(u"SELECT count(*) FROM menutr_point1 WHERE IDM1 = ? AND (kol < 0 OR kolv < 0 OR kolN < 0 OR "
                        "kolNv < 0)"_s,
                      { w->workId() })
                      .toInt(),
            0);
    }
}

// A partial replacement: every box the person may type into (the product's kept totals as well as the
// substitute's, found on the dialog rather than listed here) reaches the working copy only within its
// column's range. A kept "-5" would read as nothing kept and take the product out of the dish.
TEST_F(MenuReqWindowTest, APartialReplacementRefusesANegativeAmountInEveryBoxItTakes)
{
    frmHPos* w = openWithMilkForPotato();
    ASSERT_TRUE(w);
    // The boxes a partial replacement lets the person type into, each once; more than the kept two.
    QStringList typedInto;
    for (int pass = 0; pass == 0 || pass < typedInto.size(); ++pass) {
        ASSERT_LT(pass, 10);
        ASSERT_TRUE(toKidsPotatoCell(*w));
        QString typed;
        int dialogs = 0;
        whenModal<Form1>(
            [&](Form1& dialog) {
                dialog.partialBox()->click();
                ASSERT_TRUE(dialog.partialBox()->isChecked());
                QStringList open;
                for (QLineEdit* box : dialog.findChildren<QLineEdit*>())
                    if (box->isEnabled())
                        open << box->objectName();
                open.sort();
                if (pass == 0) {
                    EXPECT_TRUE(open.contains(u"Text2"_s) && open.contains(u"Text6"_s))
                        << open.join(u' ').toStdString();
                    typedInto = open;
                }
                EXPECT_EQ(open, typedInto) << "the same boxes each time";
                typed = typedInto.value(pass);
                // The other boxes hold what the dialog gave them; this one "-5", left as a person's Tab leaves it.
                QLineEdit* box = dialog.box(typed);
                box->setText(u"-5"_s);
                dialog.leaveBox(box);
                env.prompt().messages.clear();
                dialog.Ok_Click();
                const QStringList told = env.prompt().messageTexts();
                EXPECT_EQ(told.size(), 1) << typed.toStdString();
                EXPECT_TRUE(
                    told.value(0).startsWith(u"Значение \"-5\" поля \""_s + box->property("caption").toString()))
                    << typed.toStdString() << ": " << told.join(u'\n').toStdString();
                EXPECT_FALSE(dialog.applied()) << typed.toStdString();
                EXPECT_TRUE(dialog.isVisible()) << typed.toStdString();
                dialog.done(QDialog::Rejected);
            },
            &dialogs);
        w->replaceButton()->click();
        ASSERT_EQ(dialogs, 1);
        // Nothing replaced: the potato stays in the dish for the kids, the milk as it was.
        EXPECT_DOUBLE_EQ(lineValue(w->workId(), u"kolv"_s, potato, kids).toDouble(), 3) << typed.toStdString();
        EXPECT_DOUBLE_EQ(lineValue(w->workId(), u"kolv"_s, milk, kids).toDouble(), 0.4) << typed.toStdString();
    }
}

TEST_F(MenuReqWindowTest, WithStoreAccountingSavingExpensesTheProductsFromTheLots)
{
    const qint64 potatoLot = stockEverything();
    frmHPos* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->storeCombo()->count() > 1);
    // Potato 3 + 1.5 kg of 10 in stock: listed in the normal colour under "В достатке".
    w->viewCombo()->setCurrentIndex(1);
    w->filterCombo()->setCurrentIndex(2);
    w->refill();
    QStringList listed;
    for (int i = 0; i < w->productList()->count(); ++i)
        listed << w->productList()->item(i)->text();
    EXPECT_EQ(listed, (QStringList { u"Картофель"_s, u"Молоко"_s, u"Яйцо"_s }));

    const qint64 expense = saveWithExpense(*w, [](frmPFSch& editor) { editor.close(); });
    ASSERT_GT(expense, 0);
    EXPECT_DOUBLE_EQ(value(u"SELECT sum(quantity) FROM expense WHERE id_expence_docum = ? AND id_storage = ?"_s,
                         { expense, potatoLot })
                         .toDouble(),
        4.5);
    EXPECT_EQ(value(u"SELECT count(*) FROM menutr_point1"_s).toInt(), 0);
}

// Priced at the lots, the window's money of the day and the money of each type of eaters it prints with are
// those of the store chosen in it, where another store holds potatoes too, and those of every store with
// none chosen: potatoes from the other store, sold by sooner, at their own price.
TEST_F(MenuReqWindowTest, TheMoneyOfTheDayAndOfEachTypeIsTheChosenStores)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
        { PriceMethodItem(PriceMethod::LastDelivery, true), menu }));
    const qint64 r = receipt(D.addDays(-3), true);
    lot(potato, 10, D.addDays(20), r, 20);
    lot(milk, 5, D.addDays(20), r, 50);
    lot(egg, 20, D.addDays(20), r, 6);
    const qint64 elsewhere = lot(potato, 10, D.addDays(5), r, 30);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE storage SET IDSS = ? WHERE id = ?"_s, { otherStore, elsewhere }));
    // Potato 3 kg for the kids and 1,5 kg for the staff; milk 0,4 and 0,2 kg; eggs 10 and 5.
    struct Case {
        const char* name;
        qint64 store;
        double potatoPrice;
    };
    const Case cases[] = { { "the store chosen", store, 20 }, { "all stores", 0, 30 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmHPos* w = open();
        ASSERT_TRUE(w);
        const int index = w->storeCombo()->findData(c.store);
        ASSERT_GE(index, 0);
        w->storeCombo()->setCurrentIndex(index);
        w->Form_Activate();
        ASSERT_EQ(w->currentStore(), c.store);
        const double kidsMoney = 3 * c.potatoPrice + 0.4 * 50 + 10 * 6;
        const double staffMoney = 1.5 * c.potatoPrice + 0.2 * 50 + 5 * 6;
        EXPECT_EQ(w->sumText()->text(), MoneyText(kidsMoney + staffMoney));
        env.prompt().answer(Prompt::Answer::No, u"Выполнить расход?"_s);
        ASSERT_TRUE(w->toolbarCommand(u"keySav"_s));
        const MenuReqPrintRequest printed
            = MenuReqWindowPrintRequest(env.session(), menu, w->savedMenuReqId(), w->currentStore());
        ASSERT_TRUE(printed.moneyOfType);
        EXPECT_NEAR(printed.moneyOfType(kids).value_or(-1), kidsMoney, 0.005);
        EXPECT_NEAR(printed.moneyOfType(staff).value_or(-1), staffMoney, 0.005);
        env.prompt().answer(Prompt::Answer::No, u"Данное меню-требование не утверждено."_s);
        area->activeSubWindow()->close();
        QApplication::processEvents();
    }
}

// The sum on the toolbar reads as every journal shows a sum: two decimals after a comma.
TEST_F(MenuReqWindowTest, TheSumShowsWithADecimalComma)
{
    stockEverything();
    frmHPos* w = open();
    ASSERT_TRUE(w);
    const auto* sum = w->findChild<QLineEdit*>(u"SummText"_s);
    ASSERT_TRUE(sum);
    EXPECT_TRUE(QRegularExpression(u"^[0-9]+,[0-9]{2}$"_s).match(sum->text()).hasMatch()) << sum->text().toStdString();
}

// Saving keeps the money the window computed, not a number read back from the text of its sum box.
TEST_F(MenuReqWindowTest, SavingKeepsTheMoneyTheWindowComputedNotItsBoxsText)
{
    stockEverything();
    frmHPos* w = open();
    ASSERT_TRUE(w);
    auto* sum = w->findChild<QLineEdit*>(u"SummText"_s);
    ASSERT_TRUE(sum);
    const QString shown = sum->text();
    ASSERT_NE(shown, u"0,00"_s);
    sum->setText(u"1,00"_s);
    env.prompt().answer(Prompt::Answer::No, u"Выполнить расход?"_s);
    ASSERT_TRUE(w->toolbarCommand(u"keySav"_s));
    EXPECT_EQ(MoneyText(value(u"SELECT STOIM FROM menutr"_s).toDouble()), shown);
}

// Money past the cap, priced at the products' planned prices or at the lots: the window's save is refused
// with the reason shown, nothing is stored, and the window stays open.
TEST_F(MenuReqWindowTest, MoneyPastTheCapIsNotSavedAndTheWindowTellsWhy)
{
    struct Case {
        bool store;
        QString question;
    };
    const Case cases[] = { { false, u"Утвердить меню-требование?"_s }, { true, u"Выполнить расход?"_s } };
    int number = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = ?"_s, { Sql::boolValue(c.store) }));
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 99999999999 WHERE id = ?"_s, { potato }));
        // One kilogram delivered at that price: what no lot gives is priced at it, past the cap.
        if (c.store)
            lot(potato, 1, {}, receipt(D.addDays(-3), true), 99999999999);
        menu = dayMenu(D, ColumnRanges::MostEaters, ColumnRanges::MostEaters, QString::number(number++));
        frmHPos* w = open();
        ASSERT_TRUE(w);
        const auto* sum = w->findChild<QLineEdit*>(u"SummText"_s);
        ASSERT_TRUE(sum);
        const double shown = TypedNumbers::typedNumber(sum->text()).value_or(0);
        ASSERT_GT(shown, ColumnRanges::MoneyCap);
        env.prompt().messages.clear();
        env.prompt().answer(Prompt::Answer::Yes, c.question);
        EXPECT_TRUE(w->toolbarCommand(u"keySav"_s));
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { u"Значение "_s + TypedNumbers::regionalText(shown)
                + u" поля \"Сумма\" не корректно: больше 100000000000. Уменьшите количество или цену."_s });
        EXPECT_EQ(value(u"SELECT count(*) FROM menutr"_s).toInt(), 0);
        EXPECT_EQ(value(u"SELECT count(*) FROM expence_docum"_s).toInt(), 0);
        EXPECT_TRUE(w->isVisible());
    }
}

// The expense window closed with the expense unexecuted is no success: the person is told that it
// stays a draft and where to execute it; then the day-menu journal they came from comes back, on
// the day menu, and the menu-requirements' journal shows the one saved.
TEST_F(MenuReqWindowTest, AnExpenseLeftUnexecutedIsToldAndTheDayMenuJournalComesBack)
{
    QList<TestChildWindow*> journals;
    opener.registerWindow(WindowKind::Reference, [&journals](Session& s) -> QWidget* {
        journals << new TestChildWindow(stateNumber(s.CurrentWindowState));
        return journals.last();
    });
    env.session().CurrentWindowState = WindowState::DayMenus;
    ASSERT_TRUE(opener.OpenTableWindow());
    stockEverything();
    frmHPos* w = open();
    ASSERT_TRUE(w);
    env.prompt().messages.clear();
    const qint64 expense = saveWithExpense(*w, [](frmPFSch& editor) { editor.close(); });
    ASSERT_GT(expense, 0);
    for (int i = 0; i < 50 && journals.size() < 2; ++i)
        QTest::qWait(20);
    QTest::qWait(20);
    EXPECT_EQ(value(u"SELECT status FROM expence_docum WHERE id = ?"_s, { expense }).toInt(), 0);
    const QStringList told = env.prompt().messageTexts();
    const QString number = value(u"SELECT \"№docum\" FROM expence_docum WHERE id = ?"_s, { expense }).toString();
    EXPECT_TRUE(told.contains(u"Расход № "_s + number
        + u" от 10.03.2026 не выполнен: документ остался черновиком, остатки на складе не уменьшены. Выполнить расход "
          "можно в журнале \"Склад - Операции - Расход\": откройте этот документ, нажмите \"OK\" и ответьте \"Да\" "
          "на вопрос \"Выполнить расход?\"."_s))
        << told.join(u'\n').toStdString();
    ASSERT_EQ(journals.size(), 2);
    const qint64 saved = value(u"SELECT IDM FROM menutr"_s).toLongLong();
    EXPECT_EQ(journals[1]->windowState(), WindowState::MenuRequirements);
    EXPECT_TRUE(journals[1]->calls.contains(u"saved %1"_s.arg(saved))) << journals[1]->calls.join(u' ').toStdString();
    EXPECT_TRUE(journals[0]->calls.contains(u"saved %1"_s.arg(menu))) << journals[0]->calls.join(u' ').toStdString();
    ASSERT_TRUE(area->activeSubWindow());
    EXPECT_EQ(area->activeSubWindow()->widget(), journals[0]);
}

// The window opens in the document area at the size it asks for (the area's frame alone would make it
// a small box, and that box would be kept as the person's size), and a wider window widens the
// grid's columns at the next refresh, not before; nothing of the grid is cut.
TEST_F(MenuReqWindowTest, TheWindowOpensAtItsSizeAndAWiderOneWidensTheColumnsAtTheNextRefresh)
{
    main.resize(1600, 900);
    QApplication::processEvents();
    frmHPos* w = open();
    ASSERT_TRUE(w);
    const QSize room = area->viewport()->size();
    const QSize chosen = OpeningSize({}, {}, QSize(1500, 720), QSize(800, 600) * 9 / 10).boundedTo(room);
    EXPECT_GE(w->width(), chosen.width() - 20);
    EXPECT_GE(w->height(), chosen.height() - 40);
    // The size the person is taken to have chosen is the window's, not the frame's first box.
    EXPECT_GE(env.settings().text(u"User"_s, u"frmHPosWidth"_s).toInt(), chosen.width() - 20);

    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    sub->resize(999, 600); // 14985 twips: no extra width
    QApplication::processEvents();
    w->ref();
    EXPECT_EQ(w->extraColumnWidth(), 0);
    EXPECT_EQ(w->gridTable()->columnWidth(0), 900 / 15);
    EXPECT_EQ(w->gridTable()->columnWidth(1), 1300 / 15);
    sub->resize(1400, 600); // 21000 twips: 6000 / 39 + 400 = 553
    QApplication::processEvents();
    EXPECT_EQ(w->extraColumnWidth(), 553);
    EXPECT_EQ(w->gridTable()->columnWidth(0), 900 / 15);
    w->ref();
    EXPECT_EQ(w->gridTable()->columnWidth(0), (553 + 900) / 15);
    EXPECT_EQ(w->gridTable()->columnWidth(1), (553 + 1300) / 15);
    EXPECT_EQ(CutTableTexts(*w->gridTable()), "");
}

// A product's name its narrow column cuts shows whole as the cell's tool tip, as in the journals; a name
// shown whole has none.
TEST_F(MenuReqWindowTest, AProductNameTheColumnCutsShowsWholeAsItsTip)
{
    const QString longName = u"Картофель продовольственный свежий мытый отборный ранний"_s;
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET pname = ? WHERE id = ?"_s, { longName, potato }));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET pname = ? WHERE id = ?"_s, { u"Яйцо"_s, egg }));
    frmHPos* w = open();
    ASSERT_TRUE(w);
    FrozenTableView* grid = w->gridTable();
    int cut = 0, whole = 0;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex cell = grid->model()->index(row, 0);
        const QString text = cell.data().toString();
        if (!text.startsWith(longName) && !text.startsWith(u"Яйцо"_s))
            continue;
        ++(text.startsWith(longName) ? cut : whole);
        SCOPED_TRACE(text.toStdString());
        const QPoint at = grid->visualRect(cell).center();
        QHelpEvent tip(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &tip);
        if (text.startsWith(longName)) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), text);
        } else {
            EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == text);
        }
        QToolTip::hideText();
    }
    EXPECT_GT(cut, 0);
    EXPECT_GT(whole, 0);
}

TEST_F(MenuReqWindowTest, ExecutingTheExpenseJustPostedLeavesItsDayMenuOutOfTheRepost)
{
    stockEverything();
    frmHPos* w = open();
    ASSERT_TRUE(w);
    // Executing it asks no re-posting questions: there is no other approved menu-requirement to
    // issue anew, and this one's expense was issued from the lots as they stand.
    env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход?"_s);
    const qint64 expense = saveWithExpense(*w, [](frmPFSch& editor) { editor.OkClick(); });
    ASSERT_GT(expense, 0);
    EXPECT_NE(value(u"SELECT status FROM expence_docum WHERE id = ?"_s, { expense }).toInt(), 0);
    EXPECT_NE(value(u"SELECT status FROM menutr"_s).toInt(), 0);
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_EQ(env.prompt().questions.size(), 2);
    // An executed expense is not told as a draft.
    for (const QString& text : env.prompt().messageTexts())
        EXPECT_FALSE(text.contains(u"не выполнен"_s)) << text.toStdString();
}

TEST_F(MenuReqWindowTest, ReturningToTheWindowRecomputesItsStock)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
    const qint64 r = receipt(D.addDays(-3), true);
    lot(potato, 2, {}, r);
    frmHPos* first = open();
    ASSERT_TRUE(first);
    QMdiSubWindow* firstSub = area->activeSubWindow();
    const qint64 work = first->workId();
    EXPECT_DOUBLE_EQ(lineValue(work, u"ost"_s, potato, kids).toDouble(), 2);
    frmHPos* second = open();
    ASSERT_TRUE(second && second != first);
    // Stock received while the first window is behind another one.
    lot(potato, 5, {}, r);
    EXPECT_DOUBLE_EQ(lineValue(work, u"ost"_s, potato, kids).toDouble(), 2);
    area->setActiveSubWindow(firstSub);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(lineValue(work, u"ost"_s, potato, kids).toDouble(), 7);
}

TEST_F(MenuReqWindowTest, ADoubleClickOpensTheCardOfTheCellItActsOn)
{
    frmHPos* w = open();
    ASSERT_TRUE(w);
    struct Case {
        const char* name;
        int view;
        int row, column;
        std::optional<WindowState> card;
    };
    const Case cases[] = {
        { "the output of one type of eaters", 2, 1, 1, WindowState::MenuReqEaterTypes },
        { "a quantity of one type of eaters", 2, 3, 1, WindowState::MenuReqLines },
        { "a quantity of all eaters", 0, 2, 1, WindowState::MenuReqLines },
        { "a dish of all eaters", 0, 1, 1, std::nullopt },
        { "a total", 0, 9, 1, std::nullopt },
    };
    for (const Case& c : cases) {
        w->viewCombo()->setCurrentIndex(c.view);
        w->refill();
        selectProduct(*w, potato);
        w->gridTable()->setCurrentIndex(w->gridTable()->model()->index(c.row, c.column));
        int cards = 0;
        std::optional<WindowState> mode;
        whenModal<frmSD1>(
            [&mode](frmSD1& card) {
                mode = card.model().CardMode;
                card.done(QDialog::Rejected);
            },
            &cards);
        w->editCell();
        QApplication::processEvents();
        EXPECT_EQ(mode, c.card) << c.name;
        if (!c.card) {
            // Nothing opened: the poll is not left waiting for the next case.
            for (QTimer* t : main.findChildren<QTimer*>())
                t->deleteLater();
        }
    }
}

TEST_F(MenuReqWindowTest, ATotalChangedInTheCellCardShowsInTheGridOfItsWindow)
{
    frmHPos* w = open();
    ASSERT_TRUE(w);
    w->viewCombo()->setCurrentIndex(0);
    w->refill();
    // Potato for all eaters: 3 kg for the children and 1,5 kg for the staff, spread as 2 to 1.
    w->gridTable()->setCurrentIndex(w->gridTable()->model()->index(3, 1));
    ASSERT_EQ(w->gridTable()->model()->index(3, 1).data().toString(), u"4,5"_s);
    const QString caption = w->windowTitle();
    int cards = 0;
    whenModal<frmSD1>(
        [](frmSD1& card) {
            auto* total = qobject_cast<QLineEdit*>(card.FieldControl(2));
            ASSERT_TRUE(total);
            total->selectAll();
            QTest::keyClicks(total, u"6"_s);
            card.Ok_Click();
        },
        &cards);
    env.prompt().answer(Prompt::Answer::No, u"Пересчитать данные поля"_s);
    w->editCell();
    EXPECT_EQ(cards, 1);
    EXPECT_DOUBLE_EQ(lineValue(w->workId(), u"kolv"_s, potato, kids).toDouble(), 4);
    EXPECT_DOUBLE_EQ(lineValue(w->workId(), u"kolv"_s, potato, staff).toDouble(), 2);
    EXPECT_EQ(w->gridTable()->model()->index(3, 1).data().toString(), u"6"_s);
    EXPECT_EQ(w->windowTitle(), caption.endsWith(u'*') ? caption : caption + u"*"_s);
}

// A cell's edit reads again only what it changes: in the grid by products its product's rows and the
// totals, and the money of the products it touches (its product, or a dish's products for an output). The
// window then shows, cell by cell and in its sum, what a recount of the whole shows.
TEST_F(MenuReqWindowTest, AnEditShowsWhatARecountOfTheWholeShows)
{
    stockEverything();
    frmHPos* w = open();
    ASSERT_TRUE(w);
    const auto shown = [w] {
        QStringList cells;
        const QAbstractItemModel* model = w->gridTable()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                const QFont font = index.data(Qt::FontRole).value<QFont>();
                cells << u"%1|%2|%3"_s.arg(index.data().toString()).arg(font.bold()).arg(font.pointSize());
            }
        return cells << w->sumText()->text();
    };
    struct Edit {
        const char* name;
        int view;
        int row;
        int field;
        QString typed;
    };
    const Edit edits[] = {
        { "potato for all eaters, 4,5 kg made 6", 0, 3, 2, u"6"_s },
        { "the dish's output for one type of eaters, 100 made 150", 2, 1, 0, u"150"_s },
    };
    for (const Edit& e : edits) {
        w->viewCombo()->setCurrentIndex(e.view);
        w->refill();
        selectProduct(*w, potato);
        const QStringList before = shown();
        w->gridTable()->setCurrentIndex(w->gridTable()->model()->index(e.row, 1));
        int cards = 0;
        whenModal<frmSD1>(
            [&e](frmSD1& card) {
                auto* field = qobject_cast<QLineEdit*>(card.FieldControl(e.field));
                ASSERT_TRUE(field);
                field->selectAll();
                QTest::keyClicks(field, e.typed);
                card.Ok_Click();
            },
            &cards);
        env.prompt().answer(Prompt::Answer::No, u"Пересчитать данные поля"_s);
        w->editCell();
        ASSERT_EQ(cards, 1) << e.name;
        const QStringList edited = shown();
        EXPECT_NE(edited.last(), before.last()) << e.name << ": the edit moves the money";
        EXPECT_NE(edited, before) << e.name;
        w->refresh();
        EXPECT_EQ(shown(), edited) << e.name;
    }
}

TEST_F(MenuReqWindowTest, AReceiptExecutedBeforeAnApprovedDayClosesTheOpenWindowsBeforeTheRepost)
{
    stockEverything();
    frmHPos* posted = open();
    ASSERT_TRUE(posted);
    env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход?"_s);
    ASSERT_GT(saveWithExpense(*posted, [](frmPFSch& editor) { editor.OkClick(); }), 0);
    QApplication::processEvents();
    // A new copy of the day, unsaved, is open when a receipt of the day before is executed.
    frmHPos* w = open();
    ASSERT_TRUE(w);
    const qint64 work = w->workId();
    const qint64 late = receipt(D.addDays(-1), false);
    lot(potato, 1, {}, late);
    env.prompt().messages.clear();
    int editors = 0;
    whenModal<frmPFSch>(
        [this](frmPFSch& editor) {
            env.prompt().answer(Prompt::Answer::Yes, u"Выполнить приход?"_s);
            env.prompt().answer(Prompt::Answer::Yes, u"Изменения этого документа затрагивают"_s);
            env.prompt().answer(Prompt::Answer::Yes, u"Внимание: документы"_s);
            // The window asks its own question first; "Отмена" drops its changes.
            env.prompt().answer(Prompt::Answer::Cancel, u"Были внесены изменения в меню-требование."_s);
            editor.OkClick();
        },
        &editors);
    DocumentOpening opening;
    opening.RecordId = late;
    ASSERT_TRUE(OpenDocumentEditor(env.session(), opener, opening));
    QApplication::processEvents();
    EXPECT_EQ(editors, 1);
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(value(u"SELECT count(*) FROM menutr_point1 WHERE IDM1 = ?"_s, { work }).toInt(), 0);
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Операция перерасчета остатков партий продуктов успешно выполнена."_s });
}

TEST_F(MenuReqWindowTest, TheDayMenusOkOffersTheExpiredWriteOffBeforeItChecksTheEaters)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1, AvtSpis = 0"_s));
    struct Case {
        const char* name;
        qint64 eaters;
        bool opensMenuReq;
        const char* number;
    };
    const Case cases[] = { { "no eaters entered", 0, false, "7" }, { "eaters entered", 10, true, "8" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lot(potato, 3, D.addDays(-1), receipt(D.addDays(-5), true));
        const qint64 day = dayMenu(D, c.eaters, 0, QString::fromLatin1(c.number));
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET idd_tm = 'Основное' WHERE id = ?"_s, { day }));
        env.prompt().messages.clear();
        env.prompt().questions.clear();
        int editors = 0;
        bool writeOffOverDayMenu = false;
        QStringList messagesBeforeWriteOff;
        whenModal<frmPFSch>(
            [&](frmPFSch& dayEditor) {
                // The write-off made is shown over the day menu, which is still open.
                auto* poll = new QTimer(&main);
                QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
                    auto* writeOff = qobject_cast<frmPFSch*>(QApplication::activeModalWidget());
                    if (!writeOff || writeOff->windowState() != WindowState::WriteOffs)
                        return;
                    poll->stop();
                    poll->deleteLater();
                    writeOffOverDayMenu = dayEditor.isVisible();
                    messagesBeforeWriteOff = env.prompt().messageTexts();
                    writeOff->close();
                });
                poll->start(10);
                env.prompt().answer(Prompt::Answer::Yes, u"Открыть меню-требование?"_s);
                env.prompt().answer(Prompt::Answer::Yes, u"вышел срок годности"_s);
                dayEditor.OkClick();
                if (dayEditor.isVisible())
                    dayEditor.close();
            },
            &editors);
        DocumentOpening opening;
        opening.kind = WindowState::DayMenus;
        opening.RecordId = day;
        ASSERT_TRUE(OpenDocumentEditor(env.session(), opener, opening));
        QApplication::processEvents();
        EXPECT_EQ(editors, 1);
        EXPECT_FALSE(env.prompt().pendingAnswers());
        EXPECT_TRUE(writeOffOverDayMenu);
        EXPECT_TRUE(messagesBeforeWriteOff.isEmpty());
        // Offered once, never again on the way to the menu-requirement.
        const auto offers = std::count_if(env.prompt().questions.cbegin(), env.prompt().questions.cend(),
            [](const ScriptedPrompt::Shown& q) { return q.text.contains(u"вышел срок годности"_s); });
        EXPECT_EQ(offers, 1);
        EXPECT_EQ(env.prompt().messageTexts(),
            c.opensMenuReq ? QStringList() : QStringList { u"Сначала введите количество питающихся."_s });
        EXPECT_EQ(area->subWindowList().size(), c.opensMenuReq ? 1 : 0);
    }
}

// A menu-requirement priced at the lots whose money an execution or a re-posting moves past the cap (what no
// lot gives is priced at the latest delivery, whose price is raised after the save): the change is refused
// with the reason told to the person in the window that made it, the documents stay as they were.
struct MoneyMovedPastTheCap : MenuReqWindowTest {
    const QString refusalEnd = u" поля \"Сумма\" не корректно: больше 100000000000. Уменьшите количество или цену."_s;

    // The day saved with its expense, short of potatoes; executed when `execute`. The expense.
    qint64 saveShort(bool execute)
    {
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
        const qint64 r = receipt(D.addDays(-3), true);
        lot(potato, 0.5, {}, r);
        lot(milk, 5, {}, r);
        lot(egg, 20, {}, r);
        frmHPos* w = open();
        EXPECT_TRUE(w);
        if (!w)
            return 0;
        int documents = 0;
        whenModal<frmPFSch>(
            [&](frmPFSch& editor) {
                if (!execute) {
                    editor.close();
                    return;
                }
                env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход?"_s);
                editor.OkClick();
            },
            &documents);
        env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход?"_s);
        env.prompt().answer(Prompt::Answer::Yes, u"В меню-требовании используются продукты"_s);
        EXPECT_TRUE(w->toolbarCommand(u"keySav"_s));
        for (int i = 0; i < 50 && documents == 0; ++i)
            QTest::qWait(20);
        EXPECT_EQ(documents, 1);
        QApplication::processEvents();
        return value(u"SELECT id_ex FROM menutr"_s).toLongLong();
    }

    void pricePastTheCap()
    {
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE storage SET cost = 99999999999 WHERE id_product = ?"_s, { potato }));
    }

    // The one message told: the refusal of the money, led by what was not done.
    void expectRefusalTold(const QString& lead)
    {
        const QStringList told = env.prompt().messageTexts();
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(lead + u": Значение "_s)) << told.first().toStdString();
        EXPECT_TRUE(told.first().endsWith(refusalEnd)) << told.first().toStdString();
    }
};

TEST_F(MoneyMovedPastTheCap, AnExecutionTellsWhyItIsRefused)
{
    const qint64 expense = saveShort(false);
    ASSERT_GT(expense, 0);
    const double money = value(u"SELECT STOIM FROM menutr"_s).toDouble();
    ASSERT_LT(money, ColumnRanges::MoneyCap);
    pricePastTheCap();
    DocumentOpening opening;
    opening.kind = WindowState::Expenses;
    opening.RecordId = expense;
    opening.FromMenuRequirement = true;
    frmPFSch editor(env.session(), opening);
    ASSERT_TRUE(editor.loaded());
    editor.show();
    env.prompt().messages.clear();
    env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход?"_s);
    editor.OkClick();
    EXPECT_FALSE(env.prompt().pendingAnswers());
    expectRefusalTold(u"Документ не изменен"_s);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(value(u"SELECT status FROM expence_docum WHERE id = ?"_s, { expense }).toInt(), 0);
    EXPECT_EQ(value(u"SELECT STOIM FROM menutr"_s).toDouble(), money);
    editor.done(QDialog::Rejected);
}

TEST_F(MoneyMovedPastTheCap, ARepostingTellsWhyItIsRefused)
{
    const qint64 expense = saveShort(true);
    ASSERT_GT(expense, 0);
    ASSERT_NE(value(u"SELECT status FROM expence_docum WHERE id = ?"_s, { expense }).toInt(), 0);
    const double money = value(u"SELECT STOIM FROM menutr"_s).toDouble();
    pricePastTheCap();
    // A receipt of the day before, executed: the approved day is re-posted and priced anew.
    const qint64 late = receipt(D.addDays(-1), false);
    lot(milk, 1, {}, late);
    DocumentOpening opening;
    opening.kind = WindowState::Receipts;
    opening.RecordId = late;
    frmPFSch editor(env.session(), opening);
    ASSERT_TRUE(editor.loaded());
    editor.show();
    env.prompt().messages.clear();
    env.prompt().answer(Prompt::Answer::Yes, u"Выполнить приход?"_s);
    env.prompt().answer(Prompt::Answer::Yes, u"Изменения этого документа затрагивают"_s);
    env.prompt().answer(Prompt::Answer::Yes, u"Внимание: документы"_s);
    editor.OkClick();
    EXPECT_FALSE(env.prompt().pendingAnswers());
    expectRefusalTold(u"Документ не изменен"_s);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(value(u"SELECT status FROM receipt WHERE id = ?"_s, { late }).toInt(), 0);
    EXPECT_EQ(value(u"SELECT STOIM FROM menutr"_s).toDouble(), money);
    editor.done(QDialog::Rejected);
}

} // namespace
