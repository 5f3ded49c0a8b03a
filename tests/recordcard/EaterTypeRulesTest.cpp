// A new or copied type of eaters (mode 3) takes the outputs, norms, dish volumes and physiological
// norms of another type of eaters.
#include "recordcard/DishRuleFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks what a new type of eaters takes over from an existing one once its own row is stored.
// SetUp gives types 1 and 2 different amounts, so a sum or a single value tells which one was the
// source. save() loads the card, inserts the new row and runs the afterWrite hooks, which ask
// their questions on the way; answers and choices must therefore be queued before it is called. A
// copy takes type 1 from its card, while a plain new type has its source chosen in the prompt. The
// tests then read the rows under the new key and the messages.
class EaterTypeRulesTest : public DishRuleFixture {
protected:
    void SetUp() override
    {
        DishRuleFixture::SetUp();
        exec(u"INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2)"_s);
        // Type 2 starts with status 0; the test that offers it for choice sets it to -1 first.
        exec(u"INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
             "(1, 'Взрослые', 'В', -1, 1), (2, 'Дети', 'Д', 0, 1)"_s);
        // Type 1 has two outputs with 250 + 10 + 200 = 460 in the first two columns; type 2 has a
        // single 150.
        exec(u"INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) VALUES "
             "(5, 1, 250, 10, 0), (6, 1, 200, 0, 0), (5, 2, 150, 0, 0)"_s);
        exec(u"INSERT INTO norms (id, id_type_eating, norm, id_product, gname) VALUES (1, 1, 100, 7, 'Хлеб'), "
             "(2, 1, 50, 8, 'Масло'), (3, 2, 30, 7, 'Хлеб')"_s);
        // Points hang on the key of a norm, not on a type of eaters, so a copied norm needs points
        // under its own new key. Type 1 has 40 + 60 + 50 = 150 in total, type 2 has 30.
        exec(
            u"INSERT INTO norms_point (id_norms, id_eating, kol) VALUES (1, 1, 40), (1, 2, 60), (2, 1, 50), (3, 1, 30)"_s);
        exec(
            u"INSERT INTO sobblud (id_type_eating, id_eating, objemMin, objemMax, status) VALUES (1, 1, 300, 400, -1)"_s);
        // Two physiological norms of the source, each with vitamins of its own.
        exec(u"INSERT INTO fnorms (idf, id_type_eating, nfat, nprotein) VALUES (1, 1, 80, 90), (2, 1, 70, 85), "
             "(3, 2, 60, 70)"_s);
        exec(
            u"INSERT INTO fnorms_vit (idf, kol, id_vitamin) VALUES (1, 1.5, 1), (1, 2.5, 2), (2, 3.5, 1), (3, 9, 1)"_s);
    }
    // Saves a new type of eaters (or a copy of type 1) as the service does: the row, then the follow-up.
    bool save(bool copy, qint64 newId = 10)
    {
        // A copy is loaded from row 1 in copy mode, a new type with key 0.
        card = load(request(WindowState::EaterTypes, copy ? 1 : 0, copy));
        // Field 1 is the short name, which the closing messages quote; the row inserted below has
        // the same one.
        card.fields[1].value = u"Н"_s;
        // The row has to exist before the hook, which runs after the write. Its status -1 would
        // also make the new type a candidate for its own source.
        exec(u"INSERT INTO type_eating (id, ename, shname, status) VALUES (?, 'Новые', 'Н', -1)"_s, { newId });
        // Both kinds of save insert, so a copy too is saved under newId and not under the key of
        // type 1.
        auto ctx = context(card, WindowState::EaterTypes, newId, true);
        return run(&RecordRule::afterWrite, ctx);
    }

    CardModel card;
};

TEST_F(EaterTypeRulesTest, ACopyTakesEverythingOfTheCopiedType)
{
    prompt().answer(Prompt::Answer::Yes, u"Скопировать выходы для нового типа довольствующихся"_s);
    // This text starts with the note about the outputs because the first answer was Yes; after No
    // the question comes without it.
    prompt().answer(Prompt::Answer::Yes, u"Выходы добавлены (скопированы). Добавить (скопировать) нормы питания"_s);
    ASSERT_TRUE(save(true));
    // The copied card already names the source, so no choice of a type is asked for.
    EXPECT_TRUE(prompt().choices.isEmpty());
    EXPECT_EQ(count(u"SELECT count(*) FROM output WHERE id_type_eating = 10"_s), 2);
    EXPECT_EQ(count(u"SELECT sum(output1 + output2) FROM output WHERE id_type_eating = 10"_s), 460);
    EXPECT_EQ(count(u"SELECT count(*) FROM norms WHERE id_type_eating = 10"_s), 2);
    // Joined through the keys of the new norms: 150 shows that both norms got their points. Points
    // left on the source's norms alone would not be found here.
    EXPECT_EQ(
        count(u"SELECT sum(p.kol) FROM norms_point p JOIN norms n ON n.id = p.id_norms WHERE n.id_type_eating = 10"_s),
        150);
    EXPECT_EQ(count(u"SELECT count(*) FROM sobblud WHERE id_type_eating = 10 AND objemMax = 400 AND status = -1"_s), 1);
    // Each new physiological norm carries the vitamins of its own source row.
    auto q = Sql::select(*db,
        u"SELECT f.nfat, group_concat(v.kol, '/') FROM fnorms f JOIN fnorms_vit v ON v.idf = f.idf "
        "WHERE f.id_type_eating = 10 GROUP BY f.idf ORDER BY f.idf"_s);
    ASSERT_TRUE(q);
    QStringList rows;
    while (q->next())
        rows.append(q->value(0).toString() + u':' + q->value(1).toString());
    EXPECT_EQ(rows, (QStringList { u"80:1.5/2.5"_s, u"70:3.5"_s }));
    EXPECT_EQ(prompt().messageTexts().last(),
        u"Добавление (копирование) физиологических норм и норм питания для нового типа довольствующихся \"Н\" "
        "завершено. При необходимости отредактируйте данные в справочниках \"Нормы питания\", \"Суммарные объемы "
        "блюд\" и \"Физиологические нормы\"."_s);
}

TEST_F(EaterTypeRulesTest, ANewTypeCopiesFromTheTypeChosenOnce)
{
    // Puts both existing types on allowance so that both are offered; save() adds the new one
    // afterwards.
    exec(u"UPDATE type_eating SET status = -1"_s);
    prompt().answer(Prompt::Answer::Yes, u"Скопировать выходы"_s);
    // One queued choice has to serve the outputs, the norms and the physiological norms alike; the
    // count of choices below confirms it.
    prompt().answerChoice(2);
    prompt().answer(Prompt::Answer::Yes, u"Выходы добавлены (скопированы)."_s);
    ASSERT_TRUE(save(false));
    ASSERT_EQ(prompt().choices.size(), 1);
    // The new type itself (on allowance too) is not offered.
    EXPECT_EQ(prompt().choices[0].second, (QList<qint64> { 1, 2 }));
    EXPECT_EQ(
        prompt().choices[0].first, u"Добавление (копирование) типа довольствующихся|Выберите тип довольствующегося:"_s);
    // 150, 30 and 9 belong to type 2; type 1 would have given other values in all three tables.
    EXPECT_EQ(count(u"SELECT output1 FROM output WHERE id_type_eating = 10"_s), 150);
    EXPECT_EQ(count(u"SELECT norm FROM norms WHERE id_type_eating = 10"_s), 30);
    EXPECT_EQ(count(u"SELECT kol FROM fnorms_vit v JOIN fnorms f ON f.idf = v.idf WHERE f.id_type_eating = 10"_s), 9);
}

TEST_F(EaterTypeRulesTest, NoChoiceEndsTheSaveWithNothingCopied)
{
    prompt().answer(Prompt::Answer::Yes, u"Скопировать выходы"_s);
    // A choice closed without an answer ends the save silently, with false and no message.
    prompt().answerChoice(std::nullopt);
    EXPECT_FALSE(save(false));
    EXPECT_TRUE(prompt().messages.isEmpty());

    prompt().answer(Prompt::Answer::Yes, u"Скопировать выходы"_s);
    // The answer -1, by contrast, is met with a message, though the save ends with false as well.
    prompt().answerChoice(-1);
    // Key 11, because the first save has already inserted type 10 and the hook's refusal doesn't
    // take that row back.
    EXPECT_FALSE(save(false, 11));
    EXPECT_EQ(prompt().messageTexts(),
        QStringList { u"Не был выбран тип довольствующихся. Добаление(копирование) невозможно."_s });
    EXPECT_EQ(count(u"SELECT count(*) FROM output WHERE id_type_eating IN (10, 11)"_s), 0);
}

TEST_F(EaterTypeRulesTest, DecliningTheOutputsStillOffersTheNorms)
{
    // Nobody else on allowance: after No the norms are offered all the same, without the prefix.
    exec(u"UPDATE type_eating SET status = 0"_s);
    // Leaves the source without physiological norms. The save still succeeds and the norms are
    // copied, but the closing message tells that the physiological ones were not.
    exec(u"DELETE FROM fnorms"_s);
    prompt().answer(Prompt::Answer::No, u"Скопировать выходы"_s);
    prompt().answer(Prompt::Answer::Yes, u"Добавить (скопировать) нормы питания"_s);
    ASSERT_TRUE(save(true));
    EXPECT_FALSE(prompt().questions.last().text.startsWith(u"Выходы добавлены"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM output WHERE id_type_eating = 10"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM norms WHERE id_type_eating = 10"_s), 2);
    EXPECT_EQ(prompt().messageTexts(),
        QStringList { u"Добавление (копирование) физиологических норм для нового типа довольствующихся \"Н\" не "
                      "удалось. При необходимости отредактируйте данные в справочнике \"Физиологические нормы\" "
                      "вручную."_s });
}

TEST_F(EaterTypeRulesTest, StaleRowsOfTheNewKeyAreRemovedFirst)
{
    // Rows left under key 10 before that type exists. The vitamin row names no type of eaters,
    // just idf 9, so it can be found through its fnorms row alone.
    exec(u"INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (9, 10, 1)"_s);
    exec(u"INSERT INTO fnorms (idf, id_type_eating) VALUES (9, 10)"_s);
    exec(u"INSERT INTO fnorms_vit (idf, kol, id_vitamin) VALUES (9, 1, 1)"_s);
    // Both copies are declined, so the empty tables below come from the clearing itself and not
    // from a copy that replaced the rows.
    prompt().answer(Prompt::Answer::No);
    prompt().answer(Prompt::Answer::No);
    ASSERT_TRUE(save(true));
    EXPECT_EQ(count(u"SELECT count(*) FROM output WHERE id_type_eating = 10"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM fnorms_vit WHERE idf = 9"_s), 0);
}

} // namespace
