// What the store's statements ask before they print: the stores to choose from, and the question of a
// period with a store, the current month proposed.
#pragma once

#include "sql/ListCodes.h"
#include "widgets/ui/frmInput.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class QWidget;
class Session;

// The stores, in the list's order; nullopt when they cannot be read (said).
std::optional<QList<ListItem>> StatementStores(Session& session);

// The question of a period with a store chosen from `stores` (and a product, by `mode`), the current
// month proposed.
ChoiceRequest PeriodWithStoreRequest(
    Session& session, ChoiceMode mode, const QString& caption, const QList<ListItem>& stores);

// A store, then a day.
struct StoreAndDay {
    qint64 store = 0; // the chosen item's key (0 for an item "Все")
    QDate day;
};

// Asks a store of `stores` under `caption`, then a day, today proposed; nullopt when either is
// cancelled. With `noStore` given, an answer without a store is refused with it before the day is asked.
std::optional<StoreAndDay> AskStoreThenDay(Session& session, QWidget* owner, const QString& caption,
    const QList<ListItem>& stores, const QString& noStore = {});
