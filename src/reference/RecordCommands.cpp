/*
 * Turns toolbar keys, keyboard keys and double clicks into a command plus the list it acts on, and
 * decides whether that command can be used in the current window. Choosing and allowing are
 * separate steps: a choice may name a command that the availability check then refuses for the
 * same code. Which editor a row opens in is settled in one place, and the caller's `installed`
 * check says whether that editor is there. Nothing here runs a command or keeps state.
 */
#include "reference/RecordCommands.h"

#include "reference/ListPrint.h"
#include "reference/RowDelete.h"
#include "reference/RowImport.h"

#include <QList>
#include <initializer_list>
#include <optional>

namespace {

using W = WindowState;

// One rule of the toolbar table: a key and an optional window code on the left, the command and
// its list on the right.
struct ToolbarRow {
    const char16_t* key;
    // The code the row is for; none: any code.
    std::optional<WindowState> code;
    RecordCommand command;
    CommandList list;
};

constexpr std::nullopt_t AnyCode = std::nullopt;

// First match wins: the rows of one key go from the particular codes to any code.
const ToolbarRow ToolbarTable[] = {
    { u"keyAdd", AnyCode, RecordCommand::AddRow, CommandList::None },
    { u"keyEdit", AnyCode, RecordCommand::EditRow, CommandList::Active },
    { u"keyCopy", AnyCode, RecordCommand::CopyRow, CommandList::Active },
    { u"keyCopy1", W::SeasonalLosses, RecordCommand::CopySeasonalLosses, CommandList::None },
    { u"keyCopy1", W::Norms, RecordCommand::CopyNorms, CommandList::None },
    { u"keyCopy1", W::Outputs, RecordCommand::CopyOutputs, CommandList::None },
    { u"keyCopy1", W::Substitutions, RecordCommand::CopySubstitutes, CommandList::None },
    { u"keyCopy1", W::Recipes, RecordCommand::CopyRecipe, CommandList::None },
    { u"keyDel", W::DayMenus, RecordCommand::DeleteSelectedRows, CommandList::MainIfFocused },
    { u"keyDel", AnyCode, RecordCommand::DeleteSelectedRows, CommandList::Active },
    { u"keyDelAll", W::Norms, RecordCommand::DeleteAllNorms, CommandList::None },
    { u"keyFind", W::Dishes, RecordCommand::OpenNestedDish, CommandList::Detail },
    { u"keyFind", AnyCode, RecordCommand::GoToNestedDish, CommandList::None },
    { u"keyUp", AnyCode, RecordCommand::MoveUp, CommandList::None },
    { u"keyDown", AnyCode, RecordCommand::MoveDown, CommandList::None },
    { u"keyStoimBl", W::Dishes, RecordCommand::RecalcCardCosts, CommandList::None },
    { u"keyStoimBl", W::TechCards, RecordCommand::RecalcCardCosts, CommandList::None },
    { u"keyper", W::Vitamins, RecordCommand::IncludeAllVitamins, CommandList::None },
    { u"keyper", AnyCode, RecordCommand::RecomputeComposition, CommandList::Main },
    { u"keyVich", AnyCode, RecordCommand::CategoryOutputs, CommandList::None },
    { u"keyAvtoJ1", AnyCode, RecordCommand::FillVitaminJournal, CommandList::None },
    { u"keyAn", AnyCode, RecordCommand::AnalysePlanMenu, CommandList::None },
    { u"keyImp", AnyCode, RecordCommand::Import, CommandList::None },
    { u"keyExp", W::Dishes, RecordCommand::ExportCards, CommandList::None },
    { u"keyCard", W::Dishes, RecordCommand::PrintTechCards, CommandList::Main },
    { u"keyCalc", W::Dishes, RecordCommand::PrintCalculationCard, CommandList::Main },
    { u"HimSostav", W::Dishes, RecordCommand::PrintComposition, CommandList::Main },
    { u"PrintV", AnyCode, RecordCommand::PrintList, CommandList::Main },
    { u"PrintV1", AnyCode, RecordCommand::PrintDocument, CommandList::Main },
    { u"bPrint", AnyCode, RecordCommand::PrintListDirect, CommandList::Main },
    { PrintMenuItemKey, AnyCode, RecordCommand::PrintMenuItem, CommandList::Main },
    { u"keyVvesti", W::DayMenus, RecordCommand::EnterDocument, CommandList::None },
    { u"keyVvesti", W::Orders, RecordCommand::EnterDocument, CommandList::None },
    { u"keyRashod", W::DayMenus, RecordCommand::ShowDayMenuProducts, CommandList::Main },
    { u"keyPeresch", W::MenuRequirements, RecordCommand::CheckMenuRequirement, CommandList::None },
};

bool oneOf(WindowState code, std::initializer_list<WindowState> codes)
{
    for (WindowState c : codes)
        if (c == code)
            return true;
    return false;
}

} // namespace

// In these windows Enter on the main list moves to the detail list instead of opening a row.
bool IsMasterDetailCode(WindowState code)
{
    return oneOf(code, { W::Recipes, W::Outputs, W::VitaminContents, W::Substitutions, W::StockLots });
}

// On DayMenus, keyDel finds its own row first and acts on the main list if focused; elsewhere it
// reaches the any-code row and acts on the active list. Were the two swapped, the DayMenus row
// would never be reached. A key with rows only for other codes, such as keyDelAll on Dishes, gives
// an empty choice.
CommandChoice ToolbarCommand(const QString& key, WindowState code)
{
    for (const ToolbarRow& row : ToolbarTable) {
        // Keys compare exactly, with case.
        if (key != QStringView(row.key))
            continue;
        if (!row.code || *row.code == code)
            return { row.command, row.list };
    }
    return {};
}

// An item with a command of its own for this code keeps its key; any other gets the shared key,
// whose row fits any code. So keyCard stays itself on Dishes but becomes the shared key on
// Products.
QString PrintMenuItemCommandKey(const QString& item, WindowState code)
{
    return ToolbarCommand(item, code).command == RecordCommand::None ? QString::fromUtf16(PrintMenuItemKey) : item;
}

CommandChoice ListKeyCommand(int key, Qt::KeyboardModifiers modifiers, bool inDetail, WindowState code)
{
    // The keypad modifier is not tested, so Enter on the keypad works like Return.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return {};
    switch (key) {
    case Qt::Key_Insert:
        return { RecordCommand::AddRow, CommandList::None };
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Outside the master-detail windows Enter edits the main row at once. Within them the
        // first Enter goes to the detail list and the next one, pressed there, edits its row.
        if (!IsMasterDetailCode(code))
            return { RecordCommand::EditRow, CommandList::Main };
        if (inDetail)
            return { RecordCommand::EditRow, CommandList::Detail };
        return { RecordCommand::FocusDetail, CommandList::Detail };
    case Qt::Key_F9:
        return { RecordCommand::CopyRow, CommandList::Main };
    case Qt::Key_Delete:
        // On these codes the list is fixed whatever `inDetail` says: detail rows for recipes and
        // outputs, main rows for dishes and norms. Other codes leave it to the list where the key
        // was pressed.
        if (oneOf(code, { W::Recipes, W::Outputs }))
            return { RecordCommand::DeleteSelectedRows, CommandList::Detail };
        if (oneOf(code, { W::Dishes, W::Norms }))
            return { RecordCommand::DeleteSelectedRows, CommandList::Main };
        return { RecordCommand::DeleteSelectedRows, CommandList::Pressed };
    case Qt::Key_Escape:
        // Escape steps back from the detail list to the main list, and from there to the filter.
        // Codes not named here get no command from it.
        if (!oneOf(code, { W::DishCategories, W::Dishes, W::Recipes, W::Outputs, W::Products }))
            return {};
        if (inDetail)
            return { RecordCommand::FocusMain, CommandList::Main };
        return { RecordCommand::FocusFilter, CommandList::None };
    default:
        return {};
    }
}

// Only the default branch looks at `mainHasRows`: a double click edits a row when there is one and
// adds one when the list is empty. The codes named above it act the same with or without rows.
CommandChoice MainDoubleClickCommand(WindowState code, bool mainHasRows)
{
    switch (code) {
    case W::Dishes:
        return { RecordCommand::OpenEditor, CommandList::Main };
    case W::Substitutions:
        return { RecordCommand::OfferProductsBook, CommandList::None };
    case W::Recipes:
    case W::Outputs:
        return { RecordCommand::OfferTechCardsBook, CommandList::None };
    case W::VitaminContents:
    case W::StockLots:
        return {};
    default:
        if (mainHasRows)
            return { RecordCommand::EditRow, CommandList::Main };
        return { RecordCommand::AddRow, CommandList::None };
    }
}

// The command matters for DayMenus alone, where adding starts from a plan while editing and
// copying use the document editor. A code without a case here gets the plain record card.
RowEditor EditorOf(WindowState code, RecordCommand command)
{
    switch (code) {
    case W::Dishes:
    case W::TechCards:
    case W::TechCardEditor:
        return RowEditor::TechCardEditor;
    case W::Products:
    case W::ProductCardEditor:
        return RowEditor::ProductEditor;
    case W::MenuRequirements:
        return RowEditor::MenuRequirement;
    case W::Expenses:
    case W::Receipts:
    case W::WriteOffs:
    case W::Orders:
        return RowEditor::DocumentEditor;
    case W::DayMenus:
        return command == RecordCommand::AddRow ? RowEditor::DayMenuFromPlan : RowEditor::DocumentEditor;
    default:
        return RowEditor::RecordCard;
    }
}

// Used as the `installed` check, this allows row editing on Meals, which falls to the record card,
// and refuses it on Products.
bool OnlyRecordCard(RowEditor editor)
{
    return editor == RowEditor::RecordCard;
}

// The command is passed on because adding and editing on DayMenus need different editors, so one
// may be available without the other.
bool RowEditingAvailable(WindowState code, EditorInstalled installed, RecordCommand command)
{
    return installed(EditorOf(code, command));
}

// Looks at the command and the code, not at the choice's list. The table lets keyUp through on any
// code, for instance, and it is refused here unless the code is Meals or PlannedDays.
bool CommandAvailable(const CommandChoice& choice, WindowState code, EditorInstalled installed)
{
    switch (choice.command) {
    case RecordCommand::AddRow:
    case RecordCommand::EditRow:
    case RecordCommand::CopyRow:
        return RowEditingAvailable(code, installed, choice.command);
    case RecordCommand::OpenEditor:
        // The dishes book opens the selected dish in the technological card editor.
        return installed(RowEditor::TechCardEditor);
    case RecordCommand::OpenNestedDish:
    case RecordCommand::GoToNestedDish:
        return code == W::Dishes || code == W::Recipes;
    case RecordCommand::RecomputeComposition:
        return code == W::Recipes || code == W::TechCards;
    // Deleting all norms and including all vitamins need no code test here, because the toolbar
    // table gives them only on Norms and Vitamins.
    case RecordCommand::IncludeAllVitamins:
    case RecordCommand::DeleteAllNorms:
    case RecordCommand::CategoryOutputs:
        return true;
    case RecordCommand::FillVitaminJournal:
        return code == WindowState::VitaminJournal;
    case RecordCommand::EnterDocument:
        // The day-menu journal's command opens the menu-requirement window once it is installed.
        return code == WindowState::Orders || (code == WindowState::DayMenus && installed(RowEditor::MenuRequirement));
    case RecordCommand::ShowDayMenuProducts:
        return code == WindowState::DayMenus && installed(RowEditor::DayMenuProducts);
    // Delete is offered by key and toolbar on any code, so this test is what limits it to codes
    // that have delete rules.
    case RecordCommand::DeleteSelectedRows:
        return HasDeleteRules(code);
    case RecordCommand::MoveUp:
    case RecordCommand::MoveDown:
        return code == WindowState::Meals || code == WindowState::PlannedDays;
    // The toolbar table ties the copy and cost commands to their codes, and the focus and offer
    // commands come from the key and double-click rules, so no further test is made.
    case RecordCommand::CopySeasonalLosses:
    case RecordCommand::CopyNorms:
    case RecordCommand::CopyOutputs:
    case RecordCommand::CopySubstitutes:
    case RecordCommand::CopyRecipe:
    case RecordCommand::RecalcCardCosts:
    case RecordCommand::FocusDetail:
    case RecordCommand::FocusMain:
    case RecordCommand::FocusFilter:
    case RecordCommand::OfferProductsBook:
    case RecordCommand::OfferTechCardsBook:
        return true;
    case RecordCommand::Import:
        // The dishes book imports technological cards from XML once that import is installed.
        return code == W::Dishes ? installed(RowEditor::CardImport) : ImportAvailable(code);
    case RecordCommand::ExportCards:
        return code == W::Dishes && installed(RowEditor::CardExport);
    case RecordCommand::PrintList:
    case RecordCommand::PrintDocument:
    case RecordCommand::PrintListDirect:
    case RecordCommand::PrintMenuItem:
        // All four list prints share one condition, whereas the card prints below belong to the
        // dishes book alone.
        return ListPrintAvailable(code);
    case RecordCommand::PrintTechCards:
    case RecordCommand::PrintCalculationCard:
    case RecordCommand::PrintComposition:
        return code == W::Dishes;
    // A new command stays unavailable until it is given a case above.
    default:
        return false;
    }
}
