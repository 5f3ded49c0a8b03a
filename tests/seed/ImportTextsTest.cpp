// Every text of a standard data package's files is held to the column it is stored in, as the workbook
// imports hold it: one past the column is refused and told with its file, element and field, never stored
// whole or cut; one of the column's length is stored whole.
#include "SeedFixture.h"

#include "sql/Sql.h"

namespace {

struct Text {
    const char* file; // "Продукты", "СанПиН" or "Сборник"
    const char* from;
    const char* to; // "%1" stands for the crafted text
    const char* field; // what the told line names
    const char* table;
    const char* column;
    int length; // the column's
};

const Text Texts[] = {
    { "Продукты", "<pname>Овощи</pname>", "<pname>%1</pname>", "products_group", "product_group", "pname", 255 },
    { "Продукты", "<ename>шт</ename>", "<ename>%1</ename>", "ename", "ed_izmer", "ename", 50 },
    { "Продукты", "<shname>Ca</shname><ispCard>", "<shname>%1</shname><ispCard>", "shname", "vitamin", "shname", 10 },
    { "Продукты", "<ename>Обед</ename><time>13:00</time>", "<ename>%1</ename><time>13:00</time>", "ename", "eating",
        "ename", 100 },
    { "Продукты", "<cname>Варка</cname>", "<cname>%1</cname>", "cname", "type_culinary", "cname", 255 },
    { "Продукты", "<schif>001</schif>", "<schif>%1</schif>", "schif", "products", "schif", 100 },
    { "СанПиН", "<shname>Дети 3-7 лет</shname>", "<shname>%1</shname>", "shname", "type_eating", "shname", 50 },
    { "СанПиН", "<tname>Детская диета</tname>", "<tname>%1</tname>", "tname", "type_menu", "tname", 255 },
    { "СанПиН", "<gname>Овощи</gname>", "<gname>%1</gname>", "gname", "norms", "gname", 255 },
    { "СанПиН", "<ename>Ужин</ename>", "<ename>%1</ename>", "ename", "eating", "ename", 100 },
    { "Сборник", "<name>Пюре картофельное</name>", "<name>%1</name>", "name", "card_recipes", "cname", 255 },
    { "Сборник", "<comment>просеять</comment>", "<comment>%1</comment>", "comment", "recipes", "comment", 255 },
    { "Сборник", "<product_group>Жиры</product_group>", "<product_group>%1</product_group>", "product/product_group",
        "product_group", "pname", 255 },
    { "Сборник", "<ed_izmer><name>кг</name>", "<ed_izmer><name>%1</name>", "product/ed_izmer", "ed_izmer", "ename",
        50 },
    { "Сборник", "<name>Суп с клецками</name><number>12</number>", "<name>Суп с клецками</name><number>%1</number>",
        "number", "card_recipes", "number", 10 },
    { "Сборник", "<type>Гарниры</type>", "<type>%1</type>", "type", "type_meal", "tname", 255 },
    { "Сборник", "<namesh>ТСР</namesh>", "<namesh>%1</namesh>", "author/namesh", "RECEPTUR", "namesh", 100 },
    { "Сборник", "<C>3,5</C>", "<%1>3,5</%1>", "витамина", "vitamin", "shname", 10 },
    { "Сборник", "<dname>Понедельник</dname></day>\n    <eating><ename>Обед</ename>",
        "<dname>%1</dname></day>\n    <eating><ename>Обед</ename>", "dname", "days", "dname", 255 },
    { "Сборник", "<ename>Полдник</ename>", "<ename>%1</ename>", "ename", "eating", "ename", 100 },
    { "Сборник", "<tname>Щадящая диета</tname><status>1</status>", "<tname>%1</tname><status>1</status>", "tname",
        "type_menu", "tname", 255 },
};

} // namespace

TEST(PackageTexts, EveryTextIsHeldToItsColumn)
{
    for (const Text& t : Texts) {
        // Past the column by one, far past it, and at its length.
        for (const int size : { t.length + 1, t.length * 2, t.length }) {
            SCOPED_TRACE(std::string(t.file) + " " + t.from + " " + std::to_string(size));
            FreshSeed fresh;
            // Letters of two bytes each: the length is in characters, as the column's.
            const QString text = QString(size, u'Ж');
            const auto result = fresh.importChanged({ { t.file, t.from, QString::fromUtf8(t.to).arg(text).toUtf8() } });
            EXPECT_EQ(result.filesImported, 3);
            const LookupResult longest = LookupValue(&fresh.db,
                QStringLiteral("SELECT max(length(%1)) AS n FROM %2")
                    .arg(QString::fromLatin1(t.column), QString::fromLatin1(t.table)),
                QStringLiteral("n"));
            ASSERT_FALSE(longest.failed());
            const QStringList told
                = fresh.ctx->skippedLines()
                      .filter(QStringLiteral("файл %1.xml, элемент entities/").arg(QString::fromUtf8(t.file)))
                      .filter(QStringLiteral(" %1 ").arg(QString::fromUtf8(t.field)))
                      .filter(QStringLiteral("длиннее %1 знаков (%2)").arg(t.length).arg(size));
            if (size == t.length) {
                EXPECT_EQ(longest.value().toInt(), t.length);
                EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
                continue;
            }
            EXPECT_TRUE(longest.isNull() || longest.value().toInt() <= t.length) << longest.value().toInt();
            EXPECT_EQ(told.size(), 1) << fresh.ctx->skippedLines().join(u'\n').toStdString();
            fresh.expectConsistent();
        }
    }
}
