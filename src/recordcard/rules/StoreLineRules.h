// Save rules of store document lines (expense, receipt, write-off and order lines) and day-menu lines.
#pragma once

#include "recordcard/RecordRule.h"

// Modes Expenses, Receipts, WriteOffs, Orders: the lot's balance and the type of eaters of an expense line, a line that
// repeats another of the same document, the document's total after the line is stored.
class StoreLineRule : public RecordRule {
public:
    [[nodiscard]] bool checkBeforeWrite(SaveContext& ctx) override;
    [[nodiscard]] bool checkAfterOpen(SaveContext& ctx) override;
    [[nodiscard]] bool afterStore(SaveContext& ctx) override;
};

// Mode DayMenus: a dish already in the day menu, a dish without outputs or recipe, the number of eaters.
class DayMenuLineRule : public RecordRule {
public:
    [[nodiscard]] bool checkBeforeWrite(SaveContext& ctx) override;
    [[nodiscard]] bool checkAfterOpen(SaveContext& ctx) override;
    [[nodiscard]] bool afterStore(SaveContext& ctx) override;
};
