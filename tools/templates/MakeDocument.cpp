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

QString table(const QList<QStringList>& rows)
{
    qsizetype columns = 0;
    for (const QStringList& r : rows)
        columns = std::max(columns, r.size());
    const int width = static_cast<int>(9600 / std::max<qsizetype>(columns, 1));
    QString xml = u"<w:tbl><w:tblPr><w:tblW w:w=\"9600\" w:type=\"dxa\"/><w:tblBorders>"_s;
    for (const char* side : { "top", "left", "bottom", "right", "insideH", "insideV" })
        xml += u"<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"_s.arg(QLatin1String(side));
    xml += u"</w:tblBorders></w:tblPr><w:tblGrid>"_s;
    for (qsizetype c = 0; c < columns; ++c)
        xml += u"<w:gridCol w:w=\"%1\"/>"_s.arg(width);
    xml += u"</w:tblGrid>"_s;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        xml += u"<w:tr>"_s;
        for (qsizetype c = 0; c < columns; ++c) {
            const QString cell = c < rows[r].size() ? rows[r][c] : QString();
            xml += u"<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr><w:p>"_s.arg(width) + run(cell, r == 0)
                + u"</w:p></w:tc>"_s;
        }
        xml += u"</w:tr>"_s;
    }
    return xml + u"</w:tbl>"_s;
}

QString body(const QStringList& lines)
{
    QString xml;
    QList<QStringList> rows;
    const auto flush = [&] {
        if (!rows.isEmpty())
            xml += table(rows) + paragraph(QString(), u"left"_s);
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
        + uR"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"_s
        + body(lines) + uR"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"_s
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
