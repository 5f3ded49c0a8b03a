// Every number a card file brings (the card's composition and losses, the new product's numbers and
// vitamins, its new unit's grams) is read as a person types it into the field it is stored in and held
// to that field's range: a card with one its field would refuse is refused whole, naming the card, the
// field and the text, and nothing of it is written.
#include "exchange/CardFileImport.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Bad {
    const char* card;
    // What the card's line or composition carries in place of the good values.
    const char* product; // the <product> element's children
    const char* nutrition; // the <nutrition> element's children
    const char* refusal; // what the card is refused with, after its name
};

// The values the first test expects to find stored come from here: «0,4» with a comma must land as
// 0.4, «20.5» uses a point. Both tests make their bad products by replacing exact pieces of this
// text, so a change to a tag or value here must be followed in those replacements and in the
// stored numbers checked at the end.
const char* const GoodProduct
    = "<ed_izmer><ename>кг</ename><koef>1000</koef></ed_izmer><product_group>Овощи</product_group>"
      "<fat>0,4</fat><protein>2</protein><carbohyd>12,5</carbohyd><plpris>40,5</plpris><procNe>25</procNe>"
      "<time_storage>5</time_storage><time_period>2</time_period><rule_okr>3</rule_okr><C>20.5</C>";
// "-0" is read as 0 and held to the range as 0 is.
const char* const GoodNutrition
    = "<fat>3.25</fat><protein>2,5</protein><carbohyd>-0</carbohyd><calories>95</calories><C kolpr=\"12.5\">7.75</C>";

// Builds one recipe with a single ingredient whose product is new. The product is called «Продукт
// » plus the card's name, so cards never share a product and the tests can count them all with
// LIKE 'Продукт %'. The arguments are pasted in unescaped: the name must hold no markup, while the
// product and nutrition must already be well-formed elements.
QByteArray card(const QByteArray& name, int number, const QByteArray& product, const QByteArray& nutrition)
{
    // The weight type «В» is the same text as the shname of the type_eating row each test inserts
    // before importing.
    return "<recipe><name>" + name + "</name><number>" + QByteArray::number(number)
        + "</number><type>Вторые блюда</type><sub-type>Варка</sub-type><author><id>1</id><namev>Сборник</namev>"
          "<namesh>СР</namesh></author><nutrition>"
        + nutrition
        + "</nutrition><weight><type>В</type><output1>200</output1><output2>0</output2>"
          "<output3>0</output3></weight><ingredient><name>Продукт "
        + name
        + "</name><isCard>0</isCard><isComment>0</isComment><isVariant>0</isVariant><brutto>10</brutto>"
          "<netto>10</netto><product>"
        + product + "</product></ingredient></recipe>\n";
}

TEST(CardFileNumbersTest, ANumberItsFieldWouldRefuseRefusesTheCardWhole)
{
    const QByteArray good(GoodProduct);
    // The good product with one element's value replaced.
    const auto with = [&](const QByteArray& element, const QByteArray& value) {
        // The value is what lies between the opening tag and the closing one, whatever its length:
        // with("plpris", "-5") turns <plpris>40,5</plpris> into <plpris>-5</plpris>. The element
        // must occur in the good product, since a failed indexOf gives -1 and the cut would fall
        // in the wrong place.
        const QByteArray open = "<" + element + ">";
        const qsizetype from = good.indexOf(open) + open.size();
        // The replacement works on a temporary copy, so the good product stays whole for the next
        // case. The lambda's deduced return type drops the reference that replace() gives, so the
        // caller gets its own array.
        return QByteArray(good).replace(from, good.indexOf("</" + element + ">") - from, value);
    };
    // Each row holds the card's name, its product, its nutrition and the refusal without the
    // card's name in front. Most rows spoil one value and leave the other half good, so the
    // message can only come from that value. The same size written two ways gives two refusals:
    // «1e15» is not a number, because an exponent is not accepted, while «1000000000000000» is
    // read and found greater than 100000000000.
    const QByteArray cases[][4] = {
        { "Цена минус", with("plpris", "-5"), GoodNutrition,
            "продукт «Продукт Цена минус»: значение «-5» поля «Плановая цена за единицу измерения» меньше 0" },
        { "Цена 1e15", with("plpris", "1e15"), GoodNutrition,
            "продукт «Продукт Цена 1e15»: значение «1e15» поля «Плановая цена за единицу измерения» не число" },
        { "Цена за пределом", with("plpris", "1000000000000000"), GoodNutrition,
            "продукт «Продукт Цена за пределом»: значение «1000000000000000» поля «Плановая цена за единицу "
            "измерения» больше 100000000000" },
        { "Цена 1.23e39", with("plpris", "1.23e39"), GoodNutrition,
            "продукт «Продукт Цена 1.23e39»: значение «1.23e39» поля «Плановая цена за единицу измерения» не число" },
        { "Отходы минус", with("procNe", "-5"), GoodNutrition,
            "продукт «Продукт Отходы минус»: значение «-5» поля «% несъедобной части» меньше 0" },
        { "Отходы 150", with("procNe", "150"), GoodNutrition,
            "продукт «Продукт Отходы 150»: значение «150» поля «% несъедобной части» больше 100" },
        { "Отходы 1e3", with("procNe", "1e3"), GoodNutrition,
            "продукт «Продукт Отходы 1e3»: значение «1e3» поля «% несъедобной части» не число" },
        { "Белки продукта", with("protein", "-5"), GoodNutrition,
            "продукт «Продукт Белки продукта»: значение «-5» поля «Белки, г» меньше 0" },
        { "Витамин продукта", with("C", "1.23e39"), GoodNutrition,
            "продукт «Продукт Витамин продукта»: значение «1.23e39» поля «C, мг» не число" },
        { "Срок минус", with("time_storage", "-5"), GoodNutrition,
            "продукт «Продукт Срок минус»: значение «-5» поля «Срок хранения» меньше 0" },
        // Once the ingredient line was left out unseen.
        { "Срок 20 цифр", with("time_storage", "12345678901234567890"), GoodNutrition,
            "продукт «Продукт Срок 20 цифр»: значение «12345678901234567890» поля «Срок хранения» больше "
            "9007199254740992" },
        // One past 2^53 would be stored as its neighbour: refused, never rounded.
        { "Срок за 2^53", with("time_storage", "9007199254740993"), GoodNutrition,
            "продукт «Продукт Срок за 2^53»: значение «9007199254740993» поля «Срок хранения» больше "
            "9007199254740992" },
        { "Углеводы продукта", with("carbohyd", "-5"), GoodNutrition,
            "продукт «Продукт Углеводы продукта»: значение «-5» поля «Углеводы, г» меньше 0" },
        // A key of a list names one of its rows.
        { "Период 99", with("time_period", "99"), GoodNutrition,
            "продукт «Продукт Период 99»: значение «99» поля «Период срока хранения» нет в списке" },
        { "Период 0", with("time_period", "0"), GoodNutrition,
            "продукт «Продукт Период 0»: значение «0» поля «Период срока хранения» нет в списке" },
        { "Округление", with("rule_okr", "2147483647"), GoodNutrition,
            "продукт «Продукт Округление»: значение «2147483647» поля «Округлять до» нет в списке" },
        { "Углеводы карты", good, "<carbohyd>-5</carbohyd>", "значение «-5» поля «Углеводы, г» меньше 0" },
        { "Срок дробью", with("time_storage", "2,5"), GoodNutrition,
            "продукт «Продукт Срок дробью»: значение «2,5» поля «Срок хранения» не целое число" },
        { "Коэффициент",
            QByteArray(GoodProduct)
                .replace("<ename>кг</ename><koef>1000</koef>", "<ename>ящик</ename><koef>1e300</koef>"),
            GoodNutrition,
            "продукт «Продукт Коэффициент»: единица «ящик»: значение «1e300» поля «Коэффициент пересчета в граммы» "
            "не число" },
        { "Коэффициент 0",
            QByteArray(GoodProduct)
                .replace("<ename>кг</ename><koef>1000</koef>", "<ename>коробка</ename><koef>0</koef>"),
            GoodNutrition,
            "продукт «Продукт Коэффициент 0»: единица «коробка»: значение «0» поля «Коэффициент пересчета в граммы» "
            "равно 0" },
        { "Калории минус", good, "<fat>1</fat><calories>-5</calories>", "значение «-5» поля «Калорий, ккал» меньше 0" },
        { "Белки 1.23e39", good, "<protein>1.23e39</protein>", "значение «1.23e39» поля «Белки, г» не число" },
        { "Белки за пределом", good, "<protein>" + QByteArray("123") + QByteArray(37, '0') + "</protein>",
            "значение «1230000000000000000000000000000000000000» поля «Белки, г» больше "
            "340282346638528860000000000000000000000" },
        { "Потери 150", good, "<C kolpr=\"150\">1</C>",
            "значение «150» поля «Потери при тепловой обработке, % (C)» больше 100" },
    };
    // The good card goes first in the same file as the bad ones, so the test also shows that
    // refusing a card does not stop the others from being imported.
    QByteArray cards = card("Годная", 1, good, GoodNutrition);
    // Filled in the same loop that appends the cards, so its order is the file's order, and the
    // later comparison checks that order as well as the texts.
    QStringList expected;
    // Number 1 belongs to the good card, so the refused ones run from 2 and no two cards share a
    // number.
    int number = 2;
    for (const auto& c : cases) {
        cards += card(c[0], number++, c[1], c[2]);
        // The card's name in quotes and a colon come before the row's text, as in «Углеводы
        // карты»: значение «-5» поля «Углеводы, г» меньше 0.
        expected << u"«"_s + QString::fromUtf8(c[0]) + u"»: "_s + QString::fromUtf8(c[3]);
    }

    TestEnvironment target;
    const QString path = target.file(u"cards.xml"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>\n<title>Карты</title>\n" + cards + "</entities>\n");
    // QFile buffers its writes, so the file must be closed before the importer opens the same
    // path, or it could read a cut-off document.
    file.close();
    Database& db = target.createDatabase();
    // This row goes in first because the type_eating row below needs its key for id_type_menu.
    const qint64 diet = InsertRow(db, u"type_menu"_s, { { u"tname"_s, u"Основная"_s } });
    InsertRow(db, u"type_eating"_s,
        { { u"ename"_s, u"Взрослые"_s }, { u"shname"_s, u"В"_s }, { u"status"_s, -1 }, { u"id_type_menu"_s, diet } });
    // The argument is pasted after FROM, so it may be a bare table name or a table with its WHERE
    // clause. count(*) gives one row even over an empty table, so zero arrives as a value and not
    // as a missing row.
    const auto count = [&](const QString& sql) {
        return LookupValue(&db, u"SELECT count(*) AS n FROM "_s + sql, u"n"_s).value().toInt();
    };

    // The import as a whole counts as done although most of its cards are refused; the refusals
    // are reported apart, in the list compared next.
    const CardFileImportResult imported = ImportCardsFromFile(target.session(), path, {});
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.refused, expected) << imported.refused.join(u'\n').toStdString();
    EXPECT_EQ(imported.cards, 1);
    // Nothing of a refused card: neither the card, nor its product, vitamins or unit.
    EXPECT_EQ(count(u"card_recipes"_s), 1);
    // Every product in the file matches this pattern, so a count of 1 leaves only «Продукт
    // Годная». It also covers cards refused for their composition, such as «Потери 150», whose
    // product was good and still must not be written.
    EXPECT_EQ(count(u"products WHERE pname LIKE 'Продукт %'"_s), 1);
    EXPECT_EQ(count(u"recipes"_s), 1);
    // The good card carries C twice, 20.5 in its product and 7.75 in its nutrition, and this table
    // and CARD_VITAMIN hold one row each.
    EXPECT_EQ(count(u"vitamin_quantity"_s), 1);
    EXPECT_EQ(count(u"CARD_VITAMIN"_s), 1);
    // These two unit names occur only in the cards with a bad coefficient, so a row found here
    // would have been left by a refused card.
    EXPECT_EQ(count(u"ed_izmer WHERE ename IN ('ящик', 'коробка')"_s), 0);
    // The good card's numbers as a person would have typed them.
    const LookupResult price
        = LookupValue(&db, u"SELECT plpris FROM products WHERE pname = 'Продукт Годная'"_s, u"plpris"_s);
    EXPECT_DOUBLE_EQ(price.value().toDouble(), 40.5);
    // No WHERE is needed because the count above has shown card_recipes to hold a single row. The
    // «2,5» of the nutrition is stored as 2.5.
    EXPECT_DOUBLE_EQ(LookupValue(&db, u"SELECT protein FROM card_recipes"_s, u"protein"_s).value().toDouble(), 2.5);
    // Negative zero compares equal to zero, so this checks that «-0» was accepted and stored as
    // zero but does not look at its sign.
    EXPECT_EQ(LookupValue(&db, u"SELECT carbohyd FROM card_recipes"_s, u"carbohyd"_s).value().toDouble(), 0);
    // Every product column of the file where the product card keeps it.
    auto q = Sql::select(db,
        u"SELECT fat, protein, carbohyd, procNe, time_storage, time_period, rule_okr FROM products "
        "WHERE pname = 'Продукт Годная'"_s);
    // next() must step onto the first row before any value is read, and the assertion ends the
    // test before an empty result is dereferenced.
    ASSERT_TRUE(q && q->next());
    // The numbers stand in the order of the SELECT's columns, because the loop pairs them by
    // position; a column added to one must be added to the other at the same place.
    const double stored[] = { 0.4, 2, 12.5, 25, 5, 2, 3 };
    for (int k = 0; k < int(std::size(stored)); ++k)
        EXPECT_DOUBLE_EQ(q->value(k).toDouble(), stored[k]) << k;
}

// The two card files of the edges, each refused whole: a shelf life one past 2^53, and list keys no list
// holds. Nothing of either is written.
TEST(CardFileNumbersTest, TheEdgeCardFilesAreRefusedWhole)
{
    const QByteArray good(GoodProduct);
    // The search texts run from the opening tag to the next bracket so that only the whole value
    // matches. A replace that finds nothing leaves the product good, so these texts must follow
    // the good product's values.
    const QByteArray files[] = {
        card("Срок", 1, QByteArray(good).replace("<time_storage>5<", "<time_storage>9007199254740993<"), GoodNutrition),
        card("Списки", 1,
            QByteArray(good)
                .replace("<time_period>2<", "<time_period>99<")
                .replace("<rule_okr>3<", "<rule_okr>2147483647<"),
            GoodNutrition),
    };
    for (const QByteArray& cards : files) {
        // A new environment and database for each file, so that the zero counts below speak of
        // this file alone.
        TestEnvironment target;
        const QString path = target.file(u"card.xml"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>\n<title>Карты</title>\n" + cards + "</entities>\n");
        file.close();
        Database& db = target.createDatabase();
        const qint64 diet = InsertRow(db, u"type_menu"_s, { { u"tname"_s, u"Основная"_s } });
        InsertRow(db, u"type_eating"_s,
            { { u"ename"_s, u"Взрослые"_s }, { u"shname"_s, u"В"_s }, { u"status"_s, -1 },
                { u"id_type_menu"_s, diet } });
        const CardFileImportResult imported = ImportCardsFromFile(target.session(), path, {});
        EXPECT_EQ(imported.cards, 0);
        // One entry per card, not per bad value: the second file spoils both time_period and
        // rule_okr and is still refused once.
        EXPECT_EQ(imported.refused.size(), 1);
        // These are pasted into the query in place of %1, so an entry may carry its own WHERE. The
        // percent sign in the LIKE pattern is harmless, as arg() does not look for placeholders in
        // the text it inserts.
        for (const char* table :
            { "card_recipes", "products WHERE pname LIKE 'Продукт %'", "recipes", "vitamin_quantity" })
            EXPECT_EQ(LookupValue(&db, u"SELECT count(*) AS n FROM %1"_s.arg(QString::fromUtf8(table)), u"n"_s)
                          .value()
                          .toInt(),
                0)
                << table;
    }
}

} // namespace
