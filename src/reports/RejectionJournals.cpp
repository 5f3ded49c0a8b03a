/*
 * Builds two printed journals from the database in two stages. Reader functions run the SQL and
 * return plain rows, with nullopt for a failed read; print functions turn those rows into a
 * PlainStatement whose two callbacks, heads and rows, are called by PrintPlainStatement as it lays
 * out and saves the sheet. The lot journal takes more than one read: lots first, then their
 * balances, then the posted issues and write-offs that tell how a used-up lot ended. The lot
 * filter is shared text, so the list of lots and the later movement queries select the same set.
 */
#include "reports/RejectionJournals.h"

#include "common/Rounding.h"
#include "printing/PlainForm.h"
#include "reports/ReportSheets.h"
#include "runstate/Session.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"
#include "store/LotRule.h"
#include "store/PostedLines.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// The hours and minutes of a stored time or date and time; empty when it holds none.
QString timeText(const QVariant& value)
{
    // Unanchored, so a date in front of the time is skipped: "2026-03-20 8:05:00" gives hours 8
    // and minutes 05. A null value reads as an empty string and does not match.
    static const QRegularExpression time(u"(\\d{1,2}):(\\d{2})"_s);
    const auto m = time.match(value.toString());
    if (!m.hasMatch())
        return {};
    // The hours go through toInt so that they can be padded to two digits, 8:05 becoming 08:05;
    // the pattern already guarantees two for the minutes.
    return u"%1:%2"_s.arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')).arg(m.captured(2));
}

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString();
}

// The lots of the posted receipts of the period (an opening lot was not received), the first day and
// the last bound in this order.
const QString kLotsJoin = u"FROM storage s JOIN receipt r ON r.id = s.id_receipt "_s;
// Uses the aliases s and r of kLotsJoin, so the two belong together. The date is cut to its first
// ten characters so that a receipt with a time on the last day still falls within the period.
const QString kPeriodLotsWhere = u"WHERE ifnull(s.status, 0) = 0 AND "_s + LotRule::countedCondition()
    + u" AND substr(r.rdate, 1, 10) BETWEEN ? AND ?"_s;

} // namespace

std::optional<std::vector<FinishedDishRow>> FinishedDishes(Database& db, const QDate& from, const QDate& to)
{
    std::vector<FinishedDishRow> out;
    // Grouping by the day rather than by the menu's id merges a dish that stands twice in one
    // meal, even from two menus of the same day; min(p.id) then gives its earliest place for the
    // sort. The left join keeps dishes whose meal is missing, and "e.TIME IS NULL" sorts meals
    // without a time after the timed ones.
    if (!Sql::forEachRow(db,
            u"SELECT substr(d.ddate, 1, 10) AS day, e.ename, e.TIME, c.cname, min(p.id) AS place "
            u"FROM day_menu d JOIN day_menu_point p ON p.id_day_menu = d.id "
            u"JOIN card_recipes c ON c.id = p.id_card_recipe LEFT JOIN eating e ON e.id = p.id_eating "
            u"WHERE substr(d.ddate, 1, 10) BETWEEN ? AND ? AND EXISTS (SELECT 1 FROM quantity_eating q "
            u"WHERE q.id_day_menu_point = p.id AND q.quantity > 0) "
            u"GROUP BY day, p.id_eating, p.id_card_recipe "
            u"ORDER BY day, e.TIME IS NULL, e.TIME, p.id_eating, place"_s,
            { Sql::dateValue(from), Sql::dateValue(to) }, [&](const QSqlQuery& q) {
                out.push_back({ Sql::toDate(q.value(0)), q.value(1).toString().trimmed(), timeText(q.value(2)),
                    q.value(3).toString().trimmed() });
            }))
        return std::nullopt;
    return out;
}

std::optional<std::vector<ReceivedLotRow>> ReceivedLots(
    Database& db, const QDate& from, const QDate& to, const QDate& usedUpAt)
{
    const QVariantList period { Sql::dateValue(from), Sql::dateValue(to) };
    std::vector<ReceivedLotRow> out;
    QList<qint64> products;
    QSet<qint64> productSet;
    // The left joins keep a lot whose product, supplier or unit row is missing, with that text
    // empty. The lot's own time goes before its receipt's. The reader below takes columns by
    // position, so a new column belongs at the end of the list.
    const bool read = Sql::forEachRow(db,
        u"SELECT s.id, r.rdate, coalesce(s.rdtime, r.rtime), p.pname, s.date_izg, s.izg, sp.sname, "
        u"ifnull(s.quantity, 0), u.ename, s.nom_sert, s.OrgOc, s.tempHr, s.date_realization, s.id_product "_s
            + kLotsJoin
            + u"LEFT JOIN products p ON p.id = s.id_product LEFT JOIN supplier sp ON sp.id = r.id_supplier "
              u"LEFT JOIN ed_izmer u ON u.id = s.id_ed_izmer "_s
            + kPeriodLotsWhere + u" ORDER BY substr(r.rdate, 1, 10), r.id, s.id"_s,
        period, [&](const QSqlQuery& q) {
            ReceivedLotRow row;
            row.lot = q.value(0).toLongLong();
            row.received = Sql::toDate(q.value(1));
            row.time = timeText(q.value(2));
            row.product = q.value(3).toString().trimmed();
            row.made = Sql::toDate(q.value(4));
            row.maker = q.value(5).toString().trimmed();
            row.supplier = q.value(6).toString().trimmed();
            row.quantity = q.value(7).toDouble();
            row.unit = q.value(8).toString().trimmed();
            row.document = q.value(9).toString().trimmed();
            row.organoleptic = q.value(10).toString().trimmed();
            // A stored 0 counts as not entered, the same as null, and leaves the temperature
            // unset.
            if (!q.value(11).isNull() && q.value(11).toDouble() != 0)
                row.temperature = q.value(11).toDouble();
            row.saleBy = Sql::toDate(q.value(12));
            const qint64 product = q.value(13).toLongLong();
            // The set keeps a product received in several lots from entering the list more than
            // once.
            if (!productSet.contains(product)) {
                productSet.insert(product);
                products.append(product);
            }
            out.push_back(row);
        });
    if (!read)
        return std::nullopt;
    if (out.empty())
        return out;

    // Balances are asked for by product, so lots from outside the period may come back too. They
    // do no harm: usedUp is only looked up by the ids of the rows in `out`. A lot that gets no
    // balance here counts as not used up.
    LotBalanceOptions options;
    options.date = usedUpAt;
    options.products = products;
    const auto lots = LotBalances(db).lots(options);
    if (!lots)
        return std::nullopt;
    QSet<qint64> usedUp;
    for (const LotBalance& lot : *lots)
        if (lot.balance <= 0)
            usedUp.insert(lot.lotId);
    QHash<qint64, QDate> lastIssue;
    // The lines up to the day, of the period's lots.
    const auto posted = [&](const LotRule::Movement& m) {
        PostedLines lines(m, PostedLines::Lead::Lines, PostedLines::Order::Free);
        // The lot filter brings its own two placeholders, bound from the same `period` as the
        // first query. The callers append GROUP BY to the finished SQL, which cannot follow an
        // ORDER BY, so no order may be asked for here.
        lines.upTo(Sql::dateValue(usedUpAt)).lotsIn(u"SELECT s.id "_s + kLotsJoin + kPeriodLotsWhere, period);
        return lines;
    };
    // Movements are picked by their place in the list: the first is read as issues, the second,
    // below, as write-offs. Reordering that list would swap the two in the journal.
    const PostedLines issues = posted(LotRule::movements().at(0));
    const PostedLines::Query issued = issues.select(u"l.id_storage, max(substr(%1, 1, 10))"_s.arg(issues.date()));
    if (!Sql::forEachRow(db, issued.sql + u" GROUP BY l.id_storage"_s, issued.params,
            [&](const QSqlQuery& q) { lastIssue.insert(q.value(0).toLongLong(), Sql::toDate(q.value(1))); }))
        return std::nullopt;
    // The last day each lot was written off, with what and why.
    QHash<qint64, ReceivedLotRow::WriteOff> lastWriteOff;
    const PostedLines writeOffs = posted(LotRule::movements().at(1));
    // One row per lot and day, its quantities summed. A blank reason on a line falls back to the
    // document's comment, and where both are blank the null is left out of the joined text.
    // DISTINCT keeps a reason shared by several lines from being repeated.
    const PostedLines::Query writtenOff = writeOffs.select(
        u"l.id_storage, substr(%1, 1, 10) AS day, sum(ifnull(l.quantity, 0)), "
        u"group_concat(DISTINCT coalesce(nullif(trim(l.why), ''), nullif(trim(d.comment), '')))"_s.arg(
            writeOffs.date()));
    // The order by day is essential: insert replaces the earlier entry for a lot, so the latest
    // day stays. With write-offs on 18.03 and 20.03, only the 20.03 quantity and reasons are kept.
    if (!Sql::forEachRow(db, writtenOff.sql + u" GROUP BY l.id_storage, day ORDER BY l.id_storage, day"_s,
            writtenOff.params, [&](const QSqlQuery& q) {
                lastWriteOff.insert(q.value(0).toLongLong(),
                    { Sql::toDate(q.value(1)), q.value(2).toDouble(),
                        q.value(3).toString().split(u',', Qt::SkipEmptyParts).join(u", "_s) });
            }))
        return std::nullopt;
    for (ReceivedLotRow& row : out) {
        // A lot with something left keeps both fields empty, even if part of it was issued or
        // written off.
        if (!usedUp.contains(row.lot))
            continue;
        row.soldOut = lastIssue.value(row.lot);
        // A write-off on or after the last issue is what ended the lot.
        const auto writeOff = lastWriteOff.constFind(row.lot);
        // Issued on 20.03 and written off the same day, a lot gets both dates; written off on
        // 18.03 and issued on 20.03, it gets only the issue. A lot without an issue has an invalid
        // soldOut, so its last write-off is taken whatever the day.
        if (writeOff != lastWriteOff.cend() && (!row.soldOut.isValid() || writeOff->date >= row.soldOut))
            row.endedBy = *writeOff;
    }
    return out;
}

QString ReceivedLotRow::writeOffText() const
{
    if (!endedBy)
        return {};
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // The 'g' format drops trailing zeros, so 2.000 prints as 2 and 2.5 as 2,5.
    QString text = u"Списано "_s + dateText(endedBy->date) + u": "_s
        + russian.toString(Rounding::roundEven(endedBy->quantity, 3), 'g', 15)
        + (unit.isEmpty() ? QString() : u" "_s + unit);
    if (!endedBy->reason.isEmpty())
        text += u", "_s + endedBy->reason;
    return text;
}

namespace {

// The journals' heads: the captions in `top`, under them the columns' numbers, centred; their last row.
int numberedHeads(sheets::Worksheet& sheet, int top, const QStringList& captions)
{
    PlainForm::captions(sheet, top, 1, captions);
    const int row = top + 1;
    const int width = static_cast<int>(captions.size());
    for (int c = 1; c <= width; ++c)
        sheet.setValue(row, c, c);
    sheet.setHorizontalAlignment({ row, 1, row, width }, sheets::HAlign::Center);
    // This row ends the band repeated on every page, and the data starts right under it.
    return row;
}

} // namespace

QString PrintFinishedDishJournal(Session& session, const QDate& from, const QDate& to)
{
    Database* db = session.db();
    if (!db || !session.prompt)
        return {};
    const auto rows = FinishedDishes(*db, from, to);
    if (!rows)
        return PrintReadFailed(*session.prompt, ReportKind::StockReport, u"данные отчета"_s);
    if (rows->empty())
        return NothingToPrint(session, u"За период "_s + PeriodText(from, to) + u" нет блюд в меню на день."_s);
    PlainStatement statement;
    statement.title = u"Журнал бракеража готовой пищевой (кулинарной) продукции"_s;
    statement.from = from;
    statement.to = to;
    // The number of widths sets the width of the table for borders, wrapping and fitting, so it
    // must match the number of captions below.
    statement.widths = { 16, 11, 30, 24, 16, 20, 16, 16 };
    statement.heads = [](sheets::Worksheet& sheet, int top) {
        return numberedHeads(sheet, top,
            { u"Дата и час изготовления блюда"_s, u"Время снятия бракеража"_s,
                u"Наименование блюда, кулинарного изделия"_s,
                u"Результаты органолептической оценки и степени готовности блюда, кулинарного изделия"_s,
                u"Разрешение к реализации блюда, кулинарного изделия"_s, u"Подписи членов бракеражной комиссии"_s,
                u"Результаты взвешивания порционных блюд"_s, u"Примечание*"_s });
    };
    // `row` arrives as the last heading row, hence the increment before writing; the returned row
    // tells the caller where the table ends. Capturing by reference works because
    // PrintPlainStatement calls this before `rows` goes out of scope.
    statement.rows = [&](sheets::Worksheet& sheet, int row) {
        for (const FinishedDishRow& r : *rows) {
            ++row;
            // The time is preferred, as in "20.03.2026 08:30"; without one the meal's name follows
            // a comma, and without either the date stands alone.
            PlainForm::text(sheet, row, 1,
                dateText(r.date)
                    + (r.mealTime.isEmpty() ? (r.meal.isEmpty() ? QString() : u", "_s + r.meal) : u" "_s + r.mealTime));
            PlainForm::text(sheet, row, 3, r.dish);
            sheet.setRowHeight(row, 30);
        }
        return row;
    };
    statement.wrap = true;
    statement.footnote = u"* указываются факты запрещения к реализации готовой продукции."_s;
    return PrintPlainStatement(session, statement);
}

QString PrintPerishableJournal(Session& session, const QDate& from, const QDate& to)
{
    Database* db = session.db();
    if (!db || !session.prompt)
        return {};
    // Lots are judged at today or the period's end, whichever is later. A March journal printed on
    // 5 April thus also shows March lots that were finished in the first days of April.
    const auto rows = ReceivedLots(*db, from, to, std::max(session.today(), to));
    if (!rows)
        return PrintReadFailed(*session.prompt, ReportKind::StockReport, u"данные отчета"_s);
    if (rows->empty())
        return NothingToPrint(session, u"За период "_s + PeriodText(from, to) + u" не поступало продуктов."_s);
    PlainStatement statement;
    statement.title = u"Журнал бракеража скоропортящихся пищевых продуктов"_s;
    statement.from = from;
    statement.to = to;
    // Each column as wide as its caption's longest word, the names wrapping in theirs, so that the
    // fourteen of them keep to one page across at a readable size.
    statement.widths = { 11, 13, 7, 9, 11.6, 10, 11.6, 9, 14.2, 16.9, 11, 14.2, 13.4, 12 };
    statement.heads = [](sheets::Worksheet& sheet, int top) {
        const int last = numberedHeads(sheet, top,
            { u"Дата и час поступления пищевой продукции"_s, u"Наименование"_s, u"Фасовка"_s, u"Дата выработки"_s,
                u"Изготовитель"_s, u"Поставщик"_s, u"Количество поступившего продукта"_s, u"Единица измерения"_s,
                u"Номер документа, подтверждающего безопасность принятой пищевой продукции"_s,
                u"Результаты органолептической оценки поступившего продовольственного сырья и пищевых продуктов"_s,
                u"Условия хранения, конечный срок реализации"_s,
                u"Дата фактической реализации (использования) пищевой продукции"_s, u"Подпись ответственного лица"_s,
                u"Примечание"_s });
        // The published captions are long: set smaller, their words fit the narrow columns that keep the
        // fourteen of them on one page across at a readable size.
        sheet.setFontSize({ top, 1, top, 14 }, 8);
        return last;
    };
    statement.rows = [&](sheets::Worksheet& sheet, int row) {
        for (const ReceivedLotRow& r : *rows) {
            ++row;
            PlainForm::text(sheet, row, 1, dateText(r.received) + (r.time.isEmpty() ? QString() : u" "_s + r.time));
            PlainForm::text(sheet, row, 2, r.product);
            // Dates go in as date values, not text, and a missing one leaves the cell empty.
            if (r.made.isValid())
                sheet.setValue(row, 4, r.made);
            PlainForm::text(sheet, row, 5, r.maker);
            PlainForm::text(sheet, row, 6, r.supplier);
            sheet.setValue(row, 7, Rounding::roundEven(r.quantity, 3));
            PlainForm::text(sheet, row, 8, r.unit);
            PlainForm::text(sheet, row, 9, r.document);
            PlainForm::text(sheet, row, 10, r.organoleptic);
            // Either part may be missing: both give "t 4 °C, до 25.03.2026", one stands without a
            // comma, and none gives an empty text.
            QStringList storage;
            if (r.temperature)
                storage << u"t %1 °C"_s.arg(QLocale(QLocale::Russian).toString(*r.temperature));
            if (r.saleBy.isValid())
                storage << u"до "_s + dateText(r.saleBy);
            PlainForm::text(sheet, row, 11, storage.join(u", "_s));
            // For a lot ended by a write-off this is still the last issue, if there was one; the
            // write-off itself goes to column 14.
            if (r.soldOut.isValid())
                sheet.setValue(row, 12, r.soldOut);
            PlainForm::text(sheet, row, 14, r.writeOffText());
        }
        return row;
    };
    statement.wrap = true;
    return PrintPlainStatement(session, statement);
}

} // namespace reports
