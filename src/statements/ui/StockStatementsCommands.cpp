/*
 * Binds menu item names to the balance, turnover, supplier, journal and material book statements.
 * A stored lambda runs one of five operations, which collects its parameters through modal
 * questions and passes the resulting file path to OpenSavedForm. Statements that can cover every
 * store get their list from storesOrAll, the others from StatementStores directly. The supplier
 * statements share the period() question. A cancelled question or a failed list read ends the
 * command before anything is printed.
 */
#include "statements/ui/StockStatementsCommands.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/ListCodes.h"
#include "statements/BalanceStatement.h"
#include "statements/MaterialBook.h"
#include "statements/StockJournal.h"
#include "statements/StockStatements.h"
#include "statements/SupplierTurnover.h"
#include "statements/TurnoverStatement.h"
#include "statements/ui/StatementChoices.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/PrintCommands.h"
#include "widgets/ui/frmInput.h"

using namespace Qt::StringLiterals;

namespace {

// "Все" (key 0) first, selected: a statement over every store unless one is chosen; nullopt when the
// stores cannot be read (said).
std::optional<QList<ListItem>> storesOrAll(Session& session)
{
    // With no stores in the database the list still holds the "Все" entry, so the question can be
    // asked; only a failed read stops the caller.
    auto items = StatementStores(session);
    if (items)
        items->prepend({ u"Все"_s, 0 });
    return items;
}

void balancesAtDate(CommandHost& host)
{
    Session& session = host.commandSession();
    const QString caption = u"Остатки продуктов на выбранную дату"_s;
    const auto items = storesOrAll(session);
    if (!items)
        return;
    // No refusal text is passed, so "Все" is accepted as an answer.
    const auto chosen = AskStoreThenDay(session, host.commandOwner(), caption, *items);
    if (!chosen)
        return;
    // Key 0 is turned into nullopt, the print function's way of saying no single store: 0 gives
    // nullopt, 7 gives 7.
    OpenSavedForm(session,
        PrintBalancesAtDate(
            session, chosen->store > 0 ? std::optional<qint64>(chosen->store) : std::nullopt, chosen->day));
}

void turnover(CommandHost& host, bool okud)
{
    Session& session = host.commandSession();
    // Counted before the stores are read, so a request that is then cancelled or fails still
    // counts. Moving this line down would change what the counter means.
    ++session.statementRequests.StatementRequestCount;
    const auto items = storesOrAll(session);
    if (!items)
        return;
    const ChoiceRequest request = PeriodWithStoreRequest(session, ChoiceMode::StockStatement,
        okud ? u"Оборотно-сальдовая ведомость (ОКУД 0504035)"_s : u"Оборотно-сальдовая ведомость"_s, *items);
    // The raw answer is passed on without testing DialogResult, because the conversion itself
    // yields nullopt for a cancelled dialog.
    const auto chosen = TurnoverRequestFrom(AskChoice(session, request, host.commandOwner()));
    if (!chosen)
        return;
    OpenSavedForm(session, okud ? PrintTurnoverOkud(session, *chosen) : PrintTurnoverStatement(session, *chosen));
}

// The shared path of three statements that differ only in caption and print function. `print` is a
// plain function pointer, so a new statement needs a function with exactly this signature, not a
// lambda with captures.
void storeAndProduct(CommandHost& host, const QString& caption, QString (*print)(Session&, const StoreProductRequest&))
{
    Session& session = host.commandSession();
    // The list has no "Все" entry here, unlike the one for balances and turnover.
    const auto items = StatementStores(session);
    if (!items)
        return;
    const ChoiceRequest request = PeriodWithStoreRequest(session, ChoiceMode::StoreProduct, caption, *items);
    const auto chosen = StoreProductRequestFrom(AskChoice(session, request, host.commandOwner()));
    if (!chosen)
        return;
    OpenSavedForm(session, print(session, *chosen));
}

// Asks for a period with the current month proposed; nullopt means there is no period to print
// for, and callers then stop.
std::optional<PrintPeriod> period(CommandHost& host, const QString& caption)
{
    const PrintPeriod month = CurrentMonth(host.commandSession().today());
    return AskPrintPeriod(host, caption, month.from, month.to);
}

void supplierTurnover(CommandHost& host)
{
    const auto chosen = period(host, u"Оборотно-сальдовая ведомость по поставщикам"_s);
    if (chosen)
        OpenSavedForm(host.commandSession(), PrintSupplierTurnover(host.commandSession(), chosen->from, chosen->to));
}

// Asks for the supplier first and the period second, so a missing supplier is refused before the
// person has to enter dates.
void supplierCard(CommandHost& host)
{
    Session& session = host.commandSession();
    const QString caption = u"Карточка поставщика"_s;
    ChoiceRequest request;
    // The store mode serves as a general choice of one item from a list. The items are suppliers
    // and the frame caption says so, hence ChosenIds[0] below is a supplier's key.
    request.mode = ChoiceMode::Store;
    request.caption = caption;
    request.frameCaption = u"Выберите поставщика:"_s;
    request.okCaption = u"OK"_s;
    const ListResult suppliers = ListItems(session.db(), ListCode::ListSuppliers, {});
    if (suppliers.failed) {
        session.prompt->message(ListReadFailedText(u"поставщиков"_s), Prompt::Icon::Warning);
        return;
    }
    request.items = suppliers.items;
    const ChoiceResult supplier = AskChoice(session, request, host.commandOwner());
    if (!supplier.DialogResult)
        return;
    // Accepting the dialog does not guarantee a selection, so a key of 0 or below is refused with
    // a message instead of being printed.
    if (supplier.ChosenIds[0] <= 0) {
        session.prompt->message(u"Не выбран поставщик. Карточка поставщика не создана."_s, Prompt::Icon::Warning);
        return;
    }
    const auto chosen = period(host, caption);
    if (chosen)
        OpenSavedForm(session, PrintSupplierCard(session, supplier.ChosenIds[0], chosen->from, chosen->to));
}

} // namespace

void RegisterStockStatementCommands(CommandHost& host)
{
    // The names are UTF-16 literals that fromUtf16 reads up to the terminating zero. The lambdas
    // capture only the host, by reference, so it must outlive the commands.
    for (const char16_t* item : { u"mnuStr1", u"mnuStr" })
        host.setCommand(QString::fromUtf16(item), [&host] { balancesAtDate(host); });
    for (const char16_t* item : { u"mnuObr", u"mnuObr1" })
        host.setCommand(QString::fromUtf16(item), [&host] { turnover(host, false); });
    // The store menu's item runs the reports menu's command, and so counts as its request.
    for (const char16_t* item : { u"mnuObr2", u"mnuObrOkud" })
        host.setCommand(QString::fromUtf16(item), [&host] { turnover(host, true); });
    for (const char16_t* item : { u"mnuVedPos", u"mnuObrPos" })
        host.setCommand(QString::fromUtf16(item), [&host] { supplierTurnover(host); });
    host.setCommand(u"mnuCardPost"_s, [&host] { supplierCard(host); });
    // Both names of a pair get the same caption and print function, so the two menus cannot drift
    // apart.
    for (const char16_t* item : { u"mnuOtJ", u"mnuJur" })
        host.setCommand(QString::fromUtf16(item),
            [&host] { storeAndProduct(host, u"Журнал учета движения товаров на складе"_s, PrintStockJournal); });
    for (const char16_t* item : { u"MnuBookUsch", u"MnuBookUschOtch" })
        host.setCommand(QString::fromUtf16(item),
            [&host] { storeAndProduct(host, u"Книга учета материальных ценностей"_s, PrintMaterialBook); });
    for (const char16_t* item : { u"mnuOtV", u"mnuVedost" })
        host.setCommand(QString::fromUtf16(item), [&host] {
            storeAndProduct(host, u"Ведомость учета остатков продуктов и товаров на складе"_s, PrintBalanceStatement);
        });
}
