#include "planmenu/PlanDaysMenu.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "common/Version.h"
#include "planmenu/PlanDays.h"
#include "runstate/Session.h"
#include "sql/Sql.h"

#include <limits>

std::optional<int> TypedDayCount(const QString& typed)
{
    // A number of days is a whole count: a fraction or a negative number is none, never rounded.
    const std::optional<qint64> whole = TypedNumbers::typedWhole(typed, std::numeric_limits<qint16>::max());
    if (!whole)
        return std::nullopt;
    return static_cast<int>(*whole);
}

bool PlanDaysMenuCommand(Session& session)
{
    Database* db = session.db();
    if (!db || !session.prompt)
        return false;
    Prompt& prompt = *session.prompt;
    const std::optional<qint64> existing = CountRows(db, QStringLiteral("SELECT id FROM days"));
    // Days of some type of menu already exist, or they cannot be counted: the list tells the rest.
    if (!existing || *existing > 0)
        return true;
    const std::optional<QString> answer
        = prompt.input(QStringLiteral("Введите количество дней, на которое Вы будете составлять план-меню (например, "
                                      "для 10-дневного меню введите 10)."),
            ApplicationTitle, QStringLiteral("10"));
    if (!answer || answer->isEmpty())
        return false;
    const std::optional<int> count = TypedDayCount(*answer);
    if (!count || *count == 0)
        return prompt.ask(QStringLiteral("Не введено количество дней! Открыть справочник плановых дней?"),
                   Prompt::Buttons::YesNo, Prompt::Icon::Warning)
            == Prompt::Answer::Yes;
    if (*count < 1)
        return true;
    // The days belong to the first type of menu; without one they would belong to no plan-menu.
    const LookupResult typeMenu
        = LookupValue(db, QStringLiteral("SELECT id FROM type_menu ORDER BY id LIMIT 1"), QStringLiteral("id"));
    if (typeMenu.noRow()) {
        prompt.message(QStringLiteral("Справочник типов меню пуст: плановые дни не созданы. Сначала заполните "
                                      "справочник \"Типы меню\"."),
            Prompt::Icon::Warning);
        return true;
    }
    if (typeMenu.failed()) {
        prompt.message(
            QStringLiteral("Не удалось прочитать типы меню. Плановые дни не добавлены."), Prompt::Icon::Warning);
        return true;
    }
    // A failure has been told by the service; the list still opens, showing what there is.
    static_cast<void>(CreatePlanDays(session, typeMenu.id(), *count));
    return true;
}
