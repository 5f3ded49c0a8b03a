#include "store/LotDays.h"

#include "common/Sql.h"
#include "common/SqlRows.h"
#include "store/LotBalances.h"
#include "store/LotRule.h"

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
        // Per day (ISO text) the issued and written-off quantities and the documents.
        struct Day {
            double issued = 0;
            double writtenOff = 0;
            QList<LotDocument> documents;
        };
        std::map<std::string, Day> days;
    };
    QHash<qint64, Lot> read;
    if (!Sql::forEachRawRow(db,
            QStringLiteral(
                "SELECT s.id, %1 FROM storage s LEFT JOIN receipt r ON r.id = s.id_receipt WHERE s.id IN (%2)")
                .arg(LotRule::lotColumns().join(QStringLiteral(", ")), in),
            ids, [&](const Sql::RowReader& row) {
                Lot lot;
                lot.quantity = row.real(4);
                if (!row.isNull(6))
                    lot.lotDate = row.utf8(6);
                courses.insert(row.int64(0), { row.int64(0), row.int64(1), {} });
                read.insert(row.int64(0), std::move(lot));
            }))
        return std::nullopt;
    for (const LotRule::Movement& m : LotRule::movements()) {
        const bool issue = m.total == QLatin1String("issued");
        // Undated documents count on no day.
        if (!Sql::forEachRawRow(db,
                QStringLiteral("SELECT l.id_storage, substr(d.%1, 1, 10), l.quantity, d.id FROM %2 d CROSS JOIN %3 l "
                               "ON l.%4 = d.id WHERE d.status <> 0 AND d.%1 IS NOT NULL AND l.id_storage IN (%5) "
                               "ORDER BY d.id, l.id")
                    .arg(m.date, m.document, m.lines, m.link, in),
                ids, [&](const Sql::RowReader& row) {
                    const auto lot = read.find(row.int64(0));
                    if (lot == read.end())
                        return;
                    Lot::Day& d = lot->days[row.utf8(1)];
                    (issue ? d.issued : d.writtenOff) += row.real(2);
                    const LotDocument document { issue ? LotDocument::Kind::Expense : LotDocument::Kind::WriteOff,
                        row.int64(3) };
                    const auto same
                        = [&](const LotDocument& o) { return o.kind == document.kind && o.id == document.id; };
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
        double issued = 0, writtenOff = 0;
        // A line dated before its lot counts (or on a lot that never counts) drew on nothing: that
        // day's balance holds no quantity.
        const auto dayBalance = [&](const std::string& d) {
            return LotBalances::balanceOf(counted && lot.lotDate <= d ? lot.quantity : 0, issued, writtenOff);
        };
        const auto add = [&](const std::string& d, const QList<LotDocument>& documents) {
            course.days.push_back({ Sql::toDate(QString::fromStdString(d)), dayBalance(d), documents });
        };
        // The lines up to the first day make its balance; each later day of a line adds one.
        bool opened = false;
        for (const auto& [d, moved] : lot.days) {
            if (counted && !opened && d > start) {
                add(start, {});
                opened = true;
            }
            issued += moved.issued;
            writtenOff += moved.writtenOff;
            if (d < first)
                continue;
            add(d, moved.documents);
            opened = opened || d == start;
        }
        if (counted && !opened)
            add(start, {});
    }
    return courses;
}

} // namespace LotDays
