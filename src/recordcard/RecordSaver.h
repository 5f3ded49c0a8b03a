// The save of the record card as the window sees it: the window calls a RecordSaver on OK, on
// Ctrl+Enter and on the Yes answer of the close question; the card closes only when the save
// succeeds. RecordSaveService is the saver of the program; tests may put a fake in its place.
#pragma once

#include "openings/CardRequest.h"

#include <QVariant>

class CardModel;

struct SaveOutcome {
    // The save ran to its end: the card closes (the find card hides itself instead).
    bool saved = false;
    // After a refusal: the field to give the focus to; -1 for none.
    int focusField = -1;
    // What goes back to the window that opened the card.
    CardResult result;
};

class RecordSaver {
public:
    virtual ~RecordSaver() = default;
    // Saves the card; on a refusal it has told the person why (through the session's prompt).
    [[nodiscard]] virtual SaveOutcome save(CardModel& model) = 0;
};

// The value a field writes to its column: numbers from text with a decimal comma, keys of lists,
// -1/0 booleans, ISO dates and times; Null for an empty value.
QVariant StoredValue(const CardModel& model, int index);
