// The quantities of a menu-requirement cell (mode MenuReqLines): a changed amount per portion or in total
// offers to recount its partner from the portions of the cell's lines.
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "nutrition/QuantityRounding.h"
#include "recordcard/CardLoader.h"
#include "recordcard/CardModel.h"
#include "recordcard/FieldEventsDetail.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;

namespace FieldEvents::Detail {

namespace {

struct CellRow {
    double kol = 0;
    double kolv = 0;
    int ruleOkr = 0;
    double koef = 0;
};

int partnerOf(int index)
{
    switch (index) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 4:
        return 5;
    case 5:
        return 4;
    default:
        return -1;
    }
}

// The portions of a line: koef x kolv / kol, a whole number; 0 without a gross amount per portion.
qint64 portions(const CellRow& row)
{
    if (row.kol == 0)
        return 0;
    return static_cast<qint64>(Rounding::roundEven(row.koef * row.kolv / row.kol, 0));
}

int rowDigits(const CellRow& row, int fallback)
{
    const int digits = row.ruleOkr - 1;
    return digits == -1 ? fallback : digits;
}

std::optional<QList<CellRow>> cellRows(Session& session, const CardModel& card)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    const RowQuery q = CellRowsQuery(card.request);
    QList<CellRow> rows;
    const bool ok = Sql::forEachRow(*db, q.sql, q.params, [&](const QSqlQuery& row) {
        rows << CellRow { row.value(0).toDouble(), row.value(1).toDouble(), row.value(4).toInt(),
            row.value(5).toDouble() };
    });
    if (!ok)
        return std::nullopt;
    return rows;
}

bool askRecount(Session& session, const CardModel& card, int target)
{
    return session.prompt
        && session.prompt->ask(u"Пересчитать данные поля \""_s + card.fields[target].labelText() + u"\"?"_s,
               Prompt::Buttons::YesNo, Prompt::Icon::Question)
        == Prompt::Answer::Yes;
}

void setWithBaseline(CardModel& card, int index, const QString& text)
{
    card.fields[index].value = text;
    card.fields[index].baseline = text;
}

} // namespace

bool recountCell(Session& session, CardModel& card, int index)
{
    const int target = partnerOf(index);
    if (target < 0 || card.fields.size() < 6)
        return false;
    CardField& field = card.fields[index];
    const QString text = field.value.toString();
    const double value = TypedNumbers::leadingNumberCommaAsPoint(text);
    const bool perPortion = index == 1 || index == 4;
    const int precision = decimals(session);
    bool asked = false;

    if (card.request.MenuReqCellEaterType != 0) {
        // One type of eaters: the cell's portions come from its first line.
        if (value == 0 || text == field.baseline.toString())
            return false;
        const auto rows = cellRows(session, card);
        if (rows && !rows->isEmpty()) {
            const CellRow& first = rows->first();
            card.PortionCount = first.kol > 0 ? portions(first) : 0;
            if (card.PortionCount > 0) {
                asked = true;
                if (askRecount(session, card, target)) {
                    const double count = static_cast<double>(card.PortionCount);
                    const int digits = rowDigits(first, precision);
                    const double result = first.koef == 0 ? 0
                        : perPortion                      ? RoundQty(count * value / first.koef, digits, precision)
                                                          : RoundQty(value * first.koef / count, digits, precision);
                    setWithBaseline(card, target, TypedNumbers::regionalText(result));
                }
            }
        }
        card.fields[index].baseline = text;
        return asked;
    }

    // All types of eaters: each line takes its share of the value; the partner is the sum of the lines.
    if (text == field.baseline.toString())
        return false;
    const auto rows = cellRows(session, card);
    if (!rows)
        return false;
    asked = true;
    if (askRecount(session, card, target)) {
        const QStringList& shares = index == 1 ? card.CellShareKol
            : index == 2                       ? card.CellShareKolv
            : index == 4                       ? card.CellShareKolN
                                               : card.CellShareKolNv;
        double sum = 0;
        for (qsizetype r = 0; r < rows->size(); ++r) {
            const CellRow& row = rows->at(r);
            const qint64 n = portions(row);
            card.PortionCount = n;
            const double share = TypedNumbers::leadingNumberCommaAsPoint(shares.value(r + 1)) * value / 100;
            if (n == 0 || row.koef == 0)
                continue;
            const int digits = rowDigits(row, precision);
            sum += perPortion ? RoundQty(static_cast<double>(n) * share / row.koef, digits, precision)
                              : RoundQty(row.koef * share / static_cast<double>(n), digits, precision);
        }
        // Only the binary noise of the addition is taken off; each line was rounded by its own rule.
        setWithBaseline(card, target, TypedNumbers::regionalText(Rounding::roundEven(sum, 10)));
    }
    card.fields[index].baseline = text;
    return asked;
}

} // namespace FieldEvents::Detail
