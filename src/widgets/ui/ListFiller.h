// Fills a combo box or list widget from a list code; each item carries its key as item data
// (Qt::UserRole, a qint64), never recovered from its text.
#pragma once

#include "sql/ListCodes.h"

class QComboBox;
class QListWidget;

// Empties the control (unless `keep`) and adds the items of the list code. False when the list's
// query failed (logged); the control then holds what came before it ("Все склады" in list 26).
[[nodiscard]] bool FillList(QComboBox* control, Database* db, ListCode kind, const ListFilters& filters,
    const ListArguments& arguments = {}, bool keep = false);
[[nodiscard]] bool FillList(QListWidget* control, Database* db, ListCode kind, const ListFilters& filters,
    const ListArguments& arguments = {}, bool keep = false);

// The key of the item at `index` (the current one when -1); nullopt when there is no such item.
[[nodiscard]] std::optional<qint64> ItemKey(const QComboBox* control, int index = -1);
[[nodiscard]] std::optional<qint64> ItemKey(const QListWidget* control, int row = -1);
