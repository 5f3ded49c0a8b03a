// Small helpers the rules of dishes, menus and types of eaters add to RuleSupport: the card's fields
// by their position or caption, as these cards' rules name them.
#pragma once

#include "recordcard/CardModel.h"
#include "recordcard/RecordRule.h"

#include <QString>
#include <optional>

namespace DishRules {

// The field at `index`, or null when the layout has fewer fields.
const CardField* fieldAt(const SaveContext& ctx, int index);
// The field with this caption (case ignored), or null.
const CardField* fieldNamed(const SaveContext& ctx, const QString& caption);
// The index of the field with this caption, -1 when none has it.
int indexNamed(const SaveContext& ctx, const QString& caption);

std::optional<qint64> keyAt(const SaveContext& ctx, int index);
QString textAt(const SaveContext& ctx, int index);
bool tickedAt(const SaveContext& ctx, int index);

// The refusal pattern of RuleSupport with the focus on the field at `focus` (-1 leaves it).
[[nodiscard]] bool refuse(SaveContext& ctx, const QString& text, int focus = -1);
// A read or write of a rule failed: tells the person the row was not saved and returns false.
[[nodiscard]] bool failed(SaveContext& ctx);

// Questions with Yes and No and Yes preselected.
bool askYes(SaveContext& ctx, const QString& text, bool questionIcon = true);

} // namespace DishRules
