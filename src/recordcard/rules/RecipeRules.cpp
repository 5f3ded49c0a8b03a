// Recipe lines (mode Recipes): no dish nested in itself, the variants re-linked after a line stopped or
// started being a variant, and the offer to recompute the dish after its recipe changed.
#include "recordcard/rules/DishRuleGroups.h"
#include "recordcard/rules/DishRuleSupport.h"

#include "nutrition/CardRecalculation.h"
#include "nutrition/NestedDish.h"
#include "runstate/Session.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;
using namespace DishRules;

namespace {

enum RecipeField { Dish = 1, Nested = 2, Ingredient = 3, Variant = 6, Comment = 7 };

class RecipeLineRule : public RecordRule {
public:
    bool checkBeforeWrite(SaveContext& ctx) override
    {
        if (tickedAt(ctx, Comment) || !tickedAt(ctx, Nested))
            return true;
        const auto dish = keyAt(ctx, Dish);
        const auto nested = keyAt(ctx, Ingredient);
        if (!dish || !nested)
            return true;
        const QString refusal = u"Нельзя вложить блюдо в себя!"_s;
        if (*dish == *nested)
            return refuse(ctx, refusal, Ingredient);
        if (NestedInSelf(ctx.db, *nested, *dish))
            return refuse(ctx, refusal);
        return true;
    }

    bool afterStore(SaveContext& ctx) override
    {
        if (ctx.recordId <= 0)
            return true;
        if (!relinkVariants(ctx))
            return failed(ctx);
        if (ctx.model.CardChanged) {
            if (const auto dish = keyAt(ctx, Dish)) {
                // A recalculation that cannot be stored is told by the service and leaves the card's old
                // values; the recipe line itself stays saved.
                static_cast<void>(
                    AfterRecipeChange(ctx.session, textAt(ctx, Dish), *dish, ctx.model.request.CardFromCardEditor));
            }
        }
        return true;
    }

private:
    [[nodiscard]] static bool relinkVariants(SaveContext& ctx)
    {
        const bool variantNow = tickedAt(ctx, Variant);
        const bool variantAtLoad = ctx.model.LoadedVariantFlag;
        if (variantNow == variantAtLoad)
            return true;
        const qint64 saved = ctx.recordId;
        if (!variantNow) {
            const qint64 formerMain = ctx.model.LoadedMainLineId;
            if (formerMain <= 0)
                return true;
            const QString kind = tickedAt(ctx, Nested) ? u"вложенное блюдо"_s : u"продукт"_s;
            if (askYes(ctx,
                    u"Сделать "_s + kind
                        + u" основным для вариантов или отдельным? \"Да\" - основным, \"Нет\" - отдельным."_s)) {
                // The saved line becomes the main line of its former main line and of all its variants.
                return Sql::execute(ctx.db, u"UPDATE recipes SET isVariant = -1, id_MainCard = ? WHERE id = ?"_s,
                           { saved, formerMain })
                    && Sql::execute(ctx.db,
                        u"UPDATE recipes SET id_MainCard = ? WHERE id_MainCard = ? AND ifnull(isVariant, 0) <> 0"_s,
                        { saved, formerMain });
            }
            return Sql::execute(ctx.db, u"UPDATE recipes SET id_MainCard = 0 WHERE id = ?"_s, { formerMain });
        }
        // The lines that had the saved line as their main line follow it to its new main line.
        return Sql::execute(ctx.db,
            u"UPDATE recipes SET id_MainCard = (SELECT m.id_MainCard FROM recipes m WHERE m.id = ?) "
            "WHERE id_MainCard = ? AND id <> ?"_s,
            { saved, saved, saved });
    }
};

} // namespace

void RegisterRecipeRules()
{
    RecordRules::add(WindowState::Recipes, std::make_shared<RecipeLineRule>());
}
