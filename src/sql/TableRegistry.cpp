/*
 * Holds fixed descriptions of database tables and finds them by a window's numeric state or, in
 * reverse, by a plural caption. One array carries them all, and an entry's position in it is its
 * code, so no entry stores its own number. The array is built on the first lookup and only read
 * afterwards; both lookups reach it through the same accessor and share that one copy. The lookup
 * by state checks the range first and answers with an empty entry when the number does not fit.
 * The lookup by caption walks the lower codes in ascending order and takes the first match.
 */
#include "sql/TableRegistry.h"

#include <array>

namespace TableRegistry {

namespace {

using Table = std::array<TableInfo, LastCode + 1>;

// The order of the rows is part of the data: the number after each row is its index, so a row
// inserted or dropped in the middle shifts the code of every row after it. A row too few still
// compiles, because aggregate initialisation fills the tail of the array with empty entries; a row
// too many does not. Positions with nothing to describe keep a row of null strings, as 50 and 51
// do. A table name does not identify a code: card_recipes stands at 2, 32 and 54, and INF at 34,
// 39 and 40. The naming index is 1 only at 4 and 34.
Table build()
{
    // Code 59's captions are joined from two pieces in the system; the result is one text.
    return Table { {
        { QStringLiteral("type_meal"), QStringLiteral("id"), 0, QStringLiteral("Категория блюд"),
            QStringLiteral("Категории блюд") }, // 0
        { QStringLiteral("type_culinary"), QStringLiteral("id"), 0, QStringLiteral("Вид кулинарной обработки"),
            QStringLiteral("Виды кулинарной обработки") }, // 1
        { QStringLiteral("card_recipes"), QStringLiteral("id"), 0, QStringLiteral("Блюдо"),
            QStringLiteral("Блюда") }, // 2
        { QStringLiteral("type_eating"), QStringLiteral("id"), 0, QStringLiteral("Тип довольствующихся"),
            QStringLiteral("Типы довольствующихся") }, // 3
        { QStringLiteral("recipes"), QStringLiteral("id"), 1, QStringLiteral("Рецептура"),
            QStringLiteral("Рецептуры") }, // 4
        { QStringLiteral("output"), QStringLiteral("id"), 0, QStringLiteral("Выход блюда"),
            QStringLiteral("Выходы блюд") }, // 5
        { QStringLiteral("plan_menu"), QStringLiteral("id"), 0, QStringLiteral("План-меню"),
            QStringLiteral("План-меню") }, // 6
        { QStringLiteral("eating"), QStringLiteral("id"), 0, QStringLiteral("Прием пищи"),
            QStringLiteral("Приемы пищи") }, // 7
        { QStringLiteral("norms"), QStringLiteral("id"), 0, QStringLiteral("Норма питания"),
            QStringLiteral("Нормы питания") }, // 8
        { QStringLiteral("quantity_eating"), QStringLiteral("id"), 0, QStringLiteral("Количество довольствующихся"),
            QStringLiteral("Количество довольствующихся") }, // 9
        { QStringLiteral("product_group"), QStringLiteral("id"), 0, QStringLiteral("Группа продуктов"),
            QStringLiteral("Группы продуктов") }, // 10
        { QStringLiteral("day_menu"), QStringLiteral("id"), 0, QStringLiteral("Журнал меню на день"),
            QStringLiteral("Журнал меню на день") }, // 11
        { QStringLiteral("products"), QStringLiteral("id"), 0, QStringLiteral("Продукт"),
            QStringLiteral("Продукты") }, // 12
        { QStringLiteral("vitamin"), QStringLiteral("id"), 0, QStringLiteral("Витамины и минералы"),
            QStringLiteral("Витамины и минералы") }, // 13
        { QStringLiteral("vitamin_quantity"), QStringLiteral("id"), 0,
            QStringLiteral("Содержание витаминов и минералов"),
            QStringLiteral("Содержание витаминов и минералов") }, // 14
        { QStringLiteral("replace"), QStringLiteral("id"), 0, QStringLiteral("Замена"),
            QStringLiteral("Замена") }, // 15
        { QStringLiteral("vitamin_report"), QStringLiteral("id"), 0, QStringLiteral("Журнал витаминизации"),
            QStringLiteral("Журнал витаминизации") }, // 16
        { QStringLiteral("day_menu_point"), QStringLiteral("id"), 0, QStringLiteral("Позиция меню на день"),
            QStringLiteral("Позиция меню на день") }, // 17
        { QStringLiteral("return_on_storage"), QStringLiteral("id"), 0, QStringLiteral("Возврат на склад"),
            QStringLiteral("Возврат на склад") }, // 18
        { QStringLiteral("storage"), QStringLiteral("id"), 0, QStringLiteral("Остатки на складе"),
            QStringLiteral("Остатки на складе") }, // 19
        { QStringLiteral("order_point"), QStringLiteral("id"), 0, QStringLiteral("Точка заказа"),
            QStringLiteral("Точка заказа") }, // 20
        { QStringLiteral("spisanie_point"), QStringLiteral("id"), 0, QStringLiteral("Точка списания"),
            QStringLiteral("Точка списания") }, // 21
        { QStringLiteral("expense"), QStringLiteral("id"), 0, QStringLiteral("Расход"),
            QStringLiteral("Расход") }, // 22
        { QStringLiteral("return_point"), QStringLiteral("id"), 0, QStringLiteral("Точка возврата"),
            QStringLiteral("Точка возврата") }, // 23
        { QStringLiteral("receipt"), QStringLiteral("id"), 0, QStringLiteral("Приход"),
            QStringLiteral("Приход") }, // 24
        { QStringLiteral("spisanie"), QStringLiteral("id"), 0, QStringLiteral("Списание"),
            QStringLiteral("Списание") }, // 25
        { QStringLiteral("expence_docum"), QStringLiteral("id"), 0, QStringLiteral("Расх документ"),
            QStringLiteral("Расх документ") }, // 26
        { QStringLiteral("supplier_return"), QStringLiteral("id"), 0, QStringLiteral("Возврат поставщику"),
            QStringLiteral("Возврат поставщику") }, // 27
        { QStringLiteral("orders"), QStringLiteral("id"), 0, QStringLiteral("Заказ"), QStringLiteral("Заказ") }, // 28
        { QStringLiteral("supplier"), QStringLiteral("id"), 0, QStringLiteral("Поставщик"),
            QStringLiteral("Поставщики") }, // 29
        { QStringLiteral("ed_izmer"), QStringLiteral("id"), 0, QStringLiteral("Единица измерения"),
            QStringLiteral("Единицы измерения") }, // 30
        { QStringLiteral("days"), QStringLiteral("id"), 0, QStringLiteral("Плановый день"),
            QStringLiteral("Плановые дни") }, // 31
        { QStringLiteral("card_recipes"), QStringLiteral("id"), 0, QStringLiteral("Технологическая карта"),
            QStringLiteral("Технологические карты") }, // 32
        { QString(), QString(), 0, QStringLiteral("Расчет продуктов"), QStringLiteral("Расчет продуктов") }, // 33
        { QStringLiteral("INF"), QStringLiteral("IDLU"), 1, QStringLiteral("Организация"), QString() }, // 34
        { QStringLiteral("type_menu"), QStringLiteral("id"), 0, QStringLiteral("Тип меню: Диета"),
            QStringLiteral("Типы меню: Диеты") }, // 35
        { QStringLiteral("USERS"), QStringLiteral("IDU"), 0, QStringLiteral("Пользователь"),
            QStringLiteral("Пользователи") }, // 36
        { QStringLiteral("STORAGES"), QStringLiteral("IDSS"), 0, QStringLiteral("Склад"),
            QStringLiteral("Склады") }, // 37
        { QStringLiteral("fnorms"), QStringLiteral("IDF"), 0, QStringLiteral("Физиологическая норма"),
            QStringLiteral("Физиологические нормы") }, // 38
        { QStringLiteral("INF"), QStringLiteral("IDLU"), 0, QStringLiteral("Параметры печати"),
            QStringLiteral("Параметры печати") }, // 39
        { QStringLiteral("INF"), QStringLiteral("IDLU"), 0, QStringLiteral("Поиск"), QStringLiteral("Поиск") }, // 40
        { QStringLiteral("nameTable"), QStringLiteral("IDNT"), 0, QString(), QString() }, // 41
        { QStringLiteral("valuta"), QStringLiteral("IDVAL"), 0, QStringLiteral("Валюта"),
            QStringLiteral("Валюты") }, // 42
        { QStringLiteral("complect"), QStringLiteral("IDCOM"), 0, QStringLiteral("Блюдо - Диета"),
            QStringLiteral("Блюда - Диеты") }, // 43
        { QStringLiteral("MENUTR"), QStringLiteral("IDM"), 0, QStringLiteral("Меню - требование"),
            QStringLiteral("Меню - требование") }, // 44
        { QStringLiteral("MENUTM"), QStringLiteral("IDTM"), 0, QString(), QString() }, // 45
        { QStringLiteral("MENUTR_POINT"), QStringLiteral("IDMP"), 0, QString(), QString() }, // 46
        { QStringLiteral("MENUTR1"), QStringLiteral("IDM1"), 0, QString(), QString() }, // 47
        { QStringLiteral("MENUTM1"), QStringLiteral("IDTM1"), 0, QString(), QString() }, // 48
        { QStringLiteral("MENUTR_POINT1"), QStringLiteral("IDMP1"), 0, QString(), QString() }, // 49
        { QString(), QString(), 0, QString(), QString() }, // 50
        { QString(), QString(), 0, QString(), QString() }, // 51
        { QStringLiteral("PLSTOIM"), QStringLiteral("IDPLS"), 0, QStringLiteral("Фиксированная плановая стоимость"),
            QStringLiteral("Фиксированные плановые стоимости") }, // 52
        { QStringLiteral("Receptur"), QStringLiteral("id"), 0, QStringLiteral("Сборник рецептур"),
            QStringLiteral("Сборники рецептур") }, // 53
        { QStringLiteral("card_recipes"), QStringLiteral("id"), 0, QStringLiteral("Технологическая карта"),
            QStringLiteral("Технологические карты") }, // 54
        { QStringLiteral("sobblud"), QStringLiteral("idso"), 0, QStringLiteral("Суммарный объем блюда"),
            QStringLiteral("Суммарные объемы блюд") }, // 55
        { QStringLiteral("products"), QStringLiteral("id"), std::nullopt, QStringLiteral("Продукт"),
            QStringLiteral("Продукты") }, // 56
        { QStringLiteral("sezon"), QStringLiteral("idsez"), std::nullopt, QStringLiteral("Сезонные проценты потерь"),
            QStringLiteral("Сезонные проценты потерь") }, // 57
        { QString(), QString(), std::nullopt, QString(), QString() }, // 58
        { QStringLiteral("rasps_call"), QStringLiteral("idrc"), std::nullopt,
            QStringLiteral("Распределение пищевых веществ и энергии"),
            QStringLiteral("Распределение пищевых веществ и энергии") }, // 59
        { QString(), QString(), std::nullopt, QString(), QString() }, // 60
        { QString(), QStringLiteral("IDuchzh"), std::nullopt, QString(), QString() }, // 61
        { QString(), QStringLiteral("IDzhir"), std::nullopt, QString(), QString() }, // 62
        { QString(), QStringLiteral("IDzhar"), std::nullopt, QString(), QString() }, // 63
        { QStringLiteral("room"), QStringLiteral("idRoom"), std::nullopt, QStringLiteral("Помещение"),
            QStringLiteral("Помещение") }, // 64
        { QStringLiteral("ROOM_JUR"), QStringLiteral("IDRJ"), std::nullopt, QStringLiteral("Перечень тех.оборудования"),
            QStringLiteral("Перечень тех.оборудования") }, // 65
        { QStringLiteral("OBORUDOV"), QStringLiteral("idObor"), std::nullopt, QStringLiteral("Оборудование"),
            QStringLiteral("Оборудования") }, // 66
        { QStringLiteral("NORMS_POINT"), QStringLiteral("IDNP"), std::nullopt, QStringLiteral("Норма питания"),
            QStringLiteral("Нормы питания") }, // 67
        { QString(), QString(), std::nullopt, QString(), QString() }, // 68
        { QStringLiteral("OTDELENIA"), QStringLiteral("IDO"), std::nullopt, QStringLiteral("Отделение"),
            QStringLiteral("Отделения") }, // 69
        { QString(), QString(), std::nullopt, QString(), QString() }, // 70
    } };
}

// Hands out the array by const reference, so the entries found in it can be passed on by reference
// too. They keep their addresses until the program's static objects are destroyed.
const Table& table()
{
    // A local static is built when control first gets here, not at program start, so a lookup made
    // while another file's globals are being initialised still finds a full table. The language
    // also guarantees that threads arriving together build it once.
    static const Table t = build();
    return t;
}

} // namespace

// Tells whether a state has a row in the array. Both ends are included, so a row with null
// strings, such as 58, still counts as valid.
bool isValidCode(WindowState state)
{
    // Both bounds are needed because the number is signed: -1 has to be refused here, before the
    // index cast turns it into a huge unsigned value.
    return stateNumber(state) >= FirstCode && stateNumber(state) <= LastCode;
}

// Returns a reference in every case, so the inline accessors of the header can return references
// to single fields without copying. A valid code does not promise that all fields are filled: 33
// has captions but no table, 41 has a table but no captions, and 61 has a key field alone. Code
// that puts the names into SQL must check them for being empty first.
const TableInfo& info(WindowState state)
{
    // Static because a reference to it leaves the function. Default construction gives null
    // strings and no naming index, which reads the same as the rows of null strings above 55.
    static const TableInfo none;
    // The check must come before the indexing, since operator[] of std::array does not test its
    // range. The number is used as the index with no offset, which holds only while the first code
    // is 0. Both branches are const lvalues of the same type, so the expression binds to the
    // stored entry and makes no temporary.
    return isValidCode(state) ? table()[static_cast<size_t>(stateNumber(state))] : none;
}

// Compares the plural caption only, case-sensitively: "Продукты" gives 12, while the singular
// "Продукт" gives nullopt. An empty caption gives 34, the first entry with a null plural caption,
// because Qt treats null and empty strings as equal.
std::optional<WindowState> codeForListCaption(const QString& caption)
{
    // The direction and the upper bound decide between entries with equal captions.
    // "Технологические карты" stands at 32 and 54, and "Нормы питания" at 8 and 67; the scan gives
    // 32 and 8 and does not reach the later ones. Raising the bound would make further captions
    // findable, such as "Блюда - Диеты" at 43, which now gives nullopt.
    for (int code = 0; code <= stateNumber(WindowState::Currencies); ++code)
        if (table()[static_cast<size_t>(code)].listCaption == caption)
            return toWindowState(code);
    // Kept apart from code 0, which is a real entry, so callers must test the optional and not the
    // number.
    return std::nullopt;
}

} // namespace TableRegistry
