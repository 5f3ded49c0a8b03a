// The printed menu-requirements of a day menu from its saved menu-requirement, each form filled and written
// to a file, at two sizes: size 1, 40 dishes of 8 products (drawn from 300) for 500 eaters (5 types of 100);
// size 3, 120 dishes of products drawn from 900 for 1,500 eaters.
//  - BM_PrintByProducts, BM_PrintForCook, BM_PrintDayMenu, BM_PrintRequirement.
//  - BM_PrintNumbered: the form by the numbered template, the eaters in 12 types.
//  - BM_Print0504202: the form OKUD 0504202, the eaters in 12 types (the last one the staff), the head
//    repeated on every page.
// Size 4: 160 dishes of products drawn from 1,200 for 2,000 eaters.
// Goal: each under 500 ms at size 1 (goal_ms, goal_ratio), and linear in the form: the time per printed cell
// at sizes 3 and 4 within 1.5 times that at size 1 (per_cell_us, cell_ratio, ratio_goal; met is 1 when the
// goals of the size hold). The time per dish (per_dish_us, dish_ratio) is shown beside it; for OKUD 0504202,
// whose types of eaters stay 12 as the day grows, it is a goal too: within 1.5 times that at size 1. Floor (floor_ms,
// ratio): the day's menu-requirement read once (the captions and eaters of its types, its dish rows, quantities and
// products) and the finished workbook's cells, formats, merges, heights, widths and page setup put straight into a new
// workbook and written: what a form cannot do without, with none of its layout passes (no wrapping, fitting, breaking,
// copied sheets or deleted rows).
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchPlainBook.h"
#include "common/Prompt.h"
#include "menureq/MenuReqIssueDocuments.h"
#include "menureq/MenuReqPrint.h"
#include "menureq/MenuReqPrintData.h"
#include "menureq/MenuReqPrintNumbered.h"
#include "menureq/MenuReqPrintOkud.h"
#include "menureq/MenuRequirement.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sheets/Workbook.h"
#include "sheets/XlsxWriter.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// At size 1.
constexpr int kProducts = 300;
constexpr int kDishes = 40;
constexpr int kTypes = 5;
constexpr int kEaters = 500;
constexpr double kGoalMs = 500;

struct Fixture {
    QTemporaryDir dir;
    Session session;
    std::unique_ptr<Settings> settings;
    SilentPrompt yes { Prompt::Answer::Yes };
    MenuReqPrintRequest request;
};

void generate(Fixture& f, int typeCount, int size)
{
    const int products = kProducts * size;
    const int dishes = kDishes * size;
    const int eaters = kEaters * size;
    Database& db = *f.session.db();
    std::mt19937 random(20261213);
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    TransactionGuard tx(db);
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    for (int p = 0; p < products; ++p)
        BenchRun(db, QStringLiteral("INSERT INTO products (pname, id_ed_izmer, rule_okr, plpris) VALUES (?, ?, 4, 55)"),
            { QStringLiteral("Продукт %1").arg(p), kg });
    const qint64 menuType = BenchInsert(db, QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 2)"));
    QList<qint64> meals;
    for (const char* meal : { "Завтрак", "Обед", "Ужин" })
        meals << BenchInsert(db, QStringLiteral("INSERT INTO eating (ename) VALUES (?)"), { QString::fromUtf8(meal) });
    QList<qint64> types;
    for (int t = 0; t < typeCount; ++t)
        types << BenchInsert(db,
            QStringLiteral(
                "INSERT INTO type_eating (ename, shname, status, id_type_menu, Pes) VALUES (?, ?, -1, ?, ?)"),
            { QStringLiteral("Тип %1").arg(t), QStringLiteral("Т%1").arg(t), menuType,
                typeCount > kTypes && t + 1 == typeCount ? -1 : 0 });
    const QDate day(2026, 3, 10);
    const qint64 menu
        = BenchInsert(db, QStringLiteral("INSERT INTO day_menu (ddate, status, id_type_menu, nom) VALUES (?, 0, ?, 1)"),
            { Sql::dateValue(day), menuType });
    for (int d = 0; d < dishes; ++d) {
        const qint64 dish = BenchInsert(
            db, QStringLiteral("INSERT INTO card_recipes (cname) VALUES (?)"), { QStringLiteral("Блюдо %1").arg(d) });
        for (int i = 0; i < 8; ++i)
            BenchRun(db,
                QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isVariant, "
                               "isComment) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                { dish, uniform(1, products), uniform(5, 60), uniform(5, 50) });
        const qint64 point = BenchInsert(db,
            QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?, ?, ?)"),
            { dish, menu, meals[d % meals.size()] });
        for (qsizetype t = 0; t < types.size(); ++t) {
            const qint64 type = types[t];
            const int typeEaters = eaters / typeCount + (t < eaters % typeCount ? 1 : 0);
            BenchRun(db,
                QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, 200)"),
                { dish, type });
            BenchRun(db,
                QStringLiteral(
                    "INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, ?)"),
                { point, type, typeEaters });
        }
    }
    if (!tx.commit())
        std::abort();
    const auto copy = ComputeMenuRequirement(f.session, menu);
    MenuReqSaveRequest save;
    save.dayMenuId = menu;
    save.workId = copy ? copy->workId : 0;
    save.byMeals = true;
    QString refusal;
    const auto saved = copy ? SaveMenuRequirement(db, save, refusal) : std::nullopt;
    if (!saved)
        std::abort();
    f.request.dayMenuId = menu;
    f.request.menuReqId = *saved;
    f.request.composition = MenuComposition::ByMeals;
    f.request.gross = true;
}

Fixture& fixture(int typeCount, int size)
{
    static std::map<std::pair<int, int>, Fixture*> made;
    Fixture*& f = made[{ typeCount, size }];
    if (!f) {
        f = new Fixture;
        f->session.CurrentDatabase = CreateBenchDatabase(f->dir.filePath(QStringLiteral("print.db")));
        f->settings = std::make_unique<Settings>(f->dir.filePath(QStringLiteral("settings.ini")));
        f->session.settings = f->settings.get();
        f->session.prompt = &f->yes;
        generate(*f, typeCount, size);
    }
    return *f;
}

// The floor's reads: the day's menu-requirement as the forms read it, once.
void readDay(Fixture& f)
{
    Database& db = *f.session.db();
    menureqprint::EaterCaptions captions;
    if (!captions.load(db) || !menureqprint::EaterTypes(db, f.request.dayMenuId)
        || !menureqprint::DishRows(db, f.request, QStringLiteral("c.cname, c.id, t.id"), false)
        || !menureqprint::AllRowQuantities(db, f.request)
        || !menureqprint::PrintedProducts(db, f.request.menuReqId, false))
        std::abort();
}

// Each instance (each benchmark's own `fill`) keeps the time per cell of its first size.
template <typename Fill>
void print(benchmark::State& state, Fill fill, int typeCount = kTypes, bool perDishGoal = false)
{
    static BenchScaling scaling;
    static BenchScaling byDish;
    const int size = static_cast<int>(state.range(0));
    Fixture& f = fixture(typeCount, size);
    const QString path = f.dir.filePath(QStringLiteral("form.xlsx"));
    const QString floorPath = f.dir.filePath(QStringLiteral("floor.xlsx"));
    BenchGoalTimer timer(size == 1 ? kGoalMs : 0);
    std::vector<double> floorTimes;
    long long cells = 0;
    for (auto _ : state) {
        timer.start();
        sheets::Workbook book;
        if (!fill(f, book) || !sheets::writeXlsx(book, path))
            std::abort();
        timer.stop();
        cells = BenchPrintedCells(book);
        QElapsedTimer floor;
        floor.start();
        readDay(f);
        if (!sheets::writeXlsx(*BenchPlainCopy(book), floorPath))
            std::abort();
        floorTimes.push_back(static_cast<double>(floor.nsecsElapsed()) / 1e6);
    }
    state.counters["cells"] = static_cast<double>(cells);
    timer.report(state, BenchMedianMs(floorTimes));
    const double met = state.counters.count("met") ? static_cast<double>(state.counters["met"]) : 1;
    scaling.report(state, timer.median(), static_cast<double>(cells), "cell", "cell_ratio");
    const double linear = state.counters["met"];
    byDish.report(state, timer.median(), kDishes * size, "dish", "dish_ratio");
    const double perDish = perDishGoal ? static_cast<double>(state.counters["met"]) : 1;
    state.counters["met"] = met > 0 && linear > 0 && perDish > 0 ? 1 : 0;
}

void BM_PrintByProducts(benchmark::State& state)
{
    print(state, [](Fixture& f, sheets::Workbook& book) {
        return FillMenuReqByProducts(f.session, book, f.request, ReadMenuReqPrintOptions(*f.settings));
    });
}
BENCHMARK(BM_PrintByProducts)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PrintForCook(benchmark::State& state)
{
    print(state, [](Fixture& f, sheets::Workbook& book) {
        return FillMenuReqForCook(f.session, book, f.request, ReadMenuReqPrintOptions(*f.settings, 11));
    });
}
BENCHMARK(BM_PrintForCook)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PrintDayMenu(benchmark::State& state)
{
    print(state, [](Fixture& f, sheets::Workbook& book) {
        return FillIssueDocument(f.session, book, IssueDocument::DayMenu, f.request, true);
    });
}
BENCHMARK(BM_PrintDayMenu)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PrintRequirement(benchmark::State& state)
{
    print(state, [](Fixture& f, sheets::Workbook& book) {
        return FillIssueDocument(f.session, book, IssueDocument::Requirement, f.request, true);
    });
}
BENCHMARK(BM_PrintRequirement)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PrintNumbered(benchmark::State& state)
{
    print(
        state,
        [](Fixture& f, sheets::Workbook& book) {
            return FillMenuReqNumbered(f.session, book, f.request, ReadMenuReqPrintOptions(*f.settings));
        },
        12);
}
BENCHMARK(BM_PrintNumbered)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Print0504202(benchmark::State& state)
{
    print(
        state,
        [](Fixture& f, sheets::Workbook& book) {
            return FillMenuReq0504202(f.session, book, f.request, ReadMenuReqPrintOptions(*f.settings));
        },
        12, true);
}
BENCHMARK(BM_Print0504202)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
