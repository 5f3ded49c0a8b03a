/*
 * Builds a one-sheet .xlsx package as XML text and hands its parts to writeStoredZip. The cell
 * makers only fill a StoredCell; WriteStoredWorkbook turns the rows into sheet XML and gathers the
 * number formats it meets on the way. The styles part is therefore put together after the rows,
 * when the list of formats is complete. Stored texts are escaped but not checked.
 */
#include "support/StoredWorkbook.h"

#include "support/StoredZip.h"

#include <QStringList>

using namespace Qt::StringLiterals;

StoredCell NumberCell(const QString& stored, const QString& format)
{
    return { StoredCell::Type::Number, stored, format };
}

StoredCell TextCell(const QString& text)
{
    return { StoredCell::Type::Text, text, {} };
}

// A boolean cell keeps 1 or 0 as its value, not a word.
StoredCell SwitchCell(bool on)
{
    return { StoredCell::Type::Switch, on ? u"1"_s : u"0"_s, {} };
}

namespace {

// Quotes are escaped along with <, > and &, so the result fits both element text and the
// double-quoted attributes used below.
QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Turns a column number counted from 1 into letters, last letter first. For 28, (28 - 1) % 26 = 1
// gives B and (28 - 1) / 26 = 1 then gives A, so AB. Zero gives an empty name.
QByteArray columnName(int column)
{
    QByteArray name;
    // Column letters have no zero digit, hence the c - 1: 26 gives Z and stops, where a plain
    // division would carry on to a second letter.
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(static_cast<char>('A' + (c - 1) % 26));
    return name;
}

} // namespace

bool WriteStoredWorkbook(const QString& path, const QString& sheetName, const QList<QList<StoredCell>>& rows)
{
    // Style 0 is General; each other format has a style of its own, its custom format from 164 on.
    QStringList formats;
    QByteArray sheetRows;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QByteArray row = QByteArray::number(r + 1);
        // An empty row is still written, and rows are numbered by their place in the list.
        sheetRows += "<row r=\"" + row + "\">";
        for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
            const StoredCell& cell = rows.at(r).at(c);
            const QByteArray ref = columnName(static_cast<int>(c) + 1) + row;
            switch (cell.type) {
            // Nothing is written, yet later cells keep their column because each reference comes
            // from the index c.
            case StoredCell::Type::None:
                break;
            case StoredCell::Type::Text:
                // The text stands in the cell itself, so the package needs no shared strings part.
                sheetRows += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + escaped(cell.stored) + "</t></is></c>";
                break;
            case StoredCell::Type::Switch:
                sheetRows += "<c r=\"" + ref + "\" t=\"b\"><v>" + escaped(cell.stored) + "</v></c>";
                break;
            case StoredCell::Type::Number: {
                QByteArray style;
                if (!cell.format.isEmpty()) {
                    // Cells with the same format share a style, numbered by first appearance. With
                    // "0.00" met first and "0%" next, their cells get s="1" and s="2", and the
                    // formats get ids 164 and 165.
                    if (!formats.contains(cell.format))
                        formats << cell.format;
                    style = " s=\"" + QByteArray::number(formats.indexOf(cell.format) + 1) + "\"";
                }
                // Without a t attribute the cell counts as a number, whatever its stored text is.
                sheetRows += "<c r=\"" + ref + "\"" + style + "><v>" + escaped(cell.stored) + "</v></c>";
                break;
            }
            }
        }
        sheetRows += "</row>";
    }
    QByteArray numFmts, xfs = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>";
    // The xf entries must follow the order of `formats`, because a cell's s value is a position in
    // this list and the General entry takes position 0.
    for (qsizetype i = 0; i < formats.size(); ++i) {
        const QByteArray id = QByteArray::number(164 + i);
        numFmts += "<numFmt numFmtId=\"" + id + "\" formatCode=\"" + escaped(formats.at(i)) + "\"/>";
        xfs += "<xf numFmtId=\"" + id + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>";
    }
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count=")"
        + QByteArray::number(formats.size()) + "\">" + numFmts
        + R"(</numFmts><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)"
          R"(<fills count="1"><fill><patternFill patternType="none"/></fill></fills>)"
          R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellXfs>)"
        + xfs + "</cellXfs></styleSheet>";
    const QByteArray rootRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name=")"
        + escaped(sheetName) + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    // Here rId1 must stay the id that the sheet element in `workbook` names; targets are relative
    // to the xl folder.
    const QByteArray workbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + sheetRows + "</sheetData></worksheet>";
    // Part names have to match the targets in the two relationship parts, or a reader cannot find
    // them.
    return writeStoredZip(path,
        { { u"_rels/.rels"_s, rootRels }, { u"xl/workbook.xml"_s, workbook },
            { u"xl/_rels/workbook.xml.rels"_s, workbookRels }, { u"xl/styles.xml"_s, styles },
            { u"xl/worksheets/sheet1.xml"_s, sheet } });
}
