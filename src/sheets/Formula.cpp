/*
 * Reads a formula in one of two notations into a flat list of tokens, edits the references in that
 * list and writes it out in English A1 form. Formula::parse runs the Lexer, checks the parentheses
 * and keeps the tokens; englishUtf8 turns them back into text. References are held as resolved row
 * and column numbers with flags for the "$" signs, so shifting, moving, renaming and mapping work
 * on numbers and sheet names without reading the text again. A reference that loses its target is
 * replaced by an error token or, for a single cell in mapCells, by zero.
 */
#include "sheets/Formula.h"

#include <cctype>

#include "sheets/SheetTypes.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace sheets {

// Matching ignores case. An unlisted name gives a null string, which the Lexer turns into a parse
// failure, so a new function in a printed form needs a row in this table.
QString englishFunctionName(const QString& localName)
{
    // The names the printed forms write, and their English counterparts.
    static const std::pair<QString, QString> names[] = {
        { u"СУММ"_s, u"SUM"_s },
        { u"ПРОИЗВЕД"_s, u"PRODUCT"_s },
        { u"ОКРУГЛ"_s, u"ROUND"_s },
    };
    const QString upper = localName.toUpper();
    for (const auto& [local, english] : names) {
        if (upper == local)
            return english;
    }
    return {};
}

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// Letters of any script, digits and underscores may stand bare unless a digit comes first. A name
// with a space, dot or dash is quoted.
bool sheetNeedsQuotes(const QString& name)
{
    if (name.isEmpty() || name.at(0).isDigit())
        return true;
    for (QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'_')
            return true;
    }
    return false;
}

// Writes the sheet prefix, then column and row, each with "$" when absolute: sheet "Лист 1",
// absolute column 2, relative row 5 gives 'Лист 1'!$B5. An apostrophe inside a quoted name is
// doubled, as readNameOrReference expects when reading.
void appendRef(QByteArray& text, const FormulaRef& ref, const QString& sheet = {})
{
    if (!sheet.isEmpty()) {
        if (sheetNeedsQuotes(sheet))
            text += '\'' + QString(sheet).replace(u"'"_s, u"''"_s).toUtf8() + "'!";
        else
            text += sheet.toUtf8() + '!';
    }
    if (ref.columnAbsolute)
        text += '$';
    appendColumnLetters(text, ref.column);
    if (ref.rowAbsolute)
        text += '$';
    appendNumber(text, ref.row);
}

// Splits a formula into tokens in one pass from left to right. `row` and `column` are the cell the
// formula stands in; relative R1C1 references are resolved against them, while A1 text does not
// use them.
class Lexer {
public:
    Lexer(const QString& text, FormulaNotation notation, int row, int column)
        : m_text(text)
        , m_notation(notation)
        , m_row(row)
        , m_column(column)
    {
    }

    // Gives the tokens, or nothing with *error set at the first thing it cannot read. Spaces
    // between tokens are dropped.
    std::optional<std::vector<FormulaToken>> run(QString* error)
    {
        std::vector<FormulaToken> tokens;
        // Long sums of single cells are common; a token takes at least a few characters.
        tokens.reserve(static_cast<size_t>(m_text.size() / 4) + 1);
        // The local notation has the comma as its decimal point, so arguments are parted by ";"
        // there; the English one uses "." and ",".
        const QChar separator = m_notation == FormulaNotation::LocalR1C1 ? u';' : u',';
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c.isSpace()) {
                ++m_pos;
                continue;
            }
            FormulaToken token;
            if (c == u'"') {
                token.kind = FormulaToken::Kind::String;
                ++m_pos;
                bool closed = false;
                while (m_pos < m_text.size()) {
                    if (m_text.at(m_pos) == u'"') {
                        // A doubled quote inside a text stands for one quote: "a""b" is read as
                        // a"b. englishUtf8 doubles it again.
                        if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'"') {
                            token.text += u'"';
                            m_pos += 2;
                            continue;
                        }
                        closed = true;
                        ++m_pos;
                        break;
                    }
                    token.text += m_text.at(m_pos++);
                }
                if (!closed)
                    return fail(error, u"unterminated text"_s);
            } else if (c == u'(') {
                token.kind = FormulaToken::Kind::Open;
                ++m_pos;
            } else if (c == u')') {
                token.kind = FormulaToken::Kind::Close;
                ++m_pos;
            } else if (c == separator) {
                token.kind = FormulaToken::Kind::Separator;
                ++m_pos;
            } else if (c == u'<' || c == u'>') {
                token.kind = FormulaToken::Kind::Operator;
                token.text = c;
                ++m_pos;
                // Joins "<=", ">=" and "<>" into one operator token; "><" stays two.
                if (m_pos < m_text.size() && (m_text.at(m_pos) == u'=' || (c == u'<' && m_text.at(m_pos) == u'>')))
                    token.text += m_text.at(m_pos++);
            } else if (const qsizetype op = QStringView(u"+-*/^&=%").indexOf(c); op >= 0) {
                // Shared literal texts: a long sum holds an operator between every two of its terms.
                static const std::array<QString, 8> operators { u"+"_s, u"-"_s, u"*"_s, u"/"_s, u"^"_s, u"&"_s, u"="_s,
                    u"%"_s };
                token.kind = FormulaToken::Kind::Operator;
                // The array must keep the order of the characters in the search string above: "^"
                // is found at index 4 and takes operators[4].
                token.text = operators[static_cast<size_t>(op)];
                ++m_pos;
            } else if (c == u'#') {
                token.kind = FormulaToken::Kind::Error;
                // The slash and the marks are taken along with name characters, so #DIV/0! becomes
                // one token and not a division.
                while (m_pos < m_text.size()
                    && (isNameChar(m_text.at(m_pos)) || QStringView(u"#!/?").contains(m_text.at(m_pos))))
                    token.text += m_text.at(m_pos++);
            } else if (c.isDigit()
                || (c == decimalPoint() && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit())) {
                if (!readNumber(&token))
                    return fail(error, u"bad number"_s);
            } else if (c == u'\'' || c.isLetter() || c == u'$' || c == u'_') {
                if (!readNameOrReference(&token, error))
                    return std::nullopt;
            } else {
                // A lone ":" ends here too: a range is recognised only when the colon directly
                // follows its first cell, without a space.
                return fail(error, u"unexpected character \"%1\""_s.arg(c));
            }
            tokens.push_back(std::move(token));
        }
        return tokens;
    }

private:
    QChar decimalPoint() const { return m_notation == FormulaNotation::LocalR1C1 ? u',' : u'.'; }

    std::nullopt_t fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return std::nullopt;
    }

    bool readNumber(FormulaToken* token)
    {
        static const QRegularExpression local(u"\\d*(,\\d+)?([eE][+-]?\\d+)?"_s);
        static const QRegularExpression english(u"\\d*(\\.\\d+)?([eE][+-]?\\d+)?"_s);
        const auto match
            = (m_notation == FormulaNotation::LocalR1C1 ? local : english)
                  .match(m_text, m_pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch() || match.capturedLength() == 0)
            return false;
        QString digits = match.captured();
        m_pos += digits.size();
        digits.replace(u',', u'.');
        bool ok = false;
        token->kind = FormulaToken::Kind::Number;
        token->number = digits.toDouble(&ok);
        return ok;
    }

    // Tries to read one cell reference at the current position. False also means "not a
    // reference", after which the caller may try a function name, so no error text is set here.
    bool readCell(FormulaRef* ref)
    {
        if (m_notation == FormulaNotation::LocalR1C1) {
            // Scanned by hand: the forms write thousands of references, and a pattern match per
            // reference dominated the time of a print.
            qsizetype p = m_pos;
            // Reads one half of an R1C1 reference, the row or the column, and moves `p` past it.
            // With the formula in row 10, "R" gives 10, "R[-2]" gives 8, both relative, and "R5"
            // gives 5, absolute.
            auto part = [&](QChar letter, int base, int* value, bool* absolute) {
                if (p >= m_text.size() || m_text.at(p).toUpper() != letter)
                    return false;
                ++p;
                *value = base;
                *absolute = false;
                const bool relative = p < m_text.size() && m_text.at(p) == u'[';
                qsizetype q = relative ? p + 1 : p;
                const bool negative = relative && q < m_text.size() && m_text.at(q) == u'-';
                if (negative)
                    ++q;
                const qsizetype digits = q;
                while (q < m_text.size() && m_text.at(q).unicode() >= u'0' && m_text.at(q).unicode() <= u'9')
                    ++q;
                if (q == digits)
                    return !relative; // "R" alone; "R[" needs digits
                const int number = QStringView(m_text).mid(digits, q - digits).toInt();
                if (relative) {
                    if (q >= m_text.size() || m_text.at(q) != u']')
                        return false;
                    *value = base + (negative ? -number : number);
                    p = q + 1;
                } else {
                    *value = number;
                    *absolute = true;
                    p = q;
                }
                return true;
            };
            // A function name starting with R gets through the first half as a bare "R" and is
            // turned away here, when no "C" follows.
            if (!part(u'R', m_row, &ref->row, &ref->rowAbsolute)
                || !part(u'C', m_column, &ref->column, &ref->columnAbsolute))
                return false;
            if (p < m_text.size()) {
                // A letter, digit, underscore or "(" right after means a longer name or a call,
                // not a reference. The test against 128 keeps std::isalnum within the range it is
                // defined for.
                const char16_t next = m_text.at(p).unicode();
                if ((next < 128 && (std::isalnum(next) || next == u'_')) || next == u'(')
                    return false;
            }
            m_pos = p;
            return validCell(ref->row, ref->column);
        }
        // The lookahead at the end keeps a name such as LOG10( from being read as column LOG, row
        // 10; it also stops a shorter match of the digits.
        static const QRegularExpression cellA1(u"(\\$?)([A-Za-z]{1,3})(\\$?)(\\d+)(?![\\w(])"_s);
        const auto match = cellA1.match(
            m_text, m_pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            return false;
        Range range;
        if (!parseA1(match.captured(2) + match.captured(4), &range))
            return false;
        // The "$" signs are left out of the text given to parseA1, so the flags are taken from the
        // captured groups.
        ref->row = range.top;
        ref->column = range.left;
        ref->columnAbsolute = !match.captured(1).isEmpty();
        ref->rowAbsolute = !match.captured(3).isEmpty();
        m_pos += match.capturedLength();
        return true;
    }

    // Tries in turn a sheet prefix, a cell or area, and a function name. The order matters: the
    // characters of a cell are also name characters, so the function branch must come last.
    bool readNameOrReference(FormulaToken* token, QString* error)
    {
        const qsizetype start = m_pos;
        QString sheet;
        // A sheet prefix: 'quoted name'! or name!
        if (m_text.at(m_pos) == u'\'') {
            ++m_pos;
            while (m_pos < m_text.size()) {
                if (m_text.at(m_pos) == u'\'') {
                    if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\'') {
                        sheet += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    break;
                }
                sheet += m_text.at(m_pos++);
            }
            // The loop stops on the closing apostrophe or at the end of the text, so this one test
            // catches both an unclosed name and a missing "!".
            if (m_pos + 1 >= m_text.size() || m_text.at(m_pos + 1) != u'!')
                return fail(error, u"bad sheet name"_s), false;
            m_pos += 2;
        } else {
            // Looks ahead without moving m_pos: unless "!" follows, the same characters are read
            // again as a cell or a function.
            qsizetype end = m_pos;
            while (end < m_text.size() && isNameChar(m_text.at(end)))
                ++end;
            if (end < m_text.size() && m_text.at(end) == u'!') {
                sheet = m_text.mid(m_pos, end - m_pos);
                m_pos = end + 1;
            }
        }
        FormulaRef first;
        if (readCell(&first)) {
            // For a reference the token's text holds its sheet, empty when none is written. An
            // area has one sheet for both corners, taken from the prefix of the first.
            token->text = sheet;
            token->kind = FormulaToken::Kind::Cell;
            token->first = first;
            if (m_pos < m_text.size() && m_text.at(m_pos) == u':') {
                const qsizetype colon = m_pos;
                ++m_pos;
                FormulaRef last;
                if (!readCell(&last)) {
                    m_pos = colon;
                    return fail(error, u"bad range"_s), false;
                }
                token->kind = FormulaToken::Kind::Area;
                token->last = last;
            }
            return true;
        }
        // After a sheet prefix only a reference may follow, so a function name is not tried.
        if (!sheet.isEmpty()) {
            m_pos = start;
            return fail(error, u"bad reference"_s), false;
        }
        // A function name, which must be followed by "(".
        qsizetype end = m_pos;
        while (end < m_text.size() && isNameChar(m_text.at(end)))
            ++end;
        const QString name = m_text.mid(m_pos, end - m_pos);
        qsizetype next = end;
        while (next < m_text.size() && m_text.at(next).isSpace())
            ++next;
        // Spaces are allowed before the "(", and a name without one is an error; defined names are
        // not supported.
        if (name.isEmpty() || next >= m_text.size() || m_text.at(next) != u'(')
            return fail(error, u"unknown name \"%1\""_s.arg(name)), false;
        token->kind = FormulaToken::Kind::Function;
        if (m_notation == FormulaNotation::LocalR1C1) {
            // A name with no English counterpart would make a formula no reader understands.
            token->text = englishFunctionName(name);
            if (token->text.isEmpty())
                return fail(error, u"unknown function \"%1\""_s.arg(name)), false;
        } else {
            token->text = name.toUpper();
        }
        // Stops at the end of the name, leaving the "(" for run() to make its own token, which the
        // parenthesis check in parse() counts.
        m_pos = end;
        return true;
    }

    // Kept by reference, so the text must outlive the Lexer; parse() holds it in a local variable.
    const QString& m_text;
    FormulaNotation m_notation;
    int m_row;
    int m_column;
    qsizetype m_pos = 0;
};

} // namespace

// Gives where the span `first`..`last` lands when `count` lines are inserted before `at`, or
// -count lines are deleted from `at` on when `count` is negative. Inserting 2 at 4 turns 3..5 into
// 3..7, so an insertion inside a span widens it. Nothing is returned when the whole span is
// deleted.
std::optional<std::pair<int, int>> shiftedSpan(int first, int last, int at, int count)
{
    if (count > 0)
        return std::pair { first >= at ? first + count : first, last >= at ? last + count : last };
    // The last deleted line: at 5 with count -2 gives 6. An end inside the deleted lines snaps to
    // their edge, so 3..8 becomes 3..6 and 6..9 becomes 5..7.
    const int end = at - count - 1;
    if (first >= at && last <= end)
        return std::nullopt;
    return std::pair { first < at ? first : (first <= end ? at : first + count),
        last < at ? last : (last <= end ? at - 1 : last + count) };
}

// Accepts the text with or without a leading "=" and surrounding spaces. On failure nothing is
// returned and, when `error` is given, it holds the reason.
std::optional<Formula> Formula::parse(
    const QString& text, FormulaNotation notation, int row, int column, QString* error)
{
    QString body = text.trimmed();
    if (body.startsWith(u'='))
        body.remove(0, 1);
    Lexer lexer(body, notation, row, column);
    auto tokens = lexer.run(error);
    if (!tokens)
        return std::nullopt;
    if (tokens->empty()) {
        if (error)
            *error = u"empty formula"_s;
        return std::nullopt;
    }
    int depth = 0;
    for (const FormulaToken& token : *tokens) {
        depth += token.kind == FormulaToken::Kind::Open ? 1 : (token.kind == FormulaToken::Kind::Close ? -1 : 0);
        // Stopping at the first surplus ")" leaves the depth at -1, so ")(" is refused although
        // its counts are equal.
        if (depth < 0)
            break;
    }
    if (depth != 0) {
        if (error)
            *error = u"unbalanced parentheses"_s;
        return std::nullopt;
    }
    Formula formula;
    formula.m_tokens = std::move(*tokens);
    return formula;
}

QString Formula::english() const
{
    return QString::fromUtf8(englishUtf8());
}

// Writes the tokens back with no spaces and with "," between arguments, whatever notation they
// were read from: "=СУММ(R1C1;2,5)" comes out as "=SUM($A$1,2.5)".
QByteArray Formula::englishUtf8() const
{
    // Built as bytes: a saved form writes thousands of long sums, and the file wants UTF-8 anyway.
    QByteArray text;
    text.reserve(static_cast<qsizetype>(m_tokens.size()) * 6 + 1);
    text += '=';
    for (const FormulaToken& token : m_tokens) {
        switch (token.kind) {
        case FormulaToken::Kind::Number:
            // Fifteen significant digits hide binary rounding tails, and the decimal point does
            // not depend on the system locale.
            text += QString::number(token.number, 'g', 15).toLatin1();
            break;
        case FormulaToken::Kind::String:
            text += '"' + QString(token.text).replace(u"\""_s, u"\"\""_s).toUtf8() + '"';
            break;
        case FormulaToken::Kind::Operator:
        case FormulaToken::Kind::Error:
        case FormulaToken::Kind::Function:
            // Nearly every operator is one ASCII character, so the common case skips a UTF-8
            // conversion.
            if (token.text.size() == 1 && token.text.front().unicode() < 128)
                text += static_cast<char>(token.text.front().unicode());
            else
                text += token.text.toUtf8();
            break;
        case FormulaToken::Kind::Open:
            text += '(';
            break;
        case FormulaToken::Kind::Close:
            text += ')';
            break;
        case FormulaToken::Kind::Separator:
            text += ',';
            break;
        case FormulaToken::Kind::Cell:
            appendRef(text, token.first, token.sheet());
            break;
        case FormulaToken::Kind::Area:
            // The sheet is written before the first corner alone, since both corners share it.
            appendRef(text, token.first, token.sheet());
            text += ':';
            appendRef(text, token.last);
            break;
        }
    }
    return text;
}

// Whether a reference token reads `sheet`, its formula standing on `ownSheet`. Sheet names compare without
// regard to case, as the spreadsheet compares them: letter by letter, so names of other lengths differ (told
// first, as a sheet's shift asks it of every reference of the workbook).
static bool readsSheet(const FormulaToken& token, const QString& sheet, const QString& ownSheet)
{
    const QString& read = token.sheet().isEmpty() ? ownSheet : token.sheet();
    return read.size() == sheet.size() && read.compare(sheet, Qt::CaseInsensitive) == 0;
}

// Adjusts the references to a sheet whose rows or columns were inserted or deleted, and tells
// whether any token changed. Deleting rows 5 and 6 turns A3:A8 into A3:A6 and A6 into #REF!. "$"
// makes no difference, because the cells themselves move.
bool Formula::shift(const SheetShift& change, const QString& ownSheet)
{
    bool changed = false;
    // A row shift compares the reference's column with the band, a column shift its row; a
    // reference whose first corner lies outside is left alone.
    auto inBand = [&](const FormulaRef& ref) {
        const int other = change.rows ? ref.column : ref.row;
        return other >= change.bandFirst && other <= change.bandLast;
    };
    auto coordinate = [&](FormulaRef& ref) -> int& { return change.rows ? ref.row : ref.column; };
    const int limit = change.rows ? MaxRows : MaxColumns;
    auto toError = [&](FormulaToken& token) {
        // The whole token is replaced, sheet name included, so later shifts and renames pass over
        // it.
        token = FormulaToken { FormulaToken::Kind::Error, u"#REF!"_s, 0, {}, {} };
        changed = true;
    };
    for (FormulaToken& token : m_tokens) {
        if (token.kind != FormulaToken::Kind::Cell && token.kind != FormulaToken::Kind::Area)
            continue;
        if (!readsSheet(token, change.sheet, ownSheet) || !inBand(token.first))
            continue;
        int& low = coordinate(token.first);
        // For a single cell both names refer to the same number; shiftedSpan then returns two
        // equal ends, so assigning twice is harmless.
        int& high = token.kind == FormulaToken::Kind::Area ? coordinate(token.last) : low;
        const auto span = shiftedSpan(low, high, change.at, change.count);
        // An insertion can also push a reference past the last row or column; that counts as lost,
        // like a deletion.
        if (!span || span->second > limit) {
            toError(token);
        } else if (span->first != low || span->second != high) {
            high = span->second;
            low = span->first;
            changed = true;
        }
    }
    return changed;
}

bool Formula::refersTo(const QString& sheet, const QString& ownSheet) const
{
    return std::any_of(m_tokens.begin(), m_tokens.end(), [&](const FormulaToken& token) {
        return (token.kind == FormulaToken::Kind::Cell || token.kind == FormulaToken::Kind::Area)
            && readsSheet(token, sheet, ownSheet);
    });
}

// Moves the relative parts only, as when a formula is copied to another cell: $A1 offset by 2 rows
// and 3 columns becomes $A3.
void Formula::offset(int rows, int columns)
{
    moveReferences(rows, columns, false);
}

// Moves absolute parts as well: $A1 translated by 2 rows and 3 columns becomes $D3, with its "$"
// kept.
void Formula::translate(int rows, int columns)
{
    moveReferences(rows, columns, true);
}

// The coordinates change before they are checked, but a reference that leaves the sheet is
// replaced whole by #REF!, so no half-moved one remains.
void Formula::moveReferences(int rows, int columns, bool absoluteToo)
{
    auto move = [&](FormulaRef& ref) {
        if (absoluteToo || !ref.rowAbsolute)
            ref.row += rows;
        if (absoluteToo || !ref.columnAbsolute)
            ref.column += columns;
        return validCell(ref.row, ref.column);
    };
    for (FormulaToken& token : m_tokens) {
        if (token.kind == FormulaToken::Kind::Cell || token.kind == FormulaToken::Kind::Area) {
            const bool ok = move(token.first) && (token.kind == FormulaToken::Kind::Cell || move(token.last));
            if (!ok)
                token = FormulaToken { FormulaToken::Kind::Error, u"#REF!"_s, 0, {}, {} };
        }
    }
}

// References without a prefix have an empty name and stay that way, still reading the sheet their
// formula stands on. Case is ignored in matching the old name.
void Formula::renameSheet(const QString& oldName, const QString& newName)
{
    for (FormulaToken& token : m_tokens) {
        const bool reference = token.kind == FormulaToken::Kind::Cell || token.kind == FormulaToken::Kind::Area;
        if (reference && token.sheet().compare(oldName, Qt::CaseInsensitive) == 0)
            token.text = newName;
    }
}

// Sends each reference through `to`, which gets the written sheet name (empty for the formula's
// own sheet) and returns the new sheet and cell, or nothing when the cell has no new place.
void Formula::mapCells(const std::function<std::optional<CellPlace>(const QString& sheet, const FormulaRef& cell)>& to)
{
    for (FormulaToken& token : m_tokens) {
        if (token.kind == FormulaToken::Kind::Cell) {
            if (const auto place = to(token.sheet(), token.first)) {
                token.text = place->first;
                token.first = place->second;
            } else {
                // A cell without a new place becomes the number 0, so a sum that read it still
                // calculates.
                token = FormulaToken { FormulaToken::Kind::Number, {}, 0, {}, {} };
            }
        } else if (token.kind == FormulaToken::Kind::Area) {
            const auto first = to(token.sheet(), token.first);
            const auto last = to(token.sheet(), token.last);
            // Only the two corners are mapped. Both need a place on the same sheet, as an area
            // token holds one sheet name; the names are compared exactly, case included.
            if (first && last && first->first == last->first) {
                token.text = first->first;
                token.first = first->second;
                token.last = last->second;
            } else {
                token = FormulaToken { FormulaToken::Kind::Error, u"#REF!"_s, 0, {}, {} };
            }
        }
    }
}

} // namespace sheets
