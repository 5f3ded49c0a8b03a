// The standard data package the program ships, imported into a new database: every table holds what
// the sources hold.
#include "SeedFixture.h"

#include "StdData.h"
#include "imports/StandardDataImport.h"
#include "nutrition/DishCost.h"
#include "sql/Sql.h"

#include "SourceDataDir.h"
#include <QFile>
#include <pugixml.hpp>
#include <string>

namespace {

// Rebuilds the data package from its sources to learn how many rows each table should have, then
// imports the zip made by the build and compares the two. The run is done once per establishment
// type, because the norms tables are checked against counts kept separately for hospitals and
// sanatoriums. After the counts come checks that hold across tables: outputs match the known types
// of eaters, nested lines name cards, and dishes can be priced. The context must have its
// establishment type before the import starts.
const QString kPackage = QStringLiteral(EDOKRON_BUILD_DATA_DIR "/Примеры/Едокрон.zip");

// `count` is a key of package.counts, not a number. It is a std::string because some keys are
// joined with the establishment at run time, and a const char* would be left pointing into a
// destroyed temporary. An empty `where` counts the whole table.
struct Expected {
    const char* table;
    const char* where;
    std::string count;
};

} // namespace

class ShippedPackageTest : public SeedTest, public ::testing::WithParamInterface<int> { };

TEST_P(ShippedPackageTest, RowsMatchTheSourceCounts)
{
    stddata::Package package;
    std::vector<std::string> problems;
    ASSERT_TRUE(stddata::build(EDOKRON_SOURCE_DATA_DIR "/standard", &package, &problems));
    ASSERT_TRUE(QFile::exists(kPackage));
    ctx->EstablishmentType = GetParam();
    // The leading space belongs to the key: "norms" becomes "norms Больницы" for type 0 and "norms
    // Санатории" for type 1.
    const std::string establishment = GetParam() == 0 ? " Больницы" : " Санатории";
    const auto result = ImportRecipeCollection(*ctx, kPackage);
    EXPECT_EQ(result.filesImported, 3);
    EXPECT_EQ(result.skipped, 0) << skippedLines().join(u'\n').toStdString();
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();

    const Expected expected[] = {
        { "vitamin", "", "vitamins" },
        { "ed_izmer", "", "units" },
        { "type_culinary", "", "kinds of processing" },
        { "products", "", "products" },
        { "product_group", "", "product groups" },
        { "vitamin_quantity", "", "product vitamins" },
        { "SEZON", "", "seasonal losses" },
        { "replace", "", "replacements" },
        { "RASPS_CALL", "", "energy distribution" },
        { "vitamin", "ispCard <> 0", "vitamins in use" },
        { "type_eating", "", "types of eaters" + establishment },
        { "norms", "", "norms" + establishment },
        { "FNORMS", "", "physiological norms" + establishment },
        { "FNORMS_VIT", "", "vitamin norms" + establishment },
        { "SOBBLUD", "", "dish volumes" + establishment },
        { "card_recipes", "", "cards" },
        { "recipes", "", "lines" },
        { "recipes", "isCard <> 0", "nested lines" },
        { "recipes", "isVariant <> 0 AND id_MainCard > 0", "variant lines" },
        { "recipes", "isComment <> 0 AND id_MainCard > 0", "comment lines" },
        { "CARD_VITAMIN", "", "card vitamins" },
        { "complect", "", "diet links" },
        { "type_meal", "", "dish categories" },
        { "plan_menu", "", "plan rows" },
        { "days", "", "plan days" },
    };
    for (const Expected& e : expected) {
        const auto it = package.counts.find(e.count);
        // A key the sources do not know is reported as a failure and the loop goes on, so the
        // tables after it are still compared and the end iterator is not read.
        if (it == package.counts.end()) {
            ADD_FAILURE() << "no source count " << e.count;
            continue;
        }
        EXPECT_EQ(count(QLatin1String(e.table), QString::fromUtf8(e.where)), it->second) << e.count;
    }
    // Outputs are kept for the types of eaters the database has.
    int outputs = 0;
    for (const stddata::DataFile& f : package.files) {
        if (f.name.find("Сборник") == std::string::npos)
            continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(f.text.c_str()));
        // Each weight adds one or nothing: the comparison with 0 is added, not the number of
        // matching rows. A recipe with weights for two types, only one of them in type_eating,
        // adds 1.
        for (pugi::xml_node recipe : doc.document_element().children("recipe"))
            for (pugi::xml_node weight : recipe.children("weight"))
                outputs += count(QStringLiteral("type_eating"), QStringLiteral("shname = ?"),
                               { QString::fromUtf8(weight.child_value("type")) })
                    > 0;
    }
    // Without this, an empty output table would match a scan that found no weights.
    EXPECT_GT(outputs, 0);
    EXPECT_EQ(count(QStringLiteral("output")), outputs);
    // Nested lines name cards, wherever the nested card stands in the file.
    EXPECT_EQ(
        count(QStringLiteral("recipes r"),
            QStringLiteral("r.isCard <> 0 AND NOT EXISTS (SELECT 1 FROM card_recipes c WHERE c.id = r.id_product)")),
        0);
    expectConsistent();
    // Every product has its planned price, and vitamin A arrives in mg (819 µg in the facts).
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("NOT plpris > 0")), 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT q.quantity FROM vitamin_quantity q JOIN products p ON p.id = "
                                          "q.id_product JOIN vitamin v ON v.id = q.id_vitamin WHERE p.pname = ? "
                                          "AND v.shname = 'A'"),
                         { QStringLiteral("Маргарин") })
                         .toDouble(),
        0.819);
    // So every dish costs something at planned prices.
    QList<std::pair<qint64, QString>> dishes;
    ASSERT_TRUE(Sql::forEachRow(db, QStringLiteral("SELECT id, cname FROM card_recipes"), {}, [&](const QSqlQuery& q) {
        dishes.append({ q.value(0).toLongLong(), q.value(1).toString() });
    }));
    // With no dishes the loop below would check nothing and pass.
    ASSERT_FALSE(dishes.isEmpty());
    DishCosts costs(db, &env.prompt(), 2, QDate(2026, 6, 1));
    // A cost that could not be worked out counts as 0 here, so it fails the same way as a dish
    // that costs nothing.
    for (const auto& [id, name] : dishes)
        EXPECT_GT(costs.CardCostByPlannedPrices(id).value_or(0), 0) << name.toStdString();
}

// 0 stands for hospitals, 1 for sanatoriums. Each value gets its own fixture object, and so its
// own database.
INSTANTIATE_TEST_SUITE_P(Establishments, ShippedPackageTest, ::testing::Values(0, 1));
