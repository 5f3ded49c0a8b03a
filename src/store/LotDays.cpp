#include "store/LotDays.h"

#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotBalances.h"
#include "store/LotRule.h"
#include "store/LotTotals.h"
#include "store/PostedLines.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <string>

double LotCourse::lowest() const
{
    double low = 0;
    bool first = true;
    for (const LotDayBalance& d : days) {
        if (first || d.balance < low)
            low = d.balance;
        first = false;
    }
    return low;
}

namespace LotDays {

std::optional<QHash<qint64, LotCourse>> from(Database& db, const QList<qint64>& lots, const QDate& day)
{
    QHash<qint64, LotCourse> courses;
    if (lots.isEmpty())
        return courses;
    QStringList marks;
    QVariantList ids;
    for (const qint64 lot : lots) {
        if (ids.contains(lot))
            continue;
        marks << QStringLiteral("?");
        ids << lot;
    }
    const QString in = marks.join(QLatin1Char(','));
    struct Lot {
        double quantity = 0;
        std::string lotDate; // empty: never counts
        // Every posted line, whatever its date (the running totals), and then less the undated ones
        // and those dated from the first day on: what the lines before it took.
        double issuedBefore = 0;
        double writtenOffBefore = 0;
        // Per day (ISO text) from the first day on, the issued and written-off quantities and the documents.
        struct Day {
            double issued = 0;
            double writtenOff = 0;
            QList<LotDocument> documents;
        };
        std::map<std::string, Day> days;
    };
    QHash<qint64, Lot> read;
    // The lots with their running totals, so that only the lines from the first day on are read.
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT b.id, %1, b.issued, b.written_off FROM lot_totals b JOIN storage s ON s.id = b.id "
                           "WHERE b.id IN (%2)")
                .arg(LotTotals::lotColumns(QStringLiteral("b")), in),
            ids, [&](const Sql::RowReader& row) {
                Lot lot;
                lot.quantity = row.real(4);
                if (!row.isNull(6))
                    lot.lotDate = row.utf8(6);
                lot.issuedBefore = row.real(7);
                lot.writtenOffBefore = row.real(8);
                courses.insert(row.int64(0), { row.int64(0), row.int64(1), {} });
                read.insert(row.int64(0), std::move(lot));
            }))
        return std::nullopt;
    const QString firstDay = Sql::dateValue(day);
    for (const LotRule::Movement& m : LotRule::movements()) {
        const bool issue = m.total == QLatin1String("issued");
        PostedLines lines(m);
        PostedLines::Query q
            = lines.from(firstDay, PostedLines::Undated::Counted)
                  .lotsIn(in, ids)
                  .select(QStringLiteral("l.id_storage, substr(%1, 1, 10), l.quantity, d.id").arg(lines.date()));
        q.sql += QStringLiteral(" ORDER BY d.id, l.id");
        // Undated documents count on no day.
        if (!Sql::forEachRawRow(db, q.sql, q.params, [&](const Sql::RowReader& row) {
                const auto lot = read.find(row.int64(0));
                if (lot == read.end())
                    return;
                (issue ? lot->issuedBefore : lot->writtenOffBefore) -= row.real(2);
                if (row.isNull(1))
                    return;
                Lot::Day& d = lot->days[row.utf8(1)];
                (issue ? d.issued : d.writtenOff) += row.real(2);
                const LotDocument document { issue ? LotDocument::Kind::Expense : LotDocument::Kind::WriteOff,
                    row.int64(3) };
                const auto same = [&](const LotDocument& o) { return o.kind == document.kind && o.id == document.id; };
                if (std::none_of(d.documents.cbegin(), d.documents.cend(), same))
                    d.documents << document;
            }))
            return std::nullopt;
    }
    const std::string first = Sql::dateValue(day).toStdString();
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const Lot& lot = it.value();
        const bool counted = !lot.lotDate.empty();
        LotCourse& course = courses[it.key()];
        const std::string start = counted ? std::max(first, lot.lotDate) : std::string();
        double issued = lot.issuedBefore, writtenOff = lot.writtenOffBefore;
        // A line dated before its lot counts (or on a lot that never counts) drew on nothing: that
        // day's balance holds no quantity.
        const auto dayBalance = [&](const std::string& d) {
            return LotBalances::balanceOf(counted && lot.lotDate <= d ? lot.quantity : 0, issued, writtenOff);
        };
        const auto add = [&](const std::string& d, const QList<LotDocument>& documents) {
            course.days.push_back({ Sql::toDate(QString::fromStdString(d)), dayBalance(d), documents });
        };
        // The lines before the first day make its balance; each day of a line from then on adds one.
        bool opened = false;
        for (const auto& [d, moved] : lot.days) {
            if (counted && !opened && d > start) {
                add(start, {});
                opened = true;
            }
            issued += moved.issued;
            writtenOff += moved.writtenOff;
            add(d, moved.documents);
            opened = opened || d == start;
        }
        if (counted && !opened)
            add(start, {});
    }
    return courses;
}

} // namespace LotDays
