/*
 * Fills a fresh test database with a small fixed set of reference rows, then gives tests helpers
 * that add dated documents to it and read the results back. The constructor stores the ids of its
 * rows, and the helpers use them as foreign keys. A helper that inserts returns its row's id for
 * the next call, so a receipt leads to a lot and an expense document to its lines. Those inserts
 * go straight into the tables, while balances and executeMenuRequirement run the program's own
 * code on them. Failed queries show up as gtest failures.
 */
#include "support/StoreFixture.h"

#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "posting/DocumentExecution.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"
#include "support/ReferenceData.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {
using S = QString;
S t(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

// Rows go in parents first, since later ones carry the ids of earlier ones: units before products,
// the menu type before the eater types, the dish before its recipe and output rows.
StoreFixture::StoreFixture()
{
    // Points at the session's current database, so a test that opens another one through env has
    // to set db again.
    db = &env.createDatabase();
    Database& d = *db;
    // The koef is the number of grams in one unit: 1000 for a kilogram, 50 for a piece of egg.
    kg = InsertRow(d, t("ed_izmer"), { { t("ename"), t("кг") }, { t("koef"), 1000 } });
    piece = InsertRow(d, t("ed_izmer"), { { t("ename"), t("шт") }, { t("koef"), 50 } });
    // The rule_okr value goes with the product's rounding: 3 for two decimals, 4 for three, 1 for
    // whole units.
    potato = InsertRow(
        d, t("products"), { { t("pname"), t("Картофель") }, { t("id_ed_izmer"), kg }, { t("rule_okr"), 3 } });
    milk = InsertRow(d, t("products"), { { t("pname"), t("Молоко") }, { t("id_ed_izmer"), kg }, { t("rule_okr"), 4 } });
    egg = InsertRow(d, t("products"), { { t("pname"), t("Яйцо") }, { t("id_ed_izmer"), piece }, { t("rule_okr"), 1 } });
    store = InsertRow(d, t("STORAGES"), { { t("name"), t("Основной") } });
    otherStore = InsertRow(d, t("STORAGES"), { { t("name"), t("Овощной") } });
    menuType = InsertRow(d, t("type_menu"), { { t("tname"), t("Основное") }, { t("status"), 2 } });
    kids = InsertRow(d, t("type_eating"),
        { { t("ename"), t("Дети") }, { t("shname"), t("Д") }, { t("status"), -1 }, { t("id_type_menu"), menuType } });
    staff = InsertRow(d, t("type_eating"),
        { { t("ename"), t("Персонал") }, { t("shname"), t("П") }, { t("status"), -1 },
            { t("id_type_menu"), menuType } });
    breakfast = InsertRow(d, t("eating"), { { t("ename"), t("Завтрак") } });
    dish = InsertRow(d, t("card_recipes"), { { t("cname"), t("Пюре") } });
    // Amounts are grams per 100 g of dish, so a 200 g portion holds 300 g gross of potato, 40 g of
    // milk and 50 g of egg, which is exactly one piece.
    for (const auto& [product, gross, net] :
        { std::tuple { potato, 150.0, 120.0 }, std::tuple { milk, 20.0, 20.0 }, std::tuple { egg, 25.0, 25.0 } })
        InsertRow(d, t("recipes"),
            { { t("id_card_recipes"), dish }, { t("id_product"), product }, { t("brutto"), gross }, { t("netto"), net },
                { t("isCard"), 0 }, { t("isVariant"), 0 }, { t("isComment"), 0 } });
    InsertRow(d, t("output"), { { t("id_card_recipe"), dish }, { t("id_type_eating"), kids }, { t("output1"), 200 } });
    InsertRow(d, t("output"), { { t("id_card_recipe"), dish }, { t("id_type_eating"), staff }, { t("output1"), 250 } });
}

qint64 StoreFixture::dayMenu(const QDate& date, qint64 kidsEaters, qint64 staffEaters, const QString& number)
{
    const qint64 menu = InsertRow(*db, t("day_menu"),
        { { t("ddate"), Sql::dateValue(date) }, { t("status"), 0 }, { t("id_type_menu"), menuType },
            { t("nom"), number } });
    const qint64 point = InsertRow(*db, t("day_menu_point"),
        { { t("id_card_recipe"), dish }, { t("id_day_menu"), menu }, { t("id_eating"), breakfast } });
    // Both types get a row even when their count is zero.
    for (const auto& [type, eaters] : { std::pair { kids, kidsEaters }, std::pair { staff, staffEaters } })
        InsertRow(*db, t("quantity_eating"),
            { { t("id_day_menu_point"), point }, { t("id_type_eating"), type }, { t("quantity"), eaters } });
    return menu;
}

qint64 StoreFixture::receipt(const QDate& date, bool posted)
{
    return InsertRow(
        *db, t("receipt"), { { t("rdate"), Sql::dateValue(date) }, { t("status"), Sql::boolValue(posted) } });
}

// A receiptId of 0 is stored as it is and turns the status to -1; another id gives status 0. An
// invalid date becomes NULL, and the lot always lands in `store`, not in otherStore.
qint64 StoreFixture::lot(
    qint64 product, double quantity, const QDate& saleBy, qint64 receiptId, double cost, const QDate& openingDate)
{
    const QVariant unit = value(QStringLiteral("SELECT id_ed_izmer FROM products WHERE id = ?"), { product });
    return InsertRow(*db, t("storage"),
        { { t("id_product"), product }, { t("id_ed_izmer"), unit }, { t("quantity"), quantity },
            { t("date_realization"), saleBy.isValid() ? QVariant(Sql::dateValue(saleBy)) : QVariant() },
            { t("id_receipt"), receiptId }, { t("status"), receiptId == 0 ? -1 : 0 }, { t("IDSS"), store },
            { t("cost"), cost },
            { t("rddate"), openingDate.isValid() ? QVariant(Sql::dateValue(openingDate)) : QVariant() } });
}

qint64 StoreFixture::expenseDocument(const QDate& date, bool posted)
{
    return InsertRow(
        *db, t("expence_docum"), { { t("ddate"), Sql::dateValue(date) }, { t("status"), Sql::boolValue(posted) } });
}

qint64 StoreFixture::expenseLine(qint64 document, qint64 lotId, double quantity)
{
    return InsertRow(*db, t("expense"),
        { { t("id_expence_docum"), document }, { t("id_storage"), lotId }, { t("quantity"), quantity } });
}

// Options other than the date keep their defaults. A failed read is reported and gives an empty
// map.
QMap<qint64, double> StoreFixture::balances(const QDate& date)
{
    LotBalanceOptions options;
    options.date = date;
    QMap<qint64, double> out;
    const auto lots = LotBalances(*db).lots(options);
    EXPECT_TRUE(lots.has_value());
    for (const LotBalance& l : lots.value_or(QList<LotBalance>()))
        out.insert(l.lotId, l.balance);
    return out;
}

QMap<qint64, double> StoreFixture::lines(qint64 document)
{
    QMap<qint64, double> out;
    // A missing key starts at 0.0, so lines of 2 and 3 from one lot add up to 5.
    EXPECT_TRUE(Sql::forEachRow(*db,
        QStringLiteral("SELECT id_storage, quantity FROM expense WHERE id_expence_docum = ? ORDER BY id"), { document },
        [&](const QSqlQuery& q) { out[q.value(0).toLongLong()] += q.value(1).toDouble(); }));
    return out;
}

// A query that fails is reported with its SQL; one that finds no row is not, and gives an invalid
// QVariant. That converts to 0, so check isValid() where no row and zero must differ.
QVariant StoreFixture::value(const QString& sql, const QVariantList& params)
{
    auto q = Sql::select(*db, sql, params);
    EXPECT_TRUE(q.has_value()) << sql.toStdString();
    if (!q || !q->next())
        return {};
    return q->value(0);
}

QList<QVariantList> StoreFixture::rows(const QString& sql)
{
    QList<QVariantList> out;
    EXPECT_TRUE(Sql::forEachRow(*db, sql, {}, [&](const QSqlQuery& q) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }));
    return out;
}

// The ASSERT macros leave only this function when they fail; the calling test runs on unless it
// checks for a fatal failure itself.
void StoreFixture::executeMenuRequirement(qint64 dayMenu, bool wholly)
{
    const auto copy = ComputeMenuRequirement(env.session(), dayMenu);
    ASSERT_TRUE(copy);
    MenuReqExpenseRequest request;
    request.dayMenuId = dayMenu;
    // Ties the expense to the working copy just computed, which is why the copy is cleared only
    // after the expense is done.
    request.workId = copy->workId;
    const auto done = PerformMenuReqExpense(env.session(), request);
    ASSERT_TRUE(done && done->performed);
    if (wholly) {
        ASSERT_TRUE(done->notIssued.isEmpty());
    }
    ASSERT_TRUE(ClearMenuReqWorkingCopy(*db, copy->workId));
    ASSERT_TRUE(ExecuteDocument(env.session(), { WindowState::Expenses, done->documentId, true, true, {} }));
}
