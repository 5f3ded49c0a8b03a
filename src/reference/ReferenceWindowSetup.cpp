/*
 * Describes, for each window state, what surrounds the list: the filter box, the date pickers, the
 * toolbar and the frame measures. The functions are plain lookups that keep no state between
 * calls, apart from constant tables built on first use. The toolbar comes from one table of rows,
 * which ToolbarFor filters by code and completes with tips, widths and menu items. FilterFor and
 * PickersFor have to agree with the list queries, because a query that needs a key or a period can
 * get it only if the window offers the matching control.
 */
#include "reference/ReferenceWindowSetup.h"

#include "reference/ReferenceLayout.h"

#include <QSet>

namespace {

using Kind = ReferenceToolbarButton::Kind;

// One line of the toolbar table, with the rule for where it shows. A line with no codes and
// without `all` appears in no toolbar, though AllToolbarKeys still returns its key.
struct ButtonRow {
    // Identifies the button in ownToolTip and in the special cases of ToolbarFor, so renaming a
    // key means changing it there as well.
    const char16_t* key;
    Kind kind;
    int image;
    // General tip, used when ownToolTip has nothing for the code; null means no text.
    const char16_t* tip;
    // Codes in which the button shows; empty with `all` set: every code but `except`.
    QList<WindowState> codes;
    // When set, `codes` is ignored and `except` decides.
    bool all = false;
    // Read only together with `all`; in a line that lists codes it has no effect.
    QList<WindowState> except = {};
};

// Accepts null, because separators and some buttons have no tip, and returns an empty text for it.
QString s(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The order of the lines is the order of the toolbar from its start, since ToolbarFor appends
// while walking the table. Moving a line therefore moves the button in every window that shows it.
// Separators are lines of their own with their own codes, so a button added for a code may need
// the separator next to it extended too.
const QList<ButtonRow>& buttons()
{
    // Built once on the first call and shared afterwards; callers get a reference and must not
    // expect a copy.
    static const QList<ButtonRow> rows {
        { u"keyAdd", Kind::Button, 1, u"Новая запись", {}, true },
        { u"keyEdit", Kind::Button, 3, u"Изменить", {}, true },
        { u"keyCopy", Kind::Button, 4, u"Копировать", {}, true },
        { u"keyCopy1", Kind::Button, 13, nullptr,
            { WindowState::Recipes, WindowState::Outputs, WindowState::Norms, WindowState::Substitutions,
                WindowState::SeasonalLosses } },
        { u"keyDel", Kind::Button, 5, u"Удалить", {}, true, { WindowState::DishDiets } },
        { u"keySepAll1", Kind::Separator, 0, nullptr, { WindowState::Dishes } },
        { u"keySepImp", Kind::Separator, 0, nullptr,
            { WindowState::DishCategories, WindowState::CulinaryKinds, WindowState::EaterTypes, WindowState::Meals,
                WindowState::ProductGroups, WindowState::Vitamins, WindowState::StockLots, WindowState::Suppliers,
                WindowState::Units, WindowState::PlannedDays, WindowState::PhysiologicalNorms, WindowState::FatKinds,
                WindowState::FryingKinds, WindowState::Departments } },
        { u"keyImp", Kind::Button, 9, u"Импорт",
            { WindowState::DishCategories, WindowState::CulinaryKinds, WindowState::Dishes, WindowState::EaterTypes,
                WindowState::Meals, WindowState::ProductGroups, WindowState::Vitamins, WindowState::StockLots,
                WindowState::Suppliers, WindowState::Units, WindowState::PlannedDays, WindowState::PhysiologicalNorms,
                WindowState::FatKinds, WindowState::FryingKinds, WindowState::Departments } },
        { u"keyFi", Kind::Separator, 0, nullptr, {}, true, { WindowState::Dishes, WindowState::DayMenus } },
        { u"keyExp", Kind::Button, 52, u"Экспорт технологических карт в XML", { WindowState::Dishes } },
        { u"keySEx", Kind::Separator, 0, nullptr, { WindowState::Dishes } },
        { u"PrintV", Kind::DropDown, 2, u"Печать",
            { WindowState::Dishes, WindowState::FatKinds, WindowState::FryingKinds } },
        { u"PrintV1", Kind::Button, 2, u"Печать",
            { WindowState::Products, WindowState::VitaminContents, WindowState::Substitutions,
                WindowState::VitaminJournal, WindowState::TechCards, WindowState::DishVolumes, FryingFatScheme } },
        { u"keySep", Kind::Separator, 0, nullptr,
            { WindowState::Dishes, WindowState::DayMenus, WindowState::Products, WindowState::VitaminContents,
                WindowState::Substitutions, WindowState::VitaminJournal, WindowState::MenuRequirements,
                WindowState::FixedPlannedCosts, WindowState::DishVolumes, WindowState::SeasonalLosses,
                WindowState::FatKinds, WindowState::FryingKinds, FryingFatScheme } },
        { u"keyVich", Kind::Button, 40, u"Выход для категории блюд", { WindowState::Outputs } },
        { u"keyAvtoJ1", Kind::Button, 41, u"Автоматический расчет", {} },
        { u"keySyyy", Kind::Separator, 0, nullptr, { WindowState::Outputs } },
        { u"keyUp", Kind::Button, 35, u"Переместить строку вверх", { WindowState::Meals, WindowState::PlannedDays } },
        { u"keyDown", Kind::Button, 34, u"Переместить строку вниз", { WindowState::Meals, WindowState::PlannedDays } },
        { u"keySepP", Kind::Separator, 0, nullptr, { WindowState::Meals, WindowState::PlannedDays } },
        { u"keyAn", Kind::Button, 55, u"Анализ плана-меню на соответствие нормам питания", {} },
        { u"keyFind", Kind::Button, 39, u"Открыть блюдо", { WindowState::Dishes, WindowState::Recipes } },
        { u"SepBlu", Kind::Separator, 0, nullptr, { WindowState::Dishes, WindowState::TechCards } },
        { u"keySepAll", Kind::Placeholder, 0, nullptr, { WindowState::Norms } },
        { u"keysAllN", Kind::Separator, 0, nullptr, { WindowState::Norms } },
        { u"keyDelAll", Kind::Button, 6, u"Удалить нормы полностью", { WindowState::Norms } },
        { u"keyStoimBl", Kind::Button, 54, u"Рассчитать стоимость блюд",
            { WindowState::Dishes, WindowState::TechCards } },
        { u"keySepF", Kind::Separator, 0, nullptr,
            { WindowState::Dishes, WindowState::Recipes, WindowState::TechCards } },
        { u"keyper", Kind::Button, 37, u"Расчет химического состава блюд",
            { WindowState::Recipes, WindowState::Vitamins, WindowState::TechCards } },
        { u"keySepF1", Kind::Separator, 0, nullptr,
            { WindowState::Recipes, WindowState::Vitamins, WindowState::TechCards } },
        { u"keyVvesti", Kind::Button, 49, u"Ввести на основании", { WindowState::DayMenus, WindowState::Orders } },
        { u"keyRashod", Kind::Button, 55, u"Расход продуктов питания", { WindowState::DayMenus } },
        { u"ks", Kind::Separator, 0, nullptr, { WindowState::DayMenus, WindowState::Orders } },
        { u"keyPeresch", Kind::Button, 37, u"Обновить МТ", {} },
        { u"keyPl", Kind::Placeholder, 0, nullptr, {}, true, { WindowState::Meals, WindowState::Norms } },
        { u"keySepUD", Kind::Separator, 0, nullptr, {}, true,
            { WindowState::DishCategories, WindowState::CulinaryKinds, WindowState::EaterTypes, WindowState::Meals,
                WindowState::Norms, WindowState::ProductGroups, WindowState::Vitamins, WindowState::Expenses,
                WindowState::Receipts, WindowState::WriteOffs, WindowState::Orders, WindowState::Suppliers,
                WindowState::Units, WindowState::PlannedDays } },
    };
    return rows;
}

// Tool tips that differ by code.
QString ownToolTip(WindowState code, const QString& key)
{
    // Pairs a code with a key; both must match for the tip to apply.
    struct Tip {
        WindowState code;
        const char16_t* key;
        const char16_t* tip;
    };
    // keyCopy1 has no general tip, so each of its five codes has an entry here. A further code
    // given to that button needs one as well, or the button shows no tip.
    static const Tip tips[] = {
        { WindowState::Dishes, u"keyImp", u"Импорт технологических карт из XML" },
        { WindowState::Recipes, u"keyCopy1", u"Копировать рецептуру" },
        { WindowState::Outputs, u"keyCopy1", u"Копировать все строки выходов" },
        { WindowState::Norms, u"keyCopy1", u"Копировать все строки норм" },
        { WindowState::Vitamins, u"keyper", u"Включить все витамины" },
        { WindowState::Substitutions, u"keyCopy1", u"Копировать все продукты-заменители" },
        { WindowState::TechCards, u"PrintV1", u"Печать калькуляционной карточки" },
        { WindowState::SeasonalLosses, u"keyCopy1", u"Копировать все проценты потерь" },
    };
    // The first match wins, so a second entry for the same code and key would have no effect.
    for (const Tip& t : tips)
        if (t.code == code && key == s(t.key))
            return s(t.tip);
    // An empty text tells ToolbarFor to fall back on the general tip, so an entry with an empty
    // tip could not hide it.
    return {};
}

} // namespace

// Gives the list that fills the filter box and the prompt for it. Every code that MainListQuery
// builds with filtered() needs a case here: without one, no key could be chosen and its list would
// stay empty.
std::optional<FilterSpec> FilterFor(WindowState code)
{
    const QString categories = QStringLiteral("Выберите категорию блюд");
    const QString eaters = QStringLiteral("Выберите тип довольствующего");
    const QString groups = QStringLiteral("Выберите группу продуктов");
    switch (code) {
    case WindowState::Dishes:
    case WindowState::Recipes:
    case WindowState::Outputs:
    case WindowState::TechCards:
        return FilterSpec { ListCode::ListDishCategories, categories };
    // Norms takes a different list of eater types from the two cases below, so the three cannot
    // simply be merged.
    case WindowState::Norms:
        return FilterSpec { ListCode::ListEaterTypesAlt, eaters };
    case WindowState::FixedPlannedCosts:
    case WindowState::DishVolumes:
        return FilterSpec { ListCode::ListEaterTypes, eaters };
    case WindowState::Products:
    case WindowState::VitaminContents:
    case WindowState::Substitutions:
        return FilterSpec { ListCode::ListProductGroups, groups };
    case WindowState::StockLots:
        return FilterSpec { ListCode::ListStores, QStringLiteral("Выберите Склад") };
    case WindowState::PlannedDays:
        return FilterSpec { ListCode::ListMenuTypes, QStringLiteral("Выберите Тип меню: Диеты") };
    case WindowState::DishDiets:
        return FilterSpec { ListCode::ListAllDishes, QStringLiteral("Выберите блюдо") };
    case WindowState::SeasonalLosses:
        return FilterSpec { ListCode::ListProducts, QStringLiteral("Выберите продукт") };
    // No filter box; these lists are read whole or by period.
    default:
        return std::nullopt;
    }
}

// Joins a fixed prefix and the state's number, so number 5 gives DG5. A value saved under this key
// is found again only while the state keeps its number.
QString FilterSettingKey(WindowState code)
{
    return QStringLiteral("DG") + QString::number(stateNumber(code));
}

// The codes with Period are the ones whose queries bind a start and an end date. A new journal
// needs both its query and a case here.
PeriodPickers PickersFor(WindowState code)
{
    switch (code) {
    case WindowState::DayMenus:
    case WindowState::VitaminJournal:
    case WindowState::Expenses:
    case WindowState::Receipts:
    case WindowState::WriteOffs:
    case WindowState::Orders:
    case WindowState::MenuRequirements:
        return PeriodPickers::Period;
    // The stock list takes a single date, which travels in the `from` field of the filter state.
    case WindowState::StockLots:
        return PeriodPickers::BalanceDate;
    default:
        return PeriodPickers::None;
    }
}

// Builds a new list on each call, so the caller may change the result without touching the shared
// table.
QList<ReferenceToolbarButton> ToolbarFor(WindowState code)
{
    QList<ReferenceToolbarButton> result;
    for (const ButtonRow& row : buttons()) {
        // With `all`, the exceptions decide: keyDel shows everywhere but in DishDiets. Otherwise
        // the code must be listed: keyExp shows in Dishes alone.
        const bool shown = row.all ? !row.except.contains(code) : row.codes.contains(code);
        if (!shown)
            continue;
        ReferenceToolbarButton b;
        b.key = s(row.key);
        b.kind = row.kind;
        b.image = row.image;
        const QString own = ownToolTip(code, b.key);
        // The tip for this code goes first, so keyImp in Dishes speaks of importing cards from XML
        // while elsewhere it keeps the general word.
        b.toolTip = own.isEmpty() ? s(row.tip) : own;
        // The commands enable it when a line of the detail list is chosen.
        b.enabled = b.key != QStringLiteral("keyFind");
        // keyPl is left out for Norms, which has keySepAll instead, so no toolbar contains both
        // placeholders and each can have its own width.
        if (b.key == QStringLiteral("keyPl"))
            b.placeholderWidth = 2980;
        if (b.key == QStringLiteral("keySepAll"))
            b.placeholderWidth = 3050;
        // The keys of these menu items are not lines of the table, so AllToolbarKeys does not
        // return them.
        if (b.key == QStringLiteral("PrintV") && code == WindowState::Dishes)
            b.items = { { QStringLiteral("keyCard"), QStringLiteral("Технологические карты") },
                { QStringLiteral("keyCalc"), QStringLiteral("Калькуляционная карточка") },
                { QStringLiteral("HimSostav"), QStringLiteral("Химический состав блюд") } };
        result.append(b);
    }
    return result;
}

// Returns the keys of all lines in table order, whatever the code, including separators,
// placeholders and buttons that show nowhere.
QStringList AllToolbarKeys()
{
    QStringList keys;
    for (const ButtonRow& row : buttons())
        keys << s(row.key);
    return keys;
}

// Starts from the defaults of FrameSetup and changes only what the code needs, so a measure not
// set below keeps its default.
FrameSetup FrameFor(WindowState code)
{
    FrameSetup f;
    // Groups the codes by the left position they share. Each code should stand in one group only.
    static const QList<std::pair<int, QList<WindowState>>> lefts {
        { 1200, { WindowState::DishDiets } },
        { 1480, { WindowState::Expenses, WindowState::Receipts, WindowState::WriteOffs } },
        { 1500, { WindowState::MenuRequirements, WindowState::FixedPlannedCosts } },
        { 1850, { WindowState::Norms, WindowState::SeasonalLosses } },
        { 1950, { WindowState::StockLots } },
        { 2000, { WindowState::Orders } },
        { 2040, { WindowState::Products, WindowState::VitaminContents, WindowState::DishVolumes } },
        { 2050, { WindowState::DayMenus, WindowState::VitaminJournal } },
        { 2250,
            { WindowState::DishCategories, WindowState::CulinaryKinds, WindowState::EaterTypes,
                WindowState::ProductGroups, WindowState::Vitamins, WindowState::Suppliers, WindowState::Units,
                WindowState::MenuTypes, WindowState::Users, WindowState::Stores, WindowState::PhysiologicalNorms,
                WindowState::Currencies, WindowState::RecipeCollections, WindowState::NutrientDistributionShares,
                WindowState::FatKinds, WindowState::FryingKinds, WindowState::Rooms, WindowState::RoomEquipment,
                WindowState::Equipment, FryingFatScheme, WindowState::Departments } },
        { 2300, { WindowState::Outputs } },
        { 2350, { WindowState::Substitutions } },
        { 2780, { WindowState::PlannedDays } },
        { 2800, { WindowState::Recipes } },
        { 2900, { WindowState::TechCards } },
        { 4050, { WindowState::Dishes } },
    };
    // The loop does not stop at a match, so with a code in two groups the later one would win. A
    // code in no group, such as Meals, keeps the default position.
    for (const auto& [left, codes] : lefts)
        if (codes.contains(code))
            f.left = left;
    // Meals is the one code that hides the frame; it has no filter and no date pickers to show.
    f.visible = code != WindowState::Meals;
    if (code == WindowState::Norms)
        f.width = 3000;
    // These codes choose a dish or a dish category and get a wider box. Recipes has the same
    // filter but keeps the default width.
    if (code == WindowState::Dishes || code == WindowState::Outputs || code == WindowState::TechCards
        || code == WindowState::DishDiets)
        f.comboWidth = 5000;
    // Comes to 5900, for the three lists filtered by product group.
    if (code == WindowState::Products || code == WindowState::VitaminContents || code == WindowState::Substitutions)
        f.comboWidth = 2 * 2985 - 70;
    // Independent of the widths above: Dishes and Products get both a wider box and this height,
    // Norms a frame width and this height.
    if (code == WindowState::Dishes || code == WindowState::Norms || code == WindowState::Products)
        f.windowHeight = 8500;
    return f;
}
