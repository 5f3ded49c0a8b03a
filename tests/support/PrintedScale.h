// The scale at which LibreOffice prints a workbook, measured on the paper it makes: the height of the
// text most of its words are set in, against the height of the forms' font printed at full size. It
// holds for a form whose body is in the forms' font (Arial 10), whatever font LibreOffice puts in place
// of the one the file names, and whatever it makes of the columns' widths.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The scale of each workbook of `paths` (1 = full size), every page counted; nullopt when LibreOffice
// or pdftotext is not installed, or a workbook was not printed (the test fails then). A form whose body
// is in another font names it: `font` at `size` points is its full size.
std::optional<QList<double>> LibreOfficePrintScales(
    const QStringList& paths, const QString& font = QStringLiteral("Arial"), double size = 10);

// Expects LibreOffice to print each workbook of `paths` on A4 at the readable scale or more, each scale
// told under its name (`names`, else its path); the test is skipped when LibreOffice is not installed.
void ExpectReadableOnA4(const QStringList& paths, const QStringList& names = {},
    const QString& font = QStringLiteral("Arial"), double size = 10);

// A form of a page test: its name and how it is printed (the workbook's path, empty when it failed).
using PrintedForms = std::vector<std::pair<const char*, std::function<QString()>>>;

// Prints every form (a form that prints nothing fails the test) and expects each readable on A4.
void ExpectFormsReadableOnA4(
    const PrintedForms& forms, const QString& font = QStringLiteral("Arial"), double size = 10);
