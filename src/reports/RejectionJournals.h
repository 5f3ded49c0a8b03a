// The two rejection journals of the sanitary rules: of the finished dishes ("Журнал бракеража готовой
// пищевой (кулинарной) продукции"), a row per dish of the period's day menus, and of the perishable
// products ("Журнал бракеража скоропортящихся пищевых продуктов"), a row per lot received in the period.
// The columns the commission fills in by hand are left empty.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Database;
class Session;

namespace reports {

struct FinishedDishRow {
    QDate date;
    QString meal;
    QString mealTime; // "HH:mm" when the meal has a time
    QString dish;
};

// Every dish served to some eater by a day menu of the period, once per day and meal, by day, meal
// (its time, then its id) and the dish's first place in the day menu. nullopt when it cannot be read.
[[nodiscard]] std::optional<std::vector<FinishedDishRow>> FinishedDishes(
    Database& db, const QDate& from, const QDate& to);

struct ReceivedLotRow {
    qint64 lot = 0;
    QDate received;
    QString time; // "HH:mm" when the lot or its receipt has a time
    QString product;
    QDate made; // date_izg
    QString maker; // izg
    QString supplier;
    double quantity = 0;
    QString unit;
    QString document; // nom_sert
    QString organoleptic; // OrgOc, as entered
    std::optional<double> temperature; // tempHr
    QDate saleBy; // date_realization
    // The day of the lot's last posted issue, when it is used up by `usedUpAt`.
    QDate soldOut;
    // The posted write-off that ended the lot, when the last thing that took from a used-up lot was one.
    struct WriteOff {
        QDate date;
        double quantity = 0; // in the lot's unit, every line of that day
        QString reason; // the lines' reasons, else the document's comment
    };
    std::optional<WriteOff> endedBy;
    // "Списано 20.03.2026: 2 кг, Истек срок годности"; empty without such a write-off.
    QString writeOffText() const;
};

// The lots of the posted receipts dated in the period, by receipt day, receipt and lot. A lot is used
// up when its balance at `usedUpAt` (the balance rule of the store) is not above 0. nullopt when it
// cannot be read.
[[nodiscard]] std::optional<std::vector<ReceivedLotRow>> ReceivedLots(
    Database& db, const QDate& from, const QDate& to, const QDate& usedUpAt);

// Makes the journals for the period and saves them; the saved file's path, or empty (the reason said).
QString PrintFinishedDishJournal(Session& session, const QDate& from, const QDate& to);
QString PrintPerishableJournal(Session& session, const QDate& from, const QDate& to);

} // namespace reports
