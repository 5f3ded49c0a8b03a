/*
 * Takes a plan-menu analysis from the choice of menu type to the closing log line. LaunchAnalysis
 * holds the AnalysisOpening on its stack, PrepareAnalysis fills it, and the opened window can
 * reach it through the session's AnalysisExchange pointer while the callback runs.
 * PlanMenuAnalysisRefusal stands apart: LaunchAnalysis does not call it, so a caller that wants
 * those two checks has to ask before launching.
 */
#include "planmenu/AnalysisLaunch.h"

#include "common/Prompt.h"
#include "openings/AnalysisOpening.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/InfSwitch.h"
#include "sql/ListCodes.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"

#include <QScopedValueRollback>

namespace {

// The key does not depend on the kind of analysis, so a type chosen for one kind is preselected
// for the others too.
const QString LastMenuTypeKey = QStringLiteral("an");

// Without a prompt nothing is told, but the callers still return false, so the analysis stops
// either way.
void warn(Session& session, const QString& text)
{
    if (session.prompt)
        session.prompt->message(text, Prompt::Icon::Warning);
}

// The menu types offered: every one, or for the distribution those planned by meals (status 2).
std::optional<QList<ListItem>> offeredMenuTypes(Database& db, PlanMenuAnalysis kind)
{
    // The shared list knows no status filter here, so the distribution reads type_menu itself and
    // the other kinds take the common list.
    if (kind != PlanMenuAnalysis::Distribution) {
        const ListResult list = ListItems(&db, ListCode::ListMenuTypes, {});
        if (list.failed)
            return std::nullopt;
        return list.items;
    }
    QList<ListItem> items;
    // The query gives the id first and the label second, while a ListItem takes the label first,
    // hence the swapped column indexes.
    const bool ok = Sql::forEachRow(db,
        QStringLiteral("SELECT id, %1 FROM type_menu WHERE status = 2 ORDER BY id").arg(MenuTypeLabelSql()), {},
        [&](const QSqlQuery& row) {
            items.append({ row.value(1).toString(), row.value(0).toLongLong() });
        });
    // Rows gathered before a failure are dropped, so nullopt means an unreadable table and an
    // empty list means no suitable menu type.
    if (!ok)
        return std::nullopt;
    return items;
}

// Whether the check's query has a row; a check that cannot run does not stop the analysis.
bool present(Database& db, const QString& sql, const QVariantList& params)
{
    const std::optional<qint64> rows = CountRows(&db, sql, params);
    return !rows || *rows > 0;
}

} // namespace

WindowState AnalysisWindowState(PlanMenuAnalysis kind)
{
    // There is no default label, so a compiler that warns of unhandled enumerators can point out a
    // new kind; Distribution leaves the switch for the final return.
    switch (kind) {
    case PlanMenuAnalysis::Repeats:
        return WindowState::RepeatsAnalysis;
    case PlanMenuAnalysis::Products:
        return WindowState::ProductsAnalysis;
    case PlanMenuAnalysis::Nutrients:
        return WindowState::NutrientAnalysis;
    case PlanMenuAnalysis::Distribution:
        break;
    }
    return WindowState::DistributionAnalysis;
}

QString AnalysisStartLogLine(PlanMenuAnalysis kind)
{
    switch (kind) {
    case PlanMenuAnalysis::Repeats:
        return QStringLiteral("Формирование анализа ПМ на повтор блюд");
    case PlanMenuAnalysis::Products:
        return QStringLiteral("Формирование анализа ПМ продукты в блюдах");
    case PlanMenuAnalysis::Nutrients:
        return QStringLiteral("Формирование анализа ПМ");
    case PlanMenuAnalysis::Distribution:
        break;
    }
    return QStringLiteral("Формирование анализа ПМ распределения пищевых веществ и энергии");
}

// Products and Nutrients share one closing text, so a products analysis cannot be told from a
// nutrients one by its end line alone.
QString AnalysisEndLogLine(PlanMenuAnalysis kind)
{
    switch (kind) {
    case PlanMenuAnalysis::Repeats:
        return QStringLiteral("Окончание анализа ПМ на повтор блюд");
    case PlanMenuAnalysis::Products:
    case PlanMenuAnalysis::Nutrients:
        return QStringLiteral("Окончание анализа ПМ");
    case PlanMenuAnalysis::Distribution:
        break;
    }
    return QStringLiteral("Окончание анализа ПМ на колорийности");
}

// The menu type, the start line and CurrentWindowState are set before the data checks run. A false
// return therefore does not mean an untouched session: after a refusal by those checks the start
// is logged and the new window code stays.
bool PrepareAnalysis(Session& session, PlanMenuAnalysis kind, AnalysisOpening& opening, std::optional<qint64> menuType)
{
    Database* db = session.db();
    if (!db)
        return false;
    if (!menuType) {
        const std::optional<QList<ListItem>> items = offeredMenuTypes(*db, kind);
        if (!items)
            return false;
        if (items->isEmpty()) {
            warn(session, QStringLiteral("Не заполнен справочник \"Типы меню\". Анализ меню невозможен."));
            return false;
        }
        // Missing settings count as no stored choice. A stored "7" preselects the item with key 7;
        // an empty text preselects the first item, which exists because the empty list was turned
        // away above.
        const QString last = session.settings ? session.settings->text(Settings::User, LastMenuTypeKey) : QString();
        const qint64 preselect = last.isEmpty() ? items->first().data : last.toLongLong();
        const std::optional<qint64> chosen = session.prompt
            ? session.prompt->chooseItemFrom(
                QStringLiteral("Анализ плана-меню"), QStringLiteral("Выберите план-меню"), *items, preselect)
            : std::nullopt;
        // OK with nothing chosen analyses nothing, as Cancel does.
        if (!chosen || *chosen < 0)
            return false;
        menuType = *chosen;
        // Remembered only when the person chose, so a type given by the caller leaves the stored
        // one alone. It is stored before the checks, so a type refused below is still preselected
        // next time.
        if (session.settings)
            session.settings->setValue(Settings::User, LastMenuTypeKey, QString::number(*menuType));
    }
    opening.MenuType = *menuType;
    session.log().write(AnalysisStartLogLine(kind));
    session.CurrentWindowState = AnalysisWindowState(kind);

    // The join needs a dish row behind a day: a menu type with days but no dishes in them is
    // refused. LIMIT 1 suffices because only presence matters.
    if (!present(*db,
            QStringLiteral("SELECT plan_menu.id FROM plan_menu JOIN days ON plan_menu.id_day = days.id "
                           "WHERE days.id_type_menu = ? LIMIT 1"),
            { *menuType })) {
        warn(session, QStringLiteral("Невозможно выполнить анализ, так как выбранное Вами план-меню не заполнено."));
        return false;
    }
    // A norm counts when its eater type belongs to this menu type with a non-zero status and it
    // names a product; rows with NULL in those columns fail the comparisons and do not count.
    if (kind == PlanMenuAnalysis::Nutrients
        && !present(*db,
            QStringLiteral(
                "SELECT norms.id FROM type_eating JOIN norms ON type_eating.id = norms.id_type_eating "
                "WHERE type_eating.status <> 0 AND type_eating.id_type_menu = ? AND id_product <> 0 LIMIT 1"),
            { *menuType })) {
        warn(session,
            QStringLiteral("Невозможно выполнить анализ плана-меню, так как на выбранный Вами тип меню не введены "
                           "нормы питания."));
        return false;
    }
    // The query takes no menu type: one distribution row tied to an existing meal is enough for
    // any plan-menu.
    if (kind == PlanMenuAnalysis::Distribution
        && !present(*db,
            QStringLiteral(
                "SELECT rasps_call.IDRC FROM eating JOIN rasps_call ON eating.id = rasps_call.id_eating LIMIT 1"),
            {})) {
        warn(session,
            QStringLiteral("Невозможно выполнить анализ распределения пищевых веществ и энергии плана-меню, так как "
                           "справочник \"Распределение пищевых веществ и энергии\" не заполнен."));
        return false;
    }
    return true;
}

// Both conditions treat an unreadable value as a reason to refuse, the opposite of present(),
// which lets a failed check pass. Repeats and Products are never refused here.
std::optional<AnalysisRefusal> PlanMenuAnalysisRefusal(Database* db, PlanMenuAnalysis kind, qint64 menuType)
{
    if (kind == PlanMenuAnalysis::Nutrients && !InfSwitch(db, QStringLiteral("norms")).value_or(false)) {
        return AnalysisRefusal { QStringLiteral(
                                     "Выполнить анализ плана-меню на соответствие нормам питания невозможно, так как "
                                     "отключен параметр \"Использовать справочник \"Нормы питания\" в настройках "
                                     "программы."),
            Prompt::Icon::Warning };
    }
    // Only a plan-menu placed by meals has meals to distribute over.
    if (kind == PlanMenuAnalysis::Distribution
        && ReadMenuComposition(db, menuType).value_or(MenuComposition::None) != MenuComposition::ByMeals) {
        return AnalysisRefusal { QStringLiteral("Анализ распределения пищевых веществ и энергии можно выполнить только "
                                                "для плана-меню по приемам пищи!"),
            Prompt::Icon::Information };
    }
    return std::nullopt;
}

void LaunchAnalysis(
    Session& session, PlanMenuAnalysis kind, std::optional<qint64> menuType, const std::function<void()>& openWindow)
{
    // Declared outside the inner block so that it outlives the pointer to it held in the session.
    AnalysisOpening opening;
    if (!PrepareAnalysis(session, kind, opening, menuType))
        return;
    {
        // Puts the previous pointer back when the block ends, also on an exception, so the session
        // never keeps the address of a finished launch.
        const QScopedValueRollback<const AnalysisOpening*> exchange(session.AnalysisExchange, &opening);
        openWindow();
    }
    session.log().write(AnalysisEndLogLine(kind));
}
