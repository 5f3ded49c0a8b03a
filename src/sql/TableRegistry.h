// The table registry: for every window-state code 0..70, its table, key field, the index of
// the record-card field that names a row (codes 0..55 only) and its singular and plural captions.
// The codes are stored in user files (NAMETABLE.nomTable, filter settings "DG<code>"): never renumber.
#pragma once

#include "common/WindowState.h"

#include <QString>
#include <optional>

struct TableInfo {
    QString tableName;
    QString keyField;
    // Absent for codes above 55: such a code has no naming field.
    std::optional<int> nameFieldIndex;
    QString itemCaption;
    QString listCaption;
};

namespace TableRegistry {

constexpr int FirstCode = WindowStates::First;
constexpr int LastCode = WindowStates::Last;

[[nodiscard]] bool isValidCode(WindowState state);
// The entry of a state; an empty entry for a number outside 0..70.
const TableInfo& info(WindowState state);

inline const QString& TableNames(WindowState state)
{
    return info(state).tableName;
}
inline const QString& TableKeyFields(WindowState state)
{
    return info(state).keyField;
}
[[nodiscard]] inline std::optional<int> TableNameFieldIndex(WindowState state)
{
    return info(state).nameFieldIndex;
}
inline const QString& TableItemCaptions(WindowState state)
{
    return info(state).itemCaption;
}
inline const QString& TableListCaptions(WindowState state)
{
    return info(state).listCaption;
}

// The lowest state from 0 to 42 whose plural caption equals the caption exactly (the main window's
// search uses it to find the table of the active window); nullopt when none does.
[[nodiscard]] std::optional<WindowState> codeForListCaption(const QString& caption);

} // namespace TableRegistry
