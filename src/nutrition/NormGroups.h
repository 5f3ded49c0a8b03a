// Norms of nutrition kept by product group: within one type of eaters the rows of one group name
// share one norm, and a product has one row. Both the record card and the document editor save a
// norm row through these rules.
#pragma once

#include <QString>
#include <optional>

class Database;
class Prompt;

namespace Documents {

struct NormGroupInput {
    // The type of eaters chosen for the row.
    qint64 eaterType = 0;
    // The group text, and whether it is an entry of the group list (false: a typed new name).
    QString group;
    bool chosen = false;
    // The row has never been stored.
    bool adding = true;
    // The group the stored row is filed under; nullopt when there is no stored row.
    std::optional<QString> storedGroup;
    // The group list's entry of the group the row was loaded under; nullopt when the list has none.
    std::optional<QString> loadedEntry;
    double typedNorm = 0;
};

struct NormGroupOutcome {
    enum class Status {
        Go,
        // A message was shown or "Отмена" answered to the new name; nothing of the row is to be stored.
        Refused,
        // "Отмена" to the norm question of a renamed group, and of a chosen group.
        RenameCancelled,
        NormCancelled,
        // A group could not be read or written (logged).
        Failed,
    };
    Status status = Status::Go;
    // What becomes of the group list: the typed name added first, or put in place of the loaded entry.
    enum class Entry { Keep, AddFirst, ReplaceLoaded };
    Entry entry = Entry::Keep;
    // The norm the row keeps, to be shown again in the norm field.
    std::optional<double> norm;
    // The group field is to get the focus.
    bool focusGroup = false;
};

// Asks whether a new group name or a changed norm applies to the whole group and writes those
// group-wide changes at once (they stay written when a later check stops the save).
[[nodiscard]] NormGroupOutcome ApplyNormGroupRules(Database& db, Prompt& prompt, const NormGroupInput& in);

// The group of another norm row of `product` for the type of eaters than `ownId` (nullopt inside:
// none); nullopt when it cannot be read (logged).
[[nodiscard]] std::optional<std::optional<QString>> OtherNormGroup(
    Database& db, qint64 product, qint64 eaterType, qint64 ownId);

// Deletes a norm row with its norms per meal in one transaction; false on failure (logged).
[[nodiscard]] bool DeleteNorm(Database& db, qint64 id);

// The group norm row `id` is stored under; empty without a row or a group.
[[nodiscard]] QString StoredNormGroup(Database& db, qint64 id);
// The norm of group `group` for the type of eaters, from its first row; nullopt when it has none.
[[nodiscard]] std::optional<double> FirstGroupNorm(Database& db, const QString& group, qint64 eaterType);
// The sum of the norms per meal of norm row `id`; nullopt when it has none.
[[nodiscard]] std::optional<double> MealNormsSum(Database& db, qint64 id);

} // namespace Documents
