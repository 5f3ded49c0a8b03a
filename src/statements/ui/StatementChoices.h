// What the store's statements ask before they print: the stores to choose from, and the question of a
// period with a store, the current month proposed.
#pragma once

#include "sql/ListCodes.h"
#include "widgets/ui/frmInput.h"

#include <QList>
#include <QString>
#include <optional>

class Session;

// The stores, in the list's order; nullopt when they cannot be read (said).
std::optional<QList<ListItem>> StatementStores(Session& session);

// The question of a period with a store chosen from `stores` (and a product, by `mode`), the current
// month proposed.
ChoiceRequest PeriodWithStoreRequest(
    Session& session, ChoiceMode mode, const QString& caption, const QList<ListItem>& stores);
