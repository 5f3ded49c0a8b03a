// Builds the user manual (PDF) from its readable Markdown source at every build, so that the manual the
// program opens is reproducible and reviewable, and writes beside it the page each chapter starts on,
// which the assistant page's chapter links open.
//
// Usage: make_manual <source.md> <manual.pdf> <chapters.txt>
//
// Each level-1 heading starts a new page; a heading "N. Title" is chapter N. The chapters file holds a
// line "N<TAB>page<TAB>title" per chapter. Pages are A4 with their number at the foot.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "make_manual: %s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and layout need a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fail(u"usage: make_manual <source.md> <manual.pdf> <chapters.txt>"_s);

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly))
        return fail(args.at(1) + u": "_s + source.errorString());
    const QString markdown = QString::fromUtf8(source.readAll());

    const QString pdfPath = args.at(2);
    const QString partPath = pdfPath + u".part"_s;
    QFile::remove(partPath);
    QPdfWriter writer(partPath);
    writer.setTitle(u"Едокрон. Руководство пользователя"_s);
    writer.setCreator(u"Едокрон"_s);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(11);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);

    // Every chapter on a page of its own; the title block stays on the first.
    static const QRegularExpression numbered(u"^(\\d+)\\.\\s+(.+)$"_s);
    struct Chapter {
        int number;
        QString title;
        QTextBlock block;
    };
    QList<Chapter> chapters;
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() != 1)
            continue;
        if (!first) {
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.setBlockFormat(f);
        }
        first = false;
        const QRegularExpressionMatch m = numbered.match(b.text().trimmed());
        if (m.hasMatch())
            chapters.append({ m.captured(1).toInt(), m.captured(2), b });
    }
    if (chapters.isEmpty())
        return fail(args.at(1) + u": no chapter \"# N. Title\""_s);

    const double footer = writer.resolution() * 0.4;
    const QSizeF page(writer.width(), writer.height() - footer);
    doc.setPageSize(page);
    const int pages = doc.pageCount();

    QPainter painter;
    if (!painter.begin(&writer))
        return fail(partPath + u": cannot write"_s);
    QFont footFont = font;
    footFont.setPointSizeF(9);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height(), page.width(), page.height());
        painter.setClipRect(context.clip);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(footFont);
        painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignCenter, QString::number(i + 1));
    }
    if (!painter.end())
        return fail(partPath + u": cannot write"_s);

    QStringList lines;
    for (const Chapter& c : chapters) {
        const QRectF r = doc.documentLayout()->blockBoundingRect(c.block);
        const int at = static_cast<int>(std::floor(r.top() / page.height())) + 1;
        lines << u"%1\t%2\t%3"_s.arg(c.number).arg(at).arg(c.title);
    }
    QSaveFile index(args.at(3));
    const QByteArray text = (lines.join(u'\n') + u'\n').toUtf8();
    if (!index.open(QIODevice::WriteOnly) || index.write(text) != text.size() || !index.commit())
        return fail(args.at(3) + u": "_s + index.errorString());
    QFile::remove(pdfPath);
    if (!QFile::rename(partPath, pdfPath))
        return fail(pdfPath + u": cannot be written"_s);
    return 0;
}
