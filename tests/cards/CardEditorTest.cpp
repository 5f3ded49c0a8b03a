// The card editors' models: a product and a dish made, saved, read back; the save's checks, its
// transaction, the composition kept per 100 g at full precision, and the copy of a card's rows.
#include "cards/ProductCardEditor.h"
#include "cards/TechCardEditor.h"
#include "nutrition/CardNutrients.h"
#include "nutrition/DishCost.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

using S = QString;
using namespace Qt::StringLiterals;

// Each test gets its own environment and a database filled with the same reference rows, and the
// helpers below read and write that database directly. This lets a test compare what an editor
// shows with what is really stored.
class CardEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        data = ReferenceData::fill(*db);
    }
    // The query must name its column v, because that is the name the lookup is told to read.
    QVariant value(const char* sql, const QVariantList& params = {})
    {
        return LookupValue(db, QString::fromUtf8(sql), S("v"), params).value();
    }
    // A query that fails gives -1, so it can't pass for the 0 that several tests expect.
    qint64 count(const char* sql, const QVariantList& params = {})
    {
        return CountRows(db, QString::fromUtf8(sql), params).value_or(-1);
    }
    // Every row of a table, to compare a database before and after a refused save.
    QStringList dump(const QString& table)
    {
        // Each row becomes one text with its cells joined by a bar. Sorting by the first column
        // gives two dumps of the same rows the same order, so they can be compared as lists.
        QStringList rows;
        static_cast<void>(
            Sql::forEachRow(*db, S("SELECT * FROM \"%1\" ORDER BY 1").arg(table), {}, [&rows](const QSqlQuery& q) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                rows << cells.join(QLatin1Char('|'));
            }));
        return rows;
    }
    // Turns a row id into its position in the field's list, as the editors take a choice by
    // position. A key not in the list gives -1, which is no choice.
    static int position(const CardField& f, qint64 key)
    {
        for (int p = 0; p < f.items.size(); ++p)
            if (f.items[p].data == key)
                return p;
        return -1;
    }
    // The index is the field's number in the editor's table, the key the id of the row to choose.
    // The list must be loaded already, or the key is not found.
    void choose(TechCardEditor& e, int index, qint64 key)
    {
        e.setFieldChoice(index, position(e.fields.fields[index], key));
    }
    void choose(ProductCardEditor& e, int index, qint64 key)
    {
        e.setFieldChoice(index, position(e.fields.fields[index], key));
    }
    // A new dish with its required fields typed.
    qint64 newDish(const QString& name, const QString& number)
    {
        TechCardEditor e(env.session());
        EXPECT_EQ(e.load(0, data.mains, false), TechCardEditor::LoadStatus::Loaded);
        e.setFieldText(2, number);
        e.setFieldText(4, name);
        EXPECT_TRUE(e.save());
        return e.cardId();
    }
    // Writes a recipe line straight into the table and returns its id, so that later lines can be
    // attached to it. It starts as a plain product line, and the extra columns are then set one by
    // one, overriding the zero flags where given.
    qint64 line(qint64 dish, qint64 product, double brutto, double netto, Values more = {})
    {
        const qint64 id = InsertRow(*db, S("recipes"),
            { { S("id_card_recipes"), dish }, { S("id_product"), product }, { S("brutto"), brutto },
                { S("netto"), netto }, { S("isCard"), 0 }, { S("isVariant"), 0 }, { S("isComment"), 0 } });
        // A column name can't be bound as a parameter, so it is put into the SQL text, while the
        // value and the id are bound.
        for (const auto& [column, v] : more)
            EXPECT_TRUE(Sql::execute(*db, S("UPDATE recipes SET \"%1\" = ? WHERE id = ?").arg(column), { v, id }));
        return id;
    }

    // Declared before the pointer below, which refers to the database this object created and is
    // valid only as long as it lives.
    TestEnvironment env;
    Database* db = nullptr;
    ReferenceData data;
};

TEST_F(CardEditorTest, ProductMadeWithItsCompositionReadsBackAsSaved)
{
    ProductCardEditor e(env.session());
    // Product id 0 with a group's id starts a new product in that group, which field 0 then holds.
    ASSERT_EQ(e.load(0, data.vegetables, false), ProductCardEditor::LoadStatus::Loaded);
    EXPECT_EQ(e.caption(), S("Продукты: Новый продукт"));
    EXPECT_EQ(e.fields.key(0), data.vegetables);
    EXPECT_EQ(e.fields.text(4), S("0"));
    e.setFieldText(1, S("  Свёкла "));
    choose(e, 2, data.kg);
    e.setFieldText(4, S("10"));
    choose(e, 5, 2);
    choose(e, 6, 3);
    e.setFieldText(7, S("20,5"));
    e.setFieldText(8, S("35,25"));
    // The first four boxes are protein, fat, carbohydrates and calories; the vitamins follow. The
    // fifth is vitamin C with more digits than a box shows, and the sixth, vitamin A, is left
    // empty on purpose.
    const QStringList composition = { S("1,5"), S("0,1"), S("8,8"), S("40"), S("10,123456"), S(""), S("0,5") };
    for (int i = 0; i < composition.size(); ++i)
        e.setChemistryText(i, composition[i]);
    ASSERT_EQ(e.composition.size(), 7); // every vitamin, the one off the cards too
    ASSERT_TRUE(e.save()) << env.prompt().messageTexts().join(S("\n")).toStdString();
    EXPECT_TRUE(e.dialogResult());
    const qint64 id = e.productId();
    ASSERT_GT(id, 0);

    // A second editor reads the product from the database, so nothing checked below can come from
    // the first one's memory.
    ProductCardEditor again(env.session());
    ASSERT_EQ(again.load(id, 0, false), ProductCardEditor::LoadStatus::Loaded);
    EXPECT_EQ(again.caption(), S("Продукты: Свёкла"));
    EXPECT_EQ(again.fields.text(1), S("Свёкла")); // stored trimmed
    EXPECT_EQ(again.fields.key(2), data.kg);
    EXPECT_EQ(again.fields.text(7), S("20,5"));
    QStringList read;
    for (const CompositionBox& box : again.chemistry)
        read << box.text;
    // The box shows 10,123456 rounded to 10,12346, and the vitamin left empty comes back as 0. The
    // checks after this one show that the database holds the full number and no value.
    EXPECT_EQ(read, (QStringList { S("1,5"), S("0,1"), S("8,8"), S("40"), S("10,12346"), S("0"), S("0,5") }));
    // Full precision in the database, one row per vitamin, an empty box as no value.
    EXPECT_DOUBLE_EQ(value("SELECT quantity AS v FROM vitamin_quantity WHERE id_product = ? AND id_vitamin = ?",
                         { id, data.vitaminC })
                         .toDouble(),
        10.123456);
    // Three rows, because the vitamin left empty has a row as well.
    EXPECT_EQ(count("SELECT id FROM vitamin_quantity WHERE id_product = ?", { id }), 3);
    EXPECT_TRUE(value(
        "SELECT quantity AS v FROM vitamin_quantity WHERE id_product = ? AND id_vitamin = ?", { id, data.vitaminA })
                    .isNull());
    // The vitamin rows must carry the id the new product received, not the 0 it had before it was
    // saved.
    EXPECT_EQ(count("SELECT id FROM vitamin_quantity WHERE id_product = 0"), 0);
}

TEST_F(CardEditorTest, ProductSaveRefusalsWriteNothing)
{
    // One wrong text for one field, with the exact message the save must give for it. The name is
    // used only to tell the cases apart in a failure report.
    struct Case {
        const char* name;
        int field; // -1: a composition box
        const char* text;
        const char* message;
    };
    // The name is compared without outer blanks and regardless of case, yet the message quotes it
    // trimmed as typed. 1e400 is past the range of a double. The long limit in the last message is
    // the largest value of a single-precision number.
    const Case cases[] = {
        { "name of another product in other case and blanks", 1, " морковь ",
            "Значение \"морковь\" поля \"Наименование\" уже имеется в другой строке справочника. Измените введенное "
            "значение." },
        { "name emptied", 1, "  ", "Необходимо обязательно заполнить поле \"Наименование\"." },
        { "letters for the storage life", 4, "abc",
            "Значение \"abc\" поля \"Срок хранения\" не корректно: не число. Введите целое число не меньше 0." },
        { "protein empty", -1, " ", "Необходимо обязательно заполнить поле \"Белки, г\"." },
        // An optional number stores what it reads, so a text that is no number is refused, not kept back.
        { "infinity for the waste", 7, "inf",
            "Значение \"inf\" поля \"% несъедобной части\" не корректно: не число. Введите число от 0 до 100." },
        { "waste beyond a double", 7, "1e400",
            "Значение \"1e400\" поля \"% несъедобной части\" не корректно: не число. Введите число от 0 до 100." },
        // Every decimal field keeps to its range: a percentage to 0-100, an amount of the composition to
        // what its column holds (money to the money limit: the technological card's planned cost).
        { "VAT of a thousand per cent", 9, "1000",
            "Значение \"1000\" поля \"Процент НДС, %\" не корректно: больше 100. Введите число от 0 до 100." },
        { "forty digits of protein", -1, "1111111111111111111111111111111111111111",
            "Значение \"1111111111111111111111111111111111111111\" поля \"Белки, г\" не корректно: больше "
            "340282346638528860000000000000000000000. Введите число не меньше 0." },
    };
    // Taken once before all the cases, so the comparison after the loop covers every refusal
    // together.
    const QStringList before = dump(S("products"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, because a refused edit stays in its editor and would
        // otherwise spoil the next case.
        ProductCardEditor e(env.session());
        ASSERT_EQ(e.load(data.potato, 0, false), ProductCardEditor::LoadStatus::Loaded);
        if (c.field >= 0)
            e.setFieldText(c.field, S(c.text));
        else
            e.setChemistryText(0, S(c.text));
        // Emptied right before the save, so that the count of one covers the save's own message
        // alone.
        env.prompt().messages.clear();
        EXPECT_FALSE(e.save());
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages[0].text, S(c.message));
        // The refusal sends the focus to the kind of place at fault, and the edits stay waiting so
        // that the user can correct them.
        EXPECT_EQ(e.takeFocus().where, c.field >= 0 ? CardFocus::Field : CardFocus::Chemistry);
        EXPECT_TRUE(e.hasUnsavedEdits());
    }
    EXPECT_EQ(dump(S("products")), before);
    // Its own name, unchanged, is no duplicate; a copy must differ from its source as well.
    ProductCardEditor own(env.session());
    // The product keeps its name here, so the search for duplicates has to pass over its own row.
    ASSERT_EQ(own.load(data.potato, 0, false), ProductCardEditor::LoadStatus::Loaded);
    own.setFieldText(3, S("М-1"));
    EXPECT_TRUE(own.save());
    ProductCardEditor copy(env.session());
    // With true as the last argument the product is loaded as the source of a copy. An untouched
    // copy counts as unedited, but saving it is still refused, because it bears the name of its
    // source.
    ASSERT_EQ(copy.load(data.potato, 0, true), ProductCardEditor::LoadStatus::Loaded);
    EXPECT_FALSE(copy.hasUnsavedEdits());
    EXPECT_FALSE(copy.save());
    copy.setFieldText(1, S("Картофель молодой"));
    ASSERT_TRUE(copy.save());
    EXPECT_NE(copy.productId(), data.potato);
    // The vitamins come along with the copy: the 20 stored for the potato is now under the new
    // product's id too.
    EXPECT_EQ(value("SELECT quantity AS v FROM vitamin_quantity WHERE id_product = ? AND id_vitamin = ?",
                  { copy.productId(), data.vitaminC })
                  .toDouble(),
        20);
}

// A list the editor cannot read (its table is gone) is told naming its field; the field then holds no
// choice, so a save is refused and the stored unit stays.
TEST_F(CardEditorTest, ListThatCannotBeReadIsToldAndItsValueIsNotLost)
{
    // With the table renamed the query for the units fails, while the product itself can still be
    // read, so the load succeeds with a message.
    ASSERT_TRUE(Sql::execute(*db, S("ALTER TABLE ed_izmer RENAME TO gone")));
    const QStringList before = dump(S("products"));
    ProductCardEditor e(env.session());
    ASSERT_EQ(e.load(data.potato, 0, false), ProductCardEditor::LoadStatus::Loaded);
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { S("Не удалось прочитать список для поля «Ед.изм.».") });
    // No value at all, which is different from a key of 0.
    EXPECT_EQ(e.fields.key(2), std::nullopt);
    // The edit is made in another field, so the refusal below comes from the unit that could not
    // be read and not from the text typed here.
    e.setFieldText(3, S("М-1"));
    env.prompt().messages.clear();
    EXPECT_FALSE(e.save());
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { CardTexts::chooseFromList(S("Ед.изм.")) });
    EXPECT_EQ(dump(S("products")), before);
}

TEST_F(CardEditorTest, DishWithNestedDishVariantCommentAndOutputsReadsBackAsComputed)
{
    TechCardEditor e(env.session());
    // Card id 0 starts a new card in the given group, and the asterisk in its caption marks it as
    // not saved.
    ASSERT_EQ(e.load(0, data.mains, false), TechCardEditor::LoadStatus::Loaded);
    EXPECT_EQ(e.caption(), S("Технологические карты: Новая карта *"));
    EXPECT_EQ(e.fields.key(1), data.mains);
    EXPECT_EQ(e.fields.text(8), S("0"));
    EXPECT_TRUE(e.ingredients.isEmpty());
    e.setFieldText(2, S("101"));
    // The blank at the end is typed on purpose: the caption keeps it after the save, while the
    // stored name is trimmed.
    e.setFieldText(4, S("Рагу овощное "));
    e.setFieldText(5, S("Тушить 20 минут."));
    ASSERT_TRUE(e.save()) << env.prompt().messageTexts().join(S("\n")).toStdString();
    // The card has to be saved first, because the recipe lines and the outputs below are stored
    // under its id.
    const qint64 dish = e.cardId();
    ASSERT_GT(dish, 0);
    EXPECT_EQ(e.caption(), S("Технологическая карта: Рагу овощное "));
    EXPECT_EQ(value("SELECT cname AS v FROM card_recipes WHERE id = ?", { dish }).toString(), S("Рагу овощное"));
    // No vitamin row written under no card.
    EXPECT_EQ(count("SELECT IDcv FROM card_vitamin WHERE id_card_recipes = 0"), 0);

    // The recipe as the record card writes it: a product twice, a variant, a comment, a nested dish.
    const qint64 potato = line(dish, data.potato, 60, 50);
    line(dish, data.carrot, 25, 20, { { S("isVariant"), -1 }, { S("id_MainCard"), potato } });
    line(dish, 0, 0, 0, { { S("isComment"), -1 }, { S("comment"), S("Нарезать\r\nкубиком") } });
    // With the isCard flag set, id_product holds the id of another card, here the broth, and not
    // of a product.
    line(dish, data.broth, 0, 30, { { S("isCard"), -1 } });
    line(dish, data.potato, 12, 10);
    for (qint64 eaters : { data.kids, data.staff })
        InsertRow(*db, S("output"),
            { { S("id_card_recipe"), dish }, { S("id_type_eating"), eaters }, { S("output1"), 250 } });
    // The expected numbers come from the calculation itself, not from figures written in the test.
    // What is checked is that the editor shows and keeps them.
    const auto computed = CalcCardNutrients(*db, nullptr, dish);
    ASSERT_TRUE(computed && computed->stored);
    const auto cost = CardCostByPlannedPrices(env.session(), dish);
    ASSERT_TRUE(cost);
    // The calculated cost is only returned, so the test stores it in the card itself before the
    // editor reads it.
    ASSERT_TRUE(Sql::execute(*db, S("UPDATE card_recipes SET cost = ? WHERE id = ?"), { *cost, dish }));

    TechCardEditor again(env.session());
    ASSERT_EQ(again.load(dish, 0, false), TechCardEditor::LoadStatus::Loaded);
    QStringList names;
    // The first cell tells a variant or a comment from a plain line, the second holds the name.
    // The comment's line break shows as a space, and the nested dish is followed by its own
    // ingredient, indented.
    for (const EditorListRow& row : again.ingredients)
        names << row.cells.value(0) + S("|") + row.cells.value(1);
    EXPECT_EQ(names,
        (QStringList { S(" |Картофель"), S("или|Морковь"), S("Комментарий|Нарезать кубиком"), S(" |Бульон №12 (5):"),
            S("   |      >Морковь"), S(" |Картофель") }));
    ASSERT_EQ(again.outputs.size(), 4); // a heading per menu type
    EXPECT_EQ(again.fields.text(8), StoredNumberText(*cost));
    EXPECT_EQ(again.chemistry[0].text, StoredNumberText(computed->protein));
    EXPECT_EQ(again.chemistry[1].text, StoredNumberText(computed->fat));
    // Box 4 is the first vitamin, as the four nutrients take boxes 0 to 3.
    EXPECT_EQ(again.chemistry[4].text, StoredNumberText(computed->vitamins[0].kol));

    // Saved unchanged: the composition stays exactly as computed, nothing rewritten.
    const QStringList before = dump(S("card_vitamin"));
    ASSERT_TRUE(again.save());
    EXPECT_EQ(dump(S("card_vitamin")), before);
    // The boxes hold text that may be rounded. Writing it back on a save without edits could
    // change the stored number, so the value has to match the calculated one.
    EXPECT_DOUBLE_EQ(
        value("SELECT protein AS v FROM card_recipes WHERE id = ?", { dish }).toDouble(), computed->protein);
    EXPECT_DOUBLE_EQ(value("SELECT cost AS v FROM card_recipes WHERE id = ?", { dish }).toDouble(), *cost);
}

TEST_F(CardEditorTest, CompositionIsKeptPerHundredGramsWhateverTheGrams)
{
    // 5 g of protein in 250 g: 2 per 100 g; typed at 300 g, 1/3 g per 100 g kept whole.
    TechCardEditor e(env.session());
    ASSERT_EQ(e.load(data.puree, 0, false), TechCardEditor::LoadStatus::Loaded);
    // Typing the grams and leaving the box are two steps: the new amount counts for the boxes only
    // after gramsLeft, so that call must come before the protein is typed.
    e.setGramsText(S("250"));
    ASSERT_TRUE(e.gramsLeft());
    e.setChemistryText(0, S("5"));
    ASSERT_TRUE(e.save());
    EXPECT_DOUBLE_EQ(value("SELECT protein AS v FROM card_recipes WHERE id = ?", { data.puree }).toDouble(), 2);
    // Beside the amount per 100 g the card keeps the amount as typed, 5, together with the 250 g
    // it was typed for.
    EXPECT_DOUBLE_EQ(value("SELECT protein_vih AS v FROM card_recipes WHERE id = ?", { data.puree }).toDouble(), 5);
    EXPECT_EQ(value("SELECT vih AS v FROM card_recipes WHERE id = ?", { data.puree }).toInt(), 250);

    // New grams typed without "Пересчитать": the boxes follow them, the stored values stay.
    e.setGramsText(S("300"));
    ASSERT_TRUE(e.gramsLeft());
    e.setChemistryText(1, S("1"));
    ASSERT_TRUE(e.save());
    // The stored 2 g per 100 g give 2 × 300 / 100 = 6 for the new grams. The protein box was not
    // edited, so its stored value must not change.
    EXPECT_EQ(e.chemistry[0].text, S("6"));
    EXPECT_DOUBLE_EQ(value("SELECT protein AS v FROM card_recipes WHERE id = ?", { data.puree }).toDouble(), 2);
    // 1 g typed for 300 g is 1 × 100 / 300, a third of a gram, compared here as a double and not
    // as rounded text.
    EXPECT_DOUBLE_EQ(value("SELECT fat AS v FROM card_recipes WHERE id = ?", { data.puree }).toDouble(), 100.0 / 300);

    // "Пересчитать" for 150 g shows the stored values for them.
    e.setGramsText(S("150"));
    e.Recalculate();
    // For 150 g the protein is 2 × 1.5 = 3, and the fat a third × 1.5 = 0,5. A third cut to 0.33
    // would give 0,495, so this also shows that the full precision was kept.
    EXPECT_EQ(e.chemistry[0].text, S("3"));
    EXPECT_EQ(e.chemistry[1].text, S("0,5"));
}

TEST_F(CardEditorTest, CopyMapsAttachedLinesToTheirOwnMainLine)
{
    // The potato stands twice; the variant and the comment belong to the second potato line.
    const qint64 first = line(data.puree, data.potato, 50, 40);
    const qint64 second = line(data.puree, data.potato, 30, 25);
    // The variant is attached to the second line by its id. A copy that looked up the main line by
    // product could take the first potato line instead.
    line(data.puree, data.carrot, 20, 15, { { S("isVariant"), -1 }, { S("id_MainCard"), second } });
    line(data.puree, 0, 0, 0,
        { { S("isComment"), -1 }, { S("comment"), S("Протереть") }, { S("id_MainCard"), second } });
    InsertRow(*db, S("output"),
        { { S("id_card_recipe"), data.puree }, { S("id_type_eating"), data.kids }, { S("output1"), 180 } });
    static_cast<void>(first);

    TechCardEditor e(env.session());
    ASSERT_EQ(e.load(data.puree, 0, true), TechCardEditor::LoadStatus::Loaded);
    EXPECT_TRUE(e.caption().endsWith(S(" *")));
    e.setFieldText(4, S("Пюре с морковью"));
    ASSERT_TRUE(e.save());
    const qint64 copy = e.cardId();
    ASSERT_NE(copy, data.puree);
    // No other line of the copy has a net weight of 25, so the query finds just the copied second
    // potato line.
    const qint64 newSecond
        = value("SELECT id AS v FROM recipes WHERE id_card_recipes = ? AND netto = 25", { copy }).toLongLong();
    ASSERT_GT(newSecond, 0);
    // Both the variant and the comment must point to the new line. Had the old ids been copied as
    // they stand, they would point into the source card and this count would be 0.
    EXPECT_EQ(count("SELECT id FROM recipes WHERE id_card_recipes = ? AND id_MainCard = ?", { copy, newSecond }), 2);
    // Four lines in all: two of potato, the variant and the comment.
    EXPECT_EQ(count("SELECT id FROM recipes WHERE id_card_recipes = ?", { copy }), 4);
    EXPECT_EQ(count("SELECT id FROM output WHERE id_card_recipe = ? AND output1 = 180", { copy }), 1);
    // Saved again, the copy is edited, no third card is made.
    e.setFieldText(3, S("77"));
    // After the first save the editor holds the new card's id, so this save updates that card and
    // leaves the source with its own four lines.
    ASSERT_TRUE(e.save());
    EXPECT_EQ(e.cardId(), copy);
    EXPECT_EQ(count("SELECT id FROM recipes WHERE id_card_recipes = ?", { data.puree }), 4);
}

TEST_F(CardEditorTest, RefusedOrFailedSaveLeavesTheDatabaseAsItWas)
{
    // Compared once at the very end, so every block below must leave the cards as they were; a
    // save that succeeds in any of them would break the comparison.
    const QStringList cards = dump(S("card_recipes"));
    {
        // The name of another card: No to the question.
        TechCardEditor e(env.session());
        // For a card a repeated name is a question, not a refusal as it is for a product. No stops
        // the save and sends the focus to the name, field 4.
        ASSERT_EQ(e.load(data.puree, 0, false), TechCardEditor::LoadStatus::Loaded);
        e.setFieldText(4, S(" БОРЩ"));
        env.prompt().answer(Prompt::Answer::No,
            S("Значение \"БОРЩ\" поля \"Наименование\" уже имеется в другой строке справочника. Продолжить "
              "сохранение?"));
        EXPECT_FALSE(e.save());
        EXPECT_EQ(e.takeFocus().index, 4);
    }
    {
        // A negative loss is refused on the heat-loss page.
        TechCardEditor e(env.session());
        ASSERT_EQ(e.load(data.puree, 0, false), TechCardEditor::LoadStatus::Loaded);
        // The index in the focus request is that of the loss box, so the editor can lead the user
        // to the very box at fault.
        e.setLossText(1, S("-2"));
        EXPECT_FALSE(e.save());
        const FocusRequest focus = e.takeFocus();
        EXPECT_EQ(focus.where, CardFocus::Loss);
        EXPECT_EQ(focus.index, 1);
    }
    {
        // The planned cost is money, a vitamin an amount its column holds: past them the card is refused
        // naming the field and its range.
        const QString forty(40, u'1');
        // Forty ones are about 1.1 × 10^39, which is past both limits: 10^11 for the cost and
        // about 3.4 × 10^38 for a vitamin.
        for (const bool cost : { true, false }) {
            SCOPED_TRACE(cost ? "cost" : "vitamin");
            TechCardEditor e(env.session());
            ASSERT_EQ(e.load(data.puree, 0, false), TechCardEditor::LoadStatus::Loaded);
            // The vitamins come last in the composition, so the last box is one of them, and the
            // check of the leading $ confirms it before the box is used.
            const int vitamin = static_cast<int>(e.composition.size()) - 1;
            ASSERT_TRUE(e.composition[vitamin].name.startsWith(u'$'));
            if (cost)
                e.setFieldText(8, forty);
            else
                e.setChemistryText(vitamin, forty);
            env.prompt().messages.clear();
            EXPECT_FALSE(e.save());
            ASSERT_EQ(env.prompt().messages.size(), 1);
            EXPECT_EQ(env.prompt().messages[0].text,
                u"Значение \""_s + forty + u"\" поля \""_s
                    + (cost ? e.fields.fields[8].d.caption
                                + u"\" не корректно: больше 100000000000. Введите число от 0 до "
                                  u"100000000000."_s
                            : e.composition[vitamin].caption
                                + u"\" не корректно: больше 340282346638528860000000000000000000000. Введите число не "
                                  u"меньше 0."_s));
        }
    }
    {
        // A new card whose vitamin rows cannot be written: nothing of it stays.
        ASSERT_TRUE(Sql::execute(*db, S("ALTER TABLE card_vitamin RENAME TO card_vitamin_away")));
        // The card's own table can still be written here. Only a transaction around both tables
        // can keep the card's row from staying behind when its vitamins fail.
        TechCardEditor e(env.session());
        ASSERT_EQ(e.load(0, data.soups, false), TechCardEditor::LoadStatus::Loaded);
        e.setFieldText(2, S("900"));
        e.setFieldText(4, S("Каша"));
        env.prompt().messages.clear();
        EXPECT_FALSE(e.save());
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_TRUE(env.prompt().messages[0].text.startsWith(S("Возникла ошибка при сохранении данных.")));
        // The id stays 0 after the failure, so the editor still treats the card as a new one and
        // doesn't point to a row that was never kept.
        EXPECT_EQ(e.cardId(), 0);
        ASSERT_TRUE(Sql::execute(*db, S("ALTER TABLE card_vitamin_away RENAME TO card_vitamin")));
    }
    EXPECT_EQ(dump(S("card_recipes")), cards);
}

TEST_F(CardEditorTest, FieldAndBoxChecksWhenTheFocusLeaves)
{
    // The outcome is worked out while the table of cases is built, so the loop only compares. A
    // notice merely informs, while a warning means that the text is refused.
    struct Case {
        const char* name;
        LeaveOutcome outcome;
        const char* text;
        const char* notice;
        bool refused;
    };
    // The positions are the ones used with setFieldText above: 8 is the planned cost and 4 the
    // name.
    const FieldDescriptor cost = TechCardFieldTable({})[8];
    const FieldDescriptor name = TechCardFieldTable({})[4];
    // The text returned may differ from the text typed: the point of -5.5 becomes a comma. A
    // negative cost brings a notice but passes here, and a negative composition box passes with no
    // notice at all.
    const Case cases[] = {
        { "abbreviation point in a name", TechFieldLeft(name, S("Суп с гренк."), false), "Суп с гренк,", "", false },
        { "a number keeps its point", TechFieldLeft(name, S("12.1"), true), "12.1", "", false },
        { "negative cost", TechFieldLeft(cost, S("-5.5"), false), "-5,5", "Вы ввели отрицательное значение!", false },
        { "empty cost", TechFieldLeft(cost, S(""), false), "", "", false },
        { "letters in a box", CompositionBoxLeft(S("1.2x")), "1,2x", "", true },
        { "negative box: no notice", CompositionBoxLeft(S("-1")), "-1", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.outcome.text, S(c.text));
        EXPECT_EQ(c.outcome.notice, S(c.notice));
        EXPECT_EQ(!c.outcome.warning.isEmpty(), c.refused);
    }
    EXPECT_EQ(GramsLeft(S("50")).grams, 50);
    // The escape takes exactly four hex digits, so this is a 1, a no-break space and 000. The
    // space is accepted as a separator of thousands.
    EXPECT_EQ(GramsLeft(S("1\u00A0000")).grams, 1000);
    // Zero grams are refused with a warning, while a negative number is answered with a notice.
    EXPECT_FALSE(GramsLeft(S("0")).warning.isEmpty());
    EXPECT_FALSE(GramsLeft(S("-3")).notice.isEmpty());
    // Grams of output are whole: a fraction or an exponent is refused, never read as 1 or 1000.
    for (const char* none : { "1,5", "1e3", "12abc" }) {
        EXPECT_FALSE(GramsLeft(S(none)).warning.isEmpty()) << none;
        EXPECT_FALSE(GramsLeft(S(none)).grams) << none;
    }
    // The vitamins carry their unit as the nutrients do.
    EXPECT_EQ(ChemistryCaptions(CompositionFieldTable({ { 1, S("C") }, { 2, S("Ca") } })),
        (QStringList { S("Белки, г"), S("Жиры, г"), S("Углеводы, г"), S("Калорий, ккал"), S("C, мг"), S("Ca, мг") }));
    // The chemistry check: a sign fails, a plain fraction passes.
    const QList<FieldDescriptor> rows = CompositionFieldTable({});
    // Only the protein varies. Fat and carbohydrates are filled, so they can't cause a refusal,
    // and the calories stay empty, which the check allows.
    const auto boxes = [](const char* protein) {
        return QList<CompositionBox> { { S(protein), {} }, { S("1"), {} }, { S("1"), {} }, { S(""), {} } };
    };
    // An empty result means that no fault was found. Otherwise the result carries the message for
    // the user.
    EXPECT_FALSE(CheckChemistryFields(S("products"), rows, boxes("0,5")));
    EXPECT_EQ(CheckChemistryFields(S("products"), rows, boxes("+1"))->message,
        S("Значение \"+1\" поля \"Белки, г\" не корректно: не число. Введите число не меньше 0."));
    // A heat loss is a percentage, and its refusal names the loss, not the component's amount.
    EXPECT_FALSE(CheckChemistryFields(S("products"), rows, boxes("12,5"), true));
    // The form of the text is checked before its range: 1e3 would also be above 100, but it is
    // reported as no number.
    for (const auto& [loss, fault] :
        { std::pair { "-5", "меньше 0" }, std::pair { "101", "больше 100" }, std::pair { "1e3", "не число" } })
        EXPECT_EQ(CheckChemistryFields(S("products"), rows, boxes(loss), true)->message,
            S("Значение \"") + S(loss) + S("\" поля \"Потери при тепловой обработке, % (Белки)\" не корректно: ")
                + S(fault) + S(". Введите число от 0 до 100."))
            << loss;
    // A vitamin may stay empty; filled, it holds an amount as a person types one: no exponent, no sign.
    const QList<FieldDescriptor> withVitamin = CompositionFieldTable({ { 1, S("C") } });
    // The vitamin is the fifth box, after the four nutrients, in the same order as the field table
    // made above.
    const auto vitamin = [](const char* text) {
        return QList<CompositionBox> { { S("1"), {} }, { S("1"), {} }, { S("1"), {} }, { S(""), {} }, { S(text), {} } };
    };
    for (const char* fine : { "", "0,5", "1\u00A0000" })
        EXPECT_FALSE(CheckChemistryFields(S("products"), withVitamin, vitamin(fine))) << fine;
    // An exponent is refused even where its value would fit, as with 1e2. A minus sign is read as
    // part of a number, so -5 fails on the range and not on the form.
    for (const auto& [none, fault] : { std::pair { "nan", "не число" }, std::pair { "inf", "не число" },
             std::pair { "1e400", "не число" }, std::pair { "1e2", "не число" }, std::pair { "-5", "меньше 0" },
             std::pair {
                 "1111111111111111111111111111111111111111", "больше 340282346638528860000000000000000000000" } })
        EXPECT_EQ(CheckChemistryFields(S("products"), withVitamin, vitamin(none))->message,
            S("Значение \"") + S(none) + S("\" поля \"C\" не корректно: ") + S(fault)
                + S(". Введите число не меньше 0."));
}

TEST_F(CardEditorTest, DeletedRowsLeaveNoSaveWaiting)
{
    TechCardEditor e(env.session());
    ASSERT_EQ(e.load(data.borsch, 0, false), TechCardEditor::LoadStatus::Loaded);
    // The deletion is reported to an editor with no edits of its own, so it must not be left
    // looking changed.
    e.rowsDeleted(true);
    EXPECT_FALSE(e.hasUnsavedEdits());
    // With nothing to save this returns true at once, and true tells the calling command that it
    // may go on.
    EXPECT_TRUE(e.EnsureCardSaved(true, false));
    // With edits waiting, the command goes on once they are saved.
    e.setFieldText(3, S("15"));
    EXPECT_TRUE(e.EnsureCardSaved(true, false));
    // Read from the database, because a result of true alone would not show that the waiting edit
    // was written.
    EXPECT_EQ(value("SELECT numrec AS v FROM card_recipes WHERE id = ?", { data.borsch }).toString(), S("15"));
}

} // namespace
