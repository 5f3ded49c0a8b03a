// The table registry: for every window-state code 0..70, its table, key field, the index of
// the record-card field that names a row (codes 0..55 only) and its singular and plural captions.
// The codes are stored in user files (NAMETABLE.nomTable, filter settings "DG<code>"): never renumber.
#pragma once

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

constexpr int FirstCode = 0;
constexpr int LastCode = 70;

bool isValidCode(int code);
// The entry of a code; an empty entry for a code outside 0..70.
const TableInfo& info(int code);

inline const QString& TableNames(int code) { return info(code).tableName; }
inline const QString& TableKeyFields(int code) { return info(code).keyField; }
inline std::optional<int> TableNameFieldIndex(int code) { return info(code).nameFieldIndex; }
inline const QString& TableItemCaptions(int code) { return info(code).itemCaption; }
inline const QString& TableListCaptions(int code) { return info(code).listCaption; }

// The lowest code from 0 to 42 whose plural caption equals the caption exactly (the main window's
// search uses it to find the table of the active window); nullopt when none does.
std::optional<int> codeForListCaption(const QString& caption);

}  // namespace TableRegistry
