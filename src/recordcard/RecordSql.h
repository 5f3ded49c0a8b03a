// The query that opens the record card's row: the row of the mode's table by its key, the line
// table for the modes of document lines, the organisation row for the print options, and the
// working rows of a menu-requirement cell. Every value is bound.
#pragma once

#include <QString>
#include <QVariantList>

#include "common/WindowState.h"

struct CardRequest;

struct RowQuery {
    QString sql;
    QVariantList params;
    // The table and key the row is saved to; empty when the mode has no row of its own.
    QString table;
    QString keyField;
};

// The query for `mode` (PrintParametersCopy reads as PrintParameters).
[[nodiscard]] RowQuery RecordSql(WindowState mode, const CardRequest& request);

// The table whose row a mode edits: the line table for the document modes.
[[nodiscard]] WindowState rowTableCode(WindowState mode);
