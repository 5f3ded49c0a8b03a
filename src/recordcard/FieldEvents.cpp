// Text, date and option fields of the record card, the sums of a stock line and its sale-by date.
#include "recordcard/FieldEvents.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "common/WindowState.h"
#include "recordcard/CardModel.h"
#include "recordcard/ExactOrInterval.h"
#include "recordcard/FieldEventsDetail.h"
#include "recordcard/SaleByDate.h"
#include "recordcard/StockLineSums.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace FieldEvents {

namespace {

WindowState modeOf(const CardModel& card)
{
    return card.CardMode;
}

// The modes whose price is in field 3 and sum in field 4, the positions recountStockLine reads and
// writes.
bool isStockLine(WindowState mode)
{
    return mode == WindowState::StockLots || mode == WindowState::Receipts || mode == WindowState::Orders;
}

// Lots with a sum with tax and a sale-by date: a stock entry and a receipt line.
bool isLot(WindowState mode)
{
    return mode == WindowState::StockLots || mode == WindowState::Receipts;
}

// Two texts of a field that show the same: equal, or the same typed number ("54,97" and "54.970").
bool sameNumberOrText(const QString& a, const QString& b)
{
    if (a.trimmed() == b.trimmed())
        return true;
    // Both texts must give a number for this comparison; if either gives none, the texts count as
    // different.
    const std::optional<double> x = TypedNumbers::typedNumber(a);
    const std::optional<double> y = TypedNumbers::typedNumber(b);
    return x && y && *x == *y;
}

// An index outside the card gives an empty text, so callers need no range check of their own.
QString textOf(const CardModel& card, int index)
{
    return index >= 0 && index < card.fields.size() ? card.fields[index].text() : QString();
}

} // namespace

namespace Detail {

// The stored settings take precedence; the startup value serves only while the session has no
// settings object.
int decimals(const Session& session)
{
    return session.settings ? StartupSettings::roundingDigits(*session.settings) : session.startup.RoundingDigits;
}

// Doubles as the range check: an index outside the card gives false, so callers may test an
// optional field, such as the tax sum in field 5, without checking the size first.
bool holdsText(const CardModel& card, int index)
{
    if (index < 0 || index >= card.fields.size())
        return false;
    const FieldKind kind = card.fields[index].d.kind;
    return kind == FieldKind::Text || kind == FieldKind::Password || kind == FieldKind::Memo;
}

void put(CardModel& card, int index, const QVariant& value)
{
    static_cast<void>(card.setValue(index, value)); // the mark shows through the model's caption
}

void resetSearch(Session& session)
{
    session.search.Find.patternChanged();
}

namespace {

// Entry by price (the sum follows) or by sum (the price follows); the tax follows either way.
void recountStockLine(Session& session, CardModel& card, bool byPrice)
{
    // Fields 0 to 4 must exist, since the product key is read from field 0 and the results go to 3
    // and 4.
    if (card.fields.size() < 5)
        return;
    // Orders never pass this test, so they hand over an empty tax text and field 5 is left
    // untouched.
    const bool withTax = isLot(modeOf(card)) && holdsText(card, 5);
    const StockLineTexts line { textOf(card, 2), textOf(card, 3), textOf(card, 4),
        withTax ? textOf(card, 5) : QString() };
    const VatRates vat = StockLineSums::readVatRates(session.db(), card.fields[0].key());
    const StockLineTexts out = byPrice ? StockLineSums::fromPrice(line, vat, decimals(session))
                                       : StockLineSums::fromSum(line, vat, decimals(session));
    // Price and sum are both written back, including the one the count started from, so the card
    // shows the texts StockLineSums returned.
    put(card, 3, out.price);
    put(card, 4, out.sum);
    if (withTax)
        put(card, 5, out.sumWithVat);
}

} // namespace

void stockLineFromPrice(Session& session, CardModel& card)
{
    recountStockLine(session, card, true);
}

void stockLineFromSum(Session& session, CardModel& card)
{
    recountStockLine(session, card, false);
}

// Asks whether to recount the sale-by date and, on Yes, counts it from the production date and the
// product's storage period. False means it stopped before the question; from the question on every
// path returns true, even when the date stays as it was.
bool offerSaleByDate(Session& session, CardModel& card)
{
    if (!isLot(modeOf(card)) || card.fields.isEmpty() || !(card.captionStar || card.CardChanged))
        return false;
    // FieldIndex returns 0 for a caption the card lacks, so the test of the field kinds below also
    // turns away a card where that 0 is no date field.
    const int saleBy = card.FieldIndex(u"Реализовать до"_s);
    const int produced = card.FieldIndex(u"Дата выработки"_s);
    if (card.fields[saleBy].d.kind != FieldKind::Date || card.fields[produced].d.kind != FieldKind::Date)
        return false;
    // Without a product nothing is offered: the date the person gave stays.
    if (card.fields[0].text().isEmpty())
        return false;
    const QDate production = card.fields[produced].value.toDate();
    if (!session.prompt
        || session.prompt->ask(u"Пересчитать дату реализации с учетом даты выработки и сроком хранения? "
                               u"\"Да\" - пересчитать, \"Нет\" - оставить прежней."_s,
               Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::Yes)
            != Prompt::Answer::Yes)
        return true;
    // An empty production date gives nothing to count from.
    if (!production.isValid())
        return true;
    // A product text without a key has no storage period to look up, so the sale-by date becomes
    // the production date itself. A key with no row in products ends the same way, while a failed
    // query leaves the date alone.
    const auto product = card.fields[0].key();
    if (!product) {
        put(card, saleBy, production);
        return true;
    }
    Database* db = session.db();
    if (!db)
        return true;
    auto q = Sql::select(*db, u"SELECT time_storage, time_period FROM products WHERE id = ?"_s, { *product });
    if (!q)
        return true;
    if (!q->next()) {
        put(card, saleBy, production);
        return true;
    }
    // Without a period unit the storage time cannot be counted, so the old date stays.
    if (q->value(1).isNull())
        return true;
    const auto date = SaleByDate::fromProduction(production, q->value(0).toLongLong(), q->value(1).toInt());
    if (date)
        put(card, saleBy, *date);
    return true;
}

} // namespace Detail

// Sets both marks without comparing any value, unlike put, which leaves that decision to setValue.
void MarkChanged(CardModel& card)
{
    card.captionStar = true;
    card.CardChanged = true;
}

void textChanged(CardModel& card, int index, const QString& text)
{
    if (!Detail::holdsText(card, index))
        return;
    CardField& f = card.fields[index];
    // Only the first differing text since the last accepted leave records typedFrom, and it must
    // do so before put replaces the value. Typing "12" into "12,5" and on to "12,50" keeps
    // typedFrom at "12".
    if (!f.typed && f.text() != text) {
        f.typed = true;
        f.typedFrom = f.text();
    }
    Detail::put(card, index, text);
}

void textEntered(Session& session, CardModel& card, int index)
{
    if (!isLot(modeOf(card)) || !Detail::holdsText(card, index) || card.CardLoading)
        return;
    // The tax sum's caption ends with the short name of the currency whose status is -1, so the
    // field is recognised by the whole caption built here. Entering it recounts the line from its
    // price.
    const QString caption = u"Сумма с НДС, "_s
        + LookupValue(session.db(), u"SELECT shnamev FROM valuta WHERE status = -1"_s, u"shnamev"_s).text();
    if (card.fields[index].d.caption.compare(caption, Qt::CaseInsensitive) == 0)
        Detail::stockLineFromPrice(session, card);
}

// Checks the text being left, stores the checked form, and then runs the recounts that depend on
// it. A refused text returns early with a request to refocus, before any recount.
Reaction textLeft(Session& session, CardModel& card, int index)
{
    Reaction r;
    if (card.CardLoading || index < 0 || index >= card.fields.size())
        return r;
    const CardField& f = card.fields[index];
    if (f.d.kind != FieldKind::Text && f.d.kind != FieldKind::Password)
        return r;
    const TypedNumbers::LeaveCheck check
        = TypedNumbers::checkOnLeave(f.value.toString(), f.d.numberKind, f.d.isRequired());
    if (!check.notice.isEmpty() && session.prompt)
        session.prompt->message(check.notice, Prompt::Icon::Information);
    // Stored before the refusal test, so a refused field also holds the text the check returned.
    Detail::put(card, index, check.text);
    const WindowState mode = modeOf(card);
    if (check.refused()) {
        if (session.prompt)
            session.prompt->message(check.warning, Prompt::Icon::Warning);
        // On a stock line, a refusal that selects the whole text also sets the sum in field 4 to
        // "0".
        if (check.selectWhole && isStockLine(mode) && Detail::holdsText(card, 4))
            Detail::put(card, 4, u"0"_s);
        r.refocus = true;
        r.selectWhole = check.selectWhole;
        return r;
    }
    // A refused text stays typed until a leave takes it; a text typed back to what the field showed
    // (the same number, however written) is no change.
    const bool typed = std::exchange(card.fields[index].typed, false)
        && !sameNumberOrText(card.fields[index].text(), card.fields[index].typedFrom);
    // Field 5 is the product of fields 3 and 4, rounded to 3 decimals: 1,5 and 2,25 give 3.375,
    // written in the regional form.
    if (mode == WindowState::VitaminJournal && (index == 3 || index == 4) && card.fields.size() > 5) {
        const double total = TypedNumbers::leadingNumberCommaAsPoint(textOf(card, 3))
            * TypedNumbers::leadingNumberCommaAsPoint(textOf(card, 4));
        Detail::put(card, 5, TypedNumbers::regionalText(Rounding::roundEven(total, 3)));
    }
    // The cell is recounted only once the card carries its change star, so passing through an
    // unchanged card does nothing here.
    if (mode == WindowState::MenuReqLines && card.captionStar)
        r.questionAsked = Detail::recountCell(session, card, index);
    // Leaving field 2 or 3 recounts the sum even when nothing was typed. The sum in field 4 drives
    // the price only after a real edit.
    if (isStockLine(mode)) {
        if (index == 2 || index == 3)
            Detail::stockLineFromPrice(session, card);
        else if (index == 4 && typed)
            Detail::stockLineFromSum(session, card);
    }
    return r;
}

void dateChanged(CardModel& card, int index, const QVariant& value)
{
    if (index < 0 || index >= card.fields.size())
        return;
    // Other kinds are ignored, so a date value cannot overwrite a text or a list position.
    const FieldKind kind = card.fields[index].d.kind;
    if (kind == FieldKind::Date || kind == FieldKind::Time)
        Detail::put(card, index, value);
}

Reaction dateLeft(Session& session, CardModel& card, int index)
{
    Reaction r;
    if (card.CardLoading || !isLot(modeOf(card)) || index < 0 || index >= card.fields.size())
        return r;
    // Only the production date triggers the offer; leaving the sale-by date itself does not, so a
    // date given by hand raises no question.
    if (card.fields[index].d.caption.compare(u"Дата выработки"_s, Qt::CaseInsensitive) == 0)
        r.questionAsked = Detail::offerSaleByDate(session, card);
    return r;
}

void optionClicked(CardModel& card, int index)
{
    // The loading check has to come first, because choose marks the card changed even when the
    // option stays the same.
    if (!card.CardLoading)
        ExactOrInterval::choose(card, index);
}

} // namespace FieldEvents
