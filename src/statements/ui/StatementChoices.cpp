/*
 * Holds the questions shared by the store statements. Callers read the stores first, then pass
 * that list either to PeriodWithStoreRequest, which only builds a request for the caller to ask,
 * or to AskStoreThenDay, which runs two dialogs itself.
 */
#include "statements/ui/StatementChoices.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "widgets/ui/PrintCommands.h"

std::optional<QList<ListItem>> StatementStores(Session& session)
{
    // A failed read is kept apart from an empty list: an empty list is returned as a value, and
    // the caller decides what it means.
    const ListResult list = ListItems(session.db(), ListCode::ListStores, {});
    if (list.failed) {
        session.prompt->message(ListReadFailedText(QStringLiteral("складов")), Prompt::Icon::Warning);
        return std::nullopt;
    }
    return list.items;
}

ChoiceRequest PeriodWithStoreRequest(
    Session& session, ChoiceMode mode, const QString& caption, const QList<ListItem>& stores)
{
    ChoiceRequest request;
    request.mode = mode;
    request.caption = caption;
    request.items = stores;
    const PrintPeriod month = CurrentMonth(session.today());
    request.first = month.from;
    request.second = month.to;
    return request;
}

std::optional<StoreAndDay> AskStoreThenDay(
    Session& session, QWidget* owner, const QString& caption, const QList<ListItem>& stores, const QString& noStore)
{
    ChoiceRequest storeRequest;
    storeRequest.mode = ChoiceMode::Store;
    storeRequest.caption = caption;
    storeRequest.okCaption = QStringLiteral("OK");
    storeRequest.items = stores;
    const ChoiceResult store = AskChoice(session, storeRequest, owner);
    if (!store.DialogResult)
        return std::nullopt;
    // With an empty `noStore` this test is skipped, so key 0 goes back to the caller as a valid
    // answer meaning no particular store.
    if (!noStore.isEmpty() && store.ChosenIds[0] <= 0) {
        session.prompt->message(noStore, Prompt::Icon::Warning);
        return std::nullopt;
    }
    ChoiceRequest dayRequest;
    dayRequest.mode = ChoiceMode::Day;
    dayRequest.caption = caption;
    dayRequest.frameCaption = QStringLiteral("Выберите дату:");
    dayRequest.first = session.today();
    const ChoiceResult day = AskChoice(session, dayRequest, owner);
    // An accepted answer with an invalid date is treated like a cancel, without a message, so a
    // returned day is valid.
    if (!day.DialogResult || !day.DateFrom.isValid())
        return std::nullopt;
    return StoreAndDay { store.ChosenIds[0], day.DateFrom };
}
