/*
 * Connects items of the main menu to the lists they open. Registration first makes the reference
 * window and its commands known, then gives each item in a fixed table a command that opens the
 * window of its code. Codes that are not served are passed over, so their items get no command
 * here. One more item has no fixed code: it is found by searching the table registry for its table
 * name.
 */
#include "reference/ui/ReferenceMenu.h"

#include "reference/ReferenceLayout.h"
#include "reference/ui/ReferenceCommands.h"
#include "reference/ui/frmSprav.h"
#include "sql/TableRegistry.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/WindowOpener.h"

namespace {

// The menu items that open a reference book or document journal by its window-state code.
const struct {
    // The item's name as the host's setCommand() takes it, once converted from UTF-8.
    const char* item;
    // Codes may repeat: two items open the vitamin journal.
    WindowState code;
} kBookItems[] = {
    { "mnuTMeal", WindowState::DishCategories },
    { "mnuCType", WindowState::CulinaryKinds },
    { "mnuCards1", WindowState::Dishes },
    { "mnuTEating", WindowState::EaterTypes },
    { "mnuRecipes", WindowState::Recipes },
    { "mnuOutput", WindowState::Outputs },
    { "mnuEating", WindowState::Meals },
    { "mnuNorms", WindowState::Norms },
    { "mnuPGroup", WindowState::ProductGroups },
    { "mnuDayMenu", WindowState::DayMenus },
    { "mnuProducts1", WindowState::Products },
    { "mnuVitamin", WindowState::Vitamins },
    { "mnuVitaKol", WindowState::VitaminContents },
    { "mnuReplace", WindowState::Substitutions },
    { "mnuRVitamin", WindowState::VitaminJournal },
    { "mnuKeyVitHassp", WindowState::VitaminJournal },
    { "mnuOstatok", WindowState::StockLots },
    { "mnuExpense", WindowState::Expenses },
    { "mnuReceip", WindowState::Receipts },
    { "mnuSpisanie", WindowState::WriteOffs },
    { "mnuOrder", WindowState::Orders },
    { "mnuSupplier1", WindowState::Suppliers },
    { "mnuEdIzmer", WindowState::Units },
    { "mnuCards2", WindowState::TechCards },
    { "mnuTypeMenu", WindowState::MenuTypes },
    { "mnuSprUsers", WindowState::Users },
    { "mnuStorage1", WindowState::Stores },
    { "mnuFnorms", WindowState::PhysiologicalNorms },
    { "mnuVal", WindowState::Currencies },
    { "mnuDiet", WindowState::DishDiets },
    { "mnuM", WindowState::MenuRequirements },
    { "mnuReceptur", WindowState::RecipeCollections },
    { "mnuObjem", WindowState::DishVolumes },
    { "mnuSSezon", WindowState::SeasonalLosses },
    { "mnuRaspred", WindowState::NutrientDistributionShares },
    { "mnuVidZhir", WindowState::FatKinds },
    { "mnuTipZhar", WindowState::FryingKinds },
    { "mnuRoom", WindowState::Rooms },
    { "mnuOborud", WindowState::Equipment },
    { "mnuUchetZhirov", FryingFatScheme },
    { "mnuOtdelenia", WindowState::Departments },
};

// The fixed planned costs are found by their table: the first code whose table is "PLSTOIM".
std::optional<WindowState> fixedPlannedCostCode()
{
    // Goes upwards with both end codes included, so the lowest matching code wins. Without a match
    // the result is empty and the item for planned costs gets no command.
    for (int code = TableRegistry::FirstCode; code <= TableRegistry::LastCode; ++code)
        if (TableRegistry::TableNames(toWindowState(code)) == QLatin1String("PLSTOIM"))
            return toWindowState(code);
    return std::nullopt;
}

} // namespace

void RegisterReferenceMenu(CommandHost& host)
{
    WindowOpener& opener = host.opener();
    // The window and its commands are put in place before an item can open a book.
    RegisterReferenceWindow(opener);
    InstallReferenceCommands(&opener);
    for (const auto& b : kBookItems) {
        const WindowState code = b.code;
        // The code is captured by value, since the command runs long after this loop; the host is
        // captured by reference and must outlive the commands set on it.
        if (ReferenceCodes::served(code))
            host.setCommand(QString::fromUtf8(b.item), [&host, code] { host.openWindow(code); });
    }
    // Both tests are needed: a code may be found in the registry and still not be served. The
    // lambda stores the plain code, not the optional.
    if (const std::optional<WindowState> code = fixedPlannedCostCode(); code && ReferenceCodes::served(*code))
        host.setCommand(QStringLiteral("mnuFPLS"), [&host, c = *code] { host.openWindow(c); });
}
