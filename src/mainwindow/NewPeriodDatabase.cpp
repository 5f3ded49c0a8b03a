#include "mainwindow/NewPeriodDatabase.h"

#include "common/Prompt.h"
#include "common/SystemErrors.h"
#include "database/DatabaseFile.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "posting/RepostAfterChange.h"
#include "runstate/Session.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotBalances.h"
#include "store/LotMoney.h"
#include "store/LotTotals.h"
#include "store/RepostPending.h"

#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <functional>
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

// The lots that have stock at the end of `date`, with what an opening lot keeps of them. A lot's
// sum with tax is its whole delivery's: a lot carried in part keeps its share, rounded as a receipt
// line rounds it. Its own amount (`own`) is left empty here: carriedAmounts() gives it.
QString carriedLots(const QDate& date, int decimals, QVariantList& params)
{
    LotBalanceOptions options;
    options.date = date;
    const QString balances = LotBalances::withClause(options, params);
    params << decimals;
    return balances
        + QStringLiteral("SELECT s.id_product, b.ostatok AS ost, s.date_realization, s.cost, s.id_ed_izmer, s.NDS, "
                         "s.IDSS, b.lot_date AS rdate22, CASE WHEN b.opening <> 0 THEN s.rdtime ELSE r.rtime END "
                         "AS rdtime, CASE WHEN s.sum_NDS IS NULL OR s.quantity IS NULL OR s.quantity = 0 "
                         "OR b.ostatok = s.quantity THEN s.sum_NDS "
                         "ELSE round_even(s.sum_NDS * b.ostatok / s.quantity, ?) END AS sum_NDS, "
                         "s.id AS lot, NULL AS own "
                         "FROM lot_balance b JOIN storage s ON s.id = b.id "
                         "LEFT JOIN receipt r ON r.id = s.id_receipt WHERE b.ostatok > 0 ORDER BY b.lot_date, b.id");
}

// Gives each lot of temp.carried the money it is worth at the end of `date` (its amount less its lines up
// to that day, to the kopeck) as its own amount, where its carried quantity x price is not that: the new
// period opens with the kopecks the old one closed with.
[[nodiscard]] bool carriedAmounts(Database& db, const QDate& date)
{
    struct Carried {
        qint64 lot;
        double quantity;
        double cost;
    };
    std::vector<Carried> carried;
    QList<qint64> ids;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT lot, round_even(ost, 3), ifnull(cost, 0) FROM temp.carried"), {},
            [&](const Sql::RowReader& row) {
                carried.push_back({ row.int64(0), row.real(1), row.real(2) });
                ids << row.int64(0);
            }))
        return false;
    if (ids.isEmpty())
        return true;
    const auto lots = LotMoney::read(db, { date, std::nullopt, std::nullopt, ids, true });
    if (!lots)
        return false;
    for (const Carried& c : carried) {
        const auto lot = lots->constFind(c.lot);
        if (lot == lots->cend())
            continue;
        const qint64 worth = LotMoney::valueAfter(*lot);
        if (worth == LotMoney::kopecks(c.quantity, c.cost))
            continue;
        if (!Sql::execute(
                db, QStringLiteral("UPDATE temp.carried SET own = ? WHERE lot = ?"), { LotMoney::money(worth), c.lot }))
            return false;
    }
    return true;
}

[[nodiscard]] bool tableExists(Database& db, const QString& name)
{
    const auto n
        = CountRows(&db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), { name });
    return n && *n > 0;
}

// Why the last statement on `db` failed, in Russian.
QString engineFailure(Database& db)
{
    return DatabaseFailureReason(db);
}

// Reworks the staged copy: the journals emptied and the carried lots as opening lots, then compacted.
// *carried gets the number of lots carried.
bool reworkCopy(const QString& staged, const QDate& date, int decimals, Prompt& prompt, qint64* carried, QString* error)
{
    Database::Options options;
    Database::Failure failure;
    std::unique_ptr<Database> db = Database::open(staged, options, failure);
    if (!db) {
        *error = SystemErrors::engineReason(failure.code, failure.description);
        return false;
    }
    prompt.status(QStringLiteral("Перенос остатков в новую базу данных..."));
    prompt.progress(1, 3);
    QVariantList params;
    const QString lots = carriedLots(date, decimals, params);
    // The balances are read before the documents that make them go.
    if (!Sql::execute(*db, QStringLiteral("CREATE TEMP TABLE carried AS ") + lots, params)) {
        *error = engineFailure(*db);
        return false;
    }
    const auto count = CountRows(db.get(), QStringLiteral("SELECT 1 FROM temp.carried"));
    if (!count || !carriedAmounts(*db, date)) {
        *error = engineFailure(*db);
        return false;
    }
    *carried = *count;
    if (!OpenNewPeriod(*db, QStringLiteral("SELECT * FROM temp.carried"), {}, error))
        return false;
    prompt.status(QStringLiteral("Сжатие новой базы данных..."));
    prompt.progress(2, 3);
    if (!Sql::execute(*db, QStringLiteral("DROP TABLE temp.carried")) || !Sql::execute(*db, QStringLiteral("VACUUM"))) {
        *error = engineFailure(*db);
        return false;
    }
    db->close();
    return true;
}

// True, having said why, when the stock at the end of `date` cannot be carried (a lot below zero,
// or balances that cannot be read).
[[nodiscard]] bool stockRefused(Prompt& prompt, Database& db, const QDate& date)
{
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    const auto belowZero = LotsBelowZero(db, date);
    if (!belowZero) {
        prompt.message(QStringLiteral("Не удалось прочитать остатки на складе. Новая база данных не создана."),
            Prompt::Icon::Critical);
        return true;
    }
    if (!belowZero->isEmpty()) {
        prompt.message(QStringLiteral("Переход на новую базу данных невозможен: на конец %1 остаток партии меньше "
                                      "нуля.\n%2\nИсправьте документы расхода и списания этой партии.")
                           .arg(day, belowZero->join(QLatin1Char('\n'))),
            Prompt::Icon::Warning);
        return true;
    }
    return false;
}

// True, having said why, when a re-posting is still pending: the balances it would change are not
// carried. It is re-posted first, with its questions; declined or refused, the move stops naming its day.
[[nodiscard]] bool repostingPending(Session& session)
{
    Prompt& prompt = *session.prompt;
    const auto day = RepostPending::earliest(*session.db());
    if (!day) {
        prompt.message(QStringLiteral("Не удалось прочитать остатки на складе. Новая база данных не создана."),
            Prompt::Icon::Critical);
        return true;
    }
    if (!day->isValid())
        return false;
    const RepostOutcome outcome = RepostPendingChanges(session, session.CloseMenuReqWindows);
    if (outcome == RepostOutcome::Reposted || outcome == RepostOutcome::NothingToRepost)
        return false;
    prompt.message(QStringLiteral("Переход на новую базу данных невозможен: не выполнен перерасчет остатков партий "
                                  "продуктов начиная с %1, и остатки по партиям могут быть некорректны. Новая база "
                                  "данных не создана.")
                       .arg(day->toString(QStringLiteral("dd.MM.yyyy"))),
        Prompt::Icon::Warning);
    return true;
}

// What the move does, said before anything is written; "Продолжить?" answered "Да".
[[nodiscard]] bool personAgrees(Prompt& prompt, const QDate& date, const QString& target, qint64 lots, qint64 later)
{
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    QString text = QStringLiteral(
        "Переход на новую базу данных с остатками на конец %1.\n\n"
        "Будет создан новый файл базы данных %2:\n"
        "• в него перейдут справочники, технологические карты, планы-меню, нормы и карточка организации;\n"
        "• журналы документов в нем будут пустыми: приходы, расходы, списания, возвраты, заказы, меню-раскладки, "
        "меню-требования, журнал витаминизации;\n"
        "• партии с остатком на конец %1 (%3) войдут в него начальными остатками на своих складах, с прежними "
        "ценами, датами поставки и сроками реализации.\n\n"
        "Открытая база данных останется как есть: в нее ничего не будет записано. Затем программа откроет новую "
        "базу данных.")
                       .arg(day, native(target), QString::number(lots));
    if (later > 0)
        text
            += QStringLiteral("\n\nДокументов и начальных остатков, датированных позже %1: %2. В новую базу данных они "
                              "не перейдут (в открытой базе данных они останутся).")
                   .arg(day)
                   .arg(later);
    text += QStringLiteral("\n\nПродолжить?");
    // Leaving documents out is proposed only when the person says so.
    return prompt.ask(text, Prompt::Buttons::YesNo, Prompt::Icon::Question,
               QStringLiteral("Переход на новую базу данных"), later > 0 ? Prompt::Answer::No : Prompt::Answer::Yes)
        == Prompt::Answer::Yes;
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
    // A file the program has not opened since the lots' own amounts came gets their column, as its next
    // open would give it.
    if (!LotMoney::hasOwnAmounts(db)
        && !Sql::execute(db, QStringLiteral("ALTER TABLE storage ADD COLUMN %1 DOUBLE").arg(LotMoney::OwnAmountColumn)))
        return false;
    // Opening lots have no receipt; status true makes them count from their own delivery date. A balance
    // worked out of many movements carries a binary residue (3.3 less 1.1 is 2.1999999999999997): it is
    // stored at the three decimals the store keeps quantities with, and a lot left with dust is none.
    return Sql::execute(db,
        QStringLiteral(
            "INSERT INTO storage (id_product, quantity, date_realization, id_receipt, cost, id_ed_izmer, "
            "NDS, status, IDSS, rddate, rdtime, sum_NDS, %2) SELECT q.id_product, round_even(q.ost, 3), "
            "q.date_realization, NULL, q.cost, q.id_ed_izmer, q.NDS, ?, q.IDSS, q.rdate22, q.rdtime, q.sum_NDS, "
            "q.own FROM (%1) AS q WHERE round_even(q.ost, 3) <> 0")
            .arg(balanceSql, LotMoney::OwnAmountColumn),
        QVariantList { Sql::boolValue(true) } + params);
}

bool OpenNewPeriod(Database& db, const QString& carriedSql, const QVariantList& params, QString* error)
{
    const auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    TransactionGuard guard(db);
    if (!guard.active())
        return failed(SystemErrors::engineReason(guard.failureCode(), guard.failure()));
    for (const char* table : kJournalTables)
        if (!Sql::execute(db, QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table))))
            return failed(engineFailure(db));
    if (!EmptyMenuReqWorkingCopy(db))
        return failed(engineFailure(db));
    // No menu-requirement is left to re-post.
    if (tableExists(db, QStringLiteral("repost_pending"))
        && !Sql::execute(db, QStringLiteral("DELETE FROM repost_pending")))
        return failed(engineFailure(db));
    if (!AppendPostedLots(db, carriedSql, params))
        return failed(engineFailure(db));
    if (tableExists(db, QStringLiteral("lot_totals")) && !LotTotals::rebuild(db))
        return failed(engineFailure(db));
    if (!guard.commit())
        return failed(SystemErrors::engineReason(guard.failureCode(), guard.failure()));
    return true;
}

std::optional<qint64> MakeNewPeriodDatabase(
    Session& session, const QDate& date, const QString& target, const std::function<bool()>& releaseDatabase)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db) {
        prompt.message(QStringLiteral("База данных не открыта."), Prompt::Icon::Warning);
        return std::nullopt;
    }
    if (SameFile(target, db->path())) {
        prompt.message(QStringLiteral("Новая база данных не может заменить открытую. Выберите другой файл."),
            Prompt::Icon::Warning);
        return std::nullopt;
    }
    if (RefuseFolderAt(prompt, target))
        return std::nullopt;
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    // Decimals of sums, as a receipt line's.
    const int decimals
        = session.settings ? StartupSettings::roundingDigits(*session.settings) : session.startup.RoundingDigits;
    prompt.status(QStringLiteral("Проверка остатков на ") + day + QStringLiteral("..."));
    const auto ended = [&] {
        prompt.status(QString());
        return std::nullopt;
    };
    if (repostingPending(session))
        return ended();
    if (stockRefused(prompt, *db, date))
        return ended();
    QVariantList params;
    const QString lots = carriedLots(date, decimals, params);
    const auto toCarry = CountRows(db, lots, params);
    const auto later = DocumentsAfter(*db, date);
    if (!toCarry || !later) {
        prompt.message(QStringLiteral("Не удалось прочитать остатки на складе. Новая база данных не создана."),
            Prompt::Icon::Critical);
        return ended();
    }
    if (!personAgrees(prompt, date, target, *toCarry, *later) || !MayReplaceFile(prompt, target))
        return ended();
    // Only now, with every check passed, the open windows go (one may refuse, or save a change of
    // its own, which is checked again).
    if (releaseDatabase) {
        if (!releaseDatabase())
            return ended();
        db = session.db();
        // A window closing may have left a re-posting pending.
        if (db && repostingPending(session))
            return ended();
        if (!db || stockRefused(prompt, *db, date))
            return ended();
    }
    prompt.status(QStringLiteral("Копирование базы данных..."));
    prompt.progress(0, 3);
    QString error;
    qint64 carried = 0;
    const bool made = WriteDerivedDatabase(
        session, target,
        [&](const QString& staged, QString* why) { return reworkCopy(staged, date, decimals, prompt, &carried, why); },
        &error);
    prompt.progress(0, 0);
    if (!made) {
        qCWarning(lcNewPeriod).noquote() << "new database" << target << "failed:" << error;
        prompt.message(QStringLiteral("Не удалось создать новую базу данных %1: %2").arg(native(target), error),
            Prompt::Icon::Critical);
        return ended();
    }
    prompt.status(QStringLiteral("Создана новая база данных с остатками на конец ") + day);
    return carried;
}
