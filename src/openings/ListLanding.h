// Where a list window lands at its next activation when it is opened on a row added elsewhere (a
// technological card added through the record card): the filter entry it chooses and the row it
// selects. The window keeps it until that activation, which follows its coming to the front.
#pragma once

#include <QtGlobal>
#include <optional>

struct ListLanding {
    // The filter entry to choose, by its key (the first entry when none has it); none: the window's
    // own choice.
    std::optional<qint64> FilterKey;
    // The row to select; none: the row the window had.
    std::optional<qint64> RowKey;
};
