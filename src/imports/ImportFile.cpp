#include "imports/ImportFile.h"

#include "common/Prompt.h"
#include "common/SystemErrors.h"
#include "imports/ImportContext.h"
#include "imports/ImportXml.h"
#include "runstate/ActionLog.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QFileInfo>

bool ImportDataFile(ImportContext& ctx, const QString& path, const QString& wrongRootMessage,
    const std::function<void(const pugi::xml_document&)>& sections)
{
    // After the engine rolled back the import's transaction nothing more is written.
    if (ctx.stopped)
        return false;
    ctx.currentFile = path;
    pugi::xml_document doc;
    if (!ImportXml::loadDataFile(ctx, path, doc, wrongRootMessage))
        return false;
    const QString file = QFileInfo(path).fileName();
    auto fail = [&](const ImportAborted& why) {
        // The name indexes may hold rows that the rollback removed.
        ctx.store.forget();
        ctx.log.write(QStringLiteral("Импорт данных: файл %1 не импортирован: %2").arg(file, why.reason));
        // The person reads the reason in Russian (a full disk says so); the engine's own words go to the log.
        const QString engine = why.description.isEmpty() ? why.reason : why.description;
        const QString generic = why.number.isEmpty() ? QStringLiteral("ошибка базы данных")
                                                     : QStringLiteral("ошибка базы данных %1").arg(why.number);
        ctx.prompt.message(QStringLiteral("Не удалось записать в базу данных данные файла %1 (%2). Данные этого "
                                          "файла не импортированы.")
                               .arg(file, SystemErrors::reasonIn(engine, generic)),
            Prompt::Icon::Warning);
        return false;
    };
    const auto guardFailure = [](const TransactionGuard& guard, const QString& what) {
        return ImportAborted { what + QStringLiteral(": ") + guard.failure(),
            guard.failureCode() ? QString::number(guard.failureCode()) : QString(), guard.failure() };
    };
    TransactionGuard guard(ctx.db);
    if (!guard.active())
        return fail(guardFailure(guard, QStringLiteral("транзакция не начата")));
    try {
        sections(doc);
    } catch (const ImportAborted& aborted) {
        // The guard's savepoint keeps a transaction open: without one the engine has rolled back
        // everything, the enclosing change too, and the import must not go on.
        if (!ctx.db.inTransaction())
            ctx.stopped = aborted;
        guard.rollback();
        return fail(aborted);
    }
    if (!guard.commit()) {
        const ImportAborted failed = guardFailure(guard, QStringLiteral("транзакция не завершена"));
        if (ctx.db.transactionDepth() > 0 && !ctx.db.inTransaction())
            ctx.stopped = failed;
        return fail(failed);
    }
    return true;
}
