// Which lines of a movement count: those of an existing, posted document, within the bounds asked,
// less the excluded ones, whichever table the read starts from.
#include "store/PostedLines.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The documents and lines of one movement, each line of 1 on lot `a` unless told.
struct Movement {
    StoreFixture& f;
    const LotRule::Movement& m;

    // Returns the id of the new document. `date` is pasted between quotes into the statement, so
    // it must hold no quote itself, and a null pointer becomes SQL NULL, an undated document; only
    // the status is bound.
    qint64 document(const char* date, int status)
    {
        EXPECT_TRUE(Sql::execute(*f.db,
            QStringLiteral("INSERT INTO %1 (%2, status) VALUES (%3, ?)")
                .arg(m.document, m.date, date ? QStringLiteral("'%1'").arg(QString::fromLatin1(date)) : u"NULL"_s),
            { status }));
        // Read straight after the insert on the same database, since another insert would change
        // it. A failed EXPECT_TRUE is recorded but does not leave the method.
        return Sql::lastInsertId(*f.db);
    }
    // The document id is not checked here; the test relies on that to add a line whose document
    // does not exist.
    qint64 line(qint64 document, qint64 lot)
    {
        EXPECT_TRUE(Sql::execute(*f.db,
            QStringLiteral("INSERT INTO %1 (%2, id_storage, quantity) VALUES (?, ?, 1)").arg(m.lines, m.link),
            { document, lot }));
        return Sql::lastInsertId(*f.db);
    }
};

TEST(PostedLines, CountsThePostedLinesWithinTheBoundsLessTheExcluded)
{
    for (const LotRule::Movement& kind : LotRule::movements()) {
        SCOPED_TRACE(kind.lines.toStdString());
        // A new fixture for each movement, so that rows written for one can't add to the counts of
        // the next.
        StoreFixture f;
        Movement m { f, kind };
        const qint64 a = f.lot(f.potato, 10, {}, 0);
        const qint64 b = f.lot(f.milk, 10, {}, 0);
        const qint64 early = m.document("2025-03-05", -1);
        m.line(early, a);
        const qint64 timed = m.document("2025-03-10 08:00:00", 1); // any status but 0 is posted
        const qint64 timedA = m.line(timed, a);
        // The only line on lot b, hence the 1 expected for "of one lot".
        m.line(timed, b);
        const qint64 undated = m.document(nullptr, -1);
        m.line(undated, a);
        // Dated between the bounds used below, so only its status can keep it out: "days between"
        // expects the 2 timed lines, not 3.
        const qint64 draft = m.document("2025-03-07", 0);
        m.line(draft, a);
        m.line(timed + 1000, a); // of a document that is gone

        using Bound = std::function<void(PostedLines&)>;
        struct Case {
            const char* name;
            // Puts the case's restrictions on a query that starts with none; the ids are captured
            // by reference and used within the same pass.
            Bound bound;
            qint64 count;
        };
        // The full count is 4: one line of `early`, two of `timed`, one of `undated`. Each other
        // case takes away from these, e.g. from 2025-03-06 with the undated counted, `early` drops
        // out and 3 remain.
        const Case cases[] = {
            { "every posted line", [](PostedLines&) {}, 4 },
            { "from a day, the undated with them",
                [](PostedLines& p) { p.from(u"2025-03-06"_s, PostedLines::Undated::Counted); }, 3 },
            { "from a day, dated only", [](PostedLines& p) { p.from(u"2025-03-06"_s, PostedLines::Undated::Left); },
                2 },
            { "before a day: a time on that day is not before it", [](PostedLines& p) { p.before(u"2025-03-10"_s); },
                1 },
            { "up to a day: its times included", [](PostedLines& p) { p.upTo(u"2025-03-10"_s); }, 3 },
            { "days between", [](PostedLines& p) { p.daysBetween(u"2025-03-06"_s, u"2025-03-10"_s); }, 2 },
            { "undated only", [](PostedLines& p) { p.undatedOnly(); }, 1 },
            { "dated only", [](PostedLines& p) { p.datedOnly(); }, 3 },
            { "of one lot", [&](PostedLines& p) { p.lotsIn(QList<qint64> { b }); }, 1 },
            { "of a lot given as a value", [&](PostedLines& p) { p.lot(u"?"_s, { a }); }, 3 },
            { "one document", [&](PostedLines& p) { p.document(timed); }, 2 },
            { "a draft's line is not one", [&](PostedLines& p) { p.document(draft); }, 0 },
            { "all but a document", [&](PostedLines& p) { p.exceptDocument(timed); }, 2 },
            { "all but two documents",
                [&](PostedLines& p) {
                    p.exceptDocuments({ timed, early });
                },
                1 },
            { "all but a line", [&](PostedLines& p) { p.exceptLine(timedA); }, 3 },
            { "others' lines before a day",
                [&](PostedLines& p) { p.before(u"2025-03-11"_s).exceptLine(timedA).lotsIn(QList<qint64> { a }); }, 1 },
        };
        // Each case runs under six pairings of lead and order and must give the same count in all
        // of them.
        for (const Case& c : cases)
            for (const PostedLines::Lead lead :
                { PostedLines::Lead::Documents, PostedLines::Lead::Lines, PostedLines::Lead::Lots })
                for (const PostedLines::Order order : { PostedLines::Order::Kept, PostedLines::Order::Free }) {
                    SCOPED_TRACE(c.name);
                    SCOPED_TRACE(static_cast<int>(lead) * 2 + static_cast<int>(order));
                    // Built anew for each run, as the bounds stay on the object they are set on.
                    PostedLines lines(kind, lead, order);
                    c.bound(lines);
                    const PostedLines::Query q = lines.count();
                    // No case expects -1, so a query that yields no row fails the comparison
                    // instead of passing as a count of 0.
                    qint64 count = -1;
                    // A failed read ends the whole test, while a wrong count lets the remaining
                    // combinations run.
                    ASSERT_TRUE(Sql::forEachRawRow(
                        *f.db, q.sql, q.params, [&](const Sql::RowReader& row) { count = row.int64(0); }));
                    EXPECT_EQ(count, c.count);
                }
    }
}

} // namespace
