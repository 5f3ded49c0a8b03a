// The declarations of the base and further tables.
#include "database/TableDeclaration.h"

#include <initializer_list>
#include <limits>

namespace {

using namespace FieldType;
using namespace FieldAttribute;

// Builds one field row for the tables below. The three numbers stand in the order type, size,
// attribute and are all plain int, so two of them swapped would still compile and give a wrong
// declaration. For example f(u"id", Long, 4, Counter) gives the name "id", type 4, size 4 and
// attribute 17. Nothing is checked here: a size that does not fit its type passes through as
// written.
FieldDeclaration f(const char16_t* name, int type, int size, int attributes)
{
    // The braces fill FieldDeclaration by position, so this line depends on the order of the
    // struct's members; reordering type, size and attributes there would silently mix up the
    // numbers of all the tables. fromUtf16 is given no length and reads up to the terminating
    // null, which a u"" literal has. The 16-bit text also carries names outside ASCII, such as
    // "№docum".
    return { QString::fromUtf16(name), type, size, attributes };
}

// Assembles a declaration from a name, its fields and exactly one index. A table that needs a
// second index has to have it appended to `indexes` afterwards, as there is no parameter for it. A
// table without an index still passes a pair, both a single blank as INF does, and isPlaceholder()
// then recognises that entry by its name.
TableDeclaration table(const char16_t* name, std::initializer_list<FieldDeclaration> fields, const char16_t* indexName,
    const char16_t* indexFields)
{
    // The default values are not set here and stay empty, which means a table without a first row.
    // A table that needs one gets it after this call, as the recipe collections do at the end of
    // makeFurtherTables().
    TableDeclaration t;
    t.CurrentTableName = QString::fromUtf16(name);
    // The list keeps the order in which the fields are written. That order carries meaning: field
    // 0 is the key, and default value k belongs to field k, so a field inserted in the middle of a
    // table with default values needs a value inserted at the same place.
    t.fields = QList<FieldDeclaration>(fields);
    // The outer braces are the list and the inner ones its single IndexDeclaration, name first,
    // then the field string. The list is therefore never empty for a table built here: for INF it
    // holds one placeholder entry, so code that walks the indexes has to ask isPlaceholder()
    // rather than rely on an empty list.
    t.indexes = { { QString::fromUtf16(indexName), QString::fromUtf16(indexFields) } };
    return t;
}

// Every base table but INF has one primary index "PrimaryKey" on its key; INF has none (the
// placeholder " "). Field sizes are those the structure check compares.
// One field per line reads as the declaration it is.
// clang-format off
QList<TableDeclaration> makeBaseTables()
{
    // The place in this list is the table's number: baseTable(n) returns element n - 1, so the
    // numbers in the comments have to stay in step with the rows, and a table inserted in the
    // middle renumbers all that follow. The count is also written down as Schema::BaseTableCount,
    // which has to change together with the list. Field names are kept exactly as the file spells
    // them, and "5week", which starts with a digit, can stand in an SQL statement only in quotes.
    return {
        // 1
        table(u"type_meal",
              {f(u"id", Long, 4, Counter),
               f(u"tname", Text, 255, Variable)},
              u"PrimaryKey", u"+id"),
        // 2
        table(u"type_culinary",
              {f(u"id", Long, 4, Counter),
               f(u"cname", Text, 255, Variable)},
              u"PrimaryKey", u"+id"),
        // 3
        table(u"card_recipes",
              {f(u"id", Long, 4, Counter),
               f(u"cname", Text, 255, Variable),
               f(u"id_type_meal", Long, 4, Fixed),
               f(u"id_type_culinary", Long, 4, Fixed),
               f(u"description", Memo, 0, Variable),
               f(u"fat", Single, 4, Fixed),
               f(u"protein", Single, 4, Fixed),
               f(u"carbohyd", Single, 4, Fixed),
               f(u"calories", Single, 4, Fixed),
               f(u"b1", Single, 4, Fixed),
               f(u"b2", Single, 4, Fixed),
               f(u"c", Single, 4, Fixed),
               f(u"ca", Single, 4, Fixed),
               f(u"fe", Single, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 4
        table(u"type_eating",
              {f(u"id", Long, 4, Counter),
               f(u"ename", Text, 255, Variable),
               f(u"shname", Text, 50, Variable),
               f(u"status", Boolean, 1, Fixed),
               f(u"id_type_menu", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 5
        table(u"recipes",
              {f(u"id", Long, 4, Counter),
               f(u"id_card_recipes", Long, 4, Fixed),
               f(u"id_product", Long, 4, Fixed),
               f(u"brutto", Single, 4, Fixed),
               f(u"netto", Single, 4, Fixed),
               f(u"isComment", Boolean, 1, Fixed),
               f(u"isVariant", Boolean, 1, Fixed),
               f(u"id_MainCard", Long, 4, Fixed),
               f(u"comment", Text, 255, Variable)},
              u"PrimaryKey", u"+id"),
        // 6
        table(u"output",
              {f(u"id", Long, 4, Counter),
               f(u"id_card_recipe", Long, 4, Fixed),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"output1", Long, 4, Fixed),
               f(u"output2", Long, 4, Fixed),
               f(u"output3", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 7
        table(u"plan_menu",
              {f(u"id", Long, 4, Counter),
               f(u"id_day", Long, 4, Fixed),
               f(u"id_eating", Long, 4, Fixed),
               f(u"id_card_recipes", Long, 4, Fixed),
               f(u"id_type_meal", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 8
        table(u"eating",
              {f(u"id", Long, 4, Counter),
               f(u"ename", Text, 100, Variable)},
              u"PrimaryKey", u"+id"),
        // 9
        table(u"norms",
              {f(u"id", Long, 4, Counter),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"norm", Single, 4, Fixed),
               f(u"id_product", Long, 4, Fixed),
               f(u"gname", Text, 255, Variable)},
              u"PrimaryKey", u"+id"),
        // 10
        table(u"quantity_eating",
              {f(u"id", Long, 4, Counter),
               f(u"id_day_menu_point", Long, 4, Fixed),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"quantity", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 11
        table(u"product_group",
              {f(u"id", Long, 4, Counter),
               f(u"pname", Text, 255, Variable)},
              u"PrimaryKey", u"+id"),
        // 12
        table(u"day_menu",
              {f(u"id", Long, 4, Counter),
               f(u"ddate", DateTime, 8, Fixed),
               f(u"status", Boolean, 1, Fixed),
               f(u"comment", Memo, 0, Variable),
               f(u"id_type_menu", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 13
        table(u"products",
              {f(u"id", Long, 4, Counter),
               f(u"id_ed_izmer", Long, 4, Fixed),
               f(u"id_product_group", Long, 4, Fixed),
               f(u"fat", Single, 4, Fixed),
               f(u"protein", Single, 4, Fixed),
               f(u"carbohyd", Single, 4, Fixed),
               f(u"calories", Single, 4, Fixed),
               f(u"time_storage", Long, 4, Fixed),
               f(u"time_period", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 14
        table(u"vitamin",
              {f(u"id", Long, 4, Counter),
               f(u"vname", Text, 255, Variable),
               f(u"shname", Text, 10, Variable)},
              u"PrimaryKey", u"+id"),
        // 15
        table(u"vitamin_quantity",
              {f(u"id", Long, 4, Counter),
               f(u"id_product", Long, 4, Fixed),
               f(u"id_vitamin", Long, 4, Fixed),
               f(u"quantity", Single, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 16
        table(u"replace",
              {f(u"id", Long, 4, Counter),
               f(u"id_product", Long, 4, Fixed),
               f(u"id_product_replace", Long, 4, Fixed),
               f(u"pr_weight", Single, 4, Fixed),
               f(u"repl_weight", Single, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 17
        table(u"vitamin_report",
              {f(u"id", Long, 4, Counter),
               f(u"id_vitamin", Long, 4, Fixed),
               f(u"id_cards_recipes", Long, 4, Fixed),
               f(u"vdate", DateTime, 8, Fixed),
               f(u"time1", DateTime, 8, Fixed),
               f(u"time2", DateTime, 8, Fixed),
               f(u"notes", Memo, 0, Variable),
               f(u"quantity_eatings", Long, 4, Fixed),
               f(u"quantity_vita", Single, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 18
        table(u"day_menu_point",
              {f(u"id", Long, 4, Counter),
               f(u"id_card_recipe", Long, 4, Fixed),
               f(u"id_day_menu", Long, 4, Fixed),
               f(u"id_eating", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 19
        table(u"return_on_storage",
              {f(u"id", Long, 4, Counter),
               f(u"quantity", Long, 4, Fixed),
               f(u"id_product", Long, 4, Fixed),
               f(u"№docum", Text, 20, Variable),
               f(u"rdate", DateTime, 8, Fixed)},
              u"PrimaryKey", u"+id"),
        // 20
        table(u"storage",
              {f(u"id", Long, 4, Counter),
               f(u"id_product", Long, 4, Fixed),
               f(u"quantity", Single, 4, Fixed),
               f(u"date_realization", DateTime, 8, Fixed),
               f(u"id_receipt", Long, 4, Fixed),
               f(u"cost", Single, 4, Fixed),
               f(u"id_ed_izmer", Long, 4, Fixed),
               f(u"nds", Long, 4, Fixed),
               f(u"status", Boolean, 1, Fixed)},
              u"PrimaryKey", u"+id"),
        // 21
        table(u"order_point",
              {f(u"id", Long, 4, Counter),
               f(u"id_product", Long, 4, Fixed),
               f(u"id_orders", Long, 4, Fixed),
               f(u"id_ed_izmer", Long, 4, Fixed),
               f(u"cost", Single, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 22
        table(u"spisanie_point",
              {f(u"id", Long, 4, Counter),
               f(u"id_spisanie", Long, 4, Fixed),
               f(u"id_storage", Long, 4, Fixed),
               f(u"quantity", Single, 4, Fixed),
               f(u"why", Text, 255, Variable)},
              u"PrimaryKey", u"+id"),
        // 23
        table(u"expense",
              {f(u"id", Long, 4, Counter),
               f(u"id_storage", Long, 4, Fixed),
               f(u"quantity", Single, 4, Fixed),
               f(u"id_expence_docum", Long, 4, Fixed),
               f(u"id_type_eating", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 24
        table(u"return_point",
              {f(u"id", Long, 4, Counter),
               f(u"id_storage", Long, 4, Fixed),
               f(u"quantity", Long, 4, Fixed),
               f(u"№docum", Text, 20, Variable),
               f(u"id_return", Long, 4, Fixed),
               f(u"weight", Single, 4, Fixed),
               f(u"cost", Single, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 25
        table(u"receipt",
              {f(u"id", Long, 4, Counter),
               f(u"№docum", Text, 20, Variable),
               f(u"id_supplier", Long, 4, Fixed),
               f(u"rdate", DateTime, 8, Fixed),
               f(u"comment", Memo, 0, Variable),
               f(u"status", Boolean, 1, Fixed)},
              u"PrimaryKey", u"+id"),
        // 26
        table(u"spisanie",
              {f(u"id", Long, 4, Counter),
               f(u"№docum", Text, 20, Variable),
               f(u"wdate", DateTime, 8, Fixed),
               f(u"status", Boolean, 1, Fixed),
               f(u"comment", Memo, 0, Variable)},
              u"PrimaryKey", u"+id"),
        // 27
        table(u"expence_docum",
              {f(u"id", Long, 4, Counter),
               f(u"№docum", Text, 20, Variable),
               f(u"ddate", DateTime, 8, Fixed),
               f(u"status", Boolean, 1, Fixed),
               f(u"comment", Memo, 0, Variable)},
              u"PrimaryKey", u"+id"),
        // 28
        table(u"supplier_return",
              {f(u"id", Long, 4, Counter),
               f(u"№docum", Text, 20, Variable),
               f(u"notes", Memo, 0, Variable),
               f(u"sum", Single, 4, Fixed),
               f(u"rdate", DateTime, 8, Fixed),
               f(u"id_supplier", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 29
        table(u"orders",
              {f(u"id", Long, 4, Counter),
               f(u"odate", DateTime, 8, Fixed),
               f(u"№docum", Text, 20, Variable),
               f(u"id_supplier", Long, 4, Fixed),
               f(u"status", Boolean, 1, Fixed),
               f(u"status1", Boolean, 1, Fixed),
               f(u"comment", Memo, 0, Variable)},
              u"PrimaryKey", u"+id"),
        // 30
        table(u"supplier",
              {f(u"id", Long, 4, Counter),
               f(u"sname", Text, 255, Variable),
               f(u"phone", Text, 50, Variable),
               f(u"contact", Text, 255, Variable),
               f(u"address", Memo, 0, Variable),
               f(u"director", Text, 255, Variable),
               f(u"notes", Memo, 0, Variable)},
              u"PrimaryKey", u"+id"),
        // 31
        table(u"ed_izmer",
              {f(u"id", Long, 4, Counter),
               f(u"ename", Text, 50, Variable),
               f(u"koef", Single, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 32
        table(u"days",
              {f(u"id", Long, 4, Counter),
               f(u"dname", Text, 255, Variable),
               f(u"id_type_menu", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 33
        table(u"INF",
              {f(u"IDLU", Long, 4, Counter),
               f(u"Naim", Memo, 0, Variable),
               f(u"FamDir", Text, 100, Variable),
               f(u"ImDir", Text, 100, Variable),
               f(u"OtchDir", Text, 100, Variable),
               f(u"REF", Long, 4, Fixed),
               f(u"appMajor", Long, 4, Fixed),
               f(u"appMinor", Long, 4, Fixed),
               f(u"appRevision", Long, 4, Fixed),
               f(u"AREF", Boolean, 1, Fixed),
               f(u"ASEC", Integer, 2, Fixed),
               f(u"norms", Boolean, 1, Fixed),
               f(u"eatings", Boolean, 1, Fixed),
               f(u"5week", Long, 4, Fixed)},
              u" ", u" "),
        // 34
        table(u"type_menu",
              {f(u"id", Long, 4, Counter),
               f(u"tname", Text, 255, Variable),
               f(u"status", Long, 4, Fixed),
               f(u"status_diet", Long, 4, Fixed)},
              u"PrimaryKey", u"+id"),
        // 35
        table(u"USERS",
              {f(u"IDU", Long, 4, Counter),
               f(u"NAIM", Text, 50, Variable),
               f(u"ROLE", Byte, 1, Fixed),
               f(u"PSSW", Text, 15, Variable),
               f(u"MEMO", Memo, 0, Variable)},
              u"PrimaryKey", u"+IDU"),
        // 36
        table(u"complect",
              {f(u"IDCOM", Long, 4, Counter),
               f(u"id_card_recipes", Long, 4, Fixed),
               f(u"id_type_menu", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDCOM"),
    };
}

// Further tables: names in upper case (they are found whatever the file's letter case), field 0 is
// the key. Sizes matter for Text fields only. The unit factors `koef` of VREM_TAB_KOL and VREM_OS are
// Double, as ed_izmer.koef is fractional and a whole-number column would truncate it.
QList<TableDeclaration> makeFurtherTables()
{
    // Held in a variable that can still be changed, unlike the base tables, because one entry gets
    // its default values after the list is built. As with the base tables, the place is the
    // number: furtherTable(n) returns element n - 1. New tables therefore belong at the end, where
    // they leave the existing numbers alone, and Schema::FurtherTableCount has to follow.
    QList<TableDeclaration> tables = {
        // 1
        table(u"STORAGES",
              {f(u"IDSS", Long, 4, Counter),
               f(u"name", Text, 255, Variable)},
              u"PrimaryKey", u"+IDSS"),
        // 2
        table(u"FNORMS",
              {f(u"IDF", Long, 4, Counter),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"nfat", Single, 4, Fixed),
               f(u"nprotein", Single, 4, Fixed),
               f(u"ncarbohyd", Single, 4, Fixed),
               f(u"ncalories", Single, 4, Fixed),
               f(u"nB1", Single, 4, Fixed),
               f(u"nB2", Single, 4, Fixed),
               f(u"nCa", Single, 4, Fixed),
               f(u"nC", Single, 4, Fixed),
               f(u"nFe", Single, 4, Fixed)},
              u"PrimaryKey", u"+IDF"),
        // 3
        table(u"NAMETABLE",
              {f(u"IDNT", Long, 4, Counter),
               f(u"namePole", Text, 255, Variable),
               f(u"nomTable", Long, 4, Fixed),
               f(u"xpole", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDNT"),
        // 4
        table(u"VALUTA",
              {f(u"IDVAL", Long, 4, Counter),
               f(u"namev", Text, 255, Variable),
               f(u"shnamev", Text, 50, Variable),
               f(u"status", Boolean, 1, Fixed)},
              u"PrimaryKey", u"+IDVAL"),
        // 5
        table(u"MENUTR",
              {f(u"IDM", Long, 4, Counter),
               f(u"date", DateTime, 4, Fixed),
               f(u"status", Boolean, 1, Fixed),
               f(u"id_ex", Long, 4, Fixed),
               f(u"date_m", DateTime, 4, Fixed),
               f(u"nom_m", Text, 255, Variable)},
              u"PrimaryKey", u"+IDM"),
        // 6
        table(u"MENUTM",
              {f(u"IDTM", Long, 4, Counter),
               f(u"IDM", Long, 4, Fixed),
               f(u"ID_day_menu", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDTM"),
        // 7
        table(u"MENUTR_POINT",
              {f(u"IDMP", Long, 4, Counter),
               f(u"id_product", Long, 4, Fixed),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"id_eating", Long, 4, Fixed),
               f(u"id_card", Long, 4, Fixed),
               f(u"kol", Double, 4, Fixed),
               f(u"kolv", Double, 4, Fixed),
               f(u"output", Single, 4, Fixed),
               f(u"IDM", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDMP"),
        // 8
        table(u"MENUTR1",
              {f(u"IDM1", Long, 4, Counter),
               f(u"date", DateTime, 4, Fixed),
               f(u"stoim", Single, 4, Fixed),
               f(u"status", Boolean, 1, Fixed),
               f(u"id_ex", Long, 4, Fixed),
               f(u"date_m", DateTime, 4, Fixed),
               f(u"nom_m", Text, 255, Variable),
               f(u"nk", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDM1"),
        // 9
        table(u"MENUTM1",
              {f(u"IDTM1", Long, 4, Counter),
               f(u"IDM1", Long, 4, Fixed),
               f(u"ID_day_menu", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDTM1"),
        // 10
        table(u"MENUTR_POINT1",
              {f(u"IDMP1", Long, 4, Counter),
               f(u"id_product", Long, 4, Fixed),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"id_eating", Long, 4, Fixed),
               f(u"id_card", Long, 4, Fixed),
               f(u"kol", Double, 4, Fixed),
               f(u"kolv", Double, 4, Fixed),
               f(u"output", Single, 4, Fixed),
               f(u"ost", Double, 4, Fixed),
               f(u"IDM1", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDMP1"),
        // 11
        table(u"PLSTOIM",
              {f(u"IDPLS", Long, 4, Counter),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"pldate", DateTime, 4, Fixed),
               f(u"stoim", Single, 4, Fixed)},
              u"PrimaryKey", u"+IDPLS"),
        // 12
        table(u"VREMTABLANALIZ",
              {f(u"IDvrem", Long, 4, Counter),
               f(u"tid", Long, 4, Fixed),
               f(u"pid", Long, 4, Fixed),
               f(u"pname", Text, 255, Variable),
               f(u"plano", Single, 4, Fixed),
               f(u"shname", Text, 255, Variable),
               f(u"dname", Text, 255, Variable),
               f(u"id_eating", Long, 4, Fixed),
               f(u"tname", Text, 255, Variable),
               f(u"did", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDvrem"),
        // 13
        table(u"AVTZAK",
              {f(u"IDAvt", Long, 4, Counter),
               f(u"id_storge", Long, 4, Fixed),
               f(u"id_type_menu", Long, 4, Fixed),
               f(u"day", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDAvt"),
        // 14
        table(u"AVTZAK_POINT",
              {f(u"IDAP", Long, 4, Counter),
               f(u"IDAvt", Long, 4, Fixed),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"kol", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDAP"),
        // 15
        table(u"AVTZAK1",
              {f(u"IDAv", Long, 4, Counter),
               f(u"id_storge", Long, 4, Fixed),
               f(u"id_type_menu", Long, 4, Fixed),
               f(u"day", Long, 4, Fixed),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"kol", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDAv"),
        // 16
        table(u"VREM_TAB",
              {f(u"IDVR", Long, 4, Counter),
               f(u"id_product", Long, 4, Fixed),
               f(u"id_ed_izmer", Long, 4, Fixed),
               f(u"quantity", Single, 4, Fixed),
               f(u"idss", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDVR"),
        // 17
        table(u"ZAKAZ",
              {f(u"IDZ", Long, 4, Counter),
               f(u"id_type_menu", Long, 4, Fixed),
               f(u"id_day", Long, 4, Fixed),
               f(u"id_orders", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDZ"),
        // 18
        table(u"CARD_VITAMIN",
              {f(u"IDcv", Long, 4, Counter),
               f(u"id_vitamin", Long, 4, Fixed),
               f(u"id_card_recipes", Long, 4, Fixed),
               f(u"kol", Single, 4, Fixed),
               f(u"kolpr", Single, 4, Fixed)},
              u"PrimaryKey", u"+IDcv"),
        // 19
        table(u"FNORMS_VIT",
              {f(u"idfv", Long, 4, Counter),
               f(u"kol", Single, 4, Fixed),
               f(u"id_vitamin", Long, 4, Fixed),
               f(u"idf", Long, 4, Fixed)},
              u"PrimaryKey", u"+idfv"),
        // 20
        table(u"RECEPTUR",
              {f(u"ID", Long, 4, Counter),
               f(u"namev", Text, 255, Variable),
               f(u"namesh", Text, 100, Variable)},
              u"PrimaryKey", u"+ID"),
        // 21
        table(u"ROOM",
              {f(u"idRoom", Long, 4, Counter),
               f(u"Name", Text, 255, Variable)},
              u"PrimaryKey", u"+idRoom"),
        // 22
        table(u"ROOM_JUR",
              {f(u"IDRJ", Long, 4, Counter),
               f(u"idRoom", Long, 4, Fixed),
               f(u"idObor", Long, 4, Fixed),
               f(u"Prim", Memo, 0, 0)},
              u"PrimaryKey", u"+IDRJ"),
        // 23
        table(u"OBORUDOV",
              {f(u"idObor", Long, 4, Counter),
               f(u"Naim", Text, 255, Variable),
               f(u"Marka", Text, 255, Variable)},
              u"PrimaryKey", u"+idObor"),
        // 24
        table(u"VREMNABVED",
              {f(u"idvremved", Long, 4, Counter),
               f(u"tt", Long, 4, Fixed),
               f(u"ename", Text, 255, Variable),
               f(u"koef", Long, 4, Fixed),
               f(u"fat", Single, 4, Fixed),
               f(u"protein", Single, 4, Fixed),
               f(u"carbohyd", Single, 4, Fixed),
               f(u"calories", Single, 4, Fixed),
               f(u"id", Long, 4, Fixed),
               f(u"pname", Memo, 0, Variable),
               f(u"shname", Text, 255, Variable),
               f(u"quantity", Long, 4, Fixed),
               f(u"nettto", Single, 4, Fixed),
               f(u"ddate", DateTime, 4, Fixed)},
              u"PrimaryKey", u"+idvremved"),
        // 25
        table(u"SEZON",
              {f(u"idSEZ", Long, 4, Counter),
               f(u"id_PRODUCT", Long, 4, Fixed),
               f(u"DAY_N", Long, 4, Fixed),
               f(u"MES_N", Long, 4, Fixed),
               f(u"DAY_O", Long, 4, Fixed),
               f(u"MES_O", Long, 4, Fixed),
               f(u"PROZ", Single, 4, Fixed)},
              u"PrimaryKey", u"+idSEZ"),
        // 26
        table(u"SOBBLUD",
              {f(u"idSO", Long, 4, Counter),
               f(u"id_type_eating", Long, 4, Fixed),
               f(u"id_eating", Long, 4, Fixed),
               f(u"objemMin", Single, 4, Fixed),
               f(u"objemMax", Single, 4, Fixed)},
              u"PrimaryKey", u"+idSO"),
        // 27
        table(u"VREM_OS",
              {f(u"IDosvrem", Long, 4, Counter),
               f(u"pid", Long, 4, Fixed),
               f(u"idss", Long, 4, Fixed),
               f(u"pname", Text, 255, Variable),
               f(u"osted", Single, 4, Fixed),
               f(u"bolll", Boolean, 1, Fixed),
               f(u"koef", Double, 4, Fixed)},
              u"PrimaryKey", u"+IDosvrem"),
        // 28
        table(u"VREM_TAB_KOL",
              {f(u"IDtk", Long, 4, Counter),
               f(u"pid", Long, 4, Fixed),
               f(u"pname", Text, 255, Variable),
               f(u"kol", Single, 4, Fixed),
               f(u"koef", Double, 4, Fixed),
               f(u"eid", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDtk"),
        // 29
        table(u"RASPS_CALL",
              {f(u"IDRC", Long, 4, Counter),
               f(u"id_eating", Long, 4, Fixed),
               f(u"status", Boolean, 1, Fixed),
               f(u"proz1", Long, 4, Fixed),
               f(u"proz2", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDRC"),
        // 30
        table(u"VREMTABLANALIZCALL",
              {f(u"IDvrem", Long, 4, Counter),
               f(u"eid", Long, 4, Fixed),
               f(u"plano", Single, 4, Fixed),
               f(u"dname", Text, 255, Variable),
               f(u"did", Long, 4, Fixed),
               f(u"tid", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDvrem"),
        // 31
        table(u"NORMS_POINT",
              {f(u"IDNP", Long, 4, Counter),
               f(u"id_norms", Long, 4, Fixed),
               f(u"id_eating", Long, 4, Fixed),
               f(u"kol", Single, 4, Fixed)},
              u"PrimaryKey", u"+IDNP"),
        // 32
        table(u"PM_PRINT",
              {f(u"IDPMP", Long, 4, Counter),
               f(u"id", Long, 4, Fixed),
               f(u"pname", Memo, 0, Variable),
               f(u"ename", Text, 255, Variable),
               f(u"nettto", Single, 4, Fixed),
               f(u"bruttto", Single, 4, Fixed)},
              u"PrimaryKey", u"+IDPMP"),
        // 33
        table(u"VREMAUTOZ",
              {f(u"IDVAZ", Long, 4, Counter),
               f(u"id", Long, 4, Fixed),
               f(u"kol1", Single, 4, Fixed),
               f(u"tid", Long, 4, Fixed),
               f(u"id_card_recipes", Long, 4, Fixed),
               f(u"koltip", Long, 4, Fixed),
               f(u"rule_okr", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDVAZ"),
        // 34
        table(u"VREMANPROD",
              {f(u"IDVAPB", Long, 4, Counter),
               f(u"pid", Long, 4, Fixed),
               f(u"pname", Memo, 0, Variable),
               f(u"did", Long, 4, Fixed),
               f(u"cid", Long, 4, Fixed),
               f(u"cidpr", Long, 4, Fixed)},
              u"PrimaryKey", u"+IDVAPB"),
        // 35
        table(u"SORT",
              {f(u"ID", Long, 4, Counter),
               f(u"id_card", Long, 4, 4),
               f(u"ide", Long, 4, 4),
               f(u"sort", Long, 4, 4)},
              u"PrimaryKey", u"+ID"),
        // 36
        table(u"OTDELENIA",
              {f(u"IDO", Long, 4, Counter),
               f(u"naim", Memo, 0, Variable)},
              u"PrimaryKey", u"+IDO"),
        // 37
        table(u"VIDZHIR",
              {f(u"IDzhir", Long, 4, Counter),
               f(u"naim", Memo, 0, Variable)},
              u"PrimaryKey", u"+IDzhir"),
        // 38
        table(u"TIPZHAR",
              {f(u"IDzhar", Long, 4, Counter),
               f(u"naim", Memo, 0, Variable)},
              u"PrimaryKey", u"+IDzhar"),
    };
    // clang-format on
    CollectionSeedNames(tables[19]);
    // By now element 19, which is table 20, RECEPTUR, has its default values: an empty one for ID
    // and a name each for namev and namesh. That element is picked by its number, not by its name,
    // so if a table were inserted before it, the index 19 would have to move as well, or the names
    // would land in another table's declaration.
    return tables;
}

} // namespace

// Maps a type code to the least and greatest number that a field of that type can hold. Both
// bounds are double whatever the type; a double represents the whole numbers of Byte, Integer and
// Long exactly, so a comparison at their very edge is right. A caller has to test for nullopt
// before it reads the bounds: nullopt says that the type has no number range, not that any number
// fits.
std::optional<FieldType::Range> FieldType::numberRange(int type)
{
    switch (type) {
    // Byte is unsigned, unlike the other number types: 255 fits, while 256 and -1 do not.
    case Byte:
        return Range { 0, 255 };
    // The 16-bit range is much narrower than that of a C++ int, so a number that the program holds
    // without trouble may still not fit: 32767 is inside, 32768 is outside.
    case Integer:
        return Range { -32768, 32767 };
    case Long:
        // The decimal point makes both bounds double literals from the start. Without it,
        // 2147483648 would be a whole number too large for a 32-bit int, and the minus sign would
        // be applied to whatever wider type the compiler picks for it.
        return Range { -2147483648.0, 2147483647.0 };
    // The bound is the greatest 64-bit integer, 9223372036854775807, divided by 10000 for the four
    // decimals. The least such integer ends in 808, so the exact lower bound would end in .5808,
    // but a double moves in steps of 0.125 at this size and both spellings give the same value.
    // The last decimals of the bounds are thus approximate.
    case Currency:
        // Four decimals in a 64-bit integer.
        return Range { -922337203685477.5807, 922337203685477.5807 };
    case Single:
        // The lower bound is the negated max(), because min() of a floating-point type is its
        // smallest positive normal number and not its most negative one. Turning a float into a
        // double is exact, so the bounds are precisely those of a float, about 3.4e38 either way.
        // Being inside them says nothing about precision: 0.1 is in range, yet a float holds it
        // with fewer digits than a double.
        return Range { -std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
    case Double:
        // lowest() is the most negative finite double; min() would be a tiny positive number and
        // would shut out zero and all negatives. Every finite double lies within these bounds, and
        // only the infinities lie outside. NaN compares false with both, so a test written as
        // "inside the bounds" refuses it, while one written as "below or above" lets it through.
        return Range { std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max() };
    // Boolean, DateTime, Text and Memo end up here, and so does any code that is no field type,
    // such as the 0 of a FieldDeclaration that was never filled in. A number type added to
    // FieldType needs its own case above, or it would be treated like text.
    default:
        return std::nullopt;
    }
}

// Finds a declared field by name whatever the letter case, so "naim" finds NAIM in USERS. The
// names are tried in order and the first match wins; two fields of one table must therefore differ
// in more than case, or the later one could never be reached. The result points into this
// declaration's own list: it holds only until the declaration is assigned to, its fields are
// changed or it is destroyed.
const FieldDeclaration* TableDeclaration::field(const QString& name) const
{
    // The loop variable has to be a reference. With a copy, the address returned below would be
    // that of a local that is gone when the method returns. Inside the loop `f` is this variable
    // and hides the helper function of the same name.
    for (const FieldDeclaration& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    // Null tells the caller that the table declares no such field, so the result has to be tested
    // before it is used. An empty list of fields ends here too.
    return nullptr;
}

namespace Schema {

// Gives access to a list that is built once and then shared by all callers. The reference stays
// valid until the program ends, so it can be kept without copying, and so can pointers that
// field() returns from it.
const TableDeclaration& baseTable(int position)
{
    // A static local is built on the first call, and the language guarantees that this happens
    // once even when several threads arrive together. It also lets other static objects ask for a
    // table during start-up, which a global list in this source could not promise. Being const,
    // the list is never detached or moved by Qt's implicit sharing, so references into it stay
    // good.
    static const QList<TableDeclaration> tables = makeBaseTables();
    // Q_ASSERT disappears when QT_NO_DEBUG is defined, so in such a build the range is entirely
    // the caller's duty. There is no null result to fall back on, as the function returns a
    // reference: a number that comes from outside has to be checked before the call.
    Q_ASSERT(position >= 1 && position <= tables.size());
    // Positions count from 1 and the list from 0: position 1 is element 0, type_meal, and position
    // 36 is element 35, complect.
    return tables[position - 1];
}

// Works like baseTable(), but accepts any number and answers with a pointer, so a caller can ask
// without knowing the range and must test for null. Tables 37 and 38 are returned like the others;
// a loop that creates tables has to stop at Schema::CreatedFurtherTableCount by itself.
const TableDeclaration* furtherTable(int number)
{
    // The builder sets the default values of table 20 before it returns, so callers see only the
    // finished list. Nothing that the builder calls may ask for furtherTable() in turn: entering
    // this initialisation again while it is running is undefined behaviour.
    static const QList<TableDeclaration> tables = makeFurtherTables();
    // The limit is the real length of the list, not the constant, so the access below stays within
    // the list even while the two differ. With 38 tables, 0 and 39 give null, while 38 gives
    // TIPZHAR.
    if (number < 1 || number > tables.size())
        return nullptr;
    return &tables[number - 1];
}

} // namespace Schema

// Gives the caller a declaration of its own, which it may change without touching the shared one.
// An unknown number is not reported: a fresh declaration then keeps its empty table name, which
// the caller can test, but one reused from an earlier call still holds the earlier table and looks
// like a valid answer.
void FurtherTableLayout(int number, TableDeclaration& declaration)
{
    // The assignment replaces the name, fields, default values and indexes together, so nothing of
    // the table held before is mixed in. Pointers obtained earlier from the target's field() are
    // no longer valid after it. The strings and lists are implicitly shared by Qt, so the copy
    // costs little until one side is changed.
    if (const TableDeclaration* t = Schema::furtherTable(number))
        declaration = *t;
}

// Sets only the default values and leaves the name, fields and indexes alone. It does not look at
// which table it is given: the three values suit a table whose fields are a key followed by two
// text fields, as in RECEPTUR. Calling it again gives the same result, since the list is replaced
// and not extended.
void CollectionSeedNames(TableDeclaration& declaration)
{
    // The first element only keeps the place of the key, so that each name has the same index as
    // its field: 1 for namev, 2 for namesh. Without it the first name would fall on the key ID and
    // namesh would get none. The seven letters fit both fields, which allow 255 and 100
    // characters.
    declaration.defaultValues = { QString(), QStringLiteral("Сборник"), QStringLiteral("Сборник") };
}
