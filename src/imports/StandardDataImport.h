// Import of a standard data package into a database being filled: the package is unpacked, its
// products file, the norms data file of the establishment's type and its collection file are
// chosen and imported in that order, each in one transaction.
#pragma once

#include <QString>
#include <QStringList>

class ImportContext;
class ProgramFolder;
class Prompt;

struct StandardDataImportResult {
    // Data files found and imported whole.
    int filesImported = 0;
    // Data files found but refused (format, root, database failure).
    int filesFailed = 0;
    // Rows and values that could not be imported (each written to the action log).
    int skipped = 0;
    // Rows left out as the answers asked (each written to the action log as such); no failure.
    int passedOver = 0;
    // The data files of the package that were not read, each with why ("Продукты.xml: не
    // прочитан"); a kind of file the package lacks is named by the word its name should hold.
    QStringList filesNotRead;
};

// Imports the package at `packagePath` (empty: none) with the answers and progress of `ctx`. The
// existing-database switch is handed to the types of eaters of the norms file (rename instead of
// dropping a clashing short name). Reports what it refuses through ctx.prompt and, at the end, the
// number of skipped rows when there are any. This is what the creation of a new database calls.
[[nodiscard]] StandardDataImportResult ImportRecipeCollection(
    ImportContext& ctx, const QString& packagePath, bool existingDatabase = false);

// The data file of the package unpacked in `folder` whose name contains `word` (letter case counting). With
// an establishment text, the first such file whose first "sanpin" element holds exactly that text;
// failing that, the last file whose name contains the word. Empty when no name contains it.
QString FindXmlFile(const ProgramFolder& folder, const QString& word, const QString& establishment = {});

// The products file: vitamins, units, meals, kinds of processing and products. False when refused.
[[nodiscard]] bool ImpProducts(ImportContext& ctx, const QString& path);
// The collection file: its menu types, technological cards and ready plan-menus. False when refused.
[[nodiscard]] bool ImpSbornik(ImportContext& ctx, const QString& path);

// Whether the collection file of the package holds a ready plan-menu ("entities/plans/planStr").
// The package is unpacked into the unpacking folder of `folder` to be read.
[[nodiscard]] bool HasPlans(Prompt& prompt, const ProgramFolder& folder, const QString& packagePath);
