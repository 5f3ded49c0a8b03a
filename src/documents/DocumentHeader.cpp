/*
 * Turns document headers into database rows and back, driven by a layout that lists each field's
 * column, control and whether it is required. Values travel as a list parallel to the layout's
 * fields, so position i means the same field when a header is made new, loaded, checked and
 * stored. A save first runs its checks on a working copy of the values, outside its transaction,
 * and may replace the number or the norm there. It then builds the column and parameter lists side
 * by side and writes one row. A posted store document whose date moved gets a further check inside
 * that transaction, which can still undo the write.
 */
#include "documents/DocumentHeader.h"

#include "common/ColumnRanges.h"
#include "common/DateLimits.h"
#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "posting/RepostCheck.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"
#include "store/DocumentNumbers.h"
#include "store/RepostPending.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

Q_LOGGING_CATEGORY(lcHeader, "edokron.documents.header")

using namespace Qt::StringLiterals;

namespace Documents {

namespace {

// Column names cannot be bound as parameters, so they enter the SQL text itself, in quotes.
QString quotedColumn(const QString& name)
{
    return u"\""_s + name + u"\""_s;
}

QTime storedTime(const QVariant& v)
{
    // Taking the last 8 characters drops a date in front: a full date and time ending in
    // "09:05:00" leaves just that. A one-digit hour such as "9:05:00" is left to the second
    // pattern.
    const QString text = v.toString().trimmed();
    // A time is kept as "hh:mm:ss", or inside a full date and time.
    QTime t = QTime::fromString(text.right(8), u"hh:mm:ss"_s);
    if (!t.isValid())
        t = QTime::fromString(text, u"h:mm:ss"_s);
    return t;
}

// From the database to the window; writtenValue goes the other way, and a control added to one
// needs its counterpart in the other. A field marked byText keeps its text whatever its control. A
// null key becomes 0, which SaveHeader takes as nothing chosen.
QVariant storedValue(const HeaderField& f, const QVariant& v)
{
    if (f.byText)
        return v.isNull() ? QString() : v.toString();
    switch (f.control) {
    case HeaderControl::KeyList:
        return v.isNull() ? qint64(0) : v.toLongLong();
    case HeaderControl::Check:
        return Sql::toBool(v);
    case HeaderControl::Date:
        return Sql::toDate(v);
    case HeaderControl::Time:
        return storedTime(v);
    default:
        return v.isNull() ? QString() : v.toString();
    }
}

// An invalid date or time is written as NULL, and texts lose the blanks around them.
QVariant writtenValue(const HeaderField& f, const QVariant& v)
{
    if (f.byText)
        return v.toString().trimmed();
    switch (f.control) {
    case HeaderControl::KeyList:
        return v.toLongLong();
    case HeaderControl::Check:
        return Sql::boolValue(v.toBool());
    case HeaderControl::Date:
        return v.toDate().isValid() ? QVariant(Sql::dateValue(v.toDate())) : QVariant();
    case HeaderControl::Time:
        return v.toTime().isValid() ? QVariant(v.toTime().toString(u"hh:mm:ss"_s)) : QVariant();
    default:
        return v.toString().trimmed();
    }
}

// Each text begins with a space because it is appended directly to the menu type's name; season 0
// adds nothing.
QString seasonText(int season)
{
    switch (season) {
    case 0:
        return {};
    case 1:
        return u" (осенне-зимний)"_s;
    case 2:
        return u" (весенне-летний)"_s;
    case 3:
        return u" (весенний)"_s;
    case 4:
        return u" (летний)"_s;
    case 5:
        return u" (зимний)"_s;
    case 6:
        return u" (осенний)"_s;
    case 7:
        return u" (зимне-весенний)"_s;
    default:
        return u" (летне-осенний)"_s;
    }
}

Prompt& promptOf(Session& session)
{
    // The session must have a prompt by the time a save has something to tell or ask; Q_ASSERT
    // tests this in debug builds only.
    Q_ASSERT(session.prompt);
    return *session.prompt;
}

int numberField(const Layout& layout)
{
    // A norm's product is unique too, but by the product check of the group rules.
    for (int i = 0; i < layout.header.size(); ++i)
        if (layout.header[i].required == Required::Unique && layout.header[i].control == HeaderControl::Text)
            return i;
    return -1;
}

// Whether another document of the table carries the number (letter case aside), in any year.
std::optional<bool> numberTaken(
    Database& db, const Layout& layout, const QString& column, const QString& number, qint64 ownId)
{
    // Leaving out the document's own id lets it be saved again with its number unchanged. A
    // document not stored yet passes 0.
    const LookupResult found = LookupValue(&db,
        u"SELECT id FROM %1 WHERE upper(%2) = upper(?) AND id <> ? LIMIT 1"_s.arg(
            layout.headerTable, quotedColumn(column)),
        u"id"_s, { number, ownId });
    if (found.failed())
        return std::nullopt;
    return !found.noRow();
}

// The number after the numerically largest number of the whole table.
std::optional<QString> afterLargest(Database& db, const Layout& layout, const QString& column)
{
    // The cast makes the order numeric: as text, "9" would stand above "10" and the number
    // proposed could already be in use.
    const LookupResult largest = LookupValue(&db,
        u"SELECT %2 AS n FROM %1 ORDER BY CAST(%2 AS REAL) DESC, id DESC LIMIT 1"_s.arg(
            layout.headerTable, quotedColumn(column)),
        u"n"_s);
    if (largest.failed())
        return std::nullopt;
    return IncNumber(largest.text().trimmed());
}

// The norm as typed, read once for the group rules and the store alike; an empty field is 0.
double typedNorm(const QVariant& field)
{
    return TypedNumbers::typedNumber(field.toString()).value_or(0);
}

// The group rules and the product check of a norm; false when they stop the save (`out` then
// tells why). The norm the row keeps goes back into `values`.
bool normRules(Session& session, const SaveRequest& request, HeaderValues& values, SaveOutcome& out)
{
    Database& db = *session.db();
    // Positions in the norm layout's header. Reordering that layout without changing these would
    // read the wrong fields, and the message texts and the focus use them too.
    constexpr int typeAt = 0, groupAt = 1, normAt = 2, productAt = 3;
    NormGroupInput in;
    in.eaterType = values.fields.value(typeAt).toLongLong();
    in.group = values.fields.value(groupAt).toString();
    in.chosen = request.groupChosen;
    // A copy does not count as adding here, although SaveHeader inserts a row for it as well.
    in.adding = request.id == 0 && !request.copy;
    in.loadedEntry = request.loadedGroup;
    in.typedNorm = typedNorm(values.fields.value(normAt));
    // A copy not stored yet reads the row of its source.
    const qint64 row = request.copy ? request.copySource : request.id;
    bool ok = true;
    if (row > 0) {
        const LookupResult stored = LookupValue(&db, u"SELECT gname FROM norms WHERE id = ?"_s, u"gname"_s, { row });
        ok = !stored.failed();
        if (!stored.noRow())
            in.storedGroup = stored.text();
    }
    if (ok) {
        out.normGroup = ApplyNormGroupRules(db, promptOf(session), in);
        ok = out.normGroup.status != NormGroupOutcome::Status::Failed;
    }
    // Two levels of optional: the outer one is empty when the question was not asked or could not
    // be answered, the inner one when no other group has the product.
    std::optional<std::optional<QString>> other;
    if (ok && out.normGroup.status == NormGroupOutcome::Status::Go) {
        // The rules may settle on another norm than the typed one. It goes back as regional text,
        // since SaveHeader later reads the field through typedNorm like typed input.
        if (out.normGroup.norm)
            values.fields[normAt] = TypedNumbers::regionalText(*out.normGroup.norm);
        other = OtherNormGroup(db, values.fields.value(productAt).toLongLong(), in.eaterType, row);
        ok = other.has_value();
    }
    // Reached by a failed read of the stored group, by failed group rules and by a failed product
    // lookup alike.
    if (!ok) {
        promptOf(session).message(u"Не удалось проверить группы продуктов норм."_s, Prompt::Icon::Warning);
        out.status = SaveOutcome::Status::Failed;
        return false;
    }
    // Only Go passes this switch, and for Go `other` was filled above, so it can be dereferenced
    // after it.
    switch (out.normGroup.status) {
    case NormGroupOutcome::Status::Go:
        break;
    // Cancelling the renaming also asks the caller to close the window; the status stays Refused,
    // so nothing counts as saved.
    case NormGroupOutcome::Status::RenameCancelled:
        out.closeWindow = true;
        return false;
    default:
        if (out.normGroup.focusGroup)
            out.focusField = groupAt;
        return false;
    }
    if (!*other)
        return true;
    QString message = u"Продукт \""_s + request.shownTexts.value(productAt) + u"\" уже добавлен в нормы в группу \""_s
        + **other + u"\""_s;
    // The type of eaters is named when a stored norm is changed or a copy is not marked as
    // unconfirmed.
    if (!in.adding && !request.unconfirmedCopy)
        message += u" для типа довольствующихся \""_s + request.shownTexts.value(typeAt) + u"\""_s;
    promptOf(session).message(message + u"."_s, Prompt::Icon::Warning);
    out.focusField = productAt;
    return false;
}

} // namespace

// The stored text holds entries parted by "/", each a menu type and a day parted by "*". "3*5/4*6"
// gives two lines: menu type 3 with the name of day 5, then menu type 4 with the name of day 6.
QString MenuTypesText(Database& db, const QString& stored)
{
    QStringList lines;
    const QStringList entries = stored.split(u'/', Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const qsizetype star = entry.indexOf(u'*');
        // Without a star the position is -1, for which left() returns the whole entry, so the menu
        // type is still read and the day is 0.
        const qint64 menuType = entry.left(star).trimmed().toLongLong();
        const qint64 day = star < 0 ? 0 : entry.mid(star + 1).trimmed().toLongLong();
        auto type = Sql::select(db, u"SELECT tname, sezon FROM type_menu WHERE id = ?"_s, { menuType });
        QString line;
        // A menu type that is not found leaves its name out, but the line with the day in brackets
        // is kept, so there is one line per entry.
        if (type && type->next())
            line = type->value(0).toString() + seasonText(type->value(1).toInt());
        line += u" ("_s + LookupValue(&db, u"SELECT dname FROM days WHERE id = ?"_s, u"dname"_s, { day }).text()
            + u")"_s;
        lines << line;
    }
    return lines.join(u"\r\n"_s);
}

// Every field gets exactly one value, even an empty one, because the other methods look values up
// by the field's position in the layout.
HeaderValues NewHeader(const Layout& layout, const QDateTime& now, const QString& menuTypes)
{
    HeaderValues v;
    for (const HeaderField& f : layout.header) {
        switch (f.control) {
        case HeaderControl::KeyList:
            v.fields << (f.byText ? QVariant(QString()) : QVariant(qint64(0)));
            break;
        case HeaderControl::Check:
            v.fields << QVariant(false);
            break;
        case HeaderControl::Date:
            v.fields << QVariant(now.date());
            break;
        case HeaderControl::Time:
            // The time is rebuilt without milliseconds, matching the "hh:mm:ss" form in which it
            // is written.
            v.fields << QVariant(QTime(now.time().hour(), now.time().minute(), now.time().second()));
            break;
        case HeaderControl::Memo:
            // The menu types belong to the one memo bound to idd_tm; other memos start empty.
            v.fields << QVariant(f.field == u"idd_tm"_s ? menuTypes : QString());
            break;
        default:
            v.fields << QVariant(QString());
            break;
        }
    }
    return v;
}

std::optional<StoredHeader> LoadHeader(Database& db, const Layout& layout, qint64 id)
{
    auto q = Sql::select(db, u"SELECT * FROM %1 WHERE id = ?"_s.arg(layout.headerTable), { id });
    // A failed query and a missing row look the same to the caller.
    if (!q || !q->next())
        return std::nullopt;
    const QSqlRecord record = q->record();
    StoredHeader h;
    for (const HeaderField& f : layout.header) {
        // A field without a column, or whose column the table lacks, still appends the empty value
        // of its control, so the positions after it do not shift.
        const int index = f.field.isEmpty() ? -1 : record.indexOf(f.field);
        h.values.fields << storedValue(f, index < 0 ? QVariant() : q->value(index));
    }
    // A norm has no comment, total or status.
    if (!IsNorm(layout)) {
        h.values.comment = q->value(u"comment"_s).toString();
        h.sum = q->value(u"sum"_s).toDouble();
        h.posted = Sql::toBool(q->value(u"status"_s));
    }
    if (layout.kind == WindowState::DayMenus) {
        h.menuType = q->value(u"id_type_menu"_s).toLongLong();
        h.priceMethod = q->value(u"filtr"_s).toInt();
        // A composition that cannot be read counts as None and does not stop the load.
        h.composition = ReadMenuComposition(&db, h.menuType).value_or(MenuComposition::None);
    }
    return h;
}

QDate StoredDocumentDate(Database& db, const Layout& layout, qint64 id)
{
    return Sql::toDate(LookupValue(
        &db, u"SELECT %1 FROM %2 WHERE id = ?"_s.arg(layout.dateField, layout.headerTable), layout.dateField, { id })
                           .value());
}

std::optional<bool> MadeByMenuRequirement(Database& db, qint64 expense)
{
    // The link is kept on the menu-requirement's side, so the expense is searched for in id_ex. A
    // failed count is told apart from "no".
    const std::optional<qint64> requirements = CountRows(&db, u"SELECT IDM FROM menutr WHERE id_ex = ?"_s, { expense });
    if (!requirements)
        return std::nullopt;
    return *requirements > 0;
}

std::optional<bool> IsPosted(Database& db, const Layout& layout, qint64 id)
{
    const LookupResult status
        = LookupValue(&db, u"SELECT status FROM %1 WHERE id = ?"_s.arg(layout.headerTable), u"status"_s, { id });
    if (status.failed())
        return std::nullopt;
    // A document that does not exist counts as not posted; a failed read has already returned
    // nullopt.
    return status.hasValue() && Sql::toBool(status.value());
}

QString ProposeNumber(Database& db, WindowState kind, const QDate& date)
{
    const std::optional<QString> next
        = kind == WindowState::DayMenus ? NextDayMenuNumber(db, date) : NextDocNumber(db, kind, date);
    // A failure gives an empty proposal, which SaveHeader refuses in a required number field until
    // the person types one.
    return next.value_or(QString());
}

namespace {

int dateFieldIndex(const Layout& layout)
{
    for (int i = 0; i < layout.header.size(); ++i)
        if (layout.header[i].field == layout.dateField)
            return i;
    return -1;
}

// Inside the header's transaction, after a posted store document's header was written: when it moved
// the date, no re-posting follows at once (the status question comes first, and "Отмена" keeps the
// header), so a line that would stand before its lot, or on a lot short of it, with no re-posting to
// move it refuses the move; a move that stands leaves the re-posting pending from the earlier day.
// The refusal to tell, an empty text when the move stands; nullopt on failure (logged). `pending` tells
// whether a move that stands left menu-requirements to re-post.
std::optional<QString> movedPostedDate(
    Session& session, const Layout& layout, qint64 id, const QDate& formerDay, bool& pending)
{
    Database& db = *session.db();
    // The date is read back from the row just updated, so the comparison uses what was really
    // stored.
    const LookupResult stored = LookupValue(
        &db, u"SELECT %1 FROM %2 WHERE id = ?"_s.arg(layout.dateField, layout.headerTable), layout.dateField, { id });
    if (stored.failed())
        return std::nullopt;
    const QDate day = Sql::toDate(stored.value());
    if (!day.isValid() || day == formerDay)
        return QString();
    // The earlier of the two days, whichever way the document moved: from the 10th to the 14th or
    // back, the re-posting starts at the 10th.
    const QDate from = std::min(day, formerDay);
    PendingMoveCheck check(layout.kind, id, from);
    bool ok = true;
    {
        // The lots as they stood at the former date.
        TransactionGuard former(db);
        // The former date is put back for a moment so that the check can record the state before
        // the move.
        ok = former.active()
            && Sql::execute(db, u"UPDATE %1 SET %2 = ? WHERE id = ?"_s.arg(layout.headerTable, layout.dateField),
                { Sql::dateValue(formerDay), id })
            && check.before(session);
        // Undoes just this inner step: the header stands at its new date again, as the refusal
        // test below needs it to.
        former.rollback();
    }
    const auto refusal = ok ? check.refusal(db, u"Документ не изменен"_s) : std::nullopt;
    // The pending re-posting is recorded only for a move that stands. If recording fails, the
    // result is a failure, so the new date is not kept without its mark.
    if (!refusal || (refusal->isEmpty() && !RepostPending::record(db, from)))
        return std::nullopt;
    pending = refusal->isEmpty() && check.repostsAny();
    return refusal;
}

} // namespace

SaveOutcome SaveHeader(Session& session, const Layout& layout, const SaveRequest& request)
{
    SaveOutcome out;
    // Refused is the starting status, so a failed check below has only to name the field to focus
    // and return.
    out.status = SaveOutcome::Status::Refused;
    Database& db = *session.db();
    // A working copy, since the number and the norm may be replaced before they are stored.
    HeaderValues values = request.values;
    // A copy is inserted like a new document, whatever id the request carries.
    const bool adding = request.id == 0 || request.copy;

    // Required fields, in header order; the first one missing refuses the save.
    for (int i = 0; i < layout.header.size(); ++i) {
        const HeaderField& f = layout.header[i];
        if (f.required == Required::No)
            continue;
        const QVariant& v = values.fields.value(i);
        // Keys start at 1, so 0 or less means that no row of the list was chosen.
        if (f.control == HeaderControl::KeyList && v.toLongLong() <= 0) {
            promptOf(session).message(
                u"Необходимо обязательно выбрать строку в списке \""_s + f.caption + u"\"."_s, Prompt::Icon::Warning);
            out.focusField = i;
            return out;
        }
        if ((f.control == HeaderControl::Text || f.control == HeaderControl::Memo)
            && v.toString().trimmed().isEmpty()) {
            promptOf(session).message(
                u"Необходимо обязательно заполнить поле \""_s + f.caption + u"\"."_s, Prompt::Icon::Warning);
            out.focusField = i;
            return out;
        }
    }

    // The document's date keeps to the program's years when it is typed anew; a date an older file
    // holds is kept as it stands.
    if (const int at = layout.dateField.isEmpty() ? -1 : dateFieldIndex(layout); at >= 0) {
        const QDate date = values.fields.value(at).toDate();
        if (date.isValid() && !DateLimits::within(date)) {
            bool kept = false;
            // A changed document keeps a date outside the limits if the row already holds that
            // same date. When the row cannot be read, the date is refused.
            if (!adding) {
                const LookupResult stored
                    = LookupValue(&db, u"SELECT %1 FROM %2 WHERE id = ?"_s.arg(layout.dateField, layout.headerTable),
                        layout.dateField, { request.id });
                kept = stored.hasValue() && Sql::toDate(stored.value()) == date;
            }
            if (!kept) {
                promptOf(session).message(
                    DateLimits::refusalText(date, layout.header[at].caption), Prompt::Icon::Warning);
                out.focusField = at;
                return out;
            }
        }
    }

    // The number: unique over the whole table, whatever the year.
    const int numberAt = numberField(layout);
    if (numberAt >= 0) {
        const HeaderField& f = layout.header[numberAt];
        QString text = values.fields[numberAt].toString().trimmed();
        // A copy excludes no row, so its source's number counts as taken and the copy gets another
        // one.
        const qint64 own = request.copy ? 0 : request.id;
        // A replacement number is tested like a typed one. If "12" is taken and the largest number
        // is "40", the one after "40" is proposed and the loop looks it up before accepting it.
        // The limit of 1000 replacements ends the search if no free number turns up.
        for (int tries = 0;; ++tries) {
            const std::optional<bool> taken = numberTaken(db, layout, f.field, text, own);
            if (!taken) {
                out.status = SaveOutcome::Status::Failed;
                promptOf(session).message(u"Не удалось проверить номер документа."_s, Prompt::Icon::Warning);
                return out;
            }
            if (!*taken)
                break;
            // Worked out before the question, because the question shows it to the person.
            const std::optional<QString> next = afterLargest(db, layout, f.field);
            if (!next || tries >= 1000) {
                out.status = SaveOutcome::Status::Failed;
                promptOf(session).message(u"Не удалось подобрать свободный номер документа."_s, Prompt::Icon::Warning);
                return out;
            }
            // Replaced without asking: the number of a copy other than a day menu, of an expense
            // saved silently, and of a new write-off.
            const bool withoutQuestion = (layout.kind != WindowState::DayMenus && request.copy)
                || (layout.kind == WindowState::Expenses && request.silent)
                || (layout.kind == WindowState::WriteOffs && request.id == 0);
            if (!withoutQuestion) {
                const Prompt::Answer answer = promptOf(session).ask(u"Значение \""_s + text + u"\" поля \""_s
                        + f.caption + u"\" уже имеется в другом документе. Следующий номер документа \""_s + *next
                        + u"\"? \"Да\" - заменить автоматически, \"Нет\" - изменить вручную."_s,
                    Prompt::Buttons::YesNo, Prompt::Icon::Warning);
                if (answer != Prompt::Answer::Yes) {
                    out.focusField = numberAt;
                    return out;
                }
            }
            text = *next;
        }
        // The number finally accepted is also handed back, as it may differ from the one typed.
        values.fields[numberAt] = text;
        out.number = text;
    }

    const bool norm = IsNorm(layout);
    // The norm is stored as the number it reads; a text that is no number, or a norm below 0, is refused,
    // not read as one, as the norm's card refuses them.
    for (int i = 0; norm && i < layout.header.size(); ++i) {
        // The fallback of -1 makes a text that is no number fail the same test as a negative norm.
        // An empty text passes and is stored as 0.
        const QString text = values.fields.value(i).toString().trimmed();
        if (layout.header[i].field != u"norm"_s || text.isEmpty() || TypedNumbers::typedNumber(text).value_or(-1) >= 0)
            continue;
        promptOf(session).message(u"Значение \""_s + text + u"\" поля \""_s + layout.header[i].caption
                + u"\" не корректно. Измените введенное значение."_s,
            Prompt::Icon::Warning);
        out.focusField = i;
        return out;
    }
    // Has to run before the parameters are gathered, because it may change the norm in `values`.
    if (norm && !normRules(session, request, values, out))
        return out;

    // The two lists grow together: each column's value stands at the same index, which the
    // statements below rely on.
    QStringList columns;
    QVariantList params;
    for (int i = 0; i < layout.header.size(); ++i) {
        const HeaderField& f = layout.header[i];
        if (f.field.isEmpty())
            continue;
        columns << quotedColumn(f.field);
        // The norm is a number typed with a decimal comma.
        params << (norm && f.field == u"norm"_s ? QVariant(typedNorm(values.fields.value(i)))
                                                : writtenValue(f, values.fields.value(i)));
    }
    if (!norm) {
        columns << u"comment"_s;
        params << values.comment.trimmed();
    }
    if (adding && !norm) {
        // A new document starts at 0 and a copy at its source's total; when CopyDocument brings
        // lines of a store document, it works the total out again afterwards.
        double sum = 0;
        if (request.copy)
            sum = LookupValue(
                &db, u"SELECT sum FROM %1 WHERE id = ?"_s.arg(layout.headerTable), u"sum"_s, { request.copySource })
                      .number(0);
        columns << u"sum"_s << u"status"_s;
        params << sum << Sql::boolValue(false);
        if (layout.kind == WindowState::DayMenus) {
            columns << u"id_type_menu"_s;
            params << request.menuType;
        }
    }
    if (layout.kind == WindowState::DayMenus) {
        // The day's money keeps to the money columns' range whatever the eaters and prices it was worked
        // out from: past it, the save is refused with the reason and nothing is stored.
        if (const std::optional<QString> refusal
            = ColumnRanges::refuseComputed(layout.headerTable, u"sum"_s, u"Итого"_s, request.dayMenuTotal);
            refusal && !adding) {
            promptOf(session).message(*refusal, Prompt::Icon::Warning);
            out.status = SaveOutcome::Status::Refused;
            return out;
        }
        // The price method and the total the person saw are stored only when the day menu is saved.
        columns << u"filtr"_s << u"sum"_s;
        params << request.priceMethod << request.dayMenuTotal;
        if (adding) {
            // When adding, "sum" is in the list twice by now, and an INSERT may name a column
            // once. The first entry goes together with its value at the same index, leaving the
            // total the person saw.
            const qsizetype sumAt = columns.indexOf(u"sum"_s);
            columns.removeAt(sumAt);
            params.removeAt(sumAt);
        }
    }

    // A posted store document whose date moves: its date is checked and the re-posting left pending
    // in the same transaction as the header (formerDay set).
    QDate formerDay;
    if (!adding && MovesStock(layout.kind)) {
        // Three outcomes: empty when the row was not found, an invalid date for a draft, and the
        // stored date for a posted document. Only the last makes formerDay valid and so starts the
        // date check after the update.
        std::optional<QDate> former;
        if (!Sql::forEachRow(db, u"SELECT status, %1 FROM %2 WHERE id = ?"_s.arg(layout.dateField, layout.headerTable),
                { request.id },
                [&](const QSqlQuery& q) { former = Sql::toBool(q.value(0)) ? Sql::toDate(q.value(1)) : QDate(); })) {
            out.status = SaveOutcome::Status::Failed;
            promptOf(session).message(u"Не удалось прочитать состояние документа."_s, Prompt::Icon::Warning);
            return out;
        }
        formerDay = former.value_or(QDate());
    }

    TransactionGuard guard(db);
    QString error;
    bool written = guard.active();
    if (written && adding) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << u"?"_s;
        written = Sql::execute(db,
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(layout.headerTable, columns.join(u", "_s), marks.join(u", "_s)),
            params, &error);
        if (written)
            out.id = Sql::lastInsertId(db);
    } else if (written) {
        QStringList sets;
        for (const QString& c : columns)
            sets << c + u" = ?"_s;
        // Bound last, to match the mark in the WHERE clause after those of the SET list.
        params << request.id;
        written = Sql::execute(
            db, u"UPDATE %1 SET %2 WHERE id = ?"_s.arg(layout.headerTable, sets.join(u", "_s)), params, &error);
        out.id = request.id;
        if (written && formerDay.isValid()) {
            const auto moved = movedPostedDate(session, layout, request.id, formerDay, out.repostLeftPending);
            // A failed check joins the general failure path below, where the missing commit keeps
            // the header from being stored.
            if (!moved) {
                written = false;
            } else if (!moved->isEmpty()) {
                // The header is undone before the message appears, so the transaction does not
                // stay open while the person reads it. The status is still Refused.
                guard.rollback();
                promptOf(session).message(*moved, Prompt::Icon::Warning);
                out.focusField = dateFieldIndex(layout);
                return out;
            }
        }
    }
    // A transaction that could not be started, a failed statement and a failed commit all end
    // here; the error text is filled only by the header's own statement.
    if (!written || !guard.commit()) {
        qCWarning(lcHeader) << "header of" << layout.headerTable << "not stored:" << error;
        promptOf(session).message(u"Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в "_s
                + (norm ? u"норме"_s : u"документе"_s) + u". Ошибка: "_s + error,
            Prompt::Icon::Warning);
        out.status = SaveOutcome::Status::Failed;
        // The id may have been set by the write above, and the caller must not take it for a
        // stored document.
        out.id = 0;
        return out;
    }
    out.status = SaveOutcome::Status::Saved;
    return out;
}

} // namespace Documents
