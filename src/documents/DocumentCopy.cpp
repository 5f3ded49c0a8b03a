/*
 * Stores a copy of a document: the source's lines are read into memory, SaveHeader writes the new
 * header, and each line is then inserted under the new header's id. The steps depend on that
 * order, because the lines need the id, and the total is worked out from lines already stored. One
 * outer transaction spans header, lines and total, so a failure in any of them leaves no half-made
 * copy. The kind of document in the layout decides which columns are carried over and which extra
 * steps run.
 */
#include "documents/DocumentCopy.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "store/DocumentSum.h"
#include "store/ExpenseStock.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace Documents {

namespace {

// The columns a copied line takes from its source line.
QStringList copiedColumns(WindowState kind)
{
    // The order matters for expenses: CopyDocument reads the lot from position 0 and the quantity
    // from position 1. The default branch serves the day menus.
    switch (kind) {
    case WindowState::Expenses:
        return { u"id_storage"_s, u"quantity"_s, u"id_type_eating"_s };
    case WindowState::Receipts:
        return { u"id_product"_s, u"quantity"_s, u"id_ed_izmer"_s, u"cost"_s, u"date_realization"_s, u"status"_s,
            u"IDSS"_s };
    case WindowState::WriteOffs:
        return { u"id_storage"_s, u"quantity"_s, u"why"_s };
    case WindowState::Orders:
        return { u"id_product"_s, u"quantity"_s, u"id_ed_izmer"_s, u"cost"_s, u"IDSS"_s };
    case WindowState::Norms:
        return { u"id_eating"_s, u"kol"_s };
    default:
        return { u"id_card_recipe"_s, u"id_eating"_s };
    }
}

// The copy's date: the date field of its header.
QDate copyDate(const Layout& layout, const HeaderValues& values)
{
    // Values stand at the same positions as the layout's fields, so the index found here fits both
    // lists. A layout without a date field gives an invalid date.
    for (int i = 0; i < layout.header.size(); ++i)
        if (layout.header[i].control == HeaderControl::Date)
            return values.fields.value(i).toDate();
    return {};
}

// The database copies the rows itself: the new line's id is selected as a constant in place of the
// old link, which is why it is bound before the source line.
bool copyEaters(Database& db, qint64 sourceLine, qint64 newLine)
{
    return Sql::execute(db,
        u"INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity, ido) SELECT ?, id_type_eating, "
        "quantity, ido FROM quantity_eating WHERE id_day_menu_point = ? ORDER BY id"_s,
        { newLine, sourceLine });
}

} // namespace

std::optional<bool> HasLines(Database& db, const Layout& layout, qint64 id)
{
    // The key column is renamed to id, so one lookup name serves layouts whose line keys are
    // called differently.
    const LookupResult line = LookupValue(&db,
        u"SELECT %3 AS id FROM %1 WHERE %2 = ? LIMIT 1"_s.arg(layout.lineTable, layout.linkField, layout.lineKey),
        u"id"_s, { id });
    if (line.failed())
        return std::nullopt;
    return line.hasValue();
}

CopyOutcome CopyDocument(Session& session, const Layout& layout, const SaveRequest& request, bool withLines)
{
    CopyOutcome out;
    Database& db = *session.db();
    const Sql::FailureWatch watch(db);
    const QStringList columns = copiedColumns(layout.kind);

    // The source's lines are read before anything is written.
    QList<QVariantList> lines;
    QList<qint64> sourceIds;
    if (withLines) {
        // The line's key is selected ahead of the copied columns, so copied column i is found at
        // position i + 1 of the row.
        const bool read = Sql::forEachRow(db,
            u"SELECT %4, %1 FROM %2 WHERE %3 = ? ORDER BY %4"_s.arg(
                u"\""_s + columns.join(u"\", \""_s) + u"\""_s, layout.lineTable, layout.linkField, layout.lineKey),
            { request.copySource }, [&](const QSqlQuery& q) {
                // Kept in step with `lines`: the same index gives a line's values and its source
                // key, which the eaters' copy needs.
                sourceIds << q.value(0).toLongLong();
                QVariantList values;
                for (int i = 0; i < columns.size(); ++i)
                    values << q.value(i + 1);
                lines << values;
            });
        if (!read) {
            out.header.status = SaveOutcome::Status::Failed;
            if (session.prompt)
                session.prompt->message(u"Не удалось прочитать строки копируемого документа."_s, Prompt::Icon::Warning);
            return out;
        }
    }

    // Opened before SaveHeader, whose own guard then works inside this one, so a header already
    // written is still undone when a line fails.
    TransactionGuard guard(db);
    out.header = SaveHeader(session, layout, request);
    // SaveHeader has already told the person why, so its outcome goes back as it is.
    if (!out.header.saved())
        return out;
    const qint64 copy = out.header.id;
    const QDate day = copyDate(layout, request.values);
    // One mark per copied column and one for the link to the new header. An expense line has three
    // copied columns, so four marks, with the link last in both the column list and the values.
    QStringList marks(columns.size() + 1, u"?"_s);
    const QString insert = u"INSERT INTO %1 (\"%2\", %3) VALUES (%4)"_s.arg(
        layout.lineTable, columns.join(u"\", \""_s), layout.linkField, marks.join(u", "_s));
    bool ok = true;
    for (qsizetype i = 0; ok && i < lines.size(); ++i) {
        if (layout.kind == WindowState::Expenses) {
            const qint64 lot = lines[i].value(0).toLongLong();
            const LotAvailability stock = ExpenseLotAvailable(db, lot, day, copy, 0);
            // A balance that cannot be read ends the whole copy, while a shortage concerns just
            // the one line.
            if (stock.failed) {
                ok = false;
                break;
            }
            const double wanted = lines[i].value(1).toDouble();
            // With 5 available and 8 wanted the person is asked: "Yes" copies the line with its
            // full 8, "No" skips it and the copy goes on. Without a prompt the answer counts as
            // "No".
            if (!stock.inStock || wanted > stock.available) {
                const Prompt::Answer answer = session.prompt ? session.prompt->ask(ShortageQuestion(stock.available),
                                                  Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No)
                                                             : Prompt::Answer::No;
                if (answer != Prompt::Answer::Yes)
                    continue;
            }
        }
        ok = Sql::execute(db, insert, lines[i] + QVariantList { copy });
        // The new line's id has to be fetched before copyEaters runs, as that inserts rows of its
        // own.
        if (ok && layout.kind == WindowState::DayMenus)
            ok = copyEaters(db, sourceIds[i], Sql::lastInsertId(db));
        if (ok)
            ++out.linesCopied;
    }
    if (ok && layout.kind != WindowState::DayMenus && !IsNorm(layout) && out.linesCopied > 0)
        ok = SaveDocumentSum(db, layout.kind, copy, session.startup.RoundingDigits);
    if (!ok || !guard.commit()) {
        if (session.prompt)
            session.prompt->message(watch.told(u"Не удалось скопировать документ."_s), Prompt::Icon::Warning);
        // SaveHeader had reported success and an id; both are taken back, since the row they speak
        // of is not kept.
        out.header.status = SaveOutcome::Status::Failed;
        out.header.id = 0;
        out.linesCopied = 0;
    }
    return out;
}

} // namespace Documents
