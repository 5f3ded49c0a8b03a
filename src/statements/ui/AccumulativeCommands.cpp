/*
 * Binds menu item names to four operations: accumulative statements, the inventory list, the
 * comparison statement and the transfer waybill. RegisterAccumulativeCommands stores a lambda per
 * item. When run, the lambda takes the Session from the host, asks its questions in modal dialogs,
 * and hands the path returned by a Print function to OpenSavedForm. Cancelling a question ends the
 * command quietly. The inventory and the comparison share askStoreAtDate, and the store list read
 * for the question also supplies the store's name for the printout.
 */
#include "statements/ui/AccumulativeCommands.h"

#include "common/Prompt.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sql/ListCodes.h"
#include "statements/AccumulativePrint.h"
#include "statements/ComparisonStatement.h"
#include "statements/InventoryPrint.h"
#include "statements/TransferWaybill.h"
#include "statements/ui/ComparisonDialog.h"
#include "statements/ui/StatementChoices.h"
#include "statements/ui/TransferWaybillDialog.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/PrintCommands.h"
#include "widgets/ui/frmInput.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The stores to choose from; nullopt (said) when there is none or they cannot be read.
std::optional<QList<ListItem>> stores(Session& session)
{
    // An unreadable list has already been reported by StatementStores and passes through as
    // nullopt. The empty list is the case added here, so a caller that gets a value has at least
    // one store to offer.
    auto items = StatementStores(session);
    if (items && items->isEmpty()) {
        session.prompt->message(u"Не заведено ни одного склада."_s, Prompt::Icon::Warning);
        return std::nullopt;
    }
    return items;
}

// Finds the text by a linear search on the key, so the printed name is the one the person saw in
// the list. A key that is not in the list gives an empty string.
QString storeName(const QList<ListItem>& items, qint64 key)
{
    for (const ListItem& item : items)
        if (item.data == key)
            return item.text;
    return {};
}

// One body serves the twelve menu items: `expense` and `form` pick the dialog's title and are
// passed on to the print function. The store list must live until the end, because the name is
// looked up in it after the answer.
void accumulative(CommandHost& host, bool expense, AccumulativeForm form)
{
    Session& session = host.commandSession();
    const auto items = stores(session);
    if (!items)
        return;
    const ChoiceRequest request
        = PeriodWithStoreRequest(session, ChoiceMode::StoreProduct, AccumulativeTitle(expense, form), *items);
    const ChoiceResult answer = AskChoice(session, request, host.commandOwner());
    if (!answer.DialogResult)
        return;
    AccumulativeRequest statement;
    statement.expense = expense;
    statement.from = answer.DateFrom;
    statement.to = answer.DateTo;
    // In this mode the first chosen id is the store and the second the product. A negative product
    // id is raised to 0, so -1 becomes 0 while 15 stays 15.
    statement.store = answer.ChosenIds[0];
    statement.product = std::max<qint64>(answer.ChosenIds[1], 0);
    OpenSavedForm(session, PrintAccumulativeStatement(session, statement, form, storeName(*items, statement.store)));
}

// Carries the name beside the key, so that the callers need not keep the store list to title their
// output.
struct StoreAtDate {
    qint64 store = 0;
    QString name;
    QDate date;
};

// The store and the date of an inventory, asked one after the other.
std::optional<StoreAtDate> askStoreAtDate(CommandHost& host, const QString& caption)
{
    Session& session = host.commandSession();
    const auto items = stores(session);
    if (!items)
        return std::nullopt;
    // Passing the refusal text makes a store compulsory: an answer with key 0 or below is refused
    // before the day is asked, so the key returned below is positive.
    const auto chosen = AskStoreThenDay(
        session, host.commandOwner(), caption, *items, u"Выберите склад, по которому составить ведомость."_s);
    if (!chosen)
        return std::nullopt;
    return StoreAtDate { chosen->store, storeName(*items, chosen->store), chosen->day };
}

void inventory(CommandHost& host)
{
    Session& session = host.commandSession();
    const auto chosen = askStoreAtDate(host, u"Инвентаризационная ведомость"_s);
    if (chosen)
        OpenSavedForm(session, PrintInventoryList(session, chosen->store, chosen->name, chosen->date));
}

void comparison(CommandHost& host)
{
    Session& session = host.commandSession();
    const QString caption = u"Сличительная ведомость"_s;
    const auto chosen = askStoreAtDate(host, caption);
    // The connection is tested here because the read below dereferences it. Without one the
    // command ends before any rows are read.
    if (!chosen || !session.db())
        return;
    // The result has two unhappy cases that are told apart: nullopt is a failed read and is
    // reported as such, while an empty vector is a good read of a store with no stock on that day.
    const auto rows = ReadInventoryRows(*session.db(), chosen->store, chosen->date);
    if (!rows) {
        PrintReadFailed(*session.prompt, ReportKind::StockReport, u"остатки продуктов"_s);
        return;
    }
    if (rows->empty()) {
        session.prompt->message(u"На выбранную дату на складе нет остатков продуктов."_s, Prompt::Icon::Information);
        return;
    }
    ComparisonDialog counts(session, *rows,
        caption + u": "_s + chosen->name + u" на "_s + chosen->date.toString(u"dd.MM.yyyy"_s), host.commandOwner());
    if (counts.exec() != QDialog::Accepted)
        return;
    // The counts are matched to the rows by position, so the same unchanged `rows` must go to the
    // dialog and to the print function.
    OpenSavedForm(session, PrintComparisonStatement(session, chosen->name, chosen->date, *rows, counts.counts()));
}

void waybill(CommandHost& host)
{
    Session& session = host.commandSession();
    // The current month is only the starting period; the person can change both dates in the
    // dialog.
    const PrintPeriod month = CurrentMonth(session.today());
    TransferWaybillDialog choice(session, month.from, month.to, host.commandOwner());
    // The document is an optional that is dereferenced below, so it is tested along with the
    // dialog's result. The department may be empty and does not stop the printing.
    if (choice.exec() != QDialog::Accepted || !choice.document())
        return;
    OpenSavedForm(session, PrintTransferWaybill(session, *choice.document(), choice.department()));
}

} // namespace

void RegisterAccumulativeCommands(CommandHost& host)
{
    // Items listed together run one operation; the expense switch is set for the statements of expense.
    const struct {
        // The menu item's name, the key under which the host files the command.
        const char* item;
        bool expense;
        AccumulativeForm form;
    } statements[] = {
        { "mnuOtN2", true, AccumulativeForm::Plain },
        { "mnuVed1", true, AccumulativeForm::Plain },
        { "mnuOtN4", false, AccumulativeForm::Plain },
        { "mnuVed3", false, AccumulativeForm::Plain },
        { "mnuOtN1", true, AccumulativeForm::RunningTotal },
        { "mnuVed", true, AccumulativeForm::RunningTotal },
        { "mnuOtN3", false, AccumulativeForm::RunningTotal },
        { "mnuVed2", false, AccumulativeForm::RunningTotal },
        { "mnuVedNacopOKUD", false, AccumulativeForm::Okud },
        { "mnuVedPOKUD", false, AccumulativeForm::Okud },
        { "mnuVedROKUD1", true, AccumulativeForm::Okud },
        { "mnuVedROKUD", true, AccumulativeForm::Okud },
    };
    // The two switches are copied into locals and captured by value, since the table is gone once
    // this function returns. The host is captured by reference and must outlive the commands it
    // holds.
    for (const auto& s : statements) {
        const bool expense = s.expense;
        const AccumulativeForm form = s.form;
        host.setCommand(QString::fromUtf8(s.item), [&host, expense, form] { accumulative(host, expense, form); });
    }
    host.setCommand(u"mnuInVed"_s, [&host] { inventory(host); });
    for (const QString& item : { u"mnuSlVedSkl"_s, u"mnuSlVed"_s })
        host.setCommand(item, [&host] { comparison(host); });
    for (const QString& item : { u"mnuSSS"_s, u"mnuNaklSkl"_s })
        host.setCommand(item, [&host] { waybill(host); });
}
