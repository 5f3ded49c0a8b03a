/*
 * Computes what a day of feeding one person cost per type of eaters and, on request, what it was
 * planned to cost, and prints this as two statements. Both print functions go through readReport,
 * which loads the issued rations, has EaterDays build the rows and total, and tells the person
 * when there is nothing to print. PrintEaterDays leaves the plans out, while PrintCostDeviation
 * asks for them and compares them through DeviationFrom. Nested optionals run through the plan
 * code: an empty outer one is a failed read that ends the report, an empty inner one means that no
 * plan exists.
 */
#include "reports/EaterDays.h"

#include "common/Rounding.h"
#include "money/Money.h"
#include "nutrition/PlanMenuCost.h"
#include "printing/PlainForm.h"
#include "reports/ReportSheets.h"
#include "runstate/Session.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

using Rounding::roundEven;

const QString NoPlanText = u"план не задан"_s;

// Used for the costs per row, per day and in total, so that actual and plan are compared in whole
// kopecks.
double money(double x)
{
    return RoundToKopeck(x);
}

// The planned cost of a day of the plan-menu of `menuType` for the type: nullopt inside when the menu
// has no planned day.
std::optional<std::optional<double>> planMenuDay(Session& session, qint64 menuType, qint64 type)
{
    // The number of the menu's days is the divisor below, so a menu without days has to leave
    // before the cost is worked out.
    const auto days = CountRows(session.db(), u"SELECT id FROM days WHERE id_type_menu = ?"_s, { menuType });
    if (!days)
        return std::nullopt;
    if (*days == 0)
        return std::optional<double>();
    const auto cost = PlanMenuCost(session, menuType, type, PlanMenuCostScope::PlanMenu);
    if (!cost)
        return std::nullopt;
    // The cost of the whole menu spread evenly over its days: 2100 roubles over 14 days make 150 a
    // day.
    return std::optional<double>(money(cost->PlanMenuCostTotal / double(*days)));
}

// The fixed planned cost of a day for the type: the latest set on or before the day; nullopt inside
// when none is set (no row, or a row without a cost).
std::optional<std::optional<double>> fixedPlanOfDay(Database& db, qint64 type, const QDate& day)
{
    // With costs set on 1 March and 15 March, 10 March takes the first, 15 March already the
    // second, and a day in February has none.
    const LookupResult cost
        = LookupValue(&db, u"SELECT stoim FROM plstoim WHERE id_type_eating = ? AND pldate <= ? ORDER BY pldate DESC"_s,
            u"stoim"_s, { type, Sql::dateValue(day) });
    if (cost.failed())
        return std::nullopt;
    // A blank cost counts as not set; taken as 0 it would pass for a plan of nothing.
    if (!cost.hasValue() || cost.text().trimmed().isEmpty())
        return std::optional<double>();
    return std::optional<double>(cost.number(0));
}

} // namespace

// A positive result means dearer than planned: 165 against 150 gives 15 roubles and 10 percent.
// With a plan of 0 the roubles are still set but the percentage is not, as there is nothing to
// divide by.
Deviation DeviationFrom(double actual, double plan)
{
    Deviation d;
    d.roubles = money(actual - plan);
    if (plan > 0)
        d.percent = roundEven((actual - plan) / plan * 100, 2);
    return d;
}

// The session must have a database, which is dereferenced unchecked; both print functions test it
// first. Without `withPlan` no plan is read and the plan fields stay unset.
std::optional<EaterDaysReport> EaterDays(Session& session, const IssuedRations& issued, bool withPlan)
{
    Database& db = *session.db();
    const auto names = EaterTypeNames(db);
    if (!names)
        return std::nullopt;
    EaterDaysReport out;
    double totalPlanned = 0;
    double totalMenuPlanned = 0;
    // The total has a plan only when every row has one.
    bool allPlanned = withPlan;
    bool allMenuPlanned = withPlan;
    for (const qint64 type : issued.types()) {
        EaterDaysRow row;
        row.type = type;
        row.name = names->count(type) ? names->at(type) : EaterTypeName {};
        // Sums each day's plan times its eaters, so busy days weigh more: 10 eaters at 100 and 30
        // at 120 make 4600, and 4600 / 40 gives a plan of 115.
        double planned = 0;
        bool everyDayPlanned = true;
        for (const QDate& day : issued.days(type)) {
            // at() throws on a missing key, so each day that issued.days lists needs its number of
            // eaters. A missing cost, in contrast, just adds nothing.
            const double eaters = issued.eaters.at({ type, day });
            row.eaterDays += eaters;
            const auto cost = issued.cost.find({ type, day });
            if (cost != issued.cost.end())
                row.cost += cost->second;
            if (withPlan) {
                const auto plan = fixedPlanOfDay(db, type, day);
                if (!plan)
                    return std::nullopt;
                // *plan is the inner optional and **plan the cost itself. One day without a cost
                // is enough to leave the type without a fixed plan.
                if (*plan)
                    planned += **plan * eaters;
                else
                    everyDayPlanned = false;
            }
        }
        // Rounded before the division, so the cost per day follows from the cost that is printed
        // beside it.
        row.cost = money(row.cost);
        // With no eater-days the cost per day and the fixed plan stay unset instead of dividing by
        // zero.
        if (row.eaterDays > 0) {
            row.costPerDay = money(row.cost / row.eaterDays);
            // A day without a planned cost would count as planned at 0: no plan rather than an invented one.
            if (withPlan && everyDayPlanned)
                row.fixedPlan = money(planned / row.eaterDays);
        }
        if (withPlan) {
            // Asked once per type, after the days, because the plan-menu's average day does not
            // depend on the date.
            const auto menuDay = planMenuDay(session, row.name.menuType, type);
            if (!menuDay)
                return std::nullopt;
            row.planMenu = *menuDay;
            // Added even when some days had no plan; allPlanned is then false and the sum goes
            // unused.
            totalPlanned += planned;
            allPlanned = allPlanned && everyDayPlanned;
            // The plan-menu's day as the row shows it, counted for each of the row's eater-days.
            if (row.planMenu)
                totalMenuPlanned += *row.planMenu * row.eaterDays;
            else
                allMenuPlanned = false;
        }
        out.total.eaterDays += row.eaterDays;
        // Adds the rows' rounded costs, so the total equals the sum of the printed column.
        out.total.cost += row.cost;
        out.rows.push_back(row);
    }
    out.total.cost = money(out.total.cost);
    if (out.total.eaterDays > 0) {
        // The total's cost per day is weighted by eater-days, not averaged over the types: 1000
        // roubles for 10 and 6000 for 30 give 7000 / 40 = 175, not 150.
        out.total.costPerDay = money(out.total.cost / out.total.eaterDays);
        if (allPlanned && !out.rows.empty())
            out.total.fixedPlan = money(totalPlanned / out.total.eaterDays);
        if (allMenuPlanned && !out.rows.empty())
            out.total.planMenu = money(totalMenuPlanned / out.total.eaterDays);
    }
    return out;
}

namespace {

// Tells the person why there is no report before returning nullopt, so the callers just return an
// empty path. The session's database and prompt must be set. A period without rows is treated the
// same way, with its own message.
std::optional<EaterDaysReport> readReport(Session& session, const QDate& from, const QDate& to, bool withPlan)
{
    const auto issued = LoadIssuedRations(*session.db(), from, to, true);
    if (!issued) {
        PrintReadFailed(*session.prompt, ReportKind::StockReport, u"данные отчета"_s);
        return std::nullopt;
    }
    const auto report = EaterDays(session, *issued, withPlan);
    if (!report) {
        PrintReadFailed(*session.prompt, ReportKind::StockReport, u"данные отчета"_s);
        return std::nullopt;
    }
    if (report->rows.empty()) {
        NothingToPrint(session, u"За период "_s + PeriodText(from, to) + u" нет меню-требований."_s);
        return std::nullopt;
    }
    return report;
}

// Falls back to the short name when the full one is empty.
QString typeName(const EaterDaysRow& row)
{
    return row.name.name.isEmpty() ? row.name.shortName : row.name.name;
}

} // namespace

namespace {

// A numbered row per type of eaters after `row`, then the totals: `write` fills a row's figures. The
// totals row.
int rowsWithTotals(sheets::Worksheet& sheet, int row, int width, const EaterDaysReport& report,
    const std::function<void(int row, const EaterDaysRow& e)>& write)
{
    // `row` comes in as the last row already used and is advanced before each write. Given 6 and
    // three types, the types stand in 7 to 9 and the totals in 10, which is returned.
    int number = 0;
    for (const EaterDaysRow& e : report.rows) {
        ++row;
        sheet.setValue(row, 1, ++number);
        PlainForm::text(sheet, row, 2, typeName(e));
        write(row, e);
    }
    ++row;
    PlainForm::text(sheet, row, 1, u"Итого"_s);
    sheet.merge({ row, 1, row, 2 });
    sheet.setBold({ row, 1, row, width }, true);
    // The totals go through the same callback as the rows, so it must cope with unset figures and
    // leave columns 1 and 2 alone.
    write(row, report.total);
    return row;
}

} // namespace

QString PrintEaterDays(Session& session, const QDate& from, const QDate& to)
{
    if (!session.db() || !session.prompt)
        return {};
    const auto report = readReport(session, from, to, false);
    if (!report)
        return {};
    PlainStatement statement;
    statement.title = u"Отчет по койко-дням"_s;
    statement.from = from;
    statement.to = to;
    statement.landscape = false;
    statement.periodLine = true;
    // Five widths for five columns; the width handed to rowsWithTotals below has to change with
    // them.
    statement.widths = { 6, 34, 14, 18, 16 };
    statement.heads = [](sheets::Worksheet& sheet, int top) {
        PlainForm::captions(sheet, top, 1,
            { u"№ п/п"_s, u"Тип довольствующихся"_s, u"Количество койко-дней"_s,
                u"Фактическая стоимость израсходованных продуктов, руб."_s, u"Стоимость одного койко-дня, руб."_s });
        // The captions take a single row, so the last heading row is `top` itself.
        return top;
    };
    statement.rows = [&](sheets::Worksheet& sheet, int row) {
        return rowsWithTotals(sheet, row, 5, *report, [&](int r, const EaterDaysRow& e) {
            Number(sheet, r, 3, e.eaterDays, 0);
            Number(sheet, r, 4, e.cost, 2);
            Number(sheet, r, 5, e.costPerDay, 2);
        });
    };
    statement.signers = { PlainForm::Signer::Accountant };
    return PrintPlainStatement(session, statement);
}

QString PrintCostDeviation(Session& session, const QDate& from, const QDate& to)
{
    if (!session.db() || !session.prompt)
        return {};
    const auto report = readReport(session, from, to, true);
    if (!report)
        return {};
    PlainStatement statement;
    statement.title = u"Анализ отклонения фактической себестоимости койко-дня от плана"_s;
    statement.from = from;
    statement.to = to;
    statement.periodLine = true;
    // Eleven columns, matching the captions below and the width of 11 given to rowsWithTotals.
    statement.widths = { 6, 30, 11, 13, 14, 13, 10, 9, 14, 10, 9 };
    statement.heads = [](sheets::Worksheet& sheet, int top) {
        PlainForm::captions(sheet, top, 1,
            { u"№ п/п"_s, u"Тип довольствующихся"_s, u"Количество койко-дней"_s, u"Фактическая стоимость, руб."_s,
                u"Фактическая себестоимость койко-дня, руб."_s, u"Плановая стоимость койко-дня, руб."_s });
        // The heading has two rows: columns 7 and 8, and 10 and 11, share a caption above their
        // roubles and percent, and the other columns are merged down over both rows. Hence top + 1
        // is returned as the last heading row.
        PlainForm::captions(sheet, top, 7, { u"Отклонение от плановой стоимости"_s });
        sheet.merge({ top, 7, top, 8 });
        PlainForm::captions(sheet, top, 9, { u"Плановая стоимость дня по плану-меню, руб."_s });
        PlainForm::captions(sheet, top, 10, { u"Отклонение от плана-меню"_s });
        sheet.merge({ top, 10, top, 11 });
        PlainForm::captions(sheet, top + 1, 7, { u"руб."_s, u"%"_s });
        PlainForm::captions(sheet, top + 1, 10, { u"руб."_s, u"%"_s });
        for (int c : { 1, 2, 3, 4, 5, 6, 9 })
            sheet.merge({ top, c, top + 1, c });
        return top + 1;
    };
    statement.rows = [&](sheets::Worksheet& sheet, int row) {
        return rowsWithTotals(sheet, row, 11, *report, [&](int r, const EaterDaysRow& e) {
            Number(sheet, r, 3, e.eaterDays, 0);
            Number(sheet, r, 4, e.cost, 2);
            Number(sheet, r, 5, e.costPerDay, 2);
            // Where no plan exists there is nothing to deviate from.
            for (const auto& [column, plan] : { std::pair { 6, e.fixedPlan }, std::pair { 9, e.planMenu } }) {
                // The total passes here as well, so it shows the no-plan text as soon as one type
                // lacks that plan.
                if (plan)
                    Number(sheet, r, column, plan, 2);
                else
                    PlainForm::text(sheet, r, column, NoPlanText);
            }
            // Without eater-days there is no actual cost to compare. The return comes after the
            // plans are written, so only the deviation columns stay empty.
            if (!e.costPerDay)
                return;
            // Each plan is compared on its own, so a row with only one of them still shows that
            // deviation: the fixed plan in columns 7 and 8, the plan-menu in 10 and 11.
            if (e.fixedPlan) {
                const Deviation d = DeviationFrom(*e.costPerDay, *e.fixedPlan);
                Number(sheet, r, 7, d.roubles, 2);
                Number(sheet, r, 8, d.percent, 2);
            }
            if (e.planMenu) {
                const Deviation d = DeviationFrom(*e.costPerDay, *e.planMenu);
                Number(sheet, r, 10, d.roubles, 2);
                Number(sheet, r, 11, d.percent, 2);
            }
        });
    };
    statement.signers = { PlainForm::Signer::Accountant };
    return PrintPlainStatement(session, statement);
}

} // namespace reports
