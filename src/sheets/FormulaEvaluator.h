// Computes the results of formulas over the workbook model: references across sheets, + - * / ^ %,
// "&", SUM, PRODUCT and ROUND. A formula it cannot compute gives no result, never a guess.
#pragma once

#include <QHash>
#include <QVariant>
#include <optional>

namespace sheets {

class Worksheet;

class FormulaEvaluator {
public:
    // The value of a cell: its formula's result, or its stored value; nullopt when the formula cannot be
    // computed. Results are remembered for the evaluator's lifetime (the workbook must not change meanwhile).
    std::optional<QVariant> value(const Worksheet& sheet, int row, int column);

private:
    struct Key {
        const Worksheet* sheet;
        int row;
        int column;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.sheet, key.row, key.column); }

    QHash<Key, std::optional<QVariant>> m_done;
    QHash<Key, bool> m_running;
};

} // namespace sheets
