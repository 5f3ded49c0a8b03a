// A workbook of stock lots written by hand, as the lots' import reads it: its sheet "По приходам", a header
// row of the import's captions, and one row of potatoes per lot whose number cells store whatever the test
// gives, values no spreadsheet program would write into a number cell included ("5,5", "0x10").
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// The quantity and the price of one lot, as the number cells store them.
using StoredLot = std::pair<QByteArray, QByteArray>;

// Writes the workbook to `path`, its price column captioned `priceCaption`, the lots from row 2 on;
// false when it cannot be written.
[[nodiscard]] bool WriteLotWorkbook(const QString& path, const QString& priceCaption, const QList<StoredLot>& lots);
