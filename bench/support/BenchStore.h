// The generated store of the menu-requirement and ordering benchmarks: a session on its own database
// file, products in kilograms, and dishes of products drawn at random with a portion for every type
// of eaters. The lots are each benchmark's own.
#pragma once

#include "common/Prompt.h"
#include "runstate/Session.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <random>

class Database;

// A session on a new database `name` in a folder of its own, every question answered yes, the
// clock standing at `today`.
struct BenchSession {
    BenchSession(const QString& name, const QDate& today);

    QTemporaryDir dir;
    Session session;
    SilentPrompt yes { Prompt::Answer::Yes };
};

// The same with a program folder of its own inside the session's folder, where printed forms are saved.
struct BenchProgramSession : BenchSession {
    BenchProgramSession(const QString& name, const QDate& today);
};

// The fixture of type T, made and filled by `generate` on first use and kept for the whole run: its
// folder goes with the run's temporary folder.
template <typename T> T& BenchFixture(void (*generate)(T&))
{
    static T* fixture = [generate] {
        auto* made = new T;
        generate(*made);
        return made;
    }();
    return *fixture;
}

// The lots of a generated store: EDOKRON_BENCH_LOTS, 100,000 unless it says otherwise.
int BenchLotCount();

// `count` products "Продукт N" in kilograms, the rounding rule of each from `rule`, asked in turn;
// the id of the unit.
qint64 BenchProducts(Database& db, int count, const std::function<int()>& rule);

// `count` dishes "Блюдо N" of 8 products each drawn from the first `products` (5 to 60 g gross and 5
// to 50 g net per 100 g), with a portion of 200 g for every type of eaters.
QList<qint64> BenchDishes(Database& db, int count, int products, const QList<qint64>& eaterTypes, std::mt19937& random);

// A day menu of `day` of the type of menu serving every dish, at the meal `meal(dish)` gives, to
// `eatersPerType` eaters of each type; its id.
qint64 BenchDayMenu(Database& db, qint64 menuType, const QDate& day, const QList<qint64>& dishes,
    const QList<qint64>& eaterTypes, int eatersPerType, const std::function<qint64(qint64)>& meal);

// The lots of a store: `lots` lots in `lots / 10` receipts dated at random over `days` days from
// `firstDay`, each of a product drawn from the first `products` in the unit `unit`, most with a
// sale-by date; with `documented`, the receipts name supplier 1 and the lots their maker and papers.
struct BenchReceiptLots {
    int lots = 0;
    int products = 0;
    qint64 unit = 0;
    QDate firstDay;
    int days = 0;
    bool documented = false;
};
void BenchAddReceiptLots(Database& db, const BenchReceiptLots& shape, std::mt19937& random);

// Daily menu-requirements from `first` for `days` days, each built from the day menu `addMenu(day)`
// makes, expensed, and executed; aborts when one cannot be.
void BenchExpensedDays(
    Session& session, const QDate& first, int days, const std::function<qint64(const QDate&)>& addMenu);
