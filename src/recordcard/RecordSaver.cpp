/*
 * Turns the fields of a record card into one INSERT or UPDATE on the row that the card's rowQuery
 * names. The save collects two parallel lists, column names and bound values, and StoredValue
 * turns each field into its database form. Column names are taken from the table's own record, so
 * a field without a matching column is left out of the statement. Checks that can refuse run
 * before the transaction opens, and the write and its commit come last. The print options take a
 * separate path with a fixed UPDATE.
 */
#include "recordcard/RecordSaver.h"

#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "mainwindow/ProgramPassword.h"
#include "recordcard/CardModel.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// Without a prompt in the session the text is dropped; callers still return an unsaved outcome.
void tell(Session& session, const QString& text, Prompt::Icon icon = Prompt::Icon::Warning)
{
    if (session.prompt)
        session.prompt->message(text, icon);
}

// The column of `table` named `name` whatever its letter case; empty when there is none.
QString tableColumn(const QSqlRecord& record, const QString& name)
{
    // Names that cannot be a plain column are turned away here. The result is the table's own
    // spelling, so it can be put into SQL text and compared exactly with names found earlier.
    if (name.isEmpty() || name.startsWith(u'$') || name.contains(u'"'))
        return QString();
    for (int c = 0; c < record.count(); ++c) {
        if (record.fieldName(c).compare(name, Qt::CaseInsensitive) == 0)
            return record.fieldName(c);
    }
    return QString();
}

// The column of a document line that names its document.
QString documentColumnOf(int mode)
{
    switch (mode) {
    case 11:
        return u"id_day_menu"_s;
    case 19:
    case 24:
        return u"id_receipt"_s;
    case 22:
        return u"id_expence_docum"_s;
    case 25:
        return u"id_spisanie"_s;
    case 28:
        return u"id_orders"_s;
    // The empty name passes through tableColumn as empty, so no document id is added for other
    // modes.
    default:
        return QString();
    }
}

// Writes the print switches to the single row idlu = 1.
SaveOutcome savePrintOptions(Session& session, CardModel& m)
{
    // A card with fewer fields counts the absent ones as not ticked.
    const auto ticked = [&](int i) { return i < m.fields.size() && m.fields[i].value.toBool(); };
    // Field 1 wins over field 2: both ticked gives 1, only field 2 gives 2, neither gives 3.
    const int all = ticked(1) ? 1 : ticked(2) ? 2 : 3;
    QString sql = u"UPDATE inf SET allPrint = ?"_s;
    QVariantList params { all };
    // Mode 39 has three more switches; the values must be appended in the order of their
    // placeholders. Field 5 is stored as 1 or 2, not as a boolean.
    if (m.CardMode == 39) {
        sql += u", vloj = ?, genVloj = ?, out = ?"_s;
        params << Sql::boolValue(ticked(8)) << Sql::boolValue(ticked(9)) << (ticked(5) ? 1 : 2);
    }
    sql += u" WHERE idlu = 1"_s;
    TransactionGuard guard(*session.db());
    // The chain stops at the first failure, so the commit is reached only after the update
    // succeeded.
    if (!guard.active() || !Sql::execute(*session.db(), sql, params) || !guard.commit()) {
        tell(session, u"Не удалось сохранить параметры печати."_s);
        return {};
    }
    return SaveOutcome { true, 1 };
}

} // namespace

// The index must be valid. Kinds without a column value of their own give Null.
QVariant StoredValue(const CardModel& model, int index)
{
    const CardField& f = model.fields[index];
    switch (f.d.kind) {
    case FieldKind::Text:
    case FieldKind::Memo: {
        const QString text = f.value.toString();
        if (f.d.kind == FieldKind::Text && f.d.numberKind > 0) {
            // The comma becomes a point before parsing, so "1,5" is stored as 1.5; a field of
            // blanks only becomes Null.
            const QString trimmed = QString(text).replace(u',', u'.').trimmed();
            if (trimmed.isEmpty())
                return QVariant();
            bool ok = false;
            const double d = trimmed.toDouble(&ok);
            // Text that is not a number is passed on as typed instead of becoming 0.
            if (!ok)
                return text;
            // With numberKind 1 a whole value is bound as an integer: "12,0" gives 12, while
            // "12,5" stays 12.5.
            if (f.d.numberKind == 1 && d == static_cast<double>(static_cast<qint64>(d)))
                return static_cast<qint64>(d);
            return d;
        }
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldKind::List: {
        // A list that stores a name (the norm's product group) writes its text.
        if (model.CardMode == 8 && index == 1)
            return f.text().isEmpty() ? QVariant() : QVariant(f.text());
        // A list without a chosen key writes Null.
        const auto key = f.key();
        return key ? QVariant(*key) : QVariant();
    }
    case FieldKind::Check:
    case FieldKind::Choice:
        return Sql::boolValue(f.value.toBool());
    case FieldKind::Date: {
        const QDate d = f.value.toDate();
        return d.isValid() ? QVariant(Sql::dateValue(d)) : QVariant();
    }
    case FieldKind::Time: {
        const QTime t = f.value.toTime();
        return t.isValid() ? QVariant(t.toString(u"HH:mm:ss"_s)) : QVariant();
    }
    // Passwords are not returned here; save compares and hashes them separately.
    case FieldKind::Password:
    case FieldKind::Caption:
        return QVariant();
    }
    return QVariant();
}

GenericRecordSaver::GenericRecordSaver(Session& session)
    : m_session(session)
{
}

// Inserts when the card is new or a copy, otherwise updates the columns of changed fields.
SaveOutcome GenericRecordSaver::save(CardModel& m)
{
    Database* db = m_session.db();
    if (!db) {
        tell(m_session, u"База данных не открыта."_s);
        return {};
    }
    if (m.CardReadOnly)
        return {};
    // This comes before the table check because the print options do not use rowQuery for their
    // write.
    if (m.CardMode == 39 || m.CardMode == 58)
        return savePrintOptions(m_session, m);
    const QString table = m.rowQuery.table;
    const QString key = m.rowQuery.keyField;
    const QSqlRecord record = db->connection().record(table);
    // The record is empty when the database has no such table, which would leave no columns to
    // match. The listed modes are refused even when their table exists.
    if (table.isEmpty() || key.isEmpty() || record.isEmpty() || m.CardMode == 40 || m.CardMode == 43 || m.CardMode == 45
        || m.CardMode == 46 || m.CardMode == 51) {
        tell(m_session, u"Сохранение этой карточки пока не поддерживается."_s);
        return {};
    }

    // A copy carries the id of its source row, yet must insert; so CopyMode counts as adding even
    // with RecordId above 0.
    const bool adding = m.request.RecordId <= 0 || m.request.CopyMode;
    QStringList columns;
    QVariantList values;
    QString password;
    bool passwordTyped = false;
    for (int i = 0; i < m.fields.size(); ++i) {
        const CardField& f = m.fields[i];
        if (f.d.kind == FieldKind::Password) {
            // The first password field holds the password, the second its confirmation.
            if (!passwordTyped) {
                password = f.value.toString();
                passwordTyped = true;
            } else if (f.value.toString() != password) {
                tell(m_session, u"Пароль и подтверждение пароля не совпадают."_s);
                return {};
            }
            // Password fields never enter the column list through this loop.
            continue;
        }
        // The weights of a recipe line were shown for the output typed in field 0: they go back to
        // the columns they came from.
        const bool forOutput = m.CardMode == 4 && (i == 4 || i == 5) && m.fields[0].value.toString() != u"100"_s;
        const QString col = tableColumn(record, forOutput ? f.d.name + u"2"_s : f.d.name);
        // The key column is skipped, so an insert does not reuse the key of a copied row.
        if (col.isEmpty() || f.d.kind == FieldKind::Caption || col.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        // Two fields on one column (the exact value and the lower bound): the enabled one counts.
        if (columns.contains(col, Qt::CaseInsensitive)) {
            if (!f.enabled)
                continue;
            const qsizetype at = columns.indexOf(col);
            if (f.d.kind == FieldKind::Choice) {
                // The pair of choices stores whether the second one (the interval) is on.
                values[at] = Sql::boolValue(f.value.toBool());
            } else {
                values[at] = StoredValue(m, i);
            }
            continue;
        }
        // An update leaves columns of unchanged fields alone, while an insert writes them all.
        // Choices are written regardless of changes.
        if (!adding && !f.changed() && f.d.kind != FieldKind::Choice)
            continue;
        // Both lists must grow together, since values are bound by position.
        columns << col;
        values << StoredValue(m, i);
    }
    if (adding) {
        // A new line belongs to the document open in the editor; a lot added outside a receipt
        // is an opening lot.
        const QString documentColumn = tableColumn(record, documentColumnOf(m.CardMode));
        // A field of the card that already supplied the document column keeps its value; adding
        // the column twice would break the INSERT.
        if (!documentColumn.isEmpty() && m.request.DocumentId != 0 && !columns.contains(documentColumn)) {
            columns << documentColumn;
            values << m.request.DocumentId;
        }
        if (m.CardMode == 19 && m.request.DocumentId == 0 && !columns.contains(u"status"_s, Qt::CaseInsensitive)) {
            columns << tableColumn(record, u"status"_s);
            values << Sql::boolValue(true);
        }
    }
    // An empty password leaves the stored one as it is.
    if (!password.isEmpty()) {
        const QString col = tableColumn(record, u"PSSW"_s);
        const QString hashed = ProgramPassword::hash(password.trimmed());
        // An empty hash counts as a failure, so it is never written as a password.
        if (col.isEmpty() || hashed.isEmpty()) {
            tell(m_session, u"Не удалось сохранить пароль."_s);
            return {};
        }
        columns << col;
        values << hashed;
    }

    TransactionGuard guard(*db);
    if (!guard.active()) {
        tell(m_session, u"Не удалось начать сохранение."_s);
        return {};
    }
    SaveOutcome outcome;
    QString error;
    bool ok = true;
    if (adding) {
        QStringList marks;
        for (qsizetype k = 0; k < columns.size(); ++k)
            marks << u"?"_s;
        // DEFAULT VALUES still creates a row when no field supplied a column.
        const QString sql = columns.isEmpty()
            ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table)
            : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s), marks.join(u", "_s));
        ok = Sql::execute(*db, sql, values, &error);
        outcome.recordId = ok ? Sql::lastInsertId(*db) : 0;
    } else {
        outcome.recordId = m.request.RecordId;
        // With nothing changed there is no UPDATE to run, and the save still succeeds.
        if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString& col : columns)
                sets << col + u" = ?"_s;
            // The id goes last because the WHERE placeholder follows those of the SET list.
            values << m.request.RecordId;
            ok = Sql::execute(
                *db, u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(table, sets.join(u", "_s), key), values, &error);
        }
    }
    if (!ok || !guard.commit()) {
        tell(m_session, u"Не удалось сохранить запись: "_s + error);
        return {};
    }
    outcome.saved = true;
    return outcome;
}
