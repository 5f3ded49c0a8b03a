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
