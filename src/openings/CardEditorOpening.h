// The opening of a card editor (the technological card or the product card): what its caller hands
// it through OpenCardEditor, and what it hands back once it has closed.
#pragma once

#include "common/WindowState.h"

#include <QtGlobal>
#include <optional>

struct CardEditorOpening {
    // TechCardEditor or ProductCardEditor.
    WindowState kind = WindowState::TechCardEditor;
    // The card or product to open, or the source of a copy; 0 for a new one. Given back: the one the
    // editor showed last (a new one once it was saved).
    qint64 RecordId = 0;
    // The dish category or product group a new one is preset with. None for a technological card: the
    // category the card editor showed last. Given back: the category or group the editor showed last.
    std::optional<qint64> PresetGroup;
    bool CopyMode = false;
    // A new technological card gets an output for this type of eaters (0: none).
    qint64 PlanCellEaterType = 0;

    // Given back: the card was stored in the editor.
    bool DialogResult = false;
};
