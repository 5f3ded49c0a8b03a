// A crafted standard data package through the import a new database runs: every number of its files is
// stored exactly as the file writes it or refused and told, with its file, element, field and reason; none
// is stored as the number its text begins with, as 0, or past its column's range.
#include "SeedFixture.h"

#include "imports/StandardDataImport.h"
#include "sql/Sql.h"

#include <optional>

namespace {

struct Crafted {
    const char* element; // a product's element, or "koef" of a unit, "proz" of a season, "quantity" of a vitamin
    const char* text;
    std::optional<double> stored; // nullopt: refused
};

// The column a crafted element is stored in, read back by the product's (or unit's) name.
QString storedSql(const char* element)
{
    const QByteArray e(element);
    if (e == "koef")
        return QStringLiteral("SELECT koef AS v FROM ed_izmer WHERE ename = ?");
    if (e == "proz")
        return QStringLiteral(
            "SELECT s.PROZ AS v FROM SEZON s JOIN products p ON p.id = s.id_PRODUCT WHERE p.pname = ?");
    if (e == "quantity")
        return QStringLiteral("SELECT q.quantity AS v FROM vitamin_quantity q JOIN products p ON p.id = q.id_product "
                              "WHERE p.pname = ?");
    return QStringLiteral("SELECT %1 AS v FROM products WHERE pname = ?").arg(QString::fromLatin1(element));
}

QByteArray productOf(int i, const Crafted& c)
{
    const QByteArray name = "Продукт " + QByteArray::number(i);
    const QByteArray e(c.element);
    if (e == "koef")
        return "<ed_izmer><ename>" + name + "</ename><koef>" + c.text + "</koef></ed_izmer>";
    QByteArray body = "<product><pname>" + name + "</pname><ename>кг</ename>";
    if (e == "proz")
        body += "<sezons><sezon><day_n>1</day_n><mes_n>6</mes_n><day_o>30</day_o><mes_o>8</mes_o><proz>"
            + QByteArray(c.text) + "</proz></sezon></sezons>";
    else if (e == "quantity")
        body += "<vitamin_quantitys><vitamin_quantity><quantity>" + QByteArray(c.text)
            + "</quantity><shname>C</shname></vitamin_quantity></vitamin_quantitys>";
    else
        body += "<" + e + ">" + c.text + "</" + e + ">";
    return body + "</product>";
}

// A database and an import of its own for each crafted file.
struct Fresh : SeedTest {
    void TestBody() override { }
    using SeedTest::count;
    using SeedTest::ctx;
    using SeedTest::env;
    using SeedTest::writePackage;
};

} // namespace

TEST_F(SeedTest, ACraftedPackagesNumbersAreStoredExactlyOrRefusedAndTold)
{
    const Crafted cases[] = {
        // Decimal forms a file writes, stored exactly.
        { "fat", "3.25", 3.25 },
        { "fat", "3,25", 3.25 },
        { "fat", " 7 ", 7 },
        { "plpris", "1 234,5", 1234.5 },
        { "plpris", "0", 0 },
        { "procNe", "100", 100 },
        { "time_storage", "2,0", 2 },
        { "rule_okr", "2", 2 },
        { "koef", "0,05", 0.05 },
        { "proz", "12,5", 12.5 },
        { "quantity", "20,5", 20.5 },
        // Texts that only begin with a number, or are no number at all.
        { "fat", "5abc", std::nullopt },
        { "fat", "0x10", std::nullopt },
        { "fat", "1,234.5", std::nullopt },
        { "protein", "1e3", std::nullopt },
        { "calories", "NaN", std::nullopt },
        { "calories", "inf", std::nullopt },
        { "calories", "1e400", std::nullopt },
        { "koef", "1,234.5", std::nullopt },
        { "proz", "abc", std::nullopt },
        { "proz", "NaN", std::nullopt },
        { "proz", "inf", std::nullopt },
        { "proz", "1e400", std::nullopt },
        { "quantity", "12 мг", std::nullopt },
        // Numbers past their columns' ranges.
        { "plpris", "-5", std::nullopt },
        { "plpris", "1000000000000", std::nullopt },
        { "procNe", "500", std::nullopt },
        { "fat", "-1", std::nullopt },
        { "koef", "1e39", std::nullopt },
        { "koef", "340282350000000000000000000000000000000000", std::nullopt },
        { "koef", "-50", std::nullopt },
        { "rule_okr", "2147483647", std::nullopt },
        { "rule_okr", "9", std::nullopt },
        { "time_period", "0", std::nullopt },
        { "time_storage", "2,5", std::nullopt },
        { "time_storage", "99999999999", std::nullopt },
        { "proz", "150", std::nullopt },
    };
    QByteArray units;
    QByteArray products;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        (QByteArray(cases[i].element) == "koef" ? units : products) += productOf(i, cases[i]) + "\n";
    const QByteArray file = SeedData::file(R"(<vitamins><vitamin><vname>Витамин С</vname><shname>C</shname>
<ispCard>true</ispCard></vitamin></vitamins><ed_izmers><ed_izmer><ename>кг</ename><koef>1000</koef></ed_izmer>
)" + units
        + "</ed_izmers><products>" + products + "</products>");
    const auto result = ImportRecipeCollection(*ctx,
        writePackage(QStringLiteral("p.zip"),
            { { "Продукты.xml", file }, { "СанПиН.xml", SeedData::norms(QStringLiteral("Больницы")) },
                { "Сборник.xml", SeedData::collection() } }));
    EXPECT_EQ(result.filesImported, 3);
    const QStringList told
        = env.prompt().messages.isEmpty() ? QStringList() : env.prompt().messages.last().text.split(u'\n');
    int refused = 0;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Crafted& c = cases[i];
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        const QString name = QStringLiteral("Продукт %1").arg(i);
        const LookupResult stored = LookupValue(&db, storedSql(c.element), QStringLiteral("v"), { name });
        ASSERT_FALSE(stored.failed());
        if (c.stored) {
            ASSERT_TRUE(stored.hasValue());
            EXPECT_DOUBLE_EQ(stored.value().toDouble(), *c.stored);
            continue;
        }
        ++refused;
        EXPECT_FALSE(stored.hasValue()) << stored.value().toString().toStdString();
        // Told with its file, element, field and reason; the row is not written at all.
        const QString value = QStringLiteral("«%1»").arg(QString::fromUtf8(c.text));
        const QStringList lines = ctx->skippedLines().filter(QStringLiteral("файл Продукты.xml, элемент entities/"));
        EXPECT_EQ(lines.filter(value).filter(QString::fromLatin1(c.element)).size(), 1)
            << ctx->skippedLines().join(u'\n').toStdString();
    }
    // Every refusal of the products file is one of the crafted values (the norms file then misses some products).
    EXPECT_EQ(ctx->skippedLines().filter(QStringLiteral("файл Продукты.xml")).size(), refused)
        << ctx->skippedLines().join(u'\n').toStdString();
    // The person is told the count and the first refusals themselves, each with its file, element and reason.
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.at(0),
        QStringLiteral("Часть стандартных данных не импортирована: пропущено записей: %1. "
                       "Подробности записаны в журнал действий.")
            .arg(result.skipped));
    EXPECT_EQ(told.at(1),
        QStringLiteral("файл Продукты.xml, элемент entities/ed_izmers/ed_izmer[3]: значение «1,234.5» поля koef не "
                       "подходит: не число"));
    expectConsistent();
}

// The norms file's and the collection file's numbers and switches through the same import: a crafted
// value is refused and told with its file, element and field, and nothing of it is stored.
TEST_F(SeedTest, ANormsOrCollectionFilesBadValueIsRefusedAndTold)
{
    const struct {
        const char* file; // "СанПиН" or "Сборник"
        const char* from;
        const char* to;
        const char* what; // the value and the field the told line names
        const char* field;
        const char* table; // rows of it `where` picks must be none once the value is refused
        const char* where;
    } cases[] = {
        { "СанПиН", "<nfat>0,125</nfat>", "<nfat>5abc</nfat>", "«5abc»", "nfat", "FNORMS", "1" },
        { "СанПиН", "<kol>70</kol>", "<kol>1e400</kol>", "«1e400»", "kol", "FNORMS_VIT", "1" },
        { "СанПиН", "<objemmin>500</objemmin>", "<objemmin>-5</objemmin>", "«-5»", "objemmin", "SOBBLUD",
            "objemMin < 0 OR objemMax = 700.5" },
        { "СанПиН", "<norm>300</norm>", "<norm>0x10</norm>", "«0x10»", "norm", "norms", "norm IN (0, 16, 300)" },
        { "СанПиН", "<proz1>25</proz1>", "<proz1>2,5</proz1>", "«2,5»", "proz1", "RASPS_CALL", "proz1 IN (2, 3, 25)" },
        { "СанПиН", "<status>true</status><proz1>", "<status>abc</status><proz1>", "«abc»", "status", "RASPS_CALL",
            "proz1 = 25" },
        { "СанПиН", "<status>true</status><pes>0</pes>", "<status>Yes</status><pes>0</pes>", "«Yes»", "status",
            "type_eating", "shname = 'Взрослые'" },
        { "Сборник", "<sumdolpotr>95</sumdolpotr>", "<sumdolpotr>1e3</sumdolpotr>", "«1e3»", "sumdolpotr", "type_menu",
            "sumdolpotr IN (1, 1000)" },
        { "Сборник", "<sezon>2</sezon><sumdolpotr>95", "<sezon>2,5</sezon><sumdolpotr>95", "«2,5»", "sezon",
            "type_menu", "tname = 'Щадящая диета' AND sezon = 2" },
        { "СанПиН", "<repl_weight>90,5</repl_weight>", "<repl_weight>90,5г</repl_weight>", "«90,5г»", "repl_weight",
            "replace", "1" },
        { "СанПиН", "<pr_weight>100</pr_weight>", "<pr_weight>1e39</pr_weight>", "«1e39»", "pr_weight", "replace",
            "1" },
        { "Сборник", "<nutrition><fat>2,5</fat>", "<nutrition><fat>5abc</fat>", "«5abc»", "fat", "card_recipes",
            "cname = 'Суп с клецками'" },
        { "Сборник", "<C>3,5</C>", "<C>-3,5</C>", "«-3,5»", "C", "card_recipes", "cname = 'Суп с клецками'" },
        // A vitamin's loss is a per cent of it; a new product's vitamin is held to its column.
        { "Сборник", "<C>3,5</C>", "<C kolpr=\"150\">3,5</C>", "«150»", "kolpr", "CARD_VITAMIN", "kolpr > 100" },
        { "Сборник", "<C>3,5</C>", "<C kolpr=\"abc\">3,5</C>", "«abc»", "kolpr", "card_recipes",
            "cname = 'Суп с клецками'" },
        { "Сборник", "<Ca>24</Ca>", "<Ca>-24</Ca>", "«-24»", "Ca", "vitamin_quantity", "quantity < 0" },
        { "Сборник", "<status_diet>1</status_diet>", "<status_diet>abc</status_diet>", "«abc»", "status_diet",
            "type_menu", "status_diet NOT IN (0, -1)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        Fresh fresh;
        QByteArray norms = SeedData::norms(QStringLiteral("Больницы"));
        QByteArray collection = SeedData::collection();
        QByteArray& changed = QByteArray(c.file) == "СанПиН" ? norms : collection;
        ASSERT_TRUE(changed.contains(c.from));
        changed.replace(c.from, c.to);
        const auto result = ImportRecipeCollection(*fresh.ctx,
            fresh.writePackage(QStringLiteral("p.zip"),
                { { "Продукты.xml", SeedData::products() }, { "СанПиН.xml", norms }, { "Сборник.xml", collection } }));
        EXPECT_EQ(result.filesImported, 3);
        EXPECT_EQ(fresh.count(QString::fromUtf8(c.table), QString::fromUtf8(c.where)), 0);
        const QStringList told
            = fresh.ctx->skippedLines()
                  .filter(QStringLiteral("файл %1.xml, элемент entities/").arg(QString::fromUtf8(c.file)))
                  .filter(QString::fromUtf8(c.what))
                  .filter(QStringLiteral(" %1 ").arg(QString::fromLatin1(c.field)));
        EXPECT_EQ(told.size(), 1) << fresh.ctx->skippedLines().join(u'\n').toStdString();
        const QStringList messages = fresh.env.prompt().messageTexts();
        EXPECT_TRUE(!messages.isEmpty() && messages.last().contains(told.value(0)))
            << messages.join(u'\n').toStdString();
    }
}
