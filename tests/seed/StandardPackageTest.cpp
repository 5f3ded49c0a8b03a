// A small standard data package imported into a new database, file by file.
#include "SeedFixture.h"

#include "formats/Packages.h"
#include "imports/StandardDataImport.h"
#include "sql/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Imports small packages and then asks the database, through SQL, what was stored. Some tests run
// the whole import of a zip; others call one step directly, such as reading the products file,
// choosing the norms file or looking for plan menus. Options like the age category and the plan
// menus are set on the context before the import, since they decide which rows are taken. The
// fixture gives each test a new database, so row counts can be compared with fixed numbers.
struct TableCount {
    const char* table;
    qint64 rows;
};

} // namespace

TEST_F(SeedTest, PackageRowsMatchTheSourcesAndLinksResolve)
{
    const auto result = ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
    // The package has four files, but of the two norms files only the one for the establishment is
    // read: products, one norms file and the collection make 3.
    EXPECT_EQ(result.filesImported, 3);
    EXPECT_EQ(result.filesFailed, 0);
    EXPECT_EQ(result.skipped, 0) << skippedLines().join(u'\n').toStdString();
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();

    // The numbers are totals after all the files, not per file. The 6 products, for example,
    // include the butter that is created from a card's ingredient.
    const TableCount counts[]
        = { { "vitamin", 3 }, { "ed_izmer", 2 }, { "eating", 4 }, { "type_culinary", 1 }, { "products", 6 },
              { "product_group", 5 }, { "vitamin_quantity", 4 }, { "SEZON", 1 }, { "replace", 1 }, { "type_eating", 2 },
              { "type_menu", 3 }, { "FNORMS", 1 }, { "FNORMS_VIT", 1 }, { "SOBBLUD", 2 }, { "norms", 4 },
              { "RASPS_CALL", 2 }, { "card_recipes", 4 }, { "RECEPTUR", 2 }, { "type_meal", 3 }, { "CARD_VITAMIN", 1 },
              { "complect", 2 }, { "output", 2 }, { "recipes", 9 }, { "days", 2 }, { "plan_menu", 2 } };
    for (const TableCount& c : counts)
        EXPECT_EQ(count(QLatin1String(c.table)), c.rows) << c.table;
    // Five lists of the products file, one norms file, three sections of the collection.
    EXPECT_EQ(ctx->FillProgress, 10);
    expectConsistent();
    // The unpacked files are gone once read.
    EXPECT_TRUE(QDir(Packages::unpackFolder(env.session().folder)).entryList(QDir::Files).isEmpty());
}

// The sources write numbers, times and flags as text; these checks fix the form in which they
// reach the columns.
TEST_F(SeedTest, PackageValuesAreReadAsTheFilesWriteThem)
{
    (void)ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT plpris FROM products WHERE pname = 'Картофель'")).toDouble(), 25.5);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT fat FROM products WHERE pname = 'Молоко'")).toDouble(), 3.2);
    // Times are kept as text with seconds, so the comparison is with the full "08:00:00".
    EXPECT_EQ(value(QStringLiteral("SELECT TIME FROM eating WHERE ename = 'Завтрак'")).toString(),
        QStringLiteral("08:00:00"));
    // A true flag is stored as -1 and a false one as 0. Queries on flags should therefore ask for
    // `<> 0`; a test for `= 1` would find nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT ispCard FROM vitamin WHERE shname = 'C'")).toInt(), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT ispCard FROM vitamin WHERE shname = 'Ca'")).toInt(), 0);
    // Halves go to the even digit; whole-number columns are rounded the same way.
    EXPECT_FLOAT_EQ(value(QStringLiteral("SELECT nfat FROM FNORMS")).toFloat(), 0.12f);
    // With two decimals, 0.375 lies halfway between 0.37 and 0.38 and goes up to the even 8, while
    // 0.125 goes down to 0.12. Rounding halves up would give 0.13 for the latter, so the two
    // checks together tell the rules apart.
    EXPECT_FLOAT_EQ(value(QStringLiteral("SELECT nprotein FROM FNORMS")).toFloat(), 0.38f);
    EXPECT_EQ(value(QStringLiteral("SELECT output1 FROM output o JOIN card_recipes c ON c.id = o.id_card_recipe "
                                   "WHERE c.cname = 'Суп с клецками'"))
                  .toInt(),
        250);
    EXPECT_EQ(value(QStringLiteral("SELECT proz1 FROM RASPS_CALL r JOIN eating e ON e.id = r.id_eating "
                                   "WHERE e.ename = 'Ужин'"))
                  .toInt(),
        20);
    // A meal written in capitals is the stored one.
    EXPECT_EQ(count(QStringLiteral("eating"), QStringLiteral("lower(ename) = 'завтрак'")), 1);
    // The card without a number, and its empty evaluation.
    EXPECT_EQ(value(QStringLiteral("SELECT number || '|' || orgOc FROM card_recipes WHERE cname = 'Пюре картофельное'"))
                  .toString(),
        QStringLiteral("б/н| "));
    // The new menu type of the norms file gets the share 100 in a new database.
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT sumdolpotr FROM type_menu WHERE tname = 'Основная диета'")).toDouble(), 100);
    // -1 is the stored form of true, as with the vitamins above.
    EXPECT_EQ(value(QStringLiteral("SELECT status_diet FROM type_menu WHERE tname = 'Основная диета'")).toInt(), -1);
    // A product created from a card's ingredient, with its unit, group and vitamins.
    EXPECT_EQ(value(QStringLiteral(
                        "SELECT e.ename || '|' || g.pname || '|' || p.time_storage FROM products p "
                        "JOIN ed_izmer e ON e.id = p.id_ed_izmer JOIN product_group g ON g.id = p.id_product_group "
                        "WHERE p.pname = 'Масло сливочное'"))
                  .toString(),
        QStringLiteral("кг|Жиры|10"));
    // A vitamin that arrives with a card's product is added but not marked as in use.
    EXPECT_EQ(value(QStringLiteral("SELECT ispCard FROM vitamin WHERE shname = 'Ретинол'")).toInt(), 0);
}

// A link to a card further down the file cannot be filled in while its line is first read, as that
// card has no id yet. The chain of soup, dumplings and dough checks this twice, the middle card
// being both a target and a source.
TEST_F(SeedTest, NestedCardsStandingLaterInTheFileAreLinked)
{
    (void)ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
    // The soup names the dumplings, which stand later and name the dough in their turn.
    auto nested = [&](const QString& card) {
        // On a line with isCard set, id_product holds the id of a card, not of a product, so it is
        // joined to card_recipes a second time. Joining products here could find an unrelated row
        // with the same id.
        return value(QStringLiteral("SELECT n.cname FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
                                    "JOIN card_recipes n ON n.id = r.id_product WHERE r.isCard <> 0 AND c.cname = ?"),
            { card })
            .toString();
    };
    EXPECT_EQ(nested(QStringLiteral("Суп с клецками")), QStringLiteral("Клецки"));
    EXPECT_EQ(nested(QStringLiteral("Клецки")), QStringLiteral("Тесто"));
}

TEST_F(SeedTest, VariantAndCommentLinesFindTheirMainLine)
{
    (void)ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
    // Despite its name, id_MainCard holds the id of another line of `recipes`. The left joins and
    // coalesce keep a line whose main line is not found, giving an empty name instead of no row.
    // %1 takes the flag column, which cannot be a bound parameter; the card name is bound.
    const QString mainOf
        = QStringLiteral("SELECT coalesce(p.pname, '') FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
                         "LEFT JOIN recipes m ON m.id = r.id_MainCard LEFT JOIN products p ON p.id = m.id_product "
                         "WHERE c.cname = ? AND r.%1 <> 0");
    EXPECT_EQ(value(mainOf.arg(QStringLiteral("isVariant")), { QStringLiteral("Тесто") }).toString(),
        QStringLiteral("Мука пшеничная"));
    EXPECT_EQ(value(mainOf.arg(QStringLiteral("isComment")), { QStringLiteral("Тесто") }).toString(),
        QStringLiteral("Мука пшеничная"));
    // A second card with a variant shows that the main line is found within the right card:
    // potatoes here, flour in the dough.
    EXPECT_EQ(value(mainOf.arg(QStringLiteral("isVariant")), { QStringLiteral("Пюре картофельное") }).toString(),
        QStringLiteral("Картофель"));
}

TEST_F(SeedTest, ASecondImportOfTheProductsFileAddsNothing)
{
    // ImpProducts reads the XML file itself, so no zip is needed and neither norms nor collection
    // add rows to the counts.
    const QString path = writeFile(QStringLiteral("Продукты.xml"), SeedData::products());
    ASSERT_TRUE(ImpProducts(*ctx, path));
    const char* tables[] = { "vitamin", "ed_izmer", "eating", "type_culinary", "products", "product_group",
        "vitamin_quantity", "SEZON" };
    QList<qint64> before;
    for (const char* t : tables)
        before << count(QLatin1String(t));
    // Names differ only in letter case: still the same rows.
    ASSERT_TRUE(ImpProducts(*ctx,
        writeFile(QStringLiteral("Продукты2.xml"),
            SeedData::products().replace("Картофель", "КАРТОФЕЛЬ").replace("Молоко", "молоко"))));
    // `before` was filled in the order of `tables`, so the same index names the same table in
    // both.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(count(QLatin1String(tables[i])), before[i]) << tables[i];
}

TEST_F(SeedTest, TheNormsFileOfTheEstablishmentIsChosen)
{
    // `establishment` is 0 for hospitals and 1 for sanatoriums, and `chosen` is the bare file name
    // expected, empty when no file should be found.
    const struct {
        const char* name;
        int establishment;
        PackageFiles files;
        const char* chosen;
    } cases[] = {
        { "sanatorium among both", 1,
            { { "СанПиН 1.xml", SeedData::norms(QStringLiteral("Больницы")) },
                { "СанПиН 2.xml", SeedData::norms(QStringLiteral("Санатории")) } },
            "СанПиН 2.xml" },
        { "hospital among both", 0,
            { { "СанПиН 1.xml", SeedData::norms(QStringLiteral("Санатории")) },
                { "СанПиН 2.xml", SeedData::norms(QStringLiteral("Больницы")) } },
            "СанПиН 2.xml" },
        { "only the other file: the last candidate", 1,
            { { "СанПиН 1.xml", SeedData::norms(QStringLiteral("Больницы")) } }, "СанПиН 1.xml" },
        { "letter case of the word counts", 0,
            { { "СанПиН 1.xml", SeedData::norms(QStringLiteral("больницы")) },
                { "СанПиН 2.xml", SeedData::norms(QStringLiteral("Санатории")) } },
            "СанПиН 2.xml" },
        { "the word in the file name counts its case", 0,
            { { "санпин.xml", SeedData::norms(QStringLiteral("Больницы")) } }, "" },
    };
    for (const auto& c : cases) {
        // The cases share one zip name and one folder, so they rely on Unzip leaving nothing of
        // the case before. The last case shows it: it expects no file, although earlier cases
        // unpacked names that do contain "СанПиН".
        ASSERT_TRUE(Unzip(env.prompt(), env.session().folder, writePackage(QStringLiteral("n.zip"), c.files)))
            << c.name;
        // The name must contain the first word, and the content decides between the candidates by
        // the second. In the fourth case "больницы" does not match "Больницы" and the other file
        // is for sanatoriums, so neither fits and the last candidate, "СанПиН 2.xml", is taken.
        const QString found = FindXmlFile(env.session().folder, QStringLiteral("СанПиН"),
            c.establishment == 0 ? QStringLiteral("Больницы") : QStringLiteral("Санатории"));
        EXPECT_EQ(QFileInfo(found).fileName(), QString::fromUtf8(c.chosen)) << c.name;
    }
}

TEST_F(SeedTest, AgeCategoryFiltersTheTypesOfEaters)
{
    ctx->AgeCategory = 1;
    (void)ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
    // group_concat joins all the names into one text, so any further type of eater would show up
    // after a comma and fail the comparison.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(shname) FROM type_eating")).toString(),
        QStringLiteral("Дети 3-7 лет"));
    // The collection's adult menu types are not taken either.
    EXPECT_EQ(count(QStringLiteral("type_menu"), QStringLiteral("tname = 'Щадящая диета'")), 0);
}

TEST_F(SeedTest, PlansAreSkippedWhenNotAskedFor)
{
    ctx->FillPlanMenu = false;
    (void)ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
    EXPECT_EQ(count(QStringLiteral("plan_menu")), 0);
    EXPECT_EQ(count(QStringLiteral("days")), 0);
    // Cards must still be there; otherwise the empty plan tables could simply mean that the import
    // failed.
    EXPECT_GT(count(QStringLiteral("card_recipes")), 0);
}

// The answer is false in three different situations: a collection without plans, a package without
// a collection, and no package at all. Only the last two give the user a message.
TEST_F(SeedTest, HasPlansTellsWhetherTheCollectionHoldsReadyPlanMenus)
{
    EXPECT_TRUE(
        HasPlans(env.prompt(), env.session().folder, writePackage(QStringLiteral("p.zip"), SeedData::package())));
    // The check has to unpack the zip to look inside, and must remove what it unpacked, as the
    // import does.
    EXPECT_TRUE(QDir(Packages::unpackFolder(env.session().folder)).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(HasPlans(env.prompt(), env.session().folder,
        writePackage(QStringLiteral("q.zip"), { { "Сборник.xml", SeedData::file("<title>Т</title>") } })));
    // A collection without plan menus is a normal answer, not an error. This has to be checked
    // before the calls below add their messages.
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    EXPECT_FALSE(HasPlans(env.prompt(), env.session().folder,
        writePackage(QStringLiteral("r.zip"), { { "Продукты.xml", SeedData::products() } })));
    EXPECT_TRUE(env.prompt().messageTexts().last().startsWith(QStringLiteral("Обнаружены ошибки в формате файла.")));
    // This zip is never written, so only its path exists.
    EXPECT_FALSE(HasPlans(env.prompt(), env.session().folder, env.file(QStringLiteral("нет.zip"))));
    EXPECT_EQ(env.prompt().messageTexts().last(), QStringLiteral("Файл не был найден."));
}
