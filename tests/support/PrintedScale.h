// The scale at which LibreOffice prints a workbook, measured on the paper it makes: the height of the
// text most of its words are set in, against the height of the forms' font printed at full size. It
// holds for a form whose body is in the forms' font (Arial 10), whatever font LibreOffice puts in place
// of the one the file names, and whatever it makes of the columns' widths.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The scale of each workbook of `paths` (1 = full size), every page counted; nullopt when LibreOffice
// or pdftotext is not installed, or a workbook was not printed (the test fails then). A form whose body
// is in another font names it: `font` at `size` points is its full size.
std::optional<QList<double>> LibreOfficePrintScales(
    const QStringList& paths, const QString& font = QStringLiteral("Arial"), double size = 10);
