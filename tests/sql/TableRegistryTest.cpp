// The table registry of window-state codes.
#include "sql/TableRegistry.h"

#include <gtest/gtest.h>

namespace {

// Checks the registry that maps window-state codes to a table, key field, captions and an optional
// name-field index. The expected entries stand in one array, and the first test walks it and
// compares each field with what the registry returns. The other tests cover codes outside the
// array's range and the reverse search from a list caption to a code. An entry changed in the
// registry therefore has to be changed here too.
struct Row {
    // Converted with toWindowState for the lookup and shown in the failure trace, so it has to
    // match the row's entry whatever the row's position.
    int code;
    const char* table;
    const char* key;
    // Zero is a real index and differs from -1: code 50 has blank texts but index 0, while code 58
    // has blank texts and no index.
    int nameIndex; // -1: no entry
    // Either caption may be empty on its own account: code 34 has an item caption but an empty
    // list caption, and code 41 has a table and key but neither caption.
    const char* item;
    const char* list;
};

// Every code, as the system defines it.
const Row kRows[] = {
    { 0, "type_meal", "id", 0, "Категория блюд", "Категории блюд" },
    { 1, "type_culinary", "id", 0, "Вид кулинарной обработки", "Виды кулинарной обработки" },
    { 2, "card_recipes", "id", 0, "Блюдо", "Блюда" },
    { 3, "type_eating", "id", 0, "Тип довольствующихся", "Типы довольствующихся" },
    { 4, "recipes", "id", 1, "Рецептура", "Рецептуры" },
    { 5, "output", "id", 0, "Выход блюда", "Выходы блюд" },
    { 6, "plan_menu", "id", 0, "План-меню", "План-меню" },
    { 7, "eating", "id", 0, "Прием пищи", "Приемы пищи" },
    { 8, "norms", "id", 0, "Норма питания", "Нормы питания" },
    { 9, "quantity_eating", "id", 0, "Количество довольствующихся", "Количество довольствующихся" },
    { 10, "product_group", "id", 0, "Группа продуктов", "Группы продуктов" },
    { 11, "day_menu", "id", 0, "Журнал меню на день", "Журнал меню на день" },
    { 12, "products", "id", 0, "Продукт", "Продукты" },
    { 13, "vitamin", "id", 0, "Витамины и минералы", "Витамины и минералы" },
    { 14, "vitamin_quantity", "id", 0, "Содержание витаминов и минералов", "Содержание витаминов и минералов" },
    { 15, "replace", "id", 0, "Замена", "Замена" },
    { 16, "vitamin_report", "id", 0, "Журнал витаминизации", "Журнал витаминизации" },
    { 17, "day_menu_point", "id", 0, "Позиция меню на день", "Позиция меню на день" },
    { 18, "return_on_storage", "id", 0, "Возврат на склад", "Возврат на склад" },
    { 19, "storage", "id", 0, "Остатки на складе", "Остатки на складе" },
    { 20, "order_point", "id", 0, "Точка заказа", "Точка заказа" },
    { 21, "spisanie_point", "id", 0, "Точка списания", "Точка списания" },
    { 22, "expense", "id", 0, "Расход", "Расход" },
    { 23, "return_point", "id", 0, "Точка возврата", "Точка возврата" },
    { 24, "receipt", "id", 0, "Приход", "Приход" },
    { 25, "spisanie", "id", 0, "Списание", "Списание" },
    { 26, "expence_docum", "id", 0, "Расх документ", "Расх документ" },
    { 27, "supplier_return", "id", 0, "Возврат поставщику", "Возврат поставщику" },
    { 28, "orders", "id", 0, "Заказ", "Заказ" },
    { 29, "supplier", "id", 0, "Поставщик", "Поставщики" },
    { 30, "ed_izmer", "id", 0, "Единица измерения", "Единицы измерения" },
    { 31, "days", "id", 0, "Плановый день", "Плановые дни" },
    { 32, "card_recipes", "id", 0, "Технологическая карта", "Технологические карты" },
    { 33, "", "", 0, "Расчет продуктов", "Расчет продуктов" },
    { 34, "INF", "IDLU", 1, "Организация", "" },
    { 35, "type_menu", "id", 0, "Тип меню: Диета", "Типы меню: Диеты" },
    { 36, "USERS", "IDU", 0, "Пользователь", "Пользователи" },
    { 37, "STORAGES", "IDSS", 0, "Склад", "Склады" },
    { 38, "fnorms", "IDF", 0, "Физиологическая норма", "Физиологические нормы" },
    { 39, "INF", "IDLU", 0, "Параметры печати", "Параметры печати" },
    { 40, "INF", "IDLU", 0, "Поиск", "Поиск" },
    { 41, "nameTable", "IDNT", 0, "", "" },
    { 42, "valuta", "IDVAL", 0, "Валюта", "Валюты" },
    { 43, "complect", "IDCOM", 0, "Блюдо - Диета", "Блюда - Диеты" },
    { 44, "MENUTR", "IDM", 0, "Меню - требование", "Меню - требование" },
    { 45, "MENUTM", "IDTM", 0, "", "" },
    { 46, "MENUTR_POINT", "IDMP", 0, "", "" },
    { 47, "MENUTR1", "IDM1", 0, "", "" },
    { 48, "MENUTM1", "IDTM1", 0, "", "" },
    { 49, "MENUTR_POINT1", "IDMP1", 0, "", "" },
    { 50, "", "", 0, "", "" },
    { 51, "", "", 0, "", "" },
    { 52, "PLSTOIM", "IDPLS", 0, "Фиксированная плановая стоимость", "Фиксированные плановые стоимости" },
    { 53, "Receptur", "id", 0, "Сборник рецептур", "Сборники рецептур" },
    { 54, "card_recipes", "id", 0, "Технологическая карта", "Технологические карты" },
    { 55, "sobblud", "idso", 0, "Суммарный объем блюда", "Суммарные объемы блюд" },
    { 56, "products", "id", -1, "Продукт", "Продукты" },
    { 57, "sezon", "idsez", -1, "Сезонные проценты потерь", "Сезонные проценты потерь" },
    { 58, "", "", -1, "", "" },
    { 59, "rasps_call", "idrc", -1, "Распределение пищевых веществ и энергии",
        "Распределение пищевых веществ и энергии" },
    { 60, "", "", -1, "", "" },
    { 61, "", "IDuchzh", -1, "", "" },
    { 62, "", "IDzhir", -1, "", "" },
    { 63, "", "IDzhar", -1, "", "" },
    { 64, "room", "idRoom", -1, "Помещение", "Помещение" },
    { 65, "ROOM_JUR", "IDRJ", -1, "Перечень тех.оборудования", "Перечень тех.оборудования" },
    { 66, "OBORUDOV", "idObor", -1, "Оборудование", "Оборудования" },
    { 67, "NORMS_POINT", "IDNP", -1, "Норма питания", "Нормы питания" },
    { 68, "", "", -1, "", "" },
    { 69, "OTDELENIA", "IDO", -1, "Отделение", "Отделения" },
    { 70, "", "", -1, "", "" },
};

TEST(TableRegistryTest, EveryCodeAsDefined)
{
    // Codes 0 to 70 make 71 rows. The loop alone would not notice a row dropped from the array,
    // because it checks just the rows it finds.
    ASSERT_EQ(std::size(kRows), 71u);
    for (const Row& r : kRows) {
        // Adds the code to each failure message. The checks below are non-fatal, so one run
        // reports the mismatches of all codes.
        SCOPED_TRACE(r.code);
        const TableInfo& info = TableRegistry::info(toWindowState(r.code));
        // The comparison is case-sensitive, so the mixed spellings in the array ("INF",
        // "nameTable", "valuta") matter. An empty literal also matches a null QString.
        EXPECT_EQ(info.tableName, QString::fromUtf8(r.table));
        EXPECT_EQ(info.keyField, QString::fromUtf8(r.key));
        EXPECT_EQ(info.itemCaption, QString::fromUtf8(r.item));
        EXPECT_EQ(info.listCaption, QString::fromUtf8(r.list));
        // An expected -1 has to be tested as an empty optional. Comparing the optional with -1
        // directly would fail, since an empty optional equals no number.
        if (r.nameIndex < 0)
            EXPECT_FALSE(info.nameFieldIndex.has_value());
        else
            EXPECT_EQ(info.nameFieldIndex, r.nameIndex);
    }
}

// The lookup returns a reference even for an unknown code, so callers get an entry with empty
// texts. The codes tried are 71, the first past the end, -1 below the start, and 80 for the name
// index.
TEST(TableRegistryTest, OutOfRangeCodeHasNoEntry)
{
    EXPECT_TRUE(TableRegistry::info(toWindowState(71)).tableName.isEmpty());
    EXPECT_TRUE(TableRegistry::info(toWindowState(-1)).listCaption.isEmpty());
    EXPECT_FALSE(TableRegistry::TableNameFieldIndex(toWindowState(80)).has_value());
}

// List captions are not unique, so the search needs a rule for which code wins, and codes above 42
// take no part in it.
TEST(TableRegistryTest, SearchByCaptionFindsLowestCodeUpTo42)
{
    // This caption stands at codes 32 and 54; the lower one is expected.
    EXPECT_EQ(TableRegistry::codeForListCaption(QStringLiteral("Технологические карты")), WindowState::TechCards);
    // Found at 8 and again at 67, which lies beyond the search limit.
    EXPECT_EQ(TableRegistry::codeForListCaption(QStringLiteral("Нормы питания")), WindowState::Norms);
    // The caption exists, but at code 53, so the search reports nothing.
    EXPECT_EQ(TableRegistry::codeForListCaption(QStringLiteral("Сборники рецептур")), std::nullopt);
    // Code 12 has this caption with a capital letter; the search does not ignore case.
    EXPECT_EQ(TableRegistry::codeForListCaption(QStringLiteral("продукты")), std::nullopt);
}

} // namespace
