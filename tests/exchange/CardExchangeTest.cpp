// Technological cards exported from one database and imported into a new one keep their recipe
// lines, nested cards, composition, outputs and diets; a file that cannot be written leaves nothing.
#include "exchange/CardExport.h"
#include "exchange/CardFileImport.h"

#include "database/DatabaseFile.h"
#include "imports/ImportContext.h"
#include "nutrition/RecipeLineLimit.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What a database holds for the cards, by names only: comparable across databases.
QStringList describe(Database& db)
{
    QStringList out;
    const auto rows = [&](const QString& sql) {
        EXPECT_TRUE(Sql::forEachRow(db, sql, {}, [&](const QSqlQuery& q) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(u" | "_s);
        })) << sql.toStdString();
    };
    rows(u"SELECT c.cname, c.number, c.numrec, m.tname, k.cname, r.namesh, r.namev, c.description, c.orgOc, c.fat, "
         "c.protein, c.carbohyd, c.calories FROM card_recipes c LEFT JOIN type_meal m ON m.id = c.id_type_meal "
         "LEFT JOIN type_culinary k ON k.id = c.id_type_culinary LEFT JOIN RECEPTUR r ON r.ID = c.id_receptur "
         "ORDER BY c.cname"_s);
    rows(u"SELECT c.cname, v.shname, cv.kol, cv.kolpr FROM CARD_VITAMIN cv JOIN card_recipes c ON c.id = "
         u"cv.id_card_recipes "
         "JOIN vitamin v ON v.id = cv.id_vitamin ORDER BY c.cname, v.shname"_s);
    rows(u"SELECT c.cname, t.shname, o.output1, o.output2, o.output3 FROM output o JOIN card_recipes c "
         "ON c.id = o.id_card_recipe JOIN type_eating t ON t.id = o.id_type_eating ORDER BY c.cname, t.shname"_s);
    rows(u"SELECT c.cname, t.tname FROM complect x JOIN card_recipes c ON c.id = x.id_card_recipes JOIN type_menu t "
         "ON t.id = x.id_type_menu ORDER BY c.cname, t.tname"_s);
    // Lines in their order, each with what it points to and its main line's name.
    rows(u"SELECT c.cname, r.isComment <> 0, r.isVariant <> 0, r.isCard <> 0, "
         "CASE WHEN r.isCard <> 0 THEN n.cname ELSE p.pname END, r.comment, r.brutto, r.netto, r.brutto2, r.netto2, "
         "r.vih_kol, CASE WHEN m.isCard <> 0 THEN mn.cname ELSE mp.pname END FROM recipes r "
         "JOIN card_recipes c ON c.id = r.id_card_recipes LEFT JOIN products p ON p.id = r.id_product "
         "LEFT JOIN card_recipes n ON n.id = r.id_product LEFT JOIN recipes m ON m.id = r.id_MainCard "
         "LEFT JOIN products mp ON mp.id = m.id_product LEFT JOIN card_recipes mn ON mn.id = m.id_product "
         "ORDER BY c.cname, r.id"_s);
    rows(u"SELECT p.pname, e.ename, e.koef, g.pname, p.fat, p.protein, p.carbohyd, p.calories, p.time_storage, "
         "p.time_period, p.schif, p.plpris, p.rule_okr, p.procNe FROM products p LEFT JOIN ed_izmer e "
         "ON e.id = p.id_ed_izmer LEFT JOIN product_group g ON g.id = p.id_product_group ORDER BY p.pname"_s);
    rows(u"SELECT p.pname, v.shname, x.quantity FROM vitamin_quantity x JOIN products p ON p.id = x.id_product "
         "JOIN vitamin v ON v.id = x.id_vitamin ORDER BY p.pname, v.shname"_s);
    return out;
}

// The types of eaters and diets both databases share by name.
void commonBooks(Database& db)
{
    const qint64 diet = InsertRow(db, u"type_menu"_s, { { u"tname"_s, u"Основная"_s } });
    InsertRow(db, u"type_menu"_s, { { u"tname"_s, u"Щадящая"_s } });
    InsertRow(db, u"type_eating"_s,
        { { u"ename"_s, u"Взрослые"_s }, { u"shname"_s, u"В"_s }, { u"status"_s, -1 }, { u"id_type_menu"_s, diet } });
    InsertRow(db, u"type_eating"_s,
        { { u"ename"_s, u"Дети"_s }, { u"shname"_s, u"Д"_s }, { u"status"_s, -1 }, { u"id_type_menu"_s, diet } });
}

class CardExchangeTest : public ::testing::Test {
protected:
    CardExchangeTest()
    {
        Database& db = source.createDatabase();
        commonBooks(db);
        const qint64 kg = InsertRow(db, u"ed_izmer"_s, { { u"ename"_s, u"кг"_s }, { u"koef"_s, 1000 } });
        const qint64 vegetables = InsertRow(db, u"product_group"_s, { { u"pname"_s, u"Овощи"_s } });
        const qint64 vitaminC = InsertRow(
            db, u"vitamin"_s, { { u"vname"_s, u"Витамин C"_s }, { u"shname"_s, u"C"_s }, { u"ispCard"_s, -1 } });
        const auto product = [&](const QString& name, double fat, double price) {
            const qint64 id = InsertRow(db, u"products"_s,
                { { u"pname"_s, name }, { u"id_ed_izmer"_s, kg }, { u"id_product_group"_s, vegetables },
                    { u"fat"_s, fat }, { u"protein"_s, 1.25 }, { u"carbohyd"_s, 16.3 }, { u"calories"_s, 77 },
                    { u"time_storage"_s, 5 }, { u"time_period"_s, 2 }, { u"schif"_s, u"007"_s }, { u"plpris"_s, price },
                    { u"rule_okr"_s, 3 }, { u"procNe"_s, 25 } });
            InsertRow(db, u"vitamin_quantity"_s,
                { { u"id_product"_s, id }, { u"id_vitamin"_s, vitaminC }, { u"quantity"_s, 20.5 } });
            return id;
        };
        const qint64 potato = product(u"Картофель"_s, 0.4, 40);
        const qint64 onion = product(u"Лук"_s, 0.1, 35.5);
        const qint64 carrot = product(u"Морковь"_s, 0.2, 30);
        const qint64 category = InsertRow(db, u"type_meal"_s, { { u"tname"_s, u"Вторые блюда"_s } });
        const qint64 culinary = InsertRow(db, u"type_culinary"_s, { { u"cname"_s, u"Варка"_s } });
        const qint64 collection
            = InsertRow(db, u"RECEPTUR"_s, { { u"namev"_s, u"Сборник рецептур 2026"_s }, { u"namesh"_s, u"СР"_s } });
        const auto card = [&](const QString& name, const QString& number) {
            const qint64 id = InsertRow(db, u"card_recipes"_s,
                { { u"cname"_s, name }, { u"number"_s, number }, { u"numRec"_s, u"12"_s },
                    { u"id_type_meal"_s, category }, { u"id_type_culinary"_s, culinary },
                    { u"id_receptur"_s, collection }, { u"description"_s, u"Отварить.\nПодать горячим."_s },
                    { u"orgOc"_s, u"Цвет золотистый"_s }, { u"fat"_s, 3.25 }, { u"protein"_s, 2.5 },
                    { u"carbohyd"_s, 14.125 }, { u"calories"_s, 95.5 } });
            InsertRow(db, u"CARD_VITAMIN"_s,
                { { u"id_vitamin"_s, vitaminC }, { u"id_card_recipes"_s, id }, { u"kol"_s, 7.75 },
                    { u"kolpr"_s, 12.5 } });
            InsertRow(db, u"output"_s,
                { { u"id_card_recipe"_s, id }, { u"id_type_eating"_s, 1 }, { u"output1"_s, 200 }, { u"output2"_s, 150 },
                    { u"output3"_s, 0 } });
            InsertRow(db, u"complect"_s, { { u"id_card_recipes"_s, id }, { u"id_type_menu"_s, 2 } });
            return id;
        };
        const auto line = [&](qint64 cardId, qint64 item, bool nested, double gross, double net, qint64 main = 0,
                              bool variant = false, bool comment = false, const QString& remark = {}) {
            return InsertRow(db, u"recipes"_s,
                { { u"id_card_recipes"_s, cardId }, { u"id_product"_s, item }, { u"isCard"_s, nested ? -1 : 0 },
                    { u"isVariant"_s, variant ? -1 : 0 }, { u"isComment"_s, comment ? -1 : 0 },
                    { u"id_MainCard"_s, main }, { u"brutto"_s, gross }, { u"netto"_s, net },
                    { u"brutto2"_s, gross * 2 }, { u"netto2"_s, net * 2 }, { u"vih_kol"_s, 200 },
                    { u"comment"_s, remark } });
        };
        const qint64 sauce = card(u"Соус луковый"_s, u"5"_s);
        line(sauce, onion, false, 30.5, 25.125);
        const qint64 garnish = card(u"Гарнир"_s, u"6"_s);
        const qint64 potatoLine = line(garnish, potato, false, 133.3, 100);
        line(garnish, carrot, false, 120, 96, potatoLine, true, false, u"в сезон"_s);
        const qint64 sauceLine = line(garnish, sauce, true, 20, 20);
        line(garnish, 0, false, 0, 0, sauceLine, false, true, u"Соус подать отдельно"_s);
        chosen = garnish;
        // A card not chosen stays behind.
        card(u"Не выбранная"_s, u"9"_s);
    }

    TestEnvironment source;
    TestEnvironment target;
    qint64 chosen = 0;
};

TEST_F(CardExchangeTest, ACardExportedAndImportedIntoANewDatabaseKeepsEveryValue)
{
    const QString path = source.file(u"cards.xml"_s);
    const CardExportResult exported = WriteCardsXml(*source.session().db(), { chosen }, path);
    ASSERT_TRUE(exported.written) << exported.error.toStdString();
    EXPECT_EQ(exported.cards, 2); // the chosen card and its nested card
    EXPECT_TRUE(exported.leftOut.isEmpty());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The vitamin's heat-treatment loss rides along as an attribute.
    const QString xml = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(xml.contains(u"<C kolpr=\"12.5\">7.75</C>"_s)) << xml.left(1500).toStdString();

    Database& fresh = target.createDatabase();
    commonBooks(fresh);
    const CardFileImportResult imported = ImportCardsFromFile(target.session(), path, {});
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.cards, 2);

    ASSERT_TRUE(Sql::execute(*source.session().db(), u"DELETE FROM card_recipes WHERE cname = 'Не выбранная'"_s));
    const QStringList expected = describe(*source.session().db());
    // The comment line points to the nested card's line, the variant to the potato line.
    EXPECT_TRUE(
        expected.contains(u"Гарнир | 1 | 0 | 0 |  | Соус подать отдельно | 0 | 0 | 0 | 0 | 200 | Соус луковый"_s))
        << expected.join(u"\n"_s).toStdString();
    EXPECT_TRUE(
        expected.contains(u"Гарнир | 0 | 1 | 0 | Морковь | в сезон | 120 | 96 | 240 | 192 | 200 | Картофель"_s));
    EXPECT_EQ(describe(fresh), expected);
    EXPECT_TRUE(target.prompt().messages.isEmpty()) << target.prompt().messageTexts().join(u"\n"_s).toStdString();
}

TEST_F(CardExchangeTest, EachCardIsShownForCorrectionAndASkippedCardIsNotWritten)
{
    const QString path = source.file(u"cards.xml"_s);
    ASSERT_TRUE(WriteCardsXml(*source.session().db(), { chosen }, path).written);
    Database& fresh = target.createDatabase();
    commonBooks(fresh);
    QStringList shown;
    const CardFileImportResult imported
        = ImportCardsFromFile(target.session(), path, [&](CardImportState& state, const CardImportProposal& p) {
              shown << p.cardName;
              // New rows under the file's names, the file's outputs for the adults, its diet ticked.
              EXPECT_EQ(p.collections.value(p.collection).text, u"СР"_s);
              EXPECT_EQ(
                  p.collections.value(p.collection).key, state.ImportCollectionId == -1 ? 0 : state.ImportCollectionId);
              EXPECT_EQ(p.tabs.size(), 2);
              EXPECT_EQ(p.tabs.value(0).xmlType, 0);
              EXPECT_EQ(p.tabs.value(1).xmlType, -1);
              EXPECT_FALSE(p.diets.value(0).ticked);
              EXPECT_TRUE(p.diets.value(1).ticked);
              return p.cardName == u"Соус луковый"_s;
          });
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(shown, (QStringList { u"Соус луковый"_s, u"Гарнир"_s }));
    EXPECT_EQ(imported.cards, 1);
    auto q = Sql::select(fresh, u"SELECT cname FROM card_recipes"_s);
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), u"Соус луковый"_s);
    EXPECT_FALSE(q->next());
}

TEST_F(CardExchangeTest, ADatabaseWithoutTypesOfEatersTakesNoCard)
{
    const QString path = source.file(u"cards.xml"_s);
    ASSERT_TRUE(WriteCardsXml(*source.session().db(), { chosen }, path).written);
    Database& fresh = target.createDatabase();
    ASSERT_TRUE(Sql::execute(fresh, u"DELETE FROM type_eating"_s));
    EXPECT_FALSE(ImportCardsFromFile(target.session(), path, {}).imported);
    EXPECT_EQ(target.prompt().messageTexts(),
        QStringList { u"В базе данных нет типов довольствующихся. Сначала заполните справочник \"Типы "
                      "довольствующихся\"."_s });
    auto q = Sql::select(fresh, u"SELECT count(*) FROM card_recipes"_s);
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 0);
}

TEST_F(CardExchangeTest, AFileThatCannotBeWrittenLeavesNothing)
{
    const QString blocked = source.file(u"plain"_s);
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const CardExportResult exported = WriteCardsXml(*source.session().db(), { chosen }, blocked + u"/cards.xml"_s);
    EXPECT_FALSE(exported.written);
    EXPECT_FALSE(exported.error.isEmpty());
    EXPECT_FALSE(QFile::exists(blocked + u"/cards.xml"_s));
}

// Names stored before the program refused control characters: the export leaves those characters
// out, every XML reader reads the file, and every card comes back from it.
TEST_F(CardExchangeTest, ControlCharactersInStoredNamesDoNotLoseACard)
{
    Database& db = *source.session().db();
    ASSERT_TRUE(Sql::execute(db, u"UPDATE card_recipes SET cname = ? WHERE cname = 'Соус луковый'"_s,
        { u"Соус"_s + QChar(0x01) + u" луковый"_s }));
    ASSERT_TRUE(Sql::execute(db, u"UPDATE products SET pname = ? WHERE pname = 'Лук'"_s, { u"Лук"_s + QChar(0x1F) }));
    // A noncharacter, which the database gives back as U+FFFD: the export writes that, and the import
    // takes it as the character it is, not as bytes the file's encoding has no character for.
    ASSERT_TRUE(Sql::execute(
        db, u"UPDATE card_recipes SET cname = ? WHERE cname = 'Гарнир'"_s, { u"Гар"_s + QChar(0xFFFE) + u"нир"_s }));
    const QString path = source.file(u"cards.xml"_s);
    const CardExportResult exported = WriteCardsXml(db, { chosen }, path);
    ASSERT_TRUE(exported.written) << exported.error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();

    commonBooks(target.createDatabase());
    const CardFileImportResult imported = ImportCardsFromFile(target.session(), path, {});
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.cards, exported.cards);
    EXPECT_TRUE(imported.refused.isEmpty()) << imported.refused.join(u"\n"_s).toStdString();
    auto q = Sql::select(*target.session().db(), u"SELECT cname FROM card_recipes ORDER BY cname"_s);
    QStringList names;
    while (q && q->next())
        names << q->value(0).toString().remove(QChar::ReplacementCharacter);
    EXPECT_EQ(names, (QStringList { u"Гарнир"_s, u"Соус луковый"_s }));
}

// A card file written by hand or by another program: the header of a card, its output for the
// adults and one product line; `name` and `product` go in as they are (XML included).
QByteArray cardXml(const QByteArray& name, const QByteArray& number = "1", const QByteArray& output = "200",
    const QByteArray& product = "Картофель")
{
    return "<recipe><name>" + name + "</name><number>" + number
        + "</number><type>Вторые блюда</type><sub-type>Варка</sub-type><author><id>1</id><namev>Сборник</namev>"
          "<namesh>СР</namesh></author><weight><type>В</type><output1>"
        + output + "</output1><output2>0</output2><output3>0</output3></weight><ingredient><name>" + product
        + "</name><isCard>0</isCard><isComment>0</isComment><isVariant>0</isVariant><brutto>10</brutto>"
          "<netto>10</netto></ingredient></recipe>\n";
}

QByteArray cardFile(const QByteArray& cards)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>\n<title>Карты</title>\n" + cards + "</entities>\n";
}

// `cards` written as a card file and imported into a new database of the common books.
CardFileImportResult importIntoNew(TestEnvironment& target, const QByteArray& cards)
{
    const QString path = target.file(u"cards.xml"_s);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cardFile(cards));
    file.close();
    commonBooks(target.createDatabase());
    return ImportCardsFromFile(target.session(), path, {});
}

// A card the program would not keep (characters XML forbids, a text longer than its editor's field,
// an output that is no number) is refused with its reason, told to the person, and the rest imported.
TEST_F(CardExchangeTest, RefusedCardsAreToldWithTheirReasons)
{
    const QString path = target.file(u"cards.xml"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cardFile(cardXml("Годная") + cardXml("Упр&#1;авляющий") + cardXml("С продуктом", "2", "200", "Лук&#x1F;")
        + cardXml("Выход", "3", "1e309") + cardXml(QByteArray(256, 'N')) + cardXml("Номер", "12345678901")
        + cardXml("Продукт", "4", "200", QByteArray(256, 'p'))));
    file.close();
    commonBooks(target.createDatabase());
    const CardFileImportResult imported = ImportCardsFromFile(target.session(), path, {});
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.cards, 1);
    const QString controls
        = u"текст содержит управляющие символы, которые нельзя сохранить в документах (строка не импортирована)"_s;
    const QStringList refused { u"«Управляющий»: "_s + controls, u"«С продуктом»: "_s + controls,
        u"«Выход»: выход «1e309» поля output1: не число"_s,
        u"«"_s + QString(100, u'N') + u"…»: поле «Наименование» длиннее 255 знаков (256)"_s,
        u"«Номер»: поле «Номер» длиннее 10 знаков (11)"_s,
        u"«Продукт»: продукт: поле «Наименование» длиннее 255 знаков (256)"_s };
    EXPECT_EQ(imported.refused, refused);
    EXPECT_EQ(CardImportOutcomeText(imported),
        u"Импортировано технологических карт: 1.\nНе импортированы технологические карты:\n"_s + refused.join(u"\n"_s));
    auto q = Sql::select(*target.session().db(), u"SELECT cname FROM card_recipes"_s);
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), u"Годная"_s);
    EXPECT_FALSE(q->next());
    auto products = Sql::select(*target.session().db(), u"SELECT count(*) FROM products WHERE length(pname) > 255"_s);
    ASSERT_TRUE(products && products->next());
    EXPECT_EQ(products->value(0).toInt(), 0);

    // As many as a message lists, then how many more.
    QByteArray many;
    for (int i = 1; i <= 25; ++i)
        many += cardXml("Карта " + QByteArray::number(i), QByteArray::number(i), "x");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(cardFile(many));
    file.close();
    const QStringList lines = CardImportOutcomeText(ImportCardsFromFile(target.session(), path, {})).split(u'\n');
    ASSERT_EQ(lines.size(), 2 + 20 + 1);
    EXPECT_EQ(lines.at(2), u"«Карта 1»: выход «x» поля output1: не число"_s);
    EXPECT_EQ(lines.last(), u"… и ещё 5"_s);
}

// A NUL character, as a reference or as such, refuses its card in a UTF-16 file as in a UTF-8 one (the
// parser's text would end there, cutting the name); "&#0;" inside a CDATA section is text, and imports.
TEST_F(CardExchangeTest, ANulCharacterRefusesItsCardInEveryEncodingAndCdataIsText)
{
    struct Case {
        const char* name;
        QStringEncoder::Encoding encoding;
        const char* declared;
    };
    const Case cases[] = {
        { "UTF-8", QStringEncoder::Utf8, "UTF-8" },
        { "UTF-16LE", QStringEncoder::Utf16LE, "UTF-16" },
        { "UTF-16BE", QStringEncoder::Utf16BE, "UTF-16" },
    };
    const QString unreadable
        = u"текст не прочитан: знаки не в кодировке файла или нулевой знак (строка не импортирована)"_s;
    commonBooks(target.createDatabase());
    Database& db = *target.session().db();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sql::execute(db, u"DELETE FROM card_recipes"_s));
        QByteArray xml = cardFile(cardXml("Мол&#0;око", "1") + cardXml("Сыр&#x0000;ники", "2")
            + cardXml("<![CDATA[Молоко &#0; сгущённое]]>", "3"));
        xml.replace("encoding=\"UTF-8\"", QByteArray("encoding=\"") + c.declared + "\"");
        QStringEncoder encoder(c.encoding, QStringEncoder::Flag::WriteBom);
        const QString path = target.file(u"cards-%1.xml"_s.arg(QString::fromLatin1(c.name)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoder(QString::fromUtf8(xml)));
        file.close();
        const CardFileImportResult imported = ImportCardsFromFile(target.session(), path, {});
        ASSERT_TRUE(imported.imported);
        EXPECT_EQ(imported.cards, 1);
        ASSERT_EQ(imported.refused.size(), 2) << imported.refused.join(u"\n"_s).toStdString();
        for (const QString& line : imported.refused)
            EXPECT_TRUE(line.endsWith(unreadable)) << line.toStdString();
        const LookupResult name = LookupValue(&db, u"SELECT cname FROM card_recipes"_s, u"cname"_s);
        ASSERT_TRUE(name.hasValue());
        EXPECT_EQ(name.value().toString(), u"Молоко &#0; сгущённое"_s);
    }
}

// The rows a card brings into the reference books (its category, kind of processing and collection, a
// new product's unit and group) are refused past their columns' sizes, naming the field and its limit,
// as the card's name is; at the size they pass. A product the database has is used as it stands,
// whatever its line carries.
TEST_F(CardExchangeTest, TextsACardBringsIntoTheBooksAreRefusedPastTheirColumns)
{
    using Changes = QList<std::pair<QByteArray, QByteArray>>;
    const auto card
        = [](const QByteArray& name, int number, const Changes& changes, const QByteArray& product = "Картофель") {
              QByteArray xml = cardXml(name, QByteArray::number(number), "200", product);
              for (const auto& [from, to] : changes) {
                  EXPECT_TRUE(xml.contains(from)) << from.constData();
                  xml.replace(from, to);
              }
              return xml;
          };
    const QByteArray netto = "<netto>10</netto>";
    const auto productData = [&](const QByteArray& unit, const QByteArray& group) {
        return std::pair { netto,
            netto + "<product><ed_izmer><ename>" + unit + "</ename><koef>1000</koef></ed_izmer><product_group>" + group
                + "</product_group></product>" };
    };
    const auto type = [](int size) {
        return std::pair { QByteArray("<type>Вторые блюда</type>"), "<type>" + QByteArray(size, 'k') + "</type>" };
    };
    const auto subType = [](int size) {
        return std::pair { QByteArray("<sub-type>Варка</sub-type>"),
            "<sub-type>" + QByteArray(size, 'v') + "</sub-type>" };
    };
    const auto shortName = [](int size) {
        return std::pair { QByteArray("<namesh>СР</namesh>"), "<namesh>" + QByteArray(size, 's') + "</namesh>" };
    };
    const auto fullName = [](int size) {
        return std::pair { QByteArray("<namev>Сборник</namev>"), "<namev>" + QByteArray(size, 'f') + "</namev>" };
    };
    const QString path = target.file(u"cards.xml"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cardFile(card("Категория", 1, { type(256) }) + card("Обработка", 2, { subType(256) })
        + card("Сборник", 3, { shortName(101) }) + card("Сборник полностью", 4, { fullName(256) })
        + card("Единица", 5, { productData(QByteArray(51, 'u'), "Овощи") }, "Свёкла")
        + card("Группа", 6, { productData("кг", QByteArray(10000, 'g')) }, "Капуста")
        + card("Известный продукт", 7, { productData(QByteArray(51, 'u'), QByteArray(10000, 'g')) }, "Морковь")
        + card("На пределе", 8,
            { type(255), subType(255), shortName(100), fullName(255),
                productData(QByteArray(50, 'u'), QByteArray(255, 'g')) },
            "Лук")));
    file.close();
    Database& db = target.createDatabase();
    commonBooks(db);
    const qint64 carrot = InsertRow(db, u"products"_s, { { u"pname"_s, u"Морковь"_s } });
    const CardFileImportResult imported = ImportCardsFromFile(target.session(), path, {});
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.refused,
        (QStringList { u"«Категория»: поле «Категория блюда» длиннее 255 знаков (256)"_s,
            u"«Обработка»: поле «Вид обработки» длиннее 255 знаков (256)"_s,
            u"«Сборник»: сборник рецептур: поле «Краткое наименование» длиннее 100 знаков (101)"_s,
            u"«Сборник полностью»: сборник рецептур: поле «Наименование» длиннее 255 знаков (256)"_s,
            u"«Единица»: продукт: поле «Ед.изм.» длиннее 50 знаков (51)"_s,
            u"«Группа»: продукт: поле «Группа продуктов» длиннее 255 знаков (10000)"_s }));
    EXPECT_EQ(imported.cards, 2);
    const auto longest = [&](const QString& table, const QString& column) {
        const LookupResult n = LookupValue(&db, u"SELECT max(length(%1)) AS n FROM %2"_s.arg(column, table), u"n"_s);
        return n.hasValue() ? n.value().toInt() : -1;
    };
    EXPECT_EQ(longest(u"type_meal"_s, u"tname"_s), 255);
    EXPECT_EQ(longest(u"type_culinary"_s, u"cname"_s), 255);
    EXPECT_EQ(longest(u"RECEPTUR"_s, u"namesh"_s), 100);
    EXPECT_EQ(longest(u"RECEPTUR"_s, u"namev"_s), 255);
    EXPECT_EQ(longest(u"ed_izmer"_s, u"ename"_s), 50);
    EXPECT_EQ(longest(u"product_group"_s, u"pname"_s), 255);
    EXPECT_TRUE(
        LookupValue(&db, u"SELECT id_ed_izmer FROM products WHERE id = ?"_s, u"id_ed_izmer"_s, { carrot }).isNull());
}

// A new product's code is held to its column as the product card holds it, and a line's weight to what a
// kitchen may have: past them the card is refused with the field and the limit; at them it imports.
TEST_F(CardExchangeTest, AProductCodeAndALinesWeightAreHeldToTheirLimits)
{
    const auto card = [](const QByteArray& name, int number, const QByteArray& product, const QByteArray& code,
                          const QByteArray& gross) {
        QByteArray xml = cardXml(name, QByteArray::number(number), "200", product);
        xml.replace("<brutto>10</brutto>", "<brutto>" + gross + "</brutto>");
        xml.replace("<netto>10</netto>",
            "<netto>10</netto><product><ed_izmer><ename>кг</ename><koef>1000</koef></ed_izmer>"
            "<product_group>Овощи</product_group><schif>"
                + code + "</schif></product>");
        return xml;
    };
    const CardFileImportResult imported = importIntoNew(target,
        card("Шифр", 1, "Капуста", QByteArray(10000, '7'), "10") + card("Тонна", 2, "Свёкла", "1", "100001")
            + card("Нетто", 3, "Лук", "1", "10").replace("<netto>10</netto>", "<netto>100000,5</netto>")
            + card("На пределе", 4, "Редис", QByteArray(100, '7'), "100000"));
    Database& db = *target.session().db();
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.refused,
        (QStringList { u"«Шифр»: продукт: поле «Шифр продукта» длиннее 100 знаков (10000)"_s,
            u"«Тонна»: строка «Свёкла»: вес «100001» поля «Брутто» больше 100 000 г (100 кг)"_s,
            u"«Нетто»: строка «Лук»: вес «100000,5» поля «Нетто» больше 100 000 г (100 кг)"_s }));
    EXPECT_EQ(imported.cards, 1);
    EXPECT_EQ(LookupValue(&db, u"SELECT max(length(schif)) AS n FROM products"_s, u"n"_s).value().toInt(), 100);
    EXPECT_EQ(LookupValue(&db, u"SELECT max(brutto) AS n FROM recipes"_s, u"n"_s).value().toDouble(), 100000);
}

// Outputs and line weights come in from a file only as a person could type them into the card: an
// output within its whole-gram column, a weight from 0 to a kitchen's; anything else refuses the card
// naming it, the field and what is wrong, and nothing of it is written.
TEST_F(CardExchangeTest, OutputsAndWeightsOfAFileAreHeldToTheirRanges)
{
    const auto weighed = [](const QByteArray& name, const QByteArray& element, const QByteArray& grams) {
        return cardXml(name, "7").replace(
            "<" + element + ">10</" + element + ">", "<" + element + ">" + grams + "</" + element + ">");
    };
    const CardFileImportResult imported = importIntoNew(target,
        cardXml("Минус", "1", "-5") + cardXml("Тонны", "2", "1e15") + cardXml("Шестнадцать", "3", "0x10")
            + cardXml("Дробь", "4", "12,5") + cardXml("Много", "5", "2147483648")
            + weighed("Брутто минус", "brutto", "-5") + weighed("Нетто nan", "netto", "nan")
            + weighed("Нетто abc", "netto", "abc") + weighed("Брутто exp", "brutto", "1e3")
            + cardXml("Годная", "6", "2 147 483 647") + weighed("Годная дробь", "netto", "12,5"));
    Database& db = *target.session().db();
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.refused,
        (QStringList { u"«Минус»: выход «-5» поля output1: меньше 0"_s,
            u"«Тонны»: выход «1e15» поля output1: не число"_s, u"«Шестнадцать»: выход «0x10» поля output1: не число"_s,
            u"«Много»: выход «2147483648» поля output1: больше 2147483647"_s,
            u"«Брутто минус»: строка «Картофель»: вес «-5» поля «Брутто» меньше 0"_s,
            u"«Нетто nan»: строка «Картофель»: вес «nan» поля «Нетто» не число"_s,
            u"«Нетто abc»: строка «Картофель»: вес «abc» поля «Нетто» не число"_s,
            u"«Брутто exp»: строка «Картофель»: вес «1e3» поля «Брутто» не число"_s }))
        << imported.refused.join(u'\n').toStdString();
    EXPECT_EQ(imported.cards, 3);
    // A file's decimal output is rounded to whole grams, half to even.
    EXPECT_EQ(LookupValue(&db, u"SELECT group_concat(output1) AS v FROM output"_s, u"v"_s).value().toString(),
        u"12,2147483647,200"_s);
    EXPECT_EQ(LookupValue(&db, u"SELECT max(netto) AS v FROM recipes"_s, u"v"_s).value().toDouble(), 12.5);
}

// The marks of a card file's lines are read by the one switch rule: "-1", "да", "1" and "true" make the
// line a variant, a comment or a nested card; any other text refuses the card, naming the line and the
// mark, and the count tells only the cards written.
TEST_F(CardExchangeTest, TheMarksOfACardFilesLinesAreReadByTheOneRule)
{
    const struct {
        const char* mark;
        const char* line; // the marked line, "%1" standing for the mark's text
        const char* named; // the line's name in the refusal
    } marks[] = {
        { "isVariant",
            "<ingredient><name>Лук</name><isVariant>%1</isVariant><MainCard>Картофель</MainCard>"
            "<brutto>5</brutto><netto>5</netto></ingredient>",
            "Лук" },
        { "isComment",
            "<ingredient><isComment>%1</isComment><MainCard>Картофель</MainCard>"
            "<comment>нарезать</comment></ingredient>",
            "" },
        { "isCard", "<ingredient><name>Основа</name><isCard>%1</isCard><brutto>5</brutto><netto>5</netto></ingredient>",
            "Основа" },
    };
    const struct {
        const char* text;
        bool on;
    } values[] = { { "-1", true }, { "да", true }, { "1", true }, { "true", true }, { "abc", false }, { "2", false } };
    QByteArray cards = cardXml("Основа", "1");
    QStringList refused;
    int written = 1;
    int number = 2;
    for (const auto& m : marks) {
        for (const auto& v : values) {
            const QByteArray name = QByteArray(m.mark) + " " + v.text;
            QByteArray card = cardXml(name, QByteArray::number(number++));
            card.replace("</recipe>", QString::fromUtf8(m.line).arg(QString::fromUtf8(v.text)).toUtf8() + "</recipe>");
            cards += card;
            if (v.on)
                ++written;
            else
                refused << u"«%1»: строка «%2»: значение «%3» поля %4 не признак (да или нет)"_s.arg(
                    QString::fromUtf8(name), QString::fromUtf8(m.named), QString::fromUtf8(v.text),
                    QString::fromUtf8(m.mark));
        }
    }
    const CardFileImportResult imported = importIntoNew(target, cards);
    Database& db = *target.session().db();
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.refused, refused) << imported.refused.join(u'\n').toStdString();
    EXPECT_EQ(imported.cards, written);
    EXPECT_TRUE(
        CardImportOutcomeText(imported).startsWith(u"Импортировано технологических карт: %1.\n"_s.arg(written)));
    const auto stored = [&](const QString& sql) { return LookupValue(&db, sql, u"v"_s).value().toInt(); };
    EXPECT_EQ(stored(u"SELECT count(*) AS v FROM card_recipes"_s), written);
    for (const auto& m : marks)
        for (const auto& v : values) {
            if (!v.on)
                continue;
            SCOPED_TRACE(std::string(m.mark) + " " + v.text);
            const QString card = QString::fromUtf8(m.mark) + u" "_s + QString::fromUtf8(v.text);
            // The marked line is the card's second; a variant and a comment point to the first.
            EXPECT_EQ(
                stored(u"SELECT r.%1 AS v FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
                       "WHERE c.cname = '%2' ORDER BY r.id LIMIT 1 OFFSET 1"_s.arg(QString::fromUtf8(m.mark), card)),
                -1);
            if (QByteArray(m.mark) != "isCard") {
                EXPECT_NE(
                    stored(
                        u"SELECT r.id_MainCard AS v FROM recipes r JOIN card_recipes c "
                        "ON c.id = r.id_card_recipes WHERE c.cname = '%1' ORDER BY r.id LIMIT 1 OFFSET 1"_s.arg(card)),
                    0);
            }
        }
}

// Texts a card file brings are held to their columns whichever element of a name the card takes: a line's
// comment past its column and a second name past the card's are refused, not stored whole.
TEST_F(CardExchangeTest, ACardFilesTextsAreHeldToTheirColumns)
{
    QByteArray comment = cardXml("Примечание", "2");
    comment.replace("<netto>10</netto>", "<netto>10</netto><comment>" + QString(300, u'ж').toUtf8() + "</comment>");
    QByteArray secondName = cardXml("Короткое", "3");
    secondName.replace("<number>", "<name>" + QString(500, u'и').toUtf8() + "</name><number>");
    const CardFileImportResult imported = importIntoNew(target, cardXml("Годная") + comment + secondName);
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.refused,
        (QStringList { u"«Примечание»: строка «Картофель»: поле comment длиннее 255 знаков (300)"_s,
            u"«Короткое»: поле «Наименование» длиннее 255 знаков (500)"_s }))
        << imported.refused.join(u'\n').toStdString();
    EXPECT_EQ(imported.cards, 1);
    Database& db = *target.session().db();
    EXPECT_EQ(LookupValue(&db, u"SELECT max(length(cname)) AS v FROM card_recipes"_s, u"v"_s).value().toInt(), 6);
    EXPECT_EQ(
        LookupValue(&db, u"SELECT count(*) AS v FROM recipes WHERE length(comment) > 255"_s, u"v"_s).value().toInt(),
        0);
}

// A card is read in time with its file: one with more lines than a card may have is refused by its
// name before a line is read, and the cards beside it are imported.
TEST_F(CardExchangeTest, ACardWithMoreLinesThanACardMayHaveIsRefusedByName)
{
    // The header's own line and as many more as a card may have.
    QByteArray lines;
    for (int i = 0; i < MaxRecipeLines; ++i)
        lines += "<ingredient/>\n";
    QByteArray big = cardXml("Бесконечная", "2");
    big.replace("</recipe>", lines + "</recipe>");
    QByteArray full = cardXml("Полная", "3");
    QByteArray most;
    for (int i = 1; i < MaxRecipeLines; ++i)
        most += "<ingredient/>\n";
    full.replace("</recipe>", most + "</recipe>");
    const CardFileImportResult imported = importIntoNew(target, cardXml("Годная") + big + full);
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.refused, QStringList { u"«Бесконечная»: строк рецептуры больше 1000 (1001)"_s })
        << imported.refused.join(u'\n').toStdString();
    EXPECT_EQ(imported.cards, 2);
}

// A file larger than a workbook may be is refused before it is read; one that does not parse is
// told in Russian with the line where the parser stopped.
TEST_F(CardExchangeTest, ALargeOrBrokenFileIsRefusedInRussian)
{
    commonBooks(target.createDatabase());
    const QString large = target.file(u"большой.xml"_s);
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(sheets::MaxWorkbookBytes + 1));
    file.close();
    EXPECT_FALSE(ImportCardsFromFile(target.session(), large, {}).imported);

    const QString broken = target.file(u"битый.xml"_s);
    QFile cut(broken);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(cardFile(cardXml("Годная") + "<recipe><name>Б</name><1/></recipe>\n"));
    cut.close();
    EXPECT_FALSE(ImportCardsFromFile(target.session(), broken, {}).imported);
    EXPECT_EQ(target.prompt().messageTexts(),
        (QStringList { u"Файл большой.xml слишком велик: больше 64 МБ. Файл не был открыт."_s,
            u"Обнаружены ошибки в формате файла. 5 не удалось определить вид тега (строка 5). Файл не был открыт."_s }))
        << target.prompt().messageTexts().join(u"\n"_s).toStdString();
    auto q = Sql::select(*target.session().db(), u"SELECT count(*) FROM card_recipes"_s);
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 0);
}

// The chooser offers every file, the open database too: it is refused unread, and the engine's own
// locks on it stand.
TEST_F(CardExchangeTest, TheOpenDatabaseIsNoCardFile)
{
    commonBooks(target.createDatabase(u"zmt.db"_s));
    const QString path = target.session().db()->path();
    EXPECT_FALSE(ImportCardsFromFile(target.session(), path, {}).imported);
    EXPECT_EQ(target.prompt().messageTexts(),
        QStringList { u"Файл %1: это открытая база данных программы, а не файл для чтения. Файл не был открыт."_s.arg(
            QDir::toNativeSeparators(path)) });
    EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(path), SecondCopy::Outcome::Refused);
}

// The chooser offers the open database as a file to write, by any name: the export refuses it with
// the reason, and the file stays the database, this copy's with its engine's locks, or another copy's.
TEST_F(CardExchangeTest, TheExportWritesOverNoOpenDatabase)
{
    const QString own = source.session().db()->path();
    const QString other = target.file(u"zmt.db"_s);
    ASSERT_TRUE(CopyDatabase(source.session(), other));
    SecondCopy::Holder holder(other);
    ASSERT_TRUE(holder.holding());
    const QString ownLink = source.file(u"карты.xml"_s);
    ASSERT_EQ(::link(QFile::encodeName(own).constData(), QFile::encodeName(ownLink).constData()), 0);
    const QString otherLink = source.file(u"ссылка.xml"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(otherLink).constData()), 0);
    const struct {
        QString path;
        QString held;
        QString reason;
    } cases[] = {
        { own, own, u"это открытая база данных программы"_s },
        { ownLink, own, u"это открытая база данных программы"_s },
        { other, other, u"этот файл открыт другой копией программы"_s },
        { otherLink, other, u"этот файл открыт другой копией программы"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const qint64 size = QFileInfo(c.held).size();
        const CardExportResult result = WriteCardsXml(*source.session().db(), { chosen }, c.path);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.error, u"Ошибка записи файла: "_s + c.reason + u"."_s);
        EXPECT_EQ(QFileInfo(c.held).size(), size);
    }
    EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(own), SecondCopy::Outcome::Refused);
    ASSERT_TRUE(holder.end());
    QFile copy(other);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.read(15), "SQLite format 3");
}

} // namespace

namespace {

// The export of one card offers the dish's name as the file's: a name of 255 characters is shortened to what the
// file system takes, an ordinary one kept, a character a file name may not hold replaced.
TEST(CardExportFileNameTest, TheOfferedNameKeepsWithinWhatTheFileSystemTakes)
{
    EXPECT_EQ(CardExportFileName(u"Борщ"_s), u"Борщ.xml"_s);
    EXPECT_EQ(CardExportFileName(u"  "_s), u"Технологические карты.xml"_s);
    EXPECT_EQ(CardExportFileName(u"Суп/бульон"_s), u"Суп бульон.xml"_s);
    const QString name = CardExportFileName(u"Котлеты рубленые из филе птицы с соусом молочным "_s.repeated(6));
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.startsWith(u"Котлеты рубленые"_s));
    EXPECT_TRUE(name.endsWith(u".xml"_s));
}

} // namespace
