/*
 * Builds the column layouts for the lists of a reference window. ReadLayoutContext comes first: it
 * gathers what captions and column sets depend on, such as the currency, the norms edition and the
 * vitamins. LayoutFor then turns a window code and that context into a main list and, for some
 * codes, a detail list, using the small builders in the unnamed namespace. A layout holds no pixel
 * widths; ColumnWidth works each one out from a column's divisor and minimum once the list's width
 * is known. Nothing from the database is kept here between calls, so a changed currency or vitamin
 * set shows up only through a newly read context.
 */
#include "reference/ReferenceLayout.h"

#include "common/Rounding.h"
#include "runstate/Session.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <cmath>

namespace {

using enum ColumnAlign;
using ListSort::Date;
using ListSort::Number;
using ListSort::Text;

// The sort kind defaults to Text, so a column of numbers or dates has to pass Number or Date to be
// ordered by value.
ColumnSpec col(const QString& caption, int divisor, int minWidth, ColumnAlign alignment, const QString& field,
    ListSort::KeyKind kind = Text)
{
    // The values are matched to the members of ColumnSpec by position, so a change to that type's
    // order must be carried into the three builders that return such a list. The closing false is
    // the flag that sumColumn sets to true.
    return { caption, divisor, minWidth, alignment, field, kind, false };
}

// A journal's sum: money, shown to the kopeck with two decimals.
ColumnSpec sumColumn(const QString& caption, int divisor, int minWidth, ColumnAlign alignment, const QString& field)
{
    // Number is fixed here, so a sum can't be given another sort kind by mistake. Columns such as
    // cost or price that are built with col also sort as numbers but carry false in the last
    // place.
    return { caption, divisor, minWidth, alignment, field, Number, true };
}

// The hidden key column that ends every layout.
ColumnSpec key(
    const QString& caption, const QString& field, ColumnAlign alignment = Left, ListSort::KeyKind kind = Number)
{
    // Divisor 0 with minimum 0 makes ColumnWidth return 0 for any list width, and that is what
    // hides the column. A positive number in either place would bring the id on screen.
    return { caption, 0, 0, alignment, field, kind, false };
}

// Keeps the most common caption in one place; only the width and the field differ between codes.
// It sorts as Text through the default of col.
ColumnSpec name(int divisor, int minWidth, const QString& field)
{
    return col(QStringLiteral("Наименование"), divisor, minWidth, Left, field);
}

ListLayout list(QList<ColumnSpec> columns, int sortColumn)
{
    // Only the columns and the sort index are set, so sortable and singleSelection keep their
    // defaults. A caller that wants them otherwise must set them after this call, because
    // assigning the result replaces the whole ListLayout. The index counts from 0 and includes
    // hidden columns; -1 points at no column and is used where the rows keep the order they come
    // in.
    ListLayout l;
    l.columns = std::move(columns);
    l.sortColumn = sortColumn;
    return l;
}

QString money(const QString& prefix, const LayoutContext& c)
{
    // The prefix brings its own comma and space: "Сумма, " with the currency "руб." gives "Сумма,
    // руб.". With an empty currency the caption is just the prefix.
    return prefix + c.currency;
}

// One column per vitamin of the calculations; `loss` gives the loss-percentage columns instead.
QList<ColumnSpec> vitaminColumns(const LayoutContext& c, bool loss = false)
{
    // The columns follow the order of cardVitamins, and an empty list adds none. For a vitamin
    // with the short name "C" the normal call gives the field "$C", and the loss call gives the
    // field "#C" with the caption "C,%". The differing prefixes keep the two sets apart in
    // technologicalCards, which puts both in one list, so the query's field names must carry the
    // same prefixes.
    QList<ColumnSpec> result;
    for (const VitaminInfo& v : c.cardVitamins)
        result << col(loss ? v.shortName + QStringLiteral(",%") : VitaminCaption(v.shortName), 20, 150, Centre,
            (loss ? QStringLiteral("#") : QStringLiteral("$")) + v.shortName, Number);
    return result;
}

// The main list shared by Recipes and Outputs, so a column added here appears in both windows.
// Their sort index 0 relies on the card number staying first.
QList<ColumnSpec> dishCards()
{
    return { col(QStringLiteral("Номер"), 15, 1000, Left, QStringLiteral("number"), Number),
        col(QStringLiteral("Номер рецептуры"), 15, 1000, Left, QStringLiteral("numrec"), Number),
        name(6, 2000, QStringLiteral("cname")),
        col(QStringLiteral("Сборник рецептур"), 8, 1000, Left, QStringLiteral("namesh")),
        key(QStringLiteral("id"), QStringLiteral("id")) };
}

// The three store journals differ in the name of their date field, and receipts also show the
// supplier. The first four columns stand in the same places for all of them, so callers can pass
// sort index 1, the date, whatever the value of receipt.
QList<ColumnSpec> storeJournal(const QString& dateField, const LayoutContext& c, bool receipt)
{
    QList<ColumnSpec> result { col(QStringLiteral("Статус"), 15, 1000, Left, QStringLiteral("stat")),
        col(QStringLiteral("Дата и время"), 10, 1500, Left, dateField, Date),
        col(QStringLiteral("Номер"), 9, 1000, Right, QStringLiteral("docum")),
        sumColumn(money(QStringLiteral("Сумма, "), c), 10, receipt ? 1500 : 1000, Right, QStringLiteral("summ")) };
    // The supplier columns go in before the comment, which then gives up room: its divisor is 4
    // instead of 3. The shares of a receipt add up to about 0.99 of the list width (1/15 + 1/10 +
    // 1/9 + 1/10 + 1/4 + 1/9 + 1/4); with a divisor of 3 for the comment they would reach 1.07 and
    // overflow the list even before minimum widths count.
    if (receipt)
        result << col(QStringLiteral("Поставщик"), 4, 2000, Left, QStringLiteral("sname"))
               << col(QStringLiteral("№ накладной поставщика"), 9, 1500, Left, QStringLiteral("nomerNaklText"));
    result << col(QStringLiteral("Комментарий"), receipt ? 4 : 3, 2000, Left, QStringLiteral("comment"))
           << key(QStringLiteral("id"), QStringLiteral("id"));
    return result;
}

// The dish list with the card of a dish as its detail list. The detail columns depend on the
// context: nine fixed ones, one per vitamin, the planned cost and three hidden keys, so 13 columns
// without vitamins and 18 with five.
ReferenceLayout dishes(const LayoutContext& c)
{
    ReferenceLayout l;
    l.main = list({ col(QStringLiteral("Номер"), 25, 1000, Left, QStringLiteral("number"), Number),
                      col(QStringLiteral("Номер рецептуры"), 25, 1000, Left, QStringLiteral("numrec"), Number),
                      name(6, 2000, QStringLiteral("cname")),
                      col(QStringLiteral("Вид обработки"), 8, 1000, Left, QStringLiteral("tcname")),
                      col(money(QStringLiteral("Плановая стоимость на 100 г., "), c), 8, 1000, Left,
                          QStringLiteral("cost"), Number),
                      col(QStringLiteral("Сборник рецептур"), 8, 1000, Left, QStringLiteral("namesh")),
                      key(QStringLiteral("id"), QStringLiteral("id")) },
        0);
    l.main.singleSelection = true;
    // The unit column has a caption but divisor 0 and minimum 0, so it takes no width, just like a
    // key column. It still holds its place when columns are counted.
    QList<ColumnSpec> d { col(QStringLiteral("Продукт"), 8, 2000, Left, QStringLiteral("prod")),
        col(QStringLiteral("Ед.изм"), 0, 0, Left, QStringLiteral("ename")),
        col(QStringLiteral("Вес-брутто, г"), 10, 1000, Centre, QStringLiteral("bruttto"), Number),
        col(QStringLiteral("Вес-нетто, г"), 10, 1000, Centre, QStringLiteral("nettto"), Number),
        col(QStringLiteral("Белки, г"), 20, 200, Centre, QStringLiteral("rprotein"), Number),
        col(QStringLiteral("Жиры, г"), 20, 200, Centre, QStringLiteral("rfat"), Number),
        col(QStringLiteral("Углеводы, г"), 15, 500, Centre, QStringLiteral("rcarbohyd"), Number),
        col(QStringLiteral("Калорийность, ккал"), 8, 1000, Centre, QStringLiteral("rcalories"), Number),
        col(money(QStringLiteral("Факт. стоимость, "), c), 12, 800, Right, QStringLiteral("stoim"), Number) };
    // The vitamins start at index 9, right after the actual cost. Everything appended below shifts
    // with their number, so the price and the keys have no fixed index and are better looked up by
    // field name.
    d << vitaminColumns(c);
    d << col(money(QStringLiteral("Плановая стоимость на выход блюда, г., "), c), 20, 200, Centre,
        QStringLiteral("price"), Number)
      << key(QStringLiteral("id_c"), QStringLiteral("PID")) << key(QStringLiteral("id выхода"), QStringLiteral("oid"))
      << key(QStringLiteral("id"), QStringLiteral("rid"));
    // The card is read as the kitchen reads it, in recipe order: never sorted.
    l.detail = list(d, -1);
    // This has to follow the assignment from list, which would otherwise put the default back. The
    // index -1 only names no sort column; this flag is what rules out sorting the card later.
    l.detail.sortable = false;
    return l;
}

// Both codes show the same dish cards on top and differ in the detail list: ingredients for
// Recipes, output weights per type of eater for Outputs. Any code other than Recipes takes the
// second branch, so a new caller must pass one of these two.
ReferenceLayout recipes(WindowState code)
{
    ReferenceLayout l;
    l.main = list(dishCards(), 0);
    if (code == WindowState::Recipes) {
        l.main.singleSelection = true;
        // The first column has an empty caption on purpose of the layout call, yet it has a real
        // width, so it is visible. Both hidden keys are sorted as Text here, unlike the Number
        // default of key.
        l.detail = list({ col(QString(), 13, 500, Right, QStringLiteral("vot")),
                            col(QStringLiteral("Продукт"), 8, 2000, Left, QStringLiteral("prname")),
                            col(QStringLiteral("Вес-брутто, г"), 8, 1000, Centre, QStringLiteral("bruttto"), Number),
                            col(QStringLiteral("Вес-нетто, г"), 8, 1000, Centre, QStringLiteral("nettto"), Number),
                            key(QStringLiteral("id1"), QStringLiteral("pid"), Left, Text),
                            key(QStringLiteral("id"), QStringLiteral("rid"), Left, Text) },
            -1);
    } else {
        l.detail = list({ col(QStringLiteral("Тип довольствующихся"), 5, 1000, Left, QStringLiteral("s")),
                            col(QStringLiteral("Выход блюда, г"), 12, 800, Centre, QStringLiteral("output"), Number),
                            key(QStringLiteral("id"), QStringLiteral("id"), Left, Text) },
            -1);
    }
    // Recipe lines and outputs keep the order of their query.
    l.detail.sortable = false;
    return l;
}

// A main list only. The shares of the visible columns add up to about 1.10 (1/8 + 1/16 + 7/12 +
// 3/9), so together they are wider than the list at any width, even before the minimums apply.
ReferenceLayout products(const LayoutContext& c)
{
    ReferenceLayout l;
    l.main
        = list({ name(8, 2000, QStringLiteral("pname")),
                   col(QStringLiteral("Ед.изм."), 16, 100, Left, QStringLiteral("ename")),
                   col(QStringLiteral("Шифр продукта"), 12, 300, Centre, QStringLiteral("schif"), Number),
                   col(QStringLiteral("Белки, г"), 12, 200, Centre, QStringLiteral("protein"), Number),
                   col(QStringLiteral("Жиры, г"), 12, 200, Centre, QStringLiteral("fat"), Number),
                   col(QStringLiteral("Углеводы, г"), 12, 200, Centre, QStringLiteral("carbohyd"), Number),
                   col(QStringLiteral("Калорийность, ккал"), 12, 200, Centre, QStringLiteral("calories"), Number),
                   // The first letter is the Latin C, as the system has it.
                   col(QStringLiteral("Cрок хранения"), 12, 300, Centre, QStringLiteral("t_storage")),
                   col(QStringLiteral("Округлять до"), 12, 300, Left, QStringLiteral("rul")),
                   col(QStringLiteral("% несъедобной части"), 9, 900, Centre, QStringLiteral("procNe"), Number),
                   col(money(QStringLiteral("Плановая цена, "), c), 9, 300, Centre, QStringLiteral("plpris"), Number),
                   col(QStringLiteral("Процент НДС, %"), 9, 300, Centre, QStringLiteral("P_NDS"), Number),
                   key(QStringLiteral("id"), QStringLiteral("id")) },
            0);
    return l;
}

// Balances on top and the deliveries behind them below. Both lists have fields named pname, ename
// and ost, so a field name identifies a column only together with its list.
ReferenceLayout stock(const LayoutContext& c)
{
    ReferenceLayout l;
    // A row carries two hidden keys, the unit and the product id, and the unit comes first. Code
    // that reads them by position depends on this order.
    l.main = list({ col(QStringLiteral("Продукт"), 4, 2000, Left, QStringLiteral("pname")),
                      col(QStringLiteral("Ед.изм."), 15, 500, Left, QStringLiteral("ename")),
                      col(QStringLiteral("Остаток"), 8, 1000, Centre, QStringLiteral("ost"), Number),
                      key(QStringLiteral("id1"), QStringLiteral("unit"), Right),
                      key(QStringLiteral("id2"), QStringLiteral("id_product"), Right) },
        0);
    // The rows start without a sort column, but sortable is left at its default here, unlike in
    // the recipe details. The two hidden keys at the end are the receipt's id and the row's own
    // id.
    l.detail
        = list({ col(QStringLiteral("Продукт"), 5, 2000, Left, QStringLiteral("pname")),
                   col(QStringLiteral("Ед.изм."), 15, 500, Left, QStringLiteral("ename")),
                   col(QStringLiteral("Количество"), 10, 1000, Centre, QStringLiteral("quantity"), Number),
                   col(QStringLiteral("Остаток"), 10, 1000, Centre, QStringLiteral("ost"), Number),
                   col(money(QStringLiteral("Цена, "), c), 10, 1000, Right, QStringLiteral("cost"), Number),
                   col(QStringLiteral("Температура хранения, °C"), 12, 1000, Right, QStringLiteral("temphr"), Number),
                   col(QStringLiteral("Реализовать до"), 12, 1000, Right, QStringLiteral("date_realization1"), Date),
                   col(QStringLiteral("Дата и время поставки"), 10, 1000, Right, QStringLiteral("rdate22"), Date),
                   col(QStringLiteral("Номер накладной"), 8, 500, Left, QStringLiteral("docum"), Number),
                   col(QStringLiteral("Дата выработки"), 12, 1000, Left, QStringLiteral("date_izg"), Date),
                   col(QStringLiteral("Изготовитель"), 12, 1000, Left, QStringLiteral("izg")),
                   col(QStringLiteral("Номер документа, подтверждающего безопасность"), 12, 1000, Left,
                       QStringLiteral("nom_sert")),
                   key(QStringLiteral("id1"), QStringLiteral("id_receipt"), Right),
                   key(QStringLiteral("id"), QStringLiteral("id"), Right) },
            -1);
    return l;
}

// The widest layout: seven fixed columns, the vitamin contents, seven more, the vitamin losses,
// and three at the end, the last of them the key. With two vitamins that makes 17 + 2 * 2 = 21
// columns.
ReferenceLayout technologicalCards(const LayoutContext& c)
{
    QList<ColumnSpec> m { col(QStringLiteral("Номер"), 15, 1000, Left, QStringLiteral("number")),
        col(QStringLiteral("Номер рецептуры"), 15, 1000, Left, QStringLiteral("numrec")),
        name(6, 2000, QStringLiteral("cname")),
        col(QStringLiteral("Белки на 100 г"), 12, 500, Centre, QStringLiteral("protein"), Number),
        col(QStringLiteral("Жиры на 100 г"), 12, 500, Centre, QStringLiteral("fat"), Number),
        col(QStringLiteral("Углеводы на 100 г"), 10, 900, Centre, QStringLiteral("carbohyd"), Number),
        col(QStringLiteral("Калорийность на 100 г"), 8, 1000, Centre, QStringLiteral("calories"), Number) };
    m << vitaminColumns(c);
    m << col(QStringLiteral("Вид обработки"), 8, 600, Left, QStringLiteral("tcname"))
      << col(QStringLiteral("Сборник рецептур"), 15, 1000, Left, QStringLiteral("namesh"))
      << col(money(QStringLiteral("План. стоимость на 100 г., "), c), 15, 400, Centre, QStringLiteral("cost"), Number)
      << col(QStringLiteral("% потери Б"), 15, 400, Centre, QStringLiteral("pr_protein"), Number)
      << col(QStringLiteral("% потери Ж"), 15, 400, Centre, QStringLiteral("pr_fat"), Number)
      << col(QStringLiteral("% потери У"), 15, 400, Centre, QStringLiteral("pr_carbohyd"), Number)
      << col(QStringLiteral("% потери Э"), 15, 400, Centre, QStringLiteral("pr_call"), Number);
    // The second pass over the same vitamins, in the same order, so the loss of a vitamin stands
    // as far into this block as its content does into the first one.
    m << vitaminColumns(c, true);
    m << col(QStringLiteral("Технология приготовления"), 8, 10000, Left, QStringLiteral("description"))
      << col(QStringLiteral("Органолептическая оценка"), 8, 400, Left, QStringLiteral("orgOc"))
      << key(QStringLiteral("id"), QStringLiteral("id"));
    ReferenceLayout l;
    // Index 1 is the recipe number. It lies before the first vitamin block, so the number of
    // vitamins can't move it; a sort column placed after that block would need its index worked
    // out.
    l.main = list(m, 1);
    return l;
}

// Five fixed columns, one per vitamin, then the key. The key is appended after the vitamins so
// that it stays last whatever their number.
ReferenceLayout physiologicalNorms(const LayoutContext& c)
{
    QList<ColumnSpec> m { col(QStringLiteral("Тип довольствующихся"), 7, 2000, Left, QStringLiteral("s")),
        col(QStringLiteral("Белки, г"), 9, 1000, Centre, QStringLiteral("nprotein"), Number),
        col(QStringLiteral("Жиры, г"), 9, 1000, Centre, QStringLiteral("nfat"), Number),
        col(QStringLiteral("Углеводы, г"), 9, 1000, Centre, QStringLiteral("ncarbohyd"), Number),
        col(QStringLiteral("Калорийность, ккал"), 9, 1000, Centre, QStringLiteral("ncalories"), Number) };
    m << vitaminColumns(c) << key(QStringLiteral("IDF"), QStringLiteral("IDF"));
    ReferenceLayout l;
    l.main = list(m, 0);
    return l;
}

// Fills the main list and leaves the detail list as ReferenceLayout creates it. Cases that need a
// detail list or other flags change the returned layout before passing it on.
ReferenceLayout simple(QList<ColumnSpec> columns, int sortColumn)
{
    ReferenceLayout l;
    l.main = list(std::move(columns), sortColumn);
    return l;
}

} // namespace

// Reads the values once so that LayoutFor needs no database. The result is a snapshot: later
// changes to the settings don't reach it.
LayoutContext ReadLayoutContext(Session& session)
{
    LayoutContext c;
    Database* db = session.db();
    // Set before the database check, since the title comes from the startup settings and is needed
    // without a connection too. An empty setting falls back to the standard wording, which
    // DishVolumes turns into "Суммарный объем блюд, г".
    c.dishVolumeTitle = session.startup.DishVolumeTitle.isEmpty() ? QStringLiteral("Суммарный объем блюд")
                                                                  : session.startup.DishVolumeTitle;
    // Without a database the title is the only value filled in; the rest keep their defaults, and
    // the layouts can still be built. The check also guards the dereference of db further down.
    if (!db)
        return c;
    // The currency in use is the row of valuta whose status is -1. Its short name ends up in the
    // money captions.
    c.currency
        = LookupValue(db, QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1"), QStringLiteral("shnamev"))
              .text();
    // The number is cut to a whole one because LayoutFor compares it with 4 to decide on a column
    // of Meals.
    c.normsEdition = static_cast<int>(InfValue(db, QStringLiteral("NewSanpin")).number(0));
    c.tipAndtip = InfSwitch(db, QStringLiteral("tipAndtip")).value_or(false);
    // If the vitamins can't be read, the list is empty and the layouts simply have no vitamin
    // columns; the failure isn't reported to the caller.
    c.cardVitamins = CardVitamins(*db).value_or(QList<VitaminInfo>());
    return c;
}

namespace ReferenceCodes {

// Built on the first call and kept until the program ends, so the returned reference stays valid
// and callers may hold it.
const QList<WindowState>& all()
{
    static const QList<WindowState> codes { WindowState::DishCategories, WindowState::CulinaryKinds,
        WindowState::Dishes, WindowState::EaterTypes, WindowState::Recipes, WindowState::Outputs, WindowState::Meals,
        WindowState::Norms, WindowState::ProductGroups, WindowState::DayMenus, WindowState::Products,
        WindowState::Vitamins, WindowState::VitaminContents, WindowState::Substitutions, WindowState::VitaminJournal,
        WindowState::StockLots, WindowState::Expenses, WindowState::Receipts, WindowState::WriteOffs,
        WindowState::Orders, WindowState::Suppliers, WindowState::Units, WindowState::PlannedDays,
        WindowState::TechCards, WindowState::MenuTypes, WindowState::Users, WindowState::Stores,
        WindowState::PhysiologicalNorms, WindowState::Currencies, WindowState::DishDiets, WindowState::MenuRequirements,
        WindowState::FixedPlannedCosts, WindowState::RecipeCollections, WindowState::DishVolumes,
        WindowState::SeasonalLosses, WindowState::NutrientDistributionShares, WindowState::FatKinds,
        WindowState::FryingKinds, WindowState::Rooms, WindowState::RoomEquipment, WindowState::Equipment,
        FryingFatScheme, WindowState::Departments };
    return codes;
}

// A linear search through the list above, so adding a code there is enough to have it served. Its
// columns come separately, from a case in LayoutFor.
bool served(WindowState code)
{
    return all().contains(code);
}

// These are the codes for which LayoutFor fills the detail list. The two must change together: a
// code named only here would announce a detail list without columns, and one filled only there
// would not be announced.
bool hasDetailList(WindowState code)
{
    return code == WindowState::Dishes || code == WindowState::Recipes || code == WindowState::Outputs
        || code == WindowState::VitaminContents || code == WindowState::Substitutions || code == WindowState::StockLots;
}

} // namespace ReferenceCodes

// Depends on nothing but its arguments, so the same code and context give the same layout, and
// each call returns a fresh copy that the caller may change.
ReferenceLayout LayoutFor(WindowState code, const LayoutContext& c)
{
    // The usual last column, shared by the cases whose key field is plainly called id. Cases whose
    // rows carry another key, such as IDSS or IDVAL, build their own.
    const ColumnSpec id = key(QStringLiteral("id"), QStringLiteral("id"));
    switch (code) {
    case WindowState::DishCategories:
        return simple({ name(5, 10000, QStringLiteral("tname")), id }, 0);
    case WindowState::CulinaryKinds:
        return simple({ name(2, 2000, QStringLiteral("cname")), id }, 0);
    case WindowState::Dishes:
        return dishes(c);
    case WindowState::EaterTypes:
        return simple({ name(8, 2000, QStringLiteral("ename")),
                          col(QStringLiteral("Краткое наименование"), 8, 100, Left, QStringLiteral("shname")),
                          col(QStringLiteral("Код категории"), 10, 1000, Left, QStringLiteral("kod")),
                          col(QStringLiteral("Сотрудники"), 10, 1000, Centre, QStringLiteral("Pess")),
                          col(QStringLiteral("Тип меню"), 10, 100, Left, QStringLiteral("ttname")),
                          col(QStringLiteral("Стоит на довольствии"), 8, 100, Centre, QStringLiteral("stat")),
                          key(QStringLiteral("id "), QStringLiteral("id")) },
            0);
    case WindowState::Recipes:
    case WindowState::Outputs:
        return recipes(code);
    case WindowState::Meals: {
        QList<ColumnSpec> m { name(2, 2000, QStringLiteral("ename")) };
        // The 2023 edition of the norms plans meals without a time.
        if (c.normsEdition != 4)
            m << col(QStringLiteral("Время приема"), 4, 1000, Left, QStringLiteral("time1"));
        m << id;
        ReferenceLayout l = simple(m, -1);
        // Meals stand in the order the user gives them with the move commands.
        l.main.sortable = false;
        return l;
    }
    case WindowState::Norms: {
        // The norm column has a caption but no width, because its divisor and minimum are both 0.
        // The two visible columns take 1/3 and 1/2 of the list, leaving a sixth free when the
        // minimums don't apply.
        ReferenceLayout l = simple(
            { col(QStringLiteral("Группа продуктов"), 3, 3000, Left, QStringLiteral("gname")),
                col(QStringLiteral("Продукт"), 2, 2000, Left, QStringLiteral("pname")),
                col(QStringLiteral("норма в день на 1 ребенка, г"), 0, 0, Right, QStringLiteral("norm"), Number), id },
            -1);
        // Grouped by product group with a norm row under each group: never re-sorted.
        l.main.sortable = false;
        l.main.singleSelection = true;
        return l;
    }
    case WindowState::ProductGroups:
        return simple({ name(2, 4000, QStringLiteral("pname")), id }, 0);
    case WindowState::DayMenus:
        return simple({ col(QStringLiteral("Статус"), 8, 1000, Left, QStringLiteral("stat")),
                          col(QStringLiteral("Тип меню"), 8, 1000, Left, QStringLiteral("idd_tm")),
                          col(QStringLiteral("Дата"), 12, 1000, Centre, QStringLiteral("ddate"), Date),
                          col(QStringLiteral("Номер документа"), 8, 1000, Right, QStringLiteral("nom"), Date),
                          sumColumn(money(QStringLiteral("Сумма, "), c), 8, 1000, Right, QStringLiteral("sum")),
                          col(QStringLiteral("Сформировано по:"), 8, 1000, Left, QStringLiteral("st")),
                          col(QStringLiteral("Комментарий"), 6, 1500, Left, QStringLiteral("comment")), id },
            2);
    case WindowState::Products:
        return products(c);
    case WindowState::Vitamins:
        return simple({ name(3, 2000, QStringLiteral("vname")),
                          col(QStringLiteral("Краткое наименование"), 3, 1000, Left, QStringLiteral("shname")),
                          col(QStringLiteral("Участвует в расчетах"), 5, 1000, Left, QStringLiteral("s")), id },
            0);
    // The detail list reuses the same id column as the main list, so each list has its own hidden
    // key under the same field name. One product is selected at a time.
    case WindowState::VitaminContents: {
        ReferenceLayout l = simple({ col(QStringLiteral("Продукт"), 2, 2000, Left, QStringLiteral("pname")), id }, 0);
        l.main.singleSelection = true;
        l.detail
            = list({ col(QStringLiteral("Витамин"), 4, 500, Left, QStringLiteral("vna")),
                       col(QStringLiteral("Содержание,мг"), 4, 1000, Centre, QStringLiteral("quantity"), Number), id },
                0);
        return l;
    }
    case WindowState::Substitutions: {
        // Both lists have a field called pname: above it is the product being replaced, below it
        // is the substitute. The two weights belong together: so many grams of the substitute
        // stand for so many grams of the product.
        ReferenceLayout l = simple({ name(2, 2000, QStringLiteral("pname")), id }, 0);
        l.main.singleSelection = true;
        l.detail = list(
            { col(QStringLiteral("Продукт-заменитель"), 8, 2000, Left, QStringLiteral("pname")),
                col(QStringLiteral("Вес заменителя, г"), 8, 1000, Centre, QStringLiteral("repl_weight"), Number),
                col(QStringLiteral("На вес продукта, г"), 8, 1000, Centre, QStringLiteral("pr_weight"), Number), id },
            0);
        return l;
    }
    case WindowState::VitaminJournal:
        // The two time columns use the Date sort kind as well, so they are ordered as moments and
        // not as text.
        return simple({ col(QStringLiteral("Дата"), 8, 1000, Left, QStringLiteral("vdate"), Date),
                          col(QStringLiteral("Витамин"), 11, 500, Left, QStringLiteral("shname")),
                          col(QStringLiteral("Блюдо"), 6, 2000, Left, QStringLiteral("cname")),
                          col(QStringLiteral("Количество питающихся"), 8, 500, Centre,
                              QStringLiteral("quantity_eatings"), Number),
                          col(QStringLiteral("Количество витамина на одного, г"), 8, 500, Right,
                              QStringLiteral("quantity_vita"), Number),
                          col(QStringLiteral("Общее количество, г"), 8, 500, Right, QStringLiteral("qv"), Number),
                          col(QStringLiteral("Время внесения"), 10, 1000, Centre, QStringLiteral("time11"), Date),
                          col(QStringLiteral("Время приема"), 10, 1000, Centre, QStringLiteral("time22"), Date),
                          col(QStringLiteral("Примечание"), 8, 1000, Left, QStringLiteral("notes")), id },
            0);
    case WindowState::StockLots:
        return stock(c);
    case WindowState::Expenses:
        // Expenses, Receipts and WriteOffs share one builder and pass the name of their own date
        // field. Index 1 is that date in each of them.
        return simple(storeJournal(QStringLiteral("ddatetime"), c, false), 1);
    case WindowState::Receipts:
        return simple(storeJournal(QStringLiteral("rdatetime"), c, true), 1);
    case WindowState::WriteOffs:
        return simple(storeJournal(QStringLiteral("wdatetime"), c, false), 1);
    case WindowState::Orders:
        // The comment has no minimum width, so it shrinks with the list: at a width of 3000 it
        // gets 3000 / 4 = 750, while the supplier beside it, with the same divisor, is held at
        // 2000.
        return simple({ col(QStringLiteral("Поставлено"), 15, 1000, Left, QStringLiteral("stat1")),
                          col(QStringLiteral("Статус"), 15, 1000, Left, QStringLiteral("stat")),
                          col(QStringLiteral("Дата"), 12, 1500, Left, QStringLiteral("odate"), Date),
                          col(QStringLiteral("Номер"), 9, 1000, Right, QStringLiteral("docum")),
                          sumColumn(money(QStringLiteral("Сумма, "), c), 10, 2000, Right, QStringLiteral("summ")),
                          col(QStringLiteral("Поставщик"), 4, 2000, Left, QStringLiteral("sname")),
                          col(QStringLiteral("Комментарий"), 4, 0, Left, QStringLiteral("comment")), id },
            2);
    case WindowState::Suppliers:
        return simple({ name(6, 2000, QStringLiteral("sname")),
                          col(QStringLiteral("Контактное лицо"), 6, 2000, Left, QStringLiteral("contact")),
                          col(QStringLiteral("Телефон"), 6, 1000, Left, QStringLiteral("phone")),
                          col(QStringLiteral("Адрес"), 6, 2000, Left, QStringLiteral("address")),
                          col(QStringLiteral("Директор"), 6, 2000, Left, QStringLiteral("director")),
                          col(QStringLiteral("Примечание"), 6, 2000, Left, QStringLiteral("notes")), id },
            0);
    case WindowState::Units:
        return simple(
            { name(10, 500, QStringLiteral("ename")),
                col(QStringLiteral("Коэффициент пересчета в граммы"), 8, 3000, Right, QStringLiteral("koef")), id },
            0);
    case WindowState::PlannedDays: {
        ReferenceLayout l = simple({ col(QStringLiteral("День"), 8, 2000, Left, QStringLiteral("dname")), id }, 1);
        // Planned days stand in the order the user gives them with the move commands.
        l.main.sortable = false;
        return l;
    }
    case WindowState::TechCards:
        return technologicalCards(c);
    case WindowState::MenuTypes:
        return simple({ name(3, 2000, QStringLiteral("ttname")),
                          col(QStringLiteral("Формировать меню:"), 7, 300, Left, QStringLiteral("st")),
                          col(QStringLiteral("Диета"), 7, 300, Left, QStringLiteral("st1")),
                          col(QStringLiteral("Сумма долей сут. потребности, %"), 6, 300, Left,
                              QStringLiteral("sumdolpotr"), Number),
                          id },
            0);
    case WindowState::Users:
        return simple({ col(QStringLiteral("Пользователь"), 4, 250, Left, QStringLiteral("NAIM")),
                          col(QStringLiteral("Роль"), 4, 250, Left, QStringLiteral("ROL")),
                          col(QStringLiteral("Примечание"), 3, 250, Left, QStringLiteral("MEMO")),
                          key(QStringLiteral("IDU"), QStringLiteral("IDU"), Right) },
            0);
    case WindowState::Stores:
        return simple(
            { name(3, 2000, QStringLiteral("name")), key(QStringLiteral("IDSS"), QStringLiteral("IDSS")) }, 0);
    case WindowState::PhysiologicalNorms:
        return physiologicalNorms(c);
    case WindowState::Currencies:
        // The short name shown here has the same field name that ReadLayoutContext reads for the
        // captions. An edit to it reaches the money columns when the context is read again.
        return simple({ name(7, 1000, QStringLiteral("namev")),
                          col(QStringLiteral("Краткое наименование"), 9, 500, Centre, QStringLiteral("shnamev")),
                          col(QStringLiteral("Статус"), 9, 500, Left, QStringLiteral("stat")),
                          key(QStringLiteral("IDVAL"), QStringLiteral("IDVAL")) },
            0);
    case WindowState::DishDiets:
        return simple({ col(QStringLiteral("Диеты"), 7, 1000, Left, QStringLiteral("tname")),
                          key(QStringLiteral("IDCOM"), QStringLiteral("IDCOM")) },
            0);
    case WindowState::MenuRequirements:
        // The cost is a sum column, but its caption is fixed and doesn't name the currency, unlike
        // the sums of the journals.
        return simple({ col(QStringLiteral("Статус"), 7, 500, Left, QStringLiteral("st")),
                          col(QStringLiteral("Дата документа (ов) меню"), 5, 500, Left, QStringLiteral("ddate"), Date),
                          sumColumn(QStringLiteral("Стоимость"), 7, 500, Right, QStringLiteral("stoim")),
                          col(QStringLiteral("№ документов меню"), 5, 500, Right, QStringLiteral("nom"), Number),
                          col(QStringLiteral("№ документа расхода"), 7, 500, Right, QStringLiteral("nomE")),
                          key(QStringLiteral("IDM"), QStringLiteral("IDM")) },
            0);
    case WindowState::FixedPlannedCosts:
        return simple({ col(QStringLiteral("Дата"), 7, 1000, Left, QStringLiteral("pldate"), Date),
                          col(money(QStringLiteral("Стоимость,"), c), 5, 1000, Centre, QStringLiteral("stoim"), Number),
                          key(QStringLiteral("IDPLS"), QStringLiteral("IDPLS")) },
            0);
    case WindowState::RecipeCollections:
        return simple({ name(2, 600, QStringLiteral("namev")),
                          col(QStringLiteral("Краткое наименование"), 5, 500, Left, QStringLiteral("namesh")),
                          key(QStringLiteral("id"), QStringLiteral("id"), Right) },
            0);
    case WindowState::DishVolumes:
        // The caption of the second column comes from the startup setting through the context,
        // with the unit added here, so the setting must not contain the unit itself.
        return simple(
            { col(QStringLiteral("Прием пищи"), 7, 1000, Left, QStringLiteral("ename")),
                col(c.dishVolumeTitle + QStringLiteral(", г"), 5, 1000, Centre, QStringLiteral("objem"), Number),
                key(QStringLiteral("IDso"), QStringLiteral("IDso")) },
            -1);
    case WindowState::SeasonalLosses:
        return simple(
            { col(QStringLiteral("Период с:"), 10, 500, Left, QStringLiteral("dn")),
                col(QStringLiteral("Период по:"), 10, 500, Left, QStringLiteral("dto"), Number),
                col(QStringLiteral("Процент потерь (брутто),%"), 6, 1000, Centre, QStringLiteral("proz"), Number),
                key(QStringLiteral("id"), QStringLiteral("idsez"), Left, Text) },
            2);
    case WindowState::NutrientDistributionShares:
        return simple({ col(QStringLiteral("Прием пищи"), 3, 2000, Left, QStringLiteral("ename")),
                          col(QStringLiteral("Процент распределения"), 3, 2000, Left, QStringLiteral("prRasp")),
                          key(QStringLiteral("id"), QStringLiteral("idrc")) },
            -1);
    case WindowState::Rooms:
        return simple(
            { name(3, 2000, QStringLiteral("name")), key(QStringLiteral("idRoom"), QStringLiteral("idRoom")) }, 0);
    case WindowState::RoomEquipment:
        return simple({ col(QStringLiteral("Наименование помещения"), 4, 1000, Left, QStringLiteral("name")),
                          col(QStringLiteral("Оборудование"), 4, 1000, Left, QStringLiteral("naim")),
                          col(QStringLiteral("Марка"), 6, 500, Left, QStringLiteral("marka")),
                          col(QStringLiteral("Примечание"), 4, 1000, Left, QStringLiteral("prim")),
                          key(QStringLiteral("IDRJ"), QStringLiteral("IDRJ")) },
            0);
    case WindowState::Equipment:
        return simple({ name(3, 2000, QStringLiteral("naim")),
                          col(QStringLiteral("Марка"), 6, 500, Left, QStringLiteral("marka")),
                          key(QStringLiteral("idObor"), QStringLiteral("idObor")) },
            0);
    case WindowState::Departments:
        return simple({ name(3, 2000, QStringLiteral("naim")), key(QStringLiteral("idO"), QStringLiteral("idO")) }, 0);
    // A code without a case gets a default layout instead of an error, so a caller that needs
    // columns has to check for them.
    default:
        return {};
    }
}

// Both widths must be in the same unit, as the result is the larger of the column's share and its
// minimum. With divisor 8 and minimum 2000, a list 12000 wide gives 1500, raised to 2000; at 24000
// the share of 3000 wins. The columns are worked out one by one, so their total may exceed the
// list.
int ColumnWidth(const ColumnSpec& column, int listWidth)
{
    // The test keeps a divisor of 0 out of the division and makes such a column as wide as its
    // minimum, which is 0 for the hidden keys. The division is done in double so that the fraction
    // is rounded and not cut off.
    int w = column.widthDivisor > 0
        ? static_cast<int>(Rounding::roundEven(static_cast<double>(listWidth) / column.widthDivisor, 0))
        : 0;
    return std::max(w, column.minWidth);
}
