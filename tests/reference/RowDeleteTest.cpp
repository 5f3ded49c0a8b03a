// The delete command of the reference window: the confirmation and the pass over the selected rows,
// the refusals of rows in use, the questions, the cascades (no row left pointing at a deleted one), a
// failed delete rolled back and reported, and the posted documents and lots that are never deleted.
#include "reference/RowDelete.h"

#include "reference/ReferenceDbTest.h"

using namespace Qt::StringLiterals;

namespace {

using A = Prompt::Answer;
using W = WindowState;

// Drives the delete command from start to end: a test scripts the answers, runs the command over
// rows shaped like those of the list, then checks the result, the last message, the status line
// and the records left in the database. Answers must be queued before the command runs and in the
// order of its questions, usually with a text expected in the question. pendingAnswers() then
// tells whether a scripted question was never asked. The database, the prompt and the seeded ids
// come from the base fixture, and each test starts with its own.
struct RowDeleteTest : ReferenceDbTest {
    // Role 0 is the administrator's role. It is set for every test so that missing rights do not
    // decide the outcome; the users test resets it.
    RowDeleteTest() { env.session().signIn.SignedInUserRole = 0; }

    // Runs the delete command over the listed rows, every one of them selected.
    DeleteResult remove(W code, const QList<DeleteListRow>& rows, qint64 filter = 0, int focused = -1)
    {
        DeleteRequest request;
        request.code = code;
        request.rows = rows;
        // The selection holds positions in the list of rows, not record ids.
        for (int i = 0; i < rows.size(); ++i)
            request.selected << i;
        request.filterKey = filter;
        request.focused = focused;
        return DeleteSelectedRows(env.session(), request);
    }

    // value() returns an empty string when nothing has been recorded yet, where indexing an empty
    // list would not be allowed. The same holds for the last message.
    QString lastStatus() { return env.prompt().statuses.value(env.prompt().statuses.size() - 1); }
    QString lastMessage() { return env.prompt().messageTexts().value(env.prompt().messageTexts().size() - 1); }
};

// The cells must stand as in the list of that book, because messages take the row's name from
// them: the name of a dish, for example, is its third cell. Id 0 is used for auxiliary rows that
// have no record of their own.
DeleteListRow row(qint64 id, const QStringList& cells)
{
    return { id, cells };
}

TEST_F(RowDeleteTest, ConfirmationPassAndRemainingCount)
{
    const qint64 drinks = insert(u"type_meal"_s, { { u"tname"_s, u"Напитки"_s } });
    const qint64 bakery = insert(u"type_meal"_s, { { u"tname"_s, u"Выпечка"_s } });

    // No to the confirmation: nothing happens, the status is not touched.
    prompt().answer(A::No, u"Удалить выделенные строки?"_s);
    DeleteResult r = remove(W::DishCategories, { row(drinks, { u"Напитки"_s }), row(bakery, { u"Выпечка"_s }) });
    // passRan tells a command that was called off from a pass that ran and deleted nothing.
    EXPECT_FALSE(r.passRan);
    EXPECT_TRUE(prompt().statuses.isEmpty());
    EXPECT_EQ(count(u"SELECT * FROM type_meal WHERE id IN (?, ?)"_s, { drinks, bakery }), 2);

    // The used category is refused with the added question while more rows are selected; Yes goes on.
    prompt().answer(A::Yes, u"Удалить выделенные строки?"_s);
    // The refusal and the question about the rest come as one prompt, so a single answer covers
    // both.
    prompt().answer(A::Yes,
        u"Невозможно удалить категорию блюд \"Супы\", так как она используется в справочнике технологических "
        u"карт.\n\nУдалить остальные выделенные строки?"_s);
    r = remove(W::DishCategories,
        { row(d.soups, { u"Супы"_s }), row(drinks, { u"Напитки"_s }), row(bakery, { u"Выпечка"_s }) });
    EXPECT_TRUE(r.passRan);
    EXPECT_EQ(r.deleted, 2);
    // Position 0 is reported although that row was refused and only rows 1 and 2 were deleted.
    EXPECT_EQ(r.firstPosition, 0);
    EXPECT_EQ(lastStatus(), u"Удалено строк: 2"_s);
    // Of the three categories only the soups are left.
    EXPECT_EQ(count(u"SELECT * FROM type_meal WHERE id IN (?, ?, ?)"_s, { d.soups, drinks, bakery }), 1);

    // Deleted rows do not lower the remaining count: the last row may still carry the added question;
    // No stops the pass and what went before stays deleted.
    const qint64 salads = insert(u"type_meal"_s, { { u"tname"_s, u"Салаты"_s } });
    prompt().answer(A::Yes, u"Удалить выделенные строки?"_s);
    prompt().answer(A::No, u"Удалить остальные выделенные строки?"_s);
    r = remove(W::DishCategories, { row(salads, { u"Салаты"_s }), row(d.soups, { u"Супы"_s }) });
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(lastStatus(), u"Удалено строк: 1"_s);

    // One row: the singular question, and a refusal with OK alone.
    prompt().answer(A::Yes, u"Удалить выделенную строку?"_s);
    r = remove(W::DishCategories, { row(d.soups, { u"Супы"_s }) });
    EXPECT_EQ(r.deleted, 0);
    // The text ends with the refusal itself, which shows that no question about further rows was
    // added.
    EXPECT_TRUE(lastMessage().endsWith(u"технологических карт."_s));
    EXPECT_EQ(lastStatus(), u"Удалено строк: 0"_s);
    // Every scripted answer has been used, so each expected question really was asked.
    EXPECT_FALSE(prompt().pendingAnswers());

    // An empty list and the dish diets book do nothing at all.
    EXPECT_FALSE(remove(W::DishCategories, {}).passRan);
    EXPECT_FALSE(remove(W::DishDiets, { row(1, { u"x"_s }) }).passRan);
}

// Rows that are never deleted, whatever refers to them.
TEST_F(RowDeleteTest, BaseRowsAreRefused)
{
    // A row that is refused for what it is, with the exact message. The gender of the wording
    // differs from book to book, so the texts are written out in full.
    struct Case {
        W code;
        qint64 id;
        QString name;
        QString refusal;
    };
    const qint64 plain = insert(u"type_culinary"_s, { { u"cname"_s, u"Без обработки"_s } });
    // Status -1 makes this the main currency. It is refused for that reason, while the currency
    // with id 1 is refused as the base one, with a different text.
    const qint64 mainCurrency
        = insert(u"valuta"_s, { { u"namev"_s, u"Евро"_s }, { u"shnamev"_s, u"EUR"_s }, { u"status"_s, -1 } });
    const Case cases[] = {
        { W::CulinaryKinds, plain, u"Без обработки"_s,
            u"Невозможно удалить вид кулинарной обработки \"Без обработки\", так как он является базовым."_s },
        { W::Units, 2, u"г"_s, u"Невозможно удалить единицу измерения \"г\", так как она является базовой."_s },
        { W::Vitamins, 3, u"Витамин"_s, u"Невозможно удалить базовый витамин/минерал \"Витамин!"_s },
        { W::Currencies, 1, u"Рубль"_s, u"Невозможно удалить валюту \"Рубль\", так как она является базовой."_s },
        { W::Currencies, mainCurrency, u"Евро"_s,
            u"Невозможно удалить валюту \"Евро\", так как она является основной."_s },
        { W::Departments, 1, u"Общее"_s,
            u"Невозможно удалить отделение \"Общее\", так как оно является базовым. Вы можете отредактировать "
            u"наименование."_s },
    };
    for (const Case& c : cases) {
        // An answer without a text fits whatever is asked; the wording of the confirmation is
        // pinned in the first test.
        prompt().answer(A::Yes);
        const DeleteResult r = remove(c.code, { row(c.id, { c.name }) });
        EXPECT_EQ(r.deleted, 0) << c.refusal.toStdString();
        EXPECT_EQ(lastMessage(), c.refusal);
    }
    // Checks the table as well as the counter: the refused currency is still there.
    EXPECT_EQ(count(u"SELECT * FROM valuta WHERE IDVAL = ?"_s, { mainCurrency }), 1);
}

// The first use found gives the refusal; a failed check refuses too.
TEST_F(RowDeleteTest, RowsInUseAreRefused)
{
    struct Case {
        W code;
        qint64 id;
        QStringList cells;
        QString refusal;
    };
    // One line of the menu plan puts both the puree and the lunch in use, which serves the first
    // two cases below.
    insert(u"plan_menu"_s, { { u"id_card_recipes"_s, d.puree }, { u"id_eating"_s, d.lunch } });
    // The potato is used by recipes and also has a stock lot. The expected text names the recipes,
    // so that check has to come before the one for lots.
    const Case cases[] = {
        { W::Dishes, d.puree, { u""_s, u""_s, u"Пюре"_s },
            u"Невозможно удалить технологическую карту \"Пюре\", так как она используется в плане-меню. Сначала "
            u"удалите строки с картой из плана-меню."_s },
        { W::Meals, d.lunch, { u"Обед"_s },
            u"Невозможно удалить прием пищи \"Обед\", так как он используется в плане-меню. Сначала удалите все "
            u"записи в плане-меню для этого приема пищи."_s },
        { W::Products, d.potato, { u"Картофель"_s },
            u"Невозможно удалить продукт \"Картофель\", так как он используется в справочнике рецептур."_s },
        { W::MenuTypes, d.menuType, { u"Основное"_s },
            u"Невозможно удалить тип меню \"Основное\", так как для него введены плановые дни."_s },
    };
    for (const Case& c : cases) {
        prompt().answer(A::Yes);
        EXPECT_EQ(remove(c.code, { row(c.id, c.cells) }).deleted, 0);
        EXPECT_EQ(lastMessage(), c.refusal);
    }

    // A check that cannot be read refuses the row rather than let it through.
    ASSERT_TRUE(Sql::execute(*db, u"DROP TABLE menutm"_s));
    // With the menutm table gone, the question whether this menu is used cannot be answered at
    // all. The menu itself is new and nothing refers to it.
    const qint64 menu = insert(u"day_menu"_s, { { u"ddate"_s, u"2026-03-10"_s }, { u"nom"_s, 5 } });
    prompt().answer(A::Yes, u"Удалить выделенное меню?"_s);
    EXPECT_EQ(remove(W::DayMenus, { row(menu, { u""_s, u""_s, u""_s, u"5"_s }) }).deleted, 0);
    // The row is named by its document number, the fourth cell of the menu list.
    EXPECT_EQ(lastMessage(), u"Невозможно удалить строку \"5\", так как не удалось проверить, где она используется."_s);
    EXPECT_EQ(count(u"SELECT * FROM day_menu WHERE id = ?"_s, { menu }), 1);
    // Menus have their own wording in the status line, as in the confirmation.
    EXPECT_EQ(lastStatus(), u"Удалено меню: 0"_s);
}

TEST_F(RowDeleteTest, FailedDeleteIsRolledBackReportedAndNotCounted)
{
    // The trigger lets the delete of this one dish fail inside the database, after the command's
    // own checks have passed. Other dishes are not affected.
    ASSERT_TRUE(Sql::execute(*db,
        u"CREATE TRIGGER keep_puree BEFORE DELETE ON card_recipes WHEN old.cname = 'Пюре' "
        u"BEGIN SELECT RAISE(ABORT, 'kept'); END"_s));
    // Gives the dish a dependent record that is deleted before the dish itself; without it there
    // would be nothing to show that the rollback works.
    insert(u"output"_s, { { u"id_card_recipe"_s, d.puree }, { u"id_type_eating"_s, d.kids } });
    prompt().answer(A::Yes, u"Удалить выделенное блюдо?"_s);
    const DeleteResult r = remove(W::Dishes, { row(d.puree, { u""_s, u""_s, u"Пюре"_s }) });
    // A failure on one row is not a cancelled command: the pass ran, and its count is 0.
    EXPECT_TRUE(r.passRan);
    EXPECT_EQ(r.deleted, 0);
    // The engine's reason, said in Russian.
    EXPECT_EQ(lastMessage(),
        u"Не удалось удалить строку \"Пюре\" (данные нарушают ограничение базы данных). Данные не изменены."_s);
    EXPECT_EQ(lastStatus(), u"Удалено строк: 0"_s);
    // The outputs deleted before the failing statement are back.
    EXPECT_EQ(count(u"SELECT * FROM output WHERE id_card_recipe = ?"_s, { d.puree }), 1);
}

TEST_F(RowDeleteTest, NestedDishGoesWithEverythingAndItsHoldersAreRecalculated)
{
    // Gives the broth records in further tables, so that the checks for leftovers below have
    // something to find if a table is forgotten.
    insert(u"card_vitamin"_s, { { u"id_card_recipes"_s, d.broth }, { u"id_vitamin"_s, d.vitaminC } });
    insert(u"complect"_s, { { u"id_card_recipes"_s, d.broth }, { u"id_type_menu"_s, d.menuType } });
    // The holder has a variant of the line that names the dish.
    const qint64 brothLine
        = LookupValue(db, u"SELECT id FROM recipes WHERE id_product = ? AND isCard <> 0"_s, u"id"_s, { d.broth }).id();
    // The variant hangs on the broth's line through id_MainCard. When that line is removed, the
    // variant has to go as well, or it would point at a line that no longer exists.
    insert(u"recipes"_s,
        { { u"id_card_recipes"_s, d.borsch }, { u"id_product"_s, d.potato }, { u"isCard"_s, 0 }, { u"isVariant"_s, -1 },
            { u"isComment"_s, 0 }, { u"id_MainCard"_s, brothLine } });
    prompt().answer(A::Yes, u"Удалить выделенное блюдо?"_s);
    // The question lists the holders by number and name, so the user sees which recipes will
    // change.
    prompt().answer(A::Yes,
        u"Технологическая карта \"Бульон овощной\" используется в качестве вложенного блюда в: \n№7 Борщ.\nУдалить "
        u"вложенное блюдо из всех рецептур, где оно используется?"_s);
    // The dish that held it is offered for recalculation.
    prompt().answer(A::No, u"Пересчитать пищевую ценность технологической карты \"Борщ\""_s);
    // Both recalculations are declined; the test only needs to see that they are offered for the
    // dish that lost a line.
    prompt().answer(A::No, u"пересчитать стоимость технологической карты \"Борщ\""_s);
    EXPECT_EQ(remove(W::Dishes, { row(d.broth, { u""_s, u""_s, u"Бульон овощной"_s }) }).deleted, 1);
    EXPECT_FALSE(prompt().pendingAnswers());
    // Each query must find nothing. In recipes the dish has to be looked for twice: as the owner
    // of lines through id_card_recipes, and as an ingredient through id_product, which holds a
    // dish's id only where isCard is not 0.
    const QList<std::pair<QString, QVariantList>> orphans = {
        { u"SELECT * FROM card_recipes WHERE id = ?"_s, { d.broth } },
        { u"SELECT * FROM recipes WHERE id_card_recipes = ?"_s, { d.broth } },
        { u"SELECT * FROM recipes WHERE id_product = ? AND isCard <> 0"_s, { d.broth } },
        { u"SELECT * FROM output WHERE id_card_recipe = ?"_s, { d.broth } },
        { u"SELECT * FROM card_vitamin WHERE id_card_recipes = ?"_s, { d.broth } },
        { u"SELECT * FROM complect WHERE id_card_recipes = ?"_s, { d.broth } },
        { u"SELECT * FROM recipes WHERE id_MainCard = ?"_s, { brothLine } },
    };
    for (const auto& [sql, params] : orphans)
        EXPECT_EQ(count(sql, params), 0) << sql.toStdString();
    // The holder keeps its own lines.
    EXPECT_EQ(count(u"SELECT * FROM recipes WHERE id_card_recipes = ?"_s, { d.borsch }), 3);

    // No to the nested question keeps the dish and skips it.
    const qint64 sauce = insert(u"card_recipes"_s, { { u"cname"_s, u"Соус"_s }, { u"number"_s, u"9"_s } });
    insert(u"recipes"_s,
        { { u"id_card_recipes"_s, d.puree }, { u"id_product"_s, sauce }, { u"isCard"_s, -1 }, { u"netto"_s, 10 } });
    // The first Yes confirms the command, the No declines to take the sauce out of the puree.
    // Declining is not an error, so the dish simply is not counted.
    prompt().answer(A::Yes);
    prompt().answer(A::No, u"№3 Пюре"_s);
    EXPECT_EQ(remove(W::Dishes, { row(sauce, { u""_s, u""_s, u"Соус"_s }) }).deleted, 0);
    EXPECT_EQ(count(u"SELECT * FROM card_recipes WHERE id = ?"_s, { sauce }), 1);
}

TEST_F(RowDeleteTest, EaterTypeGoesWithItsNormsOutputsAndCounts)
{
    // Both ids are read before the delete. Afterwards the parent records are gone, and their
    // children could no longer be found through the type of eaters.
    const qint64 norm = LookupValue(db, u"SELECT id FROM norms WHERE id_type_eating = ?"_s, u"id"_s, { d.kids }).id();
    const qint64 physiological
        = LookupValue(db, u"SELECT idf FROM fnorms WHERE id_type_eating = ?"_s, u"idf"_s, { d.kids }).id();
    insert(u"norms_point"_s, { { u"id_norms"_s, norm }, { u"id_eating"_s, d.breakfast }, { u"kol"_s, 30 } });
    insert(u"quantity_eating"_s, { { u"id_type_eating"_s, d.kids }, { u"quantity"_s, 20 } });
    prompt().answer(A::Yes, u"Удалить выделенную строку?"_s);
    // Day menus for this type do not block the delete. They bring an extra prompt that is answered
    // with OK, and the question about outputs and norms follows.
    prompt().answer(A::Ok, u"Для типа довольствующихся Дети 3-7 лет составлены меню на день."_s);
    prompt().answer(A::Yes, u"Удалить тип довольствующихся вместе с выходами и нормами?"_s);
    EXPECT_EQ(remove(W::EaterTypes, { row(d.kids, { u"Дети 3-7 лет"_s }) }).deleted, 1);
    const char16_t* tables[] = { u"norms", u"output", u"fnorms", u"quantity_eating", u"sobblud", u"PLSTOIM" };
    // A table name cannot be bound as a parameter, so it is put into the text, while the id is
    // still bound.
    for (const char16_t* table : tables)
        EXPECT_EQ(count(QStringLiteral("SELECT * FROM %1 WHERE id_type_eating = ?").arg(QString::fromUtf16(table)),
                      { d.kids }),
            0)
            << QString::fromUtf16(table).toStdString();
    // The second level of the cascade: these records refer to the norms and not to the type of
    // eaters, so they need their own check.
    EXPECT_EQ(count(u"SELECT * FROM norms_point WHERE id_norms = ?"_s, { norm }), 0);
    EXPECT_EQ(count(u"SELECT * FROM fnorms_vit WHERE idf = ?"_s, { physiological }), 0);

    // A type on issued menu-requirement lines is refused.
    const qint64 requirement = LookupValue(db, u"SELECT IDM FROM menutr"_s, u"IDM"_s).id();
    // Menu requirements, unlike the day menus above, cannot be agreed to: the type is refused
    // outright.
    insert(u"menutr_point"_s, { { u"IDM"_s, requirement }, { u"id_type_eating"_s, d.staff } });
    prompt().answer(A::Yes);
    EXPECT_EQ(remove(W::EaterTypes, { row(d.staff, { u"Сотрудники"_s }) }).deleted, 0);
    EXPECT_EQ(lastMessage(),
        u"Невозможно удалить тип довольствующихся \"Сотрудники\", так как он используется в меню-требованиях."_s);

    // So is a type on the lines of expense documents: they are the stock's history.
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM menutr_point"_s));
    // The requirement lines were cleared just before, so the expense line is the use that the
    // refusal has to name.
    insert(u"expense"_s, { { u"id_storage"_s, 1 }, { u"quantity"_s, 1 }, { u"id_type_eating"_s, d.staff } });
    prompt().answer(A::Yes);
    EXPECT_EQ(remove(W::EaterTypes, { row(d.staff, { u"Сотрудники"_s }) }).deleted, 0);
    EXPECT_EQ(lastMessage(),
        u"Невозможно удалить тип довольствующихся \"Сотрудники\", так как он используется в документах расхода."_s);
    EXPECT_EQ(count(u"SELECT * FROM type_eating WHERE id = ?"_s, { d.staff }), 1);
}

TEST_F(RowDeleteTest, RecipeLinesCountOnlyVariantsAndTakeTheirComments)
{
    // In the borsch the carrot is a variant of the potato line, so this line cannot be deleted on
    // its own.
    const qint64 potatoLine = LookupValue(
        db, u"SELECT id FROM recipes WHERE id_card_recipes = ? AND id_product = ?"_s, u"id"_s, { d.borsch, d.potato })
                                  .id();
    // A main line with a comment line only is deleted with its comment.
    const qint64 main = insert(u"recipes"_s,
        { { u"id_card_recipes"_s, d.puree }, { u"id_product"_s, d.milk }, { u"isCard"_s, 0 }, { u"isVariant"_s, 0 },
            { u"isComment"_s, 0 } });
    // The comment belongs to the line through id_MainCard, as a variant would, but it must not be
    // taken for one.
    insert(u"recipes"_s,
        { { u"id_card_recipes"_s, d.puree }, { u"isComment"_s, -1 }, { u"isVariant"_s, 0 }, { u"id_MainCard"_s, main },
            { u"comment"_s, u"теплое"_s } });
    prompt().answer(A::Yes, u"Удалить выделенные строки?"_s);
    prompt().answer(A::Yes,
        u"Невозможно удалить основной продукт/блюдо \"Картофель\", так как для него добавлены варианты. Сначала "
        u"удалите варианты.\n\nУдалить остальные выделенные строки?"_s);
    // The carrot row has id 0: it is shown in the list without a recipe line of its own, as the
    // ingredients of a nested dish are.
    prompt().answer(A::Yes, u"Невозможно удалить продукт/блюдо \"Морковь\", так как он/оно является ингредиентом"_s);
    // Recalculation is offered for the puree only, the dish that actually lost a line. The borsch
    // was refused and stays as it is.
    prompt().answer(A::No, u"Пересчитать пищевую ценность технологической карты \"Пюре\""_s);
    prompt().answer(A::No, u"пересчитать стоимость технологической карты \"Пюре\""_s);
    const DeleteResult r = remove(W::Recipes,
        { row(potatoLine, { u""_s, u"Картофель"_s }), row(0, { u""_s, u"Морковь"_s }),
            row(main, { u""_s, u"Молоко"_s }) });
    EXPECT_EQ(r.deleted, 1);
    EXPECT_FALSE(prompt().pendingAnswers());
    // No line is left in the puree, so the comment went together with its main line.
    EXPECT_EQ(count(u"SELECT * FROM recipes WHERE id_card_recipes = ?"_s, { d.puree }), 0);

    // Only auxiliary rows selected: nothing to delete.
    remove(W::Recipes, { row(0, { u""_s, u"Морковь"_s }) });
    EXPECT_EQ(lastMessage(), u"Нет строк для удаления."_s);
}

// The question about outputs is asked once and holds for all selected rows, unlike the questions
// about single dishes or documents.
TEST_F(RowDeleteTest, OutputsAskOncePerRun)
{
    const auto outputOf = [this](qint64 eaters) {
        return LookupValue(db, u"SELECT id FROM output WHERE id_card_recipe = ? AND id_type_eating = ?"_s, u"id"_s,
            { d.borsch, eaters })
            .id();
    };
    // The middle row is a total with id 0. It is selected with the others but must be passed over,
    // without a question and without being counted.
    const QList<DeleteListRow> rows
        = { row(outputOf(d.kids), { u"Д37"_s }), row(0, { u"итого"_s }), row(outputOf(d.staff), { u"Сотр"_s }) };
    // No ends the command: nothing deleted, the status of the pass stays.
    prompt().answer(A::Yes, u"Удалить выделенные строки?"_s);
    prompt().answer(A::No, u"Удалить выход?"_s);
    DeleteResult r = remove(W::Outputs, rows);
    EXPECT_FALSE(r.passRan);
    // The status was set before the question and is not replaced after a No, so it still announces
    // the running delete. In the first test the No came earlier, at the confirmation, and left no
    // status at all.
    EXPECT_EQ(lastStatus(), u"Идет удаление строк..."_s);
    EXPECT_EQ(count(u"SELECT * FROM output WHERE id_card_recipe = ?"_s, { d.borsch }), 3);

    prompt().answer(A::Yes, u"Удалить выделенные строки?"_s);
    // One Yes for two outputs: a second question would have no scripted answer.
    prompt().answer(A::Yes, u"Удалить выход?"_s);
    r = remove(W::Outputs, rows);
    EXPECT_EQ(r.deleted, 2);
    EXPECT_FALSE(prompt().pendingAnswers());
    // The dish had three outputs. The two selected ones are gone, and the one that was not in the
    // list stays.
    EXPECT_EQ(count(u"SELECT * FROM output WHERE id_card_recipe = ?"_s, { d.borsch }), 1);
}

TEST_F(RowDeleteTest, NormsAskOnceAndTakeTheirPerMealAmounts)
{
    // The quotes are deliberate: pasted into an SQL text, the name would end the string literal
    // early, so it has to reach the database as a bound value.
    const QString group = u"Молочные 'цельные'"_s;
    const auto norm = [&](qint64 eaters, qint64 product) {
        const qint64 id = insert(u"norms"_s,
            { { u"id_type_eating"_s, eaters }, { u"id_product"_s, product }, { u"norm"_s, 10 },
                { u"gname"_s, group } });
        // Each norm gets an amount for one meal, so a cascade that forgets norms_point leaves a
        // record behind.
        insert(u"norms_point"_s, { { u"id_norms"_s, id }, { u"id_eating"_s, d.breakfast }, { u"kol"_s, 5 } });
        return id;
    };
    const qint64 milk = norm(d.staff, d.milk);
    const qint64 carrot = norm(d.staff, d.carrot);
    // The same group and the same product, but for other eaters. It shows that deleting the group
    // stays within the chosen type.
    const qint64 kept = norm(d.kids, d.milk);
    // As in the list, the group name stands only on the first row of the group, and the summary
    // row has id 0.
    const QList<DeleteListRow> rows = { row(milk, { group, u"Молоко"_s }), row(carrot, { u""_s, u"Морковь"_s }),
        row(0, { u"Норма по группе продуктов, г"_s, u""_s }) };

    // A declined question ends the command.
    DeleteRequest request { W::Norms, rows, { 0, 1 }, 1, d.staff };
    // The question names the focused row, the carrot. Its own group cell is empty, so the name of
    // the group has to come from the row above it.
    prompt().answer(A::No, u"Удалить продукт \"Морковь\" из группы продуктов \"Молочные 'цельные'\"?"_s);
    EXPECT_FALSE(DeleteSelectedRows(env.session(), request).passRan);
    EXPECT_EQ(count(u"SELECT * FROM norms WHERE id IN (?, ?)"_s, { milk, carrot }), 2);

    // The group summary row: one question for the group of the chosen type of eaters.
    request.selected = { 2 };
    request.focused = 2;
    // The count of 2 covers the milk and the carrot of the staff. The children's norm has the same
    // group name but is not counted.
    prompt().answer(A::Yes, u"Удалить нормы для всей группы продуктов Молочные 'цельные'? Продуктов в группе: 2"_s);
    // One selected row was handled, so the result is 1 although two norms were removed.
    EXPECT_EQ(DeleteSelectedRows(env.session(), request).deleted, 1);
    EXPECT_EQ(count(u"SELECT * FROM norms WHERE gname = ? AND id_type_eating = ?"_s, { group, d.staff }), 0);
    EXPECT_EQ(count(u"SELECT * FROM norms WHERE id = ?"_s, { kept }), 1);
    // Looks for amounts whose norm no longer exists, whichever norm it was.
    EXPECT_EQ(count(u"SELECT * FROM norms_point WHERE id_norms NOT IN (SELECT id FROM norms)"_s), 0);
    EXPECT_EQ(count(u"SELECT * FROM norms_point WHERE id_norms = ?"_s, { kept }), 1);
}

TEST_F(RowDeleteTest, ProductChecksEveryUseBeforeAnyQuestion)
{
    // A product with norms and a lot is refused for the lot: its question never comes.
    insert(u"storage"_s, { { u"id_product"_s, d.milk }, { u"quantity"_s, 1 } });
    // Only the confirmation is scripted. Asking about the norms first would mean a question whose
    // Yes leads to a refusal anyway.
    prompt().answer(A::Yes);
    EXPECT_EQ(remove(W::Products, { row(d.milk, { u"Молоко"_s }) }).deleted, 0);
    EXPECT_EQ(
        lastMessage(), u"Невозможно удалить продукт \"Молоко\", так как он используется в справочнике поступлений."_s);

    // A product with norms, a substitution, vitamins and losses: one question, then all of it goes.
    const qint64 salt = insert(u"products"_s, { { u"pname"_s, u"Соль"_s } });
    // The salt stands on the replacing side here. A product may occur in either column of this
    // table, so both have to be cleaned, and the query below looks at both.
    insert(u"replace"_s, { { u"id_product"_s, d.milk }, { u"id_product_replace"_s, salt } });
    insert(u"vitamin_quantity"_s, { { u"id_product"_s, salt }, { u"id_vitamin"_s, d.vitaminC } });
    insert(u"sezon"_s, { { u"id_product"_s, salt }, { u"proz"_s, 5 } });
    const qint64 norm = insert(u"norms"_s, { { u"id_type_eating"_s, d.staff }, { u"id_product"_s, salt } });
    insert(u"norms_point"_s, { { u"id_norms"_s, norm }, { u"id_eating"_s, d.lunch } });
    prompt().answer(A::Yes);
    // The question names the norms, but the Yes covers the substitutions, vitamins and losses too;
    // they bring no questions of their own.
    prompt().answer(
        A::Yes, u"Для продукта \"Соль\" заполнен справочник \"Нормы питания\". Удалить продукт со всеми данными?"_s);
    EXPECT_EQ(remove(W::Products, { row(salt, { u"Соль"_s }) }).deleted, 1);
    const QList<std::pair<QString, QVariantList>> orphans = {
        { u"SELECT * FROM products WHERE id = ?"_s, { salt } },
        { u"SELECT * FROM norms WHERE id_product = ?"_s, { salt } },
        { u"SELECT * FROM norms_point WHERE id_norms = ?"_s, { norm } },
        { u"SELECT * FROM replace WHERE id_product = ? OR id_product_replace = ?"_s, { salt, salt } },
        { u"SELECT * FROM vitamin_quantity WHERE id_product = ?"_s, { salt } },
        { u"SELECT * FROM sezon WHERE id_product = ?"_s, { salt } },
    };
    for (const auto& [sql, params] : orphans)
        EXPECT_EQ(count(sql, params), 0) << sql.toStdString();
}

// Stock must stay explainable, so neither a posted document nor a lot that has been issued can be
// removed. Each case scripts the confirmation alone, because a refusal asks nothing more.
TEST_F(RowDeleteTest, PostedDocumentsAndLotsWithMovementsAreRefused)
{
    // The lot is taken from an expense line, so it is certain to have a movement.
    const qint64 lot = LookupValue(db, u"SELECT id_storage FROM expense"_s, u"id_storage"_s).id();
    const qint64 receipt = LookupValue(db, u"SELECT id FROM receipt"_s, u"id"_s).id();
    const qint64 expense = LookupValue(db, u"SELECT id FROM expence_docum"_s, u"id"_s).id();
    // Receipts, expenses and write-offs share this refusal word for word.
    const QString approved = u"Невозможно удалить утвержденный документ, сначала сделайте документ черновиком, только "
                             u"потом выполните операцию заново."_s;

    prompt().answer(A::Yes);
    EXPECT_EQ(remove(W::StockLots, { row(lot, { u"Картофель"_s }) }).deleted, 0);
    EXPECT_EQ(lastMessage(),
        u"Невозможно удалить партию продукта \"Картофель\", так как по ней есть расход, списание или возврат. Сначала "
        u"удалите строки из документов."_s);
    prompt().answer(A::Yes);
    EXPECT_EQ(remove(W::Receipts, { row(receipt, { u""_s, u""_s, u"П-1"_s }) }).deleted, 0);
    EXPECT_EQ(lastMessage(), approved);
    prompt().answer(A::Yes);
    EXPECT_EQ(remove(W::Expenses, { row(expense, { u""_s, u""_s, u"Р-1"_s }) }).deleted, 0);
    EXPECT_EQ(lastMessage(), approved);
    // Status -1 is a posted document and 0 a draft, here as in the other document tables.
    const qint64 writeOff = insert(u"spisanie"_s, { { u"status"_s, -1 }, { u"№docum"_s, u"С-2"_s } });
    prompt().answer(A::Yes);
    EXPECT_EQ(remove(W::WriteOffs, { row(writeOff, { u""_s, u""_s, u"С-2"_s }) }).deleted, 0);
    EXPECT_EQ(lastMessage(), approved);

    // A draft receipt whose lot was issued is refused as well.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE receipt SET status = 0"_s));
    // The receipt is no longer protected by its status, so the refusal now has to come from the
    // check of its lots.
    prompt().answer(A::Yes);
    EXPECT_EQ(remove(W::Receipts, { row(receipt, { u""_s, u""_s, u"П-1"_s }) }).deleted, 0);
    EXPECT_TRUE(lastMessage().contains(u"так как по его партиям есть расход, списание или возврат"_s));
    EXPECT_EQ(count(u"SELECT * FROM storage WHERE id = ?"_s, { lot }), 1);
}

// The steps build on each other: deleting the expense frees the lot of its movements, and only
// then does the status of the receipt decide whether the lot may go.
TEST_F(RowDeleteTest, DraftDocumentsGoWithTheirLines)
{
    const qint64 expense = LookupValue(db, u"SELECT id FROM expence_docum"_s, u"id"_s).id();
    const qint64 lot = LookupValue(db, u"SELECT id_storage FROM expense"_s, u"id_storage"_s).id();
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE expence_docum SET status = 0"_s));
    // Two menu requirements refer to the same expense document, so deleting just the first one
    // found would leave the other pointing at nothing.
    insert(u"menutr"_s, { { u"status"_s, 0 }, { u"id_ex"_s, expense } });
    insert(u"menutr"_s, { { u"status"_s, 0 }, { u"id_ex"_s, expense } });
    prompt().answer(A::Yes);
    // Documents are confirmed with OK or Cancel and not with Yes or No, so the scripted answers
    // have to match.
    prompt().answer(A::Ok, u"Удалить документ №Р-1 вместе со строками?"_s);
    EXPECT_EQ(remove(W::Expenses, { row(expense, { u""_s, u""_s, u"Р-1"_s }) }).deleted, 1);
    EXPECT_EQ(count(u"SELECT * FROM expense WHERE id_expence_docum = ?"_s, { expense }), 0);
    EXPECT_EQ(count(u"SELECT * FROM menutr WHERE id_ex = ?"_s, { expense }), 0);

    // The lot has no movements now, but its receipt is posted: refused as the receipt is.
    prompt().answer(A::Yes);
    // The same lot as above. Without movements it passes the first check and is refused for the
    // posted receipt it came with.
    EXPECT_EQ(remove(W::StockLots, { row(lot, { u"Картофель"_s }) }).deleted, 0);
    EXPECT_EQ(lastMessage(),
        u"Невозможно удалить утвержденный документ, сначала сделайте документ черновиком, только потом выполните "
        u"операцию заново."_s);
    // Once the receipt is a draft the lot goes after its question.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE receipt SET status = 0"_s));
    prompt().answer(A::Yes);
    prompt().answer(A::Ok, u"Удалить продукт Картофель вместе со строками приходов"_s);
    EXPECT_EQ(remove(W::StockLots, { row(lot, { u"Картофель"_s }) }).deleted, 1);

    // A draft write-off with lines; Cancel keeps it, OK takes the lines along.
    const qint64 writeOff = insert(u"spisanie"_s, { { u"status"_s, 0 }, { u"№docum"_s, u"С-3"_s } });
    insert(u"spisanie_point"_s, { { u"id_spisanie"_s, writeOff }, { u"quantity"_s, 1 } });
    prompt().answer(A::Yes);
    // Cancel keeps the document and its line, which the second run needs in order to delete them.
    prompt().answer(A::Cancel, u"Удалить документ №С-3 вместе со строками?"_s);
    EXPECT_EQ(remove(W::WriteOffs, { row(writeOff, { u""_s, u""_s, u"С-3"_s }) }).deleted, 0);
    prompt().answer(A::Yes);
    prompt().answer(A::Ok);
    EXPECT_EQ(remove(W::WriteOffs, { row(writeOff, { u""_s, u""_s, u"С-3"_s }) }).deleted, 1);
    EXPECT_EQ(count(u"SELECT * FROM spisanie_point WHERE id_spisanie = ?"_s, { writeOff }), 0);
}

// Two separate rules are tested: the right to delete comes from the signed-in role alone, and even
// an administrator cannot remove the last administrator.
TEST_F(RowDeleteTest, UsersNeedASignedInAdministratorAndKeepTheLastOne)
{
    const qint64 operatorId = LookupValue(db, u"SELECT IDU FROM users WHERE ROLE = 1"_s, u"IDU"_s).id();
    const qint64 admin = LookupValue(db, u"SELECT IDU FROM users WHERE ROLE = 0"_s, u"IDU"_s).id();
    // The settings value names an administrator, but nobody has signed in: no rights.
    env.settings().setValue(Settings::User, u"Login"_s, u"Админ"_s);
    env.session().signIn.SignedInUserRole.reset();
    // Two rows are selected but only the confirmation is scripted. Missing rights concern the
    // whole command, so it stops at the first row and does not ask about the rest.
    prompt().answer(A::Yes);
    EXPECT_EQ(remove(W::Users, { row(operatorId, { u"Оператор"_s }), row(admin, { u"Админ"_s }) }).deleted, 0);
    EXPECT_EQ(lastMessage(), u"Невозможно удалить пользователя \"Оператор\". Недостаточно прав."_s);
    // One message for two selected users: the second is not even tried.
    EXPECT_EQ(prompt().messages.size(), 1);

    env.session().signIn.SignedInUserRole = 0;
    prompt().answer(A::Yes);
    // This refusal concerns one row only, so it carries the question about the rest, and after the
    // Yes the pass goes on to the operator.
    prompt().answer(A::Yes, u"Невозможно удалить пользователя \"Админ\", так как он единственный администратор."_s);
    EXPECT_EQ(remove(W::Users, { row(admin, { u"Админ"_s }), row(operatorId, { u"Оператор"_s }) }).deleted, 1);
    EXPECT_EQ(count(u"SELECT * FROM users WHERE IDU = ?"_s, { admin }), 1);
    EXPECT_EQ(count(u"SELECT * FROM users WHERE IDU = ?"_s, { operatorId }), 0);
}

} // namespace
