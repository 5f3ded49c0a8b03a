/*
 * Brings a fixed list of table columns to their declared type or size, and turns texts held in
 * number columns into numbers. RetypeColumns sends two of the constant lists through pass, which
 * reads the live columns from SchemaCatalog and adds, skips or converts each one. The index, the
 * probe and the repair of number texts share a third list, so an entry added there reaches all of
 * them. convert opens its own transaction, while RepairNumberTexts opens none and relies on its
 * caller's to undo a half-done repair.
 */
#include "database/ColumnRetyping.h"

#include "common/CappedLines.h"
#include "common/ColumnRanges.h"
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "database/SchemaCatalog.h"
#include "database/StructureCheck.h"
#include "database/TableDeclaration.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <limits>

namespace {

// A pass compares only the type or only the size, but both go into the definition of a column it
// adds or converts.
struct ColumnDeclaration {
    const char* table;
    const char* column;
    int type;
    int size;
};

// Compared by type.
const ColumnDeclaration kRetyped[] = {
    { "DAY_MENU", "SUM", FieldType::Double, 4 },
    { "RECEIPT", "SUM", FieldType::Double, 4 },
    { "EXPENCE_DOCUM", "SUM", FieldType::Double, 4 },
    { "SPISANIE", "SUM", FieldType::Double, 4 },
    { "ORDERS", "SUM", FieldType::Double, 4 },
    { "MENUTR", "STOIM", FieldType::Double, 4 },
    { "PLSTOIM", "STOIM", FieldType::Double, 4 },
};

// Compared by size (a Memo has size 0).
const ColumnDeclaration kResized[] = {
    { "CARD_RECIPES", "ORGOC", FieldType::Memo, 0 },
    { "PRODUCTS", "PNAME", FieldType::Memo, 0 },
};

// Names cannot be bound as SQL parameters, so those put straight into statement text pass through
// here. SchemaCatalog::columnDefinition is given the raw name instead.
QString id(const QString& name)
{
    return SchemaCatalog::identifier(name);
}

// Only the list's side is folded, so `upperName` must already be upper case: a column "Sum" is
// found by "SUM". The result points into `columns` and is valid only while that list lives
// unchanged; null means no such column.
const FieldDeclaration* columnNamed(const QList<FieldDeclaration>& columns, const QString& upperName)
{
    for (const FieldDeclaration& c : columns)
        if (c.name.toUpper() == upperName)
            return &c;
    return nullptr;
}

// Moves the values into a temporary column of the new type, drops the old column and makes it anew
// under the declared name, all in one transaction.
bool convert(Database& db, const QString& table, const QList<FieldDeclaration>& columns, const FieldDeclaration& target,
    EngineError* error)
{
    // SUM gets the temporary SUM2. The name is taken as free for this use: a column already
    // bearing it is dropped below together with its values.
    const QString temporary = target.name + QLatin1Char('2');
    const QString t = id(table);
    const FieldDeclaration temporaryColumn { temporary, target.type, target.size, 0 };
    // Every failing path below returns before commit(), so undoing the columns already added or
    // dropped is left to this guard.
    TransactionGuard guard(db);
    if (!guard.active()) {
        *error = { QStringLiteral("0"), QStringLiteral("cannot start a transaction") };
        return false;
    }
    // A temporary column left by a conversion made elsewhere is dropped first.
    if (columnNamed(columns, temporary.toUpper())
        && !ExecuteStructure(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, id(temporary)), error))
        return false;
    // SQLite has no statement that changes a column's type, so the values go out and back: SUM is
    // copied to SUM2, dropped, added anew and filled from SUM2. Each step needs the one before it;
    // dropping SUM before the first UPDATE would lose the values. A NULL stays NULL, since
    // trim(NULL) is NULL.
    const QStringList statements = {
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t, SchemaCatalog::columnDefinition(temporaryColumn)),
        // Through the text form: numbers keep the value their text shows, texts lose outer blanks.
        QStringLiteral("UPDATE %1 SET %2 = trim(%3)").arg(t, id(temporary), id(target.name)),
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, id(target.name)),
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t, SchemaCatalog::columnDefinition(target)),
        QStringLiteral("UPDATE %1 SET %2 = %3").arg(t, id(target.name), id(temporary)),
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, id(temporary)),
    };
    for (const QString& sql : statements)
        if (!ExecuteStructure(db, sql, error))
            return false;
    if (!guard.commit()) {
        *error = { QStringLiteral("0"), QStringLiteral("cannot commit the conversion") };
        return false;
    }
    return true;
}

// Stops at the first column that fails. Those converted before it stay converted, because each
// conversion commits by itself.
bool pass(Database& db, Prompt& prompt, const ColumnDeclaration* begin, const ColumnDeclaration* end, bool bySize)
{
    for (const ColumnDeclaration* d = begin; d != end; ++d) {
        const QString tableName = QString::fromLatin1(d->table);
        const FieldDeclaration target { QString::fromLatin1(d->column), d->type, d->size, 0 };
        const auto table = SchemaCatalog::findTableUpper(db, tableName);
        if (!table || table->isEmpty()) {
            prompt.message(QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: %1. "
                                          "Продолжение работы с этим файлом невозможно.")
                               .arg(tableName),
                Prompt::Icon::Critical);
            return false;
        }
        EngineError error;
        // Read anew for each entry, so that a change made for an earlier entry of the same table
        // is seen. `present` points into this list, which must outlive it.
        const auto columns = SchemaCatalog::columns(db, *table);
        const FieldDeclaration* present = columns ? columnNamed(*columns, target.name) : nullptr;
        // An unreadable column list is kept apart from a missing column: it skips this branch and
        // ends in the error message below, with nothing added.
        if (columns && !present) {
            if (!ExecuteStructure(db,
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                        .arg(id(*table), SchemaCatalog::columnDefinition(target)))) {
                prompt.message(QStringLiteral("Не удалось обновить структуру таблицы %1. Продолжение работы с базой "
                                              "данных невозможно!")
                                   .arg(tableName),
                    Prompt::Icon::Critical);
                return false;
            }
            continue;
        }
        if (columns) {
            // By size, a PNAME of size 50 differs from the declared 0 and is converted. By type, a
            // SUM that is already Double is left alone even if its size is not 4.
            const bool matches = bySize ? present->size == target.size : present->type == target.type;
            if (matches || convert(db, *table, *columns, target, &error))
                continue;
        } else {
            error = { QStringLiteral("0"), QStringLiteral("cannot read the table's columns") };
        }
        prompt.message(QStringLiteral("Не удалось изменить размер текстового поля в таблице %1. Ошибка: %2 %3 Закройте "
                                      "другие программы, использующие базу данных и отройте программу в монопольном "
                                      "режиме.")
                           .arg(tableName, error.number, error.description),
            Prompt::Icon::None);
        return false;
    }
    return true;
}

// Number columns that earlier versions filled from cards declaring them text, so that a file may hold
// '30,036' where a number belongs: sums over them read such a text as its leading whole part.
struct TextNumberColumn {
    const char16_t* table;
    const char16_t* column;
    int digits; // the stored precision, -1 to keep the number as typed
};
// With two digits a sum_NDS of '30,036' becomes 30.04, while the same text in qv becomes 30.036,
// provided the column's range takes it.
const TextNumberColumn kTextNumbers[] = {
    { u"storage", u"sum_NDS", 2 },
    { u"vitamin_report", u"qv", -1 },
    { u"card_recipes", u"cost", -1 },
};

} // namespace

// The WHERE term here must stay the same expression as in HasNumberTexts and RepairNumberTexts.
// SQLite uses a partial index only when the query's condition implies the index's, so a change on
// one side alone would turn their look into a full table scan.
void IndexNumberTexts(Database& db)
{
    for (const TextNumberColumn& c : kTextNumbers) {
        const QString table = QString::fromUtf16(c.table);
        // Partial: it holds only the rows whose number is a text, none in a sound file, so that the look
        // at every open reads nothing and a write of another row never touches it. One that cannot be
        // made is logged; the look then reads the table.
        static_cast<void>(ExecuteStructure(db,
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (id) WHERE typeof(%3) = 'text'")
                .arg(id(SchemaCatalog::storedIndexName(table, QStringLiteral("number_texts"))), id(table),
                    id(QString::fromUtf16(c.column)))));
    }
}

// Joins one EXISTS per listed column with OR into a single SELECT that yields 1 or 0. One missing
// table fails the whole statement, so the answer is then nullopt for all the columns.
std::optional<bool> HasNumberTexts(Database& db)
{
    QStringList probes;
    for (const TextNumberColumn& c : kTextNumbers)
        probes << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE typeof(%2) = 'text')")
                      .arg(id(QString::fromUtf16(c.table)), id(QString::fromUtf16(c.column)));
    const LookupResult found = LookupValue(
        &db, QStringLiteral("SELECT %1 AS found").arg(probes.join(QStringLiteral(" OR "))), QStringLiteral("found"));
    if (!found.hasValue())
        return std::nullopt;
    return found.value().toInt() != 0;
}

bool RepairNumberTexts(Database& db, Prompt& prompt)
{
    // Collected over all the columns and told after the loop; a column that fails returns earlier,
    // without this list being shown.
    QStringList kept;
    for (const TextNumberColumn& c : kTextNumbers) {
        const QString table = QString::fromUtf16(c.table);
        const QString column = QString::fromUtf16(c.column);
        const double most = std::numeric_limits<double>::max();
        // The lower bound is `-most` because numeric_limits<double>::min() is the smallest
        // positive normal value, not the most negative one.
        const TypedNumbers::Bounds range = ColumnRanges::of(table, column, false, { -most, most, false });
        // Changes are gathered first and written once the read has ended: an UPDATE inside the
        // callback would alter the rows and the partial index the SELECT may still be walking.
        QList<std::pair<qint64, QVariant>> repaired;
        const bool read = Sql::forEachRow(db,
            QStringLiteral("SELECT rowid, %2 FROM %1 WHERE typeof(%2) = 'text' ORDER BY rowid")
                .arg(id(table), id(column)),
            {}, [&](const QSqlQuery& q) {
                const QString text = q.value(1).toString();
                if (text.trimmed().isEmpty()) {
                    // A text of blanks alone counts as empty too; the invalid QVariant is what
                    // stores NULL.
                    repaired.append({ q.value(0).toLongLong(), QVariant() });
                    return;
                }
                // Only a number the column's range takes is stored; any other text stays as it is (nothing
                // tells what it meant) and is told, so that the person mends it.
                std::optional<double> value = TypedNumbers::typedNumber(text);
                // Rounded before the range check, so that the value tested is the value stored:
                // with two digits and a least of 0, -0.004 rounds to zero and is taken.
                if (value && c.digits >= 0)
                    value = Rounding::roundEven(*value, c.digits);
                if (value && ColumnRanges::holds(range, *value)) {
                    repaired.append({ q.value(0).toLongLong(), *value });
                    return;
                }
                // The test for no value comes first, since an empty optional must not be
                // dereferenced by the comparison after it.
                const TypedNumbers::Fault fault = !value ? TypedNumbers::Fault::NotNumber
                    : *value < range.least               ? TypedNumbers::Fault::BelowLeast
                                                         : TypedNumbers::Fault::AboveGreatest;
                kept << QStringLiteral("таблица %1, поле %2, строка %3: «%4» — %5")
                            .arg(table, column, q.value(0).toString(), text, TypedNumbers::faultText(fault, range));
            });
        // Starting from the result of the read keeps a partly read list from being written; the
        // first failed UPDATE ends the loop in the same way.
        bool ok = read;
        for (qsizetype i = 0; ok && i < repaired.size(); ++i)
            ok = Sql::execute(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(id(table), id(column)),
                { repaired[i].second, repaired[i].first });
        if (!ok) {
            prompt.message(QStringLiteral("Не удалось обновить структуру таблицы %1. Продолжение работы с базой "
                                          "данных невозможно!")
                               .arg(table),
                Prompt::Icon::Critical);
            return false;
        }
    }
    // Texts left in place are a warning and not a failure, so the result is still true.
    // HasNumberTexts goes on finding them until they are mended.
    if (!kept.isEmpty())
        prompt.message(QStringLiteral("В числовых полях базы данных записан текст, который не является допустимым "
                                      "числом. Он оставлен как есть; исправьте эти значения:\n")
                + CappedLines(kept),
            Prompt::Icon::Warning);
    return true;
}

// The flag must fit its list: false compares types for kRetyped, true compares sizes for kResized.
// The second pass starts only when the first has gone through whole.
bool RetypeColumns(Database& db, Prompt& prompt)
{
    return pass(db, prompt, std::begin(kRetyped), std::end(kRetyped), false)
        && pass(db, prompt, std::begin(kResized), std::end(kResized), true);
}
