// The text a cell shows for its value in its number format, as the Russian spreadsheet shows it
// (decimal comma, non-breaking space between thousands, dd.mm.yyyy dates).
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace sheets {

QString displayText(const QVariant& value, const QString& numberFormat);

// The most decimals a number format shows of a number (its first section), or -1 when it shows what
// the number has (General, text, a date, a scientific or a percent format). The writer writes a number
// rounded to them, so a figure is stored as its column shows it, never with a tail of the arithmetic
// (109.999 of a column of whole grams).
int shownDecimals(const QString& numberFormat);

// The format of a figure shown with up to `decimals` decimals and none when it has none ("0.##":
// LibreOffice prints 80 and 2,5): for a column whose figures keep a real fraction but no tail.
QString upToDecimals(int decimals);

// The code of a built-in number format of the workbook formats by its number (14 "dd.mm.yyyy", as the
// Russian spreadsheet shows it); empty for a number without one.
QString builtInNumberFormat(int id);

// True when the format shows a date or time of day; an elapsed-time format ([h]:mm, [ss]) shows a
// duration and is not one.
bool isDateFormat(const QString& numberFormat);

// Serial numbers of the 1900 date system (1 = 1900-01-01, with the application's 29 February 1900).
double dateSerial(const QDateTime& dateTime);
// True for a serial a sheet shows as a date: a finite number from 0 (the day before 1 January 1900) to
// the last moment of 31 December 9999. Any other number is no date.
bool isDateSerial(double serial);
// The date and time of the serial; an invalid QDateTime for a number that is no date.
QDateTime dateFromSerial(double serial);

} // namespace sheets
