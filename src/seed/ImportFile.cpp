/*
 * Imports one data file inside one database transaction: the document is loaded, `sections` writes
 * its content, and the result is committed whole or not at all.
 */
#include "seed/ImportFile.h"

#include "common/ActionLog.h"
#include "common/Prompt.h"
#include "common/Sql.h"
#include "seed/ImportContext.h"
#include "seed/ImportXml.h"

#include <QFileInfo>

bool ImportDataFile(ImportContext& ctx, const QString& path, const QString& wrongRootMessage,
    const std::function<void(const pugi::xml_document&)>& sections)
{
    ctx.currentFile = path;
    pugi::xml_document doc;
    if (!ImportXml::loadDataFile(ctx, path, doc, wrongRootMessage))
        return false;
    const QString file = QFileInfo(path).fileName();
    // Shared ending for failures from the transaction on; a file that fails to load returns
    // earlier, without this message.
    auto fail = [&](const QString& why) {
        // The name indexes may hold rows that the rollback removed.
        ctx.store.forget();
        ctx.log.write(QStringLiteral("Импорт данных: файл %1 не импортирован: %2").arg(file, why));
        ctx.prompt.message(
            QStringLiteral("Не удалось записать в базу данных данные файла %1. Данные этого файла не импортированы.")
                .arg(file),
            Prompt::Icon::Warning);
        return false;
    };
    TransactionGuard guard(ctx.db);
    if (!guard.active())
        return fail(QStringLiteral("транзакция не начата"));
    try {
        sections(doc);
    } catch (const ImportAborted& aborted) {
        // Rolled back before fail(), so that the name indexes are forgotten once the rows are gone
        // and no transaction stays open while the message is shown.
        guard.rollback();
        return fail(aborted.reason);
    }
    if (!guard.commit())
        return fail(QStringLiteral("транзакция не завершена"));
    return true;
}
