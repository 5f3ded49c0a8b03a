#include "BenchStore.h"

#include "BenchDatabase.h"
#include "common/Database.h"

#include <QtGlobal>
#include <cstdlib>

BenchSession::BenchSession(const QString& name, const QDate& today)
{
    session.CurrentDatabase = CreateBenchDatabase(dir.filePath(name));
    session.prompt = &yes;
    session.clock = [today] { return today; };
}

int BenchLotCount()
{
    const int fromEnvironment = qEnvironmentVariableIntValue("EDOKRON_BENCH_LOTS");
    return fromEnvironment > 0 ? fromEnvironment : 100000;
}

qint64 BenchProducts(Database& db, int count, const std::function<int()>& rule)
{
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    for (int p = 0; p < count; ++p)
        BenchRun(db, QStringLiteral("INSERT INTO products (pname, id_ed_izmer, rule_okr) VALUES (?, ?, ?)"),
            { QStringLiteral("Продукт %1").arg(p), kg, rule() });
    return kg;
}

QList<qint64> BenchDishes(Database& db, int count, int products, const QList<qint64>& eaterTypes, std::mt19937& random)
{
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    QList<qint64> dishes;
    for (int d = 0; d < count; ++d) {
        const qint64 dish = BenchInsert(
            db, QStringLiteral("INSERT INTO card_recipes (cname) VALUES (?)"), { QStringLiteral("Блюдо %1").arg(d) });
        dishes << dish;
        for (int i = 0; i < 8; ++i)
            BenchRun(db,
                QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isVariant, "
                               "isComment) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                { dish, uniform(1, products), uniform(5, 60), uniform(5, 50) });
        for (const qint64 type : eaterTypes)
            BenchRun(db,
                QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, 200)"),
                { dish, type });
    }
    return dishes;
}
