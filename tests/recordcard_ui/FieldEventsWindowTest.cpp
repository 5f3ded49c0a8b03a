// The record card window forwards its fields' events: a change shows up in the dependent fields.
#include "money/Money.h"
#include "recordcard/CardTestDatabase.h"
#include "recordcard/ui/frmSD1.h"
#include "runstate/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

class FieldEventsWindowTest : public CardTestDatabase {
protected:
    // The card of a new receipt line, shown and in front.
    std::unique_ptr<frmSD1> receiptLineCard()
    {
        CardRequest r;
        r.CurrentWindowState = WindowState::Receipts;
        auto card = std::make_unique<frmSD1>(env.session(), r);
        EXPECT_EQ(card->loadStatus(), CardLoadStatus::Loaded);
        card->show();
        card->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(card.get()));
        return card;
    }
};

TEST_F(FieldEventsWindowTest, TypingQuantityAndPriceFillsTheSum)
{
    exec(u"INSERT INTO valuta (namev, shnamev, status) VALUES ('Рубль', 'руб.', -1)"_s);
    exec(u"INSERT INTO inf (idlu, NDS, NDS_PR) VALUES (1, -1, 20)"_s);
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer, plpris) VALUES (9001, 'Молоко', 1, 55.5)"_s);
    const std::unique_ptr<frmSD1> shown = receiptLineCard();
    frmSD1& card = *shown;

    auto* product = qobject_cast<QComboBox*>(card.FieldControl(0));
    auto* quantity = qobject_cast<QLineEdit*>(card.FieldControl(2));
    auto* price = qobject_cast<QLineEdit*>(card.FieldControl(3));
    auto* sum = qobject_cast<QLineEdit*>(card.FieldControl(4));
    auto* withTax = qobject_cast<QLineEdit*>(card.FieldControl(5));
    ASSERT_TRUE(product && quantity && price && sum && withTax);

    product->setFocus();
    product->setCurrentIndex(product->findData(QVariant::fromValue<qint64>(9001)));
    EXPECT_EQ(price->text(), u"55,5"_s);
    EXPECT_EQ(qobject_cast<QComboBox*>(card.FieldControl(1))->currentText(), u"кг"_s);

    // Leaving the product of a changed lot offers its sale-by date.
    env.prompt().answer(Prompt::Answer::No, u"Пересчитать дату реализации"_s);
    quantity->setFocus();
    EXPECT_FALSE(env.prompt().pendingAnswers());
    QTest::keyClicks(quantity, u"3"_s);
    price->setFocus();
    EXPECT_EQ(sum->text(), u"166,5"_s);
    QTest::keyClicks(price, u"12.5"_s);
    sum->setFocus();
    EXPECT_EQ(price->text(), u"12,5"_s);
    EXPECT_EQ(sum->text(), u"37,5"_s);
    EXPECT_EQ(withTax->text(), u"45"_s);
    EXPECT_TRUE(card.windowTitle().endsWith(u" *"_s));

    // A refused price keeps the focus in its field and zeroes the sum.
    price->setFocus();
    QTest::keyClicks(price, u"abc"_s);
    quantity->setFocus();
    EXPECT_EQ(sum->text(), u"0"_s);
    for (int wait = 0; wait < 100 && !price->hasFocus(); ++wait)
        QTest::qWait(10);
    EXPECT_TRUE(price->hasFocus());
    card.model().CardChanged = false;
}

// Tab passes over the sum, as it always does, and the sum it shows typed again is no change either: the
// typed price stays as typed and is stored so; money past the cap keeps the typed price, and the OK
// refuses it.
TEST_F(FieldEventsWindowTest, TabPastTheSumKeepsTheTypedPrice)
{
    exec(u"INSERT INTO valuta (namev, shnamev, status) VALUES ('Рубль', 'руб.', -1)"_s);
    exec(u"INSERT INTO inf (idlu, NDS, NDS_PR) VALUES (1, 0, 20)"_s);
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"_s);
    exec(u"INSERT INTO storages (IDSS, name) VALUES (1, 'Основной')"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer, plpris) VALUES (9001, 'Морковь', 1, 40)"_s);
    exec(u"INSERT INTO receipt (id, rdate, status) VALUES (1, '2026-12-13', 0)"_s);
    const struct {
        const char* quantity;
        const char* price;
        bool stored;
    } cases[] = { { "1,255", "43,80", true }, { "1,2345", "43,80", true }, { "99999999999", "44", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        exec(u"DELETE FROM storage"_s);
        env.prompt().messages.clear();
        CardRequest r;
        r.CurrentWindowState = WindowState::Receipts;
        r.DocumentId = 1;
        frmSD1 card(env.session(), r);
        ASSERT_EQ(card.loadStatus(), CardLoadStatus::Loaded);
        card.show();
        card.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
        auto* product = qobject_cast<QComboBox*>(card.FieldControl(0));
        auto* quantity = qobject_cast<QLineEdit*>(card.FieldControl(2));
        auto* price = qobject_cast<QLineEdit*>(card.FieldControl(3));
        auto* sum = qobject_cast<QLineEdit*>(card.FieldControl(4));
        ASSERT_TRUE(product && quantity && price && sum);
        product->setFocus();
        product->setCurrentIndex(product->findData(QVariant::fromValue<qint64>(9001)));
        env.prompt().answer(Prompt::Answer::No, u"Пересчитать дату реализации"_s);
        quantity->setFocus();
        QTest::keyClicks(quantity, QString::fromUtf8(c.quantity));
        QTest::keyClick(quantity, Qt::Key_Tab);
        ASSERT_TRUE(price->hasFocus());
        QTest::keyClicks(price, QString::fromUtf8(c.price));
        QTest::keyClick(price, Qt::Key_Tab);
        ASSERT_TRUE(sum->hasFocus());
        QTest::keyClick(sum, Qt::Key_Tab);
        EXPECT_FALSE(sum->hasFocus());
        EXPECT_EQ(price->text(), QString::fromUtf8(c.price));
        // Back into the sum, the sum it shows typed over it key by key: no change, the price stays.
        const QString shownSum = sum->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(sum->hasFocus());
        sum->selectAll();
        QTest::keyClicks(sum, shownSum);
        QTest::keyClick(sum, Qt::Key_Tab);
        EXPECT_EQ(sum->text(), shownSum);
        EXPECT_EQ(price->text(), QString::fromUtf8(c.price));
        auto* store = qobject_cast<QComboBox*>(card.FieldControl(11));
        ASSERT_TRUE(store);
        store->setCurrentIndex(store->findData(QVariant::fromValue<qint64>(1)));
        card.Ok_Click();
        const std::string told = env.prompt().messageTexts().join(u'\n').toStdString();
        SCOPED_TRACE(told);
        if (c.stored) {
            EXPECT_EQ(value(u"SELECT cost FROM storage"_s).toDouble(), 43.8);
        } else {
            EXPECT_FALSE(value(u"SELECT count(*) FROM storage"_s).toInt() > 0);
            // Refused by the sum's range or by the money cap, whichever checks first.
            EXPECT_FALSE(env.prompt().messageTexts().filter(u"100000000000"_s).isEmpty()
                && !env.prompt().messageTexts().contains(MoneyTooLargeText()));
            EXPECT_EQ(price->text(), u"44"_s);
            card.model().CardChanged = false;
        }
    }
}

// A receipt line's dates are typed as a document's header takes them: day and month of one or two
// digits; half a date gives way to the date the field held, and the person is told so.
TEST_F(FieldEventsWindowTest, TypedDatesOfALotAreTakenAsTyped)
{
    const std::unique_ptr<frmSD1> shown = receiptLineCard();
    frmSD1& card = *shown;
    const int produced = card.model().FieldIndex(u"Дата выработки"_s);
    const int saleBy = card.model().FieldIndex(u"Реализовать до"_s);
    auto* date = qobject_cast<QLineEdit*>(card.FieldControl(produced));
    auto* other = qobject_cast<QLineEdit*>(card.FieldControl(saleBy));
    ASSERT_TRUE(date && other);
    struct Case {
        const char* typed;
        QDate taken;
        const char* shown;
    };
    const Case cases[] = {
        { "5.1.2027", QDate(2027, 1, 5), "05.01.2027" },
        { "01.11.2026", QDate(2026, 11, 1), "01.11.2026" },
        { "7.3.20", QDate(2026, 11, 1), "01.11.2026" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        env.prompt().messages.clear();
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, QString::fromLatin1(c.typed));
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(card.model().fields[produced].value.toDate(), c.taken);
        EXPECT_EQ(date->text(), QString::fromLatin1(c.shown));
        // Half a date is told, naming the field and the date it keeps.
        const bool half = qstrcmp(c.typed, "7.3.20") == 0;
        EXPECT_EQ(env.prompt().messageTexts().contains(
                      u"Значение \"7.3.20\" поля \"Дата выработки\" не является датой. Введите дату в виде "
                      "дд.мм.гггг, например 01.12.2026. В поле оставлена прежняя дата 01.11.2026."_s),
            half);
        EXPECT_EQ(env.prompt().messageTexts().filter(u"не является датой"_s).size(), half ? 1 : 0);
    }
    card.model().CardChanged = false;
}

// The text a field shows, whether typed into or chosen.
QString shownText(frmSD1& card, int field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(card.FieldControl(field)))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(card.FieldControl(field)))
        return combo->currentText();
    return QString();
}

// A lot chosen in an expense's or a write-off's line shows the unit and the store of that lot.
TEST_F(FieldEventsWindowTest, AChosenLotShowsItsUnitAndStore)
{
    exec(u"INSERT INTO storages (IDSS, name) VALUES (1, 'Основной'), (2, 'Овощной')"_s);
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000), (2, 'шт', 50)"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Морковь', 1), (2, 'Яйцо', 2)"_s);
    exec(u"INSERT INTO receipt (id, rdate, status, \"№docum\") VALUES (1, '2026-12-01', -1, '5')"_s);
    exec(u"INSERT INTO storage (id, id_product, id_ed_izmer, quantity, cost, IDSS, status, id_receipt) "
         "VALUES (1, 1, 1, 20, 30, 1, 0, 1), (2, 2, 2, 100, 9, 2, 0, 1)"_s);
    for (const WindowState mode : { WindowState::Expenses, WindowState::WriteOffs }) {
        SCOPED_TRACE(static_cast<int>(mode));
        CardRequest r;
        r.CurrentWindowState = mode;
        r.DocumentId = 7;
        (mode == WindowState::Expenses ? r.DateFrom : r.PresetWriteOffDate) = QDate(2026, 12, 10);
        frmSD1 card(env.session(), r);
        ASSERT_EQ(card.loadStatus(), CardLoadStatus::Loaded);
        card.show();
        auto* lot = qobject_cast<QComboBox*>(card.FieldControl(0));
        ASSERT_TRUE(lot);
        for (const auto& [id, unit, store] :
            { std::tuple { 2, u"шт"_s, u"Овощной"_s }, std::tuple { 1, u"кг"_s, u"Основной"_s } }) {
            lot->setCurrentIndex(lot->findData(QVariant::fromValue<qint64>(id)));
            EXPECT_EQ(shownText(card, 1), unit) << id;
            EXPECT_EQ(shownText(card, 4), store) << id;
        }
        card.model().CardChanged = false;
    }
}

// A day menu line's type of eaters chosen shows the eaters recorded for it in the chosen department in
// an empty count; a count the field holds stays.
TEST_F(FieldEventsWindowTest, AChosenTypeOfEatersShowsTheLinesRecordedEaters)
{
    exec(u"INSERT INTO type_menu (id, tname, status) VALUES (3, 'ОВД', 1)"_s);
    exec(u"INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
         "(1, 'Взрослые', 'Взр', -1, 3), (2, 'Дети', 'Дет', -1, 3)"_s);
    exec(u"INSERT INTO otdelenia (ido, naim) VALUES (1, 'Терапия'), (2, 'Хирургия')"_s);
    exec(u"INSERT INTO eating (id, ename) VALUES (3, 'Обед')"_s);
    exec(u"INSERT INTO card_recipes (id, cname) VALUES (7, 'Борщ')"_s);
    exec(u"INSERT INTO day_menu (id, ddate, id_type_menu, idd_tm) VALUES (1, '2026-12-10', 3, '3*ОВД')"_s);
    exec(u"INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (5, 1, 7, 3)"_s);
    exec(u"INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, ido, quantity) VALUES "
         "(5, 1, 1, 20), (5, 2, 1, 35), (5, 2, 2, 12)"_s);
    CardRequest r;
    r.CurrentWindowState = WindowState::DayMenus;
    r.RecordId = 5;
    r.DocumentId = 1;
    r.CurrentMenuTypeStatus = MenuComposition::ByMeals;
    r.DayMenuTitle = u"3*ОВД"_s;
    frmSD1 card(env.session(), r);
    ASSERT_EQ(card.loadStatus(), CardLoadStatus::Loaded);
    card.show();
    auto* department = qobject_cast<QComboBox*>(card.FieldControl(2));
    auto* type = qobject_cast<QComboBox*>(card.FieldControl(3));
    auto* eaters = qobject_cast<QLineEdit*>(card.FieldControl(4));
    ASSERT_TRUE(department && type && eaters);
    const auto choose = [&](qint64 departmentKey, qint64 typeKey) {
        department->setCurrentIndex(department->findData(QVariant::fromValue<qint64>(departmentKey)));
        type->setCurrentIndex(-1);
        type->setCurrentIndex(type->findData(QVariant::fromValue<qint64>(typeKey)));
    };
    const struct {
        qint64 department, type;
        const char16_t* eaters;
    } cases[] = { { 1, 2, u"35" }, { 1, 1, u"20" }, { 2, 2, u"12" } };
    for (const auto& c : cases) {
        eaters->setFocus();
        eaters->selectAll();
        QTest::keyClick(eaters, Qt::Key_Backspace);
        choose(c.department, c.type);
        EXPECT_EQ(shownText(card, 4), QString::fromUtf16(c.eaters)) << c.department << " " << c.type;
    }
    choose(1, 2);
    EXPECT_EQ(shownText(card, 4), u"12"_s);
    card.model().CardChanged = false;
}

} // namespace
