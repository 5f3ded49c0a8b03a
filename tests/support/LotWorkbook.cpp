#include "support/LotWorkbook.h"

#include "support/StoredZip.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray inlineCell(const QByteArray& ref, const QString& text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
}

QByteArray numberCell(const QByteArray& ref, const QByteArray& stored)
{
    return "<c r=\"" + ref + "\"><v>" + stored + "</v></c>";
}

// A lot row: product, unit, quantity and price as the file stores them, and the two dates.
QByteArray lotRow(int row, const QByteArray& quantity, const QByteArray& price)
{
    const QByteArray n = QByteArray::number(row);
    return "<row r=\"" + n + "\">" + inlineCell("A" + n, u"картофель"_s) + inlineCell("B" + n, u"кг"_s)
        + numberCell("C" + n, quantity) + numberCell("D" + n, price) + inlineCell("E" + n, u"31.12.2026"_s)
        + inlineCell("F" + n, u"01.12.2026"_s) + "</row>";
}

} // namespace

bool WriteLotWorkbook(const QString& path, const QString& priceCaption, const QList<StoredLot>& lots)
{
    QByteArray rows = "<row r=\"1\">" + inlineCell("A1", u"Продукт"_s) + inlineCell("B1", u"Ед.изм."_s)
        + inlineCell("C1", u"Количество"_s) + inlineCell("D1", priceCaption) + inlineCell("E1", u"Реализовать до"_s)
        + inlineCell("F1", u"Дата поставки"_s) + "</row>";
    for (qsizetype i = 0; i < lots.size(); ++i)
        rows += lotRow(static_cast<int>(i) + 2, lots.at(i).first, lots.at(i).second);
    const QByteArray rootRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="По приходам" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray workbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>)";
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + rows + "</sheetData></worksheet>";
    return writeStoredZip(path,
        { { u"_rels/.rels"_s, rootRels }, { u"xl/workbook.xml"_s, workbook },
            { u"xl/_rels/workbook.xml.rels"_s, workbookRels }, { u"xl/worksheets/sheet1.xml"_s, sheet } });
}
