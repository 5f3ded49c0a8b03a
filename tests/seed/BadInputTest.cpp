// Files that cannot be read or hold values that cannot be imported: reported, the rest imported,
// the database left consistent.
#include "SeedFixture.h"

#include "common/CappedLines.h"
#include "imports/CardImport.h"
#include "imports/StandardDataImport.h"
#include "sql/Sql.h"

#include <QFileInfo>
#include <QStringEncoder>

TEST_F(SeedTest, AFileThatDoesNotParseIsReportedWithTheParsersReason)
{
    const QString path = writeFile(QStringLiteral("Продукты.xml"), "<?xml version=\"1.0\"?>\n<entities><products>");
    EXPECT_FALSE(ImpProducts(*ctx, path));
    ASSERT_EQ(env.prompt().messages.size(), 1);
    const QString text = env.prompt().messages[0].text;
    // In Russian, with the line where the parser stopped.
    EXPECT_EQ(text,
        QStringLiteral("Обнаружены ошибки в формате файла. 14 закрывающий тег не соответствует открывающему или файл "
                       "оборван (строка 2). Файл не был открыт."));
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Warning);
    EXPECT_EQ(ctx->FillProgress, 1);
}

TEST_F(SeedTest, AWrongRootIsReportedPerFile)
{
    const QByteArray wrong = "<?xml version=\"1.0\"?>\n<root><products/></root>";
    EXPECT_FALSE(ImpProducts(*ctx, writeFile(QStringLiteral("Продукты.xml"), wrong)));
    EXPECT_FALSE(ImpSbornik(*ctx, writeFile(QStringLiteral("Сборник.xml"), wrong)));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList({ QStringLiteral("Не заполнены справочники."),
            QStringLiteral("Не заполнены справочники технологических карт.") }));
}

// A product is counted in its unit: one naming a unit the file does not have is refused and told, never
// stored without a unit; one naming a unit of the file keeps it, and one naming none has none.
TEST_F(SeedTest, AProductNamingAUnitTheFileDoesNotHaveIsRefusedAndTold)
{
    const auto result
        = importChanged({ { "Продукты", "<pname>Говядина</pname><fat>16</fat><protein>18,6</protein><ename>кг</ename>",
                              "<pname>Говядина</pname><fat>16</fat><protein>18,6</protein><ename>ящик</ename>" },
            { "Продукты", "<pname>Мясо птицы</pname><protein>20</protein><ename>кг</ename>",
                "<pname>Мясо птицы</pname><protein>20</protein>" } });
    EXPECT_EQ(result.filesImported, 3);
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("pname = 'Говядина'")), 0);
    EXPECT_EQ(count(QStringLiteral("products"),
                  QStringLiteral("pname = 'Картофель' AND id_ed_izmer = "
                                 "(SELECT id FROM ed_izmer WHERE ename = 'кг')")),
        1);
    EXPECT_EQ(
        count(QStringLiteral("products"), QStringLiteral("pname = 'Мясо птицы' AND coalesce(id_ed_izmer, 0) = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("ed_izmer"), QStringLiteral("ename = 'ящик'")), 0);
    const QStringList told = ctx->skippedLines().filter(
        QStringLiteral("файл Продукты.xml, элемент entities/products/product[4]: не найдена единица измерения «ящик» "
                       "поля ename"));
    EXPECT_EQ(told.size(), 1) << ctx->skippedLines().join(u'\n').toStdString();
    ASSERT_FALSE(env.prompt().messages.isEmpty());
    EXPECT_TRUE(env.prompt().messages.last().text.contains(told.value(0)));
    expectConsistent();
}

TEST_F(SeedTest, ValuesThatCannotBeImportedAreSkippedLoggedAndCounted)
{
    QByteArray products = SeedData::products();
    products.replace("<fat>3.2</fat>", "<fat>много</fat>");
    QByteArray collection = SeedData::collection();
    // A column of another table and a key are no columns a menu type of the file may set.
    collection.replace("<sumdolpotr>95</sumdolpotr>", "<sumdolpotr>95</sumdolpotr><id>77</id><NewSanpin>1</NewSanpin>");
    const auto result = ImportRecipeCollection(*ctx,
        writePackage(QStringLiteral("p.zip"),
            { { "Продукты.xml", products }, { "СанПиН.xml", SeedData::norms(QStringLiteral("Больницы")) },
                { "Сборник.xml", collection } }));
    EXPECT_EQ(result.filesImported, 3);
    // The products file's milk is skipped; the milk there is the one a card's line created, without data.
    EXPECT_EQ(value(QStringLiteral("SELECT protein FROM products WHERE pname = 'Молоко'")).toDouble(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT id FROM type_menu WHERE tname = 'Щадящая диета'")).toLongLong() != 77, true);
    const QStringList skipped = skippedLines();
    EXPECT_TRUE(skipped
                    .filter(QStringLiteral("файл Продукты.xml, элемент entities/products/product[2]: значение «много» "
                                           "поля fat не подходит"))
                    .size()
        == 1)
        << skipped.join(u'\n').toStdString();
    EXPECT_EQ(skipped.filter(QStringLiteral("поле id типа меню не импортируется")).size(), 1);
    EXPECT_EQ(skipped.filter(QStringLiteral("поле NewSanpin типа меню не импортируется")).size(), 1);
    // What named the missing milk in the norms file is skipped and counted as well.
    EXPECT_EQ(result.skipped, skipped.size());
    ASSERT_FALSE(env.prompt().messages.isEmpty());
    // The person is told the count and the refused values themselves, each with its file and element.
    EXPECT_EQ(env.prompt().messages.last().text,
        QStringLiteral("Часть стандартных данных не импортирована: пропущено записей: %1. "
                       "Подробности записаны в журнал действий.\n")
                .arg(result.skipped)
            + CappedLines(ctx->skippedLines()));
    EXPECT_TRUE(env.prompt().messages.last().text.contains(QStringLiteral(
        "файл Продукты.xml, элемент entities/products/product[2]: значение «много» поля fat не подходит: "
        "не число")));
    expectConsistent();
}

TEST_F(SeedTest, APackageWithAnEntryClimbingOutIsRefusedAndNothingIsWritten)
{
    PackageFiles files = SeedData::package();
    files.append({ "../Продукты 2.xml", SeedData::products() });
    const auto result = ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), files));
    EXPECT_EQ(result.filesImported, 0);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(
        env.prompt().messages[0].text.startsWith(QStringLiteral("Не удалось прочитать пакет стандартных данных ")));
    EXPECT_EQ(count(QStringLiteral("products")), 0);
    EXPECT_FALSE(QFileInfo::exists(env.file(QStringLiteral("Продукты 2.xml"))));
}

TEST_F(SeedTest, ADatabaseFailureHalfWayLeavesNothingOfThatFile)
{
    ASSERT_TRUE(Sql::execute(db,
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON plan_menu BEGIN SELECT RAISE(ABORT, 'database or disk "
                       "is full'); END")));
    const auto result = ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
    EXPECT_EQ(result.filesImported, 2);
    EXPECT_EQ(result.filesFailed, 1);
    EXPECT_TRUE(env.prompt().messageTexts().contains(
        QStringLiteral("Не удалось записать в базу данных данные файла Сборник.xml (на диске нет свободного места). "
                       "Данные этого файла не "
                       "импортированы.")));
    for (const char* table : { "card_recipes", "recipes", "days", "type_meal", "complect", "output" })
        EXPECT_EQ(count(QLatin1String(table)), 0) << table;
    EXPECT_EQ(count(QStringLiteral("type_menu")), 2);
    EXPECT_EQ(count(QStringLiteral("products")), 5);
    expectConsistent();
}

// The engine rolls the whole transaction back by itself (as on a full disk): the import stops
// there with the engine's reason and writes nothing outside the transaction it was in.
TEST_F(SeedTest, AnEngineRollbackStopsTheImport)
{
    ASSERT_TRUE(Sql::execute(db,
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON products BEGIN SELECT RAISE(ROLLBACK, 'database or disk "
                       "is full'); END")));
    {
        TransactionGuard creation(db);
        ASSERT_TRUE(creation.active());
        const auto result = ImportRecipeCollection(*ctx, writePackage(QStringLiteral("p.zip"), SeedData::package()));
        EXPECT_EQ(result.filesImported, 0);
        EXPECT_EQ(result.filesFailed, 1);
        ASSERT_TRUE(ctx->stopped);
        EXPECT_EQ(ctx->stopped->description, QStringLiteral("database or disk is full"));
        EXPECT_TRUE(env.prompt().messageTexts().contains(QStringLiteral(
            "Не удалось записать в базу данных данные файла Продукты.xml (на диске нет свободного места). Данные "
            "этого файла не "
            "импортированы.")))
            << env.prompt().messageTexts().join(u'\n').toStdString();
        // A later step of the same change does not start either.
        TransactionGuard later(db);
        EXPECT_FALSE(later.active());
        EXPECT_FALSE(creation.commit());
    }
    for (const char* table : { "products", "type_menu", "type_eating", "card_recipes" })
        EXPECT_EQ(count(QLatin1String(table)), 0) << table;
}

TEST_F(SeedTest, CardsAreNotWrittenWithoutTypesOfEaters)
{
    EXPECT_TRUE(ImpSbornik(*ctx, writeFile(QStringLiteral("Сборник.xml"), SeedData::collection())));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { QStringLiteral("База данных будет создана без данных о технологических картах.") });
    EXPECT_EQ(count(QStringLiteral("card_recipes")), 0);
}

TEST_F(SeedTest, ACollectionWithoutCardsSaysSo)
{
    EXPECT_TRUE(ImpSbornik(*ctx, writeFile(QStringLiteral("Сборник.xml"), SeedData::file("<title>Т</title>"))));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { QStringLiteral(
            "В файле нет данных о технологических картах. Заполнение технологических карт невозможно.") });
    EXPECT_EQ(env.prompt().statuses,
        QStringList { QStringLiteral("База данных будет создана без справочника технологических карт.") });
}

class CardLinesTest : public SeedTest {
protected:
    CardLinesTest()
    {
        EXPECT_TRUE(ImpProducts(*ctx, writeFile(QStringLiteral("Продукты.xml"), SeedData::products())));
        EXPECT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO type_eating (shname) VALUES ('Взрослые')")));
    }
};

TEST_F(CardLinesTest, ACommentLineFindsAProductLineNotANestedCardOfTheSameKey)
{
    const qint64 potato = value(QStringLiteral("SELECT id FROM products WHERE pname = 'Картофель'")).toLongLong();
    // Card keys start where the product keys do, so the nested card below has the potato's key.
    ASSERT_TRUE(Sql::execute(
        db, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = 'card_recipes'"), { potato - 1 }));
    ASSERT_TRUE(Sql::execute(db,
        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT 'card_recipes', ? "
                       "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'card_recipes')"),
        { potato - 1 }));
    const QByteArray file = SeedData::file(R"(<title>Т</title>
<recipe><name>Основа</name><number>1</number><ingredient><name>Мука пшеничная</name><brutto>1</brutto></ingredient></recipe>
<recipe><name>Блюдо</name><number>2</number>
  <ingredient><name>Основа</name><isCard>1</isCard><brutto>10</brutto></ingredient>
  <ingredient><name>Картофель</name><brutto>20</brutto></ingredient>
  <ingredient><isComment>1</isComment><MainCard>Картофель</MainCard><comment>очистить</comment></ingredient>
  <ingredient><name>Морковь</name><brutto>5</brutto></ingredient>
</recipe>)");
    EXPECT_TRUE(ImpSbornik(*ctx, writeFile(QStringLiteral("Сборник.xml"), file)));
    ASSERT_EQ(value(QStringLiteral("SELECT id FROM card_recipes WHERE cname = 'Основа'")).toLongLong(), potato);
    EXPECT_EQ(value(QStringLiteral("SELECT m.isCard FROM recipes r JOIN recipes m ON m.id = r.id_MainCard "
                                   "WHERE r.isComment <> 0"))
                  .toInt(),
        0);
    // A product without data is created all the same, with no unit rather than another's.
    EXPECT_TRUE(value(QStringLiteral("SELECT id_ed_izmer FROM products WHERE pname = 'Морковь'")).isNull());
    EXPECT_EQ(
        value(QStringLiteral("SELECT schif FROM products WHERE pname = 'Морковь'")).toString(), QStringLiteral(" "));
    expectConsistent();
}

TEST_F(CardLinesTest, NamesWithQuotesAreFoundAsTheyStand)
{
    const QByteArray file = SeedData::file(R"(<title>Т</title>
<type_eating><shname>Взрослые</shname><type_menu><tname>Диета "А"</tname><sezon>1</sezon></type_menu></type_eating>
<recipe><name>Суп "Летний"</name><number>1"2</number><numrec>3'</numrec><ingredient><name>Картофель</name></ingredient></recipe>
<plans><planStr><type_menu_Name>Диета "А" Сезон: (осенне-зимний)</type_menu_Name><day><n>День 1</n></day>
  <eating><n>Обед</n></eating><cards><cname>суп "летний"</cname><number>1"2</number><numrec>3'</numrec></cards></planStr></plans>)");
    EXPECT_TRUE(ImpSbornik(*ctx, writeFile(QStringLiteral("Сборник.xml"), file)));
    EXPECT_EQ(count(QStringLiteral("type_menu"), QStringLiteral("tname = 'Диета \"А\"' AND sezon = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("plan_menu")), 1);
    EXPECT_EQ(ctx->skipped(), 0) << skippedLines().join(u'\n').toStdString();
    // A second reading finds the menu type instead of adding it again.
    EXPECT_TRUE(ImpSbornik(*ctx, writeFile(QStringLiteral("Сборник2.xml"), file)));
    EXPECT_EQ(count(QStringLiteral("type_menu")), 1);
}

// Rows whose texts did not read whole, and factors that are not above 0, are refused with the reason
// like any other bad row; the rest of the file is imported.
TEST_F(SeedTest, HostileRowsAreRefusedWithTheReason)
{
    const QByteArray windows1251Name("\xCC\xEE\xEB\xEE\xEA\xEE"); // "Молоко" in windows-1251
    const struct {
        const char* name;
        QByteArray from;
        QByteArray to;
        const char* element; // the refused element
        const char* reason;
        bool milkRefused;
    } cases[] = {
        { "bytes not in the declared encoding", "<pname>Молоко</pname>", "<pname>" + windows1251Name + "</pname>",
            "entities/products/product[2]", "текст не прочитан", true },
        { "a NUL byte", "<pname>Молоко</pname>",
            QByteArray("<pname>Мол") + QByteArray(1, '\0') + QByteArray("око</pname>"), "entities/products/product[2]",
            "текст не прочитан", true },
        { "a NUL reference", "<pname>Молоко</pname>", "<pname>Мол&#x00;око</pname>", "entities/products/product[2]",
            "текст не прочитан", true },
        { "a factor of 0", "<koef>0,05</koef>", "<koef>0</koef>", "entities/ed_izmers/ed_izmer[2]",
            "значение «0» поля koef не подходит", false },
        { "a negative factor", "<koef>0,05</koef>", "<koef>-50</koef>", "entities/ed_izmers/ed_izmer[2]",
            "значение «-50» поля koef не подходит", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("DELETE FROM products")));
        // A fresh import, whose name indexes know nothing of the rows just deleted.
        ctx = std::make_unique<ImportContext>(db, env.prompt(), env.session().folder, env.session().log());
        QByteArray products = SeedData::products();
        ASSERT_TRUE(products.contains(c.from));
        products.replace(c.from, c.to);
        EXPECT_TRUE(ImpProducts(*ctx, writeFile(QStringLiteral("Продукты.xml"), products)));
        EXPECT_EQ(ctx->skipped(), 1) << skippedLines().join(u'\n').toStdString();
        const QString line = skippedLines().last();
        EXPECT_TRUE(line.contains(
            QStringLiteral("элемент %1: %2").arg(QString::fromUtf8(c.element), QString::fromUtf8(c.reason))))
            << line.toStdString();
        // Nothing garbled or cut short, nothing that multiplies by nothing, reached the tables.
        EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("pname LIKE 'Мол%'")), c.milkRefused ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("instr(pname, char(65533)) > 0")), 0);
        EXPECT_EQ(count(QStringLiteral("ed_izmer"), QStringLiteral("koef <= 0")), 0);
        EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("pname = 'Картофель'")), 1);
    }
}

// A file that declares an 8-bit encoding while it is written in UTF-8 would give every name garbled:
// it is refused as a file in a wrong format.
TEST_F(SeedTest, AFileMisdeclaringItsEncodingIsRefused)
{
    QByteArray products = SeedData::products();
    products.replace("encoding=\"UTF-8\"", "encoding=\"windows-1251\"");
    EXPECT_FALSE(ImpProducts(*ctx, writeFile(QStringLiteral("Продукты.xml"), products)));
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.contains(QStringLiteral("windows-1251")))
        << env.prompt().messages[0].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("products")), 0);

    // The same names truly in windows-1251 read as they stand.
    QStringEncoder encoder("windows-1251");
    const QByteArray real = encoder(QString::fromUtf8(products));
    EXPECT_TRUE(ImpProducts(*ctx, writeFile(QStringLiteral("Продукты1251.xml"), real)));
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("pname = 'Молоко'")), 1);
}
