// Norms with their product groups, replacements, the vitamin rows of a physiological norm, seasonal
// periods and the cells of a menu-requirement.
#include "recordcard/rules/NormRules.h"
#include "recordcard/RecordSaveService.h"
#include "recordcard/RuleTestCard.h"
#include "recordcard/rules/MenuReqCellRule.h"
#include "recordcard/rules/SeasonAndVolumeRules.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "support/FaultyFiles.h"

using namespace Qt::StringLiterals;

namespace {

// Covers how a product group is renamed, joined or given a new norm from the card of one of its
// rows. A group is not a record of its own: it is the set of norms rows that share a name and an
// eater type, so one save may have to change several rows. The tests call checkBeforeWrite
// directly and never write the card's own row, so what groups() returns is only what the rule
// changed by itself.
class NormGroupTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        // Type 1: Крупы (2 rows, norm 50), Овощи (1 row, norm 300); type 2: Крупы (norm 40).
        exec(u"INSERT INTO norms (id, id_type_eating, id_product, gname, norm) VALUES (1, 1, 10, 'Крупы', 50), "
             "(2, 1, 11, 'Крупы', 50), (3, 1, 12, 'Овощи', 300), (4, 2, 10, 'Крупы', 40)"_s);
    }
    // The card of norm row `id` (0: a new row) with the group list of the stored names.
    CardModel normCard(qint64 id, const QString& norm)
    {
        CardModel m = card(WindowState::Norms, id);
        choose(m, u"id_type_eating"_s, 1, u"Взрослые"_s);
        choose(m, u"id_product"_s, 10, u"Гречка"_s);
        auto& group = m.fields[RuleSupport::field(m, u"gname"_s)];
        group.items = { ListItem { u"Крупы"_s, 1 }, ListItem { u"Овощи"_s, 2 } };
        // The value is a position in the list, not the key of the item: 0 is Крупы and 1 is Овощи.
        // An equal baseline makes the group count as unchanged until a test alters it.
        group.value = group.baseline = 0;
        m.LoadedGroupIndex = 0;
        if (id != 0) {
            m.hasRow = true;
            // The stored name is read back from the table, so row 1 brings "Крупы" as the old
            // group that the rule has to rename or leave.
            m.row.insert(u"gname"_s, value(u"SELECT gname FROM norms WHERE id = ?"_s, { id }));
        }
        put(m, u"norm"_s, norm);
        return m;
    }
    static void typeGroup(CardModel& m, const QString& name)
    {
        auto& group = m.fields[RuleSupport::field(m, u"gname"_s)];
        // Position -1 means that nothing is chosen in the list, which leaves the typed text as the
        // group name.
        group.value = -1;
        group.typedText = name;
    }
    QStringList groups(int type)
    {
        QStringList out;
        // Each row becomes one string such as "1:Крупы:50", so a single comparison covers id,
        // group and norm. The %g format prints 50 without a decimal part.
        auto q = Sql::select(*db,
            u"SELECT id || ':' || gname || ':' || printf('%g', norm) FROM norms WHERE id_type_eating = ? ORDER BY id"_s,
            { type });
        while (q && q->next())
            out << q->value(0).toString();
        return out;
    }
};

TEST_F(NormGroupTest, NewRowWithANewGroupAsksNothing)
{
    // The norm of 70 belongs to a group that has no rows yet, so there is nothing to rename or
    // bring into line and no reason to ask.
    CardModel m = normCard(0, u"70"_s);
    typeGroup(m, u"Бобовые"_s);
    SaveContext ctx = context(m);
    EXPECT_TRUE(NormGroupRule().checkBeforeWrite(ctx));
    EXPECT_TRUE(env.prompt().questions.isEmpty());
    EXPECT_EQ(RuleSupport::text(m, u"gname"_s), u"Бобовые"_s);
    // The name must also reach the columns to be written, since the card field alone holds only a
    // list position.
    EXPECT_EQ(ctx.columns.value(u"gname"_s).toString(), u"Бобовые"_s);
    EXPECT_EQ(groups(1), (QStringList { u"1:Крупы:50"_s, u"2:Крупы:50"_s, u"3:Овощи:300"_s }));
}

TEST_F(NormGroupTest, RenamingAGroupWithANewNormChangesItsRowsOfTheTypeOnly)
{
    CardModel m = normCard(1, u"55"_s);
    typeGroup(m, u"Крупы и злаки"_s);
    env.prompt().answer(Prompt::Answer::Yes, u"Вы ввели новое наименование группы продуктов!"_s);
    // The norm question already uses the new name, so the rename has to be settled before the
    // norm. The answers are queued in that order.
    env.prompt().answer(Prompt::Answer::Yes, u"Вы изменили норму для группы продуктов \"Крупы и злаки\"!"_s);
    SaveContext ctx = context(m);
    EXPECT_TRUE(NormGroupRule().checkBeforeWrite(ctx));
    EXPECT_EQ(groups(1), (QStringList { u"1:Крупы и злаки:55"_s, u"2:Крупы и злаки:55"_s, u"3:Овощи:300"_s }));
    // Type 2 also has a group called Крупы; it keeps its name and norm because a group belongs to
    // one eater type.
    EXPECT_EQ(groups(2), (QStringList { u"4:Крупы:40"_s }));
    // The list entry on the card is renamed too, so the open card does not go on offering a name
    // that no longer exists for this type.
    EXPECT_EQ(m.fields[RuleSupport::field(m, u"gname"_s)].items.first().text, u"Крупы и злаки"_s);
}

TEST_F(NormGroupTest, AMovedProductWithoutTheNewNormGivesItsNormToTheGroupItJoins)
{
    struct Case {
        const char* name;
        Prompt::Answer all;
        QStringList type1;
    };
    // Row 1 (Крупы, 50) chosen into Овощи (300); "Нет" to the norm keeps 50, and Овощи takes it.
    const Case cases[] = {
        { "every row of the old group moves", Prompt::Answer::Yes,
            { u"1:Овощи:50"_s, u"2:Овощи:50"_s, u"3:Овощи:50"_s } },
        // The moved row itself is filed under Овощи when the row is written.
        { "only the chosen product moves", Prompt::Answer::No, { u"1:Крупы:50"_s, u"2:Крупы:50"_s, u"3:Овощи:50"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves rows 1 to 3 in Овощи with norm 50, so names and norms are put back
        // before each case.
        exec(u"UPDATE norms SET gname = 'Крупы', norm = 50 WHERE id IN (1, 2)"_s);
        exec(u"UPDATE norms SET gname = 'Овощи', norm = 300 WHERE id = 3"_s);
        // The card already shows 300, the norm of the group being joined, yet the row was stored
        // with 50. That difference brings up the norm question.
        CardModel m = normCard(1, u"300"_s);
        put(m, u"gname"_s, 1);
        env.prompt().answer(c.all, u"Изменить группу продуктов у всех?"_s);
        env.prompt().answer(Prompt::Answer::No, u"Вы изменили норму для группы продуктов \"Овощи\"!"_s);
        SaveContext ctx = context(m);
        EXPECT_TRUE(NormGroupRule().checkBeforeWrite(ctx));
        EXPECT_FALSE(env.prompt().pendingAnswers());
        EXPECT_EQ(groups(1), c.type1);
        EXPECT_EQ(groups(2), (QStringList { u"4:Крупы:40"_s }));
        // After "No" the typed 300 gives way to 50 both on the card and in the columns to be
        // written, so the row itself cannot bring 300 back.
        EXPECT_EQ(RuleSupport::text(m, u"norm"_s), u"50"_s);
        EXPECT_DOUBLE_EQ(ctx.columns.value(u"norm"_s).toDouble(), 50);
    }
}

TEST_F(NormGroupTest, MovingOneRowAndCancellingTheNorm)
{
    CardModel m = normCard(1, u"60"_s);
    put(m, u"gname"_s, 1);
    env.prompt().answer(Prompt::Answer::No, u"Изменить группу продуктов у всех?"_s);
    env.prompt().answer(Prompt::Answer::Cancel, u"Вы изменили норму"_s);
    SaveContext ctx = context(m);
    // Cancelling the second question stops the save. The first answer has then changed no rows
    // either, so a cancelled save leaves the groups as they were.
    EXPECT_FALSE(NormGroupRule().checkBeforeWrite(ctx));
    EXPECT_FALSE(m.CardChanged);
    EXPECT_EQ(groups(1), (QStringList { u"1:Крупы:50"_s, u"2:Крупы:50"_s, u"3:Овощи:300"_s }));

    // Here the norm equals the stored 50, so only the group question is asked. Unlike a refused
    // norm change, this leaves Овощи at 300.
    CardModel same = normCard(1, u"50"_s);
    put(same, u"gname"_s, 1);
    env.prompt().answer(Prompt::Answer::No, u"Изменить группу продуктов у всех?"_s);
    SaveContext sameCtx = context(same);
    EXPECT_TRUE(NormGroupRule().checkBeforeWrite(sameCtx));
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_EQ(groups(1), (QStringList { u"1:Крупы:50"_s, u"2:Крупы:50"_s, u"3:Овощи:300"_s }));

    CardModel empty = normCard(1, u"50"_s);
    // Two spaces count as an empty name and are refused like a missing group.
    typeGroup(empty, u"  "_s);
    SaveContext emptyCtx = context(empty);
    EXPECT_FALSE(NormGroupRule().checkBeforeWrite(emptyCtx));
    EXPECT_EQ(lastMessage(), u"Необходимо выбрать группу продуктов из списка или ввести новую!"_s);
}

TEST_F(RuleTest, ReplacementsAndVitaminRowsOfAPhysiologicalNorm)
{
    exec(u"INSERT INTO replace (id_product, id_product_replace, pr_weight, repl_weight) VALUES (1, 2, 100, 90)"_s);
    // Id 0 stands for a new row and another id for an edit of that stored row, which lets one pair
    // be tried in both roles.
    const auto replacement = [&](qint64 product, qint64 replacing, qint64 id = 0) {
        CardModel m = card(WindowState::Substitutions, id);
        choose(m, u"id_product"_s, product, u"Масло"_s);
        choose(m, u"id_product_replace"_s, replacing, u"Маргарин"_s);
        SaveContext ctx = context(m);
        return ReplacementRule().checkBeforeWrite(ctx);
    };
    EXPECT_FALSE(replacement(1, 2));
    EXPECT_EQ(lastMessage(),
        u"Значение \"Маргарин\" поля \"Продукт-заменитель\" уже имеется в другой строке справочника. Измените "
        u"введенное "
        "значение."_s);
    // The direction matters: 1 replaced by 2 is stored, but 2 replaced by 1 is a different pair
    // and may be added.
    EXPECT_TRUE(replacement(2, 1));
    // An edited row is not compared with itself, so saving row 1 with its own pair passes.
    EXPECT_TRUE(replacement(1, 2, 1));
    EXPECT_FALSE(replacement(3, 3, 1));
    EXPECT_EQ(lastMessage(), u"Продукт и продукт-заменитель совпадают. Измените выбранные значения."_s);

    exec(
        u"INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1), (2, 'Железо', 'Fe', 0)"_s);
    exec(u"INSERT INTO fnorms (IDF, id_type_eating) VALUES (5, 1)"_s);
    exec(u"INSERT INTO fnorms_vit (idf, id_vitamin, kol) VALUES (5, 1, 70), (5, 2, 10)"_s);
    // The second pass finds the row left by the first, which shows that saving again replaces the
    // vitamin row and does not add another.
    for (int save = 0; save < 2; ++save) {
        CardModel m = card(WindowState::PhysiologicalNorms, 5);
        // The column of a vitamin field is "$" followed by the short name of the vitamin. The
        // decimal comma is read as a point, so "80,5" is stored as 80.5.
        put(m, u"$C"_s, u"80,5"_s);
        SaveContext ctx = context(m);
        ASSERT_TRUE(VitaminRowsRule().afterStore(ctx));
    }
    // The iron the card does not show keeps its norm; vitamin C is stored once.
    EXPECT_EQ(value(u"SELECT group_concat(id_vitamin || '=' || printf('%g', kol), ' ') FROM (SELECT * FROM fnorms_vit "
                    "WHERE idf = 5 ORDER BY id_vitamin)"_s)
                  .toString(),
        u"1=80.5 2=10"_s);

    // A product keeps one row per vitamin of the book, empty fields without a quantity.
    exec(u"INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (3, 'Калий', 'K', 0)"_s);
    CardModel product = card(WindowState::Products, 7);
    put(product, u"$C"_s, u"5"_s);
    SaveContext productCtx = context(product);
    ASSERT_TRUE(VitaminRowsRule().afterStore(productCtx));
    // The book now holds three vitamins, and the product gets a row for each: vitamin C with 5,
    // iron and potassium with NULL.
    EXPECT_EQ(value(u"SELECT count(*) FROM vitamin_quantity WHERE id_product = 7"_s).toInt(), 3);
    EXPECT_EQ(value(u"SELECT count(*) FROM vitamin_quantity WHERE id_product = 7 AND quantity IS NULL"_s).toInt(), 2);

    const auto content = [&](qint64 id, bool copy) {
        CardModel m = card(WindowState::VitaminContents, id, copy);
        choose(m, u"id_product"_s, 7, u"Молоко"_s);
        choose(m, u"id_vitamin"_s, 1, u"Витамин C"_s);
        SaveContext ctx = context(m);
        return VitaminContentRule().checkBeforeWrite(ctx);
    };
    // This row exists only because the product's afterStore above created it, so the two checks
    // below depend on that step.
    const qint64 own = value(u"SELECT id FROM vitamin_quantity WHERE id_product = 7 AND id_vitamin = 1"_s).toLongLong();
    EXPECT_TRUE(content(own, false));
    // A copy carries the id of its original but will become a new row, so the original counts as a
    // duplicate.
    EXPECT_FALSE(content(own, true));
    EXPECT_EQ(lastMessage(), u"На продукт \"Молоко\" уже добавлен витамин \"Витамин C\"."_s);
}

// The save of a physiological norm stores each vitamin as the number its check read, group spaces
// included; a negative amount, told on leaving the field, is refused at the save, the norm kept.
TEST_F(RuleTest, APhysiologicalNormsVitaminIsStoredAsItsCheckReadIt)
{
    exec(u"INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Кальций', 'Ca', -1)"_s);
    exec(u"INSERT INTO fnorms (IDF, id_type_eating) VALUES (5, 1)"_s);
    // The cases cover two kinds of group space, a plain number, a negative one, exponent notation
    // and a number of forty digits, about 1.1e39, which is above the single-precision limit of
    // about 3.4e38.
    const struct {
        QString typed;
        std::optional<double> stored; // none: refused
        QString message;
    } cases[] = {
        { u"1\u00A0100"_s, 1100, {} },
        { u"1\u202F100,5"_s, 1100.5, {} },
        { u"800"_s, 800, {} },
        { u"-5"_s, std::nullopt,
            u"Значение \"-5\" поля \"Ca\" не может быть отрицательным. Измените введенное значение."_s },
        { u"1e3"_s, std::nullopt, u"Значение \"1e3\" поля \"Ca\" не корректно. Измените введенное значение."_s },
        // A vitamin is kept in a single-precision column: what it cannot hold is refused, not stored as
        // whatever the column makes of it.
        { QString(40, u'1'), std::nullopt,
            u"Значение \""_s + QString(40, u'1')
                + u"\" поля \"Ca\" не корректно: больше 340282346638528860000000000000000000000. Введите число "
                  u"не меньше 0."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        exec(u"DELETE FROM fnorms_vit"_s);
        // Each case starts from a stored 700, so a refusal can be told from a save: the old amount
        // has to survive it.
        exec(u"INSERT INTO fnorms_vit (idf, id_vitamin, kol) VALUES (5, 1, 700)"_s);
        env.prompt().messages.clear();
        CardModel m = card(WindowState::PhysiologicalNorms, 5);
        choose(m, u"id_type_eating"_s, 1, u"Взрослые"_s);
        // The other amounts are filled with a valid 1, so the outcome rests on the vitamin field
        // alone.
        for (const QString& column : { u"nprotein"_s, u"nfat"_s, u"ncarbohyd"_s, u"ncalories"_s })
            put(m, column, u"1"_s);
        put(m, u"$Ca"_s, c.typed);
        // The whole save is run here and not a single rule, because the point is that the check
        // and the write agree on the number.
        const SaveOutcome out = RecordSaveService(env.session()).save(m);
        const QVariant stored = value(u"SELECT kol FROM fnorms_vit WHERE idf = 5 AND id_vitamin = 1"_s);
        if (!c.stored) {
            EXPECT_FALSE(out.saved);
            EXPECT_EQ(lastMessage(), c.message);
            EXPECT_DOUBLE_EQ(stored.toDouble(), 700);
            continue;
        }
        ASSERT_TRUE(out.saved) << lastMessage().toStdString();
        EXPECT_DOUBLE_EQ(stored.toDouble(), *c.stored);
    }
}

TEST_F(RuleTest, SeasonalPeriodsOfAProductMayNotShareADay)
{
    // Months count from 0 here as well, so the second stored period runs from 5 to 8 April.
    exec(u"INSERT INTO sezon (idSEZ, id_product, DAY_N, MES_N, DAY_O, MES_O, PROZ) VALUES "
         "(1, 1, 1, 11, 28, 1, 20), (2, 1, 5, 3, 8, 3, 10)"_s);
    // d1 and m1 are the day and month of the start, d2 and m2 those of the end. Id 0 is a new
    // period; another id edits that stored one.
    struct Period {
        const char* name;
        int d1, m1, d2, m2;
        qint64 id;
        bool refused;
    };
    // Months from 0 (January); the first stored period runs from 1 December to 28 February.
    const QList<Period> periods {
        { "inside the winter period", 15, 0, 10, 1, 0, true },
        { "spring", 1, 2, 31, 2, 0, false },
        { "across the year end", 20, 10, 5, 0, 0, true },
        { "touching the winter's last day", 28, 1, 4, 3, 0, true },
        { "between the two", 1, 2, 4, 3, 0, false },
        { "around the stored April days", 15, 2, 30, 4, 0, true },
        { "the winter period edited itself", 1, 11, 31, 1, 1, false },
        { "the April period edited into the winter", 1, 0, 2, 0, 2, true },
    };
    // Both end days belong to a period: starting on 28 February collides with winter, while ending
    // on 4 April stays clear of 5 April. The case from 15 March to 30 May has neither end inside a
    // stored period and is still refused, so comparing the ends alone would not be enough.
    for (const Period& p : periods) {
        SCOPED_TRACE(p.name);
        CardModel m = card(WindowState::SeasonalLosses, p.id);
        choose(m, u"id_product"_s, 1, u"Картофель"_s);
        choose(m, u"day_n"_s, p.d1, QString::number(p.d1));
        choose(m, u"mes_n"_s, p.m1, QString::number(p.m1));
        choose(m, u"day_o"_s, p.d2, QString::number(p.d2));
        choose(m, u"mes_o"_s, p.m2, QString::number(p.m2));
        SaveContext ctx = context(m);
        // An edited period is left out of the comparison with itself but not with the others: row
        // 1 may keep its December start, while row 2 may not move to 1 and 2 January.
        EXPECT_EQ(SeasonPeriodRule().checkBeforeWrite(ctx), !p.refused);
    }
    EXPECT_EQ(lastMessage(),
        u"Для продукта \"Картофель\" в выбранный период уже введено значение процента потерь. Выберите другой период."_s);
}

TEST_F(RuleTest, ExactValueOrIntervalIsStoredFromTheChosenFields)
{
    exec(
        u"INSERT INTO sobblud (idSO, id_type_eating, id_eating, status, objemMin, objemMax) VALUES (1, 1, 3, -1, 10, 20)"_s);
    // The card has two fields for status and two for objemMin. The last argument of put() picks
    // between them: 0 is the exact choice and 1 the interval.
    const auto save = [&](bool exact, const QString& exactValue, const QString& from, const QString& to) {
        CardModel m = card(WindowState::DishVolumes, 1);
        put(m, u"status"_s, exact, 0);
        put(m, u"status"_s, !exact, 1);
        put(m, u"objemMin"_s, exactValue, 0);
        put(m, u"objemMin"_s, from, 1);
        put(m, u"objemMax"_s, to);
        SaveContext ctx = context(m);
        // The rule updates the row itself, so the test writes nothing else and the stored 10 and
        // 20 show what the rule left alone.
        EXPECT_TRUE(ExactOrIntervalRule().afterWrite(ctx));
        return value(u"SELECT status || ' ' || printf('%g', objemMin) || ' ' || printf('%g', objemMax) FROM sobblud"_s)
            .toString();
    };
    // The exact case leaves the second value as the write left it.
    EXPECT_EQ(save(true, u"500"_s, u"300"_s, u"450"_s), u"0 500 20"_s);
    // The same row now switches to the interval: status goes from 0 to -1, objemMin comes from the
    // second field (300, not 500) and objemMax is taken over as 450.
    EXPECT_EQ(save(false, u"500"_s, u"300"_s, u"450"_s), u"-1 300 450"_s);
}

// Builds the product lines of one dish in one meal of a menu-requirement and saves a cell of it.
// cellLine() and cell() must agree on requirement 9, card 7 and meal 3, otherwise the rule would
// not find the lines. The tests then compare all five amounts of each line, so a change to an
// amount that should stay is noticed too.
class MenuReqCellSaveTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"_s);
        exec(u"INSERT INTO products (id, pname, id_ed_izmer, rule_okr) VALUES (1, 'Свекла', 1, 4), "
             "(2, 'Масло', 1, 4)"_s);
    }
    qint64 cellLine(qint64 product, qint64 type, double output, double kol, double kolv)
    {
        // kolN and kolNv start equal to kol and kolv, so a later difference shows which pair the
        // rule changed.
        return insert(u"INSERT INTO menutr_point1 (idm1, id_card, id_eating, id_type_eating, id_product, output, kol, "
                      "kolv, kolN, kolNv) VALUES (9, 7, 3, ?, ?, ?, ?, ?, ?, ?)"_s,
            { type, product, output, kol, kolv, kol, kolv });
    }
    CardModel cell(WindowState mode, qint64 type)
    {
        CardModel m = card(mode);
        m.request.MenuReqCellCard = 7;
        m.request.MenuReqCellMeal = 3;
        // The tests pass 1 for a single eater type and 0 for the cell that covers all of them.
        m.request.MenuReqCellEaterType = type;
        m.request.MenuReqCellProduct = 1;
        m.request.MenuReqLineId = 9;
        m.request.CurrentMenuTypeStatus = MenuComposition::ByMeals;
        return m;
    }
    QVariantList amounts(qint64 id)
    {
        auto q
            = Sql::select(*db, u"SELECT output, kol, kolv, kolN, kolNv FROM menutr_point1 WHERE IDMP1 = ?"_s, { id });
        // A missing line gives an empty list, which matches no expected amounts, so the comparison
        // fails instead of reading an absent row.
        if (!q || !q->next())
            return {};
        return { q->value(0).toDouble(), q->value(1).toDouble(), q->value(2).toDouble(), q->value(3).toDouble(),
            q->value(4).toDouble() };
    }
};

TEST_F(MenuReqCellSaveTest, OutputScalesTheAmountsInFullProportion)
{
    // The output goes from 300 to 200, so each amount is multiplied by 2/3: 90 becomes 60 and 4.5
    // becomes 3.
    const qint64 beet = cellLine(1, 1, 300, 90, 4.5);
    // A line with output 0 gives no ratio to scale by. It keeps its amounts, the product is named
    // in a message, and the save still goes through.
    const qint64 noOutput = cellLine(2, 1, 0, 10, 0.5);
    CardModel m = cell(WindowState::MenuReqEaterTypes, 1);
    put(m, u"output"_s, u"200"_s);
    SaveContext ctx = context(m);
    ASSERT_TRUE(MenuReqCellRule().checkBeforeWrite(ctx));
    EXPECT_EQ(amounts(beet), (QVariantList { 200.0, 60.0, 3.0, 60.0, 3.0 }));
    EXPECT_EQ(amounts(noOutput), (QVariantList { 0.0, 10.0, 0.5, 10.0, 0.5 }));
    EXPECT_TRUE(lastMessage().contains(u"\"Масло\""_s));
    // Handing back comes after the check on the same context, and fills the result that is
    // returned to the caller.
    MenuReqCellRule().handBack(ctx);
    EXPECT_TRUE(ctx.result.SubstituteDialogState);
}

TEST_F(MenuReqCellSaveTest, AllTypesSpreadTheTotalsInTheirShares)
{
    // 50 portions of 40 g, 35 of 40 g, 25 of 40 g: 2, 1,4 and 1 kg of a 4,4 kg total.
    const qint64 a = cellLine(1, 1, 250, 40, 2);
    const qint64 b = cellLine(1, 2, 250, 40, 1.4);
    const qint64 c = cellLine(1, 3, 250, 40, 1);
    CardModel m = cell(WindowState::MenuReqLines, 0);
    // Only kv is doubled, from 4.4 to 8.8, while nv keeps its total. So kol and kolv must change
    // and kolN and kolNv must stay.
    put(m, u"kv"_s, u"8,8"_s);
    put(m, u"nv"_s, u"4,4"_s);
    // The shares are the old totals of the three types together with their sum as shown on the
    // card. The new total is split by them: 8.8 * 2 / 4.4 = 4, 8.8 * 1.4 / 4.4 = 2.8 and 8.8 * 1 /
    // 4.4 = 2.
    m.CellShareKolv = m.CellShareKolNv = CellShares({ 2, 1.4, 1 }, u"4,4"_s);
    SaveContext ctx = context(m);
    ASSERT_TRUE(MenuReqCellRule().checkBeforeWrite(ctx));
    // The amount per portion follows the total: 4 kg for 50 portions is 80 g, twice the former 40
    // g. The output of 250 is not touched.
    EXPECT_EQ(amounts(a), (QVariantList { 250.0, 80.0, 4.0, 40.0, 2.0 }));
    EXPECT_EQ(amounts(b), (QVariantList { 250.0, 80.0, 2.8, 40.0, 1.4 }));
    EXPECT_EQ(amounts(c), (QVariantList { 250.0, 80.0, 2.0, 40.0, 1.0 }));
}

// A product's vitamins the disk cannot take: the refusal names the full disk.
TEST_F(RuleTest, AProductsVitaminsThatCannotBeWrittenSayWhy)
{
    exec(u"INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1)"_s);
    Session& session = env.session();
    FaultyFiles faults;
    // The database is opened again through the faulty file layer, and db has to point to the new
    // connection because the helpers of the fixture work through it.
    db = faults.reopen(session);
    ASSERT_TRUE(db);
    CardModel product = card(WindowState::Products, 7);
    put(product, u"$C"_s, u"5"_s);
    SaveContext ctx = context(product);
    // The limit is set only now, so that opening the database and building the card succeed and
    // the first write of the rule is what fails.
    faults.bytesUntilFull = 0;
    EXPECT_FALSE(VitaminRowsRule().afterStore(ctx));
    // A value of -1 lifts the limit again, so closing the database is not disturbed by it.
    faults.bytesUntilFull = -1;
    EXPECT_EQ(lastMessage(), u"Не удалось сохранить витамины и минералы записи (на диске нет свободного места)."_s);
    // The session outlives this test but the faulty file layer does not, so the database is closed
    // while that layer still exists.
    CloseDatabase(session);
}

} // namespace
