#include "seed/SampleDocuments.h"

#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "posting/DocumentExecution.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "store/DocumentNumbers.h"
#include "store/DocumentSum.h"
#include "store/LotBalances.h"
#include "store/LotIssue.h"
#include "store/ReceiptFromOrder.h"
#include "store/RepostPending.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcSampleDocuments, "edokron.seed.samples")

namespace {

struct Source {
    qint64 menuType = 1;
    qint64 day = 1;
    // Dish and meal (or dish category) of each line of the day menu.
    QList<std::pair<qint64, qint64>> lines;
};

// The first card whose name holds `word`, whatever its letter case; 0 for none.
std::optional<qint64> cardNamed(Database& db, const QString& word)
{
    const LookupResult card
        = LookupValue(&db, QStringLiteral("SELECT id FROM card_recipes WHERE lower(cname) LIKE ? ORDER BY id"),
            QStringLiteral("id"), { QLatin1Char('%') + word + QLatin1Char('%') });
    if (card.failed())
        return std::nullopt;
    return card.id(0);
}

// The dishes of the sample day menu: the first planned day of the plan-menu, or four everyday dishes.
std::optional<Source> source(Database& db)
{
    Source s;
    const auto planned = CountRows(&db, QStringLiteral("SELECT 1 FROM plan_menu"));
    if (!planned)
        return std::nullopt;
    if (*planned > 0) {
        auto day = Sql::select(db, QStringLiteral("SELECT id, id_type_menu FROM days ORDER BY id LIMIT 1"));
        if (!day)
            return std::nullopt;
        if (day->next()) {
            s.day = day->value(0).toLongLong();
            s.menuType = day->value(1).toLongLong();
        }
        if (!Sql::forEachRow(db,
                QStringLiteral("SELECT id_card_recipes, id_eating, id_type_meal FROM plan_menu WHERE id_day = ? "
                               "ORDER BY id"),
                { s.day }, [&](const QSqlQuery& q) {
                    const qint64 eating = q.value(1).toLongLong();
                    s.lines.append({ q.value(0).toLongLong(), eating != 0 ? eating : q.value(2).toLongLong() });
                }))
            return std::nullopt;
        return s;
    }
    const auto meals = CountRows(&db, QStringLiteral("SELECT 1 FROM eating"));
    if (!meals
        || (*meals == 0
            && !Sql::execute(db, QStringLiteral("INSERT INTO eating (ename, time) VALUES (?, ?)"),
                { QStringLiteral("ОБЕД"), QStringLiteral("08:00:00") })))
        return std::nullopt;
    const LookupResult firstType
        = LookupValue(&db, QStringLiteral("SELECT id FROM type_menu ORDER BY id"), QStringLiteral("id"));
    if (firstType.failed())
        return std::nullopt;
    const std::optional<MenuComposition> composition = ReadMenuComposition(&db, firstType.id(0));
    if (!composition)
        return std::nullopt;
    const bool byMeals = *composition == MenuComposition::ByMeals;
    for (const char* word : { "суп", "каша", "хлеб", "чай" }) {
        const auto card = cardNamed(db, QString::fromUtf8(word));
        if (!card)
            return std::nullopt;
        if (*card == 0)
            continue;
        const LookupResult category
            = LookupValue(&db, QStringLiteral("SELECT id_type_meal FROM card_recipes WHERE id = ?"),
                QStringLiteral("id_type_meal"), { *card });
        if (category.failed())
            return std::nullopt;
        s.lines.append({ *card, byMeals ? 1 : category.id(0) });
    }
    return s;
}

bool run(Database& db, const QString& sql, const QVariantList& params = {})
{
    return Sql::execute(db, sql, params);
}

// The day menu with its dishes and 15 eaters of each type of its menu type at every dish.
std::optional<qint64> addDayMenu(Database& db, const Source& s, const QDate& today)
{
    const auto number = NextDayMenuNumber(db, today);
    const std::optional<bool> store = InfSwitch(&db, QStringLiteral("VestSkl"));
    // Priced at the lots the sample receipt brings in, where the store is kept.
    if (!number || !store
        || !run(db,
            QStringLiteral("INSERT INTO day_menu (ddate, status, id_type_menu, nom, filtr, idd_tm) "
                           "VALUES (?, 0, ?, ?, ?, ?)"),
            { Sql::dateValue(today), s.menuType, *number, PriceMethodItem(PriceMethod::LastDelivery, *store),
                QStringLiteral("%1*%2").arg(s.menuType).arg(s.day) }))
        return std::nullopt;
    const qint64 menu = Sql::lastInsertId(db);
    for (const auto& [dish, eating] : s.lines) {
        if (!run(db,
                QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?, ?, ?)"),
                { dish, menu, eating })
            || !run(db,
                QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity, ido) "
                               "SELECT ?, id, 15, 1 FROM type_eating WHERE id_type_menu = ? ORDER BY id"),
                { Sql::lastInsertId(db), s.menuType }))
            return std::nullopt;
    }
    return menu;
}

// The supplier order of the menu-requirement's products, approved, from the first supplier, into the
// seeded store: what it needs rounded down to a whole unit and one more (10 of a product it needs
// nothing of), so that every lot keeps some stock after the expense, for the sample write-off.
std::optional<qint64> addOrder(Database& db, qint64 menuReq, qint64 supplier, const QDate& today, int roundingDigits)
{
    const auto number = DocumentNumbers(db).next(DocumentNumbers::Kind::Order, today);
    if (!number
        || !run(db,
            QStringLiteral(
                "INSERT INTO orders (odate, \"№docum\", id_supplier, status, status1) VALUES (?, ?, ?, -1, 0)"),
            { Sql::dateValue(today), *number, supplier }))
        return std::nullopt;
    const qint64 order = Sql::lastInsertId(db);
    if (!run(db,
            QStringLiteral("INSERT INTO order_point (id_product, id_orders, id_ed_izmer, cost, IDSS, quantity) "
                           "SELECT m.id_product, ?, p.id_ed_izmer, p.plpris, 1, "
                           "CASE WHEN ifnull(sum(m.kolv), 0) = 0 THEN 10 ELSE CAST(sum(m.kolv) AS INTEGER) + 1 END "
                           "FROM menutr_point m JOIN products p ON p.id = m.id_product WHERE m.IDM = ? "
                           "GROUP BY m.id_product ORDER BY m.id_product"),
            { order, menuReq })
        || !SaveDocumentSum(db, WindowState::Orders, order, roundingDigits))
        return std::nullopt;
    return order;
}

// Up to 5 of the first lot of the receipt that still holds stock, written off and executed.
bool addWriteOff(Session& session, Database& db, qint64 receipt, const QDate& today)
{
    LotBalanceOptions options;
    options.date = today;
    const auto lots = LotBalances(db).lots(options);
    const LookupResult first = LookupValue(&db,
        QStringLiteral("SELECT min(id) AS id FROM storage WHERE id_receipt = ?"), QStringLiteral("id"), { receipt });
    if (!lots || first.failed())
        return false;
    double left = 0;
    qint64 lotId = 0;
    for (const LotBalance& lot : *lots) {
        // A lot holding less than 0.001 of its unit would give a line of 0.
        if (lot.lotId >= first.id(0) && LotIssue::notAbove(lot.balance, 3) > 0 && (lotId == 0 || lot.lotId < lotId)) {
            lotId = lot.lotId;
            left = lot.balance;
        }
    }
    if (lotId == 0)
        return true;
    const double quantity = std::min(5.0, LotIssue::notAbove(left, 3));
    const auto number = DocumentNumbers(db).next(DocumentNumbers::Kind::WriteOff, today);
    if (!number
        || !run(db, QStringLiteral("INSERT INTO spisanie (\"№docum\", wdate, wtime, status) VALUES (?, ?, ?, 0)"),
            { *number, Sql::dateValue(today), Sql::dateTimeValue(session.now()) }))
        return false;
    const qint64 writeOff = Sql::lastInsertId(db);
    return run(db,
               QStringLiteral(
                   "INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (?, ?, ?, ?)"),
               { writeOff, lotId, quantity, QStringLiteral("Истек срок реализации") })
        && SaveDocumentSum(db, WindowState::WriteOffs, writeOff, session.startup.RoundingDigits)
        && SetDocumentStatus(db, WindowState::WriteOffs, writeOff, true);
}

} // namespace

bool FillSampleDocuments(Session& session, Database& db)
{
    const QDate today = session.today();
    const auto s = source(db);
    if (!s)
        return false;
    const auto menu = addDayMenu(db, *s, today);
    if (!menu)
        return false;
    const auto copy = ComputeMenuRequirement(session, db, *menu);
    if (!copy)
        return false;
    MenuReqSaveRequest save;
    save.dayMenuId = *menu;
    save.workId = copy->workId;
    save.byMeals = MenuReqByMeals(copy->composition);
    // A sample's money is small: a refusal (logged by the door) fails the fill like any failure.
    QString refusal;
    const auto menuReq = SaveMenuRequirement(db, save, refusal);
    if (!menuReq)
        return false;

    if (!run(db, QStringLiteral("INSERT INTO supplier (sname, phone, contact, address) VALUES (?, ?, ?, ?)"),
            { QStringLiteral("Пекарня Колос"), QStringLiteral("00-11-22"), QStringLiteral("Белов И.И."),
                QStringLiteral("ул. Садовая 5") }))
        return false;
    const qint64 supplier = Sql::lastInsertId(db);
    if (!run(db,
            QStringLiteral("INSERT INTO supplier (sname, phone, contact, address, director) VALUES (?, ?, ?, ?, ?)"),
            { QStringLiteral("Зеленый двор"), QStringLiteral("00-33-44"), QStringLiteral("Смирнова Е.В."),
                QStringLiteral("ул. Полевая 12"), QStringLiteral("Орлов Д.Н.") }))
        return false;

    const auto order = addOrder(db, *menuReq, supplier, today, session.startup.RoundingDigits);
    if (!order)
        return false;
    const auto receipt = CreateReceiptFromOrder(session, db, *order, true);
    if (!receipt || !SaveDocumentSum(db, WindowState::Receipts, *receipt, session.startup.RoundingDigits)
        || !SetDocumentStatus(db, WindowState::Receipts, *receipt, true))
        return false;

    // The menu-requirement costs what its window shows for it, priced now that the receipt is in.
    const auto cost = MenuReqCopyCost(session, db, *menu, copy->workId, 0);
    if (!cost)
        return false;
    MenuReqExpenseRequest expense;
    expense.dayMenuId = *menu;
    expense.workId = copy->workId;
    expense.menuReqId = *menuReq;
    expense.cost = *cost;
    expense.silent = true;
    const auto issued = PerformMenuReqExpense(session, db, expense);
    if (!issued || !SetDocumentStatus(db, WindowState::Expenses, issued->documentId, true))
        return false;
    // The day menu costs what its expense issued, at the prices of the lots taken.
    if (!run(db,
            QStringLiteral(
                "UPDATE day_menu SET \"SUM\" = (SELECT \"SUM\" FROM expence_docum WHERE id = ?) WHERE id = ?"),
            { issued->documentId, *menu })
        || !ClearMenuReqWorkingCopy(db, copy->workId) || !addWriteOff(session, db, *receipt, today))
        return false;

    // The compote vitaminised with vitamin C. The entry names a vitamin (PRO 0): the journal shows a row
    // naming a vitamin or a product and none that says neither.
    const auto compote = cardNamed(db, QStringLiteral("компот"));
    const LookupResult vitaminC
        = LookupValue(&db, QStringLiteral("SELECT id FROM vitamin WHERE upper(trim(shname)) IN ('C', 'С') ORDER BY id"),
            QStringLiteral("id"));
    if (!compote || vitaminC.failed()
        || (*compote > 0 && vitaminC.hasValue()
            && !run(db,
                QStringLiteral("INSERT INTO vitamin_report (id_vitamin, PRO, id_cards_recipes, vdate, time1, time2, "
                               "quantity_eatings, quantity_vita, qv) VALUES (?, 0, ?, ?, ?, ?, 40, 0.005, 0.2)"),
                { vitaminC.id(), *compote, Sql::dateValue(today), Sql::dateTimeValue(QDateTime(today, QTime(8, 0))),
                    Sql::dateTimeValue(QDateTime(today, QTime(8, 30))) })))
        return false;
    // Everything was posted in date order: nothing is left to re-post.
    return RepostPending::clearFrom(db, today);
}
