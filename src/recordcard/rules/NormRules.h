// Save rules of norms of nutrition with their product groups, replacements, vitamin contents and
// the vitamin rows of products and physiological norms.
#pragma once

#include "recordcard/RecordRule.h"

// Mode Norms: a new group, a group given a new name, a row moved to another group, a group norm.
class NormGroupRule : public RecordRule {
public:
    [[nodiscard]] bool checkBeforeWrite(SaveContext& ctx) override;
};

// Mode Substitutions: a pair already stored, a product replaced by itself.
class ReplacementRule : public RecordRule {
public:
    [[nodiscard]] bool checkBeforeWrite(SaveContext& ctx) override;
};

// Mode VitaminContents: a vitamin given twice for a product.
class VitaminContentRule : public RecordRule {
public:
    [[nodiscard]] bool checkBeforeWrite(SaveContext& ctx) override;
};

// Modes Products and PhysiologicalNorms: the vitamin fields of the card stored as vitamin rows of the saved row.
class VitaminRowsRule : public RecordRule {
public:
    [[nodiscard]] bool afterStore(SaveContext& ctx) override;
};
