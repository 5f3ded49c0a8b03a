#include "reports/RationControl.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "printing/PlainForm.h"
#include "reports/ReportSheets.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

using Rounding::roundEven;

struct NormGroup {
    QString name;
    double norm = 0;
    QList<qint64> products;
};

// The norm groups of every type of eaters, each in the order of its first norm row; a product counts in
// its first group.
std::optional<QHash<qint64, QList<NormGroup>>> normGroups(Database& db)
{
    QHash<qint64, QList<NormGroup>> out;
    QHash<qint64, QSet<qint64>> seen;
    if (!Sql::forEachRow(db,
            u"SELECT id_type_eating, ifnull(gname, ''), ifnull(norm, 0), id_product FROM norms ORDER BY id"_s, {},
            [&](const QSqlQuery& q) {
                const qint64 type = q.value(0).toLongLong();
                const qint64 product = q.value(3).toLongLong();
                const QString name = q.value(1).toString().trimmed();
                QList<NormGroup>& groups = out[type];
                auto it
                    = std::find_if(groups.begin(), groups.end(), [&](const NormGroup& g) { return g.name == name; });
                if (it == groups.end()) {
                    groups.append({ name, q.value(2).toDouble(), {} });
                    it = groups.end() - 1;
                }
                if (!seen[type].contains(product)) {
                    seen[type].insert(product);
                    it->products.append(product);
                }
            }))
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::vector<RationSheet>> RationControl(Database& db, const IssuedRations& issued, bool gross)
{
    const auto groups = normGroups(db);
    const auto names = EaterTypeNames(db);
    if (!groups || !names)
        return std::nullopt;
    std::vector<RationSheet> out;
    for (const qint64 type : issued.types()) {
        const QList<NormGroup> typeGroups = groups->value(type);
        if (typeGroups.isEmpty())
            continue;
        RationSheet sheet;
        sheet.type = type;
        sheet.name = names->count(type) ? names->at(type) : EaterTypeName {};
        sheet.days = issued.days(type);
        for (const NormGroup& g : typeGroups) {
            RationGroupRow row;
            row.group = g.name;
            row.norm = g.norm;
            // The average and its deviation come from the days' own figures: taken from the rounded ones,
            // a rounding would be rounded again (16,667 g shown as 16,67 against 20 g is -16,67 %, not -16,65 %).
            double exactTotal = 0;
            for (const QDate& day : sheet.days) {
                // What one person eats: each dish by its own portions.
                double grams = 0;
                const auto lines = issued.perEater.find({ type, day });
                if (lines != issued.perEater.end())
                    for (const qint64 product : g.products) {
                        const auto it = lines->second.find(product);
                        if (it != lines->second.end())
                            grams += gross ? it->second.gross : it->second.net;
                    }
                const double perPerson = roundEven(grams, 2);
                row.perDay.push_back(perPerson);
                row.total += perPerson;
                exactTotal += grams;
            }
            row.total = roundEven(row.total, 2);
            const double average = sheet.days.empty() ? 0 : exactTotal / double(sheet.days.size());
            row.average = roundEven(average, 2);
            if (row.norm > 0)
                row.deviation = roundEven((average - row.norm) / row.norm * 100, 2);
            sheet.rows.push_back(row);
        }
        out.push_back(std::move(sheet));
    }
    return out;
}

QString PrintRationControl(Session& session, const QDate& from, const QDate& to, bool gross)
{
    Database* db = session.db();
    if (!db || !session.prompt)
        return {};
    Prompt& prompt = *session.prompt;
    const QString title = u"Ведомость контроля за рационом питания"_s;
    const QString kind = gross ? u"брутто"_s : u"нетто"_s;
    // The statement controls what the patients got: with the store kept, what the posted expenses issued.
    const std::optional<bool> storeKept = InfSwitch(db, u"VestSkl"_s);
    const auto issued = storeKept
        ? LoadIssuedRations(*db, from, to, false, *storeKept ? IssuedCount::ByPostedExpense : IssuedCount::Requested)
        : std::nullopt;
    const auto sheets = issued ? RationControl(*db, *issued, gross) : std::nullopt;
    if (!sheets)
        return PrintReadFailed(*session.prompt, ReportKind::StockReport, u"данные отчета"_s);
    if (issued->menuRequirements == 0)
        return NothingToPrint(session, u"За период "_s + PeriodText(from, to) + u" нет меню-требований."_s);
    if (sheets->empty())
        return NothingToPrint(session,
            u"Для типов довольствующихся меню-требований периода "_s + PeriodText(from, to)
                + u" не введены нормы питания."_s);

    PlainForm::Statement frame(session, true);
    for (size_t s = 0; s < sheets->size(); ++s) {
        const RationSheet& part = sheets->at(s);
        sheets::Worksheet& sheet
            = PartSheet(frame.book(), int(s), part.name.shortName.isEmpty() ? part.name.name : part.name.shortName);
        PlainForm::setupPage(sheet, true);
        // The published layout: the groups, their norm, a column per day, the average and the deviation.
        const int days = int(part.days.size());
        const int width = 3 + days + 2;
        sheet.setColumnWidth(1, 5);
        sheet.setColumnWidth(2, 34);
        sheet.setColumnWidth(3, 11);
        for (int d = 0; d < days; ++d)
            sheet.setColumnWidth(4 + d, 8);
        for (int c = 4 + days; c <= width; ++c)
            sheet.setColumnWidth(c, 12);
        // The table below the heading: the organisation, the title, two lines and a blank row.
        const int top = 8;
        PlainForm::captions(sheet, top, 1,
            { u"п/п"_s, u"Наименование группы пищевой продукции"_s,
                u"Норма продукции в граммах г ("_s + kind + u")"_s });
        PlainForm::captions(sheet, top, 4,
            { u"Количество пищевой продукции в "_s + kind + u" по дням в граммах на одного человека"_s });
        if (days > 1)
            sheet.merge({ top, 4, top, 3 + days });
        PlainForm::captions(
            sheet, top, 4 + days, { u"В среднем за неделю (10 дней)"_s, u"Отклонение от нормы в % (+/-)"_s });
        for (int c : { 1, 2, 3, 4 + days, 5 + days })
            sheet.merge({ top, c, top + 1, c });
        for (int d = 0; d < days; ++d)
            PlainForm::captions(sheet, top + 1, 4 + d,
                { QString::number(d + 1) + u"\n"_s + part.days.at(size_t(d)).toString(u"dd.MM"_s) });
        sheets::FitCaptions(sheet, { top, 1, top + 1, width });
        // Many days do not fit a page at a readable size: they run over pages across, the groups and their
        // norms repeated on each, and with them the heading, which then stands within their columns.
        // The pages end between columns the program chooses, so that the caption over the days is split
        // at their edges with its text on each part, never cut by an edge the printing program picks.
        std::vector<int> ends;
        for (int c = 3; c <= width; ++c)
            ends.push_back(c);
        const int headWidth = sheets::BreakPagesAcross(sheet, 1, ends, 1, 3) > 1 ? 3 : width;
        int row = PlainForm::heading(sheet, *db, headWidth, title + u" "_s + PeriodText(from, to));
        PlainForm::line(sheet, row++, headWidth, u"Режим питания: "_s + part.name.menuName);
        PlainForm::line(sheet, row++, headWidth, u"Возрастная категория: "_s + part.name.name);
        for (const int line : { 1, 3, 4, 5 })
            PlainForm::wrapOver(sheet, line, 1, headWidth);
        row = top + 1;
        int number = 0;
        for (const RationGroupRow& g : part.rows) {
            ++row;
            sheet.setValue(row, 1, ++number);
            PlainForm::text(sheet, row, 2, g.group);
            Number(sheet, row, 3, g.norm, 2);
            for (int d = 0; d < days; ++d)
                Number(sheet, row, 4 + d, g.perDay.at(size_t(d)), 2);
            Number(sheet, row, 4 + days, g.average, 2);
            Number(sheet, row, 5 + days, g.deviation, 2);
        }
        sheets::ExcelBorders(sheet, { top, 1, row, width });
        const int lastGroup = row;
        row += 2;
        for (const QString& text :
            { u"Рекомендации по корректировке меню: ______________________________________________"_s,
                u"Подпись медицинского работника и дата: ________________"_s,
                u"Подпись руководителя и дата ознакомления: ________________"_s,
                u"Подпись ответственного лица за организацию питания и дата ознакомления, а также проведенной "
                u"корректировки в соответствии с рекомендациями медицинского работника: ________________"_s }) {
            PlainForm::line(sheet, row, headWidth, text);
            PlainForm::wrapOver(sheet, row, 1, headWidth);
            row += 2;
        }
        // Every page says whose it is and repeats the table's heads; the signatures go over with the last
        // two groups.
        sheets::PageSetup& page = sheet.pageSetup();
        page.header = title + u" ("_s + kind + u") "_s + PeriodText(from, to) + u", "_s + part.name.menuName + u", "_s
            + part.name.name;
        page.titleFirstRow = top;
        page.titleLastRow = top + 1;
        // The heading's lines one line of the form's font high, as they are reckoned.
        for (int r = 1; r < top; ++r)
            if (!sheet.hasRowHeight(r))
                sheet.setRowHeight(r, PlainForm::LineHeight);
        sheets::RowPages rows;
        rows.first = top + 2;
        rows.last = row - 2;
        rows.width = width;
        rows.lineHeight = PlainForm::LineHeight;
        const int closing = std::max(top + 2, lastGroup - 1);
        rows.blockEnd = [&](int r) { return r >= closing ? rows.last : r; };
        rows.room = sheets::PageRoom(sheet, width);
        sheets::BreakRowsDown(sheet, rows);
    }
    const QString path = frame.save(title + u" ("_s + kind + u") "_s + PeriodText(from, to));
    if (!path.isEmpty())
        prompt.message(RationControlDaysText(*sheets), Prompt::Icon::Information);
    return path;
}

QString RationControlDaysText(const std::vector<RationSheet>& sheets)
{
    std::set<QDate> days;
    for (const RationSheet& sheet : sheets)
        days.insert(sheet.days.cbegin(), sheet.days.cend());
    if (days.empty())
        return u"В ведомость не вошло ни одного дня."_s;
    QStringList shown;
    for (const QDate& day : days)
        shown << day.toString(u"dd.MM.yyyy"_s);
    return u"В ведомость вошли дни (%1): %2."_s.arg(days.size()).arg(shown.join(u", "_s));
}

} // namespace reports
