// Save rule of a stock lot entered or changed in the stock list (mode StockLots).
#pragma once

#include "recordcard/RecordRule.h"

// In the save's own transaction: records the lot's day before the change and after it, since the
// postings have to be re-posted from the earlier of the two (the expenses drawn from the lot at its
// old day are as wrong as those that may draw from it at its new one); and stores again the total
// of the receipt that a received lot came with.
class StockLotRule : public RecordRule {
public:
    // A quantity and price whose money does not fit are refused.
    [[nodiscard]] bool checkBeforeWrite(SaveContext& ctx) override;
    [[nodiscard]] bool checkAfterOpen(SaveContext& ctx) override;
    [[nodiscard]] bool afterStore(SaveContext& ctx) override;
};
