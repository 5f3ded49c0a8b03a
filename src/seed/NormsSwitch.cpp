/*
 * Replaces the dietary norms of a database with those of the default data package, for the types
 * of eaters the person has mapped to a category. The other functions supply the choices offered
 * beforehand, the text form of the mapping, and the messages. SwitchToNewNorms() first makes a
 * backup copy, then imports the norms and records the edition in one transaction, comparing the
 * norm rows before and after to report what changed. A failure along the way returns false without
 * reaching the success messages.
 */
#include "seed/NormsSwitch.h"

#include "common/Prompt.h"
#include "formats/Packages.h"
#include "formats/XmlPath.h"
#include "imports/ImportContext.h"
#include "imports/ImportXml.h"
#include "imports/NormsImport.h"
#include "imports/StandardDataImport.h"
#include "runstate/ActionLog.h"
#include "runstate/OwnerOnly.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <algorithm>
#include <iterator>
#include <optional>

Q_LOGGING_CATEGORY(lcNormsSwitch, "edokron.normsswitch")

namespace {

const QString kSeparator = QStringLiteral("/*/");
const QString kIdSeparator = QStringLiteral("||");

// The result is a search word for the package's file, not a text for display; those names come
// from OrganisationTypeNames().
QString establishmentOf(int organisationKind)
{
    return organisationKind == 0 ? QStringLiteral("Больницы") : QStringLiteral("Санатории");
}

// The norms data file of the establishment from the default package, unpacked; "" when none.
QString normsFile(Prompt& prompt, const ProgramFolder& folder, int organisationKind)
{
    // The returned path points at an unpacked file, so both callers create their
    // UnpackedFilesCleanup before calling and keep it until they have finished reading.
    const QString package = ListCollections(prompt, folder, true, false);
    if (package.isEmpty() || !Unzip(prompt, folder, package))
        return {};
    return FindXmlFile(folder, QStringLiteral("СанПиН"), establishmentOf(organisationKind));
}

// The norm rows of the database as texts, sorted, so that two readings tell what a switch changed.
std::optional<QStringList> normRows(Database& db)
{
    QStringList rows;
    if (!Sql::forEachRow(db, QStringLiteral("SELECT id_type_eating, id_product, gname, norm FROM norms"), {},
            [&](const QSqlQuery& q) {
                // The whole row becomes one string, so a norm that changes its value counts as one
                // row removed and one added.
                rows << QStringList { q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString() }
                            .join(u'|');
            }))
        return std::nullopt;
    // std::set_difference in rowsMissingFrom() needs both lists sorted by the same comparison, and
    // the SELECT promises no order.
    rows.sort();
    return rows;
}

// Rows of the sorted `a` that the sorted `b` lacks, duplicates counted.
qsizetype rowsMissingFrom(const QStringList& a, const QStringList& b)
{
    QStringList missing;
    // Equal rows are matched one to one: with a = x, x, y and b = x, the result is x, y, which
    // counts 2.
    std::set_difference(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(missing));
    return missing.size();
}

} // namespace

QString NormsSwitchedText(qsizetype eaterTypes, qsizetype added, qsizetype removed, const QString& backup)
{
    // The path is appended after the numbers are filled in, never passed through arg(), so a
    // percent sign in a folder name cannot be mistaken for a placeholder.
    const QString copy = QStringLiteral(" Резервная копия базы данных: ") + QDir::toNativeSeparators(backup) + u'.';
    if (added == 0 && removed == 0)
        return QStringLiteral("Нормы лечебного питания уже соответствуют выбранным нормам (типов довольствующихся: "
                              "%1): изменять нечего.")
                   .arg(eaterTypes)
            + copy;
    return QStringLiteral("Нормы лечебного питания заполнены для типов довольствующихся: %1. Строк норм добавлено: "
                          "%2, заменено или удалено: %3.")
               .arg(eaterTypes)
               .arg(added)
               .arg(removed)
        + copy;
}

// Id 5 with the name "Дети" becomes "5||Дети" followed by kSeparator. A type without a category is
// written too, with nothing after the bars. Nothing is escaped, so a name containing kSeparator
// would be split when decoded.
QString EncodeEaterTypeMapping(const QList<EaterTypeChoice>& choices)
{
    QString text;
    for (const EaterTypeChoice& c : choices)
        text += QString::number(c.id) + kIdSeparator + c.name + kSeparator;
    return text;
}

QList<EaterTypeChoice> DecodeEaterTypeMapping(const QString& mapping)
{
    QList<EaterTypeChoice> choices;
    for (const QString& entry : mapping.split(kSeparator, Qt::SkipEmptyParts)) {
        // Only the first pair of bars divides the entry, so a name may contain further ones.
        // Entries without bars or with an id that is not a number are dropped silently.
        const qsizetype bar = entry.indexOf(kIdSeparator);
        if (bar < 0)
            continue;
        bool ok = false;
        const qint64 id = entry.left(bar).trimmed().toLongLong(&ok);
        if (ok)
            choices.append({ id, entry.mid(bar + kIdSeparator.size()) });
    }
    return choices;
}

QList<EaterTypeChoice> DatabaseEaterTypes(Database& db)
{
    QList<EaterTypeChoice> types;
    auto query = Sql::select(db, QStringLiteral("SELECT id, shname FROM type_eating ORDER BY id"));
    // A failed query gives an empty list, which the caller cannot tell from a table without rows.
    if (!query)
        return types;
    while (query->next())
        types.append({ query->value(0).toLongLong(), query->value(1).toString() });
    return types;
}

QStringList OrganisationTypeNames()
{
    return { QStringLiteral("Больничные учреждения, диспансеры"), QStringLiteral("Санаторно-курортные учреждения") };
}

QStringList AgeCategoryNames()
{
    return { QStringLiteral("Взрослые"), QStringLiteral("Дети"), QStringLiteral("Все категории") };
}

QStringList CategoriesForAge(const QStringList& categories, int ageCategory)
{
    // Category 2, or any other value, means no filter. Otherwise a name stays when it contains the
    // word in any letter case: with 1, "Дети 3-7 лет" is kept and "Взрослые" is not.
    if (ageCategory != 0 && ageCategory != 1)
        return categories;
    const QString word = ageCategory == 0 ? QStringLiteral("взрослые") : QStringLiteral("дети");
    QStringList taken;
    for (const QString& c : categories) {
        if (c.toLower().contains(word))
            taken << c;
    }
    return taken;
}

QStringList NormsCategories(Prompt& prompt, const ProgramFolder& folder, int organisationKind)
{
    const UnpackedFilesCleanup cleanup(folder);
    const QString path = normsFile(prompt, folder, organisationKind);
    pugi::xml_document doc;
    // No package, a failed unpacking and an unreadable file all end in the same empty list.
    if (path.isEmpty() || !XmlLoadFile(doc, path))
        return {};
    QStringList names;
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node type = root.first_child(); type; type = type.next_sibling()) {
        if (!ImportXml::named(type, "type_eating"))
            continue;
        // The name may sit at any depth below the type, and the first match counts. Repeated names
        // are listed once, in the order of the file.
        const QString name = ImportXml::text(ImportXml::descendant(type, "shname"));
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QString OrganisationText(const NormsSwitchRequest& request)
{
    // Kind 1 with age 0 gives "Санаторно-курортные учреждения\Взрослые". An age outside the list
    // falls back to its last entry, all categories.
    return OrganisationTypeNames().value(request.organisationKind == 1 ? 1 : 0) + u'\\'
        + AgeCategoryNames().value(request.ageCategory, AgeCategoryNames().last());
}

QString NothingSwitchedText()
{
    return QStringLiteral("Нет типов довольствующихся, для которых выбраны нормы. Переход на новые нормы не "
                          "выполнен.");
}

QString NormsBackupPath(const QString& databasePath, const QDateTime& now)
{
    // completeBaseName() cuts at the last dot only, so "menu.v2.db" keeps "menu.v2" and the copy
    // lands in the same folder with the same suffix. The time is written with hyphens because
    // Windows does not allow colons in file names.
    const QFileInfo info(databasePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" копия ")
        + now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + u'.' + info.suffix());
}

bool SwitchToNewNorms(Session& session, int edition, bool /*fromOptions*/, const NormsSwitchRequest& request)
{
    Prompt& prompt = *session.prompt;
    const ActionLog log = session.log();
    Database* db = session.db();
    if (!db)
        return false;
    // With no type of eaters given a category there is nothing to switch: the edition stays as it is.
    const bool anyMapped = std::any_of(request.mapping.cbegin(), request.mapping.cend(),
        [](const EaterTypeChoice& type) { return !type.name.trimmed().isEmpty(); });
    if (!anyMapped) {
        prompt.message(NothingSwitchedText(), Prompt::Icon::Information);
        log.write(QStringLiteral("Переход на новый СанПиН не выполнен: нет типов довольствующихся"));
        return false;
    }

    // A consistent copy taken through the open connection, which keeps its exclusive hold.
    const QString backup = NormsBackupPath(db->path(), session.now());
    // The copy is the owner's only, made so before the engine writes into it (it would make it readable
    // by all); a copy that failed goes.
    QString why;
    // SQLite refuses VACUUM inside a transaction, so the copy has to be made before the
    // TransactionGuard below starts one. VACUUM INTO also accepts an existing target only while
    // that file is empty.
    const bool made = OwnerOnly::create(backup, &why);
    if (!made || !Sql::execute(*db, QStringLiteral("VACUUM INTO ?"), { backup })) {
        // Only a file created here is removed; if create() failed, whatever lies at that path is
        // left alone.
        if (made)
            QFile::remove(backup);
        prompt.status(QStringLiteral("Невозможно создать копию бд."));
        log.writeSanpin(QStringLiteral("Копия базы данных н выполнена."), true);
        return false;
    }

    // Used as "return failed();" by every exit between here and the commit, so each one tells the
    // person, writes the log and returns false. The backup copy stays on disk in these cases.
    auto failed = [&] {
        prompt.status(QStringLiteral("Операция не была выполнена."));
        log.write(QStringLiteral("Переход на новый СанПиН не выполнен, ошибки"));
        return false;
    };
    const UnpackedFilesCleanup cleanup(session.folder);
    const QString path = normsFile(prompt, session.folder, request.organisationKind);
    pugi::xml_document doc;
    if (path.isEmpty() || !XmlLoadFile(doc, path))
        return failed();

    ImportContext ctx(*db, prompt, session.folder, log);
    ctx.AgeCategory = request.ageCategory;
    ctx.EstablishmentType = request.organisationKind;
    ctx.NormsTypeMapping = EncodeEaterTypeMapping(request.mapping);
    ctx.currentFile = path;
    TransactionGuard tx(*db);
    if (!tx.active())
        return failed();
    // Read inside the transaction and right before the import, so the difference from the second
    // reading is the work of UpdTypeEating() alone.
    const std::optional<QStringList> before = normRows(*db);
    if (!before)
        return failed();
    try {
        // ImportAborted must be caught here: it is the import's way of reporting a refused
        // statement, and uncaught it would skip failed() and leave this function as an exception.
        UpdTypeEating(ctx, doc, true, NormsMode::Replace);
    } catch (const ImportAborted& aborted) {
        qCWarning(lcNormsSwitch) << aborted.reason;
        return failed();
    }
    const std::optional<QStringList> after = normRows(*db);
    if (!after)
        return failed();
    // The edition is recorded only together with the norms that make it true.
    if (!Sql::execute(*db,
            QStringLiteral("UPDATE INF SET NewSanpin = ?, tupe_dou = ? WHERE IDLU = (SELECT min(IDLU) FROM INF)"),
            { edition, OrganisationText(request) })
        || !tx.commit())
        return failed();
    // Success is logged and shown only once the commit has gone through.
    log.writeSanpin(QStringLiteral("Переход на новый СанПиН выполнен. Копия базы данных: ") + backup);
    log.write(QStringLiteral("Переход на новый СанПиН выполнен"));
    prompt.status(QStringLiteral("Готово"));
    // Uses the same test as anyMapped above, so the number reported is at least 1.
    const auto mapped = std::count_if(request.mapping.cbegin(), request.mapping.cend(),
        [](const EaterTypeChoice& type) { return !type.name.trimmed().isEmpty(); });
    prompt.message(
        NormsSwitchedText(mapped, rowsMissingFrom(*after, *before), rowsMissingFrom(*before, *after), backup),
        Prompt::Icon::Information);
    return true;
}
