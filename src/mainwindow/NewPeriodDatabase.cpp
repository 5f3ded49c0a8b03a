#include "mainwindow/NewPeriodDatabase.h"

#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "database/DatabaseFile.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "store/LotBalances.h"
#include "store/LotTotals.h"

#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <memory>

Q_LOGGING_CATEGORY(lcNewPeriod, "edokron.newperiod")

namespace {

// The journals' tables, lines before their documents. The lots go with the receipts: the stock
// comes back as opening lots.
const char* const kJournalTables[] = { "expense", "expence_docum", "spisanie_point", "spisanie", "return_point",
    "return_on_storage", "supplier_return", "order_point", "ZAKAZ", "orders", "storage", "receipt", "quantity_eating",
    "day_menu_point", "day_menu", "MENUTR_POINT", "MENUTM", "MENUTR", "vitamin_report" };

// Dated documents of the journals: table and date column.
const std::pair<const char*, const char*> kDatedDocuments[] = { { "receipt", "rdate" }, { "expence_docum", "ddate" },
    { "spisanie", "wdate" }, { "orders", "odate" }, { "day_menu", "ddate" }, { "MENUTR", "date" } };

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString number(double value)
{
    return QLocale(QLocale::Russian).toString(value, 'g', 12);
}

// The lots that have stock at the end of `date`, with what an opening lot keeps of them.
QString carriedLots(const QDate& date, QVariantList& params)
{
    LotBalanceOptions options;
    options.date = date;
    return LotBalances::withClause(options, params)
        + QStringLiteral("SELECT s.id_product, b.ostatok AS ost, s.date_realization, s.cost, s.id_ed_izmer, s.NDS, "
                         "s.IDSS, b.lot_date AS rdate22, CASE WHEN b.opening <> 0 THEN s.rdtime ELSE r.rtime END "
                         "AS rdtime FROM lot_balance b JOIN storage s ON s.id = b.id "
                         "LEFT JOIN receipt r ON r.id = s.id_receipt WHERE b.ostatok > 0 ORDER BY b.lot_date, b.id");
}

[[nodiscard]] bool tableExists(Database& db, const QString& name)
{
    const auto n
        = CountRows(&db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), { name });
    return n && *n > 0;
}

// Reworks the staged copy: the journals emptied and the carried lots as opening lots, then compacted.
bool reworkCopy(const QString& staged, const QDate& date, Prompt& prompt, QString* error)
{
    Database::Options options;
    std::unique_ptr<Database> db = Database::open(staged, options, error);
    if (!db)
        return false;
    prompt.status(QStringLiteral("Перенос остатков в новую базу данных..."));
    prompt.progress(1, 3);
    QVariantList params;
    const QString carried = carriedLots(date, params);
    // The balances are read before the documents that make them go.
    if (!Sql::execute(*db, QStringLiteral("CREATE TEMP TABLE carried AS ") + carried, params, error))
        return false;
    if (!OpenNewPeriod(*db, QStringLiteral("SELECT * FROM temp.carried"))) {
        *error = QStringLiteral("не удалось перенести остатки");
        return false;
    }
    prompt.status(QStringLiteral("Сжатие новой базы данных..."));
    prompt.progress(2, 3);
    if (!Sql::execute(*db, QStringLiteral("DROP TABLE temp.carried"), {}, error)
        || !Sql::execute(*db, QStringLiteral("VACUUM"), {}, error))
        return false;
    db->close();
    return true;
}

} // namespace

std::optional<QStringList> LotsBelowZero(Database& db, const QDate& date)
{
    QVariantList params;
    LotBalanceOptions options;
    options.date = date;
    const QString sql = LotBalances::withClause(options, params)
        + QStringLiteral("SELECT p.pname, st.name, b.lot_date, b.ostatok, e.ename, b.IDSS FROM lot_balance b "
                         "LEFT JOIN products p ON p.id = b.id_product LEFT JOIN STORAGES st ON st.IDSS = b.IDSS "
                         "LEFT JOIN ed_izmer e ON e.id = b.id_ed_izmer WHERE b.ostatok < 0 "
                         "ORDER BY p.pname COLLATE NAMES, b.lot_date, b.id");
    QStringList lots;
    const bool read = Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
        const QString store = q.value(1).isNull() ? QStringLiteral("№%1").arg(q.value(5).toLongLong())
                                                  : QStringLiteral("«%1»").arg(q.value(1).toString());
        lots << QStringLiteral("%1, склад %2, поставка %3: %4 %5")
                    .arg(q.value(0).toString(), store, Sql::toDate(q.value(2)).toString(QStringLiteral("dd.MM.yyyy")),
                        number(q.value(3).toDouble()), q.value(4).toString())
                    .trimmed();
    });
    if (!read)
        return std::nullopt;
    return lots;
}

std::optional<qint64> DocumentsAfter(Database& db, const QDate& date)
{
    qint64 total = 0;
    const QString nextDay = Sql::dateValue(date.addDays(1));
    for (const auto& [table, column] : kDatedDocuments) {
        const auto n = CountRows(&db,
            QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" >= ?").arg(QLatin1String(table), QLatin1String(column)),
            { nextDay });
        if (!n)
            return std::nullopt;
        total += *n;
    }
    // Opening lots entered for a later day are no stock at the end of the day either.
    const auto lots = CountRows(
        &db, QStringLiteral("SELECT 1 FROM storage WHERE ifnull(status, 0) <> 0 AND rddate >= ?"), { nextDay });
    if (!lots)
        return std::nullopt;
    return total + *lots;
}

bool AppendPostedLots(Database& db, const QString& balanceSql, const QVariantList& params)
{
    // Opening lots have no receipt; status true makes them count from their own delivery date. A balance
    // worked out of many movements carries a binary residue (3.3 less 1.1 is 2.1999999999999997): it is
    // stored at the three decimals the store keeps quantities with, and a lot left with dust is none.
    return Sql::execute(db,
        QStringLiteral("INSERT INTO storage (id_product, quantity, date_realization, id_receipt, cost, id_ed_izmer, "
                       "NDS, status, IDSS, rddate, rdtime) SELECT q.id_product, round_even(q.ost, 3), "
                       "q.date_realization, NULL, q.cost, q.id_ed_izmer, q.NDS, ?, q.IDSS, q.rdate22, q.rdtime "
                       "FROM (%1) AS q WHERE round_even(q.ost, 3) <> 0")
            .arg(balanceSql),
        QVariantList { Sql::boolValue(true) } + params);
}

bool OpenNewPeriod(Database& db, const QString& carriedSql, const QVariantList& params)
{
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    for (const char* table : kJournalTables)
        if (!Sql::execute(db, QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table))))
            return false;
    if (!EmptyMenuReqWorkingCopy(db))
        return false;
    // No menu-requirement is left to re-post.
    if (tableExists(db, QStringLiteral("repost_pending"))
        && !Sql::execute(db, QStringLiteral("DELETE FROM repost_pending")))
        return false;
    if (!AppendPostedLots(db, carriedSql, params))
        return false;
    if (tableExists(db, QStringLiteral("lot_totals")) && !LotTotals::rebuild(db))
        return false;
    return guard.commit();
}

bool MakeNewPeriodDatabase(Session& session, const QDate& date, const QString& target)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db) {
        prompt.message(QStringLiteral("База данных не открыта."), Prompt::Icon::Warning);
        return false;
    }
    if (SameFile(target, db->path())) {
        prompt.message(QStringLiteral("Новая база данных не может заменить открытую. Выберите другой файл."),
            Prompt::Icon::Warning);
        return false;
    }
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    prompt.status(QStringLiteral("Проверка остатков на ") + day + QStringLiteral("..."));
    const auto belowZero = LotsBelowZero(*db, date);
    const auto later = DocumentsAfter(*db, date);
    if (!belowZero || !later) {
        prompt.status(QString());
        prompt.message(QStringLiteral("Не удалось прочитать остатки на складе. Новая база данных не создана."),
            Prompt::Icon::Critical);
        return false;
    }
    if (!belowZero->isEmpty()) {
        prompt.status(QString());
        prompt.message(QStringLiteral("Переход на новую базу данных невозможен: на конец %1 остаток партии меньше "
                                      "нуля.\n%2\nИсправьте документы расхода и списания этой партии.")
                           .arg(day, belowZero->join(QLatin1Char('\n'))),
            Prompt::Icon::Warning);
        return false;
    }
    if (*later > 0
        && prompt.ask(
               QStringLiteral("Документов и начальных остатков, датированных позже %1: %2. В новую базу данных они "
                              "не перейдут (в открытой базе данных они останутся). Продолжить?")
                   .arg(day)
                   .arg(*later),
               Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::No)
            != Prompt::Answer::Yes) {
        prompt.status(QString());
        return false;
    }
    if (!MayReplaceFile(prompt, target)) {
        prompt.status(QString());
        return false;
    }
    prompt.status(QStringLiteral("Копирование базы данных..."));
    prompt.progress(0, 3);
    QString error;
    const bool made = WriteDerivedDatabase(
        session, target, [&](const QString& staged, QString* why) { return reworkCopy(staged, date, prompt, why); },
        &error);
    prompt.progress(0, 0);
    if (!made) {
        prompt.status(QString());
        qCWarning(lcNewPeriod).noquote() << "new database" << target << "failed:" << error;
        prompt.message(QStringLiteral("Не удалось создать новую базу данных %1: %2").arg(native(target), error),
            Prompt::Icon::Critical);
        return false;
    }
    prompt.status(QStringLiteral("Создана новая база данных с остатками на конец ") + day);
    return true;
}
