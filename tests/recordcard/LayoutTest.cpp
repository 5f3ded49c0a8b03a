// The field layouts of every mode, checked against tables written down field by field.
#include "database/SchemaCatalog.h"
#include "database/TableDeclaration.h"
#include "openings/CardRequest.h"
#include "recordcard/CardTestDatabase.h"
#include "recordcard/FieldLayout.h"
#include "recordcard/RecordSql.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// One expected field as plain numbers and text, so that a layout can be written as a compact
// table. The members stand in the order in which descriptor() hands them to FieldDescriptor, and
// the tables fill them by position. Swapping two members of the same type would still compile and
// would silently change the meaning of each table row.
struct Row {
    QString caption;
    int width;
    // The number of a FieldKind, cast without a check. Headings such as "Печатать:" carry 10, the
    // number of FieldKind::Caption.
    int kind;
    // Empty for the headings in the tables below. A name need not be unique within a layout:
    // DishVolumes lists "status" twice and "objemMin" twice, which is why fields are compared by
    // position and not looked up by name.
    QString name;
    // Has to be signed, because the first field of the Search layout carries -1 here.
    int limit;
    int required;
    // Kept as 0 or 1 to line up with the other numbers of a row; descriptor() turns a nonzero
    // value into true.
    int locked;
    int numberKind;
};

// Turns a table row into the type the provider returns, so that expected and actual fields pass
// through the same describe() and differ only where their values differ. The initialisation is
// positional: a change to the order of FieldDescriptor's members has to be repeated here.
FieldDescriptor descriptor(const Row& r)
{
    return FieldDescriptor { r.caption, r.width, static_cast<FieldKind>(r.kind), r.name, r.limit,
        static_cast<FieldRequirement>(r.required), r.locked != 0, static_cast<NumberKind>(r.numberKind) };
}

// Writes a field as one line with its eight values split by bars, for example
// "Склад|2|1|IDSS|26|1|0|0" for a field with caption "Склад", width 2, kind 1, name "IDSS", limit
// 26, requirement 1, not locked and number kind 0. Many tests below compare against such literals,
// so a change to the order or the separator breaks them together. An empty name shows as two bars
// in a row.
QString describe(const FieldDescriptor& d)
{
    // Chained arg() calls replace the lowest numbered marker still present, including one brought
    // in by an earlier value. Captions such as "С,%" come through unharmed because their percent
    // sign is followed by a bar, but a caption with a percent sign directly before a digit would
    // be taken for a marker and shift the values after it.
    return u"%1|%2|%3|%4|%5|%6|%7|%8"_s.arg(d.caption)
        .arg(d.width)
        .arg(static_cast<int>(d.kind))
        .arg(d.name)
        .arg(d.limit)
        .arg(static_cast<int>(d.required))
        .arg(d.locked ? 1 : 0)
        .arg(static_cast<int>(d.numberKind));
}

// Compares two layouts position by position, so order counts as much as content. The mode and the
// index go into the failure message, since one loop in the caller runs this for many modes.
void expectLayout(const QList<FieldDescriptor>& actual, const std::vector<Row>& expected, WindowState mode)
{
    // The sizes have to agree before the loop, which indexes actual by the positions of expected.
    // A fatal assertion leaves just this helper, so the calling loop still goes on to the next
    // mode.
    ASSERT_EQ(actual.size(), static_cast<qsizetype>(expected.size())) << "mode " << mode;
    for (size_t i = 0; i < expected.size(); ++i) {
        // A mismatch in one field is reported without stopping, so a single run lists the
        // differing fields of a layout. The conversion to std::string lets the test framework
        // print both sides as text.
        EXPECT_EQ(
            describe(actual[static_cast<qsizetype>(i)]).toStdString(), describe(descriptor(expected[i])).toStdString())
            << "mode " << mode << " field " << i;
    }
}

// The layouts that depend on nothing but the mode.
const std::map<WindowState, std::vector<Row>> ConstantLayouts {
    { WindowState::DishCategories,
        {
            { u"Категория блюд"_s, 2, 0, u"tname"_s, 255, 2, 0, 0 },
        } },
    { WindowState::CulinaryKinds,
        {
            { u"Вид обработки"_s, 2, 0, u"cname"_s, 255, 2, 0, 0 },
        } },
    { WindowState::Outputs,
        {
            { u"Блюдо"_s, 2, 1, u"id_card_recipe"_s, 10, 1, 0, 0 },
            { u"Типы довольствующихся"_s, 2, 1, u"id_type_eating"_s, 18, 1, 0, 0 },
            { u"Выход основного блюда, г"_s, 2, 0, u"output1"_s, 50, 1, 0, 1 },
            { u"Выход1 доп. блюда, г"_s, 2, 0, u"output2"_s, 50, 0, 0, 1 },
            { u"Выход2 доп. блюда, г"_s, 2, 0, u"output3"_s, 50, 0, 0, 1 },
        } },
    { WindowState::RecipeCollections,
        {
            { u"Наименование"_s, 2, 0, u"namev"_s, 255, 2, 0, 0 },
            { u"Краткое наименование"_s, 2, 0, u"namesh"_s, 50, 2, 0, 0 },
        } },
    { WindowState::CategoryOutputs,
        {
            { u"Категория блюда"_s, 2, 1, u"namev"_s, 0, 0, 0, 0 },
            { u"Тип довольствующегося"_s, 2, 1, u"shnamev"_s, 18, 0, 0, 0 },
            { u"Выход 1"_s, 2, 0, u"output1"_s, 20, 0, 0, 2 },
            { u"Выход 2"_s, 2, 0, u"output2"_s, 20, 0, 0, 2 },
            { u"Выход 3"_s, 2, 0, u"output3"_s, 20, 0, 0, 2 },
        } },
    { WindowState::ProductGroups,
        {
            { u"Наименование"_s, 2, 0, u"pname"_s, 255, 2, 0, 0 },
        } },
    { WindowState::Vitamins,
        {
            { u"Наименование"_s, 2, 0, u"vname"_s, 255, 2, 0, 0 },
            { u"Краткое наименование"_s, 2, 0, u"shname"_s, 10, 2, 0, 0 },
            { u"Участвует в расчетах"_s, 2, 2, u"ispCard"_s, 0, 0, 0, 0 },
        } },
    { WindowState::VitaminContents,
        {
            { u"Продукт"_s, 2, 1, u"id_product"_s, 7, 1, 0, 0 },
            { u"Витамин"_s, 2, 1, u"id_vitamin"_s, 14, 2, 0, 0 },
            { u"Содержание на 100 г"_s, 2, 0, u"quantity"_s, 0, 1, 0, 2 },
        } },
    { WindowState::Substitutions,
        {
            { u"Продукт"_s, 2, 1, u"id_product"_s, 7, 1, 0, 0 },
            { u"Продукт-заменитель"_s, 2, 1, u"id_product_replace"_s, 7, 2, 0, 0 },
            { u"Вес заменителя, г"_s, 2, 0, u"repl_weight"_s, 0, 1, 0, 2 },
            { u"На вес продукта, г"_s, 2, 0, u"pr_weight"_s, 0, 1, 0, 2 },
        } },
    { WindowState::VitaminJournal,
        {
            { u"Дата"_s, 2, 3, u"vdate"_s, 0, 1, 0, 0 },
            { u"Витамин"_s, 2, 1, u"id_vitamin"_s, 14, 1, 0, 0 },
            { u"Блюдо"_s, 2, 1, u"id_cards_recipes"_s, 10, 1, 0, 0 },
            { u"Количество питающихся"_s, 2, 0, u"quantity_eatings"_s, 0, 1, 0, 1 },
            { u"Количество витамина, г"_s, 2, 0, u"quantity_vita"_s, 0, 1, 0, 2 },
            { u"Общее количество, г"_s, 2, 0, u"qv"_s, 0, 0, 1, 2 },
            { u"Время внесения"_s, 2, 6, u"time1"_s, 0, 1, 0, 0 },
            { u"Время приема"_s, 2, 6, u"time2"_s, 0, 1, 0, 0 },
            { u"Примечание"_s, 2, 4, u"notes"_s, 0, 0, 0, 0 },
        } },
    { WindowState::SeasonalLosses,
        {
            { u"Продукт"_s, 2, 1, u"id_product"_s, 7, 1, 0, 0 },
            { u"Период с:"_s, 2, 10, u""_s, 0, 0, 0, 0 },
            { u"День"_s, 1, 1, u"day_n"_s, 102, 2, 0, 0 },
            { u"Месяц"_s, 1, 1, u"mes_n"_s, 103, 2, 0, 0 },
            { u"Период по:"_s, 2, 10, u""_s, 0, 0, 0, 0 },
            { u"День"_s, 1, 1, u"day_o"_s, 102, 2, 0, 0 },
            { u"Месяц"_s, 1, 1, u"mes_o"_s, 103, 2, 0, 0 },
            { u"Процент потерь (брутто), %"_s, 2, 0, u"proz"_s, 0, 1, 0, 1 },
        } },
    { WindowState::Currencies,
        {
            { u"Наименование"_s, 2, 0, u"namev"_s, 255, 2, 0, 0 },
            { u"Краткое наименование"_s, 2, 0, u"shnamev"_s, 50, 2, 0, 0 },
            { u"Основная"_s, 2, 2, u"status"_s, 0, 0, 0, 0 },
        } },
    { WindowState::Suppliers,
        {
            { u"Наименование"_s, 2, 0, u"sname"_s, 255, 2, 0, 0 },
            { u"Контактное лицо"_s, 2, 0, u"contact"_s, 255, 0, 0, 0 },
            { u"Телефоны"_s, 2, 0, u"phone"_s, 50, 0, 0, 0 },
            { u"Адрес"_s, 2, 4, u"address"_s, 0, 0, 0, 0 },
            { u"Директор"_s, 2, 0, u"director"_s, 255, 0, 0, 0 },
            { u"Примечание"_s, 2, 4, u"notes"_s, 0, 0, 0, 0 },
        } },
    { WindowState::Stores,
        {
            { u"Наименование"_s, 2, 0, u"name"_s, 50, 2, 0, 0 },
        } },
    { WindowState::EaterTypes,
        {
            { u"Наименование"_s, 2, 0, u"ename"_s, 255, 2, 0, 0 },
            { u"Краткое наименование"_s, 2, 0, u"shname"_s, 31, 2, 0, 0 },
            { u"Код категории"_s, 2, 0, u"kod"_s, 10, 0, 0, 0 },
            { u"Тип меню"_s, 2, 1, u"id_type_menu"_s, 19, 1, 0, 0 },
            { u"Стоит на довольствии"_s, 1, 2, u"status"_s, 0, 0, 0, 0 },
            { u"Сотрудники"_s, 1, 2, u"Pes"_s, 0, 0, 0, 0 },
        } },
    { WindowState::Norms,
        {
            { u"Тип довольствующихся"_s, 2, 1, u"id_type_eating"_s, 1, 1, 0, 0 },
            { u"Группа продуктов"_s, 2, 1, u"gname"_s, 12, 0, 0, 0 },
            { u"Норма по группе продуктов"_s, 2, 0, u"norm"_s, 0, 1, 0, 2 },
            { u"Продукт"_s, 2, 1, u"id_product"_s, 7, 2, 0, 0 },
        } },
    { WindowState::PlannedDays,
        {
            { u"Тип меню"_s, 2, 1, u"id_type_menu"_s, 19, 1, 0, 0 },
            { u"Наименование"_s, 2, 0, u"dname"_s, 255, 1, 0, 0 },
        } },
    { WindowState::DishVolumes,
        {
            { u"Тип довольствующегося"_s, 2, 1, u"id_type_eating"_s, 18, 2, 0, 0 },
            { u"Прием пищи"_s, 2, 1, u"id_eating"_s, 9, 2, 0, 0 },
            { u"Точно"_s, 2, 11, u"status"_s, 0, 0, 0, 0 },
            { u"Объем блюд, г"_s, 2, 0, u"objemMin"_s, 0, 0, 0, 1 },
            { u"Интервал"_s, 2, 11, u"status"_s, 0, 0, 0, 0 },
            { u"Объем блюд (min), г"_s, 2, 0, u"objemMin"_s, 0, 0, 0, 1 },
            { u"Объем блюд (max), г"_s, 2, 0, u"objemMax"_s, 0, 0, 0, 1 },
        } },
    { WindowState::NutrientDistributionShares,
        {
            { u"Прием пищи"_s, 1, 1, u"id_eating"_s, 9, 2, 0, 0 },
            { u"Точно"_s, 1, 11, u"status"_s, 0, 0, 0, 0 },
            { u""_s, 1, 0, u"proz1"_s, 0, 0, 0, 1 },
            { u"Интервал"_s, 1, 11, u"status"_s, 0, 0, 0, 0 },
            { u"от"_s, 1, 0, u"proz1"_s, 0, 0, 0, 1 },
            { u"до"_s, 1, 0, u"proz2"_s, 0, 0, 0, 1 },
        } },
    { WindowState::NormLines,
        {
            { u"Прием пищи"_s, 2, 1, u"id_eating"_s, 9, 2, 0, 0 },
            { u"Норма по приему пищи"_s, 2, 0, u"kol"_s, 255, 1, 0, 2 },
        } },
    { WindowState::Expenses,
        {
            { u"Продукт"_s, 2, 1, u"id_storage"_s, 15, 1, 0, 0 },
            { u"Ед.изм."_s, 2, 0, u""_s, 0, 0, 1, 0 },
            { u"Количество"_s, 2, 0, u"quantity"_s, 0, 1, 0, 2 },
            { u"Тип довольствующихся"_s, 2, 1, u"id_type_eating"_s, 18, 1, 0, 0 },
            { u"Склад"_s, 2, 0, u"IDSS"_s, 50, 0, 1, 0 },
        } },
    { WindowState::WriteOffs,
        {
            { u"Продукт"_s, 2, 1, u"id_storage"_s, 15, 1, 0, 0 },
            { u"Ед.изм."_s, 2, 0, u""_s, 0, 0, 1, 0 },
            { u"Количество"_s, 2, 0, u"quantity"_s, 0, 1, 0, 2 },
            { u"Причина"_s, 2, 0, u"why"_s, 255, 0, 0, 0 },
            { u"Склад"_s, 2, 0, u"IDSS"_s, 50, 0, 1, 0 },
        } },
    { WindowState::Organisation,
        {
            { u"Наименование и местонахождение организации:"_s, 0, 10, u""_s, 0, 0, 0, 0 },
            { u""_s, 2, 4, u"Naim"_s, 0, 0, 0, 0 },
            { u"Структурное подразделение"_s, 2, 0, u"struktur"_s, 255, 0, 0, 0 },
            { u"ОКПО"_s, 2, 0, u"okpo"_s, 10, 0, 0, 0 },
            { u"ИНН"_s, 2, 0, u"inn"_s, 10, 0, 0, 1 },
            { u"Тип ЗМТ/возрастная категория:"_s, 0, 10, u""_s, 0, 0, 0, 0 },
            { u""_s, 2, 0, u"tupe_dou"_s, 0, 0, 1, 0 },
            { u"Руководитель:"_s, 0, 10, u""_s, 0, 0, 0, 0 },
            { u"Фамилия"_s, 2, 0, u"FamDir"_s, 100, 0, 0, 0 },
            { u"Имя"_s, 2, 0, u"ImDir"_s, 100, 0, 0, 0 },
            { u"Отчество"_s, 2, 0, u"OtchDir"_s, 100, 0, 0, 0 },
            { u"Ответственный исполнитель:"_s, 0, 10, u""_s, 0, 0, 0, 0 },
            { u"Фамилия"_s, 2, 0, u"FamMat"_s, 100, 0, 0, 0 },
            { u"Имя"_s, 2, 0, u"ImMat"_s, 100, 0, 0, 0 },
            { u"Отчество"_s, 2, 0, u"OtchMat"_s, 100, 0, 0, 0 },
            { u"Бухгалтер:"_s, 0, 10, u""_s, 0, 0, 0, 0 },
            { u"Фамилия"_s, 2, 0, u"FamB"_s, 100, 0, 0, 0 },
            { u"Имя"_s, 2, 0, u"ImB"_s, 100, 0, 0, 0 },
            { u"Отчество"_s, 2, 0, u"OtchB"_s, 100, 0, 0, 0 },
            { u"Мед.сестра:"_s, 0, 10, u""_s, 0, 0, 0, 0 },
            { u"Фамилия"_s, 2, 0, u"FamMS"_s, 100, 0, 0, 0 },
            { u"Имя"_s, 2, 0, u"ImMS"_s, 100, 0, 0, 0 },
            { u"Отчество"_s, 2, 0, u"OtchMS"_s, 100, 0, 0, 0 },
            { u"Кладовщик:"_s, 0, 10, u""_s, 0, 0, 0, 0 },
            { u"Фамилия"_s, 2, 0, u"FamK"_s, 100, 0, 0, 0 },
            { u"Имя"_s, 2, 0, u"ImK"_s, 100, 0, 0, 0 },
            { u"Отчество"_s, 2, 0, u"OtchK"_s, 100, 0, 0, 0 },
            { u"Повар:"_s, 0, 10, u""_s, 0, 0, 0, 0 },
            { u"Фамилия"_s, 2, 0, u"FamP"_s, 100, 0, 0, 0 },
            { u"Имя"_s, 2, 0, u"ImP"_s, 100, 0, 0, 0 },
            { u"Отчество"_s, 2, 0, u"OtchP"_s, 100, 0, 0, 0 },
        } },
    { WindowState::Rooms,
        {
            { u"Наименование"_s, 2, 0, u"name"_s, 255, 2, 0, 0 },
        } },
    { WindowState::RoomEquipment,
        {
            { u"Помещение"_s, 2, 1, u"idRoom"_s, 58, 1, 0, 0 },
            { u"Оборудование"_s, 2, 1, u"idObor"_s, 59, 1, 0, 0 },
            { u"Марка"_s, 2, 0, u""_s, 255, 0, 1, 0 },
            { u"Примечание"_s, 2, 4, u"Prim"_s, 0, 0, 0, 0 },
        } },
    { WindowState::Equipment,
        {
            { u"Наименование"_s, 2, 0, u"naim"_s, 255, 2, 0, 0 },
            { u"Марка"_s, 2, 0, u"Marka"_s, 255, 1, 0, 0 },
        } },
    { WindowState::Departments,
        {
            { u"Наименование"_s, 2, 0, u"naim"_s, 30, 2, 0, 0 },
        } },
    { WindowState::PrintParametersCopy,
        {
            { u"Печатать:"_s, 1, 10, u""_s, 0, 0, 0, 0 },
            { u"выбранные технологические карты"_s, 1, 2, u""_s, 0, 0, 0, 0 },
            { u"карты выбранной категории блюд"_s, 0, 2, u""_s, 0, 0, 0, 0 },
            { u"все технологические карты"_s, 1, 2, u""_s, 0, 0, 0, 0 },
        } },
    { WindowState::Search,
        {
            { u"Найти:"_s, 2, 1, u""_s, -1, 0, 0, 0 },
            { u"Параметры:"_s, 1, 10, u""_s, 0, 0, 0, 0 },
            { u"Поле"_s, 1, 1, u""_s, 30, 1, 0, 0 },
            { u"Направление"_s, 1, 1, u""_s, 29, 1, 0, 0 },
            { u"Только слово целиком"_s, 2, 2, u"wordAll"_s, 0, 0, 0, 0 },
            { u"Во всех разделах"_s, 2, 2, u"allrazd"_s, 0, 0, 0, 0 },
        } },
    { WindowState::MenuReqEaterTypes,
        {
            { u"Выход блюда"_s, 2, 0, u"output"_s, 100, 1, 0, 1 },
        } },
};

// Shared ground for the tests that need database rows. A test fills tables with exec(), sets up a
// request and asks layout() for the result; it can then change the data and ask again, because no
// provider is kept between two calls.
class LayoutTest : public CardTestDatabase {
protected:
    // Builds a new provider for each call, so the layout reflects the rows present at that moment.
    // Several tests depend on this and compare the same mode before and after an insert. The
    // default arguments stand for a plain request and for nobody signed in, which the tests use
    // when a new row is meant.
    CardLayout layout(WindowState mode, const CardRequest& request = {}, SignedInUser user = {})
    {
        return LayoutProvider(db, request, std::move(user)).layout(mode);
    }
    // Reduces a layout to its captions, so that a test can cut out a range with mid() and compare
    // it as one list.
    QStringList captions(const QList<FieldDescriptor>& fields)
    {
        QStringList out;
        for (const auto& f : fields)
            out << f.caption;
        return out;
    }
};

// Driven by the table itself: a layout added to ConstantLayouts is checked without touching this
// test. No rows are inserted here, so a mode belongs in that table only if its fields come out the
// same without any data of its own.
TEST_F(LayoutTest, ConstantLayoutsMatchTheirTables)
{
    for (const auto& [mode, rows] : ConstantLayouts) {
        CardRequest request;
        request.RecordId = 5; // an existing row: mode 35 and the like are not among these
        expectLayout(layout(mode, request).fields, rows, mode);
    }
}

// Checks the two answers together, since they have to agree:
// EveryFieldOfANumberColumnIsANumberField uses hasLayout() to decide which modes to skip, and a
// mode wrongly denied there would drop out of that check unnoticed.
TEST_F(LayoutTest, ModesWithoutLayoutHaveNoFields)
{
    for (WindowState mode : { WindowState::Dishes, WindowState::EaterCounts, WindowState::DayMenuLines,
             WindowState::StoreReturns, WindowState::OrderLines, WindowState::WriteOffLines, WindowState::ReturnLines,
             WindowState::ExpenseDocuments, WindowState::SupplierReturns, WindowState::ProductCalculation,
             WindowState::SearchFields, WindowState::MenuRequirements, WindowState::WorkMenuRequirements,
             WindowState::WorkMenuReqEaterTypes, WindowState::WorkMenuReqLines, WindowState::MenuRequirementWindow,
             WindowState::TechCardEditor, WindowState::ProductCardEditor, WindowState::DistributionAnalysis,
             WindowState::RepeatsAnalysis, WindowState::FatKinds, WindowState::FryingKinds, toWindowState(68),
             WindowState::ProductsAnalysis }) {
        EXPECT_TRUE(layout(mode).fields.isEmpty()) << mode;
        EXPECT_FALSE(LayoutProvider::hasLayout(mode)) << mode;
    }
}

TEST_F(LayoutTest, RecipeLineTakesTheKindOfTheStoredLine)
{
    exec(
        u"INSERT INTO recipes (id, isComment, isCard, isVariant) VALUES (1, 0, 0, 0), (2, -1, 0, 0), (3, 0, -1, -1)"_s);
    // The numbers in the member names are positions in the layout: caption3, name3 and list3
    // belong to field 3, required4 and numberKind4 to field 4, and so on. Fields 3, 4, 5 and 8 are
    // the ones that vary with the kind of line; the assertions with fixed values in the loop cover
    // parts that stay the same.
    struct Case {
        qint64 recordId;
        bool copy;
        QString caption3;
        QString name3;
        ListCode list3;
        FieldRequirement required4;
        NumberKind numberKind4;
        FieldRequirement required5, required8;
        bool comment, nested;
    };
    // Record 0 is a new line and gets the product form. The comment line has isVariant 0 and still
    // requires field 8, while the product line with the same 0 does not, so that requirement
    // cannot be read from isVariant alone.
    const std::vector<Case> cases {
        { 0, false, u"Продукт"_s, u"id_product"_s, ListCode::ListProducts, FieldRequirement::Required,
            NumberKind::Decimal, FieldRequirement::Required, FieldRequirement::Optional, false, false },
        { 1, false, u"Продукт"_s, u"id_product"_s, ListCode::ListProducts, FieldRequirement::Required,
            NumberKind::Decimal, FieldRequirement::Required, FieldRequirement::Optional, false, false },
        { 2, false, u"Комментарий"_s, u"comment"_s, ListCode::ListRecipeLineComment, FieldRequirement::Optional,
            NumberKind::Text, FieldRequirement::Optional, FieldRequirement::Required, true, false },
        { 3, false, u"Вложенное блюдо"_s, u"id_product"_s, ListCode::ListDishLabels, FieldRequirement::Optional,
            NumberKind::Text, FieldRequirement::Required, FieldRequirement::Required, false, true },
        // A copy is laid out by the kind of its source line.
        { 2, true, u"Комментарий"_s, u"comment"_s, ListCode::ListRecipeLineComment, FieldRequirement::Optional,
            NumberKind::Text, FieldRequirement::Optional, FieldRequirement::Required, true, false },
        // A missing line counts as a product line.
        { 99, false, u"Продукт"_s, u"id_product"_s, ListCode::ListProducts, FieldRequirement::Required,
            NumberKind::Decimal, FieldRequirement::Required, FieldRequirement::Optional, false, false },
    };
    for (const Case& c : cases) {
        CardRequest request;
        request.RecordId = c.recordId;
        request.CopyMode = c.copy;
        const CardLayout l = layout(WindowState::Recipes, request);
        // Guards the indexes up to 8 used below. Inside a test body a fatal assertion ends the
        // whole test, so the remaining cases are not run either.
        ASSERT_EQ(l.fields.size(), 9);
        EXPECT_EQ(l.fields[0].caption, u"Введите вес блюда для пересчета весов продуктов"_s);
        EXPECT_EQ(l.fields[1].listCode(), ListCode::ListDishes);
        EXPECT_EQ(l.fields[3].caption, c.caption3) << c.recordId;
        EXPECT_EQ(l.fields[3].name, c.name3);
        EXPECT_EQ(l.fields[3].listCode(), c.list3);
        EXPECT_EQ(l.fields[4].required, c.required4);
        EXPECT_EQ(l.fields[4].numberKind, c.numberKind4);
        EXPECT_EQ(l.fields[5].required, c.required5);
        EXPECT_EQ(l.fields[5].numberKind, NumberKind::Decimal);
        EXPECT_EQ(l.fields[8].required, c.required8) << c.recordId;
        EXPECT_EQ(l.fields[8].name, u"id_MainCard"_s);
        EXPECT_EQ(l.fields[8].listCode(), ListCode::ListMainLineChoices);
        // The two flags repeat the kind of the line outside the field list. Both are false for a
        // product, and no case sets both.
        EXPECT_EQ(l.recipeLineIsComment, c.comment);
        EXPECT_EQ(l.recipeLineIsNested, c.nested);
    }
}

TEST_F(LayoutTest, PlanMenuRowFollowsGroupingAndDiet)
{
    // Menu type 1 is an ordinary menu and type 2 a diet menu, marked by status_diet = -1. The
    // cases cross these two with the grouping of the menu.
    exec(u"INSERT INTO type_menu (id, tname, status_diet) VALUES (1, 'Общее', 0), (2, 'Диета', -1)"_s);
    struct Case {
        MenuComposition status;
        qint64 menuType;
        QString caption2, name2;
        ListCode list2, list3;
    };
    // The grouping picks field 2 and the diet flag narrows the dishes in field 3. An ordinary menu
    // by meals offers ListDishes and a diet menu by meals ListDishesOfMenuType; by categories they
    // become ListDishesOfCategory and ListDishesOfMenuTypeAndCategory. Menu type 77 does not exist
    // and is treated as an ordinary one, so a stale id still yields a usable list.
    for (const Case& c :
        std::vector<Case> {
            { MenuComposition::ByMeals, 1, u"Прием пищи"_s, u"id_eating"_s, ListCode::ListMeals, ListCode::ListDishes },
            { MenuComposition::ByMeals, 2, u"Прием пищи"_s, u"id_eating"_s, ListCode::ListMeals,
                ListCode::ListDishesOfMenuType },
            { MenuComposition::ByDishCategories, 1, u"Категория блюда"_s, u"id_type_meal"_s,
                ListCode::ListDishCategories, ListCode::ListDishesOfCategory },
            { MenuComposition::ByDishCategories, 2, u"Категория блюда"_s, u"id_type_meal"_s,
                ListCode::ListDishCategories, ListCode::ListDishesOfMenuTypeAndCategory },
            { MenuComposition::ByDishCategories, 77, u"Категория блюда"_s, u"id_type_meal"_s,
                ListCode::ListDishCategories, ListCode::ListDishesOfCategory },
        }) {
        CardRequest request;
        request.CurrentMenuTypeStatus = c.status;
        // The filter carries the id of the menu type here, and its row in type_menu decides
        // whether the dishes are narrowed to a diet.
        request.DependentListFilter = c.menuType;
        const auto f = layout(WindowState::PlanMenu, request).fields;
        ASSERT_EQ(f.size(), 4);
        EXPECT_EQ(describe(f[0]), u"Тип меню|2|1||19|1|0|0"_s);
        EXPECT_EQ(describe(f[1]), u"День|2|1|id_day|13|1|0|0"_s);
        EXPECT_EQ(f[2].caption, c.caption2);
        EXPECT_EQ(f[2].name, c.name2);
        EXPECT_EQ(f[2].listCode(), c.list2);
        EXPECT_EQ(f[3].listCode(), c.list3) << static_cast<int>(c.status) << " " << c.menuType;
    }
}

TEST_F(LayoutTest, DayMenuLineFollowsGroupingAndDietAndKeepsTheDishCategory)
{
    exec(u"INSERT INTO type_menu (id, tname, status_diet) VALUES (1, 'Общее', 0), (2, 'Диета', -1)"_s);
    exec(u"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (10, 'Суп', 5)"_s);
    exec(u"INSERT INTO day_menu_point (id, id_card_recipe) VALUES (7, 10)"_s);
    struct Case {
        MenuComposition status;
        qint64 menuType;
        QString caption0;
        ListCode list0, list1;
    };
    // With the grouping None, field 0 still shows the dish categories, but the dish list is not
    // narrowed by category: it is ListDishes for an ordinary menu and ListDishesOfMenuType for a
    // diet. The caption and list of field 0 therefore do not tell on their own which dish list
    // follows.
    for (const Case& c : std::vector<Case> {
             { MenuComposition::ByMeals, 1, u"Прием пищи"_s, ListCode::ListMeals, ListCode::ListDishes },
             { MenuComposition::ByDishCategories, 2, u"Категория блюда"_s, ListCode::ListDishCategories,
                 ListCode::ListDishesOfMenuTypeAndCategory },
             { MenuComposition::ByDishCategories, 1, u"Категория блюда"_s, ListCode::ListDishCategories,
                 ListCode::ListDishesOfCategory },
             { MenuComposition::None, 2, u"Категория блюда"_s, ListCode::ListDishCategories,
                 ListCode::ListDishesOfMenuType },
             { MenuComposition::None, 1, u"Категория блюда"_s, ListCode::ListDishCategories, ListCode::ListDishes },
         }) {
        CardRequest request;
        request.CurrentMenuTypeStatus = c.status;
        request.DependentListFilter = c.menuType;
        const auto l = layout(WindowState::DayMenus, request);
        ASSERT_EQ(l.fields.size(), 5);
        EXPECT_EQ(l.fields[0].caption, c.caption0);
        // The column name stays the same in all five cases, even when the caption and the list
        // speak of dish categories. The plan menu differs here: there the name changes to
        // id_type_meal along with the caption.
        EXPECT_EQ(l.fields[0].name, u"id_eating"_s);
        EXPECT_EQ(l.fields[0].listCode(), c.list0);
        EXPECT_EQ(l.fields[1].listCode(), c.list1);
        EXPECT_EQ(describe(l.fields[2]), u"Отделение|2|1|ido|62|1|0|0"_s);
        EXPECT_EQ(describe(l.fields[3]), u"Тип довольствующихся|2|1|id_type_eating|60|1|0|0"_s);
        EXPECT_EQ(describe(l.fields[4]), u"Количество довольствующихся|2|0|quantity|0|1|0|1"_s);
        // A new line has no dish yet, so there is no category to preselect and the value is 0.
        EXPECT_EQ(l.comboFilterValue, 0);
    }
    CardRequest existing;
    existing.RecordId = 7;
    EXPECT_EQ(layout(WindowState::DayMenus, existing).comboFilterValue, 5);
}

TEST_F(LayoutTest, MoneyCaptionsNameTheMainCurrency)
{
    // Asks for the stock list form of a new lot, whose money captions stand at positions 3 to 5.
    CardRequest lot;
    lot.RecordId = 0;
    lot.LotCardFromStockList = true;
    // No main currency: the captions end after the comma.
    EXPECT_EQ(layout(WindowState::TechCards).fields[7].caption, u"Цена, "_s);
    // Here the currency stands in the middle of the caption, so a missing one leaves two commas
    // with a space between them instead of a loose end.
    EXPECT_EQ(layout(WindowState::Products).fields[12].caption, u"Плановая цена, , на ед. измер."_s);
    EXPECT_EQ(layout(WindowState::FixedPlannedCosts).fields[2].caption, u"Плановая стоимость, "_s);
    EXPECT_EQ(captions(layout(WindowState::Orders).fields).mid(3, 2), (QStringList { u"Цена, "_s, u"Сумма, "_s }));

    // The currency that is not the main one is inserted first on purpose of the check: a lookup
    // that took the first row instead of the one with status -1 would put "долл." into the
    // captions.
    exec(u"INSERT INTO valuta (namev, shnamev, status) VALUES ('Доллар', 'долл.', 0), ('Рубль', 'руб.', -1)"_s);
    EXPECT_EQ(layout(WindowState::TechCards).fields[7].caption, u"Цена, руб."_s);
    EXPECT_EQ(layout(WindowState::Products).fields[12].caption, u"Плановая цена, руб., на ед. измер."_s);
    EXPECT_EQ(layout(WindowState::FixedPlannedCosts).fields[2].caption, u"Плановая стоимость, руб."_s);
    EXPECT_EQ(captions(layout(WindowState::StockLots, lot).fields).mid(3, 3),
        (QStringList { u"Цена, руб."_s, u"Сумма, руб."_s, u"Сумма с НДС, руб."_s }));
    // The descriptions pin down more than the caption: the price is an input that has to be
    // filled, while the sum beside it is locked.
    const auto order = layout(WindowState::Orders).fields;
    ASSERT_EQ(order.size(), 6);
    EXPECT_EQ(describe(order[3]), u"Цена, руб.|2|0|cost|0|1|0|2"_s);
    EXPECT_EQ(describe(order[4]), u"Сумма, руб.|2|0|sum|0|0|1|0"_s);
    EXPECT_EQ(describe(order[5]), u"Склад|2|1|IDSS|26|1|0|0"_s);
}

TEST_F(LayoutTest, TechnologicalCardHasItsHeadingsAndTwoLettersC)
{
    const auto f = layout(WindowState::TechCards).fields;
    // Each index used below is below 30, so this guard keeps them within the list. The layout is
    // long and its positions are fixed, so a field inserted in the middle shifts the headings and
    // fails the loop that follows.
    ASSERT_EQ(f.size(), 30);
    for (int i : { 0, 8, 18, 28 })
        EXPECT_EQ(f[i].kind, FieldKind::Caption) << i;
    EXPECT_EQ(describe(f[3]), u"Наименование|2|0|cname|255|2|0|0"_s);
    EXPECT_EQ(describe(f[4]), u"Технология приготовления|2|4|description|0|0|0|0"_s);
    EXPECT_EQ(describe(f[6]), u"Сборник рецептур|2|1|id_receptur|38|1|0|0"_s);
    EXPECT_EQ(describe(f[17]), u"C на 100г, мг|2|0|c|0|0|0|2"_s);
    EXPECT_EQ(describe(f[18]), u"Потери:|2|10||0|0|0|2"_s);
    EXPECT_EQ(describe(f[27]), u"С,%|2|0|pr_c|0|0|0|2"_s);
    // The two captions start with letters that look alike but are different characters, one Latin
    // and one Cyrillic. Retyping a caption with the other letter looks harmless on screen and
    // fails here, as well as in the descriptions above.
    EXPECT_NE(f[17].caption.front(), f[27].caption.front());
    EXPECT_EQ(describe(f[29]), u"|2|4|orgOc|0|0|0|0"_s);
}

TEST_F(LayoutTest, VitaminFieldsFollowTheVitamins)
{
    const auto products = layout(WindowState::Products).fields;
    // Without vitamins the layout ends with their heading at index 13; the heading is kept even
    // though nothing follows it.
    ASSERT_EQ(products.size(), 14);
    EXPECT_EQ(describe(products[13]), u"Витамины и минералы:|2|10||0|0|0|2"_s);
    EXPECT_EQ(describe(products[10]), u"Округлять до|2|1|rule_okr|25|1|0|0"_s);
    ASSERT_EQ(layout(WindowState::PhysiologicalNorms).fields.size(), 7);

    // Calcium has ispCard 0, the other two -1. This one difference separates the two modes below.
    exec(u"INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1), "
         "(2, 'Кальций', 'Ca', 0), (3, 'Железо', 'Fe', -1)"_s);
    const auto withVitamins = layout(WindowState::Products).fields;
    // The 14 fixed fields are followed by one field per vitamin, 14 + 3 = 17, whatever ispCard
    // says. A vitamin field takes its short name as caption, and the same short name with a
    // leading dollar sign as its name.
    ASSERT_EQ(withVitamins.size(), 17);
    EXPECT_EQ(describe(withVitamins[14]), u"C|1|0|$C|0|0|0|2"_s);
    EXPECT_EQ(describe(withVitamins[15]), u"Ca|1|0|$Ca|0|0|0|2"_s);
    EXPECT_EQ(describe(withVitamins[16]), u"Fe|1|0|$Fe|0|0|0|2"_s);
    // The physiological norms show only the vitamins used in calculations.
    const auto norms = layout(WindowState::PhysiologicalNorms).fields;
    // Seven fixed fields plus the two vitamins with ispCard -1 give 9. "Ca" is left out, so iron
    // moves up to index 8 directly behind "C".
    ASSERT_EQ(norms.size(), 9);
    EXPECT_EQ(describe(norms[0]), u"Тип довольствующихся|2|1|id_type_eating|18|2|0|0"_s);
    EXPECT_EQ(describe(norms[2]), u"Белки, г|2|0|nprotein|15|1|0|2"_s);
    EXPECT_EQ(describe(norms[5]), u"Калорийность, ккал|2|0|ncalories|15|1|0|2"_s);
    EXPECT_EQ(describe(norms[6]), u"Витамины и минералы:|2|10||0|0|0|2"_s);
    EXPECT_EQ(norms[7].name, u"$C"_s);
    EXPECT_EQ(norms[8].name, u"$Fe"_s);
}

TEST_F(LayoutTest, DietLinksHaveOneBoxPerDiet)
{
    auto f = layout(WindowState::DishDiets).fields;
    ASSERT_EQ(f.size(), 2);
    // The quotation marks belong to the name itself. The heading in the next check likewise has a
    // name of two quotation marks and not an empty one, so a test for an empty name would not
    // recognise it.
    EXPECT_EQ(describe(f[0]), u"Технологическая карта|2|1|\"id_card_recipes\"|34|2|0|1"_s);
    EXPECT_EQ(describe(f[1]), u"Диеты:|2|10|\"\"|0|0|0|0"_s);
    // The ids are inserted out of order and type 1 is no diet. That makes the expected order tell
    // something: it follows the ids 2, 3, 4, neither the order of insertion nor the names, which
    // would put "Стол 1" first.
    exec(u"INSERT INTO type_menu (id, tname, status_diet) VALUES (3, 'Стол 5', -1), (1, 'Общее', 0), "
         "(2, 'Стол 9', -1), (4, 'Стол 1', -1)"_s);
    f = layout(WindowState::DishDiets).fields;
    // The list and the heading come first, then one box for each of the three diets.
    ASSERT_EQ(f.size(), 5);
    EXPECT_EQ(captions(f).mid(2), (QStringList { u"Стол 9"_s, u"Стол 5"_s, u"Стол 1"_s }));
    EXPECT_EQ(describe(f[2]), u"Стол 9|3|2|\"id_type_menu\"|0|0|0|0"_s);
}

TEST_F(LayoutTest, MealsFollowTheSanitaryRulesEdition)
{
    // No organisation row: both fields.
    EXPECT_EQ(layout(WindowState::Meals).fields.size(), 2);
    // The edition is read from the organisation's row: 3 keeps both fields, as a missing row does,
    // and 4 leaves one. The number is changed in place below, so the last check differs from this
    // one by nothing but that value.
    exec(u"INSERT INTO inf (idlu, newsanpin) VALUES (1, 3)"_s);
    const auto two = layout(WindowState::Meals).fields;
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(describe(two[0]), u"Наименование|2|0|ename|100|2|0|0"_s);
    EXPECT_EQ(describe(two[1]), u"Время приема|2|6|time|0|0|0|0"_s);
    exec(u"UPDATE inf SET newsanpin = 4"_s);
    EXPECT_EQ(layout(WindowState::Meals).fields.size(), 1);
}

TEST_F(LayoutTest, MenuTypeAsksForDaysOnlyWhenAdded)
{
    CardRequest edit;
    edit.RecordId = 4;
    // The copy keeps the record id 4 and differs from the edit just by the flag. The layout
    // therefore has to look at CopyMode as well as at the id to know that a new menu type is being
    // made.
    CardRequest copy = edit;
    copy.CopyMode = true;
    EXPECT_EQ(layout(WindowState::MenuTypes, edit).fields.size(), 5);
    EXPECT_EQ(layout(WindowState::MenuTypes, copy).fields.size(), 6);
    const auto added = layout(WindowState::MenuTypes).fields;
    ASSERT_EQ(added.size(), 6);
    EXPECT_EQ(describe(added[1]), u"Сезон|2|1|sezon|253|0|0|0"_s);
    EXPECT_EQ(describe(added[2]), u"Формировать меню по:|2|1|status|20|1|0|0"_s);
    EXPECT_EQ(describe(added[4]), u"Сумма долей сут. потребности, %|2|0|sumdolpotr|20|1|0|2"_s);
    // The field that makes the difference between five and six stands last and has no name, so the
    // other fields keep their positions in both forms.
    EXPECT_EQ(describe(added[5]), u"Количество дней|2|0||2|1|0|1"_s);
}

TEST_F(LayoutTest, LotLayoutFullOrShort)
{
    // Lot 1 is an opening lot with status -1, lot 2 came with a receipt, and lot 3 has no status
    // at all.
    exec(u"INSERT INTO storage (id, status) VALUES (1, -1), (2, 0), (3, NULL)"_s);
    struct Case {
        qint64 recordId;
        bool copy;
        bool fromStockList;
        int fields;
    };
    // The long form needs the stock list and, besides that, a new row, a copy or an opening lot.
    // Record 2 shows both sides: edited from the stock list it has 12 fields, copied from there
    // 14. Record 1 has 14 from the stock list but 12 when the card is opened from elsewhere.
    for (const Case& c : std::vector<Case> {
             { 0, false, true, 14 }, // adding from the stock list
             { 2, false, true, 12 }, // editing a receipt's lot
             { 1, false, true, 14 }, // editing an opening lot
             { 1, true, true, 14 }, // copying an opening lot
             { 2, true, true, 14 }, // copying a receipt's lot
             { 3, false, true, 12 }, // a Null status is no opening lot
             { 0, false, false, 12 },
             { 1, false, false, 12 },
         }) {
        CardRequest request;
        request.RecordId = c.recordId;
        request.CopyMode = c.copy;
        request.LotCardFromStockList = c.fromStockList;
        const auto f = layout(WindowState::StockLots, request).fields;
        ASSERT_EQ(f.size(), c.fields) << c.recordId << c.copy << c.fromStockList;
        // These positions are checked for both forms: the first twelve keep their places, and the
        // long form adds the delivery date and time behind them. With no currency in the database
        // the caption ends after its comma.
        EXPECT_EQ(describe(f[0]), u"Продукт|2|1|id_product|7|1|0|0"_s);
        EXPECT_EQ(describe(f[5]), u"Сумма с НДС, |2|0|sum_NDS|0|0|1|2"_s);
        EXPECT_EQ(describe(f[8]), u"Реализовать до|2|3|date_realization|0|1|0|0"_s);
        EXPECT_EQ(describe(f[11]), u"Склад|2|1|IDSS|26|1|0|0"_s);
        if (c.fields == 14) {
            EXPECT_EQ(describe(f[12]), u"Дата поставки|2|3|rddate|0|0|0|0"_s);
            EXPECT_EQ(describe(f[13]), u"Время поставки|2|6|rdtime|0|1|0|0"_s);
        }
    }
    // The receipt card has twelve fields as well, but its unit caption mentions the packing, and
    // its sum is typed in and required.
    const auto receipt = layout(WindowState::Receipts).fields;
    ASSERT_EQ(receipt.size(), 12);
    EXPECT_EQ(receipt[1].caption, u"Ед.изм. (фасовка)"_s);
    EXPECT_EQ(describe(receipt[4]), u"Сумма, |2|0|sum|0|1|0|2"_s);
}

// A text field of any card bound to a number column would store what is typed as text ('30,036'), which
// the sums and the exports then read as another number or none: every field bound to a number column of
// the table its card saves to is a number field, read by the one reader of typed numbers.
TEST_F(LayoutTest, EveryFieldOfANumberColumnIsANumberField)
{
    // Makes record 1 an opening lot, so that both record ids tried below lead to the long lot card
    // when it is opened from the stock list.
    exec(u"INSERT INTO storage (id, status) VALUES (1, -1)"_s);
    int checked = 0;
    // Walks the whole range of mode numbers instead of a list, so a mode added within the range is
    // checked without a change here. Numbers with no layout are skipped.
    for (int number = WindowStates::First; number <= WindowStates::Last; ++number) {
        const WindowState mode = toWindowState(number);
        if (!LayoutProvider::hasLayout(mode))
            continue;
        // A new row, and an opening lot from the stock list, whose card has the most fields.
        for (const qint64 recordId : { qint64(0), qint64(1) }) {
            CardRequest request;
            request.CurrentWindowState = mode;
            request.RecordId = recordId;
            request.LotCardFromStockList = true;
            // The table comes from the code that builds the card's statements, so the test looks
            // at the table a card is saved to instead of keeping its own list. A mode with an
            // empty table name has nothing to compare and is skipped.
            const QString table = RecordSql(mode, request).table;
            if (table.isEmpty())
                continue;
            const auto columns = SchemaCatalog::columns(*db, table);
            // A table the catalog cannot read ends the test here, before the result is
            // dereferenced below.
            ASSERT_TRUE(columns) << "mode " << mode << ": " << table.toStdString();
            for (const FieldDescriptor& f : layout(mode, request).fields) {
                // Lists, boxes, dates and the like are not examined, as the rule concerns typed
                // text. A field without a name is bound to no column.
                if ((f.kind != FieldKind::Text && f.kind != FieldKind::Memo) || f.name.isEmpty())
                    continue;
                for (const FieldDeclaration& column : *columns) {
                    // Names are compared without regard to case, because layouts and table
                    // declarations may spell a column differently. A column whose type has no
                    // number range is not a number column and is passed over.
                    if (column.name.compare(f.name, Qt::CaseInsensitive) != 0 || !FieldType::numberRange(column.type))
                        continue;
                    ++checked;
                    // A memo is let through the filter above so that it can fail here: it takes
                    // free text, so it may not be bound to a number column whatever its number
                    // kind says.
                    EXPECT_TRUE(f.kind == FieldKind::Text
                        && (f.numberKind == NumberKind::Whole || f.numberKind == NumberKind::Decimal))
                        << "mode " << mode << ", field \"" << f.caption.toStdString() << "\" stores text in the number "
                        << "column " << table.toStdString() << "." << column.name.toStdString();
                }
            }
        }
    }
    // Without this count the test would pass with nothing compared, for instance if no name
    // matched a column. The count runs over both record ids, so a field present in both layouts
    // adds two.
    EXPECT_GT(checked, 50); // the tables were found and their columns read
}

TEST_F(LayoutTest, UnitThreeKeepsItsName)
{
    // The values are record id, copy flag and expected lock. Editing unit 3 locks the name, while
    // copying it makes a new unit whose name can be typed. Record 4 shows that the lock belongs to
    // this one id and not to stored units in general.
    for (auto [id, copy, locked] : std::vector<std::tuple<qint64, bool, bool>> {
             { 3, false, true }, { 3, true, false }, { 0, false, false }, { 4, false, false } }) {
        CardRequest request;
        request.RecordId = id;
        request.CopyMode = copy;
        EXPECT_EQ(layout(WindowState::Units, request).fields[0].locked, locked) << id << copy;
    }
}

TEST_F(LayoutTest, RoleIsLockedOnlyForASignedInOperatorOrUser)
{
    // Roles 1 and 2 are the ones that lock the field. Глеб has no role, and the missing value has
    // to read as 0, so his card stays editable like Анна's.
    exec(u"INSERT INTO users (naim, role) VALUES ('Анна', 0), ('Борис', 1), ('Вера', 2), ('Глеб', NULL)"_s);
    struct Case {
        // Optional, so that the cases can tell nobody signed in (nullopt) from a signed-in name
        // that is empty. Both leave the role editable.
        std::optional<QString> name;
        bool locked;
    };
    for (const Case& c : std::vector<Case> {
             { u"Анна"_s, false }, { u"Борис"_s, true }, { u"Вера"_s, true },
             { u"Глеб"_s, false }, // an empty role counts as 0
             // Nobody known signed in: editable, so that the first administrator can be made.
             { u"Нет такого"_s, false }, { QString(), false }, { std::nullopt, false },
             { u"Борис' OR '1'='1"_s, false }, // the name is bound, never part of the statement
         }) {
        const auto f = layout(WindowState::Users, {}, SignedInUser { c.name }).fields;
        ASSERT_EQ(f.size(), 5);
        EXPECT_EQ(f[1].locked, c.locked) << (c.name ? c.name->toStdString() : "(none)");
        // The password and its confirmation share one name. They can be told apart by position or
        // caption, but not by looking up the name.
        EXPECT_EQ(describe(f[2]), u"Пароль|1|5|PSSW|15|0|0|0"_s);
        EXPECT_EQ(describe(f[3]), u"Подтверждение пароля|1|5|PSSW|15|0|0|0"_s);
        EXPECT_EQ(describe(f[4]), u"Примечание|2|4|MEMO|0|0|0|0"_s);
    }
}

TEST_F(LayoutTest, PrintOptionWording)
{
    CardRequest plain;
    CardRequest planMenu;
    planMenu.PlanMenuCardsPrint = true;
    // The same mode is asked for twice, with and without the plan-menu flag, and the flag changes
    // the wording of options 2 and 3.
    const auto full = layout(WindowState::PrintParameters, plain).fields;
    ASSERT_EQ(full.size(), 10);
    // The width of 0 sets this option apart from the last two, which have 1. It also has no name,
    // unlike the last two, so it can be found just by its position.
    EXPECT_EQ(describe(full[2]), u"карты выбранной категории блюд|0|2||0|0|0|0"_s);
    EXPECT_EQ(full[3].caption, u"все технологические карты"_s);
    EXPECT_EQ(describe(full[8]), u"включать рецептуры вложенных блюд|1|2|vloj|0|0|0|0"_s);
    EXPECT_EQ(
        describe(full[9]), u"печатать общий расход продуктов на блюдо с учетом вложенных блюд|1|2|genVloj|0|0|0|0"_s);
    const auto forPlanMenu = layout(WindowState::PrintParameters, planMenu).fields;
    EXPECT_EQ(forPlanMenu[2].caption, u"карты выбранного дня"_s);
    EXPECT_EQ(forPlanMenu[3].caption, u"все технологические карты плана-меню"_s);
    // The short form keeps its wording.
    EXPECT_EQ(
        layout(WindowState::PrintParametersCopy, planMenu).fields[2].caption, u"карты выбранной категории блюд"_s);
}

TEST_F(LayoutTest, CellQuantitiesNameTheProductsUnit)
{
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (2, 'кг', 1000)"_s);
    // Product 9 refers to unit 99, which does not exist, to cover a broken reference.
    exec(u"INSERT INTO products (id, pname, id_ed_izmer) VALUES (8, 'Мука', 2), (9, 'Соль', 99)"_s);
    CardRequest request;
    request.MenuReqCellProduct = 8;
    auto f = layout(WindowState::MenuReqLines, request).fields;
    ASSERT_EQ(f.size(), 6);
    // The quantity for one person stays in grams whatever the product's unit is; the total beside
    // it names the unit, here "кг".
    EXPECT_EQ(describe(f[1]), u"Кол-во на 1 (г.)|2|0|k|100|0|0|2"_s);
    EXPECT_EQ(describe(f[2]), u"Общее кол-во (кг)|2|0|kv|100|0|0|2"_s);
    EXPECT_EQ(describe(f[3]), u"Нетто|2|10||0|0|0|0"_s);
    EXPECT_EQ(describe(f[5]), u"Общее кол-во (кг)|2|0|nv|100|0|0|2"_s);
    request.MenuReqCellProduct = 9;
    // The missing unit leaves the brackets empty instead of dropping the field or failing, so the
    // layout keeps its six positions.
    EXPECT_EQ(layout(WindowState::MenuReqLines, request).fields[2].caption, u"Общее кол-во ()"_s);
}

TEST(RecipeLineKind, RewritesFieldThreeAndTheFlags)
{
    CardRequest request;
    // Without a database and with a default request the provider returns the form of a new line,
    // which is a product line. It serves as the starting point for the two changes below.
    QList<FieldDescriptor> f = LayoutProvider(nullptr, request).layout(WindowState::Recipes).fields;
    // Changes the list in place by fixed positions, so it has to be given the nine-field layout of
    // a recipe line. The last argument decides whether field 8 is required: the nested line with
    // false comes out optional, the product line with true comes out required.
    LayoutProvider::applyRecipeLineKind(f, RecipeLineKind::Nested, false);
    EXPECT_EQ(f[3].listCode(), ListCode::ListDishLabels);
    EXPECT_EQ(f[8].required, FieldRequirement::Optional);
    // Applied to the list already changed to a nested line, which checks that the switch back is
    // complete: the product list returns in field 3 and field 4 is a decimal number again.
    LayoutProvider::applyRecipeLineKind(f, RecipeLineKind::Product, true);
    EXPECT_EQ(f[3].listCode(), ListCode::ListProducts);
    EXPECT_EQ(f[4].numberKind, NumberKind::Decimal);
    EXPECT_EQ(f[8].required, FieldRequirement::Required);
}

} // namespace
