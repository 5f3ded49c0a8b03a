#include "statements/ui/StatementChoices.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "widgets/ui/PrintCommands.h"

std::optional<QList<ListItem>> StatementStores(Session& session)
{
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
