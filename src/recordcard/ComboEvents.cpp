// The lists of the record card: choosing, typing, keys and leaving, with the values other fields
// take from a choice (unit, price, norm, number of eaters, store of a lot, brand, diets) and the
// dish lists of plan-menu and day-menu lines.
#include "common/WindowState.h"
#include "recordcard/CardLoader.h"
#include "recordcard/CardModel.h"
#include "recordcard/FieldEvents.h"
#include "recordcard/FieldEventsDetail.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/ListCode.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;

namespace FieldEvents {

using namespace Detail;

namespace {

enum class Event { Click, Change, KeyDown, LostFocus };

bool has(const CardModel& card, int index)
{
    return index >= 0 && index < card.fields.size();
}

// The first value of the first row; invalid when there is none or the query fails.
QVariant firstValue(Session& session, const QString& sql, const QVariantList& params)
{
    Database* db = session.db();
    if (!db)
        return {};
    auto q = Sql::select(*db, sql, params);
    return q && q->next() ? q->value(0) : QVariant();
}

// Mode RoomEquipment: the brand of the chosen piece of equipment.
void equipmentBrand(Session& session, CardModel& card)
{
    if (!has(card, 2))
        return;
    const auto equipment = card.fields[1].key();
    if (!equipment)
        return;
    const QVariant brand = firstValue(session, u"SELECT Marka FROM OBORUDOV WHERE idObor = ?"_s, { *equipment });
    if (brand.isValid())
        put(card, 2, brand.toString());
}

// Mode DishDiets: the boxes of the diets a dish is linked to, found by the diet's id (the box order
// follows the ids, which need not run 1, 2, 3 ...).
void tickDiets(Session& session, CardModel& card, qint64 dish, bool clearFirst)
{
    if (clearFirst) {
        for (int i = 2; i < card.fields.size(); ++i) {
            if (card.fields[i].d.kind == FieldKind::Check)
                put(card, i, false);
        }
    }
    Database* db = session.db();
    if (!db || dish <= 0)
        return;
    const bool ok
        = Sql::forEachRow(*db, u"SELECT id_type_menu FROM complect WHERE id_card_recipes = ? ORDER BY id_type_menu"_s,
            { dish }, [&](const QSqlQuery& row) {
                const qint64 diet = row.value(0).toLongLong();
                for (int i = 2; i < card.fields.size(); ++i) {
                    if (card.fields[i].d.kind == FieldKind::Check && card.fields[i].d.rowKey == diet)
                        put(card, i, true);
                }
            });
    static_cast<void>(ok); // a failed read ticks nothing more; it is logged
}

// Modes Receipts, Orders: a chosen product's planned price, "0" when it has none.
void plannedPrice(Session& session, CardModel& card)
{
    if (!holdsText(card, 3))
        return;
    put(card, 3, u"0"_s);
    const auto product = card.fields[0].key();
    if (!product)
        return;
    const LookupResult price
        = LookupValue(session.db(), u"SELECT plpris FROM products WHERE id = ?"_s, u"plpris"_s, { *product });
    if (price.noRow())
        put(card, 3, QString());
    else if (price.hasValue() && !price.text().trimmed().isEmpty())
        put(card, 3, DisplayText(price.value()));
}

// Mode StockLots: a newly chosen product brings its own unit.
void stockEntryUnit(Session& session, CardModel& card)
{
    const auto product = card.fields[0].key();
    if (!product || *product == card.LoadedProductId || !has(card, 1))
        return;
    card.LoadedProductId = *product;
    const LookupResult unit
        = LookupValue(session.db(), u"SELECT id_ed_izmer FROM products WHERE id = ?"_s, u"id_ed_izmer"_s, { *product });
    if (unit.hasValue())
        static_cast<void>(card.selectKey(1, unit.id(0), true)); // no such unit: the field stays
}

// Modes Receipts, Orders: the unit of the product's last lot, else the product's own unit.
void ProductUnit(Session& session, CardModel& card)
{
    const auto product = card.fields[0].key();
    if (!product || *product <= 0 || !has(card, 1))
        return;
    QVariant unit
        = firstValue(session, u"SELECT id_ed_izmer FROM storage WHERE id_product = ? ORDER BY id DESC"_s, { *product });
    if (!unit.isValid())
        unit = firstValue(session, u"SELECT id_ed_izmer FROM products WHERE id = ?"_s, { *product });
    if (unit.isValid() && !unit.isNull())
        static_cast<void>(card.selectKey(1, unit.toLongLong(), true)); // no such unit: the field stays
}

// Mode Norms: the norm already kept for the group and the type of eaters.
void GroupNorm(Session& session, CardModel& card)
{
    if (!has(card, 2))
        return;
    const CardField& type = card.fields[0];
    const CardField& group = card.fields[1];
    const bool typedGroup = !group.key() && !group.typedText.isEmpty();
    if (type.items.isEmpty() || group.items.isEmpty() || !type.key() || (!group.key() && !typedGroup)) {
        put(card, 2, QString());
        return;
    }
    if (typedGroup)
        return;
    const LookupResult norm = LookupValue(session.db(),
        u"SELECT norm FROM norms WHERE gname = ? AND id_type_eating = ?"_s, u"norm"_s, { group.text(), *type.key() });
    if (!norm.failed() && !norm.noRow())
        put(card, 2, DisplayText(norm.value()));
}

// Mode DayMenus: the number of eaters already recorded for the line's department and type of eaters,
// into an empty count only: a count the person typed or the line's own stays.
void LineAttendance(Session& session, CardModel& card)
{
    if (!has(card, 4) || !card.fields[4].value.toString().trimmed().isEmpty())
        return;
    const auto department = card.fields[2].key();
    const auto type = card.fields[3].key();
    if (!department || !type)
        return;
    const QVariant quantity = firstValue(session,
        u"SELECT quantity FROM quantity_eating WHERE ido = ? AND id_type_eating = ? AND id_day_menu_point = ?"_s,
        { *department, *type, card.request.RecordId });
    // A value from the database is no change by the person.
    if (quantity.isValid())
        card.fields[4].value = DisplayText(quantity);
}

// Modes Expenses, WriteOffs: the store and the unit of the chosen lot.
void LotStoreName(Session& session, CardModel& card)
{
    const auto lot = card.fields[0].key();
    if (!lot || !holdsText(card, 4))
        return;
    const QVariant name = firstValue(
        session, u"SELECT ss.name FROM storages AS ss, storage AS s WHERE s.IDSS = ss.IDSS AND s.id = ?"_s, { *lot });
    if (name.isValid())
        put(card, 4, name.toString());
}

void LotUnitName(Session& session, CardModel& card)
{
    const auto lot = card.fields[0].key();
    if (!lot || !holdsText(card, 1))
        return;
    const QVariant name = firstValue(session,
        u"SELECT ed.ename FROM ed_izmer AS ed, storage AS s WHERE s.id_ed_izmer = ed.id AND s.id = ?"_s, { *lot });
    if (name.isValid())
        put(card, 1, name.toString());
}

// Mode Recipes: another dish of the recipe line.
void recipeDishChosen(Session& session, CardModel& card)
{
    if (!has(card, 8))
        return;
    card.request.PresetRecipeRow = card.fields[1].key().value_or(0);
    card.RecipeLineIsNested = card.fields[2].value.toBool();
    card.RecipeLineIsComment = card.fields[7].value.toBool();
    MainLineChoice(session, card);
    RecipeLineKindFromBoxes(session, card);
}

// Modes PlanMenu, DayMenus: the dish list follows the chosen dish category.
void DishListByFilter(Session& session, CardModel& card)
{
    const bool plan = card.CardMode == WindowState::PlanMenu;
    const int filter = plan ? 2 : 0;
    const int dish = plan ? 3 : 1;
    if (!has(card, dish))
        return;
    CardField& f = card.fields[filter];
    if (!f.key())
        card.ComboFilterValue = 0;
    if (f.baseline.toInt() == f.value.toInt()) {
        card.ComboFilterValue = -1;
    } else {
        card.ComboFilterValue = f.key().value_or(0);
        f.baseline = f.value;
    }
    if (card.ComboFilterValue == -1)
        return;
    const LookupResult diet = LookupValue(session.db(), u"SELECT status_diet FROM type_menu WHERE id = ?"_s,
        u"status_diet"_s, { card.request.DependentListFilter });
    const bool isDiet = diet.hasValue() && diet.id(0) == -1;
    CardField& t = card.fields[dish];
    t.d.setListCode(isDiet ? ListCode::ListDishesOfMenuTypeAndCategory : ListCode::ListDishesOfCategory);
    FillCardList(session, card, dish);
    t.value = -1;
    t.typedText.clear();
}

// Mode PlanMenu: the menu type changed to one composed the other way.
void PlanRowLayout(Session& session, CardModel& card)
{
    if (!has(card, 3))
        return;
    const qint64 dish = card.fields[3].key().value_or(0);
    CardField& filter = card.fields[2];
    if (card.request.CurrentMenuTypeStatus == MenuComposition::ByDishCategories) {
        filter.label = u"Категория блюда"_s;
        filter.d.name = u"id_type_meal"_s;
        filter.d.setListCode(ListCode::ListDishCategories);
        FillCardList(session, card, 2);
        const LookupResult category = LookupValue(
            session.db(), u"SELECT id_type_meal FROM card_recipes WHERE id = ?"_s, u"id_type_meal"_s, { dish });
        card.ComboFilterValue = category.id(0);
        filter.value = -1;
        static_cast<void>(card.selectKey(2, card.ComboFilterValue, true)); // no such category: none chosen
        card.fields[3].d.setListCode(ListCode::ListDishesOfCategory);
        FillCardList(session, card, 3);
        card.fields[3].value = -1;
        static_cast<void>(card.selectKey(3, dish, true)); // a dish of another category: none chosen
    } else {
        filter.label = u"Прием пищи"_s;
        filter.d.name = u"id_eating"_s;
        filter.d.setListCode(ListCode::ListMeals);
        FillCardList(session, card, 2);
        filter.value = -1;
    }
    FillCardList(session, card, 1, card.fields[0].key().value_or(0));
    card.fields[1].value = -1;
}

// The steps of the plan-menu and day-menu lines in the list events.
void menuLineSteps(Session& session, CardModel& card, int index, Event event)
{
    const WindowState mode = card.CardMode;
    const bool plan = mode == WindowState::PlanMenu;
    if (!plan && mode != WindowState::DayMenus)
        return;
    const int filter = plan ? 2 : 0;
    if (!has(card, plan ? 3 : 1))
        return;
    if (event != Event::LostFocus) {
        const qint64 chosen = card.fields[filter].key().value_or(0);
        card.ComboFilterValue = card.ComboFilterValue != chosen ? chosen : -1;
    }
    if (plan) {
        if (const auto menuType = card.fields[0].key()) {
            if (const std::optional<MenuComposition> stored = ReadMenuComposition(session.db(), *menuType)) {
                const MenuComposition value = *stored;
                if (value == card.request.CurrentMenuTypeStatus) {
                    if (event == Event::Click && index == 0) {
                        FillCardList(session, card, 1, *menuType);
                        card.fields[1].value = -1;
                    }
                } else {
                    card.request.CurrentMenuTypeStatus = value;
                    if (index == 0)
                        PlanRowLayout(session, card);
                }
            }
        }
        if (index == 2 && card.ComboFilterValue > 0
            && card.request.CurrentMenuTypeStatus == MenuComposition::ByDishCategories)
            DishListByFilter(session, card);
    } else if (index == 0 && card.request.CurrentMenuTypeStatus == MenuComposition::ByDishCategories
        && event != Event::LostFocus) {
        DishListByFilter(session, card);
    }
}

bool isOneOf(WindowState mode, std::initializer_list<WindowState> modes)
{
    for (WindowState m : modes) {
        if (m == mode)
            return true;
    }
    return false;
}

// What choosing an item fills in other fields whether or not the card is loading: the brand of a
// piece of equipment, the planned price of a product (and, once loaded, the sum that price gives, so
// that the card shows the sum its OK stores).
void choiceFills(Session& session, CardModel& card, int index)
{
    const WindowState mode = card.CardMode;
    if (mode == WindowState::RoomEquipment && index == 1)
        equipmentBrand(session, card);
    if (isOneOf(mode, { WindowState::Receipts, WindowState::Orders }) && index == 0) {
        plannedPrice(session, card);
        if (!card.CardLoading)
            stockLineFromPrice(session, card);
    }
}

// The lookups that several events run alike.
void dependentFills(Session& session, CardModel& card, int index, Event event)
{
    const WindowState mode = card.CardMode;
    if (isOneOf(mode, { WindowState::Receipts, WindowState::Orders }) && index == 0)
        ProductUnit(session, card);
    if (mode == WindowState::DayMenus && index == 3)
        LineAttendance(session, card);
    if (isOneOf(mode, { WindowState::Expenses, WindowState::WriteOffs })) {
        LotUnitName(session, card);
        if (event == Event::Click)
            LotStoreName(session, card);
    }
    if (mode == WindowState::Norms && (index == 0 || index == 1))
        GroupNorm(session, card);
}

} // namespace

void LoadedChoices(Session& session, CardModel& card)
{
    const WindowState mode = card.CardMode;
    const bool loading = card.CardLoading;
    card.CardLoading = true;
    if (mode == WindowState::RoomEquipment && has(card, 2)) {
        equipmentBrand(session, card);
        card.fields[2].baseline = card.fields[2].value;
    }
    if (mode == WindowState::StockLots && has(card, 1))
        stockEntryUnit(session, card);
    card.CardLoading = loading;
}

void comboClicked(Session& session, CardModel& card, int index, int position)
{
    if (!has(card, index) || card.fields[index].d.kind != FieldKind::List)
        return;
    const WindowState mode = card.CardMode;
    CardField& f = card.fields[index];
    f.value = position;
    if (position >= 0)
        f.typedText.clear();
    choiceFills(session, card, index);
    if (mode == WindowState::DishDiets && index == 0)
        tickDiets(session, card, card.fields[0].key().value_or(0), true);
    if (mode == WindowState::StockLots && index == 0)
        stockEntryUnit(session, card);
    if (mode == WindowState::Search) {
        resetSearch(session);
        return;
    }
    if (card.CardLoading)
        return;
    if (f.value != f.baseline)
        MarkChanged(card);
    if (mode == WindowState::Recipes && index == 1)
        recipeDishChosen(session, card);
    menuLineSteps(session, card, index, Event::Click);
    dependentFills(session, card, index, Event::Click);
}

void comboTyped(Session& session, CardModel& card, int index, const QString& text)
{
    if (!has(card, index) || card.fields[index].d.kind != FieldKind::List)
        return;
    const WindowState mode = card.CardMode;
    CardField& f = card.fields[index];
    const int before = f.value.toInt();
    f.typedText = text;
    f.value = -1;
    if (mode == WindowState::Search) {
        resetSearch(session);
        return;
    }
    if (card.CardLoading)
        return;
    MarkChanged(card);
    // Type-ahead: the first item that begins with the typed text is chosen.
    if (session.startup.TypeAheadEnabled && !text.isEmpty()) {
        for (int p = 0; p < f.items.size(); ++p) {
            if (f.items[p].text.startsWith(text, Qt::CaseInsensitive)) {
                f.value = p;
                break;
            }
        }
    }
    // An item the typing completes to is chosen as a click would choose it.
    if (f.value.toInt() >= 0 && f.value.toInt() != before)
        choiceFills(session, card, index);
    if (mode == WindowState::DishDiets && index == 0)
        tickDiets(session, card, card.fields[0].key().value_or(0), true);
    if (mode == WindowState::Recipes && index == 1)
        recipeDishChosen(session, card);
    menuLineSteps(session, card, index, Event::Change);
    dependentFills(session, card, index, Event::Change);
    if (mode == WindowState::StockLots && index == 0)
        stockEntryUnit(session, card);
}

void comboKeyDown(Session& session, CardModel& card, int index)
{
    if (!has(card, index))
        return;
    if (card.CardMode == WindowState::Search) {
        resetSearch(session);
        return;
    }
    menuLineSteps(session, card, index, Event::KeyDown);
    dependentFills(session, card, index, Event::KeyDown);
}

Reaction comboLeft(Session& session, CardModel& card, int index)
{
    Reaction r;
    const WindowState mode = card.CardMode;
    if (!has(card, index) || card.fields[index].d.kind != FieldKind::List || mode == WindowState::Search)
        return r;
    if (mode == WindowState::RoomEquipment && index == 1)
        equipmentBrand(session, card);
    CardField& f = card.fields[index];
    const bool commentLine = mode == WindowState::Recipes && card.RecipeLineIsComment;
    const bool newGroup = mode == WindowState::Norms && index == 1 && !f.key() && !f.typedText.isEmpty();
    // A typed text stays only when it is one of the items.
    if (!commentLine && !newGroup && session.startup.TypeAheadEnabled && !f.key()) {
        f.value = -1;
        for (int p = 0; p < f.items.size(); ++p) {
            if (f.items[p].text == f.typedText) {
                f.value = p;
                break;
            }
        }
        if (f.value.toInt() < 0)
            f.typedText.clear();
        else
            choiceFills(session, card, index); // the item equal to the text is chosen as a click would
    }
    menuLineSteps(session, card, index, Event::LostFocus);
    dependentFills(session, card, index, Event::LostFocus);
    if (isOneOf(mode, { WindowState::Receipts, WindowState::StockLots }) && index == 0)
        r.questionAsked = offerSaleByDate(session, card);
    return r;
}

} // namespace FieldEvents
