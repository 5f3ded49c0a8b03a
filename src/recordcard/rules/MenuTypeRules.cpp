// Menu types (mode MenuTypes), planned days (PlannedDays) and the diet links of a dish (DishDiets).
#include "recordcard/rules/DishRuleGroups.h"
#include "recordcard/rules/DishRuleSupport.h"
#include "recordcard/rules/RuleSupport.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "planmenu/PlanDays.h"
#include "planmenu/PlanMenuFill.h"
#include "runstate/Session.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"

#include <QList>

using namespace Qt::StringLiterals;
using namespace DishRules;

namespace {

const QString DaysCaption = u"Количество дней"_s;

// A menu type: the number of days of a new one, the conversion of its plan-menu when the way it is
// composed changes, and the planned days or the copied content of a new or copied one.
class MenuTypeRule : public RecordRule {
public:
    enum Field { Name = 0, Composition = 2 };

    bool beforeChangedTest(SaveContext& ctx) override
    {
        m_oldStatus.reset();
        if (ctx.inserting) {
            const int days = indexNamed(ctx, DaysCaption);
            const auto typed = TypedNumbers::typedWhole(textAt(ctx, days));
            // A negative count would give the menu type no days without a word: refused with the rest.
            if (!typed || *typed <= 0)
                return refuse(ctx, u"Введите количество дней план-меню."_s, days);
            return true;
        }
        const std::optional<MenuComposition> stored = ReadMenuComposition(&ctx.db, ctx.recordId);
        if (!stored)
            return failed(ctx);
        if (static_cast<qint64>(*stored) != keyAt(ctx, Composition).value_or(0))
            m_oldStatus = *stored;
        return true;
    }

    bool checkAfterOpen(SaveContext& ctx) override
    {
        if (ctx.inserting)
            ctx.columns.insert(u"alldays"_s, Sql::boolValue(true));
        return true;
    }

    bool afterStore(SaveContext& ctx) override
    {
        const qint64 id = ctx.recordId;
        if (id <= 0)
            return true;
        if (m_oldStatus && !convertPlanMenu(ctx, id, *m_oldStatus))
            return failed(ctx);
        m_oldStatus.reset();

        const CardRequest& request = ctx.model.request;
        const int count = daysCount(ctx);
        if (ctx.inserting && request.CopyMode) {
            const qint64 source = request.RecordId;
            const auto sourceName
                = LookupValue(&ctx.db, u"SELECT tname FROM type_menu WHERE id = ?"_s, u"tname"_s, { source });
            const std::optional<MenuComposition> sourceStatus = ReadMenuComposition(&ctx.db, source);
            const std::optional<MenuComposition> copyStatus = ReadMenuComposition(&ctx.db, id);
            if (sourceName.failed() || !sourceStatus || !copyStatus)
                return failed(ctx);
            // A copy composed otherwise than its source cannot take its content; it still gets its days.
            if (*sourceStatus == *copyStatus
                && askYes(ctx,
                    u"Скопировать содержимое "_s + sourceName.text() + u" (блюда, "_s
                        + (*sourceStatus == MenuComposition::ByDishCategories ? u"категории блюд"_s : u"приемы пищи"_s)
                        + u",дни) в новое план-меню?"_s)) {
                const PlanMenuFillResult copy = CopyPlanMenuContents(ctx.session, source, id);
                if (copy.failed)
                    return false;
                if (copy.copied)
                    return true;
            }
            return planDays(ctx, id, count);
        }
        if (ctx.inserting && request.MenuTypeAddedFromList && ctx.model.CardChanged) {
            const auto others = CountRows(&ctx.db, u"SELECT id FROM type_menu WHERE id <> ?"_s, { id });
            if (!others)
                return failed(ctx);
            if (*others > 0
                && askYes(ctx,
                    u"Заполнить новый план-меню \""_s + textAt(ctx, Name) + u"\" содержимым другого плана-меню?"_s)) {
                const PlanMenuFillResult fill = FillPlanMenuFromOther(ctx.session, id);
                if (fill.failed)
                    return false;
                if (fill.copied)
                    return true;
            }
        }
        return planDays(ctx, id, count);
    }

private:
    // The number of days typed into a new card, as a whole number; 0 where the card has no such field.
    static int daysCount(const SaveContext& ctx)
    {
        const int days = indexNamed(ctx, DaysCaption);
        if (days < 0)
            return 0;
        return static_cast<int>(TypedNumbers::typedWhole(textAt(ctx, days), 2147483647).value_or(0));
    }

    [[nodiscard]] static bool planDays(SaveContext& ctx, qint64 id, int count)
    {
        return !CreatePlanDays(ctx.session, id, count).failed;
    }

    // Puts every dish of the plan-menu into the first meal (a menu by categories that became a menu by
    // meals) or into its own category (the other way round).
    [[nodiscard]] static bool convertPlanMenu(SaveContext& ctx, qint64 id, MenuComposition oldStatus)
    {
        const auto rows = CountRows(&ctx.db,
            u"SELECT plan_menu.id FROM plan_menu, days WHERE plan_menu.id_day = days.id AND days.id_type_menu = ?"_s,
            { id });
        if (!rows)
            return false;
        if (*rows == 0)
            return true;
        Prompt& prompt = RuleSupport::prompt(ctx);
        prompt.message(u"Вы изменили статус типа меню. Для корректной работы программа автоматически выполнит "
                       "преобразование плана-меню."_s,
            Prompt::Icon::Information);
        const QString ofMenu = u" WHERE id_day IN (SELECT id FROM days WHERE id_type_menu = ?)"_s;
        if (oldStatus == MenuComposition::ByDishCategories) {
            prompt.message(u"При данном преобразовании Вам необходимо отредактировать информацию в справочнике "
                           "\"План-меню\", так как все блюда будут внесены в один прием пищи."_s,
                Prompt::Icon::Warning);
            if (!Sql::execute(ctx.db,
                    u"UPDATE plan_menu SET id_eating = ifnull((SELECT min(id) FROM eating), 0), id_type_meal = 0"_s
                        + ofMenu,
                    { id }))
                return false;
        } else if (oldStatus == MenuComposition::ByMeals) {
            if (!Sql::execute(ctx.db,
                    u"UPDATE plan_menu SET id_eating = 0, id_type_meal = ifnull((SELECT c.id_type_meal FROM "
                    "card_recipes c WHERE c.id = plan_menu.id_card_recipes), 0)"_s
                        + ofMenu,
                    { id }))
                return false;
        }
        prompt.status(u"Преобразование плана-меню успешно выполненно."_s);
        return true;
    }

    // The status stored before an edit that changes it; none when it stays.
    std::optional<MenuComposition> m_oldStatus;
};

// A planned day: its name once per menu type, letter case ignored.
class PlannedDayRule : public RecordRule {
public:
    enum Field { MenuType = 0, Name = 1 };

    bool checkBeforeWrite(SaveContext& ctx) override
    {
        const QString name = textAt(ctx, Name);
        return RuleSupport::refuseWhenFound(ctx,
            u"SELECT id FROM days WHERE id_type_menu = ? AND upper(dname) = upper(?) AND id <> ?"_s,
            { keyAt(ctx, MenuType).value_or(0), name, RuleSupport::ownRow(ctx) },
            u"Для типа меню \""_s + textAt(ctx, MenuType) + u"\" уже добавлен день \""_s + name
                + u"\". Измените выбранные значения."_s,
            u"dname"_s);
    }
};

// The diets a dish is allowed in: one check box per diet, saved as added and deleted links.
class DishDietsRule : public RecordRule {
public:
    enum Field { Dish = 0, FirstDiet = 2 };

    bool beforeChangedTest(SaveContext& ctx) override
    {
        const auto dish = keyAt(ctx, Dish);
        if (!dish)
            return refuse(ctx, u"Необходимо обязательно выбрать строку в списке \"Технологическая карта\"."_s, Dish);
        struct Diet {
            qint64 id;
            QString name;
        };
        QList<Diet> diets;
        if (!Sql::forEachRow(ctx.db, u"SELECT id, tname FROM type_menu WHERE status_diet = -1 ORDER BY id"_s, {},
                [&](const QSqlQuery& q) {
                    diets.append({ q.value(0).toLongLong(), q.value(1).toString() });
                }))
            return failed(ctx);
        // The k-th box goes with the k-th diet as the card laid them out; a diet added or renamed since
        // then has no box and is left alone.
        for (int i = FirstDiet; i < ctx.model.fields.size(); ++i) {
            const int k = i - FirstDiet;
            if (k >= diets.size() || diets[k].name != ctx.model.fields[i].d.caption)
                continue;
            const bool ok = tickedAt(ctx, i)
                ? Sql::execute(ctx.db,
                    u"INSERT INTO complect (id_card_recipes, id_type_menu) SELECT ?, ? WHERE NOT EXISTS "
                    "(SELECT 1 FROM complect WHERE id_card_recipes = ? AND id_type_menu = ?)"_s,
                    { *dish, diets[k].id, *dish, diets[k].id })
                : Sql::execute(ctx.db, u"DELETE FROM complect WHERE id_card_recipes = ? AND id_type_menu = ?"_s,
                    { *dish, diets[k].id });
            if (!ok)
                return failed(ctx);
        }
        return true;
    }
};

} // namespace

void RegisterMenuTypeRules()
{
    RecordRules::add(WindowState::MenuTypes, std::make_shared<MenuTypeRule>());
    RecordRules::add(WindowState::PlannedDays, std::make_shared<PlannedDayRule>());
    RecordRules::add(WindowState::DishDiets, std::make_shared<DishDietsRule>());
}
