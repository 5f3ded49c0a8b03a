// Workbooks written by LibreOffice Calc, as a storekeeper prepares an import sheet there: a flat ODS
// made here is converted to .xlsx and .xls by LibreOffice itself, and every row imports with the
// values LibreOffice shows: dates typed in a Russian and an English locale, decimal commas, leading
// zeros, Cyrillic text and cells holding an empty text.
#include "ReferenceDbTest.h"
#include "reference/RowImport.h"
#include "sheets/Workbook.h"
#include "support/LibreOffice.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

// A cell of the flat ODS: a text (an empty one too), a number in a style, or a date in a locale's style.
QString textCell(const QString& text)
{
    // Escaping keeps the XML well formed for a text such as «Ёлка & Палка», whose ampersand
    // becomes an entity. An empty text still yields a cell of string type with an empty paragraph,
    // which differs from a cell that was never filled.
    return u"<table:table-cell office:value-type=\"string\"><text:p>"_s + text.toHtmlEscaped()
        + u"</text:p></table:table-cell>"_s;
}

// The number is given twice: office:value holds it with a decimal point whatever the locale, and
// the paragraph holds the text as shown. Thus 0.125 goes with "0,125". Seventeen significant
// digits are enough to carry a double through text unchanged.
QString numberCell(double value, const QString& shown, const QString& style = QString())
{
    // Without a style the attribute is left out altogether; a given style must be one of the cell
    // styles that flatOds() declares.
    return u"<table:table-cell"_s + (style.isEmpty() ? QString() : u" table:style-name=\""_s + style + u"\""_s)
        + u" office:value-type=\"float\" office:value=\""_s + QString::number(value, 'g', 17) + u"\"><text:p>"_s + shown
        + u"</text:p></table:table-cell>"_s;
}

QString dateCell(const QDate& date, bool russian)
{
    // The value is the ISO date in both locales; only the style and the shown text differ. 1
    // December 2026 is 2026-12-01 in either case, but shows as 01.12.2026 in the Russian style and
    // 12/01/2026 in the English one.
    return u"<table:table-cell table:style-name=\""_s + (russian ? u"ru"_s : u"en"_s)
        + u"\" office:value-type=\"date\" office:date-value=\""_s + date.toString(Qt::ISODate) + u"\"><text:p>"_s
        + date.toString(russian ? u"dd.MM.yyyy"_s : u"MM/dd/yyyy"_s) + u"</text:p></table:table-cell>"_s;
}

QString row(const QStringList& cells)
{
    // A cell's column is simply its place in the list, so an empty cell in the middle has to be
    // passed too, or the later ones would shift left under the wrong captions.
    return u"<table:table-row>"_s + cells.join(QString()) + u"</table:table-row>"_s;
}

QString flatOds()
{
    // Each cell style used by the cell helpers points to a number or date style through its
    // data-style-name, so the two names must agree. The six-digit minimum of N6 is what makes the
    // number 1234 show as 001234.
    const QString styles = uR"(<office:automatic-styles>
 <number:date-style style:name="Dru" number:language="ru" number:country="RU"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
 <number:date-style style:name="Den" number:language="en" number:country="US"><number:month/><number:text>/</number:text><number:day/><number:text>/</number:text><number:year number:style="long"/></number:date-style>
 <number:number-style style:name="N3" number:language="ru" number:country="RU"><number:number number:decimal-places="3" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="N1" number:language="ru" number:country="RU"><number:number number:decimal-places="1" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="N6" number:language="ru" number:country="RU"><number:number number:decimal-places="0" number:min-integer-digits="6"/></number:number-style>
 <style:style style:name="ru" style:family="table-cell" style:data-style-name="Dru"/>
 <style:style style:name="en" style:family="table-cell" style:data-style-name="Den"/>
 <style:style style:name="n3" style:family="table-cell" style:data-style-name="N3"/>
 <style:style style:name="n1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="n6" style:family="table-cell" style:data-style-name="N6"/>
</office:automatic-styles>)"_s;
    const QString empty = textCell(QString());
    // The header leaves out «Директор», so the import also has to manage with part of the supplier
    // columns. One phone is a text with leading zeros and another is a number that has them only
    // through its style.
    const QString suppliers = u"<table:table table:name=\"Поставщики\">"_s
        + row({ textCell(u"Наименование"_s), textCell(u"Контактное лицо"_s), textCell(u"Телефон"_s),
            textCell(u"Адрес"_s), textCell(u"Примечание"_s) })
        + row({ textCell(u"ООО «Ромашка»"_s), empty, textCell(u"007123"_s), textCell(u"г. Тверь, ул. Советская, 1"_s),
            empty })
        + row({ textCell(u"ИП Иванов И. И."_s), textCell(u"Иванов Иван"_s), numberCell(1234, u"001234"_s, u"n6"_s),
            empty, textCell(u"Поставка по вторникам"_s) })
        + row({ textCell(u"Ёлка & Палка"_s), textCell(u"Пётр"_s), empty, empty, empty }) + u"</table:table>"_s;
    // Both date columns mix the two locales from row to row. The delivery dates have days below
    // 13, so a swap of day and month would give another valid date, 1 December turning into 12
    // January, and the comparison with the database would show it.
    const QString lots = u"<table:table table:name=\"По приходам\">"_s
        + row({ textCell(u"Продукт"_s), textCell(u"Ед.изм."_s), textCell(u"Количество"_s), textCell(u"Цена, руб."_s),
            textCell(u"Реализовать до"_s), textCell(u"Дата поставки"_s), textCell(u"Примечание"_s) })
        + row({ textCell(u"картофель"_s), textCell(u"кг"_s), numberCell(0.125, u"0,125"_s, u"n3"_s),
            numberCell(10.375, u"10,375"_s, u"n3"_s), dateCell(QDate(2026, 12, 31), true),
            dateCell(QDate(2026, 12, 1), false), empty })
        + row({ textCell(u"Морковь"_s), textCell(u"кг"_s), numberCell(1234.5, u"1234,5"_s, u"n1"_s),
            numberCell(7, u"7"_s), dateCell(QDate(2027, 1, 15), false), dateCell(QDate(2026, 12, 2), true), empty })
        + row({ textCell(u"Молоко"_s), textCell(u"г"_s), numberCell(2, u"2"_s), numberCell(0.1, u"0,1"_s, u"n1"_s),
            dateCell(QDate(2027, 2, 28), true), dateCell(QDate(2026, 12, 3), false), textCell(u"в холодильник"_s) })
        + u"</table:table>"_s;
    // The raw string starts with the XML declaration at once, since nothing, not even a line
    // break, may stand before it.
    return uR"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
)"_s + styles
        + u"<office:body><office:spreadsheet>"_s + suppliers + lots
        + u"</office:spreadsheet></office:body></office:document>"_s;
}

// The workbooks are converted once for every test of the program: LibreOffice takes seconds to start.
struct Converted {
    // The directory is deleted with its contents when this object is destroyed, so the converted
    // books exist only as long as the object does.
    QTemporaryDir dir;
    // A path left empty tells book() that there is no workbook in that format.
    QString xlsx, xls, why;
    bool available = false;

    Converted()
    {
        const LibreOfficeConverter office;
        available = office.available();
        // Two kinds of early return are kept apart: with no LibreOffice the flag stays false and
        // the tests are skipped, while a source that can't be written leaves the flag true and the
        // paths empty, so book() reports a failure.
        if (!available)
            return;
        const QString source = dir.filePath(u"импорт.fods"_s);
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(flatOds().toUtf8()) < 0)
            return;
        // Closing flushes the buffered text to disk, which must happen before LibreOffice opens
        // the same file.
        file.close();
        xlsx = office.convert(source, u"xlsx"_s, dir.path(), &why);
        xls = office.convert(source, u"xls"_s, dir.path(), &why);
    }
};

const Converted& converted()
{
    // The static local is built on the first call and lives until the program ends, which keeps
    // the temporary directory in place for both formats and all tests here.
    static const Converted books;
    return books;
}

struct LibreOfficeImportTest : ReferenceDbTest, ::testing::WithParamInterface<const char*> {
    // The workbook LibreOffice wrote in the format of the test, read as the import window reads it.
    std::unique_ptr<sheets::Workbook> book()
    {
        const Converted& c = converted();
        const QString path = QString::fromLatin1(GetParam()) == u"xls"_s ? c.xls : c.xlsx;
        // EXPECT is used because ASSERT can't return from a function with a result. The failure is
        // recorded here, and the null pointer then stops the caller at its own ASSERT_TRUE.
        EXPECT_FALSE(path.isEmpty()) << c.why.toStdString();
        if (path.isEmpty())
            return nullptr;
        QString error;
        auto read = ReadImportWorkbook(path, &error);
        EXPECT_TRUE(read) << error.toStdString();
        return read;
    }

    // Turns refusals into "row: reason" texts, so that comparing them with an empty list prints
    // which rows were refused and why.
    QStringList refusals(const ImportOutcome& outcome)
    {
        QStringList list;
        for (const RowRefusal& r : outcome.refused)
            list << u"%1: %2"_s.arg(r.sheetRow).arg(r.reason);
        return list;
    }
};

TEST_P(LibreOfficeImportTest, EveryStockRowGoesInWithItsDates)
{
    // The skip has to come before book(), which would count the empty paths as a failure.
    if (!converted().available)
        GTEST_SKIP() << "LibreOffice is not installed";
    const auto workbook = book();
    ASSERT_TRUE(workbook);
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    const ImportSheet sheet = ReadImportSheet(env.session(), *workbook, W::StockLots, set);
    ASSERT_TRUE(sheet.refusal.isEmpty()) << sheet.refusal.toStdString();
    ASSERT_EQ(sheet.rows.size(), 3);
    // Numbers and dates arrive as Russian text whatever style the cell had: 0.125 as "0,125", and
    // the delivery date typed in the English locale as "01.12.2026".
    EXPECT_EQ(sheet.rows.at(0).texts,
        (QStringList { u"картофель"_s, u"кг"_s, u"0,125"_s, u"10,375"_s, u"31.12.2026"_s, u"01.12.2026"_s }));
    // Counting before the import makes the check hold whatever rows the table already has.
    const qint64 before = count(u"SELECT * FROM storage"_s);
    const ImportOutcome outcome = ImportRows(env.session(), W::StockLots, set, sheet.rows, d.store);
    ASSERT_TRUE(outcome.written) << outcome.failure.toStdString();
    EXPECT_EQ(refusals(outcome), QStringList());
    EXPECT_EQ(count(u"SELECT * FROM storage"_s), before + 3);

    struct Lot {
        qint64 product;
        double quantity;
        double cost;
        QDate saleBy;
        QDate delivered;
    };
    const Lot expected[] = {
        { d.potato, 0.125, 10.375, QDate(2026, 12, 31), QDate(2026, 12, 1) },
        { d.carrot, 1234.5, 7, QDate(2027, 1, 15), QDate(2026, 12, 2) },
        { d.milk, 2, 0.1, QDate(2027, 2, 28), QDate(2026, 12, 3) },
    };
    for (const Lot& lot : expected) {
        // The highest id for this store and product is taken as the imported lot, so earlier lots
        // of the same product don't get in the way.
        auto q = Sql::select(*db,
            u"SELECT quantity, cost, date_realization, rddate FROM storage WHERE IDSS = ? AND id_product = ? "
            u"ORDER BY id DESC LIMIT 1"_s,
            { d.store, lot.product });
        ASSERT_TRUE(q && q->next()) << lot.product;
        // Both sides are narrowed to float before comparing, because a value such as 0.1 differs
        // between float and double precision.
        EXPECT_FLOAT_EQ(q->value(0).toFloat(), static_cast<float>(lot.quantity));
        EXPECT_FLOAT_EQ(q->value(1).toFloat(), static_cast<float>(lot.cost));
        EXPECT_EQ(Sql::toDate(q->value(2)), lot.saleBy);
        EXPECT_EQ(Sql::toDate(q->value(3)), lot.delivered);
    }
}

TEST_P(LibreOfficeImportTest, EverySupplierGoesInAsShownWithLeadingZerosAndEmptyTexts)
{
    if (!converted().available)
        GTEST_SKIP() << "LibreOffice is not installed";
    const auto workbook = book();
    ASSERT_TRUE(workbook);
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::Suppliers);
    const ImportSheet sheet = ReadImportSheet(env.session(), *workbook, W::Suppliers, set);
    ASSERT_TRUE(sheet.refusal.isEmpty()) << sheet.refusal.toStdString();
    ASSERT_EQ(sheet.rows.size(), 3);
    // Suppliers are imported with 0 where the stock test passes its store.
    const ImportOutcome outcome = ImportRows(env.session(), W::Suppliers, set, sheet.rows, 0);
    ASSERT_TRUE(outcome.written) << outcome.failure.toStdString();
    EXPECT_EQ(refusals(outcome), QStringList());

    // Name, contact, phone, address, notes; an empty text is left unset.
    const QStringList expected[] = {
        { u"ООО «Ромашка»"_s, QString(), u"007123"_s, u"г. Тверь, ул. Советская, 1"_s, QString() },
        { u"ИП Иванов И. И."_s, u"Иванов Иван"_s, u"001234"_s, QString(), u"Поставка по вторникам"_s },
        { u"Ёлка & Палка"_s, u"Пётр"_s, QString(), QString(), QString() },
    };
    for (const QStringList& supplier : expected) {
        auto q = Sql::select(
            *db, u"SELECT contact, phone, address, notes FROM supplier WHERE sname = ?"_s, { supplier.at(0) });
        ASSERT_TRUE(q && q->next()) << supplier.at(0).toStdString();
        // Index 0 is the name used for the search, so item k is compared with query column k - 1:
        // the phone is item 2 and column 1. A NULL field reads as an empty string and so equals
        // QString().
        for (int k = 1; k < supplier.size(); ++k)
            EXPECT_EQ(q->value(k - 1).toString(), supplier.at(k)) << supplier.at(0).toStdString() << " " << k;
    }
}

// Every test of the suite runs once per value, and book() picks the converted file by that same
// text.
INSTANTIATE_TEST_SUITE_P(Formats, LibreOfficeImportTest, ::testing::Values("xlsx", "xls"));

} // namespace
