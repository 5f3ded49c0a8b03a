/*
 * Computes a cell's value by evaluating its formula's tokens in one recursive-descent pass, with
 * no tree built in between. FormulaEvaluator::value() answers a constant straight from the sheet
 * and gives a formula to a Parser, which calls value() again for the cells it reads, so a chain of
 * references becomes a chain of nested calls. The grammar methods call one another from the
 * loosest operator down to the tightest and share one position in the token list, which moves
 * forward only. A failure travels up as a Result of type Fail and leaves value() as nullopt.
 */
#include "sheets/FormulaEvaluator.h"

#include "sheets/NumberText.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace sheets {

namespace {

using Kind = FormulaToken::Kind;

// One intermediate result: a number, a text, an empty cell, or a failure.
struct Result {
    enum class Type { Number, Text, Empty, Fail } type = Type::Fail;
    double number = 0;
    QString text;

    static Result fail() { return {}; }
    // Overflow and NaN turn into a failure here, so a Number result holds a finite value: 10^400
    // gives no result.
    static Result of(double v) { return std::isfinite(v) ? Result { Type::Number, v, {} } : fail(); }
    bool failed() const { return type == Type::Fail; }
};

// Evaluates one formula once: the position is not reset, and the evaluator, sheet and tokens are
// held by reference and must outlive it.
class Parser {
public:
    Parser(FormulaEvaluator& evaluator, const Worksheet& sheet, const std::vector<FormulaToken>& tokens)
        : m_evaluator(evaluator)
        , m_sheet(sheet)
        , m_tokens(tokens)
    {
    }

    Result run()
    {
        Result r = comparison();
        // Tokens left over mean the text was no single expression, as with a second number
        // straight after the first.
        return m_pos == m_tokens.size() ? r : Result::fail();
    }

private:
    const FormulaToken* peek() const { return m_pos < m_tokens.size() ? &m_tokens[m_pos] : nullptr; }
    bool isOperator(const QString& op) const
    {
        const FormulaToken* t = peek();
        return t && t->kind == Kind::Operator && t->text == op;
    }

    const Worksheet* target(const FormulaToken& reference) const
    {
        return reference.sheet().isEmpty() ? &m_sheet : m_sheet.workbook().sheet(reference.sheet());
    }

    Result cellResult(const Worksheet& sheet, int row, int column)
    {
        const auto v = m_evaluator.value(sheet, row, column);
        if (!v)
            return Result::fail();
        // Empty is kept apart from 0 because function arguments skip it and "&" joins it as no
        // text, while arithmetic counts it as 0.
        if (!v->isValid())
            return { Result::Type::Empty, 0, {} };
        if (v->typeId() == QMetaType::QString)
            return { Result::Type::Text, 0, v->toString() };
        if (v->typeId() == QMetaType::QDate || v->typeId() == QMetaType::QDateTime) {
            const QDateTime when = v->typeId() == QMetaType::QDate ? v->toDate().startOfDay() : v->toDateTime();
            return Result::of(dateSerial(when));
        }
        bool ok = false;
        const double n = v->toDouble(&ok);
        return ok ? Result::of(n) : Result::fail();
    }

    // A number for arithmetic: empty is 0, a text that is a number counts as one.
    static std::optional<double> numeric(const Result& r)
    {
        switch (r.type) {
        case Result::Type::Number:
            return r.number;
        case Result::Type::Empty:
            return 0.0;
        case Result::Type::Text: {
            bool ok = false;
            const double v = QString(r.text).replace(u',', u'.').trimmed().toDouble(&ok);
            if (ok)
                return v;
            return std::nullopt;
        }
        case Result::Type::Fail:
            break;
        }
        return std::nullopt;
    }

    // Comparisons give TRUE or FALSE, which the model does not compute: no result rather than a number.
    Result comparison()
    {
        Result left = concatenation();
        if (const FormulaToken* t = peek(); t && t->kind == Kind::Operator
            && (t->text == u"="_s || t->text.startsWith(u'<') || t->text.startsWith(u'>')))
            return Result::fail();
        return left;
    }

    Result concatenation()
    {
        Result left = additive();
        while (isOperator(u"&"_s)) {
            ++m_pos;
            const Result right = additive();
            if (left.failed() || right.failed())
                return Result::fail();
            auto asText = [](const Result& r) {
                if (r.type == Result::Type::Text)
                    return r.text;
                if (r.type == Result::Type::Empty)
                    return QString();
                // Fifteen significant digits hide binary noise: 0.1+0.2 joins as 0,3.
                return QString::number(r.number, 'g', 15).replace(u'.', u',');
            };
            // The outcome is a text even for two numbers, yet numeric() reads it back: (1&2)+1 is
            // 13.
            left = { Result::Type::Text, 0, asText(left) + asText(right) };
        }
        return left;
    }

    // A left-associative run of arithmetic operators over the level below: `apply` gets the operator and
    // both numbers and gives the result (nullopt: no result, as for a division by zero).
    template <typename Next, typename Apply>
    Result arithmetic(Next next, std::initializer_list<QStringView> operators, Apply apply)
    {
        // The member pointer names the next tighter level; folding into left as the loop goes
        // makes 10-4-3 equal (10-4)-3, that is 3.
        Result left = (this->*next)();
        while (const FormulaToken* t = peek()) {
            if (t->kind != Kind::Operator || std::find(operators.begin(), operators.end(), t->text) == operators.end())
                break;
            const QString op = t->text;
            ++m_pos;
            const Result right = (this->*next)();
            const auto a = numeric(left);
            const auto b = numeric(right);
            if (left.failed() || right.failed() || !a || !b)
                return Result::fail();
            const std::optional<double> v = apply(op, *a, *b);
            if (!v)
                return Result::fail();
            left = Result::of(*v);
        }
        return left;
    }

    Result additive()
    {
        return arithmetic(
            &Parser::term, { u"+", u"-" }, [](const QString& op, double a, double b) -> std::optional<double> {
                return op == u"+"_s ? a + b : a - b;
            });
    }

    Result term()
    {
        return arithmetic(
            &Parser::power, { u"*", u"/" }, [](const QString& op, double a, double b) -> std::optional<double> {
                if (op == u"*"_s)
                    return a * b;
                if (b == 0)
                    return std::nullopt;
                return a / b;
            });
    }

    // The spreadsheet binds a sign tighter than "^": -2^2 is 4.
    Result power()
    {
        // Operands come from unary(), so a signed exponent works, 2^-1 being 0.5; runs go left to
        // right, 2^3^2 being 64.
        return arithmetic(&Parser::unary, { u"^" },
            [](const QString&, double a, double b) -> std::optional<double> { return std::pow(a, b); });
    }

    Result unary()
    {
        if (isOperator(u"-"_s) || isOperator(u"+"_s)) {
            const bool minus = peek()->text == u"-"_s;
            ++m_pos;
            // Calling itself lets signs pile up: --2 is 2. The sign takes in a following %, as
            // percent() lies below.
            const Result r = unary();
            const auto v = numeric(r);
            if (r.failed() || !v)
                return Result::fail();
            return Result::of(minus ? -*v : *v);
        }
        return percent();
    }

    Result percent()
    {
        Result r = primary();
        // A postfix sign can repeat: 50%% is 50/100/100, that is 0.005.
        while (isOperator(u"%"_s)) {
            ++m_pos;
            const auto v = numeric(r);
            if (r.failed() || !v)
                return Result::fail();
            r = Result::of(*v / 100);
        }
        return r;
    }

    Result primary()
    {
        const FormulaToken* t = peek();
        if (!t)
            return Result::fail();
        ++m_pos;
        switch (t->kind) {
        case Kind::Number:
            return Result::of(t->number);
        case Kind::String:
            return { Result::Type::Text, 0, t->text };
        case Kind::Cell: {
            const Worksheet* sheet = target(*t);
            return sheet ? cellResult(*sheet, t->first.row, t->first.column) : Result::fail();
        }
        case Kind::Open: {
            Result r = comparison();
            const FormulaToken* close = peek();
            if (!close || close->kind != Kind::Close)
                return Result::fail();
            ++m_pos;
            return r;
        }
        case Kind::Function:
            return function(t->text);
        // An area outside a function's arguments ends here, as do error texts, separators and a
        // stray closing bracket.
        default:
            return Result::fail();
        }
    }

    // Arguments of a function: each either the numbers of a reference (texts and empty cells skipped,
    // as the sum skips them) or one computed value.
    std::optional<std::vector<std::vector<double>>> arguments()
    {
        const FormulaToken* open = peek();
        if (!open || open->kind != Kind::Open)
            return std::nullopt;
        ++m_pos;
        std::vector<std::vector<double>> args;
        // An empty pair of brackets gives an empty list, which differs from nullopt, the sign of
        // failure.
        if (peek() && peek()->kind == Kind::Close) {
            ++m_pos;
            return args;
        }
        while (true) {
            const FormulaToken* t = peek();
            if (!t)
                return std::nullopt;
            const FormulaToken* after = m_pos + 1 < m_tokens.size() ? &m_tokens[m_pos + 1] : nullptr;
            // A reference is taken as one only when it is the whole argument; in SUM(A1+1) the
            // cell goes through comparison() and an empty one counts as 0.
            const bool lone = after && (after->kind == Kind::Separator || after->kind == Kind::Close);
            std::vector<double> values;
            if (lone && (t->kind == Kind::Cell || t->kind == Kind::Area)) {
                ++m_pos;
                const Worksheet* sheet = target(*t);
                if (!sheet)
                    return std::nullopt;
                // The second corner has a meaning for areas only, so a single cell stands for both
                // corners.
                const FormulaRef last = t->kind == Kind::Area ? t->last : t->first;
                for (int r = std::min(t->first.row, last.row); r <= std::max(t->first.row, last.row); ++r) {
                    for (int c = std::min(t->first.column, last.column); c <= std::max(t->first.column, last.column);
                         ++c) {
                        const Result v = cellResult(*sheet, r, c);
                        // One cell without a result fails the whole function; leaving it out would
                        // give a wrong total.
                        if (v.failed())
                            return std::nullopt;
                        // A text cell holding "5" is skipped here, while a literal "5" as an
                        // argument passes numeric() and counts.
                        if (v.type == Result::Type::Number)
                            values.push_back(v.number);
                    }
                }
            } else {
                const Result v = comparison();
                const auto n = numeric(v);
                if (v.failed() || !n)
                    return std::nullopt;
                values.push_back(*n);
            }
            args.push_back(std::move(values));
            const FormulaToken* next = peek();
            if (!next)
                return std::nullopt;
            ++m_pos;
            if (next->kind == Kind::Close)
                return args;
            if (next->kind != Kind::Separator)
                return std::nullopt;
        }
    }

    Result function(const QString& name)
    {
        const auto args = arguments();
        if (!args)
            return Result::fail();
        if (name == u"SUM"_s || name == u"PRODUCT"_s) {
            const bool sum = name == u"SUM"_s;
            double total = sum ? 0 : 1;
            bool any = false;
            for (const auto& values : *args) {
                for (double v : values) {
                    total = sum ? total + v : total * v;
                    any = true;
                }
            }
            // PRODUCT without a single number gives 0 rather than its starting value 1; SUM starts
            // at 0 anyway.
            return Result::of(any || sum ? total : 0);
        }
        // The size tests guard the [0] reads below: a reference to an empty cell or a text gives
        // an empty list, and so no result.
        if (name == u"ROUND"_s && args->size() == 2 && (*args)[0].size() == 1 && (*args)[1].size() == 1) {
            // Halves away from zero, as the spreadsheet rounds.
            const double digits = std::trunc((*args)[1][0]);
            // Negative digits round to tens and hundreds: ROUND(1234;-2) has scale 0.01, 12.34
            // becomes 12 and the result is 1200.
            const double scale = std::pow(10.0, digits);
            const double v = (*args)[0][0];
            const double scaled = std::round(v * scale * (1 + 1e-15 * (v >= 0 ? 1 : -1)));
            return Result::of(scaled / scale);
        }
        return Result::fail();
    }

    FormulaEvaluator& m_evaluator;
    const Worksheet& m_sheet;
    const std::vector<FormulaToken>& m_tokens;
    size_t m_pos = 0;
};

} // namespace

std::optional<QVariant> FormulaEvaluator::value(const Worksheet& sheet, int row, int column)
{
    const Cell* cell = sheet.cell(row, column);
    // An invalid QVariant means an empty cell, nullopt a formula without a result; callers must
    // keep the two apart.
    if (!cell)
        return QVariant();
    if (!cell->formula)
        return cell->value;
    // The sheet's address is part of the key, so results hold only while the sheets stay where
    // they are.
    const Key key { &sheet, row, column };
    // Remembered failures are returned as well, so a failing formula is not tried again.
    if (const auto it = m_done.constFind(key); it != m_done.cend())
        return *it;
    // A cell reached again while it is being computed is a circular reference.
    // Very long chains of references are refused rather than risk the stack.
    if (m_running.value(key) || m_running.size() > 2000)
        return std::nullopt;
    // Marked before the run so that nested calls see it: with A1 =B1+1 and B1 =A1+1, reading A1
    // runs B1, which finds A1 marked and fails, and the failure passes to A1. No iterator into
    // either hash is held over the run, as nested calls change both.
    m_running.insert(key, true);
    const Result r = Parser(*this, sheet, cell->formula->tokens()).run();
    m_running.remove(key);
    std::optional<QVariant> out;
    switch (r.type) {
    case Result::Type::Number:
        out = QVariant(r.number);
        break;
    case Result::Type::Text:
        out = QVariant(r.text);
        break;
    case Result::Type::Empty:
        // A formula pointing at an empty cell shows 0.
        out = QVariant(0.0);
        break;
    case Result::Type::Fail:
        break;
    }
    // The refusal above returns before this and stores nothing under its key; a cell still running
    // records its own outcome here.
    m_done.insert(key, out);
    return out;
}

} // namespace sheets
