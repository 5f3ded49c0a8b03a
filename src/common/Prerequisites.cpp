/*
 * Checks that the reference books a given code depends on hold rows, and offers to open the first
 * empty one. Prerequisites maps the code to its books, MissingPrerequisite queries them in the
 * listed order, and EnsureFilled asks the question. The check goes one level deep: code 2 tests 0,
 * 1 and 53, not what those need in turn.
 */
#include "common/Prerequisites.h"

#include "app/TableRegistry.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"

QList<int> Prerequisites(int code)
{
    switch (code) {
    case 2: // dishes
    case 32: // technological cards
        return { 0, 1, 53 };
    case 3: // types of eaters
        return { 35 };
    case 4: // recipes
    case 15: // replacements
        return { 12 };
    case 5: // outputs
    case 38: // norms of nutrients
    case 52: // planned costs
        return { 3 };
    case 6: // plan-menu
        return { 35, 31, 7, 32 };
    case 8: // norms
        return { 3, 12 };
    case 12: // products
        return { 30, 10 };
    case 14: // vitamin content
        return { 12, 13 };
    case 19: // stock
        return { 37, 12 };
    case 31: // planned days
        return { 7 };
    case 55: // dish volumes
        return { 3, 7 };
    default:
        return {};
    }
}

std::optional<int> MissingPrerequisite(Database* db, int code)
{
    const QList<int> books = Prerequisites(code);
    for (int book : books) {
        // The table name is the registry's own, never typed by anyone.
        const auto rows = CountRows(
            db, QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(SqlText(TableRegistry::TableNames(book))));
        // A failed count is treated like an empty table, so a database error also reports the book
        // as missing.
        if (!rows || *rows == 0)
            return book;
    }
    return std::nullopt;
}

// Returns false even after the book was opened, so the caller must check again once it is filled.
bool EnsureFilled(Session& session, int code, const std::function<void()>& openBook)
{
    const std::optional<int> missing = MissingPrerequisite(session.db(), code);
    if (!missing)
        return true;
    const QString question = QStringLiteral("Сначала необходимо заполнить данные в справочнике \"")
        + TableRegistry::TableListCaptions(*missing) + QStringLiteral("\". Открыть справочник?");
    if (session.prompt
        && session.prompt->ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Question) == Prompt::Answer::Yes) {
        // Set before the callback runs, so that it finds the book's code already in the session.
        session.CurrentWindowState = *missing;
        if (openBook)
            openBook();
    }
    return false;
}
