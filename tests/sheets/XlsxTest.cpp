/*
 * Checks the reading and writing of .xlsx files: what a written workbook gives back, how a foreign
 * or damaged file is treated, and which bytes land in the sheet part. Round trips build a
 * Workbook, save it with writeXlsx and compare it with what readXlsx returns. Reading tests
 * assemble a package from raw XML parts, store it uncompressed with writeStoredZip and, where
 * damage is wanted, patch the zip headers in place. The output tests open the written archive with
 * libzip and compare its parts as text. The package helpers share constant parts and rely on the
 * order in which package() lists them.
 */
#include "sheets/ExcelBorders.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "support/LibreOffice.h"
#include "support/StoredZip.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <zip.h>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

// Builds the workbook that the round trip compares cell by cell, so it touches values, formulas,
// formats, merges, borders, sizes and page setup together. Cell arguments are row first, then
// column, and a Range is top, left, bottom, right. Whatever is added here outside rows 1 to 10 and
// columns 1 to 6 is not compared unless the loop in the round trip is widened too.
std::unique_ptr<Workbook> sample()
{
    auto book = std::make_unique<Workbook>();
    Worksheet& s = book->sheet(0);
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and compiles only
    // in a function returning void.
    EXPECT_TRUE(book->renameSheet(u"Лист1"_s, u"Меню-требование"_s));
    EXPECT_TRUE(s.setValue(1, 1, u"Наименование продукта"_s));
    EXPECT_TRUE(s.setValue(2, 1, 12.5));
    EXPECT_TRUE(s.setValue(3, 1, 7.25));
    EXPECT_TRUE(s.setValue(4, 1, QDate(2024, 3, 1)));
    EXPECT_TRUE(s.setValue(2, 2, u"'007"_s));
    // The references are absolute R1C1 ones, which read back in A1 form. The sum is 12.5 + 7.25 =
    // 19.75, and the second sheet doubles it to 39.5.
    EXPECT_TRUE(s.setFormulaLocal(5, 1, u"=СУММ(R2C1:R3C1)"_s));
    EXPECT_TRUE(s.setFormulaLocal(6, 1, u"=R2C1*R3C1/2"_s));
    EXPECT_TRUE(s.setFormulaLocal(7, 1, u"=R7C1+1"_s)); // circular: no result
    s.setNumberFormat(Range { 2, 1, 3, 1 }, u"#0.000"_s);
    s.setFontName(Range::cell(1, 1), u"Arial"_s);
    s.setFontSize(Range::cell(1, 1), 9);
    s.setBold(Range::cell(1, 1), true);
    s.setItalic(Range::cell(2, 2), true);
    s.setWrap(Range::cell(1, 1), true);
    s.setOrientation(Range::cell(1, 3), 90);
    s.setHorizontalAlignment(Range::cell(1, 1), HAlign::Center);
    s.setVerticalAlignment(Range::cell(1, 1), VAlign::Top);
    s.setHorizontalAlignment(Range::cell(5, 1), HAlign::Right);
    EXPECT_TRUE(s.merge(Range { 1, 1, 1, 2 }));
    // The merge covers B8:D10 and holds no value, so it must survive on its own.
    EXPECT_TRUE(s.merge(Range { 8, 2, 10, 4 }));
    ExcelBorders(s, Range { 2, 1, 6, 2 });
    EXPECT_TRUE(s.setBorder(Range::cell(9, 6), 5, Border { LineStyle::Continuous, LineWeight::Thin }));
    s.setColumnWidth(1, 30);
    s.setColumnWidth(3, 8.43);
    s.setRowHeight(1, 45);
    s.setRowHeight(4, 12.75);
    PageSetup& page = s.pageSetup();
    page.landscape = true;
    page.paperSize = 9;
    // One page wide and a height of 0: in the file format a zero height leaves the number of pages
    // down the sheet open, so 0 has to come back as 0 and not as a default.
    page.fitToPage = true;
    page.fitWidth = 1;
    page.fitHeight = 0;
    page.marginLeft = 0.5;
    page.marginRight = 0.4;
    page.marginTop = 0.6;
    page.marginBottom = 0.7;
    page.titleFirstRow = 1;
    page.titleLastRow = 2;
    Worksheet* second = book->addSheet(u"Лист2"_s);
    // The sheet name contains a hyphen, so a reference to it has to be quoted, and the quotes must
    // still be there after reading.
    EXPECT_TRUE(second->setFormulaLocal(1, 1, u"='Меню-требование'!R5C1*2"_s));
    return book;
}

// Writes sample() and reads it back, comparing both models cell by cell and then the sheet-wide
// settings. Comparing with the original model instead of with literals means that a new property
// set in sample() is covered as soon as it lies within the compared area.
TEST(Xlsx, AWrittenWorkbookReadsBackTheSame)
{
    QTemporaryDir dir;
    const auto book = sample();
    const QString path = dir.filePath(u"Книга с формулами.xlsx"_s);
    QString error;
    ASSERT_TRUE(writeXlsx(*book, path, &error)) << error.toStdString();
    const auto back = readXlsx(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->sheetCount(), 2);
    const Worksheet& a = book->sheet(0);
    const Worksheet& b = back->sheet(0);
    EXPECT_EQ(b.name(), u"Меню-требование"_s);
    // Ten rows by six columns reach the last merge, which ends in row 10, and the lone border in
    // F9. Blank cells are compared as well, so a format that spills onto a neighbour fails here.
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 6; ++column) {
            const std::string where = a1(row, column).toStdString();
            EXPECT_EQ(b.formula(row, column), a.formula(row, column)) << where;
            EXPECT_EQ(b.value(row, column), a.value(row, column)) << where;
            EXPECT_EQ(b.text(row, column), a.text(row, column)) << where;
            EXPECT_EQ(b.format(row, column), a.format(row, column)) << where;
        }
    }
    EXPECT_EQ(b.merges(), a.merges());
    EXPECT_EQ(b.columnWidths(), a.columnWidths());
    EXPECT_EQ(b.rowHeights(), a.rowHeights());
    EXPECT_EQ(b.pageSetup(), a.pageSetup());
    // Entered as R5C1, read as $A$5: row 5 of column 1, absolute in both directions.
    EXPECT_EQ(back->sheet(1).formula(1, 1), u"='Меню-требование'!$A$5*2"_s);

    // The file holds each computed result beside its formula, and none for the one without a result.
    EXPECT_EQ(b.cell(5, 1)->value, QVariant(19.75));
    // 12.5 * 7.25 / 2 is 45.3125, which a double holds exactly, so an exact comparison is sound.
    EXPECT_EQ(b.cell(6, 1)->value, QVariant(12.5 * 7.25 / 2));
    EXPECT_FALSE(b.cell(7, 1)->value.isValid());
    EXPECT_EQ(back->sheet(1).cell(1, 1)->value, QVariant(39.5));
}

TEST(Xlsx, TextsWithMarkupAndOddSheetNamesReadBack)
{
    QTemporaryDir dir;
    Workbook book;
    // The apostrophe and the ampersand each need their own escaping: the ampersand in XML, the
    // apostrophe by doubling it wherever the name is quoted in a reference.
    ASSERT_TRUE(book.renameSheet(u"Лист1"_s, u"Д'Артаньян & Ко"_s));
    Worksheet& s = book.sheet(0);
    // Covers markup characters, both kinds of quotes, spaces at the edges and a line break. The
    // edge spaces are the delicate ones, as spreadsheet programs may drop them from a text element
    // not marked to preserve space.
    const QString texts[]
        = { u"<b>Хлеб & соль</b>"_s, u"\"кавычки\" и 'апострофы'"_s, u"  пробелы по краям  "_s, u"строка\nвторая"_s };
    for (int row = 1; row <= 4; ++row)
        ASSERT_TRUE(s.setValue(row, 1, texts[row - 1]));
    ASSERT_TRUE(s.setFormulaLocal(5, 1, u"=\"<\"&R1C1"_s));
    s.setNumberFormat(Range::cell(6, 1), u"#,##0.00\" руб.\""_s);
    ASSERT_TRUE(s.setValue(6, 1, 1234.5));
    // An empty text is a blank that keeps its format.
    s.setBold(Range::cell(7, 1), true);
    s.editCell(7, 1)->value = QString();
    // Title rows are kept in the workbook part as a defined name that refers to the sheet by name,
    // so these two lines also put the awkward sheet name through quoting and parsing.
    s.pageSetup().titleFirstRow = 2;
    s.pageSetup().titleLastRow = 3;
    const QString path = dir.filePath(u"book.xlsx"_s);
    ASSERT_TRUE(writeXlsx(book, path));
    QString error;
    const auto back = readXlsx(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    const Worksheet& b = back->sheet(0);
    EXPECT_EQ(b.name(), s.name());
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(b.value(row, 1), QVariant(texts[row - 1])) << row;
    EXPECT_EQ(b.formula(5, 1), u"=\"<\"&$A$1"_s);
    // The formula joins "<" to the text of A1, so the stored result starts with two angle
    // brackets. It must be escaped on writing just as a plain text is.
    EXPECT_EQ(b.cell(5, 1)->value, QVariant(u"<<b>Хлеб & соль</b>"_s));
    EXPECT_EQ(b.text(6, 1), s.text(6, 1));
    // The pointer is asserted before it is used below: the blank must exist as a cell, have no
    // value and still be bold.
    ASSERT_TRUE(b.cell(7, 1));
    EXPECT_FALSE(b.cell(7, 1)->value.isValid());
    EXPECT_TRUE(b.format(7, 1).bold);
    EXPECT_EQ(b.pageSetup().titleFirstRow, 2);
    EXPECT_EQ(b.pageSetup().titleLastRow, 3);
}

// The entry point of the package: a reader follows this relationship to find the workbook part.
// The constants below it are the remaining parts of a small book in the shape another program
// could write.
const QByteArray rootRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
// The print titles are a union of columns A:B and rows 3:4, so a reader has to split at the comma
// and tell columns from rows. localSheetId counts sheets from zero, unlike sheetId.
const QByteArray workbookXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Шаблон" sheetId="1" r:id="rId1"/></sheets>
<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="0">Шаблон!$A:$B,Шаблон!$3:$4</definedName></definedNames>
</workbook>)";
// Ties the ids used in the workbook part to the files. Targets are relative to the xl folder, so
// worksheets/sheet1.xml is the entry xl/worksheets/sheet1.xml.
const QByteArray workbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";
// One string in two runs, the second of them bold. The runs must be joined into a single text, and
// A1 refers to it by index 0.
const QByteArray sharedStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><r><t>Меню</t></r><r><rPr><b/></rPr><t>-требование</t></r></si></sst>)";
// Cells point into cellXfs by position from zero: 0 is plain, 1 has the built-in date format 14,
// and 2 is bold 12 point, centred, wrapped, with a thin left and a medium bottom border. Font 0 is
// the one the tests expect as the book's default, so moving fonts or xf entries changes what the s
// attributes in the rows mean.
const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<fonts count="2"><font><sz val="10"/><name val="Arial Cyr"/></font><font><b/><sz val="12"/><name val="Arial Cyr"/></font></fonts>
<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style="thin"/><right/><top/><bottom style="medium"/><diagonal/></border></borders>
<cellXfs count="3"><xf numFmtId="0" fontId="0" borderId="0"/><xf numFmtId="14" fontId="0" borderId="0"/>
<xf numFmtId="0" fontId="1" borderId="1" applyAlignment="1"><alignment horizontal="center" vertical="center" wrapText="1"/></xf></cellXfs>
</styleSheet>)";

// Wraps the given row markup in a complete sheet part with widths, a merge and page setup. Columns
// 1 and 2 carry a custom width of 12.7109375, which includes cell padding and reads as 12. Columns
// 3 to 1024 have a width without the custom mark, and the test expects it not to count as set. The
// rows go in unescaped, so callers pass finished XML.
QByteArray sheetXml(const QByteArray& rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>
<cols><col min="1" max="2" width="12.7109375" customWidth="1"/><col min="3" max="1024" width="11.5"/></cols>
<sheetData>)"
        + rows + R"(</sheetData>
<mergeCells count="1"><mergeCell ref="A1:C1"/></mergeCells>
<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>
<pageSetup paperSize="9" orientation="landscape" fitToHeight="0"/>
</worksheet>)";
}

// B2 defines shared formula 0 and B3 only refers to it, so the reader must shift A2*2 one row down
// to A3*2. A3 holds 45352 in the date style, which is 1 March 2024: 45292 is 1 January, plus 31
// days of January and 29 of February. The three rows also cover a shared string, plain numbers and
// an inline string.
const QByteArray goodRows = R"(<row r="1" ht="30" customHeight="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2" s="2"><v>5</v></c><c r="B2"><f t="shared" ref="B2:B3" si="0">A2*2</f><v>10</v></c></row>
<row r="3"><c r="A3" s="1"><v>45352</v></c><c r="B3"><f t="shared" si="0"/><v>90704</v></c><c r="C3" t="inlineStr"><is><t>строка</t></is></c></row>)";

// Lists the entries of the package with the given sheet part. The order is relied on elsewhere:
// the bad files test drops the first two entries to lose the workbook, and manySheets replaces the
// entry at index 1.
std::vector<std::pair<QString, QByteArray>> package(const QByteArray& sheet)
{
    return { { u"_rels/.rels"_s, rootRels }, { u"xl/workbook.xml"_s, workbookXml },
        { u"xl/_rels/workbook.xml.rels"_s, workbookRels }, { u"xl/sharedStrings.xml"_s, sharedStrings },
        { u"xl/styles.xml"_s, styles }, { u"xl/worksheets/sheet1.xml"_s, sheet } };
}

TEST(Xlsx, ATemplateWrittenByAnotherProgramIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Шаблон.xlsx"_s);
    ASSERT_TRUE(writeStoredZip(path, package(sheetXml(goodRows))));
    QString error;
    const auto book = readXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const Worksheet& s = book->sheet(0);
    EXPECT_EQ(book->defaultFontName(), u"Arial Cyr"_s);
    EXPECT_EQ(book->defaultFontSize(), 10.0);
    EXPECT_EQ(s.text(1, 1), u"Меню-требование"_s);
    EXPECT_EQ(s.value(3, 1), QVariant(QDate(2024, 3, 1)));
    EXPECT_EQ(s.formula(3, 2), u"=A3*2"_s);
    EXPECT_EQ(s.text(3, 3), u"строка"_s);
    // A2 has style 2, whose xf names its font and border without apply flags. The expectations
    // below require them to take effect all the same.
    const CellFormat& f = s.format(2, 1);
    EXPECT_TRUE(f.bold);
    EXPECT_EQ(f.fontSize, 12.0);
    // The bold font has the same name as font 0, so the cell keeps no name of its own and follows
    // the book's default. The size differs from the default of 10 and is therefore kept.
    EXPECT_TRUE(f.fontName.isEmpty()); // the workbook's own font
    EXPECT_EQ(f.horizontal, HAlign::Center);
    EXPECT_EQ(f.vertical, VAlign::Center);
    EXPECT_TRUE(f.wrap);
    EXPECT_EQ(f.left.weight, LineWeight::Thin);
    EXPECT_EQ(f.bottom.weight, LineWeight::Medium);
    EXPECT_FALSE(f.top.present());
    EXPECT_EQ(s.columnWidth(1), 12.0);
    EXPECT_EQ(s.columnWidth(2), 12.0);
    EXPECT_FALSE(s.hasColumnWidth(3));
    EXPECT_EQ(s.rowHeight(1), 30.0);
    EXPECT_EQ(s.merges(), (std::vector<Range> { Range { 1, 1, 1, 3 } }));
    const PageSetup& page = s.pageSetup();
    EXPECT_TRUE(page.landscape);
    EXPECT_TRUE(page.fitToPage);
    EXPECT_EQ(page.fitHeight, 0);
    EXPECT_EQ(page.titleFirstRow, 3);
    EXPECT_EQ(page.titleLastRow, 4);
    EXPECT_EQ(page.titleFirstColumn, 1);
    EXPECT_EQ(page.titleLastColumn, 2);
}

// Makes both headers of the archive say the entry is `size` bytes, packed and unpacked alike.
bool lieAboutSize(const QString& path, const QString& entry, quint32 size)
{
    // Patches the bytes in place, without changing the file's length. Returns false when the file
    // does not open, when the entry is not found in exactly one local and one directory header, or
    // when writing back falls short.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const QByteArray name = entry.toUtf8();
    int headers = 0;
    // The name may also occur where it is not an entry name, so each hit counts only if a header
    // signature stands at the right distance before it. In the zip format the name follows 30
    // fixed bytes in a local header and 46 in a directory record.
    for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
        qsizetype sizes = -1;
        // The packed size is at offset 18 of a local header and at offset 20 of a directory
        // record, and the unpacked size takes the next four bytes in both.
        if (at >= 30 && bytes.mid(at - 30, 4) == "PK\x03\x04")
            sizes = at - 30 + 18;
        else if (at >= 46 && bytes.mid(at - 46, 4) == "PK\x01\x02")
            sizes = at - 46 + 20;
        if (sizes < 0)
            continue;
        // Writes the 32-bit size twice, lowest byte first, with k % 4 starting over for the second
        // field. A size of 0x0102 gives 02 01 00 00 02 01 00 00.
        for (int k = 0; k < 8; ++k)
            bytes[sizes + k] = static_cast<char>((size >> (8 * (k % 4))) & 0xFF);
        ++headers;
    }
    // Reading left the position at the end of the file, so without the seek the patched bytes
    // would be appended after the old ones.
    return headers == 2 && file.seek(0) && file.write(bytes) == bytes.size();
}

// Each damage is named, in Russian, after the file's name.
TEST(Xlsx, BadFilesFailWithTheirNameAndTheirReason)
{
    // All files are prepared first and all refusals checked afterwards. The two lists are joined
    // by file name only, so a name changed in one must be changed in the other.
    QTemporaryDir dir;
    QFile text(dir.filePath(u"не книга.xlsx"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just text");
    text.close();
    auto withoutWorkbook = package(sheetXml(goodRows));
    // Removes the root relationships and the workbook part, leaving a valid zip archive with no
    // way to find a book in it.
    withoutWorkbook.erase(withoutWorkbook.begin(), withoutWorkbook.begin() + 2);
    // XFE is column 16385, one past the last column XFD, and 1048577 is one past the last row. The
    // row case gives its cell no reference, so the row number alone has to cause the refusal. The
    // last case starts as a good package and is damaged below; it is picked by index 4, so new
    // cases belong after it.
    const std::pair<QString, std::vector<std::pair<QString, QByteArray>>> cases[] = {
        { u"без книги.xlsx"_s, withoutWorkbook },
        { u"битый лист.xlsx"_s, package("<worksheet><sheetData><row>") },
        { u"столбец за краем.xlsx"_s, package(sheetXml(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")) },
        { u"строка за краем.xlsx"_s, package(sheetXml(R"(<row r="1048577"><c><v>1</v></c></row>)")) },
        { u"неверный размер.xlsx"_s, package(sheetXml(goodRows)) },
    };
    for (const auto& [name, entries] : cases)
        ASSERT_TRUE(writeStoredZip(dir.filePath(name), entries));
    // The sheet's entry says it holds half its bytes: what is read of it is cut short.
    const auto sheet = std::find_if(cases[4].second.begin(), cases[4].second.end(),
        [](const auto& entry) { return entry.first == u"xl/worksheets/sheet1.xml"_s; });
    ASSERT_NE(sheet, cases[4].second.end());
    ASSERT_TRUE(lieAboutSize(
        dir.filePath(u"неверный размер.xlsx"_s), sheet->first, static_cast<quint32>(sheet->second.size() / 2)));
    // The second name is deliberately never written. It checks that an absent file gets a reason
    // different from that of a file that is no archive.
    const std::pair<QString, QString> refusals[] = {
        { u"не книга.xlsx"_s, u"это не книга Excel (файл не является архивом zip)"_s },
        { u"нет такого.xlsx"_s, u"файл не найден"_s },
        { u"без книги.xlsx"_s, u"в файле нет книги Excel"_s },
        { u"битый лист.xlsx"_s, u"не читается лист «Шаблон»: файл повреждён"_s },
        { u"столбец за краем.xlsx"_s, u"ячейка XFE1 листа «Шаблон» за пределами листа"_s },
        { u"строка за краем.xlsx"_s, u"строка 1048577 листа «Шаблон» за пределами листа"_s },
        { u"неверный размер.xlsx"_s, u"не распаковывается лист «Шаблон»: файл повреждён"_s },
    };
    for (const auto& [name, reason] : refusals) {
        QString error;
        EXPECT_FALSE(readXlsx(dir.filePath(name), &error)) << name.toStdString();
        // The message begins with the bare file name, not with the path that was passed in, and
        // the whole text is compared, punctuation included.
        EXPECT_EQ(error, name + u": "_s + reason);
    }
}

// A sheet whose part is there but cannot be unpacked is damaged, not missing.
TEST(Xlsx, ADamagedSheetIsToldFromAMissingOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"лист.xlsx"_s);
    ASSERT_TRUE(writeStoredZip(path, package(sheetXml(goodRows))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The sheet's entry claims to be deflated while its bytes are stored: they do not inflate.
    const QByteArray name = "xl/worksheets/sheet1.xml";
    int headers = 0;
    // Walks the same headers as lieAboutSize but changes the compression method, which is at
    // offset 8 of a local header and offset 10 of a directory record. Method 8 is deflate. The
    // value has two bytes, and the upper one is already zero for a stored entry.
    for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
        if (at >= 30 && bytes.mid(at - 30, 4) == "PK\x03\x04")
            bytes[at - 30 + 8] = 8, ++headers;
        if (at >= 46 && bytes.mid(at - 46, 4) == "PK\x01\x02")
            bytes[at - 46 + 10] = 8, ++headers;
    }
    ASSERT_EQ(headers, 2);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes the changed bytes, so that readXlsx, which opens the file by its path, sees
    // the damage.
    file.close();
    QString error;
    EXPECT_FALSE(readXlsx(path, &error));
    EXPECT_EQ(error, u"лист.xlsx: не распаковывается лист «Шаблон»: файл повреждён"_s) << error.toStdString();
}

// A text longer than a cell holds is cut with a mark rather than the workbook lost; what XML cannot
// hold at all is left out.
TEST(Xlsx, LongTextsAreCutAndCharactersXmlForbidsLeftOut)
{
    QTemporaryDir dir;
    Workbook book;
    Worksheet& s = book.sheet(0);
    const QString longText = QString(40000, u'щ');
    // A pair of surrogates astride the cut goes whole.
    const QString pairAtTheCut = QString(32765, u'ю') + QString::fromUcs4(U"\U0001F600") + u"хвост"_s;
    // U+FFFE, U+FFFF and a lone surrogate are not characters XML allows. The four letters around
    // them must close up into one text.
    QString forbidden = u"а\uFFFEб\uFFFFв"_s;
    forbidden += QChar(0xD800);
    forbidden += u"г"_s;
    ASSERT_TRUE(s.setValue(1, 1, longText));
    ASSERT_TRUE(s.setValue(2, 1, pairAtTheCut));
    ASSERT_TRUE(s.setValue(3, 1, forbidden));
    const QString path = dir.filePath(u"book.xlsx"_s);
    QString error;
    ASSERT_TRUE(writeXlsx(book, path, &error)) << error.toStdString();
    const auto back = readXlsx(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    // 32766 letters and the ellipsis make exactly 32767, the most a cell holds.
    EXPECT_EQ(back->sheet(0).text(1, 1), longText.left(32766) + QChar(0x2026));
    EXPECT_EQ(back->sheet(0).text(2, 1), QString(32765, u'ю') + QChar(0x2026));
    EXPECT_EQ(back->sheet(0).text(3, 1), u"абвг"_s);
}

TEST(Xlsx, AFailedWriteSaysSo)
{
    QString error;
    // The parent folder does not exist, so the write fails whatever the workbook holds. Only the
    // presence of a message is checked, not its wording.
    EXPECT_FALSE(writeXlsx(*sample(), u"/nonexistent-folder/книга.xlsx"_s, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Makes the archive's directory declare `size` unpacked bytes for the entry, as a small archive whose
// part inflates to gigabytes declares them.
bool declareSize(const QString& path, const QString& entry, quint32 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const QByteArray name = entry.toUtf8();
    // Goes from one directory record to the next by signature and compares the name 46 bytes in.
    // Only the directory is changed; the local header and the data keep their true sizes.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        if (bytes.mid(at + 46, name.size()) != name)
            continue;
        // Offset 24 of a directory record is the unpacked size, four bytes with the lowest first.
        for (int k = 0; k < 4; ++k)
            bytes[at + 24 + k] = static_cast<char>((size >> (8 * k)) & 0xFF);
        return file.seek(0) && file.write(bytes) == bytes.size();
    }
    return false;
}

TEST(Xlsx, AWorkbookThatUnpacksTooLargeIsRefusedBeforeAnythingIsRead)
{
    QTemporaryDir dir;
    // One part said to inflate to 1.6 GB; several parts that add up to more than the cap.
    const std::pair<QString, std::vector<std::pair<QString, quint32>>> cases[] = {
        { u"бомба.xlsx"_s, { { u"xl/worksheets/sheet1.xml"_s, 1'600'000'000u } } },
        { u"много частей.xlsx"_s,
            { { u"xl/worksheets/sheet1.xml"_s, 30'000'000u }, { u"xl/sharedStrings.xml"_s, 30'000'000u },
                { u"xl/styles.xml"_s, 10'000'000u } } },
    };
    for (const auto& [name, sizes] : cases) {
        const QString path = dir.filePath(name);
        // The real content is small and well formed, so the refusal can come only from the
        // declared sizes.
        ASSERT_TRUE(writeStoredZip(path, package(sheetXml(goodRows))));
        for (const auto& [entry, size] : sizes)
            ASSERT_TRUE(declareSize(path, entry, size)) << entry.toStdString();
        QString error;
        EXPECT_FALSE(readXlsx(path, &error)) << name.toStdString();
        EXPECT_EQ(error, name + u": книга слишком велика: её части в распакованном виде занимают больше 64 МБ"_s);
    }
}

TEST(Xlsx, AStrayCellFarAwayIsReadButCellsFarRightInManyRowsAreRefused)
{
    QTemporaryDir dir;
    const QString stray = dir.filePath(u"ячейка в углу.xlsx"_s);
    // Two rows at opposite corners of the sheet. The distance in rows must cost nothing, since
    // otherwise this harmless file would be refused like the wide one below.
    ASSERT_TRUE(writeStoredZip(stray,
        package(sheetXml(
            R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576" t="inlineStr"><is><t>x</t></is></c></row>)"))));
    QString error;
    const auto book = readXlsx(stray, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheet(0).lastRow(), MaxRows);
    EXPECT_EQ(book->sheet(0).text(MaxRows, MaxColumns), u"x"_s);

    // Each such row would hold 16384 cells in the model: 200 of them are 3 million cells.
    QByteArray rows;
    for (int r = 1; r <= 200; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    const QString wide = dir.filePath(u"широкий.xlsx"_s);
    ASSERT_TRUE(writeStoredZip(wide, package(sheetXml(rows))));
    EXPECT_FALSE(readXlsx(wide, &error));
    // The number in the message is grouped with no-break spaces (U+00A0), which look like ordinary
    // ones in a failure report.
    EXPECT_EQ(error,
        u"широкий.xlsx: лист «Шаблон» слишком велик: в нём больше 2"_s + QChar(0x00A0) + u"000"_s + QChar(0x00A0)
            + u"000 ячеек"_s);
}

// The package with `count` sheets named "Лист 1" onwards, every one of them the one sheet part.
std::vector<std::pair<QString, QByteArray>> manySheets(int count, const QByteArray& sheet)
{
    QByteArray list;
    for (int i = 1; i <= count; ++i)
        list += "<sheet name=\"Лист " + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i)
            + "\" r:id=\"rId1\"/>";
    auto entries = package(sheet);
    // Index 1 is the workbook part in package(). The replacement has no defined names, so the
    // titles of the usual template are absent here. All sheets share rId1, which keeps the archive
    // small whatever the count.
    entries.at(1).second = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        + list + "</sheets></workbook>";
    return entries;
}

// A workbook of more sheets than a book may have is refused naming their number, before any is read;
// a sheet is blamed for its own cells only, and the book for those of its sheets together.
TEST(Xlsx, ManySheetsAreRefusedAtOnceAndCellsAreCountedForWhatHoldsThem)
{
    QTemporaryDir dir;
    const QString nbsp(QChar(0x00A0));
    const QString many = dir.filePath(u"много листов.xlsx"_s);
    ASSERT_TRUE(writeStoredZip(many, manySheets(100'000, sheetXml(goodRows))));
    QString error;
    EXPECT_FALSE(readXlsx(many, &error));
    EXPECT_EQ(error,
        u"много листов.xlsx: в книге слишком много листов: 100"_s + nbsp + u"000, а читается не больше 10"_s + nbsp
            + u"000"_s);

    // Two sheets of 62 rows reaching column XFD: a million cells each, two million together.
    QByteArray rows;
    // 62 rows of 16384 cells are 1,015,808, below the two million allowed to a sheet, while two
    // such sheets make 2,031,616. With one row fewer in each the total would be 1,998,848 and the
    // book would pass.
    for (int r = 1; r <= 62; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    const QString two = dir.filePath(u"два листа.xlsx"_s);
    ASSERT_TRUE(writeStoredZip(two, manySheets(2, sheetXml(rows))));
    EXPECT_FALSE(readXlsx(two, &error));
    EXPECT_EQ(error,
        u"два листа.xlsx: книга слишком велика: в её листах больше 2"_s + nbsp + u"000"_s + nbsp + u"000 ячеек"_s);
}

// A number no date stands for (not a number, infinite, past 9999) in a cell of a date format stays a
// number: it is no date.
TEST(Xlsx, ANumberNoDateStandsForIsNoDate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"даты.xlsx"_s);
    // Every cell has the date style, and A2 holds a real date, which shows that the style does
    // turn numbers into dates in this file. The other four must then stay numbers because of their
    // values.
    ASSERT_TRUE(writeStoredZip(path,
        package(sheetXml(R"(<row r="2"><c r="A2" s="1"><v>45352</v></c><c r="B2" s="1"><v>nan</v></c>)"
                         R"(<c r="C2" s="1"><v>inf</v></c><c r="D2" s="1"><v>-inf</v></c>)"
                         R"(<c r="E2" s="1"><v>1e308</v></c></row>)"))));
    QString error;
    const auto book = readXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const Worksheet& sheet = book->sheet(0);
    EXPECT_EQ(sheet.value(2, 1), QVariant(QDate(2024, 3, 1)));
    for (int column = 2; column <= 5; ++column)
        EXPECT_EQ(sheet.value(2, column).typeId(), QMetaType::Double) << column;
    // NaN is unequal to itself, so it needs isnan where the others can be compared directly.
    EXPECT_TRUE(std::isnan(sheet.value(2, 2).toDouble()));
    EXPECT_EQ(sheet.value(2, 3).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(sheet.value(2, 5).toDouble(), 1e308);
    EXPECT_EQ(sheet.text(2, 5), u"1E+308"_s);
}

// A number cell is the number the file stores, written as the format writes numbers; a stored value that
// is no number is kept as such for its reader to refuse, never read as its leading digits or as hexadecimal.
TEST(Xlsx, ANumberCellIsTheNumberStoredOrNoNumber)
{
    // Each stored text becomes one cell of row 2 in the order listed, from A2 to K2, and both
    // loops count columns the same way, so a case can be added anywhere. The refused ones include
    // a decimal comma, a leading space, a double sign and 1e400, which is beyond the range of a
    // double.
    const struct {
        const char* stored;
        std::optional<double> number; // none: no number
    } cases[] = {
        { "1E15", 1e15 },
        { "100000000000.01", 100000000000.01 },
        { "-0", 0 },
        { "+2.5", 2.5 },
        { ".5", 0.5 },
        { "5,5", std::nullopt },
        { "0x10", std::nullopt },
        { " 5", std::nullopt },
        { "12abc", std::nullopt },
        { "1e400", std::nullopt },
        { "+-1", std::nullopt },
    };
    QByteArray cells;
    int column = 0;
    for (const auto& c : cases)
        cells += "<c r=\"" + a1(2, ++column).toUtf8() + "\"><v>" + QByteArray(c.stored) + "</v></c>";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"числа.xlsx"_s);
    ASSERT_TRUE(writeStoredZip(path, package(sheetXml("<row r=\"2\">" + cells + "</row>"))));
    QString error;
    const auto book = readXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const Worksheet& sheet = book->sheet(0);
    column = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QVariant value = sheet.value(2, ++column);
        if (c.number) {
            EXPECT_EQ(value.typeId(), QMetaType::Double);
            EXPECT_EQ(value.toDouble(), *c.number);
            EXPECT_FALSE(storedNoNumber(value));
            continue;
        }
        // The original text has to come back unchanged, so that whoever uses the value can say
        // what was stored, while the cell itself displays nothing.
        EXPECT_EQ(storedNoNumber(value), std::optional(QString::fromUtf8(c.stored)));
        EXPECT_TRUE(sheet.text(2, column).isEmpty());
    }
}

TEST(Xlsx, LibreOfficeShowsTheComputedNumbers)
{
    const LibreOfficeConverter office;
    // Skips instead of failing, since the program is not part of the build and may be absent from
    // the machine.
    if (!office.available())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    Workbook book;
    Worksheet& s = book.sheet(0);
    ASSERT_TRUE(s.setValue(1, 1, 2.5));
    ASSERT_TRUE(s.setValue(2, 1, 4.0));
    ASSERT_TRUE(s.setFormulaLocal(3, 1, u"=СУММ(R1C1:R2C1)"_s));
    ASSERT_TRUE(s.setFormulaLocal(4, 1, u"=R1C1*R2C1"_s));
    const QString path = dir.filePath(u"book.xlsx"_s);
    ASSERT_TRUE(writeXlsx(book, path));
    QString why;
    QFile csv(office.convert(path, u"csv"_s, dir.path(), &why));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << why.toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    // Lines count from zero, so index 2 is row 3 with 2.5 + 4 = 6.5, and index 3 is row 4 with 2.5
    // * 4 = 10. Trimming removes a possible carriage return.
    EXPECT_EQ(lines[2].trimmed(), u"6.5"_s);
    EXPECT_EQ(lines[3].trimmed(), u"10"_s);
}

} // namespace

namespace {

// A part of a written workbook as its file holds it.
QByteArray packagePart(const QString& path, const char* name)
{
    // Returns an empty array when the archive does not open or has no such part, so a caller
    // comparing two parts should also check that they are not empty.
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray xml;
    if (zip_file_t* f = zip_fopen(z, name, 0)) {
        char buffer[4096];
        zip_int64_t n = 0;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            xml.append(buffer, static_cast<qsizetype>(n));
        zip_fclose(f);
    }
    zip_close(z);
    return xml;
}

// The rows of the first sheet of a written workbook, as its file holds them.
QByteArray sheetRows(const QString& path)
{
    const QByteArray xml = packagePart(path, "xl/worksheets/sheet1.xml");
    const qsizetype from = xml.indexOf("<sheetData>");
    const qsizetype to = xml.indexOf("</sheetData>");
    // 11 is the length of the opening tag, so the result is the text strictly between the tags. It
    // is empty when either tag is missing.
    return from < 0 || to < 0 ? QByteArray() : xml.mid(from + 11, to - from - 11);
}

} // namespace

TEST(Xlsx, RowsOfCellsMergesAndHeightsAreWrittenInRowOrder)
{
    QTemporaryDir dir;
    Workbook book;
    // A font of the book's own: the blanks of the merges take a format of the file, so they are written.
    book.setDefaultFont(u"Times New Roman"_s, 12);
    Worksheet& s = book.sheet(0);
    ASSERT_TRUE(s.setValue(2, 2, 1.5));
    ASSERT_TRUE(s.setValue(3, 1, 2));
    ASSERT_TRUE(s.setValue(3, 5, 3));
    s.merge({ 2, 3, 3, 4 }); // blanks after a stored cell, and between two
    s.merge({ 5, 1, 5, 2 }); // a row of blanks alone
    s.setRowHeight(4, 30); // a row of a height alone, between
    s.setRowHeight(7, 20); // and after the last cell
    const QString path = dir.filePath(u"rows.xlsx"_s);
    ASSERT_TRUE(writeXlsx(book, path));
    // The expected text fixes the order of rows and of cells within them: row 3 mixes stored cells
    // with the blanks of C2:D3, row 5 holds only blanks, and rows 4 and 7 have a height and no
    // cells. Rows 1 and 6 have nothing to say and must not appear. Values carry style 1 as well,
    // because the book's font is not the file's style 0.
    EXPECT_EQ(sheetRows(path).toStdString(),
        R"(<row r="2"><c r="B2" s="1"><v>1.5</v></c><c r="C2" s="1"/><c r="D2" s="1"/></row>)"
        R"(<row r="3"><c r="A3" s="1"><v>2</v></c><c r="C3" s="1"/><c r="D3" s="1"/><c r="E3" s="1"><v>3</v></c></row>)"
        R"(<row r="4" ht="30" customHeight="1"></row><row r="5"><c r="A5" s="1"/><c r="B5" s="1"/></row>)"
        R"(<row r="7" ht="20" customHeight="1"></row>)");
}

TEST(Xlsx, ANumberReadsBackAsTheNumberWritten)
{
    // A number in whole thousandths is written as its digits, whose text reads back as that very number
    // (its sixteen digits would be 9.122999999999999); any other keeps sixteen digits, which drops the
    // noise of a sum like 0.1 + 0.2.
    struct Case {
        double written;
        double read;
        const char* text; // the cell's value as the file holds it; null: not looked at
    };
    // 0.1 + 0.2 is 0.30000000000000004 in a double and comes back as 0.3. 1e15 + 2 has exactly
    // sixteen digits and survives whole.
    const Case cases[] = {
        { 9.123, 9.123, "9.123" },
        { -0.5, -0.5, "-0.5" },
        { 0.007, 0.007, "0.007" },
        { 120, 120, "120" },
        { 1234567.891, 1234567.891, "1234567.891" },
        { 999999999999.999, 999999999999.999, nullptr },
        { 0.1 + 0.2, 0.3, "0.3" },
        { 1.0 / 3, 0.3333333333333333, nullptr },
        { 1e15 + 2, 1e15 + 2, nullptr },
        { 2.5e-7, 2.5e-7, nullptr },
    };
    QTemporaryDir dir;
    Workbook book;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        ASSERT_TRUE(book.sheet(0).setValue(i + 1, 1, cases[i].written));
    const QString path = dir.filePath(u"numbers.xlsx"_s);
    ASSERT_TRUE(writeXlsx(book, path));
    const QByteArray rows = sheetRows(path);
    QString error;
    const auto back = readXlsx(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.written);
        EXPECT_EQ(back->sheet(0).value(i + 1, 1).toDouble(), c.read);
        if (c.text) {
            EXPECT_TRUE(rows.contains("<c r=\"A" + QByteArray::number(i + 1) + "\"><v>" + c.text + "</v></c>"))
                << rows.toStdString();
        }
    }
}

TEST(Xlsx, ALongSheetIsCompressedInPiecesThatReadBackAsItsWholeText)
{
    // Megabytes of text: the sheet goes to the compression in several pieces, joined in order; a wide
    // table's pieces end inside its rows.
    QTemporaryDir dir;
    struct Case {
        int rows;
        int columns;
    };
    // 200 rows of 2500 cells make very long rows, and 40000 rows of 6 make many short ones. The
    // narrow case must stay last: both write the same path, and the LibreOffice check below reads
    // what the last one left.
    for (const Case c : { Case { 200, 2500 }, Case { 40000, 6 } }) {
        SCOPED_TRACE(c.columns);
        Workbook book;
        Worksheet& s = book.sheet(0);
        QByteArray expected;
        for (int row = 1; row <= c.rows; ++row) {
            expected += "<row r=\"" + QByteArray::number(row) + "\">";
            for (int column = 1; column <= c.columns; ++column) {
                ASSERT_TRUE(s.setValue(row, column, row * 10 + column));
                expected += "<c r=\"" + columnLetters(column).toLatin1() + QByteArray::number(row) + "\"><v>"
                    + QByteArray::number(row * 10 + column) + "</v></c>";
            }
            expected += "</row>";
        }
        // Guards the test itself: with less than 5 MB of text the sheet might not be split at all,
        // and the comparison would prove little.
        ASSERT_GT(expected.size(), 5 << 20);
        const QString path = dir.filePath(u"long.xlsx"_s);
        ASSERT_TRUE(writeXlsx(book, path));
        // libzip checks the part's CRC as it reads it to the end.
        const QByteArray rows = sheetRows(path);
        EXPECT_EQ(rows.size(), expected.size());
        // Compared as a plain condition, since EXPECT_EQ would print both texts, megabytes long,
        // on a failure.
        EXPECT_TRUE(rows == expected);
        QString error;
        const auto back = readXlsx(path, &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(back->sheet(0).value(c.rows, c.columns), QVariant(c.rows * 10.0 + c.columns));
    }
    // Has to equal the row count of the last case above.
    const int Rows = 40000;
    const QString path = dir.filePath(u"long.xlsx"_s);
    QString error;

    // LibreOffice reads the joined stream to its last row.
    const LibreOfficeConverter office;
    if (!office.available())
        GTEST_SKIP() << "LibreOffice is not installed";
    QFile csv(office.convert(path, u"csv"_s, dir.path(), &error));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << error.toStdString();
    // Trimming first removes the final line break, which would otherwise add an empty line to the
    // count.
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), Rows);
    EXPECT_EQ(lines.back().trimmed(), "400001,400002,400003,400004,400005,400006");
}

namespace {

// A framed table of 6 rows by 7 columns from B2 with a caption above, a merge and a text left of its
// figures, a row height and a cell after it; the figures of rows 3 to 6, columns C to G are a number
// where row and column add up to an even one, else a blank of the frame. `streamed`: those figures are
// made as the workbook is written; otherwise the sheet holds them.
void framedTable(Workbook& book, bool streamed)
{
    // The two variants must give identical files, so anything outside the figures is set once, for
    // both, before the branch. The merge in column A and the text in J4 put cells on either side
    // of the streamed ones in the same row, which forces the writer to interleave the two sources.
    Worksheet& s = book.sheet(0);
    ASSERT_TRUE(s.setValue(1, 1, u"Таблица"_s));
    s.merge({ 1, 1, 1, 3 });
    for (int row = 2; row <= 7; ++row)
        ASSERT_TRUE(s.setValue(row, 2, row));
    s.merge({ 4, 1, 5, 1 });
    s.setRowHeight(5, 30);
    ASSERT_TRUE(s.setValue(4, 10, u"после"_s));
    s.setBold({ 6, 2, 6, 2 }, true);
    const Range frame { 2, 2, 7, 8 };
    const Range figures { 3, 3, 6, 7 };
    CellFormat bold;
    bold.bold = true;
    const int boldStyle = book.intern(bold);
    // Row 3, column C adds up to 6, so it holds 3 * 1.5 + 3 = 7.5; column D adds up to 7 and is a
    // blank. FramedStyle starts from bold in row 6 and must arrive at the format the held variant
    // gets from setBold and ExcelBorders.
    const auto figure = [&](int row, int column) {
        const int style = FramedStyle(book, row == 6 ? boldStyle : 0, frame, row, column);
        return (row + column) % 2 == 0 ? StreamedCell { column, style, false, row * 1.5 + column }
                                       : StreamedCell { column, style, true, 0 };
    };
    if (streamed) {
        // Their formats made before the workbook is written.
        std::map<int, std::vector<StreamedCell>> rows;
        for (int row = figures.top; row <= figures.bottom; ++row)
            for (int column = figures.left; column <= figures.right; ++column)
                rows[row].push_back(figure(row, column));
        // The lambda owns a copy of the rows, because it is called during writeXlsx, when this
        // function has long returned. A reference to the local map would dangle.
        ASSERT_TRUE(
            s.streamCells(figures, [rows](int row, std::vector<StreamedCell>& cells) { cells = rows.at(row); }));
        // Passes the figures as the area to leave out: drawing the frame there would put formatted
        // blanks into the sheet, under the streamed cells.
        ExcelBorders(s, frame, &figures);
        return;
    }
    s.setBold({ 6, 3, 6, 7 }, true);
    // Only the position and number of each figure are used here; the style in c is ignored, as the
    // formats come from the sheet's own calls.
    for (int row = figures.top; row <= figures.bottom; ++row)
        for (int column = figures.left; column <= figures.right; ++column)
            if (const StreamedCell c = figure(row, column); !c.blank) {
                ASSERT_TRUE(s.setValue(row, column, c.number));
            }
    ExcelBorders(s, frame);
}

} // namespace

TEST(Xlsx, AStreamedAreaIsWrittenAsTheSameCellsHeldInTheSheet)
{
    QTemporaryDir dir;
    Workbook held;
    framedTable(held, false);
    Workbook streamed;
    framedTable(streamed, true);
    const QString heldPath = dir.filePath(u"held.xlsx"_s);
    const QString streamedPath = dir.filePath(u"streamed.xlsx"_s);
    ASSERT_TRUE(writeXlsx(held, heldPath));
    ASSERT_TRUE(writeXlsx(streamed, streamedPath));
    // The sheet holds none of them.
    int inside = 0;
    // Adds one for each stored cell within C3:G6, the streamed area, blanks included.
    streamed.sheet(0).forEachCell(
        [&](int row, int column, const Cell&) { inside += row >= 3 && row <= 6 && column >= 3 && column <= 7; });
    EXPECT_EQ(inside, 0);
    for (const char* part : { "xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/sharedStrings.xml" }) {
        SCOPED_TRACE(part);
        const QByteArray written = packagePart(streamedPath, part);
        // A missing part reads as empty, and two missing parts would compare equal, so the content
        // is checked first.
        EXPECT_FALSE(written.isEmpty());
        EXPECT_EQ(written.toStdString(), packagePart(heldPath, part).toStdString());
    }
    // A row of the area the sheet holds nothing in is written all the same.
    Workbook alone;
    // Column 2 + row % 2 puts row 2 in B and row 3 in C, so each row has one cell and leaves the
    // other out.
    ASSERT_TRUE(alone.sheet(0).streamCells({ 2, 2, 3, 3 }, [](int row, std::vector<StreamedCell>& cells) {
        cells.push_back({ 2 + row % 2, 0, false, static_cast<double>(row) });
    }));
    const QString alonePath = dir.filePath(u"alone.xlsx"_s);
    ASSERT_TRUE(writeXlsx(alone, alonePath));
    EXPECT_EQ(sheetRows(alonePath).toStdString(),
        R"(<row r="2"><c r="B2"><v>2</v></c></row><row r="3"><c r="C3"><v>3</v></c></row>)");
}

TEST(Xlsx, AStreamedAreaIsNeverWrittenOverWhatTheSheetHolds)
{
    QTemporaryDir dir;
    const auto none = [](int, std::vector<StreamedCell>&) {};
    const Range area { 3, 3, 5, 5 };
    {
        SCOPED_TRACE("refused over a cell, a formatted blank or a merge, or a second time");
        Workbook book;
        Worksheet& s = book.sheet(0);
        // D4 lies inside the area C3:E5. Each obstacle below is removed before the next is tried,
        // so every refusal has a single cause, and the later success shows that a refused call
        // leaves no area behind.
        ASSERT_TRUE(s.setValue(4, 4, 1));
        EXPECT_FALSE(s.streamCells(area, none));
        ASSERT_TRUE(s.setValue(4, 4, QVariant()));
        s.setBold(Range::cell(5, 5), true);
        EXPECT_FALSE(s.streamCells(area, none));
        s.setBold(Range::cell(5, 5), false);
        // E1:F3 only touches the area in E3; a partial overlap is enough for a refusal.
        s.merge({ 1, 5, 3, 6 });
        EXPECT_FALSE(s.streamCells(area, none));
        s.unmerge({ 1, 5, 3, 6 });
        EXPECT_TRUE(s.streamCells(area, none));
        // Row 10 is free and outside the first area, so it is refused only because the sheet
        // already has a stream.
        EXPECT_FALSE(s.streamCells({ 10, 1, 10, 1 }, none));
    }
    // Faults that streamCells cannot see when it is called, since they arise from a later change
    // or from what the fill produces. They have to surface in writeXlsx.
    const struct {
        const char* what;
        std::function<void(Worksheet&)> change;
        CellStream fill;
    } failures[] = {
        { "a cell stored there later", [](Worksheet& s) { ASSERT_TRUE(s.setValue(4, 3, 1)); }, none },
        { "a merge made there later",
            [](Worksheet& s) {
                s.merge({ 5, 5, 6, 6 });
            },
            none },
        { "a streamed cell outside its columns", [](Worksheet&) {},
            [](int row, std::vector<StreamedCell>& cells) {
                // Row 4 yields column 6, one past the right edge of the area, while the other rows
                // stay valid. The check must therefore be made for each row and not only for the
                // first.
                cells.push_back({ row == 4 ? 6 : 3, 0, false, 1 });
            } },
        { "streamed cells out of order", [](Worksheet&) {},
            [](int, std::vector<StreamedCell>& cells) {
                // The same column twice: columns have to increase strictly within a row, so an
                // equal one counts as out of order.
                cells.push_back({ 4, 0, false, 1 });
                cells.push_back({ 4, 0, false, 2 });
            } },
        { "a streamed cell of no format of the workbook", [](Worksheet&) {},
            [](int, std::vector<StreamedCell>& cells) {
                // A new workbook has nowhere near 100 formats, so 99 refers to none of them. The
                // cell is a blank, which shows that the style is checked even without a number.
                cells.push_back({ 4, 99, true, 0 });
            } },
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        Workbook book;
        Worksheet& s = book.sheet(0);
        // Must succeed before the change is made, otherwise the failure below would not come from
        // writing.
        ASSERT_TRUE(s.streamCells(area, f.fill));
        f.change(s);
        QString error;
        EXPECT_FALSE(writeXlsx(book, dir.filePath(u"failed.xlsx"_s), &error));
        EXPECT_TRUE(error.contains(u"stream"_s)) << error.toStdString();
    }
}
