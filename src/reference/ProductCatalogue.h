// The products book printed as a catalogue: every product with its unit, code, nutrients, storage
// life, rounding rule, inedible share and planned price, then one column per vitamin or mineral that
// takes part in the calculations.
#pragma once

#include <QtGlobal>
#include <optional>

class Prompt;
class Database;

namespace sheets {
class Worksheet;
}

// Writes the catalogue from row 4 (captions of the vitamins in row 3): all groups with the group's name
// merged down column 1, or the products of `group` alone. Shows the progress in the status bar. False
// when the products cannot be read.
[[nodiscard]] bool FillProductCatalogue(
    Database& db, Prompt& prompt, sheets::Worksheet& sheet, std::optional<qint64> group);
