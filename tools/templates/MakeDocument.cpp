// Builds a shipped word-processor template (.docx) from its readable text, so that the HACCP
// templates in data/Шаблоны/Шаблоны ХАССП are reproducible and reviewable.
//
// Usage: make_document <source.txt> <template.docx>
//
// The source is UTF-8 text, one paragraph a line; empty lines are skipped:
//   "# text"   a centred bold title
//   "## text"  a bold heading
//   "> text"   a right-aligned line (approval marks, signatures)
//   "| a | b |" a table row; consecutive rows make one table, its first row bold
//   any other  a justified paragraph
// Placeholders such as "<ДОО>" are written as they stand.

#include "formats/WordDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString run(const QString& text, bool bold, int halfPoints = 0)
{
    QString properties;
    if (bold)
        properties += u"<w:b/>"_s;
    if (halfPoints)
        properties += u"<w:sz w:val=\"%1\"/>"_s.arg(halfPoints);
    return u"<w:r>"_s + (properties.isEmpty() ? QString() : u"<w:rPr>"_s + properties + u"</w:rPr>"_s)
        + u"<w:t xml:space=\"preserve\">"_s + escaped(text) + u"</w:t></w:r>"_s;
}

QString paragraph(const QString& text, const QString& alignment, bool bold = false, int halfPoints = 0)
{
    return u"<w:p><w:pPr><w:spacing w:after=\"120\"/><w:jc w:val=\"%1\"/></w:pPr>"_s.arg(alignment)
        + run(text, bold, halfPoints) + u"</w:p>"_s;
}

// The width of a table on the text area of an A4 page upright and turned, twips.
constexpr int UprightWidth = 9600;
constexpr int TurnedWidth = 14500;

// A table's columns and the size of its text: each column at least as wide as its longest word, so that
// no word is broken across lines, the rest of the width shared by how much text each column holds beyond
// that. When the longest words do not fit the page at the body's size, the table's text is set smaller,
// no smaller than nine points.
struct TableLayout {
    QList<int> widths; // twips
    int halfPoints = 0; // 0: the body's size
    bool fits = true; // false: a word is broken even at the smallest size
};

TableLayout layOut(const QList<QStringList>& rows, qsizetype columns, int tableWidth)
{
    // A character of the body text (eleven points), and a cell's margins and borders, twips; a caption
    // is bold, a little wider.
    constexpr double Character = 135;
    constexpr double Margins = 260;
    constexpr int BodyHalfPoints = 22;
    constexpr int LeastHalfPoints = 18;
    QList<double> word(columns, 0);
    QList<double> text(columns, 0);
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < columns && c < rows[r].size(); ++c) {
            const double bold = r == 0 ? 1.1 : 1.0;
            for (const QString& w : rows[r][c].split(u' ', Qt::SkipEmptyParts))
                word[c] = std::max(word[c], w.size() * Character * bold);
            text[c] = std::max(text[c], rows[r][c].size() * Character * bold);
        }
    double words = 0;
    for (qsizetype c = 0; c < columns; ++c)
        words += word[c];
    const double room = tableWidth - Margins * static_cast<double>(columns);
    TableLayout layout;
    int size = BodyHalfPoints;
    while (size > LeastHalfPoints && words * size / BodyHalfPoints > room)
        --size;
    if (size != BodyHalfPoints)
        layout.halfPoints = size;
    const double factor = static_cast<double>(size) / BodyHalfPoints;
    double needed = 0;
    double beyond = 0;
    for (qsizetype c = 0; c < columns; ++c) {
        needed += word[c] * factor;
        beyond += (text[c] - word[c]) * factor;
    }
    layout.fits = needed <= room;
    for (qsizetype c = 0; c < columns; ++c) {
        const double least = word[c] * factor;
        // Words longer than even the smallest size fits are shrunk alike; else the room left goes where
        // the text is.
        const double width = needed >= room ? least * room / needed
            : beyond > 0                    ? least + (room - needed) * (text[c] - word[c]) * factor / beyond
                                            : room / static_cast<double>(columns);
        layout.widths << static_cast<int>(width + Margins);
    }
    return layout;
}

// A table of `tableWidth` twips; `fits` is cleared when a word of it is broken even so.
QString table(const QList<QStringList>& rows, int tableWidth, bool& fits)
{
    qsizetype columns = 0;
    for (const QStringList& r : rows)
        columns = std::max(columns, r.size());
    const TableLayout layout = layOut(rows, columns, tableWidth);
    fits = fits && layout.fits;
    const QList<int>& widths = layout.widths;
    QString xml = u"<w:tbl><w:tblPr><w:tblW w:w=\"%1\" w:type=\"dxa\"/><w:tblBorders>"_s.arg(tableWidth);
    for (const char* side : { "top", "left", "bottom", "right", "insideH", "insideV" })
        xml += u"<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"_s.arg(QLatin1String(side));
    xml += u"</w:tblBorders></w:tblPr><w:tblGrid>"_s;
    for (qsizetype c = 0; c < columns; ++c)
        xml += u"<w:gridCol w:w=\"%1\"/>"_s.arg(widths.at(c));
    xml += u"</w:tblGrid>"_s;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        xml += u"<w:tr>"_s;
        for (qsizetype c = 0; c < columns; ++c) {
            const QString cell = c < rows[r].size() ? rows[r][c] : QString();
            xml += u"<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr><w:p>"_s.arg(widths.at(c))
                + run(cell, r == 0, layout.halfPoints) + u"</w:p></w:tc>"_s;
        }
        xml += u"</w:tr>"_s;
    }
    return xml + u"</w:tbl>"_s;
}

QString body(const QStringList& lines, int tableWidth, bool& fits)
{
    QString xml;
    QList<QStringList> rows;
    const auto flush = [&] {
        if (!rows.isEmpty())
            xml += table(rows, tableWidth, fits) + paragraph(QString(), u"left"_s);
        rows.clear();
    };
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'|')) {
            QStringList cells = line.mid(1).split(u'|');
            if (!cells.isEmpty() && cells.last().trimmed().isEmpty())
                cells.removeLast();
            for (QString& c : cells)
                c = c.trimmed();
            rows << cells;
            continue;
        }
        flush();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u"## "_s))
            xml += paragraph(line.mid(3), u"left"_s, true, 24);
        else if (line.startsWith(u"# "_s))
            xml += paragraph(line.mid(2), u"center"_s, true, 28);
        else if (line.startsWith(u"> "_s))
            xml += paragraph(line.mid(2), u"right"_s);
        else
            xml += paragraph(line, u"both"_s);
    }
    flush();
    return xml;
}

WordDocument::Package package(const QStringList& lines)
{
    // Upright A4; turned when a table's words would be broken across lines upright.
    bool fits = true;
    QString text = body(lines, UprightWidth, fits);
    QString page = uR"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"_s;
    if (!fits) {
        fits = true;
        text = body(lines, TurnedWidth, fits);
        page = uR"(<w:sectPr><w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>)"_s;
    }
    WordDocument::Package p;
    p.setPart(u"[Content_Types].xml"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/word/document.xml" )"
        R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
        R"(</Types>)");
    p.setPart(u"_rels/.rels"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" )"
        R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
        R"(Target="word/document.xml"/></Relationships>)");
    const QString document = uR"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"_s
        + uR"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"_s + text
        + page
        + uR"(<w:pgMar w:top="1134" w:right="850" w:bottom="1134" w:left="1418" w:header="708" w:footer="708" )"_s
        + uR"(w:gutter="0"/></w:sectPr></w:body></w:document>)"_s;
    p.setPart(u"word/document.xml"_s, document.toUtf8());
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_document <source.txt> <template.docx>\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(source.errorString()));
        return 1;
    }
    const QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');
    QString error;
    if (!WordDocument::Write(package(lines), args[2], &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(error));
        return 1;
    }
    return 0;
}
