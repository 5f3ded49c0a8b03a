/*
 * Fills a further table right after CreateMissingFurtherTables has created it, inside the same
 * transaction. WriteSeedRows chooses the work by table name: fixed rows, rows worked out from data
 * already in the file, or one row of declared defaults. Nothing here looks for rows already in
 * that table, so a second run would double them. A helper stops at the first statement that fails
 * and returns false, leaving the rows written so far to the caller's rollback.
 */
#include "database/SeedRows.h"

#include "database/SchemaCatalog.h"
#include "database/TableDeclaration.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QSqlRecord>

namespace {

// One row of NAMETABLE: {2, 3, u"Наименование"} is stored as nomTable 2, xpole 3 and that caption.
struct SearchCaption {
    int nomTable; // window-state code of the reference list
    int xpole; // column of the list that is searched
    const char16_t* namePole;
};

// clang-format off
const SearchCaption kSearchCaptions[] = {
    {0, 1, u"Наименование"},
    {1, 1, u"Наименование"},
    {2, 1, u"Номер"},
    {2, 3, u"Наименование"},
    {2, 2, u"Номер рецептуры"},
    {3, 1, u"Наименование"},
    {3, 2, u"Краткое наименование"},
    {4, 1, u"Номер"},
    {4, 2, u"Наименование"},
    {4, 13, u"Описание"},
    {7, 1, u"Наименование"},
    {8, 1, u"Группа продуктов"},
    {8, 2, u"Продукт"},
    {10, 1, u"Наименование"},
    {12, 1, u"Наименование"},
    {12, 3, u"Шифр"},
    {13, 1, u"Наименование"},
    {13, 2, u"Краткое наименование"},
    {14, 1, u"Продукт"},
    {15, 1, u"Наименование"},
    {16, 2, u"Витамин"},
    {16, 3, u"Блюдо"},
    {19, 1, u"Продукт"},
    {22, 3, u"Номер"},
    {24, 3, u"Номер"},
    {24, 5, u"Поставщик"},
    {25, 3, u"Номер"},
    {28, 4, u"Номер"},
    {28, 6, u"Поставщик"},
    {29, 1, u"Наименование"},
    {29, 2, u"Контактное лицо"},
    {29, 3, u"Телефон"},
    {29, 4, u"Адрес"},
    {29, 5, u"Директор"},
    {30, 1, u"Наименование"},
    {32, 1, u"Номер"},
    {32, 3, u"Наименование"},
    {32, 2, u"Номер рецептуры"},
    {35, 1, u"Наименование"},
    {36, 1, u"Пользователь"},
    {37, 1, u"Наименование"}
};
// clang-format on

struct SeasonalLoss {
    // With months from 0, { 1, 8, 31, 9, 25 } means 25 percent from 1 September to 31 October.
    int dayFrom;
    int monthFrom; // months count from 0
    int dayTo;
    int monthTo;
    int percent;
};

// The four periods cover the year without a gap: 25 percent from September, 30 from November, 35
// from January, 40 from March to the end of August. The third ends on 29 February, so a leap day
// is covered too.
const SeasonalLoss kPotatoLosses[]
    = { { 1, 8, 31, 9, 25 }, { 1, 10, 31, 11, 30 }, { 1, 0, 29, 1, 35 }, { 1, 2, 31, 7, 40 } };
const SeasonalLoss kRootLosses[] = { { 1, 8, 31, 11, 20 }, { 1, 0, 31, 7, 25 } };

// The nutrients older files keep as columns of card_recipes (and "n" + column of FNORMS).
struct Nutrient {
    // Used in four ways: as the card_recipes column, after "pr_" as its loss column, after "n" as
    // the FNORMS column, and as the short name looked up in vitamin.
    const char* column;
    const char16_t* vname;
    // Must equal column apart from letter case. vitaminId searches by column while a new vitamin
    // is stored under shname; if they differed, each dish would miss the row added before it and
    // add another.
    const char* shname;
};

const Nutrient kNutrients[] = {
    { "ca", u"Кальций", "Ca" },
    { "fe", u"Железо", "Fe" },
    { "b1", u"Витамин В1", "B1" },
    { "b2", u"Витамин В2", "B2" },
    { "c", u"Витамин С", "C" },
};

QString id(const QString& name)
{
    return SchemaCatalog::identifier(name);
}

bool hasColumn(Database& db, const QString& table, const QString& column)
{
    // A failed read also counts as no column, so callers then act as for a file without it.
    const auto columns = SchemaCatalog::columns(db, table);
    if (!columns)
        return false;
    for (const FieldDeclaration& c : *columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first vitamin whose short name is `shname` in any letter case; 0 when none is.
qint64 vitaminId(Database& db, const QString& shname)
{
    // The lowest id wins among several matches. The look-up is repeated for each row written,
    // which lets seedDishVitamins find the vitamins it has just added.
    return LookupValue(&db, QStringLiteral("SELECT id FROM vitamin WHERE lower(shname) = lower(?) ORDER BY id"),
        QStringLiteral("id"), { shname })
        .id(0);
}

// Rows of a query, read whole before the seed writes; nullopt when the query fails.
std::optional<QList<QSqlRecord>> records(Database& db, const QString& sql)
{
    QList<QSqlRecord> out;
    if (!Sql::forEachRow(db, sql, {}, [&](const QSqlQuery& row) { out.append(row.record()); }))
        return std::nullopt;
    return out;
}

bool seedSearchCaptions(Database& db, const QString& table)
{
    for (const SearchCaption& c : kSearchCaptions)
        if (!Sql::execute(db,
                QStringLiteral("INSERT INTO %1 (namePole, nomTable, xpole) VALUES (?, ?, ?)").arg(id(table)),
                { QString::fromUtf16(c.namePole), c.nomTable, c.xpole }))
            return false;
    return true;
}

bool seedSeasonalLosses(Database& db, const QString& table)
{
    // A new file has no product names yet: they come with a later column.
    if (!hasColumn(db, QStringLiteral("products"), QStringLiteral("pname")))
        return true;
    const auto products = records(db, QStringLiteral("SELECT id, pname FROM products ORDER BY id"));
    if (!products)
        return false;
    for (const QSqlRecord& product : *products) {
        // Lower-cased here and not in the query, because SQLite's built-in lower() changes only
        // ASCII letters and would leave Cyrillic capitals as they are.
        const QString name = product.value(1).toString().toLower();
        // The first keyword found decides; "картофель с морковью" is a potato.
        QList<SeasonalLoss> losses;
        if (name.contains(QStringLiteral("картофель")))
            losses = QList<SeasonalLoss>(std::begin(kPotatoLosses), std::end(kPotatoLosses));
        else if (name.contains(QStringLiteral("морковь")) || name.contains(QStringLiteral("свекла")))
            losses = QList<SeasonalLoss>(std::begin(kRootLosses), std::end(kRootLosses));
        // "Картофель молодой" gets four rows and "Свекла" two; a name without a keyword leaves the
        // list empty and gets none.
        for (const SeasonalLoss& l : losses)
            if (!Sql::execute(db,
                    QStringLiteral("INSERT INTO %1 (id_PRODUCT, DAY_N, MES_N, DAY_O, MES_O, PROZ) "
                                   "VALUES (?, ?, ?, ?, ?, ?)")
                        .arg(id(table)),
                    { product.value(0), l.dayFrom, l.monthFrom, l.dayTo, l.monthTo, l.percent }))
                return false;
    }
    return true;
}

// Moves the nutrient columns of every dish into rows, creating the vitamin rows the first dish misses.
bool seedDishVitamins(Database& db, const QString& table)
{
    // The list becomes id, ca, pr_ca, fe, pr_fe and so on, so the amount of nutrient i, counted
    // from 0, stands at 2i + 1 and its loss at 2i + 2: c is read from 9 and 10.
    QStringList select = { QStringLiteral("id") };
    for (const Nutrient& n : kNutrients) {
        const QString column = QString::fromLatin1(n.column);
        const QString loss = QStringLiteral("pr_") + column;
        // NULL in place of a missing loss column keeps those positions steady. The amount columns
        // are not tested: if one is missing, the query fails and the creation of the table is
        // rolled back.
        select << column << (hasColumn(db, QStringLiteral("card_recipes"), loss) ? loss : QStringLiteral("NULL"));
    }
    const bool markVitamins = hasColumn(db, QStringLiteral("vitamin"), QStringLiteral("ispCard"));
    const auto cards
        = records(db, QStringLiteral("SELECT %1 FROM card_recipes ORDER BY id").arg(select.join(QStringLiteral(", "))));
    if (!cards)
        return false;
    for (const QSqlRecord& card : *cards) {
        int column = 1;
        for (const Nutrient& n : kNutrients) {
            // A dish gets a row for each nutrient, even where the amount is NULL.
            const QVariant amount = card.value(column++);
            const QVariant loss = card.value(column++);
            const QString shname = QString::fromLatin1(n.shname);
            qint64 vitamin = vitaminId(db, QString::fromLatin1(n.column));
            if (vitamin == 0) {
                const bool added = markVitamins
                    ? Sql::execute(db, QStringLiteral("INSERT INTO vitamin (vname, shname, ispCard) VALUES (?, ?, -1)"),
                        { QString::fromUtf16(n.vname), shname })
                    : Sql::execute(db, QStringLiteral("INSERT INTO vitamin (vname, shname) VALUES (?, ?)"),
                        { QString::fromUtf16(n.vname), shname });
                if (!added)
                    return false;
                // Has to be read before the next insert, which goes into another table and would
                // change the last id.
                vitamin = Sql::lastInsertId(db);
            }
            // A vitamin id of 0 is stored as NULL, so that the row does not refer to a vitamin
            // numbered 0.
            if (!Sql::execute(db,
                    QStringLiteral("INSERT INTO %1 (id_vitamin, id_card_recipes, kol, kolpr) VALUES (?, ?, ?, ?)")
                        .arg(id(table)),
                    { vitamin ? QVariant(vitamin) : QVariant(), card.value(0), amount, loss }))
                return false;
        }
    }
    return true;
}

// The nutrients of every physiological norm as rows; a nutrient without a vitamin row gets vitamin 0.
bool seedNormVitamins(Database& db, const QString& table)
{
    QStringList select = { QStringLiteral("IDF") };
    for (const Nutrient& n : kNutrients)
        select << QStringLiteral("n") + QString::fromLatin1(n.column);
    const auto norms
        = records(db, QStringLiteral("SELECT %1 FROM FNORMS ORDER BY rowid").arg(select.join(QStringLiteral(", "))));
    if (!norms)
        return false;
    for (const QSqlRecord& norm : *norms) {
        // Position 0 is IDF, and the amounts follow in the order of kNutrients, which both loops
        // share. Unlike the dishes, norms add no vitamins: without a row for fe, the norm is
        // stored as (IDF, 0, nfe).
        int column = 1;
        for (const Nutrient& n : kNutrients)
            if (!Sql::execute(db,
                    QStringLiteral("INSERT INTO %1 (idf, id_vitamin, kol) VALUES (?, ?, ?)").arg(id(table)),
                    { norm.value(0), vitaminId(db, QString::fromLatin1(n.column)), norm.value(column++) }))
                return false;
    }
    return true;
}

// A first row from the declaration's default values. Cards that the upgrade gives collection 1 thus
// have a collection to join, instead of vanishing from the lists that join RECEPTUR.
bool seedDefaultRow(Database& db, const TableDeclaration& table)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    // Default k belongs to field k, and the shorter list sets the end. Field 0 is never written,
    // so a counter there is numbered by SQLite. Defaults "", "A", "", "5" name only fields 1 and
    // 3; the rest become NULL, as columnDefinition declares no default.
    for (qsizetype k = 1; k < table.defaultValues.size() && k < table.fields.size(); ++k) {
        if (table.defaultValues[k].isEmpty())
            continue;
        columns.append(id(table.fields[k].name));
        marks.append(QStringLiteral("?"));
        values.append(table.defaultValues[k]);
    }
    // SQLite does not accept an INSERT with an empty column list, so without a usable default the
    // table stays empty, and that counts as success.
    if (columns.isEmpty())
        return true;
    return Sql::execute(db,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(id(table.CurrentTableName), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
}

} // namespace

bool WriteSeedRows(Database& db, const TableDeclaration& table)
{
    // The comparisons below respect letter case, so a table renamed or respelled in the
    // declarations silently loses its special rows unless its name is changed here too.
    const QString& name = table.CurrentTableName;
    if (name == QLatin1String("OTDELENIA"))
        return Sql::execute(
            db, QStringLiteral("INSERT INTO %1 (naim) VALUES (?)").arg(id(name)), { QStringLiteral("Отделение 1") });
    if (name == QLatin1String("NAMETABLE"))
        return seedSearchCaptions(db, name);
    if (name == QLatin1String("SEZON"))
        return seedSeasonalLosses(db, name);
    if (name == QLatin1String("VALUTA"))
        return Sql::execute(db,
            QStringLiteral("INSERT INTO %1 (namev, shnamev, status) VALUES (?, ?, -1)").arg(id(name)),
            { QStringLiteral("Рубли"), QStringLiteral("руб.") });
    if (name == QLatin1String("STORAGES"))
        return Sql::execute(
            db, QStringLiteral("INSERT INTO %1 (name) VALUES (?)").arg(id(name)), { QStringLiteral("Склад №1") });
    // Needs card_recipes and vitamin to exist already, and may add rows to vitamin as well as to
    // its own table.
    if (name == QLatin1String("CARD_VITAMIN"))
        return seedDishVitamins(db, name);
    if (name == QLatin1String("FNORMS_VIT"))
        return seedNormVitamins(db, name);
    // Only tables not named above get here; default values declared for one of those are not
    // written.
    if (!table.defaultValues.isEmpty())
        return seedDefaultRow(db, table);
    return true;
}
