#include "seed/NormsSwitch.h"

#include "common/ActionLog.h"
#include "common/Database.h"
#include "common/Packages.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "common/XmlPath.h"
#include "seed/ImportContext.h"
#include "seed/ImportXml.h"
#include "seed/NormsImport.h"
#include "seed/StandardDataImport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNormsSwitch, "edokron.normsswitch")

namespace {

const QString kSeparator = QStringLiteral("/*/");
const QString kIdSeparator = QStringLiteral("||");

QString establishmentOf(int organisationKind)
{
    return organisationKind == 0 ? QStringLiteral("Больницы") : QStringLiteral("Санатории");
}

// The norms data file of the establishment from the default package, unpacked; "" when none.
QString normsFile(Prompt& prompt, int organisationKind)
{
    const QString package = ListCollections(prompt, true, false);
    if (package.isEmpty() || !Unzip(prompt, package))
        return {};
    return FindXmlFile(QStringLiteral("СанПиН"), establishmentOf(organisationKind));
}

} // namespace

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

QStringList NormsCategories(Prompt& prompt, int organisationKind)
{
    const UnpackedFilesCleanup cleanup;
    const QString path = normsFile(prompt, organisationKind);
    pugi::xml_document doc;
    if (path.isEmpty() || !XmlLoadFile(doc, path))
        return {};
    QStringList names;
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node type = root.first_child(); type; type = type.next_sibling()) {
        if (!ImportXml::named(type, "type_eating"))
            continue;
        const QString name = ImportXml::text(ImportXml::descendant(type, "shname"));
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QString OrganisationText(const NormsSwitchRequest& request)
{
    return OrganisationTypeNames().value(request.organisationKind == 1 ? 1 : 0) + u'\\'
        + AgeCategoryNames().value(request.ageCategory, AgeCategoryNames().last());
}

QString NormsBackupPath(const QString& databasePath, const QDateTime& now)
{
    const QFileInfo info(databasePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" копия ")
        + now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + u'.' + info.suffix());
}

bool SwitchToNewNorms(Session& session, int edition, bool /*fromOptions*/, const NormsSwitchRequest& request)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return false;

    // A consistent copy taken through the open connection, which keeps its exclusive hold.
    const QString backup = NormsBackupPath(db->path(), QDateTime::currentDateTime());
    if (QFileInfo::exists(backup) || !Sql::execute(*db, QStringLiteral("VACUUM INTO ?"), { backup })) {
        prompt.status(QStringLiteral("Невозможно создать копию бд."));
        WriteSanpinLog(QStringLiteral("Копия базы данных н выполнена."), true);
        return false;
    }

    auto failed = [&] {
        prompt.status(QStringLiteral("Операция не была выполнена."));
        WriteLog(QStringLiteral("Переход на новый СанПиН не выполнен, ошибки"));
        return false;
    };
    const UnpackedFilesCleanup cleanup;
    const QString path = normsFile(prompt, request.organisationKind);
    pugi::xml_document doc;
    if (path.isEmpty() || !XmlLoadFile(doc, path))
        return failed();

    ImportContext ctx(*db, prompt);
    ctx.AgeCategory = request.ageCategory;
    ctx.EstablishmentType = request.organisationKind;
    ctx.NormsTypeMapping = EncodeEaterTypeMapping(request.mapping);
    ctx.currentFile = path;
    TransactionGuard tx(*db);
    if (!tx.active())
        return failed();
    try {
        UpdTypeEating(ctx, doc, true, NormsMode::Replace);
    } catch (const ImportAborted& aborted) {
        qCWarning(lcNormsSwitch) << aborted.reason;
        return failed();
    }
    // The edition is recorded only together with the norms that make it true.
    if (!Sql::execute(*db,
            QStringLiteral("UPDATE INF SET NewSanpin = ?, tupe_dou = ? WHERE IDLU = (SELECT min(IDLU) FROM INF)"),
            { edition, OrganisationText(request) })
        || !tx.commit())
        return failed();
    WriteSanpinLog(QStringLiteral("Переход на новый СанПиН выполнен. Копия базы данных: ") + backup);
    WriteLog(QStringLiteral("Переход на новый СанПиН выполнен"));
    prompt.status(QStringLiteral("Готово"));
    return true;
}
