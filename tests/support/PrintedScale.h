// The scale at which LibreOffice prints a workbook, measured on the paper it makes: the height of the
// text most of its words are set in, against the height of the same font printed at full size. The font
// is the one a test names (the forms' Arial 10 unless it names another), or with an empty name the one
// most of the workbook's words carry (its body font); whatever font LibreOffice puts in place of the one
// the file names, it puts the same one at full size.
#pragma once

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A font and its size in points.
struct PrintedFont {
    QString name;
    double size = 0;
    bool operator==(const PrintedFont&) const = default;
};

// The font most words of the workbook at `path` are set in, every sheet's cells counted as they show;
// an empty name when it cannot be read.
PrintedFont BodyFont(const QString& path);

// The scale of each workbook of `paths` (1 = full size), every page counted; nullopt when LibreOffice
// or pdftotext is not installed, or a workbook was not printed (the test fails then). Each is measured
// against `font` at `size` points, or against its own body font when `font` is empty.
std::optional<QList<double>> LibreOfficePrintScales(
    const QStringList& paths, const QString& font = QStringLiteral("Arial"), double size = 10);

// Expects LibreOffice to print each workbook of `paths` on A4 at the readable scale or more, each scale
// told under its name (`names`, else its path) with the font it was measured against; the test is
// skipped when LibreOffice is not installed.
void ExpectReadableOnA4(const QStringList& paths, const QStringList& names = {},
    const QString& font = QStringLiteral("Arial"), double size = 10);

// A form of a page test: its name and how it is printed (the workbook's path, empty when it failed).
using PrintedForms = std::vector<std::pair<const char*, std::function<QString()>>>;

// Prints every form (a form that prints nothing fails the test) and expects each readable on A4.
void ExpectFormsReadableOnA4(
    const PrintedForms& forms, const QString& font = QStringLiteral("Arial"), double size = 10);

// The font name that measures each form against its own body font.
inline const QString OwnBodyFont;

// A word of a printed page and the box it is drawn in, points from the page's top left corner.
struct PrintedWord {
    QString text;
    QRectF box;
    // Whether the page shows it: false for a word the page holds but its cell's box clips whole (as
    // pdftoppm draws the page; true when pdftoppm is not installed).
    bool shown = true;
    // Whether it is set upright, reading along its box's height.
    bool upright = false;
};

// A printed page: its size, points, its words in the order they were drawn, and the straight lines drawn
// across or down it (the borders of its cells), points from its top left corner, each from its top or left end.
struct PrintedPage {
    QSizeF size;
    QList<PrintedWord> words;
    QList<QLineF> lines;
};

// The lines drawn across or down each page of the PDF at `pdf`, as `pdftocairo` draws them: stroked
// lines and bars thinner than two points (a border may be drawn as either), white ones left out. Empty
// when pdftocairo is not installed.
QList<QList<QLineF>> DrawnLines(const QString& pdf);

// The words of every page of the PDF at `pdf` as `pdftotext` reads them, in the order they are drawn.
QList<PrintedPage> PdfWords(const QString& pdftotext, const QString& pdf);

// A form as LibreOffice prints it: the scale of its body text, every page counted (one scale prints all
// the pages of a sheet, and a page of small captions alone would seem smaller), and the text of each page
// as laid out on paper.
struct PrintedForm {
    double scale = 0;
    QStringList pages;
    // Per page, the words it shows cut: begun on paper and clipped before their end, at the page's edge or
    // at the edge of the columns every page across repeats (empty when pdftoppm is not installed).
    QList<QStringList> cut;
    // Per page, its words, their boxes and whether it shows them.
    QList<PrintedPage> words;
};

// The words of each page of a PDF as pdftoppm inks them.
struct InkedWords {
    // Per page, the words that print cut: their first letter shows on the page, their last does not.
    QList<QStringList> cut;
    // Per page, the words of which no letter shows (their indexes among the page's words).
    QList<QList<qsizetype>> hidden;
};

// The words of each page of the PDF at `pdf` that print cut or not at all, as pdftoppm draws the page.
// Words set across only; empty when pdftoppm is not installed. `pages`: the PDF's words and lines.
InkedWords CutWords(const QString& pdf, const QList<PrintedPage>& pages);

// Every workbook of `paths` printed by LibreOffice in one run, its scale measured against the workbook's
// body font, and every word-processor document (".docx"), which prints at full size; nullopt when
// LibreOffice or pdftotext is not installed.
std::optional<QList<PrintedForm>> LibreOfficePrintedForms(const QStringList& paths);
