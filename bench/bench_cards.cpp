// The card editors and the composition recalculation on a generated database: 500 products with
// seven vitamins, 1,000 dishes of eight lines nested up to three deep.
//  - BM_OpenRecalculateSaveCard: a card of 30 lines over three levels of nested dishes opened in the
//    editor's model, its composition shown for 250 g, one value typed and the card saved. Goal: 20 ms.
//  - BM_RecomputeAllCards: the composition of every card recomputed and stored. Goal: 1 s.
//  - BM_ImportCardFileOfEmptyLines: a card file of 13 MB, a card of a million empty lines (refused by
//    its name) and 30 cards of as many lines as a card may have, every line of them told as skipped.
//    The import is linear in its file. Goal: 5 s. Floor: the same work the plainest way, the file parsed
//    whole by pugixml, each card's lines counted, the card of too many refused, every other card written
//    as its row and its output by plain prepared statements in one transaction (rolled back, so that the
//    import finds the database as it was), and a message kept for every line skipped. Goal: no more
//    than 6 times it.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "cards/TechCardEditor.h"
#include "common/Prompt.h"
#include "exchange/CardFileImport.h"
#include "nutrition/RecipeLineLimit.h"
#include "reference/WholeListCommands.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <pugixml.hpp>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kProducts = 500;
constexpr int kDishes = 1000;
constexpr int kLinesPerDish = 8;
constexpr int kCardLines = 30;

struct Fixture {
    QTemporaryDir dir;
    SilentPrompt prompt { Prompt::Answer::Yes };
    Session session;
    qint64 card = 0;
};

qint64 line(Database& db, qint64 dish, qint64 product, bool nested, int netto)
{
    return BenchInsert(db,
        QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isVariant, "
                       "isComment) VALUES (?, ?, ?, ?, ?, 0, 0)"),
        { dish, product, nested ? 0 : netto + 5, netto, nested ? -1 : 0 });
}

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    std::mt19937 random(20261213);
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    TransactionGuard tx(db);
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"), {});
    const qint64 category = BenchInsert(db, QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Супы')"), {});
    const qint64 kind = BenchInsert(db, QStringLiteral("INSERT INTO type_culinary (cname) VALUES ('Варка')"), {});
    const qint64 collection
        = BenchInsert(db, QStringLiteral("INSERT INTO RECEPTUR (namev, namesh) VALUES ('Сборник', 'Сб')"), {});
    QList<qint64> vitamins;
    for (int v = 0; v < 7; ++v)
        vitamins << BenchInsert(db, QStringLiteral("INSERT INTO vitamin (shname, ispCard) VALUES (?, -1)"),
            { QStringLiteral("V%1").arg(v) });
    QList<qint64> products;
    for (int p = 0; p < kProducts; ++p) {
        const qint64 id = BenchInsert(db,
            QStringLiteral("INSERT INTO products (pname, id_ed_izmer, plpris, fat, protein, carbohyd, calories) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { QStringLiteral("Продукт %1").arg(p), kg, uniform(20, 900), uniform(0, 30), uniform(0, 25), uniform(0, 70),
                uniform(20, 600) });
        products << id;
        for (qint64 v : vitamins)
            BenchRun(db,
                QStringLiteral("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (?, ?, ?)"),
                { id, v, uniform(0, 500) / 10.0 });
    }
    QList<qint64> dishes;
    for (int d = 0; d < kDishes; ++d) {
        const qint64 dish = BenchInsert(db,
            QStringLiteral("INSERT INTO card_recipes (cname, number, id_type_meal, id_type_culinary, id_receptur) "
                           "VALUES (?, ?, ?, ?, ?)"),
            { QStringLiteral("Блюдо %1").arg(d), QString::number(d), category, kind, collection });
        // Half the dishes nest, besides their products, one of the 50 dishes made just before them.
        for (int l = 0; l < kLinesPerDish; ++l) {
            const bool nested = l == 0 && d % 100 >= 50;
            const qint64 what
                = nested ? dishes[dishes.size() - 1 - uniform(0, 49)] : products[uniform(0, kProducts - 1)];
            line(db, dish, what, nested, uniform(5, 80));
        }
        dishes << dish;
    }
    f.card = dishes.last();
    for (int l = kLinesPerDish; l < kCardLines; ++l)
        line(db, f.card, l % 10 == 0 ? dishes[dishes.size() - 2 - l / 10] : products[uniform(0, kProducts - 1)],
            l % 10 == 0, uniform(5, 80));
    if (!tx.commit())
        std::abort();
}

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->session.CurrentDatabase = CreateBenchDatabase(made->dir.filePath(QStringLiteral("cards.db")));
        if (!made->session.db())
            std::abort();
        made->session.prompt = &made->prompt;
        generate(*made);
        return made;
    }();
    return *f;
}

void BM_OpenRecalculateSaveCard(benchmark::State& state)
{
    Fixture& f = fixture();
    int step = 0;
    BenchGoalTimer timer(20);
    for (auto _ : state) {
        timer.start();
        TechCardEditor editor(f.session);
        if (editor.load(f.card, 0, false) != TechCardEditor::LoadStatus::Loaded)
            std::abort();
        editor.setGramsText(QStringLiteral("250"));
        editor.Recalculate();
        editor.setChemistryText(3, QString::number(100 + step++ % 50));
        if (!editor.save())
            std::abort();
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_OpenRecalculateSaveCard)->Unit(benchmark::kMillisecond);

void BM_RecomputeAllCards(benchmark::State& state)
{
    Fixture& f = fixture();
    BenchGoalTimer timer(1000);
    for (auto _ : state) {
        timer.start();
        const CompositionRecalcResult result = RecomputeCards(f.session, {});
        timer.stop();
        if (!result.failed.isEmpty() || result.recomputed != kDishes)
            std::abort();
    }
    timer.report(state);
}
BENCHMARK(BM_RecomputeAllCards)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {

// The import of the card file may take this many times its floor.
constexpr double kImportRatioGoal = 6;

// Milliseconds of the floor of the import of the card file at `path`.
double importFloorMs(Fixture& f, const QString& path, int typeEating)
{
    QElapsedTimer timer;
    timer.start();
    pugi::xml_document document;
    if (!document.load_file(QFile::encodeName(path).constData()))
        std::abort();
    sqlite3* handle = f.session.db()->handle();
    const auto run = [&](const char* sql) {
        if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    };
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
            std::abort();
        return statement;
    };
    run("SAVEPOINT import_floor");
    sqlite3_stmt* card = prepare("INSERT INTO card_recipes (cname, number) VALUES (?, ?)");
    sqlite3_stmt* output = prepare("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)");
    std::vector<std::string> told;
    for (const pugi::xml_node recipe : document.child("entities").children("recipe")) {
        const std::string name = recipe.child_value("name");
        int lines = 0;
        for (auto it = recipe.children("ingredient").begin(); it != recipe.children("ingredient").end(); ++it)
            ++lines;
        if (lines > MaxRecipeLines) {
            told.push_back(name + ": too many lines");
            continue;
        }
        for (int line = 1; line <= lines; ++line)
            told.push_back(name + ": line " + std::to_string(line) + " skipped");
        sqlite3_bind_text(card, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(card, 2, recipe.child_value("number"), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(card) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(card);
        sqlite3_bind_int64(output, 1, sqlite3_last_insert_rowid(handle));
        sqlite3_bind_int(output, 2, typeEating);
        sqlite3_bind_int(output, 3, recipe.child("weight").child("output1").text().as_int());
        if (sqlite3_step(output) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(output);
    }
    sqlite3_finalize(card);
    sqlite3_finalize(output);
    run("ROLLBACK TO import_floor");
    run("RELEASE import_floor");
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(told.data());
    if (told.size() != 1 + 30 * static_cast<std::size_t>(MaxRecipeLines))
        std::abort();
    return ms;
}

} // namespace

void BM_ImportCardFileOfEmptyLines(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("empty-lines.xml"));
    {
        const QByteArray head = "<recipe><name>Карта %1</name><number>%1</number><weight><type>В</type>"
                                "<output1>200</output1></weight>\n";
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>\n<title>Карты</title>\n";
        const auto card = [&](int number, int lines) {
            xml += QByteArray(head).replace("%1", QByteArray::number(number));
            for (int l = 0; l < lines; ++l)
                xml += "<ingredient/>\n";
            xml += "</recipe>\n";
        };
        card(0, 1000000);
        for (int c = 1; c <= 30; ++c)
            card(c, MaxRecipeLines);
        xml += "</entities>\n";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            std::abort();
    }
    const qint64 type = BenchInsert(
        *f.session.db(), QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES ('В', 'В', -1)"), {});
    BenchGoalTimer timer(5000);
    std::vector<double> floorTimes;
    for (auto _ : state) {
        state.PauseTiming();
        // Once to bring the file into memory, then timed.
        static_cast<void>(importFloorMs(f, path, static_cast<int>(type)));
        floorTimes.push_back(importFloorMs(f, path, static_cast<int>(type)));
        state.ResumeTiming();
        timer.start();
        const CardFileImportResult result = ImportCardsFromFile(f.session, path, {});
        timer.stop();
        if (!result.imported || result.refused.size() != 1)
            std::abort();
    }
    timer.report(state, BenchMedianMs(floorTimes), kImportRatioGoal);
}
BENCHMARK(BM_ImportCardFileOfEmptyLines)->Unit(benchmark::kMillisecond)->Iterations(1);
