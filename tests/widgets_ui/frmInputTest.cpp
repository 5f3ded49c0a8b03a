// The choice dialog as an opener shows it: the frame of each mode, and the answer after OK and after Cancel.
#include "widgets/ui/frmInput.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"
#include "support/ui/CaptionCheck.h"
#include "widgets/ui/DateField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QDate day(int y, int m, int d)
{
    return QDate(y, m, d);
}

// Looks a control up by type and object name, so renaming a control in the dialog breaks the tests
// here. A missing one is recorded as a failure and returned as null, since EXPECT_TRUE does not
// stop the test.
template <typename T> T* control(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Clicks the button that accepts the dialog. The dialog may refuse and stay open, and the test
// then has to correct the input or cancel.
void ok(frmInput& d)
{
    control<QPushButton>(&d, "bPrint")->click();
}

void cancel(frmInput& d)
{
    control<QPushButton>(&d, "bCancel")->click();
}

// Prepares a session with a fixed date and a database with a few stores, products and dishes. Each
// test fills a ChoiceRequest and passes it to ask(), which runs the real modal dialog, drives it
// from a timer and returns its answer; shown and caption keep what the dialog looked like when it
// came up.
class FrmInputTest : public ::testing::Test {
protected:
    FrmInputTest()
    {
        // A fixed today, so that the year 2026 and the day 13.12.2026 expected below do not depend
        // on the real date.
        session.clock = [] { return QDate(2026, 12, 13); };
        // The stores and meal types are emptied first, so the fixed keys cannot collide with rows
        // a new database holds. Both lots lie in store 1 and store 2 stays without any, which the
        // store and product test relies on. Category 1 holds dishes 10 and 11, category 2 holds 20
        // and 21.
        const char* rows[] = {
            "DELETE FROM STORAGES",
            "INSERT INTO STORAGES (IDSS, name) VALUES (1, 'Основной'), (2, 'Пустой')",
            "INSERT INTO products (id, pname) VALUES (1, 'Свекла'), (2, 'Яблоки')",
            "INSERT INTO storage (id_product, IDSS) VALUES (2, 1), (1, 1)",
            "DELETE FROM type_meal",
            "INSERT INTO type_meal (id, tname) VALUES (1, 'Гарниры'), (2, 'Супы')",
            "INSERT INTO card_recipes (id, cname, id_type_meal, number) VALUES "
            "(10, 'Пюре', 1, '1'), (11, 'Рис', 1, '2'), (20, 'Борщ', 2, '3'), (21, 'Щи', 2, '4')",
        };
        // EXPECT and not ASSERT, because ASSERT returns from the function in a way a constructor
        // does not allow.
        for (const char* sql : rows)
            EXPECT_TRUE(Sql::execute(db, QString::fromUtf8(sql))) << sql;
    }

    // Shows the dialog through its entry point and acts on it once it is up.
    ChoiceResult ask(const ChoiceRequest& request, const std::function<void(frmInput&)>& act)
    {
        shown.clear();
        // Queued before AskChoice, which blocks in the dialog's own event loop. The references
        // captured here stay valid because ask() is still waiting in that call when the timer
        // fires.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmInput*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the dialog is not shown";
                return;
            }
            caption = dialog->windowTitle();
            // The visible frames are read before act, which may close the dialog. They are
            // collected in the order of this list, and the tests expect exactly one.
            for (ChoiceFrame f : { ChoiceFrame::Period, ChoiceFrame::List, ChoiceFrame::Year, ChoiceFrame::Day,
                     ChoiceFrame::Statement, ChoiceFrame::RecipeCopy, ChoiceFrame::CalculationCard }) {
                if (dialog->frame(f)->isVisible())
                    shown.append(f);
            }
            act(*dialog);
            // If act leaves the dialog open, it is rejected here, otherwise AskChoice would keep
            // waiting and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        return AskChoice(session, request);
    }

    // The order of these members matters: session and db refer into env, which must be built
    // first.
    TestEnvironment env;
    Session& session = env.session();
    Database& db = env.createDatabase();
    QList<ChoiceFrame> shown;
    QString caption;
};

// One table for the modes that show the list frame. The first chosen id of a default request is
// -1, so an expected -1 means that the answer was left untouched, whether by Cancel, by a missing
// choice or by the mode itself.
TEST_F(FrmInputTest, ChoiceModes)
{
    const QList<ListItem> items { { QStringLiteral("План 1"), 5 }, { QStringLiteral("План 2"), 7 } };
    struct Case {
        const char* name;
        ChoiceMode mode;
        // When set, the answer is taken as in this mode, while mode still decides the caption of
        // the frame. EaterType alone leaves -1; EaterType answered as Item gives the key 7.
        std::optional<ChoiceMode> answerMode;
        std::optional<qint64> selectKey;
        bool accept;
        qint64 expected;
        const char* frameCaption;
    };
    // Key 7 picks the second item, and with no key given the first one stands, hence 5. Key 99
    // matches neither item, so nothing is selected; OK still closes the dialog with a true result,
    // but the id stays -1.
    const Case cases[] = {
        { "mode 1 returns the chosen key", ChoiceMode::Item, {}, 7, true, 7, "Выберите день из плана-меню:" },
        { "mode 1 with nothing chosen keeps the preset", ChoiceMode::Item, {}, 99, true, -1,
            "Выберите день из плана-меню:" },
        { "mode 1 cancelled keeps the preset", ChoiceMode::Item, {}, 7, false, -1, "Выберите день из плана-меню:" },
        { "mode 2", ChoiceMode::Order, {}, {}, true, 5, "Выберите невыполненный заказ:" },
        { "mode 4", ChoiceMode::PlanMenu, {}, {}, true, 5, "Выберите план-меню:" },
        { "mode 6", ChoiceMode::CopyTarget, {}, 7, true, 7, "Выберите план-меню:" },
        { "mode 12", ChoiceMode::Store, {}, 7, true, 7, "Выберите склад:" },
        { "mode 7 left as 7 answers nothing", ChoiceMode::EaterType, {}, 7, true, -1,
            "Выберите тип довольствующегося:" },
        { "mode 7 shown as 1 answers the key", ChoiceMode::EaterType, ChoiceMode::Item, 7, true, 7,
            "Выберите тип довольствующегося:" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known code to compare with afterwards, whatever the session holds while the dialog is
        // up.
        session.CurrentWindowState = WindowState::Products;
        ChoiceRequest r;
        r.mode = c.mode;
        r.answerMode = c.answerMode;
        r.items = items;
        r.selectKey = c.selectKey;
        r.okCaption = QStringLiteral("OK");
        // The texts are copied out while the dialog is up and checked after it has closed.
        QString frameTitle;
        QString okText;
        const ChoiceResult result = ask(r, [&](frmInput& d) {
            frameTitle = d.frame(ChoiceFrame::List)->title();
            okText = control<QPushButton>(&d, "bPrint")->text();
            if (c.accept)
                ok(d);
            else
                cancel(d);
        });
        EXPECT_EQ(shown, QList<ChoiceFrame> { ChoiceFrame::List });
        EXPECT_EQ(frameTitle, QString::fromUtf8(c.frameCaption));
        EXPECT_EQ(okText, QStringLiteral("OK"));
        EXPECT_EQ(caption, QStringLiteral("Бракераж готовой продукции")) << "no caption set keeps the initial one";
        EXPECT_EQ(result.DialogResult, c.accept);
        EXPECT_EQ(result.ChosenIds[0], c.expected);
        EXPECT_EQ(session.CurrentWindowState, WindowState::Products) << "the caller's own code again";
    }
}

TEST_F(FrmInputTest, PeriodModes)
{
    // With "5week" at 0 the working period ends 13 days after its start: 02.01.2024 gives
    // 15.01.2024, and 06.01.2024 gives 19.01.2024.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET \"5week\" = 0")));
    struct Case {
        const char* name;
        ChoiceMode mode;
        std::function<void(frmInput&)> act;
        // The period expected in the answer, earlier date first.
        QDate from, to;
        bool withPrice;
    };
    const Case cases[] = {
        { "mode 0 orders the dates and reads the tick", ChoiceMode::Period,
            [](frmInput& d) {
                control<QCheckBox>(&d, "Check3")->setChecked(true);
                ok(d);
            },
            day(2024, 3, 1), day(2024, 3, 10), true },
        { "mode 5: the start sets the end by the rule, the end may still be moved", ChoiceMode::WorkingPeriod,
            [](frmInput& d) {
                control<DateField>(&d, "DT1")->setDate(day(2024, 1, 2));
                EXPECT_EQ(control<DateField>(&d, "DT2")->date(), day(2024, 1, 15));
                // The answer already carries the computed end before OK is pressed.
                EXPECT_EQ(d.answer().DateTo, day(2024, 1, 15));
                // The end is moved before the start, so the answer has to swap them: from
                // 25.12.2023 to 02.01.2024.
                control<DateField>(&d, "DT2")->setDate(day(2023, 12, 25));
                ok(d);
            },
            day(2023, 12, 25), day(2024, 1, 2), false },
        { "mode 11 never touched returns the period shown", ChoiceMode::FixedWorkingPeriod, ok, day(2024, 3, 1),
            day(2024, 3, 10), false },
        { "mode 11 after the start changed", ChoiceMode::FixedWorkingPeriod,
            [](frmInput& d) {
                control<DateField>(&d, "DT1")->setDate(day(2024, 1, 6));
                ok(d);
            },
            day(2024, 1, 6), day(2024, 1, 19), false },
        { "mode 17", ChoiceMode::PlainPeriod, ok, day(2024, 3, 1), day(2024, 3, 10), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceRequest r;
        r.mode = c.mode;
        // The later date is given first. The cases that leave the dates alone still expect 01.03
        // to 10.03, so it is the dialog that puts them in order.
        r.first = day(2024, 3, 10);
        r.second = day(2024, 3, 1);
        r.withPrice = c.mode == ChoiceMode::Period;
        // A preset far away from the period, so a start date the answer did not fill in would show
        // up as 01.01.2000.
        r.presets.DateFrom = day(2000, 1, 1);
        bool tickShown = false;
        const ChoiceResult result = ask(r, [&](frmInput& d) {
            tickShown = control<QCheckBox>(&d, "Check3")->isVisible();
            c.act(d);
        });
        EXPECT_EQ(shown, QList<ChoiceFrame> { ChoiceFrame::Period });
        EXPECT_EQ(tickShown, c.mode == ChoiceMode::Period);
        EXPECT_TRUE(result.DialogResult);
        EXPECT_EQ(result.DateFrom, c.from);
        EXPECT_EQ(result.DateTo, c.to);
        EXPECT_EQ(result.PeriodWithPrice, c.withPrice);
    }

    // Cancel hands back the presets even after the start date set the period on the way.
    ChoiceRequest r;
    r.mode = ChoiceMode::WorkingPeriod;
    r.presets.DateFrom = day(2000, 1, 1);
    const ChoiceResult cancelled = ask(r, [](frmInput& d) {
        control<DateField>(&d, "DT1")->setDate(day(2024, 1, 2));
        cancel(d);
    });
    EXPECT_FALSE(cancelled.DialogResult);
    EXPECT_EQ(cancelled.DateFrom, day(2000, 1, 1));

    // A mode without a layout of its own shows the period and answers only that OK was pressed.
    r = {};
    r.mode = static_cast<ChoiceMode>(8);
    const ChoiceResult other = ask(r, ok);
    EXPECT_EQ(shown, QList<ChoiceFrame> { ChoiceFrame::Period });
    EXPECT_TRUE(other.DialogResult);
    // The request was reset, so its preset date is invalid too; it would be valid here only if OK
    // had filled it in.
    EXPECT_FALSE(other.DateFrom.isValid());
}

TEST_F(FrmInputTest, DayAndYear)
{
    ChoiceRequest r;
    r.mode = ChoiceMode::Day;
    r.first = day(2024, 5, 6);
    ChoiceResult result = ask(r, ok);
    EXPECT_EQ(shown, QList<ChoiceFrame> { ChoiceFrame::Day });
    EXPECT_EQ(caption, QStringLiteral("Меню-требование"));
    EXPECT_EQ(result.DateFrom, day(2024, 5, 6));

    // The reset also drops the day set above, so the year shown comes from the session's clock.
    r = {};
    r.mode = ChoiceMode::Year;
    result = ask(r, [](frmInput& d) {
        EXPECT_EQ(control<QLineEdit>(&d, "Txt1")->text(), QStringLiteral("2026"));
        // One step takes 2026 to 2027 and has to reach the text field, because the answer is read
        // from the text and not from the spinner.
        control<QSpinBox>(&d, "UpDown1")->stepUp();
        ok(d);
    });
    EXPECT_EQ(shown, QList<ChoiceFrame> { ChoiceFrame::Year });
    EXPECT_EQ(result.ChosenYear, QStringLiteral("2027"));

    // Typing does not move the spinner; OK returns the text as typed.
    result = ask(r, [](frmInput& d) {
        control<QLineEdit>(&d, "Txt1")->setText(QStringLiteral("20x6"));
        ok(d);
    });
    // The year is handed over as a string without a check for digits, so a caller cannot count on
    // it being a number.
    EXPECT_EQ(result.ChosenYear, QStringLiteral("20x6"));
}

TEST_F(FrmInputTest, StockStatementRemembersTicksForTheNextRequest)
{
    ChoiceRequest r;
    r.mode = ChoiceMode::StockStatement;
    r.items = { { QStringLiteral("Основной"), 1 }, { QStringLiteral("Пустой"), 2 } };
    r.selectKey = 2;
    // At a count of 1 the ticks start empty although a setting was stored beforehand; at 2, set
    // further down, the tick made in the first request is there again.
    session.statementRequests.StatementRequestCount = 1;
    env.settings().setValue(Settings::User, QStringLiteral("ps"), QStringLiteral("1"));
    ChoiceResult result = ask(r, [&](frmInput& d) {
        EXPECT_FALSE(control<QCheckBox>(&d, "Check1")->isChecked()) << "the first request shows no ticks";
        EXPECT_FALSE(control<QComboBox>(&d, "Combo3")->isVisible());
        // OK with no tick is refused with a message. The dialog goes on running, so the same
        // callback can tick a box and press OK a second time.
        ok(d);
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { QStringLiteral("Выберите по какому принципу формировать ведомость.") });
        EXPECT_TRUE(d.isVisible()) << "the refusal leaves the dialog open";
        // This tick comes back as the sum option of the answer.
        control<QCheckBox>(&d, "Check1")->setChecked(true);
        ok(d);
    });
    EXPECT_EQ(shown, QList<ChoiceFrame> { ChoiceFrame::Statement });
    EXPECT_TRUE(result.DialogResult);
    EXPECT_EQ(result.ChosenIds[0], 2);
    EXPECT_TRUE(result.StatementOptions.sum);
    EXPECT_FALSE(result.StatementOptions.quantity);

    session.statementRequests.StatementRequestCount = 2;
    // No store has the key 99. Unlike a missing tick, a missing store does not hold OK back.
    r.selectKey = 99;
    result = ask(r, [&](frmInput& d) {
        EXPECT_TRUE(control<QCheckBox>(&d, "Check1")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(&d, "Check2")->isChecked());
        ok(d);
    });
    EXPECT_TRUE(result.DialogResult);
    EXPECT_EQ(result.ChosenIds[0], -1) << "no store chosen leaves the preset";
}

TEST_F(FrmInputTest, StoreAndProduct)
{
    ChoiceRequest r;
    // No key is given, so the first store, 1, is selected and its products are loaded when the
    // dialog opens.
    r.mode = ChoiceMode::StoreProduct;
    r.items = { { QStringLiteral("Основной"), 1 }, { QStringLiteral("Пустой"), 2 } };
    ChoiceResult result = ask(r, [&](frmInput& d) {
        auto* products = control<QComboBox>(&d, "Combo3");
        EXPECT_TRUE(products->isVisible());
        EXPECT_FALSE(control<QCheckBox>(&d, "Check1")->isVisible());
        // Two products have lots in store 1 and the entry for all of them stands first, which
        // makes three. ASSERT leaves only this lambda, after which ask() rejects the dialog, so a
        // wrong count does not hang the test.
        ASSERT_EQ(products->count(), 3);
        EXPECT_EQ(products->currentText(), QStringLiteral("Все"));
        // Index 2 is the second product, with the key 2. Its lot was inserted first, so the list
        // does not follow the order of the lots.
        products->setCurrentIndex(2);
        ok(d);
    });
    EXPECT_EQ(shown, QList<ChoiceFrame> { ChoiceFrame::Statement });
    // The store is in the first id and the product in the second.
    EXPECT_EQ(result.ChosenIds[0], 1);
    EXPECT_EQ(result.ChosenIds[1], 2);

    // A store without lots leaves no product to choose, and OK says so.
    result = ask(r, [&](frmInput& d) {
        // Changing the index from code is enough here to load the products of the other store.
        control<QComboBox>(&d, "Cmb1")->setCurrentIndex(1);
        EXPECT_EQ(control<QComboBox>(&d, "Combo3")->count(), 0);
        ok(d);
        EXPECT_EQ(env.prompt().messageTexts().last(),
            QStringLiteral("Не был выбран продукт. Необходимо обязательно выбрать из списка."));
        cancel(d);
    });
    EXPECT_FALSE(result.DialogResult);
    EXPECT_EQ(result.ChosenIds[0], -1);

    // Products that cannot be read are told, not shown as a store without lots.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("ALTER TABLE storage RENAME TO gone")));
    // The prompt keeps messages from earlier requests; they are cleared so that the whole list can
    // be compared.
    env.prompt().messages.clear();
    // The callback presses no button, and ask() rejects the dialog after it.
    ask(r, [&](frmInput& d) { EXPECT_EQ(control<QComboBox>(&d, "Combo3")->count(), 0); });
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { QStringLiteral("Не удалось прочитать список продуктов.") });
}

TEST_F(FrmInputTest, RecipeCopyNeverOffersTheSourceDish)
{
    ChoiceRequest r;
    r.mode = ChoiceMode::RecipeCopy;
    r.caption = QStringLiteral("Копирование рецептуры");
    // Dish 10 belongs to category 1, which is also the preset one, so of its two dishes only 11 is
    // left to offer.
    r.copySourceDish = 10;
    r.presets.CopyCategoryId = 1;
    const auto texts = [](QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    };
    ChoiceResult result = ask(r, [&](frmInput& d) {
        auto* categories = control<QComboBox>(&d, "Combo1");
        auto* dishes = control<QComboBox>(&d, "Combo2");
        EXPECT_EQ(categories->currentText(), QStringLiteral("Гарниры"));
        // An item's text is the dish name, the card number and a trailing space.
        EXPECT_EQ(texts(dishes), QStringList { QStringLiteral("Рис 2 ") });
        categories->setCurrentIndex(1);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test emits it itself to act as the user would.
        Q_EMIT categories->activated(1);
        // The answer follows the category at once, before OK.
        EXPECT_EQ(d.answer().CopyCategoryId, 2);
        EXPECT_EQ(texts(dishes), (QStringList { QStringLiteral("Борщ 3 "), QStringLiteral("Щи 4 ") }));
        // Back to the source dish's own category: still without it.
        categories->setCurrentIndex(0);
        Q_EMIT categories->activated(0);
        EXPECT_EQ(texts(dishes), QStringList { QStringLiteral("Рис 2 ") });
        ok(d);
    });
    EXPECT_EQ(shown, QList<ChoiceFrame> { ChoiceFrame::RecipeCopy });
    EXPECT_EQ(caption, QStringLiteral("Копирование рецептуры"));
    EXPECT_EQ(result.CopyCategoryId, 1);
    // No dish was picked by hand: after the reload the only one in the list stands selected, and
    // OK returns it.
    EXPECT_EQ(result.CopyTargetDish, 11);

    result = ask(r, cancel);
    EXPECT_FALSE(result.DialogResult);
    EXPECT_EQ(result.CopyTargetDish, -1);
}

TEST_F(FrmInputTest, CalculationCardRemembersItsChoices)
{
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET VestSkl = -1")));
    // Only the store is set beforehand. No date is stored here, so the dialog falls back on the
    // session's clock.
    env.settings().setValue(Settings::User, QStringLiteral("calcStore"), QStringLiteral("0"));
    ChoiceRequest r;
    r.mode = ChoiceMode::CalculationCard;
    ChoiceResult result = ask(r, [&](frmInput& d) {
        EXPECT_EQ(control<DateField>(&d, "DTPicker3")->date(), day(2026, 12, 13)) << "today when nothing is remembered";
        auto* stores = control<QComboBox>(&d, "Combo5");
        auto* prices = control<QComboBox>(&d, "Combo4");
        EXPECT_EQ(stores->currentText(), QStringLiteral("Все")) << "the remembered store 0 is the last item";
        EXPECT_EQ(prices->currentText(), QStringLiteral("По последней поставке"));
        EXPECT_TRUE(stores->isEnabled());
        // Index 1 is the planned price. It is stored as calcPrice 1, which the second request
        // below then fails to find.
        prices->setCurrentIndex(1);
        EXPECT_FALSE(stores->isEnabled()) << "the planned price needs no store";
        // Index 0 is the store with the key 1. The box is disabled by now, but its selection is
        // still stored on OK.
        stores->setCurrentIndex(0);
        control<DateField>(&d, "DTPicker3")->setDate(day(2025, 4, 1));
        ok(d);
    });
    EXPECT_EQ(shown, QList<ChoiceFrame> { ChoiceFrame::CalculationCard });
    EXPECT_EQ(caption, QStringLiteral("Калькуляционная карточка"));
    EXPECT_TRUE(result.DialogResult);
    // OK writes the choices to the user settings, the date as text with day, month and year. The
    // second request reads this date back in place of today.
    EXPECT_EQ(env.settings().text(Settings::User, QStringLiteral("dat")), QStringLiteral("01.04.2025"));
    EXPECT_EQ(env.settings().text(Settings::User, QStringLiteral("calcStore")), QStringLiteral("1"));
    EXPECT_EQ(env.settings().text(Settings::User, QStringLiteral("calcPrice")), QStringLiteral("1"));

    // With store accounting off the list has one method (key 0): a remembered 1 matches nothing.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET VestSkl = 0")));
    result = ask(r, [&](frmInput& d) {
        EXPECT_EQ(control<DateField>(&d, "DTPicker3")->date(), day(2025, 4, 1));
        EXPECT_EQ(control<QComboBox>(&d, "Combo4")->currentIndex(), -1);
        EXPECT_FALSE(control<QComboBox>(&d, "Combo5")->isEnabled());
        // Without a price method OK is refused and the dialog stays open, so the callback has to
        // cancel it to end the request.
        ok(d);
        EXPECT_EQ(
            env.prompt().messageTexts().last(), QStringLiteral("Выберите по какой цене выполнять расчет стоимости."));
        cancel(d);
    });
    EXPECT_FALSE(result.DialogResult);
}

TEST_F(FrmInputTest, EnterPressesOkAndEscapeCancels)
{
    ChoiceRequest r;
    r.mode = ChoiceMode::Item;
    r.items = { { QStringLiteral("План"), 3 } };
    // Enter is sent to the list and not to the button, so it has to work from the control the user
    // is in; Escape goes to the dialog itself and leaves the preset id.
    ChoiceResult result
        = ask(r, [](frmInput& d) { QTest::keyClick(d.findChild<QComboBox*>(QStringLiteral("Cm1")), Qt::Key_Return); });
    EXPECT_TRUE(result.DialogResult);
    EXPECT_EQ(result.ChosenIds[0], 3);
    result = ask(r, [](frmInput& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_FALSE(result.DialogResult);
    EXPECT_EQ(result.ChosenIds[0], -1);
}

} // namespace

// Every mode shows its captions whole (or clipped at the right with the whole caption as a tooltip), the
// print options of the statements among them.
TEST_F(FrmInputTest, EveryModeShowsItsCaptionsWhole)
{
    const QList<ListItem> items { { QStringLiteral("Основной склад пищеблока"), 1 }, { QStringLiteral("Пустой"), 2 } };
    for (ChoiceMode mode : { ChoiceMode::Period, ChoiceMode::Item, ChoiceMode::Order, ChoiceMode::CalculationCard,
             ChoiceMode::PlanMenu, ChoiceMode::WorkingPeriod, ChoiceMode::CopyTarget, ChoiceMode::EaterType,
             ChoiceMode::Day, ChoiceMode::FixedWorkingPeriod, ChoiceMode::Store, ChoiceMode::Year,
             ChoiceMode::StockStatement, ChoiceMode::StoreProduct, ChoiceMode::RecipeCopy, ChoiceMode::PlainPeriod }) {
        SCOPED_TRACE(static_cast<int>(mode));
        session.CurrentWindowState = WindowState::Products;
        ChoiceRequest r;
        r.mode = mode;
        r.items = items;
        // A value that cannot pass the check: if the dialog does not come up, the callback does
        // not run and the test fails on this text.
        std::string cut = "<not shown>";
        ask(r, [&](frmInput& d) {
            // Measured before Cancel, while the dialog is laid out on the screen; an empty result
            // means that no caption is cut.
            cut = CutCaptions(d);
            cancel(d);
        });
        EXPECT_EQ(cut, "");
    }
}

// A date is typed into the dialog's fields as in a document's header: "01.11.2026" and "5.1.2027" are
// taken as typed, and a half-typed one gives way to the date the field held.
TEST_F(FrmInputTest, TypedDatesAreTakenAsTyped)
{
    struct Case {
        const char* name;
        ChoiceMode mode;
        const char* field;
        const char* typed;
        const char* shown; // the field's text after it is left
        // An invalid end date marks a mode that answers a single day; only the start is compared
        // then.
        QDate from, to;
    };
    const QDate today = day(2026, 12, 13);
    // A short day or month comes back padded, "5.1.2027" as 05.01.2027. "5.1.20" lacks two digits
    // of the year, so the field returns to 13.12.2026, and that day is also the answer.
    const Case cases[] = {
        { "a period's start", ChoiceMode::PlainPeriod, "DT1", "01.11.2026", "01.11.2026", day(2026, 11, 1), today },
        { "a period's end", ChoiceMode::PlainPeriod, "DT2", "5.1.2027", "05.01.2027", today, day(2027, 1, 5) },
        { "one day, as the year-end move asks it", ChoiceMode::Day, "DTPicker2", "31.12.2026", "31.12.2026",
            day(2026, 12, 31), {} },
        { "a statement's period", ChoiceMode::StockStatement, "DTP3", "1.11.2026", "01.11.2026", day(2026, 11, 1),
            today },
        { "half a date keeps the day shown", ChoiceMode::Day, "DTPicker2", "5.1.20", "13.12.2026", today, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceRequest r;
        r.mode = c.mode;
        r.items = { { QStringLiteral("Основной"), 1 } };
        // Both ends start as today, so in each period case the end that is not typed into must
        // come back unchanged.
        r.first = today;
        r.second = today;
        QString left;
        const ChoiceResult result = ask(r, [&](frmInput& d) {
            auto* field = control<DateField>(&d, c.field);
            field->textEdit()->setFocus();
            // With everything selected the typed characters replace the date shown and are not
            // inserted into it.
            field->textEdit()->selectAll();
            QTest::keyClicks(field->textEdit(), QString::fromLatin1(c.typed));
            // The keys include no Enter and the focus stays in the field, so its end of editing is
            // raised by hand. It has to come before the text is read, because it is the step that
            // pads a date or puts the old one back.
            QMetaObject::invokeMethod(field->textEdit(), "editingFinished");
            left = field->textEdit()->text();
            // Needed by the statement case, where OK is refused without a tick. The box exists in
            // the other modes too, so no branch is needed.
            control<QCheckBox>(&d, "Check1")->setChecked(true); // a statement by sums
            ok(d);
        });
        EXPECT_TRUE(result.DialogResult);
        EXPECT_EQ(left, QString::fromLatin1(c.shown));
        EXPECT_EQ(result.DateFrom, c.from);
        if (c.to.isValid()) {
            EXPECT_EQ(result.DateTo, c.to);
        }
    }
}
