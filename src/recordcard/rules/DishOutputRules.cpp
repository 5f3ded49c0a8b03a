// Technological cards (mode Dishes, the card opened for code TechCards), one output of a dish (5) and the
// outputs of every dish of a category for one type of eaters (51).
#include "recordcard/rules/DishRuleGroups.h"
#include "recordcard/rules/DishRuleSupport.h"
#include "recordcard/rules/RuleSupport.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "nutrition/RecipeLineLimit.h"
#include "openings/ListLanding.h"
#include "runstate/Session.h"
#include "sql/Sql.h"

#include <utility>

using namespace Qt::StringLiterals;
using namespace DishRules;

namespace {

constexpr qint64 GreatestOutput = MaxOutputGrams;

QString outputRefusal(const QString& typed, const QString& caption)
{
    return u"Значение \""_s + typed + u"\" поля \""_s + caption + u"\" не корректно: введите целое число от 0 до "_s
        + QString::number(GreatestOutput) + u"."_s;
}

// A technological card: its number once per recipe collection, and the outputs of a new card.
class TechCardRule : public RecordRule {
public:
    enum Field { Number = 2, Collection = 6 };

    bool beforeChangedTest(SaveContext&) override
    {
        m_newCard = 0;
        return true;
    }

    bool checkAfterOpen(SaveContext& ctx) override
    {
        // The recipe number (numrec) has no field on this card: the number and the collection decide.
        const QString number = textAt(ctx, Number);
        const auto found = LookupValue(&ctx.db,
            u"SELECT count(id) AS d FROM card_recipes WHERE id_receptur = ? AND id <> ? AND number = ?"_s, u"d"_s,
            { keyAt(ctx, Collection).value_or(0), RuleSupport::ownRow(ctx), number });
        if (found.failed())
            return failed(ctx);
        if (found.number() <= 0)
            return true;
        if (askYes(ctx,
                u"Технологическая карта с номером \""_s + number + u"\" из сборника рецептур \""_s
                    + textAt(ctx, Collection) + u"\" уже добавлена. Продолжить сохранение?"_s,
                false))
            return true;
        ctx.focusField = Number;
        return false;
    }

    bool afterStore(SaveContext& ctx) override
    {
        if (ctx.model.request.CurrentWindowState != WindowState::TechCards || !ctx.inserting || ctx.recordId <= 0)
            return true;
        Prompt& prompt = RuleSupport::prompt(ctx);
        prompt.message(u"Вы добавили технологическую карту. Необходимо добавить выходы для каждого типа "
                       "довольствующихся."_s,
            Prompt::Icon::Information);
        // The output is whole grams, as the output card takes it; an answer that is none is asked again.
        std::optional<QString> answer = prompt.input(u"Введите выход блюда"_s, u"Выход блюда"_s, u"0"_s);
        std::optional<qint64> typed;
        while (answer && !(typed = TypedNumbers::typedWhole(*answer, GreatestOutput))) {
            prompt.message(outputRefusal(*answer, u"Выход блюда"_s), Prompt::Icon::Warning);
            answer = prompt.input(u"Введите выход блюда"_s, u"Выход блюда"_s, *answer);
        }
        const qint64 output = typed.value_or(0);
        if (!Sql::execute(ctx.db,
                u"INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                "SELECT ?, id, ?, 0, 0 FROM type_eating ORDER BY id"_s,
                { ctx.recordId, output }))
            return failed(ctx);
        m_newCard = ctx.recordId;
        return true;
    }

    void handBack(SaveContext& ctx) override
    {
        const qint64 card = std::exchange(m_newCard, 0);
        if (card <= 0)
            return;
        Session& session = ctx.session;
        // The outputs come forward on the card's category (the first one when it cannot be read), the
        // recipes on the card's row in the category they show.
        ListLanding outputs;
        outputs.FilterKey
            = LookupValue(&ctx.db, u"SELECT id_type_meal FROM card_recipes WHERE id = ?"_s, u"id_type_meal"_s, { card })
                  .id();
        if (session.OpenTableWindowAt)
            session.OpenTableWindowAt(WindowState::Outputs, outputs);
        RuleSupport::prompt(ctx).message(
            u"Для корректной работы программы необходимо добавить ингредиенты в справочник \"Рецептуры\"."_s,
            Prompt::Icon::Information);
        ListLanding recipes;
        recipes.RowKey = card;
        if (session.OpenTableWindowAt)
            session.OpenTableWindowAt(WindowState::Recipes, recipes);
    }

private:
    // The card this save added, whose output rows were written: the lists are opened on it.
    qint64 m_newCard = 0;
};

// One output row: a dish has one output per type of eaters.
class OutputRule : public RecordRule {
public:
    enum Field { Dish = 0, EaterType = 1 };

    bool checkBeforeWrite(SaveContext& ctx) override
    {
        const auto found
            = CountRows(&ctx.db, u"SELECT id FROM output WHERE id_card_recipe = ? AND id_type_eating = ? AND id <> ?"_s,
                { keyAt(ctx, Dish).value_or(0), keyAt(ctx, EaterType).value_or(0), RuleSupport::ownRow(ctx) });
        if (!found)
            return failed(ctx);
        if (*found > 0)
            return refuse(ctx,
                u"На блюдо \""_s + textAt(ctx, Dish) + u"\" для типа \""_s + textAt(ctx, EaterType)
                    + u"\" уже добавлен выход."_s);
        return true;
    }
};

// The outputs of every dish of a category for one type of eaters; the whole save of its card.
class CategoryOutputsRule : public RecordRule {
public:
    enum Field { Category = 0, EaterType = 1, Output1 = 2, Output2 = 3, Output3 = 4 };

    bool beforeChangedTest(SaveContext& ctx) override
    {
        if (textAt(ctx, Category).isEmpty())
            return refuse(ctx, u"Необходимо обязательно заполнить категорию блюда."_s, Category);
        if (textAt(ctx, EaterType).isEmpty())
            return refuse(ctx, u"Необходимо обязательно заполнить тип довольствующихся."_s, EaterType);
        // A typed text that matches no entry leaves nothing to write the outputs for.
        const auto category = keyAt(ctx, Category);
        if (!category)
            return refuse(ctx, u"Необходимо обязательно выбрать строку в списке \"Категория блюда\"."_s, Category);
        const auto eaterType = keyAt(ctx, EaterType);
        if (!eaterType)
            return refuse(
                ctx, u"Необходимо обязательно выбрать строку в списке \"Тип довольствующегося\"."_s, EaterType);
        // Outputs are whole grams (the columns are whole numbers); an empty field is none.
        QVariantList outputs;
        for (const int field : { Output1, Output2, Output3 }) {
            const QString typed = textAt(ctx, field).trimmed();
            const std::optional<qint64> grams
                = typed.isEmpty() ? std::optional<qint64>(0) : TypedNumbers::typedWhole(typed, GreatestOutput);
            if (!grams)
                return refuse(ctx, outputRefusal(typed, ctx.model.fields.value(field).d.caption), field);
            outputs << *grams;
        }
        if (RuleSupport::prompt(ctx).ask(u"Внимание! Будут изменены выходы для всех блюд категории \""_s
                    + textAt(ctx, Category) + u"\" для типа довольствующегося \""_s + textAt(ctx, EaterType)
                    + u"\". Отменить изменения невозможно! Продолжить?"_s,
                Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::Yes)
            != Prompt::Answer::Yes)
            return true;
        // Dishes with an output row for the type get their three outputs replaced, the others get one.
        const bool written = Sql::execute(ctx.db,
                                 u"UPDATE output SET output1 = ?, output2 = ?, output3 = ? WHERE id_type_eating = ? "
                                 "AND id_card_recipe IN (SELECT id FROM card_recipes WHERE id_type_meal = ?)"_s,
                                 outputs + QVariantList { *eaterType, *category })
            && Sql::execute(ctx.db,
                u"INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                "SELECT c.id, ?, ?, ?, ? FROM card_recipes c WHERE c.id_type_meal = ? AND NOT EXISTS "
                "(SELECT 1 FROM output o WHERE o.id_card_recipe = c.id AND o.id_type_eating = ?) ORDER BY c.id"_s,
                QVariantList { *eaterType } + outputs + QVariantList { *category, *eaterType });
        return written || failed(ctx);
    }
};

} // namespace

void RegisterDishOutputRules()
{
    RecordRules::add(WindowState::Dishes, std::make_shared<TechCardRule>());
    RecordRules::add(WindowState::Outputs, std::make_shared<OutputRule>());
    RecordRules::add(WindowState::CategoryOutputs, std::make_shared<CategoryOutputsRule>());
}
