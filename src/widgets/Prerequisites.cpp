/*
 * Keeps a table's editor from opening while a reference book it depends on is empty. Prerequisites
 * lists the books, MissingPrerequisite queries them one by one and stops at the first without
 * rows, and EnsureFilled turns that into a question and a possible jump to the book.
 */
#include "widgets/Prerequisites.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/Sql.h"
#include "sql/TableRegistry.h"

// Only direct needs are listed: Recipes names Products, but not the Units that Products needs in
// turn. The order decides which empty book the user is sent to first.
QList<WindowState> Prerequisites(WindowState code)
{
    using enum WindowState;
    switch (code) {
    case Dishes:
    case TechCards:
        return { DishCategories, CulinaryKinds, RecipeCollections };
    case EaterTypes:
        return { MenuTypes };
    case Recipes:
    case Substitutions:
        return { Products };
    case Outputs:
    case PhysiologicalNorms:
    case FixedPlannedCosts:
        return { EaterTypes };
    case PlanMenu:
        return { MenuTypes, PlannedDays, Meals, TechCards };
    case Norms:
        return { EaterTypes, Products };
    case Products:
        return { Units, ProductGroups };
    case VitaminContents:
        return { Products, Vitamins };
    case StockLots:
        return { Stores, Products };
    case PlannedDays:
        return { Meals };
    case DishVolumes:
        return { EaterTypes, Meals };
    default:
        return {};
    }
}

std::optional<WindowState> MissingPrerequisite(Database* db, WindowState code)
{
    const QList<WindowState> books = Prerequisites(code);
    for (WindowState book : books) {
        // The table name is the registry's own, never typed by anyone.
        const auto rows = CountRows(
            db, QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(SqlText(TableRegistry::TableNames(book))));
        // LIMIT 1 makes this a test for existence, with a count of 0 or 1. A failed count is
        // treated like an empty book, so the editor stays closed.
        if (!rows || *rows == 0)
            return book;
    }
    return std::nullopt;
}

bool EnsureFilled(Session& session, WindowState code, const std::function<void()>& openBook)
{
    const std::optional<WindowState> missing = MissingPrerequisite(session.db(), code);
    if (!missing)
        return true;
    const QString question = QStringLiteral("Сначала необходимо заполнить данные в справочнике \"")
        + TableRegistry::TableListCaptions(*missing) + QStringLiteral("\". Открыть справочник?");
    if (session.prompt
        && session.prompt->ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Question) == Prompt::Answer::Yes) {
        // openBook takes no argument, so the code has to be in the session before the call.
        session.CurrentWindowState = *missing;
        if (openBook)
            openBook();
    }
    return false;
}
