#include "database/StructureCheck.h"

#include "common/Prompt.h"
#include "database/SchemaCatalog.h"
#include "database/SeedRows.h"
#include "database/TableDeclaration.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

Q_LOGGING_CATEGORY(lcStructure, "edokron.structure")

namespace {

StructureCheckResult mismatch(const QString& message)
{
    return { StructureCheckResult::Outcome::Mismatch, message };
}

StructureCheckResult failed()
{
    return { StructureCheckResult::Outcome::Failed, {} };
}

} // namespace

StructureCheckResult CheckBaseTable(Database& db, const TableDeclaration& table)
{
    const QString& name = table.CurrentTableName;
    const auto names = SchemaCatalog::tableNames(db);
    if (!names)
        return failed();
    // Base tables are found by their exact name, letter case included.
    if (!names->contains(name, Qt::CaseSensitive))
        return mismatch(QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: %1. "
                                       "Продолжение работы с этим файлом невозможно.")
                            .arg(name));

    const auto columns = SchemaCatalog::columns(db, name);
    if (!columns)
        return failed();
    for (const FieldDeclaration& declared : table.fields) {
        const FieldDeclaration* actual = nullptr;
        for (const FieldDeclaration& c : *columns)
            if (c.name.compare(declared.name, Qt::CaseInsensitive) == 0) {
                actual = &c;
                break;
            }
        if (!actual)
            return mismatch(QStringLiteral("Обнаружены ошибки в структуре файла базы данных! В таблице: %1 отсутствует "
                                           "поле: %2. Продолжение работы с этим файлом невозможно.")
                                .arg(name, declared.name));
        if (actual->type != declared.type)
            return mismatch(
                QStringLiteral("Тип данных поля %1 таблицы %2 не соответствует формату. Продолжение работы невозможно.")
                    .arg(declared.name, name));
        if (actual->size != declared.size)
            return mismatch(
                QStringLiteral("Размер поля %1 таблицы %2 не соответствует формату. Продолжение работы невозможно.")
                    .arg(declared.name, name));
        if (actual->attributes != declared.attributes)
            return mismatch(
                QStringLiteral("Параметры поля %1 таблицы %2 не соответствуют формату. Продолжение работы невозможно.")
                    .arg(declared.name, name));
    }

    if (table.indexes.isEmpty())
        return {};
    const auto indexes = SchemaCatalog::indexes(db, name);
    if (!indexes)
        return failed();
    for (const IndexDeclaration& declared : table.indexes) {
        if (declared.isPlaceholder())
            continue;
        const IndexDeclaration* actual = nullptr;
        for (const IndexDeclaration& i : *indexes)
            if (i.name.compare(declared.name, Qt::CaseInsensitive) == 0) {
                actual = &i;
                break;
            }
        if (!actual)
            return mismatch(QStringLiteral("Обнаружены ошибки в структуре файла базы данных! В таблице: %1 отсутствует "
                                           "индекс: %2. Продолжение работы с этим файлом невозможно.")
                                .arg(name, declared.name));
        if (actual->fields != declared.fields)
            return mismatch(QStringLiteral(
                "Параметры индекса %1 таблицы %2 не соответствует формату. Продолжение работы невозможно.")
                                .arg(declared.name, name));
    }
    return {};
}

bool ExecuteStructure(Database& db, const QString& sql, EngineError* error)
{
    QSqlQuery q(db.connection());
    if (q.exec(sql))
        return true;
    const QSqlError e = q.lastError();
    qCWarning(lcStructure).noquote() << "failed:" << e.text() << "in" << sql;
    if (error)
        *error = { e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text() : e.databaseText() };
    return false;
}

bool CreateTable(Database& db, const TableDeclaration& table, EngineError* error)
{
    for (const QString& sql : SchemaCatalog::createTableStatements(table))
        if (!ExecuteStructure(db, sql, error))
            return false;
    return true;
}

// Each table, its index and its first rows are made in one transaction, so that a failure never
// leaves a half-made table that a later open would take as present.
bool CreateMissingFurtherTables(Database& db, Prompt& prompt)
{
    for (int number = 1; number <= Schema::CreatedFurtherTableCount; ++number) {
        const TableDeclaration& table = *Schema::furtherTable(number);
        const auto existing = SchemaCatalog::findTableUpper(db, table.CurrentTableName);
        if (existing && !existing->isEmpty())
            continue;
        bool ok = existing.has_value();
        if (ok) {
            TransactionGuard guard(db);
            ok = guard.active() && CreateTable(db, table) && WriteSeedRows(db, table) && guard.commit();
        }
        if (!ok) {
            prompt.message(
                QStringLiteral("Не удалось создать таблицу %1. Продолжение работы с базой данных невозможно!")
                    .arg(table.CurrentTableName),
                Prompt::Icon::Critical);
            return false;
        }
    }
    return true;
}

void CreateFurtherIndexes(Database& db)
{
    struct FurtherIndex {
        const char* table;
        const char* name;
        const char* fields;
    };
    static const FurtherIndex kIndexes[] = {
        { "expense", "by_lot", "id_storage, id_expence_docum, quantity" },
        { "expense", "by_document", "id_expence_docum, id_storage, quantity" },
        { "spisanie_point", "by_lot", "id_storage, id_spisanie, quantity" },
        { "spisanie_point", "by_document", "id_spisanie, id_storage, quantity" },
        { "expence_docum", "by_date", "ddate, status" },
        { "spisanie", "by_date", "wdate, status" },
        // A dish's yield is read by dish and eater type for every dish of a menu: of the two link
        // indexes the engine takes the eater type's, which holds every dish, so a large file read
        // all its yields for each dish.
        { "output", "by_card", "id_card_recipe, id_type_eating, id" },
        // The sale-by dates of a product's lots, read for every issue: from the index alone, without a
        // look-up in the table (its rows are wide) per lot.
        { "storage", "sale_by", "id_product, date_realization" },
    };
    for (const FurtherIndex& index : kIndexes) {
        const QString table = QString::fromLatin1(index.table);
        // A speed index that cannot be made is logged; the queries stay right without it.
        static_cast<void>(ExecuteStructure(db,
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                .arg(SchemaCatalog::identifier(SchemaCatalog::storedIndexName(table, QString::fromLatin1(index.name))),
                    SchemaCatalog::identifier(table), QString::fromLatin1(index.fields))));
    }
}

bool UpdateStoreIndexes(Database& db)
{
    const QString lotTotals = QStringLiteral("lot_totals");
    if (!ExecuteStructure(db,
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (lot_date)")
                .arg(SchemaCatalog::identifier(SchemaCatalog::storedIndexName(lotTotals, QStringLiteral("by_date"))),
                    lotTotals)))
        return false;
    // The lot's own columns by lot date: the lots of an early date are read from it alone, without a
    // look-up in the table per lot. Partial on a term only those reads state, so that the engine never
    // scans it in place of the table for another read.
    if (!ExecuteStructure(db,
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (lot_date, product, store, unit, opening, quantity) "
                           "WHERE opening IS NOT NULL")
                .arg(SchemaCatalog::identifier(
                         SchemaCatalog::storedIndexName(lotTotals, QStringLiteral("lots_by_date"))),
                    lotTotals)))
        return false;
    // The lots that may still hold stock, by product: the stock of a few products skips their emptied lots.
    // It carries every column the stock reads, so that those lots are read from it alone (a look-up in
    // the table per lot cost several times the read); it replaces the earlier index of the product only.
    if (!ExecuteStructure(db,
            QStringLiteral("DROP INDEX IF EXISTS %1")
                .arg(SchemaCatalog::identifier(SchemaCatalog::storedIndexName(lotTotals, QStringLiteral("in_stock"))))))
        return false;
    if (!ExecuteStructure(db,
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (product, lot_date, store, unit, opening, quantity, "
                           "issued, written_off) WHERE abs(quantity - max(issued, 0) - max(written_off, 0)) >= 5e-10")
                .arg(SchemaCatalog::identifier(SchemaCatalog::storedIndexName(lotTotals, QStringLiteral("stocked"))),
                    lotTotals)))
        return false;
    // The counted lots by product and day: a product's latest delivery is one step back from a date,
    // whatever its history. Only the lots' own columns are in it, so a line written leaves it alone.
    if (!ExecuteStructure(db,
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (product, lot_date, store) WHERE lot_date IS NOT NULL")
                .arg(SchemaCatalog::identifier(SchemaCatalog::storedIndexName(lotTotals, QStringLiteral("deliveries"))),
                    lotTotals)))
        return false;
    // The lots whose money is to be counted again, found without a scan of every lot.
    if (!ExecuteStructure(db,
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (id) WHERE issued_sum IS NULL")
                .arg(SchemaCatalog::identifier(SchemaCatalog::storedIndexName(lotTotals, QStringLiteral("unsettled"))),
                    lotTotals)))
        return false;
    // A link index goes only where the index that begins with its field is there to take its place.
    const QString expense = QStringLiteral("expense");
    const std::pair<const char16_t*, const char16_t*> doubled[] = {
        { u"id_storage", u"by_lot" },
        { u"id_expence_docum", u"by_document" },
    };
    for (const auto& [link, wider] : doubled) {
        const auto present = CountRows(&db,
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"),
            { SchemaCatalog::storedIndexName(expense, QString::fromUtf16(wider)) });
        if (!present)
            return false;
        if (*present > 0
            && !ExecuteStructure(db,
                QStringLiteral("DROP INDEX IF EXISTS %1")
                    .arg(SchemaCatalog::identifier(SchemaCatalog::storedIndexName(expense, QString::fromUtf16(link))))))
            return false;
    }
    return true;
}
