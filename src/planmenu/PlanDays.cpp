#include "planmenu/PlanDays.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/Session.h"
#include "common/Sql.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

const QString kWriteFailed = QStringLiteral("Не удалось создать плановые дни: изменения не внесены.");

} // namespace

namespace PlanDays {

std::optional<int> ParseDayCount(const QString& typed)
{
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const double whole = Rounding::roundEven(number, 0);
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<int>(whole);
}

bool AppendPlanDays(Database& db, qint64 typeMenu, int count)
{
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    // A day of no type of menu would belong to no plan-menu.
    const LookupResult type
        = LookupValue(&db, QStringLiteral("SELECT id FROM type_menu WHERE id = ?"), QStringLiteral("id"), { typeMenu });
    if (!type.hasValue())
        return false;
    for (int i = 1; i <= count; ++i) {
        if (!Sql::execute(db, QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES (?, ?)"),
                { QStringLiteral("День ") + QString::number(i), typeMenu }))
            return false;
    }
    return guard.commit();
}

} // namespace PlanDays

PlanDaysResult CreatePlanDays(Session& session, qint64 typeMenu, int count)
{
    Database* db = session.db();
    if (!db)
        return { false, true };
    Prompt& prompt = *session.prompt;
    const std::optional<qint64> existing
        = CountRows(db, QStringLiteral("SELECT id FROM days WHERE id_type_menu = ?"), { typeMenu });
    if (!existing) {
        prompt.message(kWriteFailed, Prompt::Icon::Critical);
        return { false, true };
    }
    if (*existing > 0)
        return {};
    if (count == 0) {
        const QString name = LookupValue(
            db, QStringLiteral("SELECT tname FROM type_menu WHERE id = ?"), QStringLiteral("tname"), { typeMenu })
                                 .text();
        const std::optional<QString> answer
            = prompt.input(QStringLiteral("Введите количество дней, на которое Вы будете составлять план-меню \"")
                    + name + QStringLiteral("\" (например, для 10-дневного меню введите 10)."),
                QStringLiteral("10"));
        if (!answer || answer->isEmpty())
            return {};
        // A text that is no number is as good as no number of days.
        const std::optional<int> typed = PlanDays::ParseDayCount(*answer);
        if (!typed || *typed == 0) {
            prompt.message(QStringLiteral("Не введено количество дней!"), Prompt::Icon::Warning);
            return {};
        }
        count = *typed;
    }
    if (count <= 0)
        return {};
    if (!PlanDays::AppendPlanDays(*db, typeMenu, count)) {
        prompt.message(kWriteFailed, Prompt::Icon::Critical);
        return { false, true };
    }
    return { true, false };
}

bool PlanDaysMenuCommand(Session& session)
{
    Database* db = session.db();
    if (!db)
        return false;
    Prompt& prompt = *session.prompt;
    const std::optional<qint64> existing = CountRows(db, QStringLiteral("SELECT id FROM days"));
    // Days of some type of menu already exist, or they cannot be counted: the list tells the rest.
    if (!existing || *existing > 0)
        return true;
    const std::optional<QString> answer
        = prompt.input(QStringLiteral("Введите количество дней, на которое Вы будете составлять план-меню (например, "
                                      "для 10-дневного меню введите 10)."),
            QStringLiteral("10"));
    if (!answer || answer->isEmpty())
        return false;
    const std::optional<int> count = PlanDays::ParseDayCount(*answer);
    if (!count || *count == 0)
        return prompt.ask(QStringLiteral("Не введено количество дней! Открыть справочник плановых дней?"),
                   Prompt::Buttons::YesNo, Prompt::Icon::Warning)
            == Prompt::Answer::Yes;
    if (*count < 1)
        return true;
    // The days belong to the first type of menu; without one they would belong to no plan-menu.
    const LookupResult typeMenu
        = LookupValue(db, QStringLiteral("SELECT id FROM type_menu ORDER BY id LIMIT 1"), QStringLiteral("id"));
    if (!typeMenu.hasValue()) {
        prompt.message(typeMenu.failed()
                ? kWriteFailed
                : QStringLiteral("Справочник типов меню пуст: плановые дни не созданы. Сначала заполните справочник "
                                 "\"Типы меню\"."),
            Prompt::Icon::Warning);
        return true;
    }
    if (!PlanDays::AppendPlanDays(*db, typeMenu.id(), *count))
        prompt.message(kWriteFailed, Prompt::Icon::Critical);
    return true;
}
