/*
 * Guards the loss periods of a product, and puts the exact value or interval typed on a card into
 * the right columns. The first rule compares the chosen period with the product's stored ones and
 * refuses an overlap before the write. The second updates the row again after the write, because
 * two card fields share one column there and the chosen option has to decide between them.
 */
#include "recordcard/rules/SeasonAndVolumeRules.h"

#include "common/WindowState.h"
#include "nutrition/Season.h"
#include "recordcard/CardModel.h"
#include "recordcard/RecordSaver.h"
#include "recordcard/rules/RuleSupport.h"
#include "sql/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace RuleSupport;

bool SeasonPeriodRule::checkBeforeWrite(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    const auto product = key(m, u"id_product"_s);
    const auto dayStart = key(m, u"day_n"_s);
    const auto monthStart = key(m, u"mes_n"_s);
    const auto dayEnd = key(m, u"day_o"_s);
    const auto monthEnd = key(m, u"mes_o"_s);
    // A period with a part left unchosen cannot be compared, so it passes here.
    if (!product || !dayStart || !monthStart || !dayEnd || !monthEnd)
        return true;
    const SeasonDays period { static_cast<int>(*dayStart), static_cast<int>(*monthStart), static_cast<int>(*dayEnd),
        static_cast<int>(*monthEnd) };
    bool overlap = false;
    const bool read = Sql::forEachRow(ctx.db,
        u"SELECT DAY_N, MES_N, DAY_O, MES_O FROM sezon WHERE id_product = ? AND idsez <> ?"_s,
        { *product, ownRow(ctx) }, [&](const QSqlQuery& q) {
            const SeasonDays stored { q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt() };
            overlap = overlap || SeasonPeriodsOverlap(period, stored);
        });
    // A failed read can leave `overlap` false, which would look like a free period, so the failure
    // is tested first.
    if (!read)
        return checkFailed(ctx);
    if (overlap)
        return refuse(ctx,
            u"Для продукта "_s + quoted(text(m, u"id_product"_s))
                + u" в выбранный период уже введено значение процента потерь. Выберите другой период."_s,
            u"day_n"_s);
    return true;
}

bool ExactOrIntervalRule::afterWrite(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    if (ctx.recordId <= 0 || !m.CardChanged)
        return true;
    const bool volumes = ctx.mode == WindowState::DishVolumes;
    const QString first = volumes ? u"objemMin"_s : u"proz1"_s;
    const QString second = volumes ? u"objemMax"_s : u"proz2"_s;
    // The exact value is the first field of the column, the interval's start the second one.
    const bool exact = checked(m, u"status"_s, 0);
    // A field the card lacks gives a null value, and the UPDATE then stores NULL.
    const auto stored = [&](const QString& column, int nth) {
        const int i = field(m, column, nth);
        return i < 0 ? QVariant() : StoredValue(m, i);
    };
    QString sql = u"UPDATE %1 SET status = ?, %2 = ?"_s.arg(volumes ? u"SOBBLUD"_s : u"RASPS_CALL"_s, first);
    // With the exact option ticked, status is stored as false and the first column takes its field
    // 0; otherwise status is true and it takes field 1. Values are appended in the order of the
    // question marks: status, first column, second column for an interval, row key.
    QVariantList params { Sql::boolValue(!exact), stored(first, exact ? 0 : 1) };
    // In the exact case the second value stays as the write left it from its own field.
    if (!exact) {
        sql += u", %1 = ?"_s.arg(second);
        params << stored(second, 0);
    }
    sql += u" WHERE %1 = ?"_s.arg(volumes ? u"idSO"_s : u"IDRC"_s);
    params << ctx.recordId;
    if (!Sql::execute(ctx.db, sql, params))
        return refuseFailed(ctx, u"Не удалось сохранить значение или интервал записи."_s);
    return true;
}
