// Copying child rows between owners in one step, and a dish's recipe into another dish: what is
// copied, what the target keeps, the questions, the refused overlaps and nesting cycles.
#include "reference/BulkCopy.h"

#include "reference/ReferenceDbTest.h"

using namespace Qt::StringLiterals;

namespace {

using A = Prompt::Answer;
using K = BulkCopyKind;

using BulkCopyTest = ReferenceDbTest;

TEST_F(BulkCopyTest, NormsReplaceOrCompleteWithTheirPerMealAmounts)
{
    const qint64 potatoNorm = LookupValue(
        db, u"SELECT id FROM norms WHERE id_type_eating = ? AND id_product = ?"_s, u"id"_s, { d.kids, d.potato })
                                  .id();
    insert(u"norms_point"_s, { { u"id_norms"_s, potatoNorm }, { u"id_eating"_s, d.breakfast }, { u"kol"_s, 30 } });
    insert(u"norms_point"_s, { { u"id_norms"_s, potatoNorm }, { u"id_eating"_s, d.lunch }, { u"kol"_s, 70 } });
    // The target already has a milk norm of its own.
    insert(u"norms"_s, { { u"id_type_eating"_s, d.staff }, { u"id_product"_s, d.milk }, { u"norm"_s, 7 } });

    EXPECT_EQ(BulkCopySourceRefusal(env.session(), K::Norms, d.retired, u"Архив"_s),
        u"У выбранного типа довольствующихся \"Архив\" нет данных о нормах. Копирование невозможно."_s);
    EXPECT_FALSE(BulkCopySourceRefusal(env.session(), K::Norms, d.kids, u"Д37"_s));

    // No completes: the milk norm stays as it was, the other products come with their amounts.
    prompt().answer(A::No, u"\"Да\" - заменить данные, \"Нет\" - дозаписать данные."_s);
    BulkCopyResult r = RunBulkCopy(env.session(), K::Norms, d.kids, d.staff);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.selectFilter, d.staff);
    EXPECT_EQ(prompt().messageTexts().last(), u"Копирование выполнено."_s);
    EXPECT_EQ(
        count(u"SELECT * FROM norms WHERE id_type_eating = ? AND id_product = ? AND norm = 7"_s, { d.staff, d.milk }),
        1);
    const qint64 copy = LookupValue(
        db, u"SELECT id FROM norms WHERE id_type_eating = ? AND id_product = ?"_s, u"id"_s, { d.staff, d.potato })
                            .id();
    EXPECT_EQ(count(u"SELECT * FROM norms_point WHERE id_norms = ?"_s, { copy }), 2);
    EXPECT_EQ(count(u"SELECT * FROM norms_point WHERE id_norms = ?"_s, { potatoNorm }), 2);

    // Yes replaces: the target ends with exactly the source's norms, and no amounts of the old ones.
    prompt().answer(A::Yes);
    r = RunBulkCopy(env.session(), K::Norms, d.kids, d.staff);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(count(u"SELECT * FROM norms WHERE id_type_eating = ? AND norm = 7"_s, { d.staff }), 0);
    EXPECT_EQ(count(u"SELECT * FROM norms WHERE id_type_eating = ?"_s, { d.staff }), 3);
    EXPECT_EQ(count(u"SELECT * FROM norms_point WHERE id_norms NOT IN (SELECT id FROM norms)"_s), 0);
}

TEST_F(BulkCopyTest, SeasonalPeriodsThatOverlapAreNotCopiedAcrossTheYearEnd)
{
    // The potato's period runs from 1.09 to 28.02, over the year end.
    const qint64 beet = insert(u"products"_s, { { u"pname"_s, u"Свекла"_s } });
    insert(u"sezon"_s,
        { { u"id_product"_s, d.carrot }, { u"day_n"_s, 15 }, { u"mes_n"_s, 0 }, { u"day_o"_s, 10 }, { u"mes_o"_s, 1 },
            { u"proz"_s, 10 } });
    insert(u"sezon"_s,
        { { u"id_product"_s, beet }, { u"day_n"_s, 1 }, { u"mes_n"_s, 3 }, { u"day_o"_s, 30 }, { u"mes_o"_s, 5 },
            { u"proz"_s, 10 } });

    BulkCopyResult r = RunBulkCopy(env.session(), K::SeasonalLosses, d.potato, d.carrot);
    EXPECT_FALSE(r.copied);
    EXPECT_EQ(prompt().messageTexts(),
        QStringList { u"Процент сезонных отходов 30% на период с 1.09 по 28.02 не будет скопирован, так как в продукте "
                      u"\"Морковь\" уже добавлен процент."_s });
    EXPECT_EQ(count(u"SELECT * FROM sezon WHERE id_product = ?"_s, { d.carrot }), 1);

    r = RunBulkCopy(env.session(), K::SeasonalLosses, d.potato, beet);
    EXPECT_TRUE(r.copied);
    EXPECT_EQ(r.selectFilter, beet);
    EXPECT_EQ(prompt().messageTexts().last(), u"Копирование выполнено."_s);
    EXPECT_EQ(count(u"SELECT * FROM sezon WHERE id_product = ? AND day_n = 1 AND mes_n = 8 AND day_o = 28 AND "
                    u"mes_o = 1 AND proz = 30"_s,
                  { beet }),
        1);
}

TEST_F(BulkCopyTest, SubstitutesAndOutputs)
{
    // Substitutes: only the missing pairs are added and counted; the second copy adds and says nothing.
    BulkCopyResult r = RunBulkCopy(env.session(), K::Substitutes, d.potato, d.milk);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.selectFilter, d.dairy);
    EXPECT_EQ(prompt().messageTexts().last(), u"Копирование выполнено! Скопировано продуктов-заменителей - 1."_s);
    const qsizetype shown = prompt().messages.size();
    r = RunBulkCopy(env.session(), K::Substitutes, d.potato, d.milk);
    EXPECT_FALSE(r.copied);
    EXPECT_EQ(prompt().messages.size(), shown);
    EXPECT_EQ(BulkCopySourceRefusal(env.session(), K::Substitutes, d.milk, {}), std::nullopt);
    EXPECT_EQ(BulkCopySourceRefusal(env.session(), K::Substitutes, d.carrot, {}), u"Нет строк для копирования!"_s);

    // Outputs: No leaves the target as it was; Yes leaves it with exactly the source's outputs.
    prompt().answer(A::No, u"данные уже заполнены. Продолжить копирование?"_s);
    r = RunBulkCopy(env.session(), K::Outputs, d.kids, d.staff);
    EXPECT_FALSE(r.copied);
    EXPECT_EQ(count(u"SELECT * FROM output WHERE id_type_eating = ? AND output1 = 250"_s, { d.staff }), 1);
    prompt().answer(A::Yes);
    r = RunBulkCopy(env.session(), K::Outputs, d.kids, d.staff);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(prompt().messageTexts().last(), u"Копирование выполнено успешно!"_s);
    EXPECT_EQ(count(u"SELECT * FROM output a JOIN output b ON a.id_card_recipe = b.id_card_recipe AND a.output1 = "
                    u"b.output1 WHERE a.id_type_eating = ? AND b.id_type_eating = ?"_s,
                  { d.staff, d.kids }),
        2);
    EXPECT_EQ(count(u"SELECT * FROM output WHERE id_type_eating = ?"_s, { d.staff }), 2);
    const ListResult sources = OutputCopySources(env.session());
    EXPECT_FALSE(sources.failed);
    EXPECT_EQ(sources.items.size(), 2); // the retired type is not on allowance
}

TEST_F(BulkCopyTest, RecipeCopyLinksDependentLinesAndCopiesEveryColumn)
{
    ASSERT_TRUE(Sql::execute(*db,
        u"UPDATE recipes SET vih_kol = 80, brutto2 = 1.5, netto2 = 1.25 WHERE id_card_recipes = ?"_s, { d.borsch }));
    const qint64 own = insert(u"recipes"_s,
        { { u"id_card_recipes"_s, d.puree }, { u"id_product"_s, d.milk }, { u"isCard"_s, 0 }, { u"isVariant"_s, 0 },
            { u"isComment"_s, 0 } });
    prompt().answer(A::No, u"Пересчитать пищевую ценность технологической карты \"Пюре\""_s);
    prompt().answer(A::No, u"пересчитать стоимость технологической карты \"Пюре\""_s);
    EXPECT_EQ(CopyRecipe(env.session(), d.borsch, d.puree), RecipeCopyStatus::Copied);
    EXPECT_FALSE(prompt().pendingAnswers());

    struct Line {
        qint64 id, product, main;
        bool variant, comment, nested;
        int vihKol;
        double brutto2;
    };
    QList<Line> lines;
    ASSERT_TRUE(Sql::forEachRow(*db,
        u"SELECT id, id_product, id_MainCard, isVariant, isComment, isCard, vih_kol, brutto2 FROM recipes "
        u"WHERE id_card_recipes = ? AND id <> ? ORDER BY id"_s,
        { d.puree, own }, [&lines](const QSqlQuery& q) {
            lines.append(
                { q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), Sql::toBool(q.value(3)),
                    Sql::toBool(q.value(4)), Sql::toBool(q.value(5)), q.value(6).toInt(), q.value(7).toDouble() });
        }));
    // Reading order: the potato line with its variant, the nested broth, then the comment (which has no
    // main line of its own and goes with the main line copied just before it).
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].product, d.potato);
    EXPECT_EQ(lines[0].main, 0);
    EXPECT_TRUE(lines[1].variant);
    EXPECT_EQ(lines[1].main, lines[0].id);
    EXPECT_TRUE(lines[2].nested);
    EXPECT_EQ(lines[2].product, d.broth);
    EXPECT_TRUE(lines[3].comment);
    EXPECT_EQ(lines[3].main, lines[2].id);
    for (const Line& line : lines) {
        EXPECT_EQ(line.vihKol, 80);
        EXPECT_DOUBLE_EQ(line.brutto2, 1.5);
    }
    // The target's own line stays.
    EXPECT_EQ(count(u"SELECT * FROM recipes WHERE id = ?"_s, { own }), 1);
}

TEST_F(BulkCopyTest, RecipeCopyRefusals)
{
    EXPECT_EQ(CopyRecipe(env.session(), d.borsch, d.borsch), RecipeCopyStatus::SameDish);
    EXPECT_EQ(CopyRecipe(env.session(), d.puree, d.borsch), RecipeCopyStatus::NoLines);
    EXPECT_EQ(RecipeHasLines(env.session(), d.puree), false);

    // The borsch holds the broth: its lines in the broth would nest the broth in itself.
    const qint64 before = count(u"SELECT * FROM recipes"_s);
    EXPECT_EQ(CopyRecipe(env.session(), d.borsch, d.broth), RecipeCopyStatus::Cycle);
    EXPECT_EQ(prompt().messageTexts().last(),
        u"Невозможно копировать рецептуру блюда \"Борщ\" в блюдо \"Бульон овощной\", так как блюдо \"Бульон "
        u"овощной\" оказалось бы вложенным само в себя."_s);
    // Deeper: a dish that holds the borsch would be nested through it.
    const qint64 set = insert(u"card_recipes"_s, { { u"cname"_s, u"Комплекс"_s } });
    insert(u"recipes"_s,
        { { u"id_card_recipes"_s, set }, { u"id_product"_s, d.borsch }, { u"isCard"_s, -1 }, { u"netto"_s, 100 } });
    const qint64 holder = insert(u"card_recipes"_s, { { u"cname"_s, u"Обед"_s } });
    insert(u"recipes"_s,
        { { u"id_card_recipes"_s, holder }, { u"id_product"_s, set }, { u"isCard"_s, -1 }, { u"netto"_s, 100 } });
    EXPECT_EQ(CopyRecipe(env.session(), holder, d.broth), RecipeCopyStatus::Cycle);
    EXPECT_EQ(count(u"SELECT * FROM recipes"_s), before + 2);
}

} // namespace
