// The record card's own codes keep the numbers of the layout tables and of the stored menu-type
// status, whatever the names are called.
#include "openings/CardRequest.h"
#include "recordcard/FieldLayout.h"

#include <gtest/gtest.h>

namespace {

// Adding or reordering enumerators can shift the implicit values after them, and this test then
// fails for the listed names. A new enumerator is not covered until it gets its own row.
TEST(CardCodeNumbers, EachNameKeepsItsNumber)
{
    const struct {
        const char* name;
        // The cast brings the different enums to one type, so a single table and loop can check
        // them all.
        int code;
        // Written as a literal, not derived from the row's position: FieldKind jumps from 6 for
        // Time to 10 for Caption.
        int number;
    } cases[] = {
        { "FieldKind::Text", static_cast<int>(FieldKind::Text), 0 },
        { "FieldKind::List", static_cast<int>(FieldKind::List), 1 },
        { "FieldKind::Check", static_cast<int>(FieldKind::Check), 2 },
        { "FieldKind::Date", static_cast<int>(FieldKind::Date), 3 },
        { "FieldKind::Memo", static_cast<int>(FieldKind::Memo), 4 },
        { "FieldKind::Password", static_cast<int>(FieldKind::Password), 5 },
        { "FieldKind::Time", static_cast<int>(FieldKind::Time), 6 },
        { "FieldKind::Caption", static_cast<int>(FieldKind::Caption), 10 },
        { "FieldKind::Choice", static_cast<int>(FieldKind::Choice), 11 },
        { "FieldRequirement::Optional", static_cast<int>(FieldRequirement::Optional), 0 },
        { "FieldRequirement::Required", static_cast<int>(FieldRequirement::Required), 1 },
        { "FieldRequirement::Unique", static_cast<int>(FieldRequirement::Unique), 2 },
        { "NumberKind::Text", static_cast<int>(NumberKind::Text), 0 },
        { "NumberKind::Whole", static_cast<int>(NumberKind::Whole), 1 },
        { "NumberKind::Decimal", static_cast<int>(NumberKind::Decimal), 2 },
        { "NumberKind::Time", static_cast<int>(NumberKind::Time), 3 },
        { "MenuComposition::None", static_cast<int>(MenuComposition::None), 0 },
        { "MenuComposition::ByDishCategories", static_cast<int>(MenuComposition::ByDishCategories), 1 },
        { "MenuComposition::ByMeals", static_cast<int>(MenuComposition::ByMeals), 2 },
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every changed code; the
    // name tells which row failed, as the two integers alone would not.
    for (const auto& c : cases)
        EXPECT_EQ(c.code, c.number) << c.name;
}

} // namespace
