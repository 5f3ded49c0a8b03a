// The checks and results of the card import parameters, and a card written from corrected answers.
#include "SeedFixture.h"

#include "imports/CardImport.h"
#include "imports/CardImportParameters.h"
#include "imports/StandardDataImport.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;

namespace {

// One complete set of answers that passes the check, so each test can spoil a single answer and
// know what caused the refusal. Keys carry the choice: above 0 is an existing item, 0 asks for a
// new one under the given name, and -1 means nothing was chosen.
CardImportAnswers validAnswers()
{
    CardImportAnswers a;
    a.cardName = QStringLiteral("Суп");
    a.cardNumber = QStringLiteral("12");
    a.collection = { QStringLiteral("Сборник"), 1 };
    a.category = { QStringLiteral("Первые блюда"), 0 };
    a.culinary = { QStringLiteral("Варка"), 3 };
    a.outputs = { { 1, QStringLiteral("250"), {}, {} }, { 2, QStringLiteral("125"), {}, {} } };
    // Diet 6 is present but not ticked, so a test can tell a ticked diet from one that is merely
    // listed.
    a.diets = { { 5, true }, { 6, false }, { 7, true } };
    return a;
}

} // namespace

TEST(CardImportParameters, RefusalsComeInTheirOrder)
{
    // Each case spoils one answer of the valid set. The tab is -1 for a field outside the output
    // tabs, and otherwise counts from 0.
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
                // Typed text alone is no choice: with key -1 it is refused, while key 0 with a
                // name would ask for a new collection.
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
    // The unspoiled answers must pass first, or the refusals below could come from the set itself
    // and not from the change.
    EXPECT_FALSE(CheckCardImportAnswers(validAnswers()));
    for (const auto& c : cases) {
        CardImportAnswers a = validAnswers();
        c.change(a);
        const auto refusal = CheckCardImportAnswers(a);
        // Stops the test here when there is no refusal, since the next lines dereference it.
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(refusal->field, c.field) << c.name;
        EXPECT_EQ(refusal->tab, c.tab) << c.name;
    }
}

// An output is whole grams in its column's range, read as a typed number is, in any of the three boxes
// of any tab: a negative output, a fraction, an exponent, a letter or a number past the column is
// refused naming the card, the box and what is wrong, on the tab and box at fault.
TEST(CardImportParameters, OutputsAreWholeGramsInTheirColumnsRange)
{
    const struct {
        const char* typed;
        // Zero is a value and not a refusal: the empty text reads as 0 grams, so the tests below
        // must ask whether grams is present, not whether it is nonzero.
        std::optional<qint64> grams; // nullopt: refused
        const char* fault;
    } cases[] = {
        { "150", 150, "" },
        { "150,0", 150, "" },
        { "1\u00A0000", 1000, "" },
        { "1 000", 1000, "" },
        { "2147483647", 2147483647, "" },
        { "", 0, "" },
        { "-5", std::nullopt, "меньше 0" },
        { "1,5", std::nullopt, "не целое число" },
        { "1e3", std::nullopt, "не число" },
        { "0x10", std::nullopt, "не число" },
        { "abc", std::nullopt, "не число" },
        { "12 г", std::nullopt, "не число" },
        { "2147483648", std::nullopt, "больше 2147483647" },
        { "1111111111111111111111111111111111111111", std::nullopt, "больше 2147483647" },
    };
    // Both file values are halves: 12,5 goes down to 12 and 1,5 goes up to 2, so a half goes to
    // the even neighbour. Rounding halves up would give 13 here.
    EXPECT_EQ(ReadImportOutput(u"12,5"_s, OutputSource::File).grams, 12);
    EXPECT_EQ(ReadImportOutput(u"1,5"_s, OutputSource::File).grams, 2);
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const ImportOutputReading read = ReadImportOutput(typed);
        EXPECT_EQ(read.fault, QString::fromUtf8(c.fault)) << c.typed;
        // A file's output may be a decimal, rounded to whole grams; nothing else is read otherwise.
        const ImportOutputReading file = ReadImportOutput(typed, OutputSource::File);
        // The condition groups as (grams present or the fault is "not whole") ? no fault : the
        // same fault. So "1,5" is fine from a file though refused when typed, while "-5" or "abc"
        // fails alike from both sources.
        EXPECT_EQ(file.fault, c.grams || qstrcmp(c.fault, "не целое число") == 0 ? QString() : read.fault) << c.typed;
        if (c.grams) {
            EXPECT_EQ(read.grams, *c.grams) << c.typed;
        }
        // The second box of the second tab: output 1 stays 125.
        CardImportAnswers a = validAnswers();
        a.outputs[1].output2 = typed;
        const auto refusal = CheckCardImportAnswers(a);
        // The empty text is accepted here because it goes into the second box; in the first box it
        // would be refused as not above zero.
        ASSERT_EQ(refusal.has_value(), !c.grams) << c.typed;
        if (!refusal)
            continue;
        // The message quotes the trimmed text. Both arguments go into one arg call, so a percent
        // marker within the typed text would not be replaced in turn.
        EXPECT_EQ(refusal->message,
            u"Технологическая карта «Суп»: значение \"%1\" поля \"Выход2 блюда из XML\" не корректно: %2. Введите "
            u"целое число граммов от 0 до 2147483647."_s.arg(typed.trimmed(), QString::fromUtf8(c.fault)))
            << c.typed;
        EXPECT_EQ(refusal->field, CardImportField::Output);
        EXPECT_EQ(refusal->tab, 1);
        // Boxes count from 0, so 1 is the box the message calls "Выход2".
        EXPECT_EQ(refusal->output, 1);
    }
}

TEST(CardImportParameters, AnswersBecomeTheImportState)
{
    CardImportState state;
    state.ImportCategoryId = 9; // found by the import, replaced by the new category asked for
    state.ImportCollectionName = QStringLiteral("из файла");
    // A link left from before, which must be replaced and not added to.
    state.ImportDietLinks = { { QStringLiteral("старое"), 1 } };
    ApplyCardImportAnswers(validAnswers(), state);
    EXPECT_EQ(state.ImportCardName, QStringLiteral("Суп"));
    EXPECT_EQ(state.ImportCollectionId, 1);
    // The chosen collection has key 1, an existing one, so only the id is taken and the name
    // already in the state stays.
    EXPECT_EQ(state.ImportCollectionName, QStringLiteral("из файла"));
    EXPECT_EQ(state.ImportCategoryName, QStringLiteral("Первые блюда"));
    // Key 0 turns into id -1, and the new category travels by its name.
    EXPECT_EQ(state.ImportCategoryId, -1);
    EXPECT_EQ(state.ImportCulinaryId, 3);
    ASSERT_EQ(state.ImportOutputs.size(), 2);
    EXPECT_DOUBLE_EQ(state.ImportOutputs[1].output1, 125);
    // A box left empty becomes 0.
    EXPECT_DOUBLE_EQ(state.ImportOutputs[1].output2, 0);
    EXPECT_EQ(state.ImportOutputs[1].typeEatingId, 2);
    // Three diets were listed and two ticked, so 5 and 7 remain; the old link and the unticked 6
    // are gone.
    ASSERT_EQ(state.ImportDietLinks.size(), 2);
    EXPECT_EQ(state.ImportDietLinks[1].typeMenuId, 7);
    EXPECT_EQ(state.ImportDietLinks[1].cardName, QStringLiteral("Суп"));
}

TEST(CardImportParameters, DietPages)
{
    // Eleven boxes: one page; 45: a second page and no third.
    EXPECT_EQ(DietPages::forward(0, 11), 0);
    // The second page is known by 2, not 1, so a caller must pass on the value it gets back
    // instead of counting pages itself.
    EXPECT_EQ(DietPages::forward(0, 45), 2);
    EXPECT_EQ(DietPages::forward(2, 45), 2);
    EXPECT_EQ(DietPages::forward(0, 0), 0);
    EXPECT_EQ(DietPages::back(0), 0);
    EXPECT_EQ(DietPages::back(2), 0);
    // The first page ends at box 29, counting from 0; box 30 is already off it.
    EXPECT_TRUE(DietPages::shown(29, 0));
    EXPECT_FALSE(DietPages::shown(30, 0));
    EXPECT_TRUE(DietPages::shown(44, 2));
}

TEST_F(SeedTest, ACardIsWrittenFromTheCorrectedParameters)
{
    (void)ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
    // The ids are looked up by name after the package import, which brings these rows in.
    const qint64 type = value(QStringLiteral("SELECT id FROM type_eating WHERE shname = 'Взрослые'")).toLongLong();
    const qint64 diet = value(QStringLiteral("SELECT id FROM type_menu WHERE tname = 'Детская диета'")).toLongLong();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(SeedData::collection().constData()));
    // The node is only a handle into doc, so doc must outlive both ImpRecipe calls below.
    const pugi::xml_node soup = doc.document_element().child("recipe");
    int shown = 0;
    // ImpRecipe calls this with the state read from the file, and what is written into the state
    // is what gets stored. Checks inside are EXPECT, because ASSERT cannot be used in a function
    // returning a value.
    ctx->confirmCard = [&](CardImportState& state) {
        ++shown;
        EXPECT_EQ(state.ImportCardName, QStringLiteral("Суп с клецками"));
        CardImportAnswers a;
        a.cardName = QStringLiteral("Суп с клецками 2");
        a.cardNumber = QStringLiteral("13");
        a.collection = { QStringLiteral("Новый сборник"), 0 };
        // The file's own category and processing are kept by key alone, with the name left empty.
        a.category = { {}, state.ImportCategoryId };
        a.culinary = { {}, state.ImportCulinaryId };
        a.outputs = { { type, QStringLiteral("300"), {}, {} } };
        a.diets = { { diet, true } };
        EXPECT_FALSE(CheckCardImportAnswers(a));
        ApplyCardImportAnswers(a, state);
        return true;
    };
    const qint64 card = ImpRecipe(*ctx, soup, 1);
    // Without this count, a callback that never ran would leave its checks silently unmade.
    EXPECT_EQ(shown, 1);
    ASSERT_GT(card, 0);
    // A new collection was asked for although the file's one exists: a row of its own.
    EXPECT_EQ(count(QStringLiteral("RECEPTUR")), 3);
    // The largest ID is the newest collection row, so this gives 1 only if the card hangs on the
    // collection just made and has the corrected number.
    EXPECT_EQ(value(QStringLiteral("SELECT c.id_receptur = (SELECT max(ID) FROM RECEPTUR) AND c.number = '13' "
                                   "FROM card_recipes c WHERE c.id = ?"),
                  { card })
                  .toInt(),
        1);
    // With several diets the joined text would hold a comma and convert to 0, so equality also
    // proves there is exactly one link.
    EXPECT_EQ(
        value(QStringLiteral("SELECT group_concat(id_type_menu) FROM complect WHERE id_card_recipes = ?"), { card })
            .toLongLong(),
        diet);
    EXPECT_EQ(value(QStringLiteral("SELECT output1 FROM output WHERE id_card_recipe = ?"), { card }).toInt(), 300);

    // Declining the card must give 0 and write no card. The count is taken after the first card
    // was stored, so it measures this second call alone.
    ctx->confirmCard = [](CardImportState&) { return false; };
    const qint64 cards = count(QStringLiteral("card_recipes"));
    EXPECT_EQ(ImpRecipe(*ctx, soup, 1), 0);
    EXPECT_EQ(count(QStringLiteral("card_recipes")), cards);
}
