// Import of standard data into a new database:
//  - BM_ImportShippedPackage: the package the program ships, whole (unpacking included).
//  - BM_ImportGeneratedPackage/N: the same package with its products, cards and plan rows copied N
//    times under new names, to show that the time grows in proportion to the data.
// The structure of each new database is made outside the timing.
#include "BenchDatabase.h"
#include "common/Database.h"
#include "common/Packages.h"
#include "common/Prompt.h"
#include "common/Sql.h"
#include "common/XmlPath.h"
#include "seed/ImportContext.h"
#include "seed/StandardDataImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

namespace {

const QString kShipped = QStringLiteral(EDOKRON_SOURCE_DATA_DIR "/Примеры/Едокрон.zip");

// The folder of the run: logs and the unpacking folder go there.
QTemporaryDir& home()
{
    static QTemporaryDir dir;
    return dir;
}

ProgramFolder folder()
{
    return ProgramFolder(home().path());
}

void suffix(pugi::xml_node element, const std::string& tail)
{
    if (element)
        element.text().set((std::string(element.child_value()) + tail).c_str());
}

// Copies every product, card and plan row `copies` times over, each copy under names ending in its number.
std::map<std::string, std::string> scaled(const std::map<std::string, std::string>& files, int copies)
{
    std::map<std::string, std::string> out;
    for (const auto& [name, text] : files) {
        pugi::xml_document doc;
        if (!doc.load_string(text.c_str()))
            std::abort();
        pugi::xml_node root = doc.document_element();
        const bool products = name.find("Продукты") != std::string::npos;
        const bool collection = name.find("Сборник") != std::string::npos;
        for (int k = 1; k < copies; ++k) {
            // Appended rather than " " + to_string(k): GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
            std::string tail(1, ' ');
            tail += std::to_string(k);
            if (products) {
                pugi::xml_node list = root.child("products");
                std::vector<pugi::xml_node> items(list.children().begin(), list.children().end());
                for (pugi::xml_node item : items) {
                    if (item.type() != pugi::node_element || item.attribute("copy"))
                        continue;
                    pugi::xml_node copy = list.append_copy(item);
                    copy.append_attribute("copy") = k;
                    suffix(copy.child("pname"), tail);
                }
            }
            if (collection) {
                std::vector<pugi::xml_node> items(root.children().begin(), root.children().end());
                for (pugi::xml_node item : items) {
                    if (item.attribute("copy"))
                        continue;
                    if (std::string(item.name()) == "recipe") {
                        pugi::xml_node copy = root.append_copy(item);
                        copy.append_attribute("copy") = k;
                        suffix(copy.child("name"), tail);
                        for (pugi::xml_node line : copy.children("ingredient")) {
                            suffix(line.child("name"), tail);
                            suffix(line.child("MainCard"), tail);
                        }
                    } else if (std::string(item.name()) == "plans") {
                        pugi::xml_node copy = root.append_copy(item);
                        copy.append_attribute("copy") = k;
                        for (pugi::xml_node plan : copy.children())
                            suffix(plan.child("cards").child("cname"), tail);
                    }
                }
            }
        }
        std::ostringstream stream;
        doc.save(stream, "  ");
        out[name] = stream.str();
    }
    return out;
}

// The data files of the shipped package.
std::map<std::string, std::string> shippedFiles()
{
    SilentPrompt prompt;
    if (!Unzip(prompt, folder(), kShipped))
        std::abort();
    std::map<std::string, std::string> files;
    for (const QString& path : ListFiles(Packages::unpackFolder(folder()), QStringLiteral(".xml"), 1)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        files[QFileInfo(path).fileName().toStdString()] = f.readAll().toStdString();
    }
    return files;
}

QString writePackage(const std::map<std::string, std::string>& files, const QString& path)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        std::abort();
    for (const auto& [name, text] : files) {
        zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
        if (zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0)
            std::abort();
    }
    if (zip_close(z) != 0)
        std::abort();
    return path;
}

void importInto(benchmark::State& state, const QString& package)
{
    int round = 0;
    qint64 cards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SilentPrompt prompt;
        const QString path = QDir(home().path()).filePath(QStringLiteral("new%1.db").arg(++round));
        auto db = CreateBenchDatabase(path);
        state.ResumeTiming();
        ImportContext ctx(*db, prompt, folder(), ActionLog(folder(), Clock()));
        const auto result = ImportRecipeCollection(ctx, package);
        if (result.filesImported != 3 || result.skipped != 0)
            state.SkipWithError("the package was not imported whole");
        state.PauseTiming();
        cards
            = LookupValue(db.get(), QStringLiteral("SELECT count(*) AS n FROM card_recipes"), QStringLiteral("n")).id();
        db.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(cards);
}

void BM_ImportShippedPackage(benchmark::State& state)
{
    importInto(state, kShipped);
}
BENCHMARK(BM_ImportShippedPackage)->Unit(benchmark::kMillisecond);

void BM_ImportGeneratedPackage(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    const QString package = QDir(home().path()).filePath(QStringLiteral("generated%1.zip").arg(copies));
    if (!QFileInfo::exists(package))
        writePackage(scaled(shippedFiles(), copies), package);
    importInto(state, package);
}
BENCHMARK(BM_ImportGeneratedPackage)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
