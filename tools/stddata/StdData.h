// The standard data package: read from the readable sources under data/standard, checked, and written
// as the XML data files the import reads, zipped into one package.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace stddata {

// One XML data file of the package: its name inside the zip and its text (UTF-8).
struct DataFile {
    std::string name;
    std::string text;
};

// How many records of each kind the package holds, by a short English key ("products", "cards",
// "lines", "plan rows", "norms Больницы", ...), so that a reader can check an import against it.
using Counts = std::map<std::string, int>;

struct Package {
    std::vector<DataFile> files;
    Counts counts;
};

// Reads the sources of `folder` (its "facts" and "authored" sub-folders), checks them and builds the
// package. Every problem found is appended to `problems` as one line naming the file and the record;
// the package is built only when there is none. False when a problem was found.
[[nodiscard]] bool build(const std::string& folder, Package* package, std::vector<std::string>* problems);

// Writes the package as a zip at `path` (through a temporary file, so that a failure leaves no half
// package). Entry names are UTF-8 and every entry carries one fixed time, so that the same sources give
// the same bytes.
[[nodiscard]] bool writeZip(const Package& package, const std::string& path, std::string* error);

} // namespace stddata
