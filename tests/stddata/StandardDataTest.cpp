// The standard data the program ships: the checks of its sources, and the package the build makes,
// read back through the program's own package reader.
#include "StdData.h"

#include "app/Startup.h"
#include "formats/Packages.h"
#include "formats/XmlPath.h"
#include "runstate/ProgramFolder.h"

#include "support/TestEnvironment.h"

#include "SourceDataDir.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Tests the standard data from two sides. SourcesTest damages a temporary copy of the source texts
// and passes it to stddata::build or to the generator program, expecting the matching problem to
// be reported. ShippedPackageTest unpacks the package already made and compares it with a fresh
// build, with picked values and with the structure its readers look for, so that package has to be
// built from the present sources before these tests run.
const QString kTitle = QStringLiteral("Едокрон: блюда больничного и санаторного питания, 2026");
const std::string kSources = std::string(EDOKRON_SOURCE_DATA_DIR) + "/standard";

// Gives UTF-8, the form in which the std strings, the failure messages and the temporary path are
// handled here.
std::string text(const QString& s)
{
    return s.toStdString();
}

// A part of a message is enough, so a case can give just its telling piece, and other problems
// reported beside it do no harm. An empty list gives false.
bool anyContains(const std::vector<std::string>& problems, const std::string& part)
{
    for (const std::string& p : problems)
        if (p.find(part) != std::string::npos)
            return true;
    return false;
}

std::string joined(const std::vector<std::string>& problems)
{
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    return all;
}

// A copy of the sources that a test may break.
class SourcesTest : public ::testing::Test {
protected:
    // This is SetUp and not a constructor because ASSERT_ macros return from the function, which a
    // constructor does not allow.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = fs::path(text(dir.path())) / "standard";
        fs::copy(kSources, root, fs::copy_options::recursive);
    }

    void append(const char* file, const std::string& more)
    {
        std::ofstream out(root / "authored" / file, std::ios::app | std::ios::binary);
        // The leading newline puts the addition on a line of its own even when the file does not
        // end with one.
        out << "\n" << more << "\n";
    }

    // Replaces the first `from` in a source file (a path under the sources) with `to`.
    void replace(const std::string& file, const std::string& from, const std::string& to)
    {
        std::string all;
        {
            // The inner block closes the reader before the same file is truncated and written
            // again below. Binary mode keeps the line ends as they are, so the searched text has
            // to match them.
            std::ifstream in(root / file, std::ios::binary);
            all.assign(std::istreambuf_iterator<char>(in), {});
        }
        const auto at = all.find(from);
        // If the sources no longer hold the text, the failure names it here. The ASSERT leaves
        // only this method, with the file unchanged, and the caller goes on.
        ASSERT_NE(at, std::string::npos) << from << " in " << file;
        all.replace(at, from.size(), to);
        // The temporary stream is flushed and closed at the end of this statement, so a build that
        // follows reads the complete file.
        std::ofstream(root / file, std::ios::binary | std::ios::trunc) << all;
    }

    // A card that would pass but for the lines given.
    static std::string cardWith(const std::string& lines, const std::string& outputs = "взрослые=150")
    {
        // The given lines come last, after the rice line. A line reads product, gross, net: "line:
        // Морковь | 10 | 12" makes a card of rice 50/50 and carrot with a net above its gross.
        return "card: Проверочная карта\nnumber: ЕК-99\ncategory: Гарниры\nculinary: Варка\nyield: 150\noutputs: "
            + outputs + "\ndiets: ОВД\ntext: Варят.\nlook: Рассыпчатая.\nline: Крупа рисовая | 50 | 50\n" + lines;
    }

    // Removes the folder and everything in it when the test ends, the copied sources included.
    QTemporaryDir dir;
    fs::path root;
};

TEST_F(SourcesTest, TheShippedSourcesPassEveryCheck)
{
    stddata::Package package;
    std::vector<std::string> problems;
    EXPECT_TRUE(stddata::build(root.string(), &package, &problems)) << joined(problems);
    EXPECT_EQ(package.files.size(), 4u);
    // Cards and nested lines have lower bounds, so adding more keeps the test passing; variant and
    // comment lines are held at exactly one each.
    EXPECT_GE(package.counts["cards"], 40);
    EXPECT_GE(package.counts["nested lines"], 3);
    EXPECT_EQ(package.counts["variant lines"], 1);
    EXPECT_EQ(package.counts["comment lines"], 1);
}

TEST_F(SourcesTest, ABrokenSourceIsRefusedWithWhatIsWrong)
{
    // Each addition is aimed at one rule. Potato at 100 gross and 100 net has a waste of (100 -
    // 100) / 100 = 0 %, while a net of 75 would match the product's 25 %. The plan for "День 8"
    // gives a breakfast only, so the missing "Обед" is what gets reported.
    const struct {
        const char* name;
        const char* file;
        std::string addition;
        std::string expected;
    } cases[] = {
        { "net above gross", "cards.txt", cardWith("line: Морковь | 10 | 12"),
            "card \"Проверочная карта\": line \"Морковь\": net is more than gross" },
        { "unknown product", "cards.txt", cardWith("line: Мука из желудей | 10 | 10"),
            "line \"Мука из желудей\": unknown product" },
        { "waste unexplained", "cards.txt", cardWith("line: Картофель | 100 | 100"),
            "waste 0.0 % where the product has 25.0 % and the line does not say why" },
        { "unknown nested card", "cards.txt", cardWith("nested: Соус из ничего | 50"), "unknown nested card" },
        { "output not positive", "cards.txt", cardWith("", "взрослые=0"), "must be positive" },
        { "energy out of range", "cards.txt", cardWith("line: Масло сливочное 82,5% | 100 | 100"),
            "outside 80-300 kcal of \"Гарниры\"" },
        { "day without a meal", "plan.txt", "menu: ОВД\nday: День 8\nЗавтрак: Каша овсяная молочная жидкая",
            "ОВД, День 8: no dish for \"Обед\"" },
        { "dish outside its diet", "plan.txt", "menu: НКД\nday: День 1\nЗавтрак: Каша овсяная молочная жидкая",
            "card \"Каша овсяная молочная жидкая\" is not a dish of this menu type" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy is made anew for each case; otherwise the additions would pile up and a case
        // could pass on the problem of an earlier one.
        fs::remove_all(root);
        fs::copy(kSources, root, fs::copy_options::recursive);
        append(c.file, c.addition);
        stddata::Package package;
        std::vector<std::string> problems;
        EXPECT_FALSE(stddata::build(root.string(), &package, &problems));
        EXPECT_TRUE(anyContains(problems, c.expected)) << joined(problems);
        // A refused build must hand over no files at all, not the ones that happened to be fine.
        EXPECT_TRUE(package.files.empty());
    }
}

TEST_F(SourcesTest, UnitsFoodSetsAndPricesAreCheckedAgainstTheirRules)
{
    const std::string adultOvd = "Взрослые пациенты медицинских организаций, стандартная диета (ОВД)";
    // Paths here start at the root of the sources, unlike those given to append. The vitamin case
    // needs both edits: the column is renamed in the table and in the list that refers to it, so
    // it is still found and only its ending "_iu" is wrong. README.md is an input as well: a group
    // named there in backticks counts as left out, and without them the lack of a product becomes
    // a problem.
    const struct {
        const char* name;
        std::vector<std::array<std::string, 3>> edits; // file, text, its replacement
        std::string expected;
    } cases[] = {
        { "a vitamin column in no unit the program converts",
            { { "facts/products.csv", "\"vit_a_ug\"", "\"vit_a_iu\"" },
                { "authored/vitamins.csv", "A,vit_a_ug", "A,vit_a_iu" } },
            "vitamin \"Витамин А\": column \"vit_a_iu\" names no unit (_mg, _ug, _g) to convert to mg from" },
        { "a group with a norm, no product and not left out",
            { { "README.md", "- `Колбасные изделия`", "- Колбасные изделия" } },
            "group \"Колбасные изделия\" of the daily food set \"Дети в санаториях нетуберкулезного профиля, 1-3 "
            "лет\" has a norm and no product" },
        { "a group left out that has products",
            { { "authored/norm_groups.csv", "Колбасные изделия,", "Колбасные изделия,Говядина 1 кат." } },
            "README.md: group \"Колбасные изделия\" is listed as left out, yet authored/norm_groups.csv maps "
            "products to it" },
        { "two facts files at odds over one row of a set",
            { { "facts/norms-adult.csv", "(ОВД)\",Хлеб ржаной,150,150", "(ОВД)\",Хлеб ржаной,160,160" } },
            "group \"Хлеб ржаной\" of the daily food set \"" + adultOvd
                + "\" is given otherwise in another facts file" },
        { "a product without a price", { { "authored/prices.csv", "Маргарин,250\n", "" } },
            "product \"Маргарин\": no planned price in authored/prices.csv" },
        { "a price of nothing", { { "authored/prices.csv", "Маргарин,250", "Маргарин,0" } },
            "the price of \"Маргарин\" must be positive" },
        { "a price of an unknown product", { { "authored/prices.csv", "Маргарин,250", "Маргарин,250\nСпред,200" } },
            "unknown product \"Спред\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::copy(kSources, root, fs::copy_options::recursive);
        // The edits of a case run in order on the fresh copy, and each replaces only the first
        // place where its text occurs.
        for (const auto& [file, from, to] : c.edits)
            replace(file, from, to);
        stddata::Package package;
        std::vector<std::string> problems;
        EXPECT_FALSE(stddata::build(root.string(), &package, &problems));
        EXPECT_TRUE(anyContains(problems, c.expected)) << joined(problems);
    }
}

TEST_F(SourcesTest, TheGeneratorFailsOnABrokenSourceAndWritesNoPackage)
{
    // The test does not create the folder "Примеры", so the successful run at the end also shows
    // that the generator makes it.
    const QString zip = dir.filePath(QStringLiteral("Примеры/Едокрон.zip"));
    auto run = [&] {
        QProcess generator;
        generator.start(QStringLiteral(STDDATA_EXECUTABLE), { QString::fromStdString(root.string()), zip });
        // EXPECT and not ASSERT, because ASSERT cannot be used in a lambda that returns a value.
        // The wait is limited to 60000 ms, a minute.
        EXPECT_TRUE(generator.waitForFinished(60000));
        return std::pair { generator.exitCode(), QString::fromUtf8(generator.readAllStandardError()) };
    };
    // Two faults in one card: both must appear in the output of a single run, so the check may not
    // stop at the first.
    append("cards.txt", cardWith("line: Морковь | 10 | 12\nline: Мука из желудей | 10 | 10"));
    const auto [failed, errors] = run();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("net is more than gross"))) << text(errors);
    EXPECT_TRUE(errors.contains(QStringLiteral("\"Мука из желудей\": unknown product"))) << text(errors);
    EXPECT_FALSE(QFileInfo::exists(zip));

    // With the sources whole again the same call has to succeed. The zip was absent just before,
    // so finding it afterwards shows that this run wrote it.
    fs::remove_all(root);
    fs::copy(kSources, root, fs::copy_options::recursive);
    const auto [passed, none] = run();
    EXPECT_EQ(passed, 0) << text(none);
    EXPECT_TRUE(QFileInfo::exists(zip));
}

// The package the build wrote into the shipped data folder.
QString shippedPackage()
{
    // Works from the real program folder, not from a test environment's, and only composes the
    // path without checking that the file exists.
    return QDir(Packages::packageFolder(ProgramFolder())).filePath(QStringLiteral("Едокрон.zip"));
}

TEST(ShippedPackageTest, IsTheOnlyPackageAndReadsWithOurOwnTitle)
{
    TestEnvironment env; // an empty program folder: the shipped data folder stands in
    // Comparing with a list of one element checks both that our package is found and that there is
    // no other beside it.
    EXPECT_EQ(ListFiles(Packages::packageFolder(env.session().folder), QStringLiteral(".zip"), 1),
        QStringList { shippedPackage() });
    EXPECT_EQ(ReadPackage(env.prompt(), shippedPackage()), kTitle);
    EXPECT_FALSE(Packages::defaultCollectionTitles().contains(kTitle));
    // Ours is not a default title; with no package carrying one, ours is the default, found silently.
    EXPECT_EQ(ListCollections(env.prompt(), env.session().folder), shippedPackage());
    EXPECT_EQ(Packages::shippedPackage(), shippedPackage());
    // Covers the whole test: none of the calls above may have left a message.
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << text(env.prompt().messageTexts().join(u'\n'));
}

TEST(ShippedPackageTest, MatchesItsSources)
{
    TestEnvironment env;
    // Everything below reads the unpacked files, so the test stops here if there are none.
    ASSERT_TRUE(Unzip(env.prompt(), env.session().folder, shippedPackage()));
    stddata::Package package;
    std::vector<std::string> problems;
    ASSERT_TRUE(stddata::build(kSources, &package, &problems)) << joined(problems);
    QStringList names;
    for (const stddata::DataFile& file : package.files) {
        QFile unpacked(QDir(Packages::unpackFolder(env.session().folder)).filePath(QString::fromStdString(file.name)));
        ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly)) << file.name;
        // The text is compared byte for byte, so a change in the sources fails this test until the
        // package is built again.
        EXPECT_EQ(unpacked.readAll().toStdString(), file.text) << file.name << " is older than its sources";
        names << QString::fromStdString(file.name);
    }
    names.sort();
    QStringList all = QDir(Packages::unpackFolder(env.session().folder)).entryList(QDir::Files, QDir::Name);
    // The loop above finds files that are absent or differ; this comparison also finds files in
    // the package that the build does not produce.
    EXPECT_EQ(all, names);
}

// A few values of the built package against the sources they come from: vitamins in mg, the planned
// prices, one norm row of every type of eaters and its physiological norm where the facts give one.
TEST(ShippedPackageTest, HoldsTheSourcesValuesInTheUnitsTheProgramShows)
{
    TestEnvironment env;
    ASSERT_TRUE(Unzip(env.prompt(), env.session().folder, shippedPackage()));
    // The caller owns the document because pugixml nodes are only handles into it: the returned
    // root is valid as long as doc lives.
    auto load = [&](const char* name, pugi::xml_document& doc) {
        QString error;
        const QString path = QDir(Packages::unpackFolder(env.session().folder)).filePath(QString::fromUtf8(name));
        EXPECT_TRUE(XmlLoadFile(doc, path, &error)) << name << text(error);
        return doc.document_element();
    };
    // Returns the first entry whose given child holds the value, or a null node. Reading a null
    // pugixml node gives an empty string, so chained lookups end in a failed comparison and not in
    // a crash.
    auto named = [](pugi::xml_node list, const char* child, const std::string& value) {
        return list.find_child([&](pugi::xml_node n) { return value == n.child_value(child); });
    };

    pugi::xml_document productsDoc;
    const pugi::xml_node products = load("Продукты.xml", productsDoc).child("products");
    // The quantities are compared as text with a decimal comma and no trailing zeros: 819 µg /
    // 1000 = 0.819 mg is "0,819", and 140 µg is "0,14", not "0,140".
    const struct {
        const char* product;
        const char* vitamin;
        const char* quantity; // per 100 g, mg
        const char* price; // roubles per unit of account
    } productCases[] = {
        { "Маргарин", "A", "0,819", "250" }, // products.csv 819 µg; prices.csv 250
        { "Печень говяжья", "A", "4,968", "400" }, // 4968 µg
        { "Яйцо куриное", "A", "0,14", "11" }, // 140 µg; a price per egg
        { "Морковь", "C", "5,9", "50" }, // already mg
        { "Вода питьевая", "C", "0", "0,05" },
    };
    for (const auto& c : productCases) {
        SCOPED_TRACE(c.product);
        const pugi::xml_node p = named(products, "pname", c.product);
        ASSERT_TRUE(p);
        EXPECT_STREQ(named(p.child("vitamin_quantitys"), "shname", c.vitamin).child_value("quantity"), c.quantity);
        EXPECT_STREQ(p.child_value("plpris"), c.price);
    }

    pugi::xml_document hospital, sanatorium;
    const pugi::xml_node hospitalRoot = load("СанПиН Больницы.xml", hospital);
    const pugi::xml_node sanatoriumRoot = load("СанПиН Санатории.xml", sanatorium);
    const struct {
        pugi::xml_node root;
        const char* type;
        const char* group;
        const char* product;
        const char* norm; // g a day
        // An empty string here matches a missing node as well as an empty one, since both read as
        // "".
        const char* kcal; // the physiological norm, empty where the facts give none
        const char* vitaminA; // mg a day
    } typeCases[] = {
        // norms-adult.csv [F] (395н) and [G] (maternity wards); physiological.csv for children
        { hospitalRoot, "Взрослые ОВД", "Хлеб ржаной", "Хлеб ржано-пшеничный", "150", "", "" },
        { hospitalRoot, "Взрослые ЩД", "Хлеб пшеничный", "Хлеб пшеничный", "300", "", "" },
        { hospitalRoot, "Взрослые ВБД", "Мука пшеничная", "Мука пшеничная высшего сорта", "10", "", "" },
        { hospitalRoot, "Взрослые НКД", "Мука пшеничная", "Мука пшеничная высшего сорта", "5", "", "" },
        { hospitalRoot, "Дети 7-11 лет ВБД", "Картофель до 31.10", "Картофель", "250", "2350", "0,7" },
        { hospitalRoot, "Взрослые: беременные", "Говядина (1 кат./бескостное)", "Говядина 1 кат.", "110", "", "" },
        { hospitalRoot, "Взрослые: кормящие матери", "Птица (цыплята-бройлеры 1 кат. потр.)", "Куры 1 кат.", "64,6", "",
            "" },
        // norms.csv [C] (SanPiN 42-125-4437-87)
        { sanatoriumRoot, "Дети 1-3 лет", "Молоко", "Молоко 3,2%", "500", "1400", "0,45" },
        { sanatoriumRoot, "Дети 3-7 лет", "Рыба", "Треска", "50", "1800", "0,5" },
        { sanatoriumRoot, "Дети 7-14 лет", "Яйца (штук)", "Яйцо куриное", "40", "2350", "0,7" }, // 1 egg
        { sanatoriumRoot, "Взрослые ОВД (санаторий)", "Макаронные изделия", "Макаронные изделия", "20", "", "" },
        { sanatoriumRoot, "Взрослые ЩД (санаторий)", "Крахмал картофельный", "Крахмал картофельный", "10", "", "" },
    };
    for (const auto& c : typeCases) {
        SCOPED_TRACE(c.type);
        const pugi::xml_node type = named(c.root, "shname", c.type);
        ASSERT_TRUE(type);
        // The group alone does not identify a row, as products are mapped to groups, so the group
        // and the product must both match.
        const pugi::xml_node norm = type.child("normss").find_child([&](pugi::xml_node n) {
            return std::string(c.group) == n.child_value("gname") && std::string(c.product) == n.child_value("pname");
        });
        // A row that is not found reads as "" and fails here, because no case expects an empty
        // norm.
        EXPECT_STREQ(norm.child_value("norm"), c.norm);
        const pugi::xml_node physiological = type.child("fnorms").child("fnorm");
        EXPECT_STREQ(physiological.child_value("ncalories"), c.kcal);
        EXPECT_STREQ(named(physiological.child("fnorms_vits"), "shname", "A").child_value("kol"), c.vitaminA);
    }
}

// The data files of the unpacked package whose names hold `word`, as the import chooses them.
QStringList filesWith(const TestEnvironment& env, const QString& word)
{
    QStringList found;
    // The word is looked for in the file name alone, so a folder on the path that holds it does
    // not count.
    for (const QString& path : ListFiles(Packages::unpackFolder(env.session().folder), QStringLiteral(".xml"), 1))
        if (QFileInfo(path).fileName().contains(word))
            found << path;
    return found;
}

TEST(ShippedPackageTest, HoldsTheThreeKindsOfDataFilesInTheirFrame)
{
    TestEnvironment env;
    ASSERT_TRUE(Unzip(env.prompt(), env.session().folder, shippedPackage()));

    const QStringList products = filesWith(env, QStringLiteral("Продукты"));
    const QStringList norms = filesWith(env, QStringLiteral("СанПиН"));
    const QStringList collection = filesWith(env, QStringLiteral("Сборник"));
    // These sizes also make the indexing with [0] below valid. Together they come to 4, the number
    // of files the build produces.
    ASSERT_EQ(products.size(), 1);
    ASSERT_EQ(norms.size(), 2);
    ASSERT_EQ(collection.size(), 1);

    auto load = [](const QString& path, pugi::xml_document& doc) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The line must begin with exactly these bytes, so a byte order mark in front of the
        // declaration would fail too.
        EXPECT_TRUE(file.readLine().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text(path);
        // Readers take the root by position: the declaration, then "entities", nothing between.
        pugi::xml_document whole;
        // By default pugixml drops the declaration; without the extra flag the first child would
        // be the root element and the check of the order could not be made.
        EXPECT_TRUE(
            whole.load_file(QFile::encodeName(path).constData(), pugi::parse_default | pugi::parse_declaration));
        EXPECT_EQ(whole.first_child().type(), pugi::node_declaration);
        EXPECT_STREQ(whole.first_child().next_sibling().name(), "entities");
        QString error;
        // The strict reading above is only a check; the document handed back is the one loaded by
        // the program's own reader.
        EXPECT_TRUE(XmlLoadFile(doc, path, &error)) << text(error);
        return doc.document_element();
    };

    pugi::xml_document productsDoc;
    const pugi::xml_node productsRoot = load(products[0], productsDoc);
    // Asking for the first child requires that each list exists and also that it is not empty.
    for (const char* list : { "vitamins", "ed_izmers", "eatings", "type_culinarys", "products" })
        EXPECT_TRUE(productsRoot.child(list).first_child()) << list;

    QStringList establishments;
    for (const QString& path : norms) {
        pugi::xml_document doc;
        const pugi::xml_node root = load(path, doc);
        establishments << QString::fromUtf8(doc.select_node("//sanpin").node().text().get());
        // The paths begin with "entities", the name of the very node passed as the root, so that
        // name has to stay in them.
        for (const char* section : { "entities/replaces", "entities/type_eating/type_menu/tname",
                 "entities/type_eating/normss", "entities/rasps_calls", "entities/vitamins" })
            EXPECT_TRUE(XmlNodeByPath(root, QString::fromLatin1(section))) << section << " in " << text(path);
    }
    // Sorted so that the result does not depend on the order in which the two files were listed.
    establishments.sort();
    EXPECT_EQ(establishments, (QStringList { QStringLiteral("Больницы"), QStringLiteral("Санатории") }));

    pugi::xml_document collectionDoc;
    const pugi::xml_node root = load(collection[0], collectionDoc);
    // The title is taken by position: it has to stay the first child of the root in the collection
    // file.
    EXPECT_EQ(XmlText(root.first_child()), kTitle);
    for (const char* section : { "entities/type_eating/type_menu/tname", "entities/recipe/ingredient/brutto",
             "entities/plans/planStr/cards/cname" })
        EXPECT_TRUE(XmlNodeByPath(root, QString::fromLatin1(section))) << section;
}

// Lets the startup run with no user present: the splash and the main window are requests that do
// nothing, and the password question is passed by returning true.
struct NoWindows : StartupHost {
    void showSplash(bool) override { }
    bool askPassword() override { return true; }
    void showMainWindow() override { }
};

TEST(ShippedPackageTest, AFreshProgramFolderStartsWithoutMissingPackages)
{
    TestEnvironment env;
    // The test means something only if the folder is absent at the start, so that is made certain
    // first.
    ASSERT_FALSE(QFileInfo::exists(env.file(QStringLiteral("Примеры"))));
    // Has No ready in case a question containing "не найден" comes up; the checks below expect
    // that no message was left.
    env.prompt().answer(Prompt::Answer::No, QStringLiteral("не найден"));
    NoWindows host;
    EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::Ended);
    // The next check covers this message too; this one singles it out when it fails.
    EXPECT_FALSE(env.prompt().messageTexts().contains(QStringLiteral("Не найдена папка Примеры.")));
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << text(env.prompt().messageTexts().join(u'\n'));
}

} // namespace
