/*
 * Unpacks a standard data package and imports up to three XML files from it through one
 * ImportContext, tallying the outcome in a StandardDataImportResult. ImportRecipeCollection drives
 * the work: for each kind of file FindXmlFile picks a path, then ImpProducts, ImpSanpin or
 * ImpSbornik loads it. The context carries the progress, the skip counters and the stop flag from
 * one file to the next, so a stop in one keeps the later ones from running. HasPlans unpacks a
 * package the same way but only looks into its collection file.
 */
#include "imports/StandardDataImport.h"

#include "common/CappedLines.h"
#include "common/Prompt.h"
#include "formats/Packages.h"
#include "formats/XmlPath.h"
#include "imports/CardImport.h"
#include "imports/CollectionImport.h"
#include "imports/ImportContext.h"
#include "imports/ImportFile.h"
#include "imports/ImportXml.h"
#include "imports/ReferenceImport.h"
#include "imports/SanpinImport.h"
#include "runstate/ActionLog.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString NotFilled = QStringLiteral("Не заполнены справочники технологических карт.");

} // namespace

QString FindXmlFile(const ProgramFolder& folder, const QString& word, const QString& establishment)
{
    QString candidate;
    for (const QString& path : ListFiles(Packages::unpackFolder(folder), QStringLiteral(".xml"), 1)) {
        const QFileInfo info(path);
        // The word is sought in the file name alone, so a folder whose name holds it does not
        // count.
        if (!info.exists() || !info.fileName().contains(word, Qt::CaseSensitive))
            continue;
        // Remembered before the establishment is checked, so a file that does not parse or names
        // another establishment can still be returned: of two "СанПиН" files that both fail to
        // match, the second listed one is the answer.
        candidate = path;
        if (establishment.isEmpty())
            return candidate;
        pugi::xml_document doc;
        if (!XmlLoadFile(doc, path))
            continue;
        const pugi::xml_node sanpin = ImportXml::descendant(doc, "sanpin");
        if (sanpin && ImportXml::text(sanpin) == establishment)
            return candidate;
    }
    return candidate;
}

bool ImpProducts(ImportContext& ctx, const QString& path)
{
    // The progress moves once per list, so the number of steps follows ReferenceListNames().
    return ImportDataFile(ctx, path, QStringLiteral("Не заполнены справочники."), [&](const pugi::xml_document& doc) {
        for (const QString& list : ReferenceListNames()) {
            ImpSprav(ctx, doc, list);
            ctx.advance();
        }
    });
}

bool ImpSbornik(ImportContext& ctx, const QString& path)
{
    return ImportDataFile(ctx, path, NotFilled, [&](const pugi::xml_document& doc) {
        ImpTypeEating(ctx, doc);
        ctx.advance();
        ImpRecipes(ctx, doc);
        ctx.advance();
        ImpPlans(ctx, doc);
        ctx.advance();
    });
}

StandardDataImportResult ImportRecipeCollection(ImportContext& ctx, const QString& packagePath, bool existingDatabase)
{
    // Both refusals below return this default result, with zero counts and an empty filesNotRead;
    // the reason goes only through the prompt.
    StandardDataImportResult result;
    if (packagePath.isEmpty()) {
        ctx.prompt.status(NotFilled);
        return result;
    }
    if (!QFileInfo(packagePath).isFile()) {
        ctx.prompt.status(NotFilled);
        ctx.prompt.message(QStringLiteral("Файл не был найден."), Prompt::Icon::Warning);
        return result;
    }
    ctx.log.write(QStringLiteral("Импорт данных"));
    // The context counts over everything it has imported, so the earlier values are kept and
    // subtracted at the end: 4 skipped before and 7 after give 3 for this package.
    const int skippedBefore = ctx.skipped();
    const int passedOverBefore = ctx.passedOver();
    // Created before Unzip and alive until the function returns, so its destructor runs after the
    // last file is read, whichever way unpacking ends.
    const UnpackedFilesCleanup cleanup(ctx.folder);
    // A package that cannot be unpacked safely leaves nothing to import; Unzip has said why.
    if (Unzip(ctx.prompt, ctx.folder, packagePath)) {
        const auto read = [&](const QString& word, const QString& establishment, const auto& import) {
            const QString path = FindXmlFile(ctx.folder, word, establishment);
            if (path.isEmpty()) {
                result.filesNotRead << QStringLiteral("файл «%1»: его нет в пакете").arg(word);
                return;
            }
            // A file the engine rolled back with everything before it ends the import.
            const bool imported = !ctx.stopped && import(path);
            // When the products file stops the import, it counts as failed if currentFile holds
            // its path. The later files are then not run and do not add to filesFailed unless
            // currentFile is theirs, yet they are still listed in filesNotRead.
            if (imported)
                ++result.filesImported;
            else if (!ctx.stopped || ctx.currentFile == path)
                ++result.filesFailed;
            if (!imported)
                result.filesNotRead << QStringLiteral("%1: не прочитан").arg(QFileInfo(path).fileName());
        };
        read(QStringLiteral("Продукты"), QString(), [&](const QString& path) { return ImpProducts(ctx, path); });
        // Type 0 looks for "Больницы" and every other type for "Санатории".
        read(QStringLiteral("СанПиН"),
            ctx.EstablishmentType == 0 ? QStringLiteral("Больницы") : QStringLiteral("Санатории"),
            [&](const QString& path) { return ImpSanpin(ctx, path, existingDatabase); });
        read(QStringLiteral("Сборник"), QString(), [&](const QString& path) { return ImpSbornik(ctx, path); });
    }
    result.skipped = ctx.skipped() - skippedBefore;
    result.passedOver = ctx.passedOver() - passedOverBefore;
    // The tail of skippedLines() belongs to this import: with 10 lines and 3 skipped, mid(7) takes
    // the last three. This relies on the context keeping one line per skipped record.
    if (result.skipped > 0)
        // The first of them named with their file, element and reason, so that a value refused is told
        // where the person reads it, not only in the log.
        ctx.prompt.message(QStringLiteral("Часть стандартных данных не импортирована: пропущено записей: %1. "
                                          "Подробности записаны в журнал действий.\n")
                               .arg(result.skipped)
                + CappedLines(ctx.skippedLines().mid(ctx.skippedLines().size() - result.skipped)),
            Prompt::Icon::Warning);
    ctx.log.write(QStringLiteral("Окончание Импорт данных"));
    return result;
}

// False also covers a package that cannot be found, unpacked or parsed, so it does not by itself
// prove that the plans are absent.
bool HasPlans(Prompt& prompt, const ProgramFolder& folder, const QString& packagePath)
{
    if (packagePath.isEmpty() || !QFileInfo(packagePath).isFile()) {
        prompt.message(QStringLiteral("Файл не был найден."), Prompt::Icon::Warning);
        return false;
    }
    const UnpackedFilesCleanup cleanup(folder);
    if (!Unzip(prompt, folder, packagePath))
        return false;
    const QString path = FindXmlFile(folder, QStringLiteral("Сборник"));
    pugi::xml_document doc;
    QString reason;
    int code = 0;
    if (!XmlLoadFile(doc, path, &reason, &code)) {
        prompt.message(ImportXml::formatError(code, reason), Prompt::Icon::Warning);
        return false;
    }
    // The path starts below the root element, whose own name is not checked; one planStr node is
    // enough for true.
    return XmlNodeByPath(doc.document_element(), QStringLiteral("entities/plans/planStr"));
}
