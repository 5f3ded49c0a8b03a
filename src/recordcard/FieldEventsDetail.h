// Pieces the field events of the record card share between their files.
#pragma once

#include <QString>
#include <QVariant>

class CardModel;
class Database;
class Session;

namespace FieldEvents::Detail {

// The decimals of sums and prices: the setting tochOkrugl, read afresh.
[[nodiscard]] int decimals(const Session& session);
// Field `index` exists and is of a kind that holds text.
[[nodiscard]] bool holdsText(const CardModel& card, int index);
// A value put into a field by the card itself: it marks the card as a typed one would.
void put(CardModel& card, int index, const QVariant& value);
// The search card's state starts over: a new pattern or option.
void resetSearch(Session& session);

// Stock lines (19, 24, 28): the sum (and tax) from quantity and price, or the price from the sum.
void stockLineFromPrice(Session& session, CardModel& card);
void stockLineFromSum(Session& session, CardModel& card);
// Stock lines (19, 24): offers the sale-by date from the production date. True when it asked.
bool offerSaleByDate(Session& session, CardModel& card);
// Menu-requirement cell (46): recounts the partner of field `index`. True when it asked.
bool recountCell(Session& session, CardModel& card, int index);

} // namespace FieldEvents::Detail
