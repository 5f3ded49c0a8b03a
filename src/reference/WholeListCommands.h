// The commands of the reference window that act on a whole list: the chemical composition of every
// dish or of one recomputed, every vitamin taken into the calculations, every norm of a type of
// eaters deleted, and the type of eaters preset for the outputs of a whole dish category.
#pragma once

#include "common/WindowState.h"

#include <QString>
#include <QStringList>

class Session;

struct CompositionRecalcResult {
    // False when the person cancelled: nothing was recomputed and the window is not refreshed.
    bool ran = false;
    int recomputed = 0;
    // The cards whose composition could not be read or stored (they keep their former values).
    QStringList failed;
};

// Asks whether to recompute every dish (Yes) or the selected one (No); reports the end, naming the
// cards it could not recompute. Acts only in the recipes (4) and technological cards (32) books.
CompositionRecalcResult RecomputeComposition(Session& session, WindowState code, qint64 selectedCard);
// Recomputes the given cards (all of them when `cards` is empty) in one pass with progress in the
// status line; the result as above. No question, no closing message.
CompositionRecalcResult RecomputeCards(Session& session, const QList<qint64>& cards);

// After confirmation marks every vitamin as taking part in the calculations; true when it did.
bool IncludeAllVitamins(Session& session);

// After confirmation deletes the norms of the type of eaters (its amounts first) in one transaction;
// true when something may have changed (the window refreshes).
bool DeleteAllNorms(Session& session, qint64 typeEating, const QString& typeText);

// The type of eaters on allowance a line of the outputs list names ("Д37", or "Д37. Основное" when
// the lists show the menu type too); 0 when none does.
qint64 EaterTypeOfOutputLine(Session& session, const QString& typeText);
