#include "support/PrintedScale.h"

#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Marks the words of `page` set upright. A word of a few letters is told by its box: the box of a level
// word is as tall as its font's line, one of the heights the page's long level words share, while an
// upright word's box is as wide as that; a word much taller than wide reads upright whatever its height
// ("Хек" turned is 14.2 points tall and 11.9 wide, a level "0.4" beside it 11.9 tall and 11.6 wide).
void MarkUpright(PrintedPage& page)
{
    QSet<int> levelHeights;
    const auto tenths = [](double points) { return static_cast<int>(std::lround(points * 10)); };
    for (const PrintedWord& w : page.words)
        if (w.text.size() >= 3 && w.box.width() > w.box.height() * 1.5)
            levelHeights.insert(tenths(w.box.height()));
    const auto lineHigh = [&](double points) {
        const int t = tenths(points);
        return levelHeights.contains(t) || levelHeights.contains(t - 1) || levelHeights.contains(t + 1)
            || levelHeights.contains(t - 2) || levelHeights.contains(t + 2);
    };
    for (PrintedWord& w : page.words) {
        const double height = w.box.height(), width = w.box.width();
        w.upright = (w.text.size() > 1 && height > width * 1.2)
            || (w.text.size() > 1 && height > width && !lineHigh(height) && lineHigh(width));
    }
}

} // namespace

QList<PrintedPage> PdfWords(const QString& pdftotext, const QString& pdf)
{
    QProcess process;
    // In the order they are drawn: a cell's text whole, its lines one after another, before the next cell's.
    process.start(pdftotext, { QStringLiteral("-raw"), QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    EXPECT_TRUE(process.waitForFinished(300000)) << pdf.toStdString();
    static const QRegularExpression pageSize(QStringLiteral("^width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    const QStringList parts = QString::fromUtf8(process.readAllStandardOutput()).split(QStringLiteral("<page "));
    QList<PrintedPage> pages;
    for (qsizetype p = 1; p < parts.size(); ++p) {
        PrintedPage page;
        const auto size = pageSize.match(parts.at(p));
        page.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
        auto it = word.globalMatch(parts.at(p));
        while (it.hasNext()) {
            const auto m = it.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            page.words << PrintedWord { text,
                QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())) };
        }
        MarkUpright(page);
        pages << page;
    }
    return pages;
}

QList<QList<QLineF>> DrawnLines(const QString& pdf)
{
    const QString pdftocairo = QStandardPaths::findExecutable(QStringLiteral("pdftocairo"));
    if (pdftocairo.isEmpty())
        return {};
    QProcess process;
    process.start(pdftocairo, { QStringLiteral("-svg"), pdf, QStringLiteral("-") });
    EXPECT_TRUE(process.waitForFinished(300000)) << pdf.toStdString();
    const QString svg = QString::fromUtf8(process.readAllStandardOutput());
    // The glyphs' outlines are defined before the pages and drawn by reference: only what follows counts.
    const qsizetype drawn = svg.indexOf(QStringLiteral("</defs>"));
    QStringList pages = svg.mid(std::max<qsizetype>(0, drawn)).split(QStringLiteral("<page>"));
    // A document of one page has no set of pages.
    if (pages.size() > 1)
        pages.removeFirst();
    static const QRegularExpression path(
        QStringLiteral("<path style=\"([^\"]*)\" d=\"([^\"]*)\"(?: transform=\"matrix\\(([^)]*)\\)\")?"));
    static const QRegularExpression command(QStringLiteral("([MLCZmlcz])([^MLCZmlcz]*)"));
    static const QRegularExpression separator(QStringLiteral("[ ,]+"));
    QList<QList<QLineF>> lines;
    for (const QString& page : pages) {
        QList<QLineF> onPage;
        for (auto it = path.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            const QString style = m.captured(1);
            const bool stroked
                = !style.contains(QStringLiteral("stroke:none")) && style.contains(QStringLiteral("stroke:"));
            const bool filled = !stroked && !style.contains(QStringLiteral("fill:none"));
            if (style.contains(QStringLiteral("rgb(100%,100%,100%)")))
                continue;
            double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
            if (const QStringList t = m.captured(3).split(QLatin1Char(','), Qt::SkipEmptyParts); t.size() == 6) {
                a = t.at(0).toDouble();
                b = t.at(1).toDouble();
                c = t.at(2).toDouble();
                d = t.at(3).toDouble();
                e = t.at(4).toDouble();
                f = t.at(5).toDouble();
            }
            const auto place = [&](double x, double y) { return QPointF(a * x + c * y + e, b * x + d * y + f); };
            // The path's points: straight segments only; a curve makes it no line.
            QList<QList<QPointF>> figures;
            bool curved = false;
            for (auto cmd = command.globalMatch(m.captured(2)); cmd.hasNext();) {
                const auto k = cmd.next();
                const QStringList n = k.captured(2).trimmed().split(separator, Qt::SkipEmptyParts);
                const QChar op = k.captured(1).at(0);
                if (op == QLatin1Char('C') || op == QLatin1Char('c') || op.isLower()) {
                    curved = true;
                    break;
                }
                if (op == QLatin1Char('Z'))
                    continue;
                if (op == QLatin1Char('M'))
                    figures.append(QList<QPointF>());
                for (qsizetype i = 0; i + 1 < n.size() && !figures.isEmpty(); i += 2)
                    figures.last() << place(n.at(i).toDouble(), n.at(i + 1).toDouble());
            }
            if (curved)
                continue;
            const auto straight = [](QPointF p, QPointF q) {
                if (std::abs(p.y() - q.y()) < 0.2)
                    return p.x() <= q.x() ? QLineF(p, q) : QLineF(q, p);
                if (std::abs(p.x() - q.x()) < 0.2)
                    return p.y() <= q.y() ? QLineF(p, q) : QLineF(q, p);
                return QLineF();
            };
            for (const QList<QPointF>& points : figures) {
                if (stroked) {
                    for (qsizetype i = 0; i + 1 < points.size(); ++i)
                        if (const QLineF line = straight(points.at(i), points.at(i + 1)); !line.isNull())
                            onPage << line;
                } else if (filled && points.size() >= 4) {
                    // A bar: a rectangle thinner than two points, drawn as the line along its middle.
                    double x0 = points.first().x(), x1 = x0, y0 = points.first().y(), y1 = y0;
                    for (const QPointF& p : points) {
                        x0 = std::min(x0, p.x());
                        x1 = std::max(x1, p.x());
                        y0 = std::min(y0, p.y());
                        y1 = std::max(y1, p.y());
                    }
                    if (y1 - y0 < 2 && x1 - x0 >= 2)
                        onPage << QLineF(x0, (y0 + y1) / 2, x1, (y0 + y1) / 2);
                    else if (x1 - x0 < 2 && y1 - y0 >= 2)
                        onPage << QLineF((x0 + x1) / 2, y0, (x0 + x1) / 2, y1);
                }
            }
        }
        lines << onPage;
    }
    return lines;
}

namespace {

// The height of the words most of them share, points, to a twentieth of a point; 0 when there are none.
double BodyTextHeight(const QList<PrintedPage>& pages)
{
    QMap<int, int> counts;
    for (const PrintedPage& page : pages)
        for (const PrintedWord& w : page.words)
            ++counts[static_cast<int>(std::lround(w.box.height() * 20))];
    int best = 0, most = 0;
    for (auto c = counts.cbegin(); c != counts.cend(); ++c)
        if (c.value() > most) {
            most = c.value();
            best = c.key();
        }
    return best / 20.0;
}

double BodyTextHeight(const QString& pdftotext, const QString& pdf)
{
    return BodyTextHeight(PdfWords(pdftotext, pdf));
}

// A page drawn in grey: its width, height and one byte a pixel, 0 black.
struct GreyPage {
    int width = 0;
    int height = 0;
    QByteArray pixels;

    // Whether any pixel of the rectangle (points, at `perPoint` pixels a point) is inked.
    bool inked(double x0, double y0, double x1, double y1, double perPoint) const
    {
        const int left = std::max(0, static_cast<int>(x0 * perPoint));
        const int right = std::min(width - 1, static_cast<int>(x1 * perPoint));
        const int top = std::max(0, static_cast<int>(y0 * perPoint));
        const int bottom = std::min(height - 1, static_cast<int>(y1 * perPoint));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (static_cast<unsigned char>(pixels.at(static_cast<qsizetype>(y) * width + x)) < 200)
                    return true;
        return false;
    }

    // Whether any pixel of the rectangle is inked other than by the lines `lines` (points) drawn over it.
    bool inkedBesides(double x0, double y0, double x1, double y1, double perPoint, const QList<QLineF>& lines) const
    {
        // A border drawn half a point wide covers a pixel or two each side of its middle at any resolution.
        const double reach = 1.5 / perPoint + 0.5;
        QList<QLineF> over;
        for (const QLineF& l : lines)
            if (l.x2() >= x0 - reach && l.x1() <= x1 + reach && l.y2() >= y0 - reach && l.y1() <= y1 + reach)
                over << l;
        const int left = std::max(0, static_cast<int>(x0 * perPoint));
        const int right = std::min(width - 1, static_cast<int>(x1 * perPoint));
        const int top = std::max(0, static_cast<int>(y0 * perPoint));
        const int bottom = std::min(height - 1, static_cast<int>(y1 * perPoint));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                if (static_cast<unsigned char>(pixels.at(static_cast<qsizetype>(y) * width + x)) >= 200)
                    continue;
                const double px = (x + 0.5) / perPoint, py = (y + 0.5) / perPoint;
                const bool onLine = std::any_of(over.begin(), over.end(), [&](const QLineF& l) {
                    return std::abs(l.y1() - l.y2()) < 0.2
                        ? std::abs(py - l.y1()) <= reach && px >= l.x1() - reach && px <= l.x2() + reach
                        : std::abs(px - l.x1()) <= reach && py >= l.y1() - reach && py <= l.y2() + reach;
                });
                if (!onLine)
                    return true;
            }
        return false;
    }
};

// A binary PGM file as pdftoppm writes it ("P5", width, height, 255, the bytes).
GreyPage ReadGreyPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    qsizetype at = 0;
    const auto token = [&]() {
        while (at < data.size() && std::isspace(static_cast<unsigned char>(data.at(at))))
            ++at;
        const qsizetype start = at;
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data.at(at))))
            ++at;
        return data.mid(start, at - start);
    };
    if (token() != "P5")
        return {};
    GreyPage page;
    page.width = token().toInt();
    page.height = token().toInt();
    token();
    ++at;
    page.pixels = data.mid(at);
    if (page.pixels.size() < static_cast<qsizetype>(page.width) * page.height)
        return {};
    return page;
}

} // namespace

InkedWords CutWords(const QString& pdf, const QList<PrintedPage>& pages)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return {};
    QTemporaryDir dir;
    QProcess draw;
    draw.start(pdftoppm,
        { QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("96"), pdf,
            dir.filePath(QStringLiteral("page")) });
    EXPECT_TRUE(draw.waitForFinished(300000)) << pdf.toStdString();
    // "page-1.pgm" or "page-01.pgm" and on: ordered by their numbers.
    QStringList drawn = QDir(dir.path()).entryList({ QStringLiteral("page-*.pgm") }, QDir::Files);
    std::sort(drawn.begin(), drawn.end(),
        [](const QString& a, const QString& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; });
    InkedWords inked;
    static const QRegularExpression letterOrDigit(QStringLiteral("[\\p{L}\\p{N}]"));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        QStringList onPage;
        QList<qsizetype> hidden;
        const GreyPage grey = p < drawn.size() ? ReadGreyPage(dir.filePath(drawn.at(p))) : GreyPage {};
        const double width = pages.at(p).size.width();
        if (grey.width > 0 && width > 0) {
            const double perPoint = grey.width / width;
            for (const PrintedWord& w : pages.at(p).words) {
                const double x0 = w.box.left(), y0 = w.box.top(), x1 = w.box.right(), y1 = w.box.bottom();
                const qsizetype letters = std::max<qsizetype>(1, w.text.size());
                // A word set upright reads along its height; a short one, as wide as it is tall, is told by
                // the other words of its line: of the same left and right (the line's height), a space's
                // width above or below it.
                if (w.upright)
                    continue;
                const double space = (x1 - x0) * 0.3;
                const auto inLine = [&](const PrintedWord& o) {
                    const double gap = std::max(o.box.top() - y1, y0 - o.box.bottom());
                    return o.text != w.text && std::abs(o.box.left() - x0) < 0.3 && std::abs(o.box.right() - x1) < 0.3
                        && gap >= 0 && gap < space;
                };
                const QList<PrintedWord>& all = pages.at(p).words;
                if (std::any_of(all.begin(), all.end(), inLine))
                    continue;
                const double letter = (x1 - x0) / static_cast<double>(letters) * 0.9;
                const double top = y0 + (y1 - y0) * 0.2;
                if (grey.inked(x0, top, x0 + letter, y1, perPoint) && !grey.inked(x1 - letter, top, x1, y1, perPoint))
                    onPage << w.text;
                // The band the letters' bodies are drawn in, clear of the lines above and below that the
                // boxes of a wrapped text's lines reach into: a word its cell clips whole leaves it blank.
                // Where another word's box reaches into it, the ink cannot be told apart (a word drawn
                // over another is found by the boxes alone).
                const QRectF band(x0, y0 + (y1 - y0) * 0.35, x1 - x0, (y1 - y0) * 0.35);
                const bool shared = std::any_of(
                    all.begin(), all.end(), [&](const PrintedWord& o) { return &o != &w && o.box.intersects(band); });
                if (!shared && w.text.contains(letterOrDigit)
                    && !grey.inkedBesides(
                        band.left(), band.top(), band.right(), band.bottom(), perPoint, pages.at(p).lines))
                    hidden << static_cast<qsizetype>(&w - all.data());
            }
        }
        inked.cut << onPage;
        inked.hidden << hidden;
    }
    return inked;
}

PrintedFont BodyFont(const QString& path)
{
    const auto book = sheets::readXlsx(path);
    if (!book)
        return {};
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QMap<std::pair<QString, double>, qsizetype> words;
    for (int i = 0; i < book->sheetCount(); ++i) {
        const sheets::Worksheet& sheet = book->sheet(i);
        sheet.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            if (cell.blank())
                return;
            const sheets::CellFormat& f = book->style(cell.style);
            words[{ f.fontName.isEmpty() ? book->defaultFontName() : f.fontName,
                f.fontSize > 0 ? f.fontSize : book->defaultFontSize() }]
                += sheet.text(row, column).split(space, Qt::SkipEmptyParts).size();
        });
    }
    PrintedFont body;
    qsizetype most = 0;
    for (auto w = words.cbegin(); w != words.cend(); ++w)
        if (w.value() > most) {
            most = w.value();
            body = { w.key().first, w.key().second };
        }
    return body;
}

namespace {

// The words of each page of the PDF at `pdf` that print cut; those not shown at all are marked so in `pages`.
QList<QStringList> Inked(const QString& pdf, QList<PrintedPage>& pages)
{
    const InkedWords ink = CutWords(pdf, pages);
    for (qsizetype p = 0; p < ink.hidden.size() && p < pages.size(); ++p)
        for (const qsizetype w : ink.hidden.at(p))
            pages[p].words[w].shown = false;
    return ink.cut;
}

// The PDF that LibreOffice makes of `path` in `dir`.
QString PdfOf(const QTemporaryDir& dir, const QString& path)
{
    return QDir(dir.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
}

// The font of each workbook of `paths` (`font` at `size`, or its own body font when `font` is empty) into
// `fonts`, each font once into `distinct`, and for each of those a workbook in `dir` of a few lines in that
// font at full size, which printed beside the forms gives the height the scales are measured against.
QStringList CalibrationBooks(const QStringList& paths, const QString& font, double size, const QTemporaryDir& dir,
    QList<PrintedFont>& fonts, QList<PrintedFont>& distinct)
{
    for (const QString& path : paths) {
        fonts << (font.isEmpty() ? BodyFont(path) : PrintedFont { font, size });
        EXPECT_FALSE(fonts.last().name.isEmpty()) << path.toStdString();
        if (!distinct.contains(fonts.last()))
            distinct << fonts.last();
    }
    QStringList calibrations;
    for (const PrintedFont& f : distinct) {
        calibrations << dir.filePath(QStringLiteral("Calibration scale %1.xlsx").arg(calibrations.size() + 1));
        sheets::Workbook book;
        book.setDefaultFont(f.name, f.size);
        sheets::Worksheet& sheet = book.activeSheet();
        sheet.pageSetup().paperSize = 9;
        for (int row = 1; row <= 5; ++row)
            sheet.setValue(row, 1, QStringLiteral("Пробная строка текста формы"));
        QString why;
        EXPECT_TRUE(sheets::writeXlsx(book, calibrations.last(), &why)) << why.toStdString();
    }
    return calibrations;
}

// Prints the calibration books and `files` to PDF in `dir` in one LibreOffice run, waiting at most `timeout`
// ms; the height of the body text of each calibration book at full size.
QList<double> PrintCalibrated(const QString& office, const QString& pdftotext, const QTemporaryDir& dir,
    const QStringList& calibrations, const QStringList& files, int timeout)
{
    QProcess process;
    process.start(office,
        QStringList { QStringLiteral("--headless"),
            QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path() }
            + calibrations + files);
    EXPECT_TRUE(process.waitForFinished(timeout));
    QList<double> full;
    for (const QString& calibration : calibrations) {
        full << BodyTextHeight(pdftotext, PdfOf(dir, calibration));
        EXPECT_GT(full.last(), 0);
    }
    return full;
}

} // namespace

std::optional<QList<double>> LibreOfficePrintScales(const QStringList& paths, const QString& font, double size)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (office.isEmpty() || pdftotext.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    // Each form's font at full size: a page that is not fitted, its words in that font.
    QList<PrintedFont> fonts;
    QList<PrintedFont> distinct;
    const QStringList calibrations = CalibrationBooks(paths, font, size, dir, fonts, distinct);
    const auto pdfOf = [&](const QString& path) { return PdfOf(dir, path); };
    const QList<double> full = PrintCalibrated(office, pdftotext, dir, calibrations, paths, 600000);
    QList<double> scales;
    for (int i = 0; i < paths.size(); ++i) {
        EXPECT_TRUE(QFileInfo::exists(pdfOf(paths.at(i)))) << paths.at(i).toStdString();
        const double height = full.value(static_cast<int>(distinct.indexOf(fonts.at(i))));
        scales << (height > 0 ? BodyTextHeight(pdftotext, pdfOf(paths.at(i))) / height : 0);
    }
    return scales;
}

void ExpectReadableOnA4(const QStringList& paths, const QStringList& names, const QString& font, double size)
{
    const auto scales = LibreOfficePrintScales(paths, font, size);
    if (!scales)
        GTEST_SKIP() << "LibreOffice is not installed";
    for (int i = 0; i < paths.size(); ++i) {
        const std::string name = (i < names.size() ? names.at(i) : paths.at(i)).toStdString();
        const PrintedFont measured = font.isEmpty() ? BodyFont(paths.at(i)) : PrintedFont { font, size };
        std::cout << "[ scale    ] " << name << ": " << scales->value(i) << " of " << measured.name.toStdString() << ' '
                  << measured.size << '\n';
        EXPECT_GE(scales->value(i), sheets::ReadableScale) << name;
    }
}

void ExpectFormsReadableOnA4(const PrintedForms& forms, const QString& font, double size)
{
    QStringList paths;
    QStringList names;
    for (const auto& [name, print] : forms) {
        paths << print();
        names << QString::fromUtf8(name);
        ASSERT_FALSE(paths.last().isEmpty()) << name;
    }
    ExpectReadableOnA4(paths, names, font, size);
}

std::optional<QList<PrintedForm>> LibreOfficePrintedForms(const QStringList& paths)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (office.isEmpty() || pdftotext.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    // EDOKRON_KEEP_PAPER=1 keeps the forms and their PDFs to look at.
    if (qEnvironmentVariableIntValue("EDOKRON_KEEP_PAPER") == 1) {
        dir.setAutoRemove(false);
        std::cout << "[ paper    ] " << dir.path().toStdString() << '\n';
    }
    // A word-processor document prints its text at the size it is set in, with no scale to fit a page:
    // only the workbooks are measured.
    const auto isDocument
        = [](const QString& path) { return path.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive); };
    QStringList books;
    for (const QString& path : paths)
        if (!isDocument(path))
            books << path;
    QList<PrintedFont> fonts;
    QList<PrintedFont> distinct;
    const QStringList calibrations = CalibrationBooks(books, QString(), 0, dir, fonts, distinct);
    // Files of one name would overwrite each other's PDF: each is converted under its own number.
    QStringList sources;
    for (int i = 0; i < paths.size(); ++i) {
        sources << dir.filePath(QStringLiteral("form %1.%2").arg(i + 1).arg(QFileInfo(paths.at(i)).suffix()));
        EXPECT_TRUE(QFile::copy(paths.at(i), sources.last())) << paths.at(i).toStdString();
    }
    const auto pdfOf = [&](const QString& path) { return PdfOf(dir, path); };
    const QList<double> full = PrintCalibrated(office, pdftotext, dir, calibrations, sources, 1200000);
    QList<PrintedForm> forms;
    int book = 0;
    for (int i = 0; i < sources.size(); ++i) {
        const QString pdf = pdfOf(sources.at(i));
        EXPECT_TRUE(QFileInfo::exists(pdf)) << paths.at(i).toStdString();
        QProcess text;
        text.start(pdftotext, { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        EXPECT_TRUE(text.waitForFinished(120000));
        QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        QList<PrintedPage> words = PdfWords(pdftotext, pdf);
        const QList<QList<QLineF>> lines = DrawnLines(pdf);
        for (qsizetype p = 0; p < words.size() && p < lines.size(); ++p)
            words[p].lines = lines.at(p);
        if (isDocument(paths.at(i))) {
            forms << PrintedForm { 1, pages, Inked(pdf, words), words };
            continue;
        }
        const double height = full.value(static_cast<int>(distinct.indexOf(fonts.at(book++))));
        forms << PrintedForm { height > 0 ? BodyTextHeight(words) / height : 0, pages, Inked(pdf, words), words };
    }
    return forms;
}
