// Every switch and flag of a standard data package's files, read by the one switch rule at every reader:
// "-1", "да", "1" and "true" are on wherever a file writes them; any other text is refused and told with
// its file, element and field, and nothing is stored as if the file had said "no" (or "yes").
#include "SeedFixture.h"

#include "sql/Sql.h"

#include <QSqlQuery>

#include <optional>

namespace {

struct Reader {
    const char* name;
    const char* file; // "Продукты", "СанПиН" or "Сборник"
    const char* from;
    const char* to; // "%1" stands for the crafted value
    const char* field; // what the told line names
    // The stored switch; one row, or none when its row is refused.
    const char* sql;
    // What `sql` gives once the value is refused: nullopt when the row is refused whole, else the value
    // the switch keeps.
    std::optional<int> whenRefused;
};

// The norms file's list of the vitamins in use sets every vitamin's mark; the products file's own marks
// are read without it.
const char* const NormsVitamins = R"(<vitamins>
  <vitamin><vname>Витамин С</vname><isp>True</isp></vitamin>
  <vitamin><vname>Кальций</vname><isp>false</isp></vitamin>
</vitamins>)";

const Reader Readers[] = {
    { "vitamin ispCard", "Продукты", "<shname>Ca</shname><ispCard>0</ispCard>",
        "<shname>Ca</shname><ispCard>%1</ispCard>", "ispCard", "SELECT ispCard FROM vitamin WHERE vname = 'Кальций'",
        std::nullopt },
    // A card's line makes a product the products file did not bring, with none of its data (code " ").
    { "product trueVit", "Продукты", "<trueVit>0</trueVit>", "<trueVit>%1</trueVit>", "trueVit",
        "SELECT trueVit FROM products WHERE pname = 'Картофель' AND schif = '001'", std::nullopt },
    { "product trueLak", "Продукты", "<trueLak>0</trueLak>", "<trueLak>%1</trueLak>", "trueLak",
        "SELECT trueLak FROM products WHERE pname = 'Картофель' AND schif = '001'", std::nullopt },
    { "type of eaters status", "СанПиН", "<status>true</status><pes>0</pes>", "<status>%1</status><pes>0</pes>",
        "status", "SELECT status FROM type_eating WHERE shname = 'Взрослые'", std::nullopt },
    { "type of eaters pes", "СанПиН", "<pes>0</pes>", "<pes>%1</pes>", "pes",
        "SELECT Pes FROM type_eating WHERE shname = 'Взрослые'", std::nullopt },
    { "distribution status", "СанПиН", "<status>false</status><proz1>20</proz1>",
        "<status>%1</status><proz1>20</proz1>", "status", "SELECT status FROM RASPS_CALL WHERE proz1 = 20",
        std::nullopt },
    // A vitamin the file does not say is in use or not keeps its mark (on, from the products file).
    { "vitamin in use", "СанПиН", "<vname>Витамин С</vname><isp>True</isp>", "<vname>Витамин С</vname><isp>%1</isp>",
        "isp", "SELECT ispCard FROM vitamin WHERE vname = 'Витамин С'", -1 },
    { "menu type allDays", "Сборник", "<tname>Щадящая диета</tname><status>1</status>",
        "<tname>Щадящая диета</tname><status>1</status><allDays>%1</allDays>", "allDays",
        "SELECT allDays FROM type_menu WHERE tname = 'Щадящая диета'", std::nullopt },
    { "menu type status_diet", "Сборник", "<status_diet>1</status_diet>", "<status_diet>%1</status_diet>",
        "status_diet", "SELECT coalesce(status_diet, 0) FROM type_menu WHERE tname = 'Основная диета'", 0 },
    // A card whose line's mark is no switch is refused whole, with the line and the mark.
    { "line isVariant", "Сборник", "<isVariant>1</isVariant><MainCard>Мука пшеничная</MainCard>",
        "<isVariant>%1</isVariant><MainCard>Мука пшеничная</MainCard>", "isVariant",
        "SELECT r.isVariant FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
        "JOIN products p ON p.id = r.id_product WHERE c.cname = 'Тесто' AND p.pname = 'Молоко'",
        std::nullopt },
    { "line isComment", "Сборник", "<isComment>1</isComment>", "<isComment>%1</isComment>", "isComment",
        "SELECT r.isComment FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
        "WHERE c.cname = 'Тесто' AND r.comment = 'просеять'",
        std::nullopt },
    // The soup's nested card nests a card itself and stands after it: it is written after that card only
    // when the order of the nested cards reads the mark as the line does.
    { "line isCard and the nested cards' order", "Сборник", "<name>Клецки</name><isCard>1</isCard>",
        "<name>Клецки</name><isCard>%1</isCard>", "isCard",
        "SELECT r.isCard FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
        "JOIN card_recipes n ON n.id = r.id_product WHERE c.cname = 'Суп с клецками' AND n.cname = 'Клецки'",
        std::nullopt },
};

} // namespace

TEST(PackageSwitches, EverySwitchIsReadByTheOneRule)
{
    const struct {
        const char* text;
        bool on; // else refused
    } values[] = { { "-1", true }, { "да", true }, { "1", true }, { "true", true }, { "abc", false }, { "2", false } };
    for (const Reader& r : Readers) {
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(r.name) + " = " + v.text);
            FreshSeed fresh;
            QList<FileChange> changes { { r.file, r.from,
                QString::fromUtf8(r.to).arg(QString::fromUtf8(v.text)).toUtf8() } };
            if (QByteArray(r.file) == "Продукты")
                changes.append({ "СанПиН", NormsVitamins, "" });
            EXPECT_EQ(fresh.importChanged(changes).filesImported, 3);
            const QString sql = QString::fromUtf8(r.sql);
            std::optional<int> stored;
            ASSERT_TRUE(Sql::forEachRow(fresh.db, sql, {}, [&](const QSqlQuery& q) {
                EXPECT_FALSE(stored) << "more than one row";
                stored = q.value(0).toInt();
            })) << r.sql;
            const QStringList told
                = fresh.ctx->skippedLines()
                      .filter(QStringLiteral("файл %1.xml, элемент entities/").arg(QString::fromUtf8(r.file)))
                      .filter(QStringLiteral("«%1»").arg(QString::fromUtf8(v.text)))
                      .filter(QStringLiteral(" %1 ").arg(QString::fromUtf8(r.field)))
                      .filter(QStringLiteral("не признак (да или нет)"));
            if (v.on) {
                EXPECT_EQ(stored, -1);
                EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
                continue;
            }
            EXPECT_EQ(stored, r.whenRefused);
            EXPECT_EQ(told.size(), 1) << fresh.ctx->skippedLines().join(u'\n').toStdString();
            const QStringList messages = fresh.env.prompt().messageTexts();
            EXPECT_TRUE(!messages.isEmpty() && messages.last().contains(told.value(0)))
                << messages.join(u'\n').toStdString();
        }
    }
}
