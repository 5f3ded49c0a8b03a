/*
 * Turns the shipped data package into a larger one: it is unpacked into a map of file name to XML
 * text, the map is scaled in memory, and the result is zipped again. The map is the one form
 * passed between the steps, so a benchmark can scale once and write many times. Failures end the
 * process, since a benchmark has no use for a partial package.
 */
#include "GeneratedPackage.h"

#include "common/Prompt.h"
#include "formats/Packages.h"

#include "SourceDataDir.h"
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <pugixml.hpp>
#include <sstream>
#include <vector>
#include <zip.h>

namespace {

// A missing element is a null node and is left alone, so callers can pass the result of child()
// unchecked.
void suffix(pugi::xml_node element, const std::string& tail)
{
    if (element)
        element.text().set((std::string(element.child_value()) + tail).c_str());
}

} // namespace

QString ShippedPackagePath()
{
    return QStringLiteral(EDOKRON_BUILD_DATA_DIR "/Примеры/Едокрон.zip");
}

std::map<std::string, std::string> ScaledPackageFiles(const std::map<std::string, std::string>& files, int copies)
{
    std::map<std::string, std::string> out;
    for (const auto& [name, text] : files) {
        pugi::xml_document doc;
        if (!doc.load_string(text.c_str()))
            std::abort();
        pugi::xml_node root = doc.document_element();
        // Files are told apart by a part of their name; one that matches neither word is parsed
        // and saved again without copies.
        const bool products = name.find("Продукты") != std::string::npos;
        const bool collection = name.find("Сборник") != std::string::npos;
        // The original counts as the first copy: with copies at 3, "X" is joined by "X 1" and "X
        // 2". With 1 or less nothing is added.
        for (int k = 1; k < copies; ++k) {
            // Appended rather than " " + to_string(k): GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
            std::string tail(1, ' ');
            tail += std::to_string(k);
            if (products) {
                pugi::xml_node list = root.child("products");
                // The children are listed before anything is appended, because a walk over the
                // live list would also reach the new copies.
                std::vector<pugi::xml_node> items(list.children().begin(), list.children().end());
                for (pugi::xml_node item : items) {
                    // Copies from earlier rounds carry the mark and are skipped. Without it, round
                    // 2 would also copy "X 1" into "X 1 2", and the file would double each round.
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
                        // Ingredients refer to products and cards by name, so they take the same
                        // ending: card copy 2 uses the products and cards of copy 2.
                        for (pugi::xml_node line : copy.children("ingredient")) {
                            suffix(line.child("name"), tail);
                            suffix(line.child("MainCard"), tail);
                        }
                    } else if (std::string(item.name()) == "plans") {
                        pugi::xml_node copy = root.append_copy(item);
                        copy.append_attribute("copy") = k;
                        // Only the card name changes, so the copied plan row points to the card
                        // copy with the same number.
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

std::map<std::string, std::string> ShippedPackageFiles(const ProgramFolder& folder)
{
    SilentPrompt prompt;
    if (!Unzip(prompt, folder, ShippedPackagePath()))
        std::abort();
    std::map<std::string, std::string> files;
    for (const QString& path : ListFiles(Packages::unpackFolder(folder), QStringLiteral(".xml"), 1)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        // The key is the bare file name, which the scaling matches on and which becomes the entry
        // name when the package is written.
        files[QFileInfo(path).fileName().toStdString()] = f.readAll().toStdString();
    }
    return files;
}

QString WritePackage(const std::map<std::string, std::string>& files, const QString& path)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        std::abort();
    for (const auto& [name, text] : files) {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it when the
        // archive is closed, so the map must stay unchanged until then.
        zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
        if (zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0)
            std::abort();
    }
    // The archive is written out here, so errors such as a full disk show up at this call and not
    // while files are added.
    if (zip_close(z) != 0)
        std::abort();
    return path;
}
