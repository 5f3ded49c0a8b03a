#include "documents/ParentsMenu.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "documents/DocumentLayout.h"
#include "menureq/MenuReqMoney.h"
#include "reference/DishPrintouts.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QDebug>
#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

int columnOf(const Documents::Layout& layout, const QString& field)
{
    for (qsizetype i = 0; i < layout.columns.size(); ++i)
        if (layout.columns.at(i).field == field)
            return static_cast<int>(i);
    return -1;
}

// The price of a portion of each line: its dish's cost in the day menu's saved menu-requirement when
// there is one, else the line's own price as its editor shows it; nullopt when something cannot be read
// (logged).
std::optional<QList<Kopecks>> pricesAsTheForms(Session& session, qint64 dayMenu, const QList<QStringList>& lines)
{
    Database& db = *session.db();
    const Documents::Layout layout = Documents::LayoutOf(WindowState::DayMenus, QString());
    const int price = columnOf(layout, u"sum"_s);
    const int type = columnOf(layout, u"te_id"_s);
    const int point = columnOf(layout, u"dmp_id"_s);
    if (price < 0 || type < 0 || point < 0)
        return std::nullopt;
    const auto saved = Sql::firstRow(
        db, u"SELECT IDM, ifnull(IDSkl, 0) FROM menutm WHERE ID_day_menu = ? ORDER BY IDTM"_s, { dayMenu });
    if (saved.failed)
        return std::nullopt;
    QList<Kopecks> prices;
    if (!saved.row) {
        // The editor shows each price to the kopeck: a text that is no such sum is not taken for one.
        for (const QStringList& cells : lines) {
            const std::optional<double> shown = TypedNumbers::regionalNumber(cells.value(price));
            if (!shown) {
                qWarning().noquote() << "The price of a day menu's line is no sum:" << cells.value(price);
                return std::nullopt;
            }
            prices << Kopecks::ofSum(*shown);
        }
        return prices;
    }
    struct Served {
        qint64 meal = 0;
        qint64 dish = 0;
    };
    QHash<qint64, Served> points;
    if (!Sql::forEachRow(db,
            u"SELECT id, ifnull(id_eating, 0), id_card_recipe FROM day_menu_point "
            u"WHERE id_day_menu = ?"_s,
            { dayMenu }, [&](const QSqlQuery& q) {
                points.insert(q.value(0).toLongLong(), { q.value(1).toLongLong(), q.value(2).toLongLong() });
            }))
        return std::nullopt;
    const auto costs
        = MenuReqDishCosts(session, dayMenu, saved.row->value(0).toLongLong(), saved.row->value(1).toLongLong());
    if (!costs)
        return std::nullopt;
    for (const QStringList& cells : lines) {
        const Served served = points.value(cells.value(point).toLongLong());
        const qint64 eaterType = cells.value(type).toLongLong();
        // A menu-requirement of a day menu by dish categories keeps no meal.
        auto cost = costs->find({ eaterType, served.meal, served.dish });
        if (cost == costs->end())
            cost = costs->find({ eaterType, 0, served.dish });
        prices << (cost == costs->end() ? Kopecks() : cost->second);
    }
    return prices;
}

} // namespace

QString PrintDayMenuForParents(
    Session& session, qint64 dayMenu, const QDate& date, QList<QStringList> lines, bool withCost)
{
    const auto prices = withCost && session.db() ? pricesAsTheForms(session, dayMenu, lines)
                                                 : std::optional<QList<Kopecks>>(QList<Kopecks>());
    if (!prices) {
        session.prompt->message(u"Меню для родителей не напечатано: не удалось прочитать стоимость блюд по "
                                u"меню-требованию дня."_s,
            Prompt::Icon::Warning);
        return {};
    }
    return PrintParentsMenu(session, date, lines, *prices, withCost);
}
