/*
 * Builds the list of field descriptors that defines a record card: for a given window mode it says
 * which fields appear, in what order, with which caption, column name, list, length limit and
 * number check. LayoutProvider::layout() does this with one switch. Most modes are plain tables
 * made with the F() helpers, while a few first read the database to choose between variants, fill
 * in a unit or currency, or add one field per stored row. Cards that share a shape take it from
 * lotLayout(), storeLineLayout() or vitaminFields(). Order matters throughout, because fields are
 * addressed by index, both in this code and in the field events. hasLayout() and the switch have
 * to name the same modes.
 */
#include "recordcard/FieldLayout.h"

#include "openings/CardRequest.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

using K = FieldKind;
using R = FieldRequirement;
using N = NumberKind;
using LC = ListCode;

// A field of a layout table; `limit` is the maximum length of a text or memo field.
FieldDescriptor F(const QString& caption, int width, FieldKind kind, const QString& name, int limit,
    FieldRequirement required, int locked, NumberKind numberKind)
{
    // The tables write the lock as 0 or 1 to keep their rows short; here it becomes the bool of
    // the descriptor. Everything else goes through in the order of the descriptor's members, so a
    // member added or moved there has to be followed here.
    return FieldDescriptor { caption, width, kind, name, limit, required, locked != 0, numberKind };
}

// A list field of a layout table.
FieldDescriptor F(const QString& caption, int width, FieldKind kind, const QString& name, ListCode list,
    FieldRequirement required, int locked, NumberKind numberKind)
{
    // A list field has no text length, so its list code travels as a number in the slot that holds
    // the maximum length of a text field. Code that reads that slot therefore has to look at the
    // field kind first. The two overloads differ just in the type of this fifth argument.
    return F(caption, width, kind, name, listNumber(list), required, locked, numberKind);
}

// Gives the stock lot fields shared by StockLots and Receipts. `full` adds the delivery date and
// time at the end, and `currency` goes into three captions.
QList<FieldDescriptor> lotLayout(bool full, const QString& currency)
{
    // These twelve fields take indexes 0 to 11 in both forms of the card. Receipts renames the
    // caption at index 1 after the call, and quantity, price and sum stand at 2, 3 and 4, so a new
    // field is better added at the end than in between.
    QList<FieldDescriptor> f {
        F(u"Продукт"_s, 2, K::List, u"id_product"_s, LC::ListProducts, R::Required, 0, N::Text),
        F(u"Ед.изм."_s, 2, K::List, u"id_ed_izmer"_s, LC::ListUnits, R::Required, 0, N::Text),
        F(u"Количество"_s, 2, K::Text, u"quantity"_s, 0, R::Required, 0, N::Decimal),
        F(u"Цена, "_s + currency, 2, K::Text, u"cost"_s, 0, R::Required, 0, N::Decimal),
        F(u"Сумма, "_s + currency, 2, K::Text, u"sum"_s, 0, R::Required, 0, N::Decimal),
        F(u"Сумма с НДС, "_s + currency, 2, K::Text, u"sum_NDS"_s, 0, R::Optional, 1, N::Decimal),
        F(u"Температура хранения, °C"_s, 2, K::Text, u"temphr"_s, 0, R::Optional, 0, N::Decimal),
        F(u"Дата выработки"_s, 2, K::Date, u"date_izg"_s, 0, R::Optional, 0, N::Text),
        F(u"Реализовать до"_s, 2, K::Date, u"date_realization"_s, 0, R::Required, 0, N::Text),
        F(u"Изготовитель"_s, 2, K::Text, u"izg"_s, 0, R::Optional, 0, N::Text),
        F(u"Номер документа о безопасности"_s, 2, K::Text, u"nom_sert"_s, 0, R::Optional, 0, N::Text),
        F(u"Склад"_s, 2, K::List, u"IDSS"_s, LC::ListStores, R::Required, 0, N::Text),
    };
    // The two extra fields are appended, at indexes 12 and 13, so the positions of the first
    // twelve are the same with and without them.
    if (full) {
        f << F(u"Дата поставки"_s, 2, K::Date, u"rddate"_s, 0, R::Optional, 0, N::Text)
          << F(u"Время поставки"_s, 2, K::Time, u"rdtime"_s, 0, R::Required, 0, N::Text);
    }
    return f;
}

// Gives the five fields shared by Expenses and WriteOffs, which differ just in the field at index
// 3. The caller describes that field through the `third...` parameters; of `thirdLimit` and
// `thirdList` only one takes effect, depending on `thirdKind`.
QList<FieldDescriptor> storeLineLayout(const QString& thirdCaption, const QString& thirdName, int thirdLimit,
    FieldKind thirdKind, FieldRequirement thirdRequired, ListCode thirdList)
{
    // The conditional in the fourth field picks what goes into the shared number slot. Expenses
    // passes limit 0 with a list, so the list's number is stored; WriteOffs passes 255 with NoList
    // and kind Text, so 255 is stored as the length. The unit is locked and has no column name, as
    // it is there to be shown and not entered.
    return {
        F(u"Продукт"_s, 2, K::List, u"id_storage"_s, LC::ListStockLots, R::Required, 0, N::Text),
        F(u"Ед.изм."_s, 2, K::Text, QString(), 0, R::Optional, 1, N::Text),
        F(u"Количество"_s, 2, K::Text, u"quantity"_s, 0, R::Required, 0, N::Decimal),
        F(thirdCaption, 2, thirdKind, thirdName, thirdKind == K::List ? listNumber(thirdList) : thirdLimit,
            thirdRequired, 0, N::Text),
        F(u"Склад"_s, 2, K::Text, u"IDSS"_s, 50, R::Optional, 1, N::Text),
    };
}

// Gives the organisation card: seven fixed fields followed by a block of four for each responsible
// person.
QList<FieldDescriptor> organisationLayout()
{
    QList<FieldDescriptor> f {
        F(u"Наименование и местонахождение организации:"_s, 0, K::Caption, QString(), 0, R::Optional, 0, N::Text),
        F(QString(), 2, K::Memo, u"Naim"_s, 0, R::Optional, 0, N::Text),
        F(u"Структурное подразделение"_s, 2, K::Text, u"struktur"_s, 255, R::Optional, 0, N::Text),
        F(u"ОКПО"_s, 2, K::Text, u"okpo"_s, 10, R::Optional, 0, N::Text),
        F(u"ИНН"_s, 2, K::Text, u"inn"_s, 10, R::Optional, 0, N::Whole),
        F(u"Тип ЗМТ/возрастная категория:"_s, 0, K::Caption, QString(), 0, R::Optional, 0, N::Text),
        F(QString(), 2, K::Text, u"tupe_dou"_s, 0, R::Optional, 1, N::Text),
    };
    // The second part of each pair is the ending of that person's column names. It is joined to
    // Fam, Im and Otch below, so "Dir" yields FamDir, ImDir and OtchDir. A new entry needs all
    // three columns to exist under such names.
    const QList<std::pair<QString, QString>> persons {
        { u"Руководитель:"_s, u"Dir"_s },
        { u"Ответственный исполнитель:"_s, u"Mat"_s },
        { u"Бухгалтер:"_s, u"B"_s },
        { u"Мед.сестра:"_s, u"MS"_s },
        { u"Кладовщик:"_s, u"K"_s },
        { u"Повар:"_s, u"P"_s },
    };
    for (const auto& [heading, suffix] : persons) {
        // Each person adds a heading and three name fields, so six persons add 24 fields to the
        // seven above and the card has 31. The headings fall at indexes 7, 11, 15 and so on up to
        // 27; reordering the persons moves their fields as well.
        f << F(heading, 0, K::Caption, QString(), 0, R::Optional, 0, N::Text)
          << F(u"Фамилия"_s, 2, K::Text, u"Fam"_s + suffix, 100, R::Optional, 0, N::Text)
          << F(u"Имя"_s, 2, K::Text, u"Im"_s + suffix, 100, R::Optional, 0, N::Text)
          << F(u"Отчество"_s, 2, K::Text, u"Otch"_s + suffix, 100, R::Optional, 0, N::Text);
    }
    return f;
}

} // namespace

// Keeps what layout() needs later; nothing is read from the database here. The database pointer
// may be null: vitaminFields() and the DishDiets case test it and then add no rows, while the
// single lookups hand it on as it is.
LayoutProvider::LayoutProvider(Database* db, const CardRequest& request, SignedInUser user)
    : m_db(db)
    , m_request(request)
    , m_user(std::move(user))
{
}

// Answers from the mode alone, without building a layout or touching the database.
bool LayoutProvider::hasLayout(WindowState mode)
{
    // This list repeats the case labels of layout(). A mode added here but not there would be
    // announced as having a card and then come out with no fields; one added just there would be
    // denied although its table exists. Change both together.
    switch (mode) {
    case WindowState::DishCategories:
    case WindowState::CulinaryKinds:
    case WindowState::EaterTypes:
    case WindowState::Recipes:
    case WindowState::Outputs:
    case WindowState::PlanMenu:
    case WindowState::Meals:
    case WindowState::Norms:
    case WindowState::ProductGroups:
    case WindowState::DayMenus:
    case WindowState::Products:
    case WindowState::Vitamins:
    case WindowState::VitaminContents:
    case WindowState::Substitutions:
    case WindowState::VitaminJournal:
    case WindowState::StockLots:
    case WindowState::Expenses:
    case WindowState::Receipts:
    case WindowState::WriteOffs:
    case WindowState::Orders:
    case WindowState::Suppliers:
    case WindowState::Units:
    case WindowState::PlannedDays:
    case WindowState::TechCards:
    case WindowState::Organisation:
    case WindowState::MenuTypes:
    case WindowState::Users:
    case WindowState::Stores:
    case WindowState::PhysiologicalNorms:
    case WindowState::PrintParameters:
    case WindowState::Search:
    case WindowState::Currencies:
    case WindowState::DishDiets:
    case WindowState::MenuReqEaterTypes:
    case WindowState::MenuReqLines:
    case WindowState::CategoryOutputs:
    case WindowState::FixedPlannedCosts:
    case WindowState::RecipeCollections:
    case WindowState::DishVolumes:
    case WindowState::SeasonalLosses:
    case WindowState::PrintParametersCopy:
    case WindowState::NutrientDistributionShares:
    case WindowState::Rooms:
    case WindowState::RoomEquipment:
    case WindowState::Equipment:
    case WindowState::NormLines:
    case WindowState::Departments:
        return true;
    default:
        return false;
    }
}

// Finds the short name of the currency whose status is -1, for use in price and sum captions.
QString LayoutProvider::mainCurrency(Database* db)
{
    // Callers join the result into a caption when the layout is built, so a short name "руб" gives
    // "Цена, руб". The text is then fixed: choosing another main currency shows only in a layout
    // built afterwards.
    return LookupValue(db, u"SELECT shnamev FROM valuta WHERE status = -1"_s, u"shnamev"_s).text();
}

bool LayoutProvider::roleLocked(Database* db, const SignedInUser& user)
{
    // Only an operator or a plain user sees the role locked. Nobody signed in, a name with no user
    // row, an empty role or a failed lookup leave it editable, so that the first administrator can
    // be made on a new database; saving lets only an administrator (or anyone while none exists)
    // write a user, whatever this lock shows.
    if (!user.name || user.name->trimmed().isEmpty())
        return false;
    // The name is bound as it was given; the trimming above serves just the test for a blank name.
    // The value is a bound parameter, so quotes in a user name can't break the query.
    const LookupResult role = LookupValue(db, u"SELECT role FROM users WHERE naim = ?"_s, u"role"_s, { *user.name });
    if (!role.hasValue())
        return false;
    bool ok = false;
    const qint64 value = role.value().toLongLong(&ok);
    // A role counts as locked only when it reads as a number other than zero. Role 2 gives true,
    // role 0 gives false, and text that is no number leaves `ok` false and so also gives false.
    return ok && value != 0;
}

// Rewrites the fields of a recipe line that depend on its kind: what field 3 chooses, and which of
// fields 4, 5 and 8 must be filled. It changes the list in place, so it can be applied again to a
// list already set for another kind.
void LayoutProvider::applyRecipeLineKind(QList<FieldDescriptor>& fields, RecipeLineKind kind, bool variant)
{
    // The indexes used below go up to 8, so a shorter list, such as an empty one or that of
    // another mode, is left untouched instead of being read past its end.
    if (fields.size() < 9)
        return;
    // Each branch sets the same seven properties, even where the value equals that of another
    // branch. Otherwise a switch from one kind to another would keep remains of the old one; for
    // example, a line turned from Comment into Product would still accept an empty gross weight.
    switch (kind) {
    case RecipeLineKind::Product:
        fields[3].caption = u"Продукт"_s;
        fields[3].name = u"id_product"_s;
        fields[3].setListCode(LC::ListProducts);
        fields[4].required = R::Required;
        fields[4].numberKind = N::Decimal;
        fields[5].required = R::Required;
        fields[8].required = variant ? R::Required : R::Optional;
        break;
    case RecipeLineKind::Nested:
        // Field 3 keeps the column id_product of the product case, so the same column holds either
        // a product or a dish. What tells them apart is the list offered here together with the
        // isCard box, not the column name.
        fields[3].caption = u"Вложенное блюдо"_s;
        fields[3].name = u"id_product"_s;
        fields[3].setListCode(LC::ListDishLabels);
        fields[4].required = R::Optional;
        // Gross weight becomes optional, and its number kind goes to Text so that the decimal
        // check does not apply to it. The net weight at index 5 stays required, and its number
        // kind is not touched by any branch.
        fields[4].numberKind = N::Text;
        fields[5].required = R::Required;
        fields[8].required = variant ? R::Required : R::Optional;
        break;
    case RecipeLineKind::Comment:
        fields[3].caption = u"Комментарий"_s;
        // A comment writes to a different column from the other two kinds, so the name has to
        // change along with the caption and the list.
        fields[3].name = u"comment"_s;
        fields[3].setListCode(LC::ListRecipeLineComment);
        fields[4].required = R::Optional;
        fields[4].numberKind = N::Text;
        fields[5].required = R::Optional;
        // Here `variant` is not consulted: a comment needs its main line in either case, while a
        // product or nested dish needs one only as a variant.
        fields[8].required = R::Required;
        break;
    }
}

// Makes one decimal text field per row of the vitamin table. Products asks for all of them;
// PhysiologicalNorms asks for those with ispCard set, and a row where ispCard is NULL is left out
// too, because the SQL comparison is then not true.
QList<FieldDescriptor> LayoutProvider::vitaminFields(bool allVitamins) const
{
    QList<FieldDescriptor> out;
    // Without a database, and likewise when the query fails, the result is an empty list. The card
    // then still opens with its fixed fields and ends at the vitamin heading.
    if (!m_db)
        return out;
    // A fixed order (by id), so the fields come out the same at every opening.
    const QString sql = allVitamins ? u"SELECT shname FROM vitamin ORDER BY id"_s
                                    : u"SELECT shname FROM vitamin WHERE ispCard <> 0 ORDER BY id"_s;
    auto q = Sql::select(*m_db, sql);
    if (!q)
        return out;
    while (q->next()) {
        const QString shname = q->value(0).toString();
        // The "$" in front marks the name as a vitamin's short name and not a column of the card's
        // table. A vitamin with short name "A" gets the caption "A" and the name "$A", so renaming
        // the vitamin changes both at the next build.
        out << F(shname, 1, K::Text, u"$"_s + shname, 0, R::Optional, 0, N::Decimal);
    }
    return out;
}

// Builds the fields for `mode` from the request and the current state of the database. Nothing is
// kept between calls, so each call repeats its lookups and may give a different result after a
// change in the database.
CardLayout LayoutProvider::layout(WindowState mode) const
{
    CardLayout out;
    // `f` is another name for the result's field list, so assigning to it in a case fills `out`
    // directly. The cases that need more than fields also set members of `out`.
    auto& f = out.fields;
    const CardRequest& r = m_request;
    switch (mode) {
    case WindowState::DishCategories:
        f = { F(u"Категория блюд"_s, 2, K::Text, u"tname"_s, 255, R::Unique, 0, N::Text) };
        break;
    case WindowState::CulinaryKinds:
        f = { F(u"Вид обработки"_s, 2, K::Text, u"cname"_s, 255, R::Unique, 0, N::Text) };
        break;
    case WindowState::Recipes: {
        // For a new line, with record id 0, no flag is read, so it starts as a plain product line
        // and not as a variant. A copied line has the id of its source and takes over the source's
        // kind, as CopyMode is not looked at here.
        bool variant = false;
        if (r.RecordId != 0) {
            // The column name is put into the SQL text, because an identifier can't be a bound
            // parameter; call this only with fixed names, as below. The id is bound. A lookup
            // without a value counts as false.
            const auto flag = [&](const QString& column) {
                const LookupResult v
                    = LookupValue(m_db, u"SELECT %1 FROM recipes WHERE id = ?"_s.arg(column), column, { r.RecordId });
                return v.hasValue() && Sql::toBool(v.value());
            };
            out.recipeLineIsComment = flag(u"isComment"_s);
            out.recipeLineIsNested = flag(u"isCard"_s);
            variant = flag(u"isVariant"_s);
        }
        // The positions are fixed by applyRecipeLineKind(), which works on indexes 3, 4, 5 and 8.
        // Field 3 is a placeholder without caption or column name, and its list code is replaced
        // below in any of the three kinds.
        f = {
            F(u"Введите вес блюда для пересчета весов продуктов"_s, 2, K::Text, u"vih_kol"_s, 20, R::Required, 0,
                N::Whole),
            F(u"Блюдо"_s, 2, K::List, u"id_card_recipes"_s, LC::ListDishes, R::Required, 0, N::Text),
            F(u"Вложить блюдо"_s, 2, K::Check, u"isCard"_s, 0, R::Required, 0, N::Text),
            F(QString(), 2, K::List, QString(), LC::ListDishCategories, R::Required, 0, N::Text),
            F(u"Брутто"_s, 2, K::Text, u"brutto"_s, 50, R::Required, 0, N::Decimal),
            F(u"Нетто"_s, 2, K::Text, u"netto"_s, 50, R::Required, 0, N::Decimal),
            F(u"Вариант"_s, 2, K::Check, u"isVariant"_s, 0, R::Optional, 0, N::Text),
            F(u"Комментарий"_s, 2, K::Check, u"isComment"_s, 0, R::Optional, 0, N::Text),
            F(u"Основной продукт/блюдо"_s, 2, K::List, u"id_MainCard"_s, LC::ListMainLineChoices, R::Optional, 0,
                N::Text),
        };
        // The comment flag is tested first, so a line with both isComment and isCard set is
        // treated as a comment. Without either flag it is a product line.
        const RecipeLineKind kind = out.recipeLineIsComment ? RecipeLineKind::Comment
            : out.recipeLineIsNested                        ? RecipeLineKind::Nested
                                                            : RecipeLineKind::Product;
        // This has to come after the table is filled. On an empty list the function returns at
        // once, and field 3 would stay without caption and column.
        applyRecipeLineKind(f, kind, variant);
        break;
    }
    case WindowState::Outputs:
        f = {
            F(u"Блюдо"_s, 2, K::List, u"id_card_recipe"_s, LC::ListDishes, R::Required, 0, N::Text),
            F(u"Типы довольствующихся"_s, 2, K::List, u"id_type_eating"_s, LC::ListEaterTypesAlt, R::Required, 0,
                N::Text),
            F(u"Выход основного блюда, г"_s, 2, K::Text, u"output1"_s, 50, R::Required, 0, N::Whole),
            F(u"Выход1 доп. блюда, г"_s, 2, K::Text, u"output2"_s, 50, R::Optional, 0, N::Whole),
            F(u"Выход2 доп. блюда, г"_s, 2, K::Text, u"output3"_s, 50, R::Optional, 0, N::Whole),
        };
        break;
    // Two independent facts shape this card: whether the menu is composed by dish categories, and
    // whether its menu type is a diet. The first decides the field at index 2; both together
    // decide the list of dishes at index 3.
    case WindowState::PlanMenu: {
        const bool byCategories = r.CurrentMenuTypeStatus == MenuComposition::ByDishCategories;
        const LookupResult diet = LookupValue(
            m_db, u"SELECT status_diet FROM type_menu WHERE id = ?"_s, u"status_diet"_s, { r.DependentListFilter });
        // Only the stored value -1 counts as a diet, which matches the query in the DishDiets
        // case. No row, 0 or 1 all give false, and the general dish lists are used.
        const bool isDiet = diet.hasValue() && diet.value().toLongLong() == -1;
        // Traced for a menu by meals with status_diet -1: index 2 is the meal field on id_eating,
        // and index 3 offers ListDishesOfMenuType. By categories without a diet, index 2 is on
        // id_type_meal and index 3 offers ListDishesOfCategory. The menu type at index 0 has no
        // column name.
        f = {
            F(u"Тип меню"_s, 2, K::List, QString(), LC::ListMenuTypes, R::Required, 0, N::Text),
            F(u"День"_s, 2, K::List, u"id_day"_s, LC::ListMenuDays, R::Required, 0, N::Text),
            byCategories ? F(
                u"Категория блюда"_s, 2, K::List, u"id_type_meal"_s, LC::ListDishCategories, R::Required, 0, N::Text)
                         : F(u"Прием пищи"_s, 2, K::List, u"id_eating"_s, LC::ListMeals, R::Required, 0, N::Text),
            F(u"Блюдо"_s, 2, K::List, u"id_card_recipes"_s,
                byCategories ? (isDiet ? LC::ListDishesOfMenuTypeAndCategory : LC::ListDishesOfCategory)
                             : (isDiet ? LC::ListDishesOfMenuType : LC::ListDishes),
                R::Required, 0, N::Text),
        };
        break;
    }
    case WindowState::TechCards: {
        // Headings are fields too and take up indexes, so the category stands at 1 and not at 0.
        // The nine nutrients at 9 to 17 and their loss percentages at 19 to 27 follow the same
        // order, which puts each loss ten places after its nutrient: protein at 9, its loss at 19.
        // Keep the two blocks in step.
        f = {
            F(u"Общая информация:"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(u"Категория блюда"_s, 2, K::List, u"id_type_meal"_s, LC::ListDishCategories, R::Required, 0, N::Text),
            F(u"Номер"_s, 2, K::Text, u"number"_s, 10, R::Required, 0, N::Text),
            F(u"Наименование"_s, 2, K::Text, u"cname"_s, 255, R::Unique, 0, N::Text),
            F(u"Технология приготовления"_s, 2, K::Memo, u"description"_s, 0, R::Optional, 0, N::Text),
            F(u"Вид обработки"_s, 2, K::List, u"id_type_culinary"_s, LC::ListCulinaryKinds, R::Required, 0, N::Text),
            F(u"Сборник рецептур"_s, 2, K::List, u"id_receptur"_s, LC::ListRecipeCollections, R::Required, 0, N::Text),
            F(u"Цена, "_s + mainCurrency(m_db), 2, K::Text, u"cost"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Химический состав:"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(u"Белки на 100г, г"_s, 2, K::Text, u"protein"_s, 0, R::Required, 0, N::Decimal),
            F(u"Жиры на 100г, г"_s, 2, K::Text, u"fat"_s, 0, R::Required, 0, N::Decimal),
            F(u"Углеводы на 100г, г"_s, 2, K::Text, u"carbohyd"_s, 0, R::Required, 0, N::Decimal),
            F(u"Калорийность на 100г, ккал"_s, 2, K::Text, u"calories"_s, 0, R::Required, 0, N::Decimal),
            F(u"Ca на 100г, мг"_s, 2, K::Text, u"ca"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Fe на 100г, мг"_s, 2, K::Text, u"fe"_s, 0, R::Optional, 0, N::Decimal),
            F(u"B1 на 100г, мг"_s, 2, K::Text, u"b1"_s, 0, R::Optional, 0, N::Decimal),
            F(u"B2 на 100г, мг"_s, 2, K::Text, u"b2"_s, 0, R::Optional, 0, N::Decimal),
            F(u"C на 100г, мг"_s, 2, K::Text, u"c"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Потери:"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Decimal),
            F(u"Белки,%"_s, 2, K::Text, u"pr_protein"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Жиры,%"_s, 2, K::Text, u"pr_fat"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Углеводы,%"_s, 2, K::Text, u"pr_carbohyd"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Калорийность,%"_s, 2, K::Text, u"pr_call"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Ca,%"_s, 2, K::Text, u"pr_ca"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Fe,%"_s, 2, K::Text, u"pr_fe"_s, 0, R::Optional, 0, N::Decimal),
            F(u"B1,%"_s, 2, K::Text, u"pr_b1"_s, 0, R::Optional, 0, N::Decimal),
            F(u"B2,%"_s, 2, K::Text, u"pr_b2"_s, 0, R::Optional, 0, N::Decimal),
            F(u"С,%"_s, 2, K::Text, u"pr_c"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Органолептическая оценка:"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(QString(), 2, K::Memo, u"orgOc"_s, 0, R::Optional, 0, N::Text),
        };
        break;
    }
    case WindowState::RecipeCollections:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"namev"_s, 255, R::Unique, 0, N::Text),
            F(u"Краткое наименование"_s, 2, K::Text, u"namesh"_s, 50, R::Unique, 0, N::Text),
        };
        break;
    case WindowState::DishDiets: {
        // The double quotes are part of these names, so a comparison with the bare column name
        // does not match. The two fields here are fixed; the check boxes follow from index 2.
        f = {
            F(u"Технологическая карта"_s, 2, K::List, u"\"id_card_recipes\""_s, LC::ListAllDishes, R::Unique, 0,
                N::Whole),
            F(u"Диеты:"_s, 2, K::Caption, u"\"\""_s, 0, R::Optional, 0, N::Text),
        };
        if (m_db) {
            // The card depends on the stored diets: each menu type with status_diet -1 adds one
            // check box, in order of id. If the query fails, or there is no database, just the
            // dish and the heading remain.
            if (auto q = Sql::select(*m_db, u"SELECT tname, id FROM type_menu WHERE status_diet = -1 ORDER BY id"_s)) {
                while (q->next()) {
                    // All these boxes carry the same name, so the name can't tell one diet from
                    // another; the row key set next does. With diets 4 and 7 stored, the fields at
                    // indexes 2 and 3 get the keys 4 and 7.
                    f << F(q->value(0).toString(), 3, K::Check, u"\"id_type_menu\""_s, 0, R::Optional, 0, N::Text);
                    // This writes to the field just appended and so has to stay directly after the
                    // append, before the next one is added.
                    f.last().rowKey = q->value(1).toLongLong();
                }
            }
        }
        break;
    }
    case WindowState::CategoryOutputs:
        f = {
            F(u"Категория блюда"_s, 2, K::List, u"namev"_s, LC::ListDishCategories, R::Optional, 0, N::Text),
            F(u"Тип довольствующегося"_s, 2, K::List, u"shnamev"_s, LC::ListEaterTypesAlt, R::Optional, 0, N::Text),
            F(u"Выход 1"_s, 2, K::Text, u"output1"_s, 20, R::Optional, 0, N::Decimal),
            F(u"Выход 2"_s, 2, K::Text, u"output2"_s, 20, R::Optional, 0, N::Decimal),
            F(u"Выход 3"_s, 2, K::Text, u"output3"_s, 20, R::Optional, 0, N::Decimal),
        };
        break;
    case WindowState::ProductGroups:
        f = { F(u"Наименование"_s, 2, K::Text, u"pname"_s, 255, R::Unique, 0, N::Text) };
        break;
    case WindowState::Products:
        f = {
            F(u"Группа продуктов"_s, 2, K::List, u"id_product_group"_s, LC::ListProductGroups, R::Required, 0, N::Text),
            F(u"Наименование"_s, 2, K::Text, u"pname"_s, 255, R::Unique, 0, N::Text),
            F(u"Ед.изм."_s, 2, K::List, u"id_ed_izmer"_s, LC::ListUnits, R::Required, 0, N::Text),
            F(u"Шифр продукта"_s, 2, K::Text, u"schif"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Белки, г"_s, 2, K::Text, u"protein"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Жиры, г"_s, 2, K::Text, u"fat"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Углеводы, г"_s, 2, K::Text, u"carbohyd"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Калорийность, ккал"_s, 2, K::Text, u"calories"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Срок хранения"_s, 2, K::Text, u"time_storage"_s, 0, R::Required, 0, N::Whole),
            F(u"Период срока хранения"_s, 2, K::List, u"time_period"_s, LC::ListTimeUnits, R::Required, 0, N::Text),
            F(u"Округлять до"_s, 2, K::List, u"rule_okr"_s, LC::ListRoundingPrecision, R::Required, 0, N::Text),
            F(u"% несъедобной части"_s, 2, K::Text, u"procNe"_s, 0, R::Optional, 0, N::Decimal),
            F(u"Плановая цена, "_s + mainCurrency(m_db) + u", на ед. измер."_s, 2, K::Text, u"plpris"_s, 0, R::Optional,
                0, N::Decimal),
            F(u"Витамины и минералы:"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Decimal),
        };
        // The fixed part ends with the heading at index 13, so the vitamins start at 14 and their
        // number follows the table. A field added after this line would have no constant index.
        f << vitaminFields(true);
        break;
    case WindowState::Vitamins:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"vname"_s, 255, R::Unique, 0, N::Text),
            F(u"Краткое наименование"_s, 2, K::Text, u"shname"_s, 10, R::Unique, 0, N::Text),
            F(u"Участвует в расчетах"_s, 2, K::Check, u"ispCard"_s, 0, R::Optional, 0, N::Text),
        };
        break;
    case WindowState::VitaminContents:
        f = {
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, LC::ListProducts, R::Required, 0, N::Text),
            F(u"Витамин"_s, 2, K::List, u"id_vitamin"_s, LC::ListVitamins, R::Unique, 0, N::Text),
            F(u"Содержание на 100 г"_s, 2, K::Text, u"quantity"_s, 0, R::Required, 0, N::Decimal),
        };
        break;
    case WindowState::Substitutions:
        f = {
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, LC::ListProducts, R::Required, 0, N::Text),
            F(u"Продукт-заменитель"_s, 2, K::List, u"id_product_replace"_s, LC::ListProducts, R::Unique, 0, N::Text),
            F(u"Вес заменителя, г"_s, 2, K::Text, u"repl_weight"_s, 0, R::Required, 0, N::Decimal),
            F(u"На вес продукта, г"_s, 2, K::Text, u"pr_weight"_s, 0, R::Required, 0, N::Decimal),
        };
        break;
    case WindowState::VitaminJournal:
        // The total at index 5 is locked, so the person can't type into it; its inputs are the
        // number of eaters at 3 and the amount at 4.
        f = {
            F(u"Дата"_s, 2, K::Date, u"vdate"_s, 0, R::Required, 0, N::Text),
            F(u"Витамин"_s, 2, K::List, u"id_vitamin"_s, LC::ListVitamins, R::Required, 0, N::Text),
            F(u"Блюдо"_s, 2, K::List, u"id_cards_recipes"_s, LC::ListDishes, R::Required, 0, N::Text),
            F(u"Количество питающихся"_s, 2, K::Text, u"quantity_eatings"_s, 0, R::Required, 0, N::Whole),
            F(u"Количество витамина, г"_s, 2, K::Text, u"quantity_vita"_s, 0, R::Required, 0, N::Decimal),
            F(u"Общее количество, г"_s, 2, K::Text, u"qv"_s, 0, R::Optional, 1, N::Decimal),
            F(u"Время внесения"_s, 2, K::Time, u"time1"_s, 0, R::Required, 0, N::Text),
            F(u"Время приема"_s, 2, K::Time, u"time2"_s, 0, R::Required, 0, N::Text),
            F(u"Примечание"_s, 2, K::Memo, u"notes"_s, 0, R::Optional, 0, N::Text),
        };
        break;
    case WindowState::SeasonalLosses:
        // Both periods use the same captions for day and month, and the headings at indexes 1 and
        // 4 separate them. In code the column endings do so: day_n and mes_n for the start at 2
        // and 3, day_o and mes_o for the end at 5 and 6.
        f = {
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, LC::ListProducts, R::Required, 0, N::Text),
            F(u"Период с:"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(u"День"_s, 1, K::List, u"day_n"_s, LC::ListMonthDays, R::Unique, 0, N::Text),
            F(u"Месяц"_s, 1, K::List, u"mes_n"_s, LC::ListMonths, R::Unique, 0, N::Text),
            F(u"Период по:"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(u"День"_s, 1, K::List, u"day_o"_s, LC::ListMonthDays, R::Unique, 0, N::Text),
            F(u"Месяц"_s, 1, K::List, u"mes_o"_s, LC::ListMonths, R::Unique, 0, N::Text),
            F(u"Процент потерь (брутто), %"_s, 2, K::Text, u"proz"_s, 0, R::Required, 0, N::Whole),
        };
        break;
    case WindowState::Units:
        // The lock set after the table depends on CopyMode as well as on the id: a copy of unit 3
        // becomes a record of its own, so its name stays open for editing.
        f = {
            F(u"Наименование"_s, 2, K::Text, u"ename"_s, 50, R::Unique, 0, N::Text),
            F(u"Коэффициент пересчета в граммы"_s, 2, K::Text, u"koef"_s, 0, R::Required, 0, N::Decimal),
        };
        // The unit with id 3 keeps its name; its coefficient may change.
        f[0].locked = r.RecordId == 3 && !r.CopyMode;
        break;
    case WindowState::Currencies:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"namev"_s, 255, R::Unique, 0, N::Text),
            F(u"Краткое наименование"_s, 2, K::Text, u"shnamev"_s, 50, R::Unique, 0, N::Text),
            F(u"Основная"_s, 2, K::Check, u"status"_s, 0, R::Optional, 0, N::Text),
        };
        break;
    case WindowState::FixedPlannedCosts:
        f = {
            F(u"Тип довольствующегося"_s, 2, K::List, u"id_type_eating"_s, LC::ListEaterTypesAlt, R::Required, 0,
                N::Text),
            F(u"Дата"_s, 2, K::Date, u"pldate"_s, 0, R::Required, 0, N::Text),
            F(u"Плановая стоимость, "_s + mainCurrency(m_db), 2, K::Text, u"stoim"_s, 0, R::Required, 0, N::Decimal),
        };
        break;
    case WindowState::Suppliers:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"sname"_s, 255, R::Unique, 0, N::Text),
            F(u"Контактное лицо"_s, 2, K::Text, u"contact"_s, 255, R::Optional, 0, N::Text),
            F(u"Телефоны"_s, 2, K::Text, u"phone"_s, 50, R::Optional, 0, N::Text),
            F(u"Адрес"_s, 2, K::Memo, u"address"_s, 0, R::Optional, 0, N::Text),
            F(u"Директор"_s, 2, K::Text, u"director"_s, 255, R::Optional, 0, N::Text),
            F(u"Примечание"_s, 2, K::Memo, u"notes"_s, 0, R::Optional, 0, N::Text),
        };
        break;
    case WindowState::Stores:
        f = { F(u"Наименование"_s, 2, K::Text, u"name"_s, 50, R::Unique, 0, N::Text) };
        break;
    case WindowState::EaterTypes:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"ename"_s, 255, R::Unique, 0, N::Text),
            F(u"Краткое наименование"_s, 2, K::Text, u"shname"_s, 31, R::Unique, 0, N::Text),
            F(u"Код категории"_s, 2, K::Text, u"kod"_s, 10, R::Optional, 0, N::Text),
            F(u"Тип меню"_s, 2, K::List, u"id_type_menu"_s, LC::ListMenuTypes, R::Required, 0, N::Text),
            F(u"Стоит на довольствии"_s, 1, K::Check, u"status"_s, 0, R::Optional, 0, N::Text),
            F(u"Сотрудники"_s, 1, K::Check, u"Pes"_s, 0, R::Optional, 0, N::Text),
        };
        break;
    case WindowState::Meals: {
        const LookupResult sanpin = InfValue(m_db, u"newsanpin"_s);
        f = { F(u"Наименование"_s, 2, K::Text, u"ename"_s, 100, R::Unique, 0, N::Text) };
        // The time field is left out when the setting newsanpin reads 4. Then the card has the
        // name alone, so code that works on this mode can't count on a field at index 1.
        if (sanpin.number(0) != 4)
            f << F(u"Время приема"_s, 2, K::Time, u"time"_s, 0, R::Optional, 0, N::Text);
        break;
    }
    case WindowState::Norms:
        f = {
            F(u"Тип довольствующихся"_s, 2, K::List, u"id_type_eating"_s, LC::ListEaterTypes, R::Required, 0, N::Text),
            F(u"Группа продуктов"_s, 2, K::List, u"gname"_s, LC::ListNormGroups, R::Optional, 0, N::Text),
            F(u"Норма по группе продуктов"_s, 2, K::Text, u"norm"_s, 0, R::Required, 0, N::Decimal),
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, LC::ListProducts, R::Unique, 0, N::Text),
        };
        break;
    // Here `byMeals` decides the first field while `byCategories` decides the dish list, so the
    // two tests are separate. The first field is stored under id_eating in both cases, even when
    // it holds a dish category; the menu's composition tells which one is meant.
    case WindowState::DayMenus: {
        const bool byMeals = r.CurrentMenuTypeStatus == MenuComposition::ByMeals;
        const LookupResult diet = LookupValue(
            m_db, u"SELECT status_diet FROM type_menu WHERE id = ?"_s, u"status_diet"_s, { r.DependentListFilter });
        const bool isDiet = diet.hasValue() && diet.value().toLongLong() == -1;
        const bool byCategories = r.CurrentMenuTypeStatus == MenuComposition::ByDishCategories;
        // For a menu by categories with a diet type, index 0 offers ListDishCategories and index 1
        // ListDishesOfMenuTypeAndCategory. For a menu by meals without a diet they are ListMeals
        // and ListDishes. The remaining three fields don't depend on the menu.
        f = {
            byMeals
                ? F(u"Прием пищи"_s, 2, K::List, u"id_eating"_s, LC::ListMeals, R::Required, 0, N::Text)
                : F(u"Категория блюда"_s, 2, K::List, u"id_eating"_s, LC::ListDishCategories, R::Required, 0, N::Text),
            F(u"Блюдо"_s, 2, K::List, u"id_card_recipe"_s,
                byCategories ? (isDiet ? LC::ListDishesOfMenuTypeAndCategory : LC::ListDishesOfCategory)
                             : (isDiet ? LC::ListDishesOfMenuType : LC::ListDishes),
                R::Required, 0, N::Text),
            F(u"Отделение"_s, 2, K::List, u"ido"_s, LC::ListDepartments, R::Required, 0, N::Text),
            F(u"Тип довольствующихся"_s, 2, K::List, u"id_type_eating"_s, LC::ListEaterTypesWhere, R::Required, 0,
                N::Text),
            F(u"Количество довольствующихся"_s, 2, K::Text, u"quantity"_s, 0, R::Required, 0, N::Whole),
        };
        // Gets the category of the dish already stored in this menu line by joining the line to
        // its dish card. It becomes the filter value for the dependent list, so that the list can
        // fit the dish the line holds. For a line not yet stored no query is made.
        const LookupResult category = r.RecordId > 0 ? LookupValue(m_db,
                                          u"SELECT c.id_type_meal FROM card_recipes AS c, day_menu_point AS d "
                                          "WHERE d.id_card_recipe = c.id AND d.id = ?"_s,
                                          u"id_type_meal"_s, { r.RecordId })
                                                     : LookupResult {};
        out.comboFilterValue = category.id(0);
        break;
    }
    case WindowState::PlannedDays:
        f = {
            F(u"Тип меню"_s, 2, K::List, u"id_type_menu"_s, LC::ListMenuTypes, R::Required, 0, N::Text),
            F(u"Наименование"_s, 2, K::Text, u"dname"_s, 255, R::Required, 0, N::Text),
        };
        break;
    case WindowState::MenuTypes:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"tname"_s, 255, R::Required, 0, N::Text),
            F(u"Сезон"_s, 2, K::List, u"sezon"_s, LC::ListSeasons, R::Optional, 0, N::Text),
            F(u"Формировать меню по:"_s, 2, K::List, u"status"_s, LC::ListMenuGrouping, R::Required, 0, N::Text),
            F(u"Диета"_s, 2, K::Check, u"status_diet"_s, 0, R::Optional, 0, N::Text),
            F(u"Сумма долей сут. потребности, %"_s, 2, K::Text, u"sumdolpotr"_s, 20, R::Required, 0, N::Decimal),
        };
        // The number of days is asked only when a menu type is being created, anew or by copying.
        // It has no column name, as it is not a value of the record itself, and the limit of two
        // characters keeps it at 99 or below.
        if (r.RecordId == 0 || r.CopyMode)
            f << F(u"Количество дней"_s, 2, K::Text, QString(), 2, R::Required, 0, N::Whole);
        break;
    case WindowState::PhysiologicalNorms:
        f = {
            F(u"Тип довольствующихся"_s, 2, K::List, u"id_type_eating"_s, LC::ListEaterTypesAlt, R::Unique, 0, N::Text),
            F(u"Пищевая ценность:"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(u"Белки, г"_s, 2, K::Text, u"nprotein"_s, 15, R::Required, 0, N::Decimal),
            F(u"Жиры, г"_s, 2, K::Text, u"nfat"_s, 15, R::Required, 0, N::Decimal),
            F(u"Углеводы, г"_s, 2, K::Text, u"ncarbohyd"_s, 15, R::Required, 0, N::Decimal),
            F(u"Калорийность, ккал"_s, 2, K::Text, u"ncalories"_s, 15, R::Required, 0, N::Decimal),
            F(u"Витамины и минералы:"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Decimal),
        };
        // The vitamins start at index 7, after the heading. Only those that take part in the
        // calculations are asked for, so this block can be shorter than the one on the product
        // card.
        f << vitaminFields(false);
        break;
    case WindowState::DishVolumes:
        // The two option buttons share the column status, and objemMin appears twice: at index 3
        // for the exact volume and at index 5 as the lower bound of the interval. A search by
        // column name would find the first one only, so these fields have to be told apart by
        // index.
        f = {
            F(u"Тип довольствующегося"_s, 2, K::List, u"id_type_eating"_s, LC::ListEaterTypesAlt, R::Unique, 0,
                N::Text),
            F(u"Прием пищи"_s, 2, K::List, u"id_eating"_s, LC::ListMeals, R::Unique, 0, N::Text),
            F(u"Точно"_s, 2, K::Choice, u"status"_s, 0, R::Optional, 0, N::Text),
            F(u"Объем блюд, г"_s, 2, K::Text, u"objemMin"_s, 0, R::Optional, 0, N::Whole),
            F(u"Интервал"_s, 2, K::Choice, u"status"_s, 0, R::Optional, 0, N::Text),
            F(u"Объем блюд (min), г"_s, 2, K::Text, u"objemMin"_s, 0, R::Optional, 0, N::Whole),
            F(u"Объем блюд (max), г"_s, 2, K::Text, u"objemMax"_s, 0, R::Optional, 0, N::Whole),
        };
        break;
    case WindowState::NutrientDistributionShares:
        // Built like the dish volumes: the buttons at 1 and 3 share status, and proz1 serves both
        // as the exact share at index 2 and as the lower bound at index 4. proz2 at index 5
        // belongs to the interval alone.
        f = {
            F(u"Прием пищи"_s, 1, K::List, u"id_eating"_s, LC::ListMeals, R::Unique, 0, N::Text),
            F(u"Точно"_s, 1, K::Choice, u"status"_s, 0, R::Optional, 0, N::Text),
            F(QString(), 1, K::Text, u"proz1"_s, 0, R::Optional, 0, N::Whole),
            F(u"Интервал"_s, 1, K::Choice, u"status"_s, 0, R::Optional, 0, N::Text),
            F(u"от"_s, 1, K::Text, u"proz1"_s, 0, R::Optional, 0, N::Whole),
            F(u"до"_s, 1, K::Text, u"proz2"_s, 0, R::Optional, 0, N::Whole),
        };
        break;
    case WindowState::NormLines:
        f = {
            F(u"Прием пищи"_s, 2, K::List, u"id_eating"_s, LC::ListMeals, R::Unique, 0, N::Text),
            F(u"Норма по приему пищи"_s, 2, K::Text, u"kol"_s, 255, R::Required, 0, N::Decimal),
        };
        break;
    case WindowState::StockLots: {
        // Stays false for a new record, and also when the status lookup gives no value, so such
        // lots follow the second branch of the choice below.
        bool opening = false;
        if (r.RecordId != 0) {
            const LookupResult status
                = LookupValue(m_db, u"SELECT status FROM storage WHERE id = ?"_s, u"status"_s, { r.RecordId });
            opening = status.hasValue() && Sql::toBool(status.value());
        }
        // A copied lot counts as new here, although its RecordId is that of the source.
        const bool editing = r.RecordId != 0 && !r.CopyMode;
        // The delivery date and time appear only when the card is opened from the stock list, and
        // for a lot without the status flag only while it is being created. From the list, lot 12
        // with status 0 gives `editing` true and so 12 fields; the same lot being copied gives 14.
        // With the status set it has 14 in both cases.
        const bool full = opening ? r.LotCardFromStockList : !(editing || !r.LotCardFromStockList);
        f = lotLayout(full, mainCurrency(m_db));
        break;
    }
    case WindowState::Receipts:
        f = lotLayout(false, mainCurrency(m_db));
        // Relies on the unit being at index 1 in lotLayout(). Only the caption differs from the
        // stock lot card; column and list stay the same.
        f[1].caption = u"Ед.изм. (фасовка)"_s;
        break;
    case WindowState::Expenses:
        f = storeLineLayout(
            u"Тип довольствующихся"_s, u"id_type_eating"_s, 0, K::List, R::Required, LC::ListEaterTypesAlt);
        break;
    case WindowState::WriteOffs:
        f = storeLineLayout(u"Причина"_s, u"why"_s, 255, K::Text, R::Optional, LC::NoList);
        break;
    case WindowState::Orders: {
        const QString currency = mainCurrency(m_db);
        // The first five fields use the same columns in the same positions as lotLayout(), with
        // quantity, price and sum at 2, 3 and 4. Unlike there, the sum is optional and locked, so
        // the person enters just the quantity and the price.
        f = {
            F(u"Продукт"_s, 2, K::List, u"id_product"_s, LC::ListProducts, R::Required, 0, N::Text),
            F(u"Ед.изм."_s, 2, K::List, u"id_ed_izmer"_s, LC::ListUnits, R::Required, 0, N::Text),
            F(u"Количество"_s, 2, K::Text, u"quantity"_s, 0, R::Required, 0, N::Decimal),
            F(u"Цена, "_s + currency, 2, K::Text, u"cost"_s, 0, R::Required, 0, N::Decimal),
            F(u"Сумма, "_s + currency, 2, K::Text, u"sum"_s, 0, R::Optional, 1, N::Text),
            F(u"Склад"_s, 2, K::List, u"IDSS"_s, LC::ListStores, R::Required, 0, N::Text),
        };
        break;
    }
    case WindowState::Organisation:
        f = organisationLayout();
        break;
    case WindowState::Users:
        // Both password fields carry the name PSSW; the one at index 2 is the password and the one
        // at index 3 its repetition, so they are told apart by position. The role's lock is worked
        // out from the signed-in user, not from the user whose card is open.
        f = {
            F(u"Пользователь"_s, 2, K::Text, u"NAIM"_s, 50, R::Unique, 0, N::Text),
            F(u"Роль"_s, 2, K::List, u"ROLE"_s, LC::ListUserRoles, R::Required, roleLocked(m_db, m_user) ? 1 : 0,
                N::Text),
            F(u"Пароль"_s, 1, K::Password, u"PSSW"_s, 15, R::Optional, 0, N::Text),
            F(u"Подтверждение пароля"_s, 1, K::Password, u"PSSW"_s, 15, R::Optional, 0, N::Text),
            F(u"Примечание"_s, 2, K::Memo, u"MEMO"_s, 0, R::Optional, 0, N::Text),
        };
        break;
    case WindowState::Rooms:
        f = { F(u"Наименование"_s, 2, K::Text, u"name"_s, 255, R::Unique, 0, N::Text) };
        break;
    case WindowState::RoomEquipment:
        // The brand at index 2 is locked and has no column name: it belongs to the equipment
        // chosen at index 1 and is not a value of this record.
        f = {
            F(u"Помещение"_s, 2, K::List, u"idRoom"_s, LC::ListRooms, R::Required, 0, N::Text),
            F(u"Оборудование"_s, 2, K::List, u"idObor"_s, LC::ListEquipment, R::Required, 0, N::Text),
            F(u"Марка"_s, 2, K::Text, QString(), 255, R::Optional, 1, N::Text),
            F(u"Примечание"_s, 2, K::Memo, u"Prim"_s, 0, R::Optional, 0, N::Text),
        };
        break;
    case WindowState::Equipment:
        f = {
            F(u"Наименование"_s, 2, K::Text, u"naim"_s, 255, R::Unique, 0, N::Text),
            F(u"Марка"_s, 2, K::Text, u"Marka"_s, 255, R::Required, 0, N::Text),
        };
        break;
    case WindowState::Departments:
        f = { F(u"Наименование"_s, 2, K::Text, u"naim"_s, 30, R::Unique, 0, N::Text) };
        break;
    case WindowState::PrintParameters:
    case WindowState::PrintParametersCopy: {
        // Only PrintParameters can take the plan-menu wording. PrintParametersCopy keeps the
        // wording for dish categories even if the request has PlanMenuCardsPrint set.
        const bool planMenu = mode == WindowState::PrintParameters && r.PlanMenuCardsPrint;
        f = {
            F(u"Печатать:"_s, 1, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(u"выбранные технологические карты"_s, 1, K::Check, QString(), 0, R::Optional, 0, N::Text),
            F(u"карты "_s + (planMenu ? u"выбранного дня"_s : u"выбранной категории блюд"_s), 0, K::Check, QString(), 0,
                R::Optional, 0, N::Text),
            F(planMenu ? u"все технологические карты плана-меню"_s : u"все технологические карты"_s, 1, K::Check,
                QString(), 0, R::Optional, 0, N::Text),
        };
        // The copy variant ends after the four fields above, while PrintParameters goes on to ten.
        // Among these, only the last two have names, vloj and genVloj; the others have to be
        // recognised by index.
        if (mode == WindowState::PrintParameters) {
            f << F(u"Рассчитывать:"_s, 1, K::Caption, QString(), 0, R::Optional, 0, N::Text)
              << F(u"на 100 грамм выхода"_s, 1, K::Check, QString(), 0, R::Optional, 0, N::Text)
              << F(u"на выходы типов довольствующихся"_s, 1, K::Check, QString(), 0, R::Optional, 0, N::Text)
              << F(u"Дополнительно:"_s, 1, K::Caption, QString(), 0, R::Optional, 0, N::Text)
              << F(u"включать рецептуры вложенных блюд"_s, 1, K::Check, u"vloj"_s, 0, R::Optional, 0, N::Text)
              << F(u"печатать общий расход продуктов на блюдо с учетом вложенных блюд"_s, 1, K::Check, u"genVloj"_s, 0,
                     R::Optional, 0, N::Text);
        }
        break;
    }
    case WindowState::Search:
        // The search card has no record behind it, so the text, field and direction lists carry no
        // column names; the two options at 4 and 5 are named. The list at index 0 has the code
        // NoList, so its entries don't come from one of the numbered lists.
        f = {
            F(u"Найти:"_s, 2, K::List, QString(), LC::NoList, R::Optional, 0, N::Text),
            F(u"Параметры:"_s, 1, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(u"Поле"_s, 1, K::List, QString(), LC::ListSearchFields, R::Required, 0, N::Text),
            F(u"Направление"_s, 1, K::List, QString(), LC::ListSearchDirection, R::Required, 0, N::Text),
            F(u"Только слово целиком"_s, 2, K::Check, u"wordAll"_s, 0, R::Optional, 0, N::Text),
            F(u"Во всех разделах"_s, 2, K::Check, u"allrazd"_s, 0, R::Optional, 0, N::Text),
        };
        break;
    case WindowState::MenuReqEaterTypes:
        f = { F(u"Выход блюда"_s, 2, K::Text, u"output"_s, 100, R::Required, 0, N::Whole) };
        break;
    case WindowState::MenuReqLines: {
        // The amounts are shown in the unit of the cell's product, which is looked up through the
        // product's unit id. With a unit named "кг" both total captions read "Общее кол-во (кг)".
        const QString unit = LookupValue(m_db,
            u"SELECT ed_izmer.ename FROM products, ed_izmer WHERE products.id = ? "
            "AND products.id_ed_izmer = ed_izmer.id"_s,
            u"ename"_s, { r.MenuReqCellProduct })
                                 .text();
        const QString total = u"Общее кол-во ("_s + unit + u")"_s;
        // Gross and net are built alike: the amount per person and the total stand at 1 and 2 for
        // gross, at 4 and 5 for net, with headings at 0 and 3. Each amount thus has its partner
        // right beside it, which a field placed in between would break.
        f = {
            F(u"Брутто"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(u"Кол-во на 1 (г.)"_s, 2, K::Text, u"k"_s, 100, R::Optional, 0, N::Decimal),
            F(total, 2, K::Text, u"kv"_s, 100, R::Optional, 0, N::Decimal),
            F(u"Нетто"_s, 2, K::Caption, QString(), 0, R::Optional, 0, N::Text),
            F(u"Кол-во на 1 (г.)"_s, 2, K::Text, u"n"_s, 100, R::Optional, 0, N::Decimal),
            F(total, 2, K::Text, u"nv"_s, 100, R::Optional, 0, N::Decimal),
        };
        break;
    }
    // A mode without a table yields an empty field list and default values, not an error. Callers
    // can ask hasLayout() beforehand to tell this apart.
    default:
        break;
    }
    return out;
}
