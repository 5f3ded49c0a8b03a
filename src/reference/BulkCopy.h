// Copying all child rows of one owner to another in one step: the substitutes of a product, the outputs
// or the norms of a type of eaters, the seasonal loss periods of a product, the recipe of a dish. Each
// copy is one transaction: it is written whole or not at all. The window chooses the source and the
// target; these services say what may be chosen, ask their questions through the session's prompt,
// copy and tell the result.
#pragma once

#include "sql/ListCodes.h"

#include <QList>
#include <QString>
#include <optional>

class Session;

enum class BulkCopyKind { Substitutes, Outputs, Norms, SeasonalLosses };

// The warning that the source has nothing to copy, shown before any target is chosen; nullopt when
// there is something. `sourceText` is the source as the window's filter shows it.
[[nodiscard]] std::optional<QString> BulkCopySourceRefusal(
    Session& session, BulkCopyKind kind, qint64 source, const QString& sourceText);

// What the choice dialog offers: the sources of the output copy (types of eaters that have outputs).
[[nodiscard]] ListResult OutputCopySources(Session& session);
// The targets offered for a source.
[[nodiscard]] ListResult BulkCopyTargets(Session& session, BulkCopyKind kind, qint64 source);

// The dialog's caption, its frame's caption and the warning when nothing was chosen.
struct BulkCopyTexts {
    QString caption;
    QString frame;
    QString nothingChosen;
};
BulkCopyTexts BulkCopyDialogTexts(BulkCopyKind kind, bool outputSource = false);

struct BulkCopyResult {
    // Rows were written.
    bool copied = false;
    int count = 0;
    // The filter entry the window shows afterwards (type of eaters, product, product group); 0 for none.
    qint64 selectFilter = 0;
};

// Copies from `source` to `target`, asking about rows the target has already, and tells the outcome.
[[nodiscard]] BulkCopyResult RunBulkCopy(Session& session, BulkCopyKind kind, qint64 source, qint64 target);

// The recipe copy: appends every line of `source` to `target`, comment and variant lines linked to the
// copies of their main lines in reading order. Refused for the source itself, for a source without
// lines and for a copy that would nest the target in itself. After the copy the target's nutrients and
// cost are offered for recalculation.
enum class RecipeCopyStatus { Copied, NoLines, SameDish, Cycle, Failed };
[[nodiscard]] RecipeCopyStatus CopyRecipe(Session& session, qint64 source, qint64 target);

// The warning of a source without lines, and of the source chosen as its own target.
QString RecipeCopyNoLinesText();
QString RecipeCopySameDishText();
// Whether the dish has recipe lines; nullopt when that cannot be read.
[[nodiscard]] std::optional<bool> RecipeHasLines(Session& session, qint64 dish);
