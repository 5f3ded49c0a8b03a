// The record check of the card's OK: the per-mode refusals of impossible rows that run before
// everything else (dates of a lot, quantities of store lines, duplicates, percentages, the tax
// number, the weight of a recipe line, the stock of a write-off line).
#pragma once

#include "recordcard/RecordRule.h"

class RecordCheck : public RecordRule {
public:
    [[nodiscard]] bool checkRecord(SaveContext& ctx) override;
    // The modes that have a record check.
    static const QList<WindowState>& modes();
};

// The stock check of a write-off line: the quantity against the lowest balance of the chosen lot
// from the document's date on; an over-issue is refused.
[[nodiscard]] bool CheckWriteOffBalance(SaveContext& ctx);
