/*
 * Builds for each kind of document the data that drives the editor: captions, header fields, list
 * columns, and the table and key names from which the SQL is composed. LayoutOf only assembles
 * values; the one function here that touches the database is CurrencyShortName, which supplies the
 * text for LayoutOf's currency. The field names of the columns are looked up by name in the
 * results of the queries in DocumentLines.cpp, so an alias renamed on one side has to be renamed
 * on the other. The order of the header fields matters too, because HeaderValues keeps its values
 * by position.
 */
#include "documents/DocumentLayout.h"

#include "sql/Sql.h"

using namespace Qt::StringLiterals;

namespace Documents {

namespace {

using C = HeaderControl;
using R = Required;
using A = Align;

// The list comes last among the parameters but before `required` among the members, so the return
// has to follow the order of HeaderField. byText is no parameter and stays false; the norm's group
// sets it afterwards.
HeaderField field(const QString& caption, C control, const QString& name, int length = 0, R required = R::No,
    bool locked = false, ListCode list = ListCode::ListEaterTypes)
{
    return { caption, control, name, length, list, required, locked };
}

// Shared by the dated kinds, which differ only in the column name: nom in the day menu, №docum
// elsewhere.
HeaderField number(const QString& name)
{
    return field(u"Номер"_s, C::Text, name, 20, R::Unique);
}

// Five strings of one type in a row: a swapped pair still compiles and shows up only when SQL is
// composed from it. lineKey is not among them and keeps its default "id" unless the caller sets
// it.
void names(Layout& l, const QString& caption, const QString& header, const QString& lines, const QString& link,
    const QString& date)
{
    l.caption = caption;
    l.headerTable = header;
    l.lineTable = lines;
    l.linkField = link;
    l.dateField = date;
}

} // namespace

// Norms gives false although LayoutOf has a layout for it; code that has to include the norms asks
// IsNorm as well.
bool IsDocumentKind(WindowState kind)
{
    switch (kind) {
    case WindowState::DayMenus:
    case WindowState::Expenses:
    case WindowState::Receipts:
    case WindowState::WriteOffs:
    case WindowState::Orders:
        return true;
    default:
        return false;
    }
}

// An order is left out because its lines carry their own product, price and store and point to no
// lot.
bool MovesStock(WindowState kind)
{
    return kind == WindowState::Receipts || kind == WindowState::Expenses || kind == WindowState::WriteOffs;
}

QString CurrencyShortName(Database& db)
{
    // The currency in use is the row with status -1. With an empty result the money captions
    // simply end after their comma, as in "Цена, ".
    return LookupValue(&db, u"SELECT shnamev FROM valuta WHERE status = -1"_s, u"shnamev"_s).text();
}

// The result 0 stands both for the first field and for "not found": asking a write-off for
// "Поставщик" gives 0, its number field. A caller must therefore know that the layout has the
// caption.
int FieldIndex(const Layout& layout, const QString& caption)
{
    for (int i = 0; i < layout.header.size(); ++i)
        if (layout.header[i].caption.toUpper() == caption.toUpper())
            return i;
    return 0;
}

// costTitle and byDishCategories are read in the day menu's branch only; for the other kinds they
// have no effect.
Layout LayoutOf(WindowState kind, const QString& currency, const QString& costTitle, bool byDishCategories)
{
    Layout l;
    l.kind = kind;
    const QString price = u"Цена, "_s + currency;
    const QString sum = u"Сумма, "_s + currency;
    // Column 0 of each layout. Its empty field makes the line readers write an empty cell, so a
    // cell's index in a row equals its column's index here.
    const Column hidden { {}, {}, 0, 0, A::Left };
    // Carries a key along with the row as a cell's text; divisor and minimum width are 0, as in
    // the hidden column.
    const auto key = [](const QString& name) { return Column { u"id"_s, name, 0, 0, A::Left }; };
    switch (kind) {
    case WindowState::Norms: {
        // The empty date name must not be put into a statement: a norm has no date column.
        names(l, u"Нормы питания"_s, u"norms"_s, u"NORMS_POINT"_s, u"id_norms"_s, {});
        // NORMS_POINT is the one line table here whose key is not named id. DeleteLines puts this
        // name into its WHERE clause.
        l.lineKey = u"IDNP"_s;
        HeaderField group
            = field(u"Группа продуктов"_s, C::KeyList, u"gname"_s, 0, R::No, false, ListCode::ListNormGroups);
        // gname holds the group's text and no key, so a group that is not in the list can be
        // stored as well.
        group.byText = true;
        l.header = { field(u"Тип довольствующихся"_s, C::KeyList, u"id_type_eating"_s, 0, R::Yes, false,
                         ListCode::ListEaterTypes),
            group, field(u"Норма по группе продуктов"_s, C::Text, u"norm"_s, 0, R::Yes),
            field(u"Продукт"_s, C::KeyList, u"id_product"_s, 0, R::Unique, false, ListCode::ListProducts) };
        l.columns = { hidden, { u"Прием пищи"_s, u"ename"_s, 2, 2000, A::Left },
            { u"Норма по приему пищи"_s, u"kol"_s, 3, 800, A::Centre }, { u"id"_s, u"IDNP"_s, 0, 0, A::Left } };
        break;
    }
    case WindowState::DayMenus:
        names(l, u"Меню на день"_s, u"day_menu"_s, u"day_menu_point"_s, u"id_day_menu"_s, u"ddate"_s);
        // The menu type is a memo because idd_tm holds a list such as "3*12/5*20" rather than one
        // key. The last field has no column name, so it is shown but has no place in the row.
        l.header = { number(u"nom"_s), field(u"Дата"_s, C::Date, u"ddate"_s, 0, R::Yes),
            field(u"Тип меню"_s, C::Memo, u"idd_tm"_s, 0, R::Yes, true),
            field(u"Формируем по:"_s, C::Text, {}, 0, R::No, true) };
        // The fields out, sum and summ are no columns of the day menu query; readDayMenu computes
        // them. The keys ido, te_id and dmp_id identify a row only together, since one position
        // has a row for each type of eaters in each department.
        l.columns = { hidden, { u"Отделение"_s, u"oname"_s, 9, 500, A::Left },
            { u"Тип довольствующихся"_s, u"tt"_s, 6, 1500, A::Left },
            { u"Количество"_s, u"quantity"_s, 10, 400, A::Centre },
            byDishCategories ? Column { u"Категория блюда"_s, u"tname"_s, 10, 2000, A::Left }
                             : Column { u"Прием пищи"_s, u"ename"_s, 10, 2000, A::Left },
            { u"Блюдо"_s, u"ccname"_s, 5, 200, A::Left }, { u"Выход, г"_s, u"out"_s, 12, 500, A::Centre },
            { costTitle + u", "_s + currency, u"sum"_s, 10, 1000, A::Centre }, { sum, u"summ"_s, 11, 1000, A::Centre },
            { u"Жиры, г"_s, u"fatt"_s, 12, 500, A::Centre }, { u"Белки, г"_s, u"proteinn"_s, 12, 500, A::Centre },
            { u"Углеводы, г"_s, u"carbohydd"_s, 10, 500, A::Centre },
            { u"Калорийность, ккал"_s, u"caloriess"_s, 10, 500, A::Centre },
            { u"В1, мг"_s, u"b11"_s, 12, 500, A::Centre }, { u"В2, мг"_s, u"b22"_s, 12, 500, A::Centre },
            { u"С, мг"_s, u"ccc"_s, 12, 500, A::Centre }, { u"Са, мг"_s, u"caa"_s, 12, 500, A::Centre },
            { u"Fe, мг"_s, u"fee"_s, 12, 500, A::Centre }, { u"ido"_s, u"ido"_s, 0, 0, A::Left },
            { u"id1"_s, u"te_id"_s, 0, 0, A::Left }, { u"id"_s, u"dmp_id"_s, 0, 0, A::Left } };
        break;
    case WindowState::Expenses:
        names(l, u"Расход"_s, u"expence_docum"_s, u"expense"_s, u"id_expence_docum"_s, u"ddate"_s);
        l.header = { number(u"№docum"_s), field(u"Дата"_s, C::Date, u"ddate"_s, 0, R::Yes),
            field(u"Время"_s, C::Time, u"dtime"_s, 0, R::Yes) };
        // The keys at the end are the lot, the document and the expense line, in this order.
        l.columns = { hidden, { u"Продукт"_s, u"pname"_s, 8, 2000, A::Left },
            { u"Количество"_s, u"quantity"_s, 8, 800, A::Centre }, { u"Ед.изм."_s, u"ename"_s, 8, 500, A::Left },
            { price, u"cost"_s, 8, 1000, A::Right }, { sum, u"summ"_s, 8, 1000, A::Right },
            { u"Тип довольствующихся"_s, u"tt"_s, 8, 1000, A::Left }, { u"№ поставки"_s, u"docum"_s, 8, 800, A::Left },
            { u"Склад"_s, u"name"_s, 8, 800, A::Right }, key(u"s_id"_s), key(u"ed_id"_s), key(u"ex_id"_s) };
        break;
    case WindowState::Receipts:
        // The line table is storage itself: a receipt's line is the lot that expenses, write-offs
        // and returns point to, so deleting a line deletes a lot.
        names(l, u"Приход"_s, u"receipt"_s, u"storage"_s, u"id_receipt"_s, u"rdate"_s);
        l.header = { number(u"№docum"_s), field(u"Дата"_s, C::Date, u"rdate"_s, 0, R::Yes),
            field(u"Время"_s, C::Time, u"rtime"_s, 0, R::Yes),
            field(u"Поставщик"_s, C::KeyList, u"id_supplier"_s, 0, R::No, false, ListCode::ListSuppliers),
            field(u"№ накладной поставщика"_s, C::Text, u"nomerNaklText"_s, 20) };
        l.columns = { hidden, { u"Продукт"_s, u"pname"_s, 8, 2000, A::Left },
            { u"Количество"_s, u"quantity"_s, 12, 800, A::Right }, { u"Ед.изм."_s, u"ename"_s, 12, 500, A::Left },
            { price, u"cost"_s, 12, 500, A::Right }, { u"Температура хранения, °C"_s, u"temphr"_s, 8, 500, A::Right },
            { u"Срок реализации"_s, u"date_realization1"_s, 8, 1000, A::Centre },
            { u"Дата выработки"_s, u"date_izg"_s, 8, 500, A::Left }, { u"Изготовитель"_s, u"izg"_s, 8, 500, A::Left },
            { u"Номер документа, подтверждающего безопасность"_s, u"nom_sert"_s, 8, 500, A::Left },
            { sum, u"sum"_s, 8, 2000, A::Right }, { u"Сумма с НДС, "_s + currency, u"sum_NDS"_s, 8, 1000, A::Right },
            { u"Склад"_s, u"name"_s, 10, 1000, A::Left }, key(u"r_id"_s), key(u"s_id"_s) };
        break;
    case WindowState::WriteOffs:
        names(l, u"Списание"_s, u"spisanie"_s, u"spisanie_point"_s, u"id_spisanie"_s, u"wdate"_s);
        l.header = { number(u"№docum"_s), field(u"Дата"_s, C::Date, u"wdate"_s, 0, R::Yes),
            field(u"Время"_s, C::Time, u"wtime"_s, 0, R::Yes) };
        // The query also returns the lot as s_id, which has no column here; ReadLines takes it
        // straight from the record.
        l.columns = { hidden, { u"Продукт"_s, u"pname"_s, 8, 2000, A::Left },
            { u"Количество"_s, u"quantity"_s, 8, 800, A::Centre }, { u"Ед.изм."_s, u"ename"_s, 8, 500, A::Left },
            { price, u"cost"_s, 8, 1000, A::Right }, { sum, u"summ"_s, 8, 1000, A::Right },
            { u"Причина"_s, u"why"_s, 8, 1000, A::Left }, { u"Склад"_s, u"name"_s, 8, 1000, A::Right }, key(u"sp_id"_s),
            key(u"spp_id"_s) };
        break;
    case WindowState::Orders:
    default:
        // A kind without a branch of its own gets the order's layout. The kind is overwritten so
        // that later switches on layout.kind choose the queries that fit the tables named here.
        l.kind = WindowState::Orders;
        names(l, u"Заказ"_s, u"orders"_s, u"order_point"_s, u"id_orders"_s, u"odate"_s);
        l.header = { number(u"№docum"_s), field(u"Дата"_s, C::Date, u"odate"_s, 0, R::Yes),
            field(u"Поставщик"_s, C::KeyList, u"id_supplier"_s, 0, R::No, false, ListCode::ListSuppliers),
            field(u"Поставка по заказу"_s, C::Check, u"status1"_s) };
        l.columns = { hidden, { u"Продукт"_s, u"pname"_s, 8, 2000, A::Left },
            { u"Количество"_s, u"quantity"_s, 8, 800, A::Centre }, { u"Ед.изм."_s, u"ename"_s, 8, 500, A::Left },
            { price, u"cost"_s, 8, 1000, A::Right }, { sum, u"sum"_s, 8, 1000, A::Right },
            { u"Склад"_s, u"name"_s, 8, 800, A::Left }, key(u"o_id"_s), key(u"op_id"_s) };
        break;
    }
    return l;
}

} // namespace Documents
