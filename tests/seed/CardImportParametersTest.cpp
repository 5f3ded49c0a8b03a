// The checks and results of the card import parameters, and a card written from corrected answers.
#include "SeedFixture.h"

#include "imports/CardImport.h"
#include "imports/CardImportParameters.h"
#include "imports/StandardDataImport.h"
#include "sql/Sql.h"

namespace {

CardImportAnswers validAnswers()
{
    CardImportAnswers a;
    a.cardName = QStringLiteral("Суп");
    a.cardNumber = QStringLiteral("12");
    a.collection = { QStringLiteral("Сборник"), 1 };
    a.category = { QStringLiteral("Первые блюда"), 0 };
    a.culinary = { QStringLiteral("Варка"), 3 };
    a.outputs = { { 1, QStringLiteral("250"), {}, {} }, { 2, QStringLiteral("12,5"), QStringLiteral("x"), {} } };
    a.diets = { { 5, true }, { 6, false }, { 7, true } };
    return a;
}

} // namespace

TEST(CardImportParameters, RefusalsComeInTheirOrder)
{
    const struct {
        const char* name;
        void (*change)(CardImportAnswers&);
        const char* message;
        CardImportField field;
        int tab;
    } cases[] = {
        { "no name", [](CardImportAnswers& a) { a.cardName.clear(); },
            "Обязательно заполните название технологической карты.", CardImportField::Name, -1 },
        { "no number", [](CardImportAnswers& a) { a.cardNumber.clear(); },
            "Обязательно заполните номер технологической карты.", CardImportField::Number, -1 },
        { "typed collection naming no item",
            [](CardImportAnswers& a) {
                a.collection = { QStringLiteral("Другой"), -1 };
            },
            "Обязательно выберите сборник рецептур.", CardImportField::Collection, -1 },
        { "no category", [](CardImportAnswers& a) { a.category.key = -1; }, "Обязательно выберите категорию блюд.",
            CardImportField::Category, -1 },
        { "no kind of processing", [](CardImportAnswers& a) { a.culinary.key = -1; },
            "Обязательно выберите вид кулинарной обработки.", CardImportField::Culinary, -1 },
        { "first tab 0,0", [](CardImportAnswers& a) { a.outputs[0].output1 = QStringLiteral("0,0"); },
            "Выход блюда должен быть больше нуля.", CardImportField::Output, 0 },
        { "last tab empty is refused too", [](CardImportAnswers& a) { a.outputs[1].output1.clear(); },
            "Выход блюда должен быть больше нуля.", CardImportField::Output, 1 },
    };
    EXPECT_FALSE(CheckCardImportAnswers(validAnswers()));
    for (const auto& c : cases) {
        CardImportAnswers a = validAnswers();
        c.change(a);
        const auto refusal = CheckCardImportAnswers(a);
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(refusal->field, c.field) << c.name;
        EXPECT_EQ(refusal->tab, c.tab) << c.name;
    }
    CardImportAnswers negative = validAnswers();
    negative.outputs[0].output1 = QStringLiteral("-5");
    EXPECT_FALSE(CheckCardImportAnswers(negative));
}

// An output is the number its text begins with: group spaces of any kind are skipped (a no-break space
// cut "1 000" to 1); a text that begins with no number is an output of 0, refused.
TEST(CardImportParameters, OutputsAreTheNumbersTheirTextsBeginWith)
{
    const struct {
        const char* typed;
        double output;
    } cases[] = {
        { "12,5", 12.5 },
        { "12.5", 12.5 },
        { "1\u00A0000", 1000 },
        { "1\u00A0000,5", 1000.5 },
        { "1 000", 1000 },
        { "-5", -5 },
        { "abc", 0 },
        { "1e3", 1000 },
        { "12 г", 12 },
        { "200/150", 200 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_DOUBLE_EQ(ImportOutputValue(typed), c.output) << c.typed;
        CardImportAnswers a = validAnswers();
        a.outputs[0].output1 = typed;
        EXPECT_EQ(CheckCardImportAnswers(a).has_value(), c.output == 0) << c.typed;
    }
}

TEST(CardImportParameters, AnswersBecomeTheImportState)
{
    CardImportState state;
    state.ImportCategoryId = 9; // found by the import, replaced by the new category asked for
    state.ImportCollectionName = QStringLiteral("из файла");
    state.ImportDietLinks = { { QStringLiteral("старое"), 1 } };
    ApplyCardImportAnswers(validAnswers(), state);
    EXPECT_EQ(state.ImportCardName, QStringLiteral("Суп"));
    EXPECT_EQ(state.ImportCollectionId, 1);
    EXPECT_EQ(state.ImportCollectionName, QStringLiteral("из файла"));
    EXPECT_EQ(state.ImportCategoryName, QStringLiteral("Первые блюда"));
    EXPECT_EQ(state.ImportCategoryId, -1);
    EXPECT_EQ(state.ImportCulinaryId, 3);
    ASSERT_EQ(state.ImportOutputs.size(), 2);
    EXPECT_DOUBLE_EQ(state.ImportOutputs[1].output1, 12.5);
    EXPECT_DOUBLE_EQ(state.ImportOutputs[1].output2, 0);
    EXPECT_EQ(state.ImportOutputs[1].typeEatingId, 2);
    ASSERT_EQ(state.ImportDietLinks.size(), 2);
    EXPECT_EQ(state.ImportDietLinks[1].typeMenuId, 7);
    EXPECT_EQ(state.ImportDietLinks[1].cardName, QStringLiteral("Суп"));
}

TEST(CardImportParameters, DietPages)
{
    // Eleven boxes: one page; 45: a second page and no third.
    EXPECT_EQ(DietPages::forward(0, 11), 0);
    EXPECT_EQ(DietPages::forward(0, 45), 2);
    EXPECT_EQ(DietPages::forward(2, 45), 2);
    EXPECT_EQ(DietPages::forward(0, 0), 0);
    EXPECT_EQ(DietPages::back(0), 0);
    EXPECT_EQ(DietPages::back(2), 0);
    EXPECT_TRUE(DietPages::shown(29, 0));
    EXPECT_FALSE(DietPages::shown(30, 0));
    EXPECT_TRUE(DietPages::shown(44, 2));
}

TEST_F(SeedTest, ACardIsWrittenFromTheCorrectedParameters)
{
    (void)ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
    const qint64 type = value(QStringLiteral("SELECT id FROM type_eating WHERE shname = 'Взрослые'")).toLongLong();
    const qint64 diet = value(QStringLiteral("SELECT id FROM type_menu WHERE tname = 'Детская диета'")).toLongLong();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(SeedData::collection().constData()));
    const pugi::xml_node soup = doc.document_element().child("recipe");
    int shown = 0;
    ctx->confirmCard = [&](CardImportState& state) {
        ++shown;
        EXPECT_EQ(state.ImportCardName, QStringLiteral("Суп с клецками"));
        CardImportAnswers a;
        a.cardName = QStringLiteral("Суп с клецками 2");
        a.cardNumber = QStringLiteral("13");
        a.collection = { QStringLiteral("Новый сборник"), 0 };
        a.category = { {}, state.ImportCategoryId };
        a.culinary = { {}, state.ImportCulinaryId };
        a.outputs = { { type, QStringLiteral("300"), {}, {} } };
        a.diets = { { diet, true } };
        EXPECT_FALSE(CheckCardImportAnswers(a));
        ApplyCardImportAnswers(a, state);
        return true;
    };
    const qint64 card = ImpRecipe(*ctx, soup, 1);
    EXPECT_EQ(shown, 1);
    ASSERT_GT(card, 0);
    // A new collection was asked for although the file's one exists: a row of its own.
    EXPECT_EQ(count(QStringLiteral("RECEPTUR")), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT c.id_receptur = (SELECT max(ID) FROM RECEPTUR) AND c.number = '13' "
                                   "FROM card_recipes c WHERE c.id = ?"),
                  { card })
                  .toInt(),
        1);
    EXPECT_EQ(
        value(QStringLiteral("SELECT group_concat(id_type_menu) FROM complect WHERE id_card_recipes = ?"), { card })
            .toLongLong(),
        diet);
    EXPECT_EQ(value(QStringLiteral("SELECT output1 FROM output WHERE id_card_recipe = ?"), { card }).toInt(), 300);

    ctx->confirmCard = [](CardImportState&) { return false; };
    const qint64 cards = count(QStringLiteral("card_recipes"));
    EXPECT_EQ(ImpRecipe(*ctx, soup, 1), 0);
    EXPECT_EQ(count(QStringLiteral("card_recipes")), cards);
}
