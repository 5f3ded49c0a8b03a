/*
 * Turns the vitamin products issued in a period's menu-requirements into rows of vitamin_report.
 * What the fill depends on is read first: the product group, the requirements, then the products
 * of the group. An empty answer to one of these ends the run with a message before a transaction
 * exists. The nested loops then go by requirement, vitamin and dish-and-meal pair, compute the
 * amounts and update or insert one row per pair. The flag ok carries a failure out through the
 * loops, and the commit is tried only while it holds.
 */
#include "reference/VitaminJournalFill.h"

#include "common/ColumnRanges.h"
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"

#include <QList>
#include <QLocale>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A menu-requirement with a nonzero status; its date becomes the vdate of every row written for
// it.
struct Requirement {
    qint64 id = 0;
    QDate date;
};

// Where a vitamin went: one dish at one meal of a requirement.
struct Pair {
    qint64 meal = 0;
    qint64 dish = 0;
};

// The locale is fixed to Russian, so the month is spelled the same on any system: 5 March 2024
// gives "05 марта 2024".
QString spelled(const QDate& date)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString(date, u"dd MMMM yyyy"_s);
}

} // namespace

bool FillVitaminJournal(Session& session, const QDate& from, const QDate& to)
{
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    // The group is found by a part of its name; when several names match, the lowest id is taken.
    const LookupResult group
        = LookupValue(&db, u"SELECT id FROM product_group WHERE pname LIKE '%Витамин%' ORDER BY id LIMIT 1"_s, u"id"_s);
    // A failed read leaves here without a message, while a read that found nothing is explained to
    // the person below.
    if (group.failed())
        return false;
    if (!group.hasValue()) {
        prompt.message(u"Нет группы продуктов \"Витамины\". Для корректного расчета внесите данную информацию."_s,
            Prompt::Icon::Information);
        return false;
    }
    QList<Requirement> requirements;
    // Only the first ten characters of the date are compared, so a requirement of the last day
    // still falls inside the period when a time follows its date.
    if (!Sql::forEachRow(db,
            u"SELECT IDM, date FROM MENUTR WHERE substr(date, 1, 10) BETWEEN ? AND ? AND status <> 0 ORDER BY IDM"_s,
            { Sql::dateValue(from), Sql::dateValue(to) }, [&](const QSqlQuery& q) {
                requirements << Requirement { q.value(0).toLongLong(), Sql::toDate(q.value(1)) };
            }))
        return false;
    if (requirements.isEmpty()) {
        prompt.message(u"Нет ни одного утвержденного меню-требования на выбранный период "_s + spelled(from) + u" - "_s
                + spelled(to) + u"."_s,
            Prompt::Icon::Information);
        return false;
    }
    QList<qint64> vitamins;
    if (!Sql::forEachRow(db, u"SELECT id FROM products WHERE id_product_group = ? ORDER BY id"_s, { group.id() },
            [&](const QSqlQuery& q) { vitamins << q.value(0).toLongLong(); }))
        return false;
    if (vitamins.isEmpty()) {
        prompt.message(u"Нет ни одного продукта в группе продуктов \"Витамины\". Для корректного расчета внесите "
                       "данную информацию."_s,
            Prompt::Icon::Information);
        return false;
    }

    const Sql::FailureWatch watch(db);
    TransactionGuard guard(db);
    // If the transaction did not start, ok is false from the outset: the loops below then run no
    // query and the end reports the failure.
    bool ok = guard.active();
    // Set only when a count of eaters is refused, so that the end can tell this case from a
    // database failure.
    std::optional<double> pastRange;
    for (const Requirement& m : requirements) {
        for (qint64 vitamin : vitamins) {
            QList<Pair> pairs;
            // Once ok is false the query is skipped and pairs stays empty. DISTINCT gives one pair
            // even when the requirement lists the vitamin on several lines of the same dish and
            // meal; those lines are added up below.
            ok = ok
                && Sql::forEachRow(db,
                    u"SELECT DISTINCT id_eating, id_card FROM MENUTR_POINT WHERE IDM = ? AND id_product = ? ORDER BY "
                    "id_eating, id_card"_s,
                    { m.id, vitamin }, [&](const QSqlQuery& q) {
                        pairs << Pair { q.value(0).toLongLong(), q.value(1).toLongLong() };
                    });
            for (const Pair& p : pairs) {
                // Leaves only the loop over pairs; the outer loops still turn, but do nothing
                // while ok is false.
                if (!ok)
                    break;
                const LookupResult time
                    = LookupValue(&db, u"SELECT TIME FROM eating WHERE id = ?"_s, u"TIME"_s, { p.meal });
                // Adds up the eaters of this dish at this meal over all day menus that MENUTM ties
                // to the requirement. With no matching rows SQL gives NULL for a sum, not 0.
                const LookupResult eaters = LookupValue(&db,
                    u"SELECT sum(q.quantity) AS kol FROM quantity_eating q JOIN day_menu_point p ON p.id = "
                    "q.id_day_menu_point WHERE p.id_day_menu IN (SELECT ID_day_menu FROM MENUTM WHERE IDM = ?) AND "
                    "p.id_card_recipe = ? AND p.id_eating = ?"_s,
                    u"kol"_s, { m.id, p.dish, p.meal });
                // All lines of the pair count together: lines of 40 and 20 give 60.
                const LookupResult issued = LookupValue(&db,
                    u"SELECT sum(kolv) AS s FROM MENUTR_POINT WHERE IDM = ? AND id_card = ? AND id_eating = ? AND "
                    "id_product = ?"_s,
                    u"s"_s, { m.id, p.dish, p.meal, vitamin });
                if (time.failed() || eaters.failed() || issued.failed()) {
                    ok = false;
                    break;
                }
                // The dish's eaters summed over departments and types are one count of eaters: stored past
                // its range, the row would hold what its card refuses.
                if (eaters.hasValue() && !ColumnRanges::holds(ColumnRanges::eaterCount(), eaters.number())) {
                    pastRange = eaters.number();
                    ok = false;
                    break;
                }
                // What was not found stays an empty QVariant instead of 0, so an unknown count is
                // not written as a count of nobody.
                const QVariant mealTime = time.hasValue() ? time.value() : QVariant();
                const QVariant count = eaters.hasValue() ? QVariant(eaters.id()) : QVariant();
                const QVariant total = issued.hasValue() ? QVariant(issued.number()) : QVariant();
                QVariant perEater;
                // Left empty when either figure is missing, and when there are no eaters, which
                // would divide by zero. An issue of 60 for 25 eaters gives 2.4; 1 for 3 gives
                // 0.333.
                if (eaters.hasValue() && issued.hasValue() && eaters.number() != 0)
                    perEater = Rounding::roundEven(issued.number() / eaters.number(), 3);
                // IS, unlike =, also matches NULL with NULL. With = a row of a meal without a time
                // would not be found again, and each new fill would insert another.
                const LookupResult existing = LookupValue(&db,
                    u"SELECT id FROM vitamin_report WHERE id_cards_recipes = ? AND id_vitamin = ? AND "
                    "substr(vdate, 1, 10) = ? AND time1 IS ? ORDER BY id"_s,
                    u"id"_s, { p.dish, vitamin, Sql::dateValue(m.date), mealTime });
                if (existing.failed()) {
                    ok = false;
                    break;
                }
                // Both statements below take these eight values in this order, and the UPDATE adds
                // the row's id as the ninth. A column moved in one statement has to move in the
                // other and here.
                const QVariantList values { vitamin, p.dish, Sql::dateValue(m.date), count, total, perEater, mealTime,
                    mealTime };
                if (existing.hasValue())
                    ok = Sql::execute(db,
                        u"UPDATE vitamin_report SET id_vitamin = ?, pro = -1, id_cards_recipes = ?, vdate = ?, "
                        "quantity_eatings = ?, qv = ?, quantity_vita = ?, time1 = ?, time2 = ? WHERE id = ?"_s,
                        values + QVariantList { existing.id() });
                else
                    ok = Sql::execute(db,
                        u"INSERT INTO vitamin_report (id_vitamin, pro, id_cards_recipes, vdate, quantity_eatings, qv, "
                        "quantity_vita, time1, time2) VALUES (?, -1, ?, ?, ?, ?, ?, ?, ?)"_s,
                        values);
            }
        }
    }
    // Tested before ok, which is false here too, so that the person reads the refused number and
    // its limit instead of the general message. The rollback comes first, so the transaction is
    // not held open while the message is shown.
    if (pastRange) {
        guard.rollback();
        prompt.message(u"Не удалось заполнить журнал витаминизации. Значение "_s
                + TypedNumbers::regionalText(*pastRange) + u" поля \"Количество питающихся\" не корректно: "_s
                + TypedNumbers::faultText(TypedNumbers::Fault::AboveGreatest, ColumnRanges::eaterCount()) + u"."_s,
            Prompt::Icon::Warning);
        return false;
    }
    // The commit is tried only after every step succeeded, and a failed commit is reported like
    // any other failure.
    if (!ok || !guard.commit()) {
        prompt.message(watch.told(u"Не удалось заполнить журнал витаминизации."_s), Prompt::Icon::Warning);
        return false;
    }
    return true;
}
