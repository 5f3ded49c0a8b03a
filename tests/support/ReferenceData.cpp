/*
 * Fills a test database with a small linked set of kitchen records: dictionaries, products, dish
 * cards, stock, documents and menus. The seeding runs through one insert helper, which turns
 * column and value pairs into a parameterised statement and gives back the new row's id. Those ids
 * are stored in the returned structure or in locals and become the foreign keys of later rows, so
 * parents have to be inserted before their children. A failed insert is reported to GoogleTest
 * without stopping the run, and its id is then 0. A separate helper adds a bare day menu and runs
 * the refill-after-issue step on it.
 */
#include "support/ReferenceData.h"

#include "sql/Sql.h"

#include <QStringList>
#include <gtest/gtest.h>

// Column and table names are put into the SQL text in double quotes, which keeps their case and
// lets names such as №docum through, while values are only ever bound. For example, tname and
// status for type_menu give INSERT INTO "type_menu" ("tname","status") VALUES (?,?).
qint64 InsertRow(Database& db, const QString& table, Values values)
{
    // The three lists grow together, one entry per pair, so the nth mark, the nth column and the
    // nth parameter belong together.
    QStringList columns, marks;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << QStringLiteral("\"%1\"").arg(column);
        marks << QStringLiteral("?");
        params << value;
    }
    // The three-argument form of arg substitutes in a single pass, so a percent sign inside a name
    // is not taken for another placeholder.
    const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    const bool ok = Sql::execute(db, sql, params);
    EXPECT_TRUE(ok) << sql.toStdString();
    // The last id is read only after a successful insert, since after a failed one it could belong
    // to an earlier row. Callers that go on after a 0 link their children to no real parent.
    return ok ? Sql::lastInsertId(db) : 0;
}

// Adds a new day_menu row on each call, so calling twice for one day leaves two menus with that
// date. An empty result is recorded as a test failure but still returned, so the caller must check
// it before reading the value.
std::optional<RefilledLater> RefilledAfterIssueAt(Database& db, const QDate& day)
{
    // Only the date is set; every other column keeps whatever the schema gives it.
    const qint64 menu = InsertRow(db, QStringLiteral("day_menu"), { { QStringLiteral("ddate"), Sql::dateValue(day) } });
    auto refilled = RefilledAfterIssue(db, { menu, DayMenuIssue::By::Dishes });
    EXPECT_TRUE(refilled);
    return refilled;
}

// Nothing is cleared first, so it expects a database that does not yet hold these rows. Tests may
// depend on the exact numbers and on which columns are left out, so change a row only after
// looking at what reads it.
ReferenceData ReferenceData::fill(Database& db)
{
    ReferenceData d;
    const auto row
        = [&db](const char* table, Values values) { return InsertRow(db, QString::fromUtf8(table), values); };
    using S = QString;
    // Decodes the Cyrillic literals as UTF-8, whatever the system locale is.
    const auto t = [](const char* s) { return QString::fromUtf8(s); };

    d.soups = row("type_meal", { { S("tname"), t("Супы") } });
    d.mains = row("type_meal", { { S("tname"), t("Вторые блюда") } });
    d.boiling = row("type_culinary", { { S("cname"), t("Варка") } });
    row("type_culinary", { { S("cname"), t("Жарка") } });
    d.collection = row("RECEPTUR", { { S("namev"), t("Сборник 2017") }, { S("namesh"), t("Сб17") } });
    // This row's status is 1, while the other switched-on flags in this data are mostly -1, so a
    // query comparing with -1 alone would miss it.
    d.menuType = row(
        "type_menu", { { S("tname"), t("Основное") }, { S("status"), 1 }, { S("status_diet"), 0 }, { S("sezon"), 1 } });
    d.dietType = row(
        "type_menu", { { S("tname"), t("Диета") }, { S("status"), 0 }, { S("status_diet"), -1 }, { S("sezon"), 0 } });
    // The three eater types differ in one respect each: staff alone has Pes at -1 and the diet
    // menu, and the retired one alone has status 0 while sharing the children's menu.
    d.kids = row("type_eating",
        { { S("ename"), t("Дети 3-7 лет") }, { S("shname"), t("Д37") }, { S("kod"), t("1") }, { S("Pes"), 0 },
            { S("status"), -1 }, { S("id_type_menu"), d.menuType } });
    d.staff = row("type_eating",
        { { S("ename"), t("Сотрудники") }, { S("shname"), t("Сотр") }, { S("kod"), t("2") }, { S("Pes"), -1 },
            { S("status"), -1 }, { S("id_type_menu"), d.dietType } });
    d.retired = row("type_eating",
        { { S("ename"), t("Архив") }, { S("shname"), t("Арх") }, { S("kod"), t("3") }, { S("Pes"), 0 },
            { S("status"), 0 }, { S("id_type_menu"), d.menuType } });
    // The coefficient is the number of grams in the unit: 2 kg is 2 * 1000 = 2000 g, while grams
    // pass through unchanged with 1.
    d.kg = row("ed_izmer", { { S("ename"), t("кг") }, { S("koef"), 1000 } });
    d.gram = row("ed_izmer", { { S("ename"), t("г") }, { S("koef"), 1 } });
    d.vegetables = row("product_group", { { S("pname"), t("Овощи") } });
    d.dairy = row("product_group", { { S("pname"), t("Молочные") } });
    // Potato alone gets the storage, period, rounding and plpris columns; carrot and milk leave
    // them unset, which gives readers both cases.
    d.potato = row("products",
        { { S("pname"), t("Картофель") }, { S("id_product_group"), d.vegetables }, { S("id_ed_izmer"), d.kg },
            { S("protein"), 2.0 }, { S("fat"), 0.4 }, { S("carbohyd"), 16.3 }, { S("calories"), 77 },
            { S("time_storage"), 5 }, { S("time_period"), 2 }, { S("rule_okr"), 3 }, { S("plpris"), 40 } });
    d.carrot = row("products",
        { { S("pname"), t("Морковь") }, { S("id_product_group"), d.vegetables }, { S("id_ed_izmer"), d.kg },
            { S("protein"), 1.3 }, { S("fat"), 0.1 }, { S("carbohyd"), 6.9 }, { S("calories"), 32 } });
    d.milk = row("products",
        { { S("pname"), t("Молоко") }, { S("id_product_group"), d.dairy }, { S("id_ed_izmer"), d.gram },
            { S("protein"), 3.0 }, { S("fat"), 3.2 }, { S("carbohyd"), 4.7 }, { S("calories"), 58 } });
    d.vitaminC = row("vitamin", { { S("vname"), t("Витамин C") }, { S("shname"), t("C") }, { S("ispCard"), -1 } });
    d.vitaminA = row("vitamin", { { S("vname"), t("Витамин A") }, { S("shname"), t("A") }, { S("ispCard"), -1 } });
    // Iron is the one entry with ispCard at 0, and no product or card below refers to it.
    d.iron = row("vitamin", { { S("vname"), t("Железо") }, { S("shname"), t("Fe") }, { S("ispCard"), 0 } });
    row("vitamin_quantity", { { S("id_product"), d.potato }, { S("id_vitamin"), d.vitaminC }, { S("quantity"), 20 } });
    row("vitamin_quantity", { { S("id_product"), d.carrot }, { S("id_vitamin"), d.vitaminA }, { S("quantity"), 9 } });
    row("replace",
        { { S("id_product"), d.potato }, { S("id_product_replace"), d.carrot }, { S("repl_weight"), 120 },
            { S("pr_weight"), 100 } });

    // Inserts the columns shared by all dishes, then applies the extras with one UPDATE each.
    // Every dish therefore lands in the soups group, the purée included, and the mains group stays
    // without dishes. A failed update is reported by its column name, and the id is returned all
    // the same.
    const auto dish = [&](const char* name, const char* number, Values more = {}) {
        const qint64 id = row("card_recipes",
            { { S("cname"), t(name) }, { S("number"), t(number) }, { S("id_type_meal"), d.soups },
                { S("id_type_culinary"), d.boiling }, { S("id_receptur"), d.collection } });
        for (const auto& [column, value] : more)
            if (!Sql::execute(
                    db, QStringLiteral("UPDATE card_recipes SET \"%1\" = ? WHERE id = ?").arg(column), { value, id }))
                ADD_FAILURE() << column.toStdString();
        return id;
    };
    d.broth = dish("Бульон овощной", "12", { { S("numrec"), 5 }, { S("fat"), 1.0 }, { S("protein"), 2.0 } });
    d.borsch = dish("Борщ", "7",
        { { S("cost"), 30 }, { S("fat"), 4.0 }, { S("protein"), 1.5 }, { S("carbohyd"), 6 }, { S("calories"), 55 } });
    // This card gets no recipe lines and no outputs, so it stands for an empty dish.
    d.puree = dish("Пюре", "3");
    row("recipes",
        { { S("id_card_recipes"), d.broth }, { S("id_product"), d.carrot }, { S("brutto"), 40 }, { S("netto"), 30 },
            { S("isCard"), 0 }, { S("isVariant"), 0 }, { S("isComment"), 0 } });
    // The id is kept because the carrot variant below points back to this line through
    // id_MainCard. Both have a net weight of 40, from 50 gross for potato and 45 for carrot.
    const qint64 main = row("recipes",
        { { S("id_card_recipes"), d.borsch }, { S("id_product"), d.potato }, { S("brutto"), 50 }, { S("netto"), 40 },
            { S("isCard"), 0 }, { S("isVariant"), 0 }, { S("isComment"), 0 } });
    // With isCard at -1, id_product holds the id of a dish card, here the broth, and not of a
    // product. Joining it to products without checking the flag could pick an unrelated product
    // with the same number.
    row("recipes",
        { { S("id_card_recipes"), d.borsch }, { S("id_product"), d.broth }, { S("brutto"), 0 }, { S("netto"), 50 },
            { S("isCard"), -1 }, { S("isVariant"), 0 }, { S("isComment"), 0 } });
    row("recipes",
        { { S("id_card_recipes"), d.borsch }, { S("id_product"), d.carrot }, { S("brutto"), 45 }, { S("netto"), 40 },
            { S("isCard"), 0 }, { S("isVariant"), -1 }, { S("isComment"), 0 }, { S("id_MainCard"), main } });
    // A comment line has no product, so id_product is 0 and the weights are left unset.
    row("recipes",
        { { S("id_card_recipes"), d.borsch }, { S("id_product"), 0 }, { S("isCard"), 0 }, { S("isVariant"), 0 },
            { S("isComment"), -1 }, { S("comment"), t("Подавать горячим") } });
    row("output",
        { { S("id_card_recipe"), d.borsch }, { S("id_type_eating"), d.kids }, { S("output1"), 200 },
            { S("output2"), 150 }, { S("output3"), 0 } });
    row("output",
        { { S("id_card_recipe"), d.borsch }, { S("id_type_eating"), d.staff }, { S("output1"), 250 },
            { S("output2"), 0 }, { S("output3"), 0 } });
    // Only the first output is given, so the other two are unset here, unlike the explicit zeros
    // above.
    row("output", { { S("id_card_recipe"), d.borsch }, { S("id_type_eating"), d.retired }, { S("output1"), 300 } });
    row("output", { { S("id_card_recipe"), d.broth }, { S("id_type_eating"), d.kids }, { S("output1"), 100 } });
    row("card_vitamin",
        { { S("id_card_recipes"), d.borsch }, { S("id_vitamin"), d.vitaminC }, { S("kol"), 5 }, { S("kolpr"), 10 } });
    row("complect", { { S("id_card_recipes"), d.borsch }, { S("id_type_menu"), d.menuType } });

    d.breakfast = row("eating", { { S("ename"), t("Завтрак") }, { S("time"), S("08:30:00") } });
    d.lunch = row("eating", { { S("ename"), t("Обед") }, { S("time"), S("13:05:00") } });
    // The spaces around the group name are deliberate data: trimmed, it joins the carrot row into
    // one group of 100 + 100 = 200, while untrimmed the two stay separate groups of 100.
    row("norms",
        { { S("id_type_eating"), d.kids }, { S("id_product"), d.potato }, { S("norm"), 100 },
            { S("gname"), t(" Овощи ") } });
    row("norms",
        { { S("id_type_eating"), d.kids }, { S("id_product"), d.carrot }, { S("norm"), 100 },
            { S("gname"), t("Овощи") } });
    row("norms",
        { { S("id_type_eating"), d.kids }, { S("id_product"), d.milk }, { S("norm"), 50 },
            { S("gname"), t("Молоко") } });
    const qint64 first = row("days", { { S("dname"), t("День 1") }, { S("id_type_menu"), d.menuType } });
    row("days", { { S("dname"), t("День 2") }, { S("id_type_menu"), d.menuType } });
    // The idd_tm text joins the menu type id and the day id with an asterisk, so ids 1 and 1 give
    // "1*1". The day row must exist before this one.
    const qint64 dayMenu = row("day_menu",
        { { S("ddate"), S("2026-03-09") }, { S("status"), -1 }, { S("id_type_menu"), d.menuType }, { S("nom"), 4 },
            { S("idd_tm"), QStringLiteral("%1*%2").arg(d.menuType).arg(first) }, { S("sum"), 1520.5 } });
    d.store = row("STORAGES", { { S("name"), t("Основной") } });
    d.otherStore = row("STORAGES", { { S("name"), t("Овощной") } });
    const qint64 supplier = row("supplier", { { S("sname"), t("ООО Поставка") }, { S("phone"), t("123") } });
    // The sum has four decimals, so rounding to two shows as 12.35.
    const qint64 receipt = row("receipt",
        { { S("rdate"), S("2026-03-01") }, { S("rtime"), S("09:15:00") }, { S("status"), -1 },
            { S("№docum"), t("П-1") }, { S("id_supplier"), supplier }, { S("sum"), 12.3456 } });
    const qint64 lot = row("storage",
        { { S("id_product"), d.potato }, { S("id_ed_izmer"), d.kg }, { S("id_receipt"), receipt },
            { S("IDSS"), d.store }, { S("quantity"), 10 }, { S("cost"), 118 }, { S("status"), 0 } });
    // This lot has no receipt and carries its own date in rddate, whereas the lot above gets its
    // link through id_receipt. It is also counted in grams, so potato stock mixes units: 10 kg and
    // 500 g make 10.5 kg.
    row("storage",
        { { S("id_product"), d.potato }, { S("id_ed_izmer"), d.gram }, { S("IDSS"), d.store }, { S("quantity"), 500 },
            { S("cost"), 0.2 }, { S("status"), -1 }, { S("rddate"), S("2026-02-01") } });
    row("storage",
        { { S("id_product"), d.carrot }, { S("id_ed_izmer"), d.kg }, { S("IDSS"), d.otherStore }, { S("quantity"), 3 },
            { S("cost"), 50 }, { S("status"), -1 } });
    const qint64 expense = row("expence_docum",
        { { S("ddate"), S("2026-03-05") }, { S("dtime"), S("10:00:00") }, { S("status"), -1 },
            { S("№docum"), t("Р-1") }, { S("sum"), 12.3456 } });
    // Draws on the first potato lot, whose stored quantity is not changed here and stays as
    // inserted, at 10.
    row("expense", { { S("id_storage"), lot }, { S("quantity"), 1.2344 }, { S("id_expence_docum"), expense } });
    row("spisanie",
        { { S("wdate"), S("2026-03-06") }, { S("status"), 0 }, { S("№docum"), t("С-1") }, { S("sum"), 7 } });
    row("orders",
        { { S("odate"), S("2026-03-07") }, { S("status"), -1 }, { S("status1"), 0 }, { S("№docum"), t("З-1") },
            { S("sum"), 100 }, { S("id_supplier"), supplier } });
    row("USERS", { { S("NAIM"), t("Оператор") }, { S("ROLE"), 1 }, { S("PSSW"), t("secret") } });
    row("USERS", { { S("NAIM"), t("Админ") }, { S("ROLE"), 0 }, { S("PSSW"), t("secret") } });
    const qint64 norm = row("FNORMS",
        { { S("id_type_eating"), d.kids }, { S("nprotein"), 54 }, { S("nfat"), 60 }, { S("ncarbohyd"), 261 },
            { S("ncalories"), 1800 } });
    row("FNORMS_VIT", { { S("idf"), norm }, { S("id_vitamin"), d.vitaminC }, { S("kol"), 45 } });
    row("PLSTOIM", { { S("id_type_eating"), d.kids }, { S("pldate"), S("2026-03-01") }, { S("stoim"), 150 } });
    row("SOBBLUD",
        { { S("id_type_eating"), d.kids }, { S("id_eating"), d.breakfast }, { S("objemMin"), 400 },
            { S("objemMax"), 550 }, { S("status"), -1 } });
    // Read from the _N pair to the _O pair, the period runs from 1 August to 28 January and
    // crosses the new year. A plain "start <= date <= end" within one year never matches it: 15
    // October belongs to it, 15 March does not.
    row("SEZON",
        { { S("id_PRODUCT"), d.potato }, { S("DAY_N"), 1 }, { S("MES_N"), 8 }, { S("DAY_O"), 28 }, { S("MES_O"), 1 },
            { S("PROZ"), 30 } });
    row("RASPS_CALL", { { S("id_eating"), d.breakfast }, { S("proz1"), 20 }, { S("proz2"), 25 }, { S("status"), -1 } });
    row("RASPS_CALL", { { S("id_eating"), d.lunch }, { S("proz1"), 35 }, { S("proz2"), 40 }, { S("status"), 0 } });
    const qint64 room = row("ROOM", { { S("Name"), t("Кухня") } });
    const qint64 stove = row("OBORUDOV", { { S("Naim"), t("Плита") }, { S("Marka"), t("ПЭ-4") } });
    row("ROOM_JUR", { { S("idRoom"), room }, { S("idObor"), stove }, { S("Prim"), t("у окна") } });
    row("OTDELENIA", { { S("naim"), t("Терапия") } });
    // The figures agree with each other: 20 portions at 0.05 make the 1 in qv.
    row("vitamin_report",
        { { S("vdate"), S("2026-03-05") }, { S("id_vitamin"), d.vitaminC }, { S("id_cards_recipes"), d.borsch },
            { S("quantity_eatings"), 20 }, { S("quantity_vita"), 0.05 }, { S("qv"), 1 }, { S("time1"), S("12:00:00") },
            { S("pro"), 0 } });
    const qint64 requirement
        = row("MENUTR", { { S("date"), S("2026-03-09") }, { S("status"), 0 }, { S("STOIM"), 500 } });
    // Ties the requirement to the day menu inserted earlier; both carry the date 2026-03-09.
    row("MENUTM", { { S("IDM"), requirement }, { S("ID_day_menu"), dayMenu } });
    return d;
}
