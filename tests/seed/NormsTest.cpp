// The norms of a type of eaters in fill, replace and merge modes, the replacements, the energy
// distribution and the vitamin marks of a norms file, with their norms-change log lines.
#include "SeedFixture.h"

#include "imports/NormsImport.h"
#include "imports/SanpinImport.h"
#include "imports/StandardDataImport.h"
#include "sql/Sql.h"

#include <pugixml.hpp>

namespace {

// Wraps the body in the usual root and returns its first type of eaters. The node only points into
// doc, so the caller must keep doc alive as long as the node is used.
pugi::xml_node typeElement(pugi::xml_document& doc, const QByteArray& body)
{
    EXPECT_TRUE(doc.load_string(SeedData::file(body).constData()));
    return doc.document_element().child("type_eating");
}

// Builds one record of a norm. The value is text and not a number, so that a test can pass a
// decimal comma or a word such as "сто".
QByteArray norm(const char* group, const char* product, const char* value)
{
    return QByteArray("<norms><norm>") + value + "</norm><gname>" + group + "</gname><pname>" + product
        + "</pname></norms>";
}

} // namespace

// Gives each test the products file and one type of eaters, "Взрослые", without any norms. The
// tests call the import functions directly on parsed XML and then compare the rows with normsOf
// and the log with sanpinLog.
class NormsTest : public SeedTest {
protected:
    NormsTest()
    {
        // Norms, replacements and volumes refer to products, vitamins and meals by name, so the
        // products file has to be loaded before any of them. A constructor can't use ASSERT, hence
        // EXPECT.
        EXPECT_TRUE(ImpProducts(*ctx, writeFile(QStringLiteral("Продукты.xml"), SeedData::products())));
        type = insert(QStringLiteral("INSERT INTO type_eating (shname) VALUES ('Взрослые')"));
    }
    // Runs an insert and returns the id of the new row. The id is that of the last insert on this
    // connection, so nothing may be inserted between the two calls.
    qint64 insert(const QString& sql, const QVariantList& params = {})
    {
        EXPECT_TRUE(Sql::execute(db, sql, params));
        return Sql::lastInsertId(db);
    }
    // Looks a product up by its exact name. An unknown name fails the test inside value and gives
    // 0.
    qint64 product(const char* name)
    {
        return value(QStringLiteral("SELECT id FROM products WHERE pname = ?"), { QString::fromUtf8(name) })
            .toLongLong();
    }
    // Puts a norm straight into the table for the fixture's type, past the import, as the state
    // that the import then meets.
    void storedNorm(const char* group, const char* productName, double n)
    {
        insert(QStringLiteral("INSERT INTO norms (id_type_eating, gname, id_product, norm) VALUES (?, ?, ?, ?)"),
            { type, QString::fromUtf8(group), product(productName), n });
    }
    // Lists the norms of the fixture's type as one string, sorted by group and product so that the
    // order of insertion doesn't matter. A norm of 90 reads "Мясо Говядина 90.0"; with no rows
    // group_concat gives NULL, which becomes an empty string.
    QString normsOf()
    {
        return value(QStringLiteral("SELECT group_concat(x, '; ') FROM (SELECT n.gname || ' ' || p.pname || ' ' || "
                                    "n.norm AS x FROM norms n JOIN products p ON p.id = n.id_product "
                                    "WHERE n.id_type_eating = ? ORDER BY n.gname, p.pname)"),
            { type })
            .toString();
    }
    // Id of "Взрослые", which storedNorm and normsOf use.
    qint64 type = 0;
};

// Traces five records against three stored norms. "Мясо" is already known, so its first record
// sets 90 for both of its products, and the 15 that follows for poultry doesn't replace it.
// "Колбасные изделия" is not in the file and stays at 10.
TEST_F(NormsTest, MergeCorrectsAKnownGroupAsAWholeAndAddsANewGroupRecordByRecord)
{
    storedNorm("Мясо", "Говядина", 70);
    storedNorm("Мясо", "Мясо птицы", 30);
    storedNorm("Колбасные изделия", "Молоко", 10);
    pugi::xml_document doc;
    const pugi::xml_node e = typeElement(doc,
        "<type_eating><shname>Взрослые</shname><normss>" + norm("Мясо птицы", "Картофель", "5")
            + norm("Мясо", "Говядина", "90") + norm("Мясо", "Мясо птицы", "15") + norm("Овощи", "Картофель", "300")
            + norm("Овощи", "Мука пшеничная", "20") + "</normss></type_eating>");
    ImpNorms(*ctx, e, type, 1);
    // "Мясо" is a group of its own, not a part of "Мясо птицы" met before; a new group's first
    // record is written too (the potato then moves on to the vegetables); no group is removed by
    // its name.
    EXPECT_EQ(normsOf(),
        QStringLiteral("Колбасные изделия Молоко 10.0; Мясо Говядина 90.0; Мясо Мясо птицы 90.0; "
                       "Овощи Картофель 300.0; Овощи Мука пшеничная 20.0"));
    // One line for each record in the order of the file, after the heading. The potato is first
    // added under "Мясо птицы" with 5 and then counted as changed when "Овощи" takes it over with
    // 300, because its row exists by then.
    EXPECT_EQ(sanpinLog(),
        QStringLiteral("\r\n\r\nРедактирование справочника суточные нормы типа довольствующихся ВЗРОСЛЫЕ:|"
                       "Добавлена норма для типа: ВЗРОСЛЫЕ в группе МЯСО ПТИЦЫ продукт КАРТОФЕЛЬ|"
                       "Изменена норма для типа: ВЗРОСЛЫЕ в группе МЯСО продукт ГОВЯДИНА|"
                       "Изменена норма для типа: ВЗРОСЛЫЕ в группе МЯСО продукт МЯСО ПТИЦЫ|"
                       "Изменена норма для типа: ВЗРОСЛЫЕ в группе ОВОЩИ продукт КАРТОФЕЛЬ|"
                       "Добавлена норма для типа: ВЗРОСЛЫЕ в группе ОВОЩИ продукт МУКА ПШЕНИЧНАЯ"));
}

// The stored beef is absent from the file and goes away, unlike in merge mode, where a group
// missing from the file is kept. The log has the heading and no line per norm.
TEST_F(NormsTest, ReplaceModeRewritesTheDailyNormsAndLogsOnlyTheirHeading)
{
    storedNorm("Мясо", "Говядина", 70);
    pugi::xml_document doc;
    const pugi::xml_node e = typeElement(doc,
        "<type_eating><shname>Взрослые</shname><normss>" + norm("Овощи", "Картофель", "300")
            + "</normss></type_eating>");
    ImpNorms(*ctx, e, type, NormsMode::Replace);
    EXPECT_EQ(normsOf(), QStringLiteral("Овощи Картофель 300.0"));
    EXPECT_EQ(sanpinLog(),
        QStringLiteral("\r\n\r\nРедактирование справочника суточные нормы типа довольствующихся ВЗРОСЛЫЕ:"));
}

TEST_F(NormsTest, UpdateModeLogsNewAndChangedPhysiologicalNormsAndVolumes)
{
    // The amount has a decimal comma and differs from 70 only in the fifth decimal, which the
    // second run below depends on.
    const QByteArray body = R"(<type_eating><shname>Взрослые</shname>
      <fnorms><fnorm><nfat>70</nfat><fnorms_vits><fnorms_vit><kol>70,00004</kol><shname>C</shname></fnorms_vit></fnorms_vits></fnorm></fnorms>
      <sobbluds><sobblud><objemmin>500</objemmin><ename>Обед</ename></sobblud></sobbluds></type_eating>)";
    pugi::xml_document doc;
    const pugi::xml_node e = typeElement(doc, body);
    ImpNorms(*ctx, e, type, 1);
    const QString physiological = QStringLiteral(
        "\r\n\r\nРедактирование справочника Физиологические нормы для типа довольствующихся ВЗРОСЛЫЕ:");
    const QString volumes = QStringLiteral(
        "\r\n\r\nРедактирование справочника суммарные объемы блюд для типа довольствующихся ВЗРОСЛЫЕ:");
    // On the first run the vitamin norm and the volume are both new, so each heading is followed
    // by a line of its own.
    EXPECT_EQ(sanpinLog(),
        physiological + QStringLiteral("|\r\nНовая запись|Новая физиологическая норма для типа: ВЗРОСЛЫЕ витамин C|")
            + volumes + QStringLiteral("|Новый суммарный объем блюд для типа: ВЗРОСЛЫЕ прием пищи ОБЕД"));
    // The same file again: nothing differs at the stored precision.
    clearSanpinLog();
    ImpNorms(*ctx, e, type, 1);
    // The record is now opened for editing, but neither the vitamin nor the volume adds a line.
    EXPECT_EQ(sanpinLog(), physiological + QStringLiteral("|\r\nРедактирование|") + volumes);
    // Shows that the amount was rounded when stored: EXPECT_FLOAT_EQ allows four float steps,
    // about 0.00003 near 70, so 70.00004 kept as it was would fail.
    EXPECT_FLOAT_EQ(value(QStringLiteral("SELECT kol FROM FNORMS_VIT")).toFloat(), 70.0f);
    // The second run found the existing record and didn't add another.
    EXPECT_EQ(count(QStringLiteral("FNORMS")), 1);
}

// Three records must be passed over: a product that doesn't exist, a norm that is a word, and a
// volume for an unknown meal. The good potato record after them is still stored, so a bad record
// doesn't stop the import.
TEST_F(NormsTest, FillModeSkipsAndLogsRecordsThatNameNothingOrAreNoNumber)
{
    pugi::xml_document doc;
    const pugi::xml_node e = typeElement(doc,
        "<type_eating><shname>Взрослые</shname><normss>" + norm("Овощи", "Репа", "10")
            + norm("Овощи", "Картофель", "сто") + norm("Овощи", "Картофель", "300")
            + "</normss><sobbluds><sobblud><objemmin>1</objemmin><ename>Ночной</ename>"
            + "</sobblud></sobbluds></type_eating>");
    ImpNorms(*ctx, e, type, NormsMode::Fill);
    EXPECT_EQ(normsOf(), QStringLiteral("Овощи Картофель 300.0"));
    EXPECT_EQ(count(QStringLiteral("SOBBLUD")), 0);
    EXPECT_EQ(ctx->skipped(), 3);
    const QStringList skipped = skippedLines();
    ASSERT_EQ(skipped.size(), 3);
    // The path counts records from one, so norms[1] is the turnip, the first record in the list.
    EXPECT_TRUE(skipped[1].contains(QStringLiteral("entities/type_eating/normss/norms[1]: не найден продукт «Репа»")))
        << skipped[1].toStdString();
    // Fill mode writes nothing to the norms-change log; the skipped records go to the action log
    // instead.
    EXPECT_TRUE(sanpinLog().isEmpty());
}

// Runs both imports twice on the same document. The second replacement names an unknown product,
// so it adds neither a row nor a log line.
TEST_F(NormsTest, ReplacementsAndEnergyDistributionInUpdateMode)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(SeedData::file(R"(
<replaces><replace><pname>Говядина</pname><pname_replace>Мясо птицы</pname_replace><pr_weight>100</pr_weight><repl_weight>90,5</repl_weight></replace>
  <replace><pname>Говядина</pname><pname_replace>Репа</pname_replace><pr_weight>1</pr_weight></replace></replaces>
<rasps_calls><rasps_call><eating><ename>ЗАВТРАК</ename></eating><status>TRUE</status><proz1>25</proz1><proz2>30</proz2></rasps_call></rasps_calls>)")
                                    .constData()));
    // The order of the two calls is the order of their headings in the expected log.
    ImpReplace(*ctx, doc, true);
    ImpRaspsCall(*ctx, doc, true);
    const QString replaces = QStringLiteral("\r\n\r\nРедактирование справочника Замены:");
    const QString distribution = QStringLiteral(
        "\r\n\r\nРедактирование справочника Распределение пищевых веществ и энергии:|\r\nСтрока со значениями:|"
        "Прием пищи: ЗАВТРАК");
    EXPECT_EQ(sanpinLog(),
        replaces
            + QStringLiteral("|\r\nСтрока со значениями:|Продукт: Говядина|Продукт-заменитель: Мясо птицы|"
                             "Добавлена новая строка|")
            + distribution + QStringLiteral("|Добавлено новое значение"));
    clearSanpinLog();
    ImpReplace(*ctx, doc, true);
    ImpRaspsCall(*ctx, doc, true);
    // An unchanged replacement writes nothing; an unchanged distribution entry still shows its meal.
    EXPECT_EQ(sanpinLog(), replaces + u'|' + distribution);
    // A true status is stored as -1, and the capitals of TRUE don't matter.
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM RASPS_CALL")).toInt(), -1);
    // One row proves both that the unknown product was left out and that the second run didn't
    // repeat the first pair.
    EXPECT_EQ(count(QStringLiteral("replace")), 1);
}

// Each case gives the expected marks of C and Ca, where -1 is set and 0 is cleared. In the second
// case "True" sets calcium, "нет" clears vitamin C, and a vitamin the database doesn't know
// changes neither.
TEST_F(NormsTest, VitaminMarksAreClearedOnlyWhenTheFileListsVitamins)
{
    const struct {
        const char* name;
        QByteArray body;
        int c;
        int ca;
    } cases[] = {
        { "no list keeps the marks", "<sanpin>Больницы</sanpin>", -1, 0 },
        { "a list sets and clears",
            "<vitamins><v><n>Кальций</n><u>True</u></v><v><n>Витамин С</n><u>нет</u></v>"
            "<v><n>Никакой</n><u>true</u></v></vitamins>",
            0, -1 },
    };
    for (const auto& c : cases) {
        // Resets the marks before each case to C set and Ca clear. The list then has to turn both
        // round, so an import that did nothing couldn't pass the second case.
        ASSERT_TRUE(
            Sql::execute(db, QStringLiteral("UPDATE vitamin SET ispCard = CASE shname WHEN 'C' THEN -1 ELSE 0 END")));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(SeedData::file(c.body).constData()));
        ImpUsedVitamins(*ctx, doc);
        EXPECT_EQ(value(QStringLiteral("SELECT ispCard FROM vitamin WHERE shname = 'C'")).toInt(), c.c) << c.name;
        EXPECT_EQ(value(QStringLiteral("SELECT ispCard FROM vitamin WHERE shname = 'Ca'")).toInt(), c.ca) << c.name;
    }
}

// The names differ only in the case of the first letter and still clash. With the flag false the
// type is skipped and the user is told; with true it is added under the first name with a number,
// "взрослые (1)".
TEST_F(NormsTest, AClashingShortNameIsReportedOrRenamed)
{
    const QByteArray body
        = R"(<type_eating><shname>взрослые</shname><type_menu><tname>Новая</tname><status>1</status></type_menu></type_eating>)";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(SeedData::file(body).constData()));
    UpdTypeEating(*ctx, doc, false, 0);
    EXPECT_EQ(count(QStringLiteral("type_eating")), 1);
    EXPECT_EQ(ctx->skipped(), 1);
    EXPECT_TRUE(env.prompt().messageTexts().join(u'\n').contains(QStringLiteral("взрослые")));

    pugi::xml_document renamed;
    // The copy is needed because replace changes the array in place. The other menu name lets the
    // query below find the row made by this second import.
    ASSERT_TRUE(renamed.load_string(SeedData::file(QByteArray(body).replace("Новая", "Другая")).constData()));
    UpdTypeEating(*ctx, renamed, true, 0);
    EXPECT_EQ(count(QStringLiteral("type_eating"), QStringLiteral("shname = 'взрослые (1)'")), 1);
    // Without "sumdolpotr" the new menu type's share stays unset.
    EXPECT_TRUE(value(QStringLiteral("SELECT sumdolpotr FROM type_menu WHERE tname = 'Другая'")).isNull());
}

// The mapping overrides equal names: the file's "Взрослые" feeds "Дети", while the database's own
// "Взрослые" is paired with a name the file lacks and gets nothing.
TEST_F(NormsTest, MappingFeedsTheDatabaseTypesPairedWithTheFileTypes)
{
    const qint64 other = insert(QStringLiteral("INSERT INTO type_eating (shname) VALUES ('Дети')"));
    // Each pair is the database id and then the name in the file, in the form
    // EncodeEaterTypeMapping writes.
    ctx->NormsTypeMapping = QStringLiteral("%1||Взрослые/*/%2||Нет такого/*/").arg(other).arg(type);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(SeedData::file("<type_eating><shname>Взрослые</shname><normss>"
        + norm("Овощи", "Картофель", "300") + "</normss></type_eating>")
                                    .constData()));
    UpdTypeEating(*ctx, doc, false, NormsMode::Replace);
    // A mapped type is filled in place, so the import adds no third type.
    EXPECT_EQ(count(QStringLiteral("type_eating")), 2);
    EXPECT_EQ(count(QStringLiteral("norms"), QStringLiteral("id_type_eating = ?"), { other }), 1);
    EXPECT_EQ(count(QStringLiteral("norms"), QStringLiteral("id_type_eating = ?"), { type }), 0);
}
