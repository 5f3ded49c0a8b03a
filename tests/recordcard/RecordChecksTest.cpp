// The record check that runs before everything else on the card's OK, mode by mode.
#include "recordcard/rules/RecordChecks.h"
#include "recordcard/RuleTestCard.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Calls checkRecord directly on cards built from the real layouts. Most tables below get two rows,
// so that an edited row can both keep its own key and run into the key of the other row.
class RecordChecksTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        // Receipt 5 supplies the delivery date, 10 March, against which the production dates of
        // its lines are compared.
        exec(u"INSERT INTO receipt (id, rdate, status) VALUES (5, '2026-03-10', -1)"_s);
        // Types 1 and 2 share season 1, so renaming 2 to the name of 1 collides. Type 3 carries
        // quotation marks in its name, which shows that the name reaches the duplicate query
        // intact.
        exec(
            u"INSERT INTO type_menu (id, tname, sezon) VALUES (1, 'Общий', 1), (2, 'Детский', 1), (3, 'Общий \"А\"', 2)"_s);
        // Both norms belong to the same eaters and the same group and differ in the product, so
        // moving norm 2 onto product 10 meets norm 1.
        exec(u"INSERT INTO norms (id, id_type_eating, id_product, gname, norm) VALUES (1, 1, 10, 'Крупы', 50), "
             "(2, 1, 11, 'Крупы', 50)"_s);
        // Both rows hang from norm 1, the document that the meal cases open their card with.
        exec(u"INSERT INTO norms_point (IDNP, id_norms, id_eating, kol) VALUES (1, 1, 3, 10), (2, 1, 4, 10)"_s);
        exec(u"INSERT INTO rasps_call (IDRC, id_eating, status, proz1) VALUES (1, 3, 0, 25), (2, 4, 0, 30)"_s);
        exec(u"INSERT INTO sobblud (idSO, id_type_eating, id_eating, objemMin, status) VALUES (1, 1, 3, 500, 0), "
             "(2, 1, 4, 600, 0)"_s);
        exec(u"INSERT INTO plstoim (IDPLS, id_type_eating, pldate, stoim) VALUES (1, 1, '2026-03-01', 100), "
             "(2, 1, '2026-03-02', 100)"_s);
        exec(u"INSERT INTO fnorms (IDF, id_type_eating) VALUES (1, 1), (2, 2)"_s);
        exec(u"INSERT INTO type_eating (id, ename, shname, id_type_menu) VALUES (1, 'Взрослые', 'взр', 1), "
             "(2, 'Дети', 'дети', 1)"_s);
        // Eaters of type 1 are counted in a day menu and those of type 2 are not; the rule on
        // changing the menu type turns on this row.
        exec(u"INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 20)"_s);
    }
};

// One row of the table below: the card is built from mode, recordId and copy, then fill changes it
// the way typing would. An empty refusal expects both a passed check and no message.
struct Case {
    const char* name;
    WindowState mode;
    qint64 recordId;
    bool copy;
    std::function<void(CardModel&)> fill;
    // Empty: the check passes.
    QString refusal;
    // Left empty, the focus is not compared at all, so such a case makes no statement about where
    // the cursor goes.
    QString focus = {};
};

TEST_F(RecordChecksTest, StepsOfTheRecordCheck)
{
    // The helpers from here on return a function that fills a card later. They capture by value,
    // because the arguments are gone by the time the loop calls the function.
    const auto quantity = [](const QString& q) { return [q](CardModel& m) { put(m, u"quantity"_s, q); }; };
    // A quantity of 1 keeps the quantity check from refusing before the dates are looked at. The
    // delivery date is put only when given: a receipt line takes it from its receipt, and put()
    // fails the test on a card whose layout lacks the column.
    const auto lotDates = [](QDate made, QDate saleBy, QDate delivery = {}) {
        return [=](CardModel& m) {
            put(m, u"quantity"_s, u"1"_s);
            put(m, u"date_izg"_s, made);
            put(m, u"date_realization"_s, saleBy);
            if (delivery.isValid())
                put(m, u"rddate"_s, delivery);
        };
    };
    // The shown season is the same word for whatever key is passed. The check compares keys but
    // quotes the chosen text, which is why a clash in season 2 is also reported with this word.
    const auto menuType = [](const QString& name, qint64 season) {
        return [=](CardModel& m) {
            put(m, u"tname"_s, name);
            choose(m, u"sezon"_s, season, u"Зима"_s);
        };
    };
    // No product row is needed: the key decides whether the norm is a duplicate, and the name in
    // the message comes from the chosen list item.
    const auto norm = [](qint64 product) {
        return [=](CardModel& m) {
            choose(m, u"id_type_eating"_s, 1, u"Взрослые"_s);
            choose(m, u"id_product"_s, product, u"Гречка"_s);
        };
    };
    // The layout has two status fields and two proz1 fields. The first of each pair belongs to the
    // exact value, the second to the interval, so the helper ticks one status, clears the other
    // and types the number into the matching field.
    const auto share = [](bool exact, const QString& a, const QString& b, qint64 meal) {
        return [=](CardModel& m) {
            choose(m, u"id_eating"_s, meal, u"Обед"_s);
            put(m, u"status"_s, exact, 0);
            put(m, u"status"_s, !exact, 1);
            put(m, u"proz1"_s, a, exact ? 0 : 1);
            put(m, u"proz2"_s, b);
        };
    };
    // As with the shares, objemMin stands on the card twice: place 0 for the exact volume and
    // place 1 for the start of the interval. Here the first status alone is set, true for exact
    // and false for an interval.
    const auto volume = [](bool exact, const QString& a, const QString& b, qint64 meal) {
        return [=](CardModel& m) {
            choose(m, u"id_type_eating"_s, 1, u"Взрослые"_s);
            choose(m, u"id_eating"_s, meal, u"Обед"_s);
            put(m, u"status"_s, exact, 0);
            put(m, u"objemMin"_s, a, exact ? 0 : 1);
            put(m, u"objemMax"_s, b);
        };
    };
    const auto cost = [](QDate day) {
        return [=](CardModel& m) {
            choose(m, u"id_type_eating"_s, 1, u"Взрослые"_s);
            put(m, u"pldate"_s, day);
        };
    };
    // The short name is put in because the refusal quotes it; the menu type is what the cases
    // vary.
    const auto eaterType = [](qint64 menu) {
        return [=](CardModel& m) {
            put(m, u"shname"_s, u"взр"_s);
            choose(m, u"id_type_menu"_s, menu, u"Меню"_s);
        };
    };
    const auto weight = [](const QString& w) { return [w](CardModel& m) { put(m, u"vih_kol"_s, w); }; };
    // d10 is the day of receipt 5, so d10 to d12 give a production date on the day of delivery,
    // one after it and one after the sale-by date.
    const QDate d10(2026, 3, 10), d11(2026, 3, 11), d12(2026, 3, 12);
    const QString noQuantity = u"Введите количество отличное от нуля."_s;
    const QString inPast = u"Введите количество больше нуля."_s;

    // Limits are inclusive: goods made on the receipt's day and an exact share of 100 pass, 101
    // does not. A tax number of blanks counts as left empty. Edits are compared with the other
    // rows: norm 1 keeps product 10, but its copy is a new row and is refused. The refusal of an
    // edited norm also names the type of eaters, unlike that of a new or copied one. Separator and
    // sign count too: "0,000" is a zero and "0,5" a valid weight.
    const QList<Case> cases {
        { "tax number of 9 characters", WindowState::Organisation, 1, false,
            [](CardModel& m) { put(m, u"inn"_s, u"123456789"_s); }, u"Введите 10 цифр в поле \"ИНН\"."_s, u"inn"_s },
        { "tax number of 10", WindowState::Organisation, 1, false,
            [](CardModel& m) { put(m, u"inn"_s, u"1234567890"_s); }, {} },
        { "tax number of blanks", WindowState::Organisation, 1, false, [](CardModel& m) { put(m, u"inn"_s, u"   "_s); },
            {} },
        { "organisation name with a control character", WindowState::Organisation, 1, false,
            [](CardModel& m) { put(m, u"Naim"_s, u"Больница\x01 №1\r\nг. Тверь"_s); },
            u"Поле \"Наименование и местонахождение организации\" содержит управляющие символы, которые нельзя "
            "сохранить в документах. Удалите их."_s,
            u"Naim"_s },
        { "head's surname with a form feed", WindowState::Organisation, 1, false,
            [](CardModel& m) { put(m, u"FamDir"_s, u"Иванов\x0c"_s); },
            u"Поле \"Фамилия\" содержит управляющие символы, которые нельзя сохранить в документах. Удалите их."_s,
            u"FamDir"_s },
        { "organisation name over two lines with a tab", WindowState::Organisation, 1, false,
            [](CardModel& m) { put(m, u"Naim"_s, u"Больница №1\r\n\tг. Тверь"_s); }, {} },
        { "made after sale-by", WindowState::Receipts, 0, false, lotDates(d12, d11),
            u"Дата выработки не может быть больше даты реализации. Измените введенное значение."_s, u"date_izg"_s },
        { "made on the receipt's day", WindowState::Receipts, 0, false, lotDates(d10, d12), {} },
        { "made after the receipt", WindowState::Receipts, 0, false, lotDates(d11, d12),
            u"Дата выработки не может быть больше даты поставки 10.03.2026. Измените введенное значение."_s,
            u"date_izg"_s },
        { "new stock entry uses its typed delivery date", WindowState::StockLots, 0, false, lotDates(d11, d12, d10),
            u"Дата выработки не может быть больше даты поставки 10.03.2026. Измените введенное значение."_s },
        { "quantity 0,000", WindowState::Expenses, 0, false, quantity(u"0,000"_s), noQuantity, u"quantity"_s },
        { "negative quantity of a write-off", WindowState::WriteOffs, 0, false, quantity(u"-1"_s), inPast,
            u"quantity"_s },
        { "negative quantity of an order", WindowState::Orders, 0, false, quantity(u"-1"_s), inPast },
        { "receipt line without dates", WindowState::Receipts, 0, false, lotDates({}, {}), {} },
        { "menu type named as one of its season", WindowState::MenuTypes, 0, false, menuType(u"Общий"_s, 1),
            u"Тип меню с наименованием \"Общий\" для сезона \"Зима\" уже добавлен в справочник."_s, u"tname"_s },
        { "menu type named as one of another season", WindowState::MenuTypes, 0, false, menuType(u"Общий"_s, 5), {} },
        { "name with a quotation mark", WindowState::MenuTypes, 0, false, menuType(u"Общий \"А\""_s, 2),
            u"Тип меню с наименованием \"Общий \"А\"\" для сезона \"Зима\" уже добавлен в справочник."_s },
        { "edited menu type keeps its name", WindowState::MenuTypes, 1, false, menuType(u"Общий"_s, 1), {} },
        { "edited menu type takes another's name", WindowState::MenuTypes, 2, false, menuType(u"Общий"_s, 1),
            u"Тип меню с наименованием \"Общий\" для сезона \"Зима\" уже добавлен в справочник."_s },
        { "meal already in the norm", WindowState::NormLines, 0, false,
            [](CardModel& m) { choose(m, u"id_eating"_s, 3, u"Обед"_s); },
            u"Норма на прием пищи \"Обед\" уже добавлена в группу \"Крупы\"."_s, u"id_eating"_s },
        { "edited meal row keeps its meal", WindowState::NormLines, 1, false,
            [](CardModel& m) { choose(m, u"id_eating"_s, 3, u"Обед"_s); }, {} },
        { "edited meal row takes another's meal", WindowState::NormLines, 1, false,
            [](CardModel& m) { choose(m, u"id_eating"_s, 4, u"Ужин"_s); },
            u"Норма на прием пищи \"Ужин\" уже добавлена в группу \"Крупы\"."_s },
        { "new norm of a product that has one", WindowState::Norms, 0, false, norm(10),
            u"Продукт \"Гречка\" уже добавлен в нормы в группу \"Крупы\"."_s, u"id_product"_s },
        { "edited norm into another's product", WindowState::Norms, 2, false, norm(10),
            u"Продукт \"Гречка\" уже добавлен в нормы в группу \"Крупы\" для типа довольствующихся \"Взрослые\"."_s },
        { "edited norm keeps its product", WindowState::Norms, 1, false, norm(10), {} },
        { "copied norm", WindowState::Norms, 1, true, norm(10),
            u"Продукт \"Гречка\" уже добавлен в нормы в группу \"Крупы\"."_s },
        { "exact share of 100", WindowState::NutrientDistributionShares, 0, false, share(true, u"100"_s, {}, 5), {} },
        { "exact share of 101", WindowState::NutrientDistributionShares, 0, false, share(true, u"101"_s, {}, 5),
            u"Введите процент распределения пищевых веществ и энергии менее 100%."_s, u"proz1"_s },
        { "share interval without an end", WindowState::NutrientDistributionShares, 0, false,
            share(false, u"40"_s, {}, 5),
            u"Введите процент окончания интервала распределения пищевых веществ и энергии."_s, u"proz2"_s },
        { "share interval from 40 to 30", WindowState::NutrientDistributionShares, 0, false,
            share(false, u"40"_s, u"30"_s, 5),
            u"Процент начала интервала не может быть больше процента окончания интервала. Измените введенное "
            "значение."_s },
        { "share of a meal that has one", WindowState::NutrientDistributionShares, 0, false,
            share(true, u"20"_s, {}, 3),
            u"Распределение пищевых веществ и энергии для приема пищи \"Обед\" уже введено. Выберите другой прием "
            "пищи."_s,
            u"id_eating"_s },
        { "edited share keeps its meal", WindowState::NutrientDistributionShares, 1, false, share(true, u"20"_s, {}, 3),
            {} },
        { "exact volume of 0", WindowState::DishVolumes, 0, false, volume(true, u"0"_s, {}, 5),
            u"Введите точное значение объема блюда."_s },
        { "volume interval from 10 to 5", WindowState::DishVolumes, 0, false, volume(false, u"10"_s, u"5"_s, 5),
            u"Начало интервала объема блюда не может быть больше его окончания. Измените введенное значение."_s },
        { "volume interval from 5 to 10", WindowState::DishVolumes, 0, false, volume(false, u"5"_s, u"10"_s, 5), {} },
        { "edited volume takes another's meal", WindowState::DishVolumes, 1, false, volume(true, u"400"_s, {}, 4),
            u"Значение суммарного объема блюд для приема пищи \"Обед\" уже введено. Выберите другой прием пищи."_s },
        { "planned cost on a date that has one", WindowState::FixedPlannedCosts, 0, false, cost(QDate(2026, 3, 1)),
            u"Плановая стоимость на дату 01.03.2026 уже введена. Измените значение даты."_s, u"pldate"_s },
        { "edited planned cost moved onto another's date", WindowState::FixedPlannedCosts, 1, false,
            cost(QDate(2026, 3, 2)), u"Плановая стоимость на дату 02.03.2026 уже введена. Измените значение даты."_s },
        { "edited planned cost keeps its date", WindowState::FixedPlannedCosts, 1, false, cost(QDate(2026, 3, 1)), {} },
        { "second physiological norm", WindowState::PhysiologicalNorms, 1, false,
            [](CardModel& m) { choose(m, u"id_type_eating"_s, 2, u"Дети"_s); },
            u"Физиологические нормы для типа довольствующегося \"Дети\" уже введены. Выберите другой тип "
            "довольствующегося."_s },
        { "menu type of eaters counted in day menus", WindowState::EaterTypes, 1, false, eaterType(2),
            u"Невозможно изменить поле \"Тип меню\", так как тип довольствующихся \"взр\" используется в документах "
            "меню на день."_s,
            u"id_type_menu"_s },
        { "menu type of eaters never counted", WindowState::EaterTypes, 2, false, eaterType(2), {} },
        { "unchanged menu type", WindowState::EaterTypes, 1, false, eaterType(1), {} },
        { "empty recalculation weight", WindowState::Recipes, 0, false, weight(u" "_s),
            u"Обязательно введите вес блюда для песчета весов продуктов!"_s, u"vih_kol"_s },
        { "recalculation weight 0", WindowState::Recipes, 0, false, weight(u"0"_s),
            u"Вес блюда для песчета весов продуктов должен быть больше нуля!"_s },
        { "recalculation weight -5", WindowState::Recipes, 0, false, weight(u"-5"_s),
            u"Вес блюда для песчета весов продуктов должен быть больше нуля!"_s },
        { "recalculation weight 0,5", WindowState::Recipes, 0, false, weight(u"0,5"_s), {} },
    };
    // All cases run on the same seeded rows. That works because checkRecord is called alone and no
    // card is stored, so one case does not change what the next one finds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, a case that passes would find the refusal of the case before it in
        // lastMessage().
        env.prompt().messages.clear();
        // The document is receipt 5 for receipt lines. Elsewhere it is 1, which the meal rows need
        // as the key of their norm.
        CardModel m = card(c.mode, c.recordId, c.copy, c.mode == WindowState::Receipts ? 5 : 1);
        c.fill(m);
        // The context is made after the fill and refers to the card itself. It counts as inserting
        // when the record id is 0 or the card is a copy, and that is what makes the copied norm a
        // new row.
        SaveContext ctx = context(m);
        const bool passed = RecordCheck().checkRecord(ctx);
        EXPECT_EQ(passed, c.refusal.isEmpty());
        EXPECT_EQ(lastMessage(), c.refusal);
        if (!c.focus.isEmpty()) {
            // The place of the field is looked up by its column, so the table of cases does not
            // depend on the order of fields in a layout. Of two fields with the same column the
            // first is meant.
            EXPECT_EQ(ctx.focusField, RuleSupport::field(m, c.focus));
        }
    }
}

// Two checks that correct or complete the card instead of refusing it.
TEST_F(RecordChecksTest, FieldsTheCheckFillsIn)
{
    CardModel vitamin = card(WindowState::Vitamins);
    put(vitamin, u"shname"_s, u"B.1"_s);
    SaveContext v = context(vitamin);
    EXPECT_TRUE(RecordCheck().checkRecord(v));
    // The message comes together with a passed check: it is a notice, not a refusal. Its beginning
    // alone is compared.
    EXPECT_TRUE(lastMessage().startsWith(u"В кратком наименовании витамина обнаружены недопустимые символы."_s));
    EXPECT_EQ(RuleSupport::text(vitamin, u"shname"_s), u"B_1"_s);
    // The correction has to reach both the field on the card and the columns of the context.
    // Changed in one place only, the value shown and the value handed on would differ.
    EXPECT_EQ(v.columns.value(u"shname"_s).toString(), u"B_1"_s);

    CardModel journal = card(WindowState::VitaminJournal);
    put(journal, u"quantity_eatings"_s, u"25"_s);
    put(journal, u"quantity_vita"_s, u"0,5"_s);
    SaveContext j = context(journal);
    EXPECT_TRUE(RecordCheck().checkRecord(j));
    // 25 eaters at 0,5 each make 12,5. The product is written back as text with a decimal comma,
    // the form the numbers are typed in.
    EXPECT_EQ(RuleSupport::text(journal, u"qv"_s), u"12,5"_s);
}

// A query that cannot be run must not be read as "no duplicate found", or a broken database would
// let doubled rows in.
TEST_F(RecordChecksTest, AFailedCheckQueryRefusesTheRow)
{
    // Dropping the table is what makes the duplicate query for planned costs fail.
    exec(u"DROP TABLE plstoim"_s);
    CardModel m = card(WindowState::FixedPlannedCosts);
    choose(m, u"id_type_eating"_s, 1, u"Взрослые"_s);
    // No seeded cost has this date, so with a working query the card would pass; the refusal can
    // come from nothing but the failed query.
    put(m, u"pldate"_s, QDate(2026, 5, 1));
    SaveContext ctx = context(m);
    EXPECT_FALSE(RecordCheck().checkRecord(ctx));
    // The reason is the engine's, said in Russian.
    EXPECT_EQ(lastMessage(), u"Не удалось проверить запись в базе данных (ошибка базы данных). Запись не сохранена."_s);
}

} // namespace
