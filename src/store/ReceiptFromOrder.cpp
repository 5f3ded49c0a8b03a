#include "store/ReceiptFromOrder.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/DocumentNumbers.h"
#include "store/ExpiryDate.h"

#include <QSqlQuery>

QDate SaleByDate(const QDate& day, const QVariant& timeStorage, const QVariant& timePeriod)
{
    bool countOk = false;
    bool unitOk = false;
    const double count = timeStorage.toDouble(&countOk);
    const int unit = timePeriod.toInt(&unitOk);
    if (!countOk || !unitOk || timeStorage.isNull() || unit < 1 || unit > 5)
        return {};
    if (unit == 1)
        return day.addDays(qint64(Rounding::roundEven(count / 24, 0)));
    return AddStoragePeriod(day.startOfDay(), timeStorage, timePeriod).date();
}

std::optional<qint64> CreateReceiptFromOrder(Session& session, qint64 orderId, bool markOrder)
{
    return CreateReceiptFromOrder(session, *session.db(), orderId, markOrder);
}

std::optional<qint64> CreateReceiptFromOrder(Session& session, Database& db, qint64 orderId, bool markOrder)
{
    const QDate today = session.today();
    TransactionGuard guard(db);
    auto order = Sql::select(db, QStringLiteral("SELECT \"SUM\", id_supplier FROM orders WHERE id = ?"), { orderId });
    const auto number = DocumentNumbers(db).next(DocumentNumbers::Kind::Receipt, today);
    if (!guard.active() || !order || !order->next() || !number)
        return std::nullopt;
    if (!Sql::execute(db,
            QStringLiteral("INSERT INTO receipt (rdate, rtime, \"SUM\", id_supplier, \"№docum\", status) "
                           "VALUES (?, ?, ?, ?, ?, 0)"),
            { Sql::dateValue(today), Sql::dateTimeValue(session.now()), order->value(0), order->value(1), *number }))
        return std::nullopt;
    const qint64 receipt = Sql::lastInsertId(db);
    QVariantList lots;
    const bool read = Sql::forEachRow(db,
        QStringLiteral("SELECT o.id_product, o.quantity, o.IDSS, o.cost, o.id_ed_izmer, p.time_storage, p.time_period "
                       "FROM order_point o LEFT JOIN products p ON p.id = o.id_product WHERE o.id_orders = ? "
                       "ORDER BY o.id"),
        { orderId }, [&](const QSqlQuery& q) {
            for (int i = 0; i < 5; ++i)
                lots << q.value(i);
            const QDate saleBy = SaleByDate(today, q.value(5), q.value(6));
            lots << receipt << 0 << (saleBy.isValid() ? QVariant(Sql::dateValue(saleBy)) : QVariant());
        });
    const bool written = read
        && Sql::insertRows(db,
            QStringLiteral("INSERT INTO storage (id_product, quantity, IDSS, cost, id_ed_izmer, id_receipt, status, "
                           "date_realization) VALUES "),
            8, lots);
    if (!read || !written
        || (markOrder && !Sql::execute(db, QStringLiteral("UPDATE orders SET status1 = -1 WHERE id = ?"), { orderId }))
        || !guard.commit())
        return std::nullopt;
    return receipt;
}

std::optional<qint64> EnterReceiptFromOrder(Session& session, qint64 orderId)
{
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    auto order = Sql::select(db, QStringLiteral("SELECT status, status1 FROM orders WHERE id = ?"), { orderId });
    if (!order) {
        prompt.message(QStringLiteral("Не удалось прочитать документ заказа."), Prompt::Icon::Warning);
        return std::nullopt;
    }
    if (!order->next())
        return std::nullopt;
    if (!Sql::toBool(order->value(0))) {
        prompt.message(QStringLiteral("Выбранный документ заказа не утвержден. Сначала утвердите документ."),
            Prompt::Icon::Information);
        return std::nullopt;
    }
    if (Sql::toBool(order->value(1))) {
        prompt.message(
            QStringLiteral("По выбранному заказу уже был введен документ прихода."), Prompt::Icon::Information);
        return std::nullopt;
    }
    const Sql::FailureWatch watch(db);
    const auto receipt = CreateReceiptFromOrder(session, orderId, false);
    if (!receipt)
        prompt.message(
            watch.told(QStringLiteral("Не удалось записать документ прихода по заказу.")), Prompt::Icon::Warning);
    return receipt;
}

OrderChoice ChooseOrderForReceipt(Session& session)
{
    Prompt& prompt = *session.prompt;
    const ListResult orders = ListItems(session.db(), ListCode::ListOpenOrders, ListFilters {});
    if (orders.failed) {
        prompt.message(ListReadFailedText(QStringLiteral("заказов")), Prompt::Icon::Warning);
        return { OrderChoice::Kind::Stop, 0 };
    }
    if (orders.items.isEmpty()
        || prompt.ask(QStringLiteral("Выполнить приход по заказу?"), Prompt::Buttons::YesNo, Prompt::Icon::Warning, {},
               Prompt::Answer::No)
            != Prompt::Answer::Yes)
        return {};
    const std::optional<qint64> chosen = prompt.chooseItem(
        QStringLiteral("Приход по заказу"), QStringLiteral("Выберите невыполненный заказ:"), orders.items);
    if (!chosen)
        return { OrderChoice::Kind::Stop, 0 };
    if (*chosen == -1) {
        prompt.message(
            QStringLiteral("Не был выбран невыполненный заказ. Приход по заказу не выполнен."), Prompt::Icon::Warning);
        return { OrderChoice::Kind::Stop, 0 };
    }
    return { OrderChoice::Kind::Order, *chosen };
}

bool MarkOrderReceivedIfExecuted(Database& db, qint64 orderId, qint64 receiptId)
{
    return Sql::execute(db,
        QStringLiteral("UPDATE orders SET status1 = -1 WHERE id = ? AND EXISTS (SELECT 1 FROM receipt "
                       "WHERE id = ? AND status <> 0)"),
        { orderId, receiptId });
}
