// Save rule of a cell of the menu-requirement: the typed output or amounts are written into the
// cell's lines of the working copy.
#pragma once

#include "recordcard/RecordRule.h"

// Modes MenuReqEaterTypes (dish output) and MenuReqLines (product amounts).
class MenuReqCellRule : public RecordRule {
public:
    [[nodiscard]] bool checkBeforeWrite(SaveContext& ctx) override;
    // Tells the menu-requirement window whether the cell was changed.
    void handBack(SaveContext& ctx) override;
};
