// Builds a shipped workbook template (.xlsx) from its readable description (.json), so that the
// templates in data/Шаблоны are reproducible and reviewable. Any unknown key or bad value fails the build.
//
// Usage: make_template <description.json> <template.xlsx>

#include "sheets/ExcelBorders.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Thrown by value from any depth of the helpers below and caught once in main, which prints the
// text after the name of the description. It derives from nothing, so a handler for std::exception
// would not catch it.
struct Failure {
    QString text;
};

// Called before an object's values are read, so that a misspelt key such as "blod" stops the build
// instead of leaving a cell silently unformatted. A key added to the format must be added to the
// caller's set as well as read there. The first unknown key ends the check, so one run reports one
// mistake.
void expectKeys(const QJsonObject& object, const QSet<QString>& allowed, const QString& where)
{
    for (const QString& key : object.keys()) {
        if (!allowed.contains(key))
            throw Failure { u"%1: unknown key \"%2\""_s.arg(where, key) };
    }
}

// Turns a failed parse into a Failure, so callers use the result without a check of their own.
// `where` only tells the reader of the message which part of the description holds the bad text.
sheets::Range range(const QString& text, const QString& where)
{
    sheets::Range r;
    if (!sheets::parseA1(text, &r))
        throw Failure { u"%1: \"%2\" is not a cell or range"_s.arg(where, text) };
    return r;
}

// Applies one entry of "cells". The entry may cover a range: a value or formula goes into its top
// left cell only, while the formatting goes to the whole range. With "at" as "B2:D4", the text
// lands in B2 and bold covers all nine cells. A key that is absent leaves that property of the
// sheet untouched.
void applyCell(sheets::Worksheet& sheet, const QJsonObject& cell)
{
    // Taken before the keys are checked, so that even the message about an unknown key names the
    // cell.
    const QString where = u"cell %1"_s.arg(cell.value(u"at"_s).toString());
    expectKeys(cell,
        { u"at"_s, u"value"_s, u"formula"_s, u"bold"_s, u"italic"_s, u"size"_s, u"font"_s, u"align"_s, u"valign"_s,
            u"wrap"_s, u"format"_s, u"orientation"_s },
        where);
    const sheets::Range at = range(cell.value(u"at"_s).toString(), where);
    // The variant keeps the JSON type: 5 is handed over as a number, "5" as a string.
    if (cell.contains(u"value"_s) && !sheet.setValue(at.top, at.left, cell.value(u"value"_s).toVariant()))
        throw Failure { where + u": value not taken"_s };
    // Comes after the value, so an entry with both keys sets the value first and the formula
    // second.
    if (cell.contains(u"formula"_s) && !sheet.setFormulaLocal(at.top, at.left, cell.value(u"formula"_s).toString()))
        throw Failure { where + u": formula not taken"_s };
    if (cell.contains(u"bold"_s))
        sheet.setBold(at, cell.value(u"bold"_s).toBool());
    if (cell.contains(u"italic"_s))
        sheet.setItalic(at, cell.value(u"italic"_s).toBool());
    if (cell.contains(u"size"_s))
        sheet.setFontSize(at, cell.value(u"size"_s).toDouble());
    if (cell.contains(u"font"_s))
        sheet.setFontName(at, cell.value(u"font"_s).toString());
    if (cell.contains(u"wrap"_s))
        sheet.setWrap(at, cell.value(u"wrap"_s).toBool());
    if (cell.contains(u"format"_s))
        sheet.setNumberFormat(at, cell.value(u"format"_s).toString());
    if (cell.contains(u"orientation"_s))
        sheet.setOrientation(at, cell.value(u"orientation"_s).toInt());
    if (cell.contains(u"align"_s)) {
        const QString a = cell.value(u"align"_s).toString();
        if (a == u"left"_s)
            sheet.setHorizontalAlignment(at, sheets::HAlign::Left);
        else if (a == u"center"_s)
            sheet.setHorizontalAlignment(at, sheets::HAlign::Center);
        else if (a == u"right"_s)
            sheet.setHorizontalAlignment(at, sheets::HAlign::Right);
        else
            throw Failure { where + u": align is left, center or right"_s };
    }
    if (cell.contains(u"valign"_s)) {
        const QString a = cell.value(u"valign"_s).toString();
        if (a == u"top"_s)
            sheet.setVerticalAlignment(at, sheets::VAlign::Top);
        else if (a == u"center"_s)
            sheet.setVerticalAlignment(at, sheets::VAlign::Center);
        else if (a == u"bottom"_s)
            sheet.setVerticalAlignment(at, sheets::VAlign::Bottom);
        else
            throw Failure { where + u": valign is top, center or bottom"_s };
    }
}

// Runs for every sheet, also for one without "page": the object is then empty, and orientation and
// paper size are still written, as false and 0. Margins, fitting and title rows change only when
// their keys are present.
void applyPage(sheets::Worksheet& sheet, const QJsonObject& page)
{
    expectKeys(page, { u"landscape"_s, u"paper"_s, u"margins"_s, u"fitToWidth"_s, u"fitToHeight"_s, u"titleRows"_s },
        u"page"_s);
    sheets::PageSetup& setup = sheet.pageSetup();
    setup.landscape = page.value(u"landscape"_s).toBool();
    setup.paperSize = page.value(u"paper"_s).toInt();
    if (page.contains(u"margins"_s)) {
        const QJsonArray m = page.value(u"margins"_s).toArray();
        if (m.size() != 4)
            throw Failure { u"page: margins are left, right, top, bottom"_s };
        // The order is left, right, top, bottom, not clockwise: [0.7, 0.4, 0.5, 0.6] gives a right
        // margin of 0.4 and a bottom one of 0.6.
        setup.marginLeft = m[0].toDouble();
        setup.marginRight = m[1].toDouble();
        setup.marginTop = m[2].toDouble();
        setup.marginBottom = m[3].toDouble();
    }
    // Either key alone turns fitting on, and the one left out counts as 1: "fitToHeight": 3 by
    // itself gives one page across and three down.
    if (page.contains(u"fitToWidth"_s) || page.contains(u"fitToHeight"_s)) {
        setup.fitToPage = true;
        setup.fitWidth = page.value(u"fitToWidth"_s).toInt(1);
        setup.fitHeight = page.value(u"fitToHeight"_s).toInt(1);
    }
    if (page.contains(u"titleRows"_s)) {
        const QJsonArray rows = page.value(u"titleRows"_s).toArray();
        // Rows count from 1 and the last may equal the first: [5, 5] repeats one row, while [0, 2]
        // and [4, 3] are refused. An entry that is not a number reads as 0 and is refused too.
        if (rows.size() != 2 || rows[0].toInt() < 1 || rows[1].toInt() < rows[0].toInt())
            throw Failure { u"page: titleRows are the first and last row"_s };
        setup.titleFirstRow = rows[0].toInt();
        setup.titleLastRow = rows[1].toInt();
    }
}

// Fills the workbook from the whole description and throws Failure at the first thing it cannot
// apply, leaving the book half built; the caller must then drop it. Within a sheet, sizes come
// first, then cells, merges, frames and page. Parts left out read as empty objects or arrays, so
// their loops do nothing.
void build(sheets::Workbook& book, const QJsonObject& root)
{
    // "comment" is accepted here but never read, which leaves room for a note in the description.
    expectKeys(root, { u"comment"_s, u"sheets"_s, u"font"_s }, u"template"_s);
    if (root.contains(u"font"_s)) {
        const QJsonObject font = root.value(u"font"_s).toObject();
        book.setDefaultFont(font.value(u"name"_s).toString(), font.value(u"size"_s).toDouble());
    }
    const QJsonArray list = root.value(u"sheets"_s).toArray();
    if (list.isEmpty())
        throw Failure { u"template: no sheets"_s };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject s = list[i].toObject();
        expectKeys(
            s, { u"name"_s, u"page"_s, u"columns"_s, u"rows"_s, u"cells"_s, u"merges"_s, u"frames"_s }, u"sheet"_s);
        const QString name = s.value(u"name"_s).toString();
        // The book already holds one sheet, so the first description takes that over and renames
        // it; adding one for it would leave an extra sheet in front. Later ones are added under
        // their own names, and a null pointer means the sheet was refused.
        sheets::Worksheet* sheet = i == 0 ? &book.sheet(0) : book.addSheet(name);
        if (!sheet || (i == 0 && !book.renameSheet(sheet->name(), name)))
            throw Failure { u"sheet name \"%1\" not taken"_s.arg(name) };
        const QJsonObject columns = s.value(u"columns"_s).toObject();
        // A column key is letters only, so a row is appended to make an address the parser takes:
        // "C" becomes "C1", and only its column is used.
        for (auto it = columns.begin(); it != columns.end(); ++it)
            sheet->setColumnWidth(range(it.key() + u'1', u"columns"_s).left, it.value().toDouble());
        const QJsonObject rows = s.value(u"rows"_s).toObject();
        // The same for rows: "12" becomes "A12", and only its row is used.
        for (auto it = rows.begin(); it != rows.end(); ++it)
            sheet->setRowHeight(range(u"A"_s + it.key(), u"rows"_s).top, it.value().toDouble());
        // Entries apply in the order of the array, so a general format for a large range belongs
        // before the exceptions inside it.
        for (const QJsonValue cell : s.value(u"cells"_s).toArray())
            applyCell(*sheet, cell.toObject());
        for (const QJsonValue merge : s.value(u"merges"_s).toArray()) {
            if (!sheet->merge(range(merge.toString(), u"merges"_s)))
                throw Failure { u"merge %1 not taken"_s.arg(merge.toString()) };
        }
        for (const QJsonValue frame : s.value(u"frames"_s).toArray())
            sheets::ExcelBorders(*sheet, range(frame.toString(), u"frames"_s));
        applyPage(*sheet, s.value(u"page"_s).toObject());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_template <description.json> <template.xlsx>\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot be read\n", qPrintable(args[1]));
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(source.readAll(), &parseError);
    if (!doc.isObject()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(parseError.errorString()));
        return 1;
    }
    sheets::Workbook book;
    // The package is written only after the whole description has been applied, so a bad
    // description leaves an existing template at the target path as it was.
    try {
        build(book, doc.object());
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(failure.text));
        return 1;
    }
    QString error;
    if (!sheets::writeXlsx(book, args[2], &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(error));
        return 1;
    }
    return 0;
}
