// A cell formula held as tokens whose references point at absolute cells, so that inserts,
// deletes and copies can move them; read from the forms' own notation (R1C1 references,
// the application's Russian function names, ";" between arguments, decimal comma) or from
// a file's English A1 notation, and written back in English A1 notation.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sheets {

struct FormulaRef {
    int row = 1;
    int column = 1;
    bool rowAbsolute = true;
    bool columnAbsolute = true;
};

struct FormulaToken {
    enum class Kind { Number, String, Operator, Open, Close, Separator, Function, Cell, Area, Error };
    Kind kind = Kind::Operator;
    // Operator, English function name, string literal or error text; for a Cell or an Area, the sheet
    // it refers to (empty: the sheet the formula stands on). One field for both keeps tokens small: a
    // printed form holds hundreds of thousands of them.
    QString text;
    double number = 0;
    FormulaRef first;
    FormulaRef last; // Area only

    const QString& sheet() const { return text; }
};

enum class FormulaNotation { LocalR1C1, EnglishA1 };

// What an insert or delete of rows or columns does to one sheet.
struct SheetShift {
    QString sheet; // the sheet whose cells move
    bool rows = true; // rows move (down or up); otherwise columns move
    int at = 1; // first row (column) inserted or deleted
    int count = 0; // > 0 inserted, < 0 deleted
    int bandFirst = 1; // only cells whose other coordinate lies in the band move
    int bandLast = 0x7fffffff;
};

class Formula {
public:
    // Parses `text` (with or without its leading "="), standing in cell (row, column). Nullopt when it
    // cannot be read; *error says why.
    static std::optional<Formula> parse(
        const QString& text, FormulaNotation notation, int row, int column, QString* error = nullptr);

    // English A1 form with its leading "=".
    QString english() const;
    // The same in UTF-8, as a file holds it.
    QByteArray englishUtf8() const;

    // Moves references that point at moved cells; a reference to a deleted cell becomes #REF!.
    // `ownSheet` is the sheet the formula stands on. True when anything changed.
    bool shift(const SheetShift& change, const QString& ownSheet);
    // Whether a reference of the formula, standing on `ownSheet`, reads a cell of `sheet`.
    bool refersTo(const QString& sheet, const QString& ownSheet) const;
    // The formula copied by (rows, columns): relative parts follow, absolute parts stay; a reference
    // that would leave the sheet becomes #REF!.
    void offset(int rows, int columns);
    // Every reference moved by (rows, columns), absolute ones too: the formula of a cell that far away
    // over cells equally far away, without reading its text anew. A reference that would leave the
    // sheet becomes #REF!.
    void translate(int rows, int columns);
    // References to `oldName` follow a renamed sheet.
    void renameSheet(const QString& oldName, const QString& newName);
    // Every reference to a single cell goes where `to` says: its sheet (empty: the formula's own) and cell, or
    // nowhere (nullopt: the cell holds nothing any more, and the reference reads as 0). An area's corners go
    // alike, and it becomes #REF! when either goes nowhere or they part sheets.
    using CellPlace = std::pair<QString, FormulaRef>;
    void mapCells(const std::function<std::optional<CellPlace>(const QString& sheet, const FormulaRef& cell)>& to);

    const std::vector<FormulaToken>& tokens() const { return m_tokens; }

private:
    void moveReferences(int rows, int columns, bool absoluteToo);

    std::vector<FormulaToken> m_tokens;
};

// A span first..last of rows (or columns) after `count` of them were inserted (> 0) or deleted (< 0) at
// `at`: inserted ones push it on or widen it, deleted ones pull it back or narrow it; nullopt when every
// row of it was deleted.
std::optional<std::pair<int, int>> shiftedSpan(int first, int last, int at, int count);

// The English name of a function the forms write in Russian (case ignored); empty when unknown.
QString englishFunctionName(const QString& localName);

} // namespace sheets
