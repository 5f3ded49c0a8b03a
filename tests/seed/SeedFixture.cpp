/*
 * Supplies the seed tests with small import files and with the means to run them and look at the
 * outcome. The SeedData functions return XML texts that refer to one another by name: norms and
 * recipes name products, meals and vitamins from the products text. A test writes them to disk
 * with writeFile or writePackage, or lets importChanged alter a few places and import the result
 * through ctx. What came of it is then read back from the database with count, value and
 * expectConsistent, and from the two logs with sanpinLog and skippedLines.
 */
#include "SeedFixture.h"

#include "runstate/ProgramFolder.h"
#include "sql/Sql.h"
#include "support/ActionLogLines.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <zip.h>

namespace SeedData {

// Adds the XML header and the root element entities, under which the import functions look for
// their sections. The header declares UTF-8, so the body must be UTF-8 too.
QByteArray file(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>\n" + body + "\n</entities>\n";
}

// The dictionaries that everything else refers to by name, followed by five products. Renaming a
// product, meal or vitamin here breaks the links from norms and collection.
QByteArray products()
{
    // The spellings differ on purpose of coverage: fat is "0,1" in one product and "3.2" in
    // another, and a mark is "true" or "0". Flour, beef and poultry leave out most fields, which
    // exercises absent values.
    return file(R"(
<vitamins>
  <vitamin><vname>Витамин С</vname><shname>C</shname><ispCard>true</ispCard></vitamin>
  <vitamin><vname>Кальций</vname><shname>Ca</shname><ispCard>0</ispCard></vitamin>
</vitamins>
<ed_izmers>
  <ed_izmer><ename>кг</ename><koef>1000</koef></ed_izmer>
  <ed_izmer><ename>шт</ename><koef>0,05</koef></ed_izmer>
</ed_izmers>
<eatings>
  <eating><ename>Завтрак</ename><time>8:00</time></eating>
  <eating><ename>Обед</ename><time>13:00</time></eating>
</eatings>
<type_culinarys>
  <type_culinary><cname>Варка</cname></type_culinary>
</type_culinarys>
<products>
  <product><pname>Картофель</pname><fat>0,1</fat><protein>2</protein><carbohyd>16,3</carbohyd><calories>77</calories>
    <time_storage>30</time_storage><time_period>2</time_period><schif>001</schif><plpris>25,5</plpris>
    <rule_okr>3</rule_okr><procNe>25</procNe><ename>кг</ename><products_group><pname>Овощи</pname></products_group>
    <trueVit>0</trueVit><trueLak>0</trueLak>
    <vitamin_quantitys><vitamin_quantity><quantity>20,5</quantity><shname>C</shname></vitamin_quantity></vitamin_quantitys>
    <sezons><sezon><day_n>1</day_n><mes_n>8</mes_n><day_o>31</day_o><mes_o>9</mes_o><proz>25</proz></sezon></sezons>
  </product>
  <product><pname>Молоко</pname><fat>3.2</fat><protein>2,9</protein><carbohyd>4,7</carbohyd><calories>58</calories>
    <ename>кг</ename><products_group><pname>Молочные продукты</pname></products_group>
    <vitamin_quantitys><vitamin_quantity><quantity>120</quantity><shname>Ca</shname></vitamin_quantity></vitamin_quantitys>
  </product>
  <product><pname>Мука пшеничная</pname><protein>10,3</protein><ename>кг</ename>
    <products_group><pname>Крупы и мука</pname></products_group></product>
  <product><pname>Говядина</pname><fat>16</fat><protein>18,6</protein><ename>кг</ename>
    <products_group><pname>Мясо</pname></products_group></product>
  <product><pname>Мясо птицы</pname><protein>20</protein><ename>кг</ename>
    <products_group><pname>Мясо</pname></products_group></product>
</products>)");
}

// Two types of eaters, one with every section and one with little more than a menu type and a
// single norm. The establishment is the only part that varies, so two files made by this function
// differ in their title alone.
QByteArray norms(const QString& establishment)
{
    // The raw string is cut around the establishment, which has to be converted to UTF-8 to match
    // the header. The meal "ЗАВТРАК" differs in case from the one in products, and "Ужин" isn't
    // there at all, so both kinds of lookup occur.
    return file("<sanpin>" + establishment.toUtf8() + R"(</sanpin>
<replaces>
  <replace><pname>Говядина</pname><pname_replace>Мясо птицы</pname_replace><pr_weight>100</pr_weight><repl_weight>90,5</repl_weight></replace>
</replaces>
<type_eating><shname>Взрослые</shname><ename>Взрослые больные</ename><status>true</status><pes>0</pes><kod>01</kod>
  <type_menu><tname>Основная диета</tname><status>1</status><sumdolpotr>90</sumdolpotr><sezon>0</sezon></type_menu>
  <fnorms><fnorm><nfat>0,125</nfat><nprotein>0,375</nprotein><ncarbohyd>300</ncarbohyd><ncalories>2000</ncalories>
    <fnorms_vits><fnorms_vit><kol>70</kol><shname>C</shname></fnorms_vit></fnorms_vits></fnorm></fnorms>
  <sobbluds><sobblud><objemmin>500</objemmin><objemmax>700,5</objemmax><ename>Обед</ename></sobblud>
    <sobblud><objemmin>300</objemmin><ename>Завтрак</ename></sobblud></sobbluds>
  <normss>
    <norms><norm>300</norm><gname>Овощи</gname><pname>Картофель</pname></norms>
    <norms><norm>80</norm><gname>Мясо</gname><pname>Говядина</pname></norms>
    <norms><norm>40</norm><gname>Мясо</gname><pname>Мясо птицы</pname></norms>
  </normss>
</type_eating>
<type_eating><shname>Дети 3-7 лет</shname><ename>Дети</ename><status>true</status>
  <type_menu><tname>Детская диета</tname><status>1</status><sumdolpotr>100</sumdolpotr><sezon>2</sezon></type_menu>
  <normss><norms><norm>200</norm><gname>Молочные продукты</gname><pname>Молоко</pname></norms></normss>
</type_eating>
<rasps_calls>
  <rasps_call><eating><ename>ЗАВТРАК</ename><time>8:00</time></eating><status>true</status><proz1>25</proz1><proz2>30</proz2><shname>В</shname></rasps_call>
  <rasps_call><eating><ename>Ужин</ename><time>19:00</time></eating><status>false</status><proz1>20</proz1><proz2>25</proz2></rasps_call>
</rasps_calls>
<vitamins>
  <vitamin><vname>Витамин С</vname><isp>True</isp></vitamin>
  <vitamin><vname>Кальций</vname><isp>false</isp></vitamin>
</vitamins>)");
}

// Four recipes and two plan lines whose links are harder than those of a plain list: recipes used
// as ingredients, variants and comments tied to a main ingredient, and a product described inside
// the recipe.
QByteArray collection()
{
    // The order of recipes matters: the soup uses "Клецки", which comes two recipes later, so a
    // link can point forward. The diet "основная диета " differs from its menu type in case and by
    // a trailing space, and "Масло сливочное" is absent from products and carries its own
    // description. The plan calls the recipe without a number "б/н" and adds the meal "Полдник".
    return file(R"(<title>Тестовый сборник</title>
<type_eating><shname>Взрослые</shname>
  <type_menu><tname>Основная диета</tname><status>1</status><status_diet>1</status_diet></type_menu>
  <type_menu><tname>Щадящая диета</tname><status>1</status><sezon>2</sezon><sumdolpotr>95</sumdolpotr></type_menu>
</type_eating>
<recipe><name>Суп с клецками</name><number>12</number><numrec>3</numrec><type>Первые блюда</type><sub-type>Варка</sub-type>
  <author><namev>Тестовый сборник рецептур</namev><namesh>ТСР</namesh><short>ТСР</short></author>
  <instructions>Варить.</instructions>
  <nutrition><fat>2,5</fat><protein>4</protein><carbohyd>12</carbohyd><calories>90</calories><C>3,5</C></nutrition>
  <complect><diet>основная диета </diet><diet>Щадящая диета</diet></complect>
  <weight><type>Взрослые</type><output1>250,5</output1><output2>300</output2><period>1</period></weight>
  <ingredient><name>Картофель</name><isCard>0</isCard><brutto>100</brutto><netto>75</netto></ingredient>
  <ingredient><name>Клецки</name><isCard>1</isCard><Vloj_Number>7</Vloj_Number><brutto>50</brutto><netto>50</netto></ingredient>
</recipe>
<recipe><name>Тесто</name><number>5</number><type>Полуфабрикаты</type>
  <ingredient><name>Мука пшеничная</name><brutto>60</brutto><netto>60</netto></ingredient>
  <ingredient><name>Молоко</name><isVariant>1</isVariant><MainCard>Мука пшеничная</MainCard><brutto>10</brutto><netto>10</netto></ingredient>
  <ingredient><isComment>1</isComment><MainCard>Мука пшеничная</MainCard><comment>просеять</comment></ingredient>
</recipe>
<recipe><name>Клецки</name><number>7</number><type>Полуфабрикаты</type>
  <weight><type>Взрослые</type><output1>50</output1></weight>
  <ingredient><name>Тесто</name><isCard>1</isCard><brutto>60</brutto><netto>55</netto></ingredient>
</recipe>
<recipe><name>Пюре картофельное</name><type>Гарниры</type><orgocen></orgocen>
  <ingredient><name>Картофель</name><isCard>0</isCard><isComment>0</isComment><brutto>130,5</brutto><netto>100</netto></ingredient>
  <ingredient><name>Масло сливочное</name><brutto>5</brutto><netto>5</netto>
    <product><ed_izmer><name>кг</name><koef>1000</koef></ed_izmer><product_group>Жиры</product_group><fat>82,5</fat>
      <time_storage>10</time_storage><Ca>24</Ca><Ретинол>0,6</Ретинол></product></ingredient>
  <ingredient><name>Молоко</name><isVariant>1</isVariant><MainCard>Картофель</MainCard><brutto>20</brutto><netto>20</netto></ingredient>
</recipe>
<plans>
  <planStr><type_menu_Name>Основная диета</type_menu_Name><day><dname>Понедельник</dname></day>
    <eating><ename>Обед</ename><time>13:00</time></eating><type_meal><tname>Первые блюда</tname></type_meal>
    <cards><cname>Суп с клецками</cname><number>12</number><numrec>3</numrec></cards></planStr>
  <planStr><type_menu_Name>Щадящая диета Сезон: (весенне-летний)</type_menu_Name><day><dname>Понедельник</dname></day>
    <eating><ename>Полдник</ename><time>16:00</time></eating>
    <cards><cname>Пюре картофельное</cname><number>б/н</number></cards></planStr>
</plans>)");
}

// A whole package with two norms files, for the tests where an establishment has to be chosen. The
// names of the entries carry the establishment, as does the title inside each file.
PackageFiles package()
{
    return { { "Продукты.xml", products() }, { "СанПиН больницы.xml", norms(QStringLiteral("Больницы")) },
        { "СанПиН санатории.xml", norms(QStringLiteral("Санатории")) }, { "Сборник.xml", collection() } };
}

} // namespace SeedData

// The database has to exist before the import context, which is built from it and from the prompt,
// folder and log of the same test environment.
SeedTest::SeedTest()
    : db(env.createDatabase())
{
    ctx = std::make_unique<ImportContext>(db, env.prompt(), env.session().folder, env.session().log());
}

// Imports the standard texts after replacing given places in them. A change for "СанПиН" with 300
// replaced by another norm, for example, tests one value without a new file. The changes are
// applied one after another, so a later one sees the text left by an earlier one.
StandardDataImportResult SeedTest::importChanged(const QList<FileChange>& changes)
{
    QByteArray products = SeedData::products();
    QByteArray norms = SeedData::norms(QStringLiteral("Больницы"));
    QByteArray collection = SeedData::collection();
    for (const FileChange& c : changes) {
        // A file name other than "Продукты" and "СанПиН" falls through to the collection, so a
        // misspelt name alters the collection's text.
        QByteArray& changed = c.file == "Продукты" ? products : c.file == "СанПиН" ? norms : collection;
        // The text to replace must occur exactly once. With none the test would run on unchanged
        // data and could pass for nothing; with two, replace would alter a second place unnoticed.
        EXPECT_EQ(changed.count(c.from), 1) << c.from.constData();
        changed.replace(c.from, c.to);
    }
    // This package has a single norms file, so no choice between establishments arises, unlike
    // with package.
    return ImportRecipeCollection(*ctx,
        writePackage(QStringLiteral("p.zip"),
            { { "Продукты.xml", products }, { "СанПиН.xml", norms }, { "Сборник.xml", collection } }));
}

// Writes the files into a zip in the test folder and returns its path, which is also returned when
// the archive can't be opened; the test has failed by then.
QString SeedTest::writePackage(const QString& name, const PackageFiles& files)
{
    const QString path = env.file(name);
    int error = 0;
    // The truncate flag drops an archive of that name left by an earlier call, so its entries
    // don't mix with the new ones.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_TRUE(z);
    // EXPECT records the failure but goes on, so a null archive must not reach the calls below.
    if (!z)
        return path;
    for (const auto& [entry, data] : files) {
        // The last argument 0 means libzip neither copies nor frees the bytes. They are read only
        // when the archive is closed, so files must stay unchanged until then; the loop takes
        // references and not copies for the same reason.
        zip_source_t* src = zip_source_buffer(z, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        // The names are Cyrillic, so they are marked as UTF-8 instead of being left to a guess at
        // the encoding. A repeated name replaces the earlier entry.
        EXPECT_GE(zip_file_add(z, entry.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << zip_strerror(z);
    }
    // Closing is what writes the archive to disk, so an error in writing shows up here and not in
    // the loop.
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

// Replaces any earlier file of that name. The file is closed when f goes out of scope, so the
// content is complete by the time the caller gets the path.
QString SeedTest::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = env.file(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

// Counts rows, all of them when where is empty. The table and the condition are pasted into the
// statement while values are bound: count of norms with "id_type_eating = ?" and one id gives the
// norms of that type.
qint64 SeedTest::count(const QString& table, const QString& where, const QVariantList& params)
{
    return value(QStringLiteral("SELECT count(*) FROM %1 %2")
                     .arg(table, where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where),
        params)
        .toLongLong();
}

// Returns the first column of the first row. A failed statement or an empty result fails the test
// and shows the statement.
QVariant SeedTest::value(const QString& sql, const QVariantList& params)
{
    auto q = Sql::select(db, sql, params);
    EXPECT_TRUE(q && q->next()) << sql.toStdString();
    // The check protects the read after such a failure: the invalid variant turns into 0 or an
    // empty string. A NULL in a found row is no failure, so callers can test it with isNull.
    return q && q->isValid() ? q->value(0) : QVariant();
}

// Checks the file itself and then every link in the list below, so that an import which stored an
// id of a missing row is caught even if no test looks at that table.
void SeedTest::expectConsistent()
{
    // A sound database answers with the single row "ok". This check doesn't cover links between
    // tables, hence the list.
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Each entry reads: this column of this table must hold the id of a row in the target.
    const struct {
        const char* table;
        const char* column;
        const char* target;
        // Narrows the rows to check. The column id_product of recipes needs it, since it points to
        // products for a plain ingredient and to card_recipes when isCard is set; comment rows are
        // left out of the product check.
        const char* where;
    } links[] = {
        { "products", "id_ed_izmer", "ed_izmer", "" },
        { "products", "id_product_group", "product_group", "" },
        { "vitamin_quantity", "id_product", "products", "" },
        { "vitamin_quantity", "id_vitamin", "vitamin", "" },
        { "SEZON", "id_PRODUCT", "products", "" },
        { "replace", "id_product", "products", "" },
        { "replace", "id_product_replace", "products", "" },
        { "RASPS_CALL", "id_eating", "eating", "" },
        { "type_eating", "id_type_menu", "type_menu", "" },
        { "FNORMS", "id_type_eating", "type_eating", "" },
        { "FNORMS_VIT", "idf", "FNORMS", "" },
        { "FNORMS_VIT", "id_vitamin", "vitamin", "" },
        { "SOBBLUD", "id_type_eating", "type_eating", "" },
        { "SOBBLUD", "id_eating", "eating", "" },
        { "norms", "id_type_eating", "type_eating", "" },
        { "norms", "id_product", "products", "" },
        { "card_recipes", "id_type_meal", "type_meal", "" },
        { "card_recipes", "id_type_culinary", "type_culinary", "" },
        { "card_recipes", "id_receptur", "RECEPTUR", "" },
        { "CARD_VITAMIN", "id_vitamin", "vitamin", "" },
        { "CARD_VITAMIN", "id_card_recipes", "card_recipes", "" },
        { "complect", "id_card_recipes", "card_recipes", "" },
        { "complect", "id_type_menu", "type_menu", "" },
        { "output", "id_card_recipe", "card_recipes", "" },
        { "output", "id_type_eating", "type_eating", "" },
        { "recipes", "id_card_recipes", "card_recipes", "" },
        { "recipes", "id_product", "products", "AND isCard = 0 AND isComment = 0" },
        { "recipes", "id_product", "card_recipes", "AND isCard <> 0" },
        { "recipes", "id_MainCard", "recipes", "" },
        { "days", "id_type_menu", "type_menu", "" },
        { "plan_menu", "id_day", "days", "" },
        { "plan_menu", "id_eating", "eating", "" },
        { "plan_menu", "id_card_recipes", "card_recipes", "" },
        { "plan_menu", "id_type_meal", "type_meal", "" },
    };
    for (const auto& l : links) {
        // Counts the rows whose link leads nowhere. NULL, 0 and -1 stand for no link and are
        // passed over. The target is matched by rowid, so the query needs no name for its key
        // column. For a product with unit 7 and no such unit the count is 1.
        const QString sql
            = QStringLiteral("SELECT count(*) FROM %1 t WHERE t.%2 IS NOT NULL AND t.%2 NOT IN (0, -1) %4 "
                             "AND NOT EXISTS (SELECT 1 FROM %3 x WHERE x.rowid = t.%2)")
                  .arg(
                      QLatin1String(l.table), QLatin1String(l.column), QLatin1String(l.target), QLatin1String(l.where));
        // The message names the table and column, since the number alone wouldn't show which link
        // broke.
        EXPECT_EQ(value(sql).toLongLong(), 0) << l.table << "." << l.column;
    }
}

// Returns the norms-change log with its entries joined by a bar, which lets a test compare the
// whole log as one string. A missing file gives an empty string, so a test for "nothing logged"
// needs no special case.
QString SeedTest::sanpinLog()
{
    QFile f(env.file(QStringLiteral("logNewSanpin.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // Every entry ends with LF CR LF.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\r\n")));
    // Drops the end of the last entry, three characters, so that no bar follows it.
    text.chop(3);
    // An entry's own line breaks are CR LF; the line feed that ends an entry follows no CR.
    return text.replace(QRegularExpression(QStringLiteral("(?<!\r)\n\r\n")), QStringLiteral("|"));
}

// Removes the file, so the next sanpinLog shows just what was written after this call. It does no
// harm when there is no log yet.
void SeedTest::clearSanpinLog()
{
    QFile::remove(env.file(QStringLiteral("logNewSanpin.txt")));
}

// Picks the lines about records that were not imported out of the action log, in the order
// ActionLogLines gives them. Other entries of the session are left out, so a test can compare the
// number of lines with ctx->skipped().
QStringList SeedTest::skippedLines()
{
    QStringList lines;
    for (const QString& line : ActionLogLines(env.session()))
        if (line.startsWith(QStringLiteral("Импорт данных: не импортировано")))
            lines << line;
    return lines;
}
