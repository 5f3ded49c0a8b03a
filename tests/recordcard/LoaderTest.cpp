// Loading the record card on a small database: defaults and presets of a new row, the values
// and baselines of an existing row, the dependent lists and the values kept for the save.
#include "common/TypedNumbers.h"
#include "recordcard/CardLoader.h"
#include "recordcard/CardTestDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fills a small database with rows through SQL, describes the card to open in a CardRequest, and
// checks the CardModel that load() builds from it: captions, field values, baselines, list items
// and change flags. Fields are mostly addressed by position, so inserting or moving a field in a
// card's layout shifts the numbers used here. Rows have to be inserted before load(), because a
// model shows the database as it was at that moment; several tests insert more and load again to
// see the difference. An optional second argument of load() carries the status expected for a card
// that does not open. The plain TEST cases call the parsing, numbering and share functions
// directly, without a database.
class LoaderTest : public CardTestDatabase { };

TEST_F(LoaderTest, NewProductTakesTheMostUsedValuesAndItsGroup)
{
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1), (2, 'кг', 1000)"_s);
    // Unit 2, period 4 and rounding rule 3 are each used by two of the three products, so those
    // are the keys expected in fields 0, 9 and 10.
    exec(u"INSERT INTO product_group (id, pname) VALUES (1, 'Крупы'), (2, 'Овощи')"_s);
    exec(u"INSERT INTO products (pname, id_ed_izmer, id_product_group, time_period, rule_okr) VALUES "
         "('a', 2, 1, 4, 3), ('b', 2, 1, 4, 3), ('c', 1, 1, 2, 2)"_s);
    CardRequest r = request(WindowState::Products);
    // For a product card this preset carries the group. It is 2 although all three stored products
    // are in group 1, so field 2 proves that the preset wins over the most used value.
    r.PresetDish = 2;
    const CardModel m = load(r);
    ASSERT_EQ(m.fields.size(), 14);
    EXPECT_EQ(m.fields[0].key(), 2);
    // A proposed choice is its own baseline, so it does not count as an edit by the user.
    EXPECT_EQ(m.fields[0].baseline, m.fields[0].value);
    EXPECT_EQ(m.fields[2].key(), 2);
    EXPECT_EQ(m.fields[9].key(), 4);
    EXPECT_EQ(m.fields[10].key(), 3);
    // A numeric field of a new row shows 0 over an empty baseline.
    EXPECT_EQ(m.fields[4].value.toString(), u"0"_s);
    EXPECT_EQ(m.fields[4].baseline.toString(), QString());
    EXPECT_EQ(m.fields[1].value.toString(), QString());
    EXPECT_TRUE(m.caption.endsWith(u": Новая"_s));
    // The flag stays down even though field 4 shows 0 over an empty baseline, so it cannot be
    // derived by comparing values with baselines after loading.
    EXPECT_FALSE(m.CardChanged);
    EXPECT_FALSE(m.CardLoading);
}

TEST_F(LoaderTest, ExistingRowShowsItsValuesAsBaselines)
{
    // The vitamin flagged with ispCard -1 adds a field of its own after the fixed ones: 14 fields
    // become 15, and its quantity is found at index 14.
    exec(u"INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1)"_s);
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1)"_s);
    exec(u"INSERT INTO product_group (id, pname) VALUES (1, 'Крупы')"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer, id_product_group, protein, time_period) "
         "VALUES (5, 'Гречка', 1, 1, 12.5, NULL)"_s);
    exec(u"INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (5, 1, 0.75)"_s);
    const CardModel m = load(request(WindowState::Products, 5));
    ASSERT_EQ(m.fields.size(), 15);
    EXPECT_EQ(m.fields[1].value.toString(), u"Гречка"_s);
    // Stored 12.5 is shown with a decimal comma, the form in which the user types it.
    EXPECT_EQ(m.fields[4].value.toString(), u"12,5"_s);
    EXPECT_EQ(m.fields[0].key(), 1);
    EXPECT_EQ(m.fields[9].value.toInt(), -1); // an empty key chooses nothing
    EXPECT_EQ(m.fields[14].value.toString(), u"0,75"_s);
    for (const CardField& f : m.fields)
        EXPECT_FALSE(f.changed()) << f.d.caption.toStdString();
    // The part after the first ": " is the name of the product's group, not of the product.
    EXPECT_EQ(m.caption.section(u": "_s, 1), u"Крупы"_s);
}

TEST_F(LoaderTest, CopyCountsAsChangedAndMissingRowWarns)
{
    exec(u"INSERT INTO type_meal (id, tname) VALUES (3, 'Супы')"_s);
    CardRequest copy = request(WindowState::DishCategories, 3);
    // A copy reads its values from row 3 but is titled as a new row. It counts as changed at once,
    // although each value equals what was read.
    copy.CopyMode = true;
    const CardModel m = load(copy);
    EXPECT_TRUE(m.CardChanged);
    EXPECT_EQ(m.fields[0].value.toString(), u"Супы"_s);
    EXPECT_TRUE(m.caption.endsWith(u": Новая"_s));
    EXPECT_EQ(load(request(WindowState::DishCategories, 3)).caption.section(u": "_s, 1), u"Супы"_s);

    // The same missing id is tried as an edit and then as a copy, because the two have different
    // messages.
    load(request(WindowState::DishCategories, 99), CardLoadStatus::RowMissing);
    copy.RecordId = 99;
    load(copy, CardLoadStatus::RowMissing);
    // The messages are compared as a whole list in order, so this also proves that the two
    // successful loads above said nothing.
    EXPECT_EQ(env.prompt().messageTexts(),
        (QStringList { u"Не найдена редактируемая запись. Обновите окно (F5), выделите другую строку."_s,
            u"Не найдена копируемая запись. Обновите окно (F5), выделите другую строку."_s }));
    load(request(WindowState::ProductCalculation), CardLoadStatus::NoLayout);
}

TEST_F(LoaderTest, EmptyDatesAndTimesStayEmpty)
{
    // The production date and the time are NULL and have to come back as invalid values, not as
    // today's date or midnight. The realization date is filled, as a contrast in the same row.
    exec(u"INSERT INTO storage (id, id_product, quantity, cost, status, date_realization, date_izg, rdtime) "
         "VALUES (1, 0, 3, 12.5, -1, '2026-12-20', NULL, NULL)"_s);
    CardRequest r = request(WindowState::StockLots, 1);
    r.LotCardFromStockList = true;
    const CardModel m = load(r);
    ASSERT_EQ(m.fields.size(), 14);
    EXPECT_FALSE(m.fields[7].value.toDate().isValid());
    EXPECT_FALSE(m.fields[7].changed());
    EXPECT_EQ(m.fields[8].value.toDate(), QDate(2026, 12, 20));
    EXPECT_FALSE(m.fields[13].value.toTime().isValid());
    // The sum of the line is computed from quantity and price.
    EXPECT_EQ(m.fields[4].value.toString(), u"37,5"_s);

    CardRequest added = request(WindowState::StockLots);
    added.LotCardFromStockList = true;
    // A new lot opened from the stock list takes its field 7 from the end of the requested period.
    added.DateTo = QDate(2026, 12, 1);
    const CardModel fresh = load(added);
    EXPECT_EQ(fresh.fields[7].value.toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(fresh.fields[2].value.toString(), u"0"_s);
    // With no date in the request the journal falls back to the current day, which is 2026-12-13
    // in these tests.
    EXPECT_EQ(load(request(WindowState::VitaminJournal)).fields[0].value.toDate(), QDate(2026, 12, 13));
}

TEST_F(LoaderTest, PresetsChooseForNewRowsOnly)
{
    exec(u"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (10, 'Суп', 1), (11, 'Каша', 1)"_s);
    exec(u"INSERT INTO output (id, id_card_recipe, output1) VALUES (1, 10, 200)"_s);
    CardRequest edit = request(WindowState::Outputs, 1);
    edit.ParentId = 11;
    // Both presets point at recipe 11 while the stored row belongs to recipe 10. The edit has to
    // keep 10, otherwise merely opening the card would move the row to another dish.
    edit.PresetDish = 11;
    EXPECT_EQ(load(edit).fields[0].key(), 10);
    CardRequest add = request(WindowState::Outputs);
    add.ParentId = 11;
    add.PresetDish = 11;
    const CardModel m = load(add);
    EXPECT_EQ(m.fields[0].key(), 11);
    EXPECT_EQ(m.fields[2].value.toString(), u"0"_s);

    exec(u"INSERT INTO type_menu (id, tname) VALUES (1, 'А'), (2, 'Б')"_s);
    exec(u"INSERT INTO days (id, id_type_menu, dname) VALUES (4, 1, 'День 1')"_s);
    CardRequest day = request(WindowState::PlannedDays, 4);
    day.PresetDish = 2;
    EXPECT_EQ(load(day).fields[0].key(), 1);
    // Clearing the id turns the same request into one for a new row, so the preset 2 that was
    // ignored a line earlier now applies.
    day.RecordId = 0;
    EXPECT_EQ(load(day).fields[0].key(), 2);
}

TEST_F(LoaderTest, VitaminListKeepsVitaminsApartFromProducts)
{
    exec(u"INSERT INTO vitamin (id, vname, shname) VALUES (1, 'Витамин C', 'C'), (2, 'Кальций', 'Ca')"_s);
    exec(u"INSERT INTO product_group (id, pname) VALUES (7, 'Витамины')"_s);
    // Product 2 deliberately has the same id as vitamin 2. It is listed because of its group,
    // while the bread of group 1 is left out.
    exec(u"INSERT INTO products (id, pname, id_product_group) VALUES (2, 'Драже витамин', 7), (3, 'Хлеб', 1)"_s);
    exec(u"INSERT INTO vitamin_quantity (id, id_product, id_vitamin, quantity) VALUES (1, 3, 2, 1)"_s);
    const CardModel m = load(request(WindowState::VitaminContents, 1));
    const CardField& list = m.fields[1];
    ASSERT_EQ(list.items.size(), 3);
    // The key alone cannot tell vitamin 2 from product 2, so the kinds run parallel to the items
    // and must stay in the same order.
    EXPECT_EQ(list.itemKinds, (QList<ItemKind> { ItemKind::Vitamin, ItemKind::Vitamin, ItemKind::Product }));
    // The stored row refers to vitamin 2, so its short name must be chosen and not the product
    // with the same key.
    EXPECT_EQ(list.text(), u"Ca"_s);
    EXPECT_EQ(list.key(), 2);
}

// A list that cannot be read (here its table is gone) is told naming its field, never shown as an
// empty list alone; the vitamins' own list too.
TEST_F(LoaderTest, ListThatCannotBeReadIsToldNamingItsField)
{
    const struct {
        WindowState mode;
        const char* table;
        QString text;
    } cases[] = {
        { WindowState::Products, "ed_izmer", u"Не удалось прочитать список для поля «Ед.изм.»."_s },
        { WindowState::VitaminContents, "vitamin", u"Не удалось прочитать список для поля «Витамин»."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The prompt keeps messages from one pass to the next, and the comparison below expects
        // exactly one.
        env.prompt().messages.clear();
        exec(u"ALTER TABLE %1 RENAME TO gone"_s.arg(QString::fromUtf8(c.table)));
        const CardModel m = load(request(c.mode));
        // The table gets its name back before the next case, which renames another table to the
        // same "gone".
        exec(u"ALTER TABLE gone RENAME TO %1"_s.arg(QString::fromUtf8(c.table)));
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { c.text });
    }
}

TEST_F(LoaderTest, DayMenuLineListsTheTypesOfTheDayMenusMenuTypes)
{
    exec(u"INSERT INTO type_menu (id, tname, status) VALUES (3, 'А', 1), (5, 'Б', 1), (6, 'В', 1)"_s);
    exec(u"INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
         "(1, 'a', 'a', -1, 3), (2, 'b', 'b', -1, 5), (3, 'c', 'c', -1, 6)"_s);
    CardRequest r = request(WindowState::DayMenus);
    r.CurrentMenuTypeStatus = MenuComposition::ByDishCategories;
    // The title carries the menu types as keys before the stars. Keys 3 and 5 select meal types 1
    // and 2, while type 3 belongs to menu type 6 and is left out.
    r.DayMenuTitle = u"3*А/5*Б"_s;
    QList<qint64> keys;
    const CardModel m = load(r);
    for (const ListItem& item : m.fields[3].items)
        keys << item.data;
    EXPECT_EQ(keys, (QList<qint64> { 1, 2 }));
    r.DayMenuTitle.clear();
    // Without a title there is nothing to filter by, so all three meal types are listed.
    EXPECT_EQ(load(r).fields[3].items.size(), 3);
}

// A stored amount is shown in plain digits, never with an exponent the card would not read back.
TEST_F(LoaderTest, StoredAmountsAreShownAsNumbersTheCardReads)
{
    exec(u"INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин B12', 'B12', -1), "
         "(2, 'Кальций', 'Ca', -1)"_s);
    exec(u"INSERT INTO fnorms (IDF, id_type_eating, nprotein) VALUES (5, 1, 1e15)"_s);
    // Added as binary doubles, 0.1 + 0.2 gives 0.30000000000000004; the card must show 0,3. The
    // other amount, 0.00001, is small enough for common number formatting to switch to an
    // exponent.
    exec(u"INSERT INTO fnorms_vit (idf, id_vitamin, kol) VALUES (5, 1, 0.00001), (5, 2, 0.1 + 0.2)"_s);
    const CardModel m = load(request(WindowState::PhysiologicalNorms, 5));
    // Looks a field up by name, which for a vitamin is "$" and its short name. An unknown name
    // gives an empty string, so the comparisons below fail instead of reading a wrong field.
    const auto shown = [&](const QString& name) {
        for (const CardField& f : m.fields)
            if (f.d.name == name)
                return f.value.toString();
        return QString();
    };
    EXPECT_EQ(shown(u"$B12"_s), u"0,00001"_s);
    EXPECT_EQ(shown(u"$Ca"_s), u"0,3"_s);
    EXPECT_EQ(shown(u"nprotein"_s), u"1000000000000000"_s);
    // Reading the shown text back gives exactly the stored number, so showing and saving an amount
    // does not alter it.
    EXPECT_EQ(TypedNumbers::typedNumber(shown(u"$B12"_s)), 0.00001);
}

TEST(DayMenuTypes, ParsesWholeNumberKeysOnly)
{
    EXPECT_EQ(DayMenuTypes(u"3*Общее/5*Диета"_s), (QList<qint64> { 3, 5 }));
    EXPECT_EQ(DayMenuTypes(QString()), QList<qint64>());
    // Parts are separated by "/". One without a star is skipped, and spaces around a number are
    // ignored, so " 7 " still gives 7.
    EXPECT_EQ(DayMenuTypes(u"3*a/без звезды/ 7 *b"_s), (QList<qint64> { 3, 7 }));
    // Anything but a number before the star is no key: it never reaches a statement.
    EXPECT_EQ(DayMenuTypes(u"1 or 1=1*x/4*y"_s), (QList<qint64> { 4 }));
}

TEST(RepeatedNames, AreNumberedInOrder)
{
    // Only names that occur more than once get a number. "мука" differs by case and stays as it
    // is, and so does "Яйцо [2]", whose bracket is already part of its name.
    QList<ListItem> items { { u"Мука"_s, 1 }, { u"Соль"_s, 2 }, { u"Мука"_s, 3 }, { u"Мука"_s, 4 },
        { u"Яйцо [2]"_s, 5 }, { u"мука"_s, 6 } };
    NumberRepeatedNames(items);
    QStringList texts;
    for (const auto& i : items)
        texts << i.text;
    EXPECT_EQ(
        texts, (QStringList { u"Мука [1]"_s, u"Соль"_s, u"Мука [2]"_s, u"Мука [3]"_s, u"Яйцо [2]"_s, u"мука"_s }));
    // Numbering changes the text only; the key still leads to the same record.
    EXPECT_EQ(items[2].data, 3);
}

TEST(CellShares, SplitATotalOverTheRows)
{
    // The first entry is an empty placeholder, so the share of row i (from 0) stands at index i +
    // 1. Each share is amount / total * 100.
    EXPECT_EQ(CellShares({ 30, 70 }, u"100"_s), (QStringList { QString(), u"30"_s, u"70"_s }));
    // 1 / 3 gives 33.33333: five decimals, written with a point and not a comma.
    EXPECT_EQ(CellShares({ 1, 2 }, u"3"_s), (QStringList { QString(), u"33.33333"_s, u"66.66667"_s }));
    // The divisor is the total passed in, not the sum of the rows: 1 / 0.5 * 100 = 200. The total
    // may be typed with a comma, and shares above 100 are not cut.
    EXPECT_EQ(CellShares({ 1, 1 }, u"0,5"_s), (QStringList { QString(), u"200"_s, u"200"_s }));
    // A zero total cannot be divided by, so the list is empty, without even the placeholder.
    EXPECT_TRUE(CellShares({ 1 }, u"0"_s).isEmpty());
}

TEST_F(LoaderTest, CellOfAllEaterTypesSharesItsTotals)
{
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1)"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer) VALUES (8, 'Мука', 1)"_s);
    // The cell is split over two eater types. The card shows the sums 10 + 30 = 40 and 80 + 240 =
    // 320.
    exec(u"INSERT INTO menutr_point1 (id_product, id_type_eating, id_eating, id_card, kol, kolv, kolN, kolNv, IDM1) "
         "VALUES (8, 1, 2, 10, 10, 100, 8, 80, 1), (8, 2, 2, 10, 30, 300, 24, 240, 1)"_s);
    CardRequest r = request(WindowState::MenuReqLines);
    r.MenuReqCellCard = 10;
    r.MenuReqCellMeal = 2;
    r.MenuReqCellProduct = 8;
    r.MenuReqLineId = 1;
    r.CurrentMenuTypeStatus = MenuComposition::ByMeals;
    CardModel m = load(r);
    EXPECT_EQ(m.caption, u"Продукт: Мука"_s);
    EXPECT_EQ(m.fields[1].value.toString(), u"40"_s);
    EXPECT_EQ(m.fields[5].value.toString(), u"320"_s);
    // The shares are filled in by this separate call after loading: 10 of 40 is 25 percent and 30
    // of 40 is 75.
    ComputeCellShares(env.session(), m);
    EXPECT_EQ(m.CellShareKol, (QStringList { QString(), u"25"_s, u"75"_s }));
    EXPECT_EQ(m.CellShareKolNv, (QStringList { QString(), u"25"_s, u"75"_s }));
}

TEST_F(LoaderTest, NewMenuTypeProposesTheShareOfTheDailyNeed)
{
    // Loads a new card on each call, so the proposal reflects the rows inserted just before.
    const auto share = [&] {
        CardModel m = load(request(WindowState::MenuTypes));
        return m.fields[m.FieldIndex(u"Сумма долей сут. потребности, %"_s)].value.toString();
    };
    EXPECT_EQ(share(), u"100"_s);
    exec(u"INSERT INTO rasps_call (id_eating, status, proz1, proz2) VALUES (1, 0, 25, 0), (2, -1, 10, 60)"_s);
    // The row with status 0 counts its exact share of 25, the interval row its upper end of 60.
    // The middle of the interval, 35, would give 60 in total.
    EXPECT_EQ(share(), u"85"_s);
    exec(u"INSERT INTO inf (idlu, type_dou_proc) VALUES (1, 70)"_s);
    // A percentage set in inf takes precedence over the sum of the meal shares, which is still 85.
    EXPECT_EQ(share(), u"70"_s);
    EXPECT_EQ(load(request(WindowState::MenuTypes)).fields[5].value.toString(), u"7"_s);
}

TEST_F(LoaderTest, PasswordHashIsNeverShown)
{
    exec(u"INSERT INTO users (IDU, NAIM, ROLE, PSSW) VALUES (1, 'Анна', 0, 'pbkdf2-sha256$1$abc$def')"_s);
    const CardModel m = load(request(WindowState::Users, 1));
    EXPECT_EQ(m.fields[0].value.toString(), u"Анна"_s);
    EXPECT_EQ(m.fields[1].key(), 0); // role 0 is searched: "Администратор"
    // Both fields after the role open empty although the row has a stored hash.
    EXPECT_TRUE(m.fields[2].value.toString().isEmpty());
    EXPECT_TRUE(m.fields[3].value.toString().isEmpty());
}

TEST_F(LoaderTest, SearchDialogAndPrintOptions)
{
    CardRequest find = request(WindowState::Search, 5);
    find.FindWindowCaption = u"Продукты"_s;
    const CardModel search = load(find);
    EXPECT_EQ(search.caption, u"Найти: Продукты"_s);
    EXPECT_EQ(search.okCaption, u"Найти далее"_s);
    EXPECT_TRUE(search.fields[4].value.toBool());
    EXPECT_TRUE(search.fields[5].value.toBool());
    EXPECT_EQ(search.fields[3].text(), u"Вперед"_s);

    // allPrint chooses the ticked option among the fields, here index 2, and out = 1 ticks field
    // 5.
    exec(u"INSERT INTO inf (idlu, allPrint, out) VALUES (1, 2, 1)"_s);
    CardModel print = load(request(WindowState::PrintParameters, 1));
    EXPECT_TRUE(print.CardChanged);
    QList<int> ticked;
    for (int i = 0; i < print.fields.size(); ++i) {
        if (print.fields[i].value.toBool())
            ticked << i;
    }
    EXPECT_EQ(ticked, (QList<int> { 2, 5 }));
    CardRequest preset = request(WindowState::PrintParameters, 1);
    // The preset replaces only the choice taken from allPrint: the tick moves from field 2 to
    // field 3, while field 5 stays ticked.
    preset.PrintOptionPreset = 3;
    print = load(preset);
    EXPECT_TRUE(print.fields[3].value.toBool());
    EXPECT_FALSE(print.fields[2].value.toBool());
    EXPECT_TRUE(print.fields[5].value.toBool());
}

TEST_F(LoaderTest, ExactOrIntervalFollowsTheStatus)
{
    // Status -1 marks an interval from proz1 to proz2, status 0 an exact share kept in proz1. The
    // switch also decides which inputs are enabled: field 2 for exact, fields 4 and 5 for the
    // interval.
    exec(u"INSERT INTO rasps_call (idrc, id_eating, status, proz1, proz2) VALUES (1, 1, -1, 20, 30), "
         "(2, 1, 0, 25, 0)"_s);
    const CardModel interval = load(request(WindowState::NutrientDistributionShares, 1));
    EXPECT_TRUE(interval.fields[3].value.toBool());
    EXPECT_FALSE(interval.fields[1].value.toBool());
    EXPECT_FALSE(interval.fields[2].enabled);
    EXPECT_TRUE(interval.fields[4].enabled);
    const CardModel exact = load(request(WindowState::NutrientDistributionShares, 2));
    EXPECT_TRUE(exact.fields[1].value.toBool());
    EXPECT_TRUE(exact.fields[2].enabled);
    EXPECT_FALSE(exact.fields[5].enabled);
    // A new row starts as exact. On this card the two switches stand at 2 and 4, not at 1 and 3.
    const CardModel fresh = load(request(WindowState::DishVolumes));
    EXPECT_TRUE(fresh.fields[2].value.toBool());
    EXPECT_FALSE(fresh.fields[4].value.toBool());
}

TEST_F(LoaderTest, ChangesAreMarkedOnlyAgainstTheLoadedValue)
{
    exec(u"INSERT INTO type_meal (id, tname) VALUES (3, 'Супы')"_s);
    CardModel m = load(request(WindowState::DishCategories, 3));
    // Setting the value that was loaded is no change, so the flag stays down.
    EXPECT_FALSE(m.setValue(0, u"Супы"_s));
    EXPECT_FALSE(m.CardChanged);
    EXPECT_TRUE(m.setValue(0, u"Супы и щи"_s));
    EXPECT_TRUE(m.CardChanged);
    EXPECT_TRUE(m.windowCaption().endsWith(u" *"_s));
    // The result tells whether this call turned the card from unchanged to changed, not whether
    // the value differs. The card is already changed here, so a new text still returns false.
    EXPECT_FALSE(m.setValue(0, u"Супы и борщи"_s));
}

} // namespace

namespace {

// A store line's lot list counts each lot at its document's date, as the line's own check does:
// a lot issued on the 10th still shows its whole quantity in a write-off of the 9th.
TEST_F(LoaderTest, StoreLineLotsShowTheirBalanceAtTheDocumentsDate)
{
    exec(u"INSERT INTO storages (IDSS, name) VALUES (1, 'Основной')"_s);
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Морковь', 1)"_s);
    exec(u"INSERT INTO receipt (id, rdate, status, \"№docum\") VALUES (1, '2026-12-01', -1, '5')"_s);
    exec(u"INSERT INTO storage (id, id_product, id_ed_izmer, quantity, cost, IDSS, status, id_receipt) "
         "VALUES (1, 1, 1, 20.415, 30, 1, 0, 1)"_s);
    exec(u"INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2026-12-10', -1)"_s);
    // The issue on the 10th leaves 20.415 - 1.971 = 18.444. The 9th must still show 20,415, and
    // the 10th itself already counts the issue.
    exec(u"INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (1, 1, 1.971)"_s);
    // Returns the text of the only lot offered. The date goes into DateFrom for an expense and
    // into PresetWriteOffDate for a write-off, since the two cards take it from different members.
    const auto lotText = [this](WindowState kind, const QDate& date) {
        CardRequest r = request(kind);
        r.DocumentId = 7;
        (kind == WindowState::Expenses ? r.DateFrom : r.PresetWriteOffDate) = date;
        const CardModel m = load(r);
        const auto& items = m.fields[0].items;
        // No lot, or more than one, gives an empty text, which fails the check below without
        // reading past the list.
        return items.size() == 1 ? items[0].text : QString();
    };
    const struct {
        WindowState kind;
        QDate date;
        const char* quantity;
    } cases[] = {
        { WindowState::WriteOffs, QDate(2026, 12, 9), "количество = 20,415 кг" },
        { WindowState::Expenses, QDate(2026, 12, 9), "количество = 20,415 кг" },
        { WindowState::WriteOffs, QDate(2026, 12, 10), "количество = 18,444 кг" },
        // Without a document date the card counts at today's (the 13th).
        { WindowState::WriteOffs, QDate(), "количество = 18,444 кг" },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(lotText(c.kind, c.date).contains(QString::fromUtf8(c.quantity)))
            << c.date.toString(Qt::ISODate).toStdString() << ": " << lotText(c.kind, c.date).toStdString();
}

} // namespace
