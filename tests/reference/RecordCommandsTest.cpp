// The command table of the reference window: which command each toolbar key, list key and double
// click runs for a window code, and on which list.
#include "reference/RecordCommands.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using C = RecordCommand;
using L = CommandList;
using W = WindowState;

// Checks tables of keys and window codes against the functions that choose a command, without
// opening a window. ToolbarCommand, ListKeyCommand and MainDoubleClickCommand each answer with a
// CommandChoice, a command paired with the list it works on. CommandAvailable then takes such a
// choice with the same window code and tells whether its button can be used, which may depend on
// the row editors installed. An empty choice stands for a key that does nothing in that window.
struct ToolbarCase {
    const char* key;
    WindowState code;
    // Compared as a whole, so the right command on the wrong list fails as well. L::None goes with
    // commands that are given no list.
    CommandChoice expected;
};

TEST(RecordCommands, ToolbarKeys)
{
    // One key may run different commands by window: keyCopy1 copies losses, norms, outputs,
    // substitutes or a recipe, and gives an empty choice in the day menus. A key added to a window
    // needs its row here under that window's code.
    const ToolbarCase cases[] = {
        { "keyAdd", W::DishCategories, { C::AddRow, L::None } },
        { "keyEdit", W::Recipes, { C::EditRow, L::Active } },
        { "keyEdit", W::Units, { C::EditRow, L::Active } },
        { "keyCopy", W::Units, { C::CopyRow, L::Active } },
        { "keyCopy1", W::SeasonalLosses, { C::CopySeasonalLosses, L::None } },
        { "keyCopy1", W::Norms, { C::CopyNorms, L::None } },
        { "keyCopy1", W::Outputs, { C::CopyOutputs, L::None } },
        { "keyCopy1", W::Substitutions, { C::CopySubstitutes, L::None } },
        { "keyCopy1", W::Recipes, { C::CopyRecipe, L::None } },
        { "keyCopy1", W::DayMenus, {} },
        { "keyDel", W::DayMenus, { C::DeleteSelectedRows, L::MainIfFocused } },
        { "keyDel", W::StockLots, { C::DeleteSelectedRows, L::Active } },
        { "keyDel", W::Norms, { C::DeleteSelectedRows, L::Active } },
        { "keyDelAll", W::Norms, { C::DeleteAllNorms, L::None } },
        { "keyDelAll", W::PlanMenu, {} },
        { "keyFind", W::Dishes, { C::OpenNestedDish, L::Detail } },
        { "keyFind", W::Recipes, { C::GoToNestedDish, L::None } },
        { "keyUp", W::Meals, { C::MoveUp, L::None } },
        { "keyDown", W::Meals, { C::MoveDown, L::None } },
        { "keyStoimBl", W::TechCards, { C::RecalcCardCosts, L::None } },
        { "keyStoimBl", W::Dishes, { C::RecalcCardCosts, L::None } },
        { "keyStoimBl", W::Recipes, {} },
        { "keyper", W::Vitamins, { C::IncludeAllVitamins, L::None } },
        { "keyper", W::TechCards, { C::RecomputeComposition, L::Main } },
        { "keyVich", W::Outputs, { C::CategoryOutputs, L::None } },
        { "keyAvtoJ1", W::VitaminJournal, { C::FillVitaminJournal, L::None } },
        { "keyAn", W::PlanMenu, { C::AnalysePlanMenu, L::None } },
        { "keyImp", W::StockLots, { C::Import, L::None } },
        { "keyExp", W::Dishes, { C::ExportCards, L::None } },
        { "keyExp", W::TechCards, {} },
        { "PrintV", W::Norms, { C::PrintList, L::Main } },
        { "PrintV1", W::VitaminJournal, { C::PrintDocument, L::Main } },
        { "keyVvesti", W::Orders, { C::EnterDocument, L::None } },
        { "keyVvesti", W::DayMenus, { C::EnterDocument, L::None } },
        { "keyVvesti", W::Expenses, {} },
        { "keyRashod", W::DayMenus, { C::ShowDayMenuProducts, L::Main } },
        { "keyRashod", W::Expenses, {} },
        { "keyPeresch", W::MenuRequirements, { C::CheckMenuRequirement, L::None } },
        // Keys without a command, and keys compared with case.
        { "keyFi", W::DishCategories, {} },
        { "keyBall5", W::DishCategories, {} },
        { "KEYADD", W::DishCategories, {} },
    };
    // EXPECT and not ASSERT, so one run reports every wrong row, each named by its key and the
    // number of its window code.
    for (const ToolbarCase& c : cases)
        EXPECT_EQ(ToolbarCommand(QString::fromUtf8(c.key), c.code), c.expected)
            << c.key << " in " << stateNumber(c.code);
}

// An item of the print drop-down runs its own printout where the code has it, the drop-down's handler
// (the norms' Excel question among its answers) everywhere else.
TEST(RecordCommands, PrintMenuItemsWithoutAPrintoutOfTheirOwnGoToTheDropDownsHandler)
{
    // The first two items have printouts of their own in the dishes book. The same keyCard under
    // the norms, and keyCalc under the fat kinds, come out as PrintMenuItem.
    const ToolbarCase cases[] = {
        { "keyCard", W::Dishes, { C::PrintTechCards, L::Main } },
        { "HimSostav", W::Dishes, { C::PrintComposition, L::Main } },
        { "keyCard", W::Norms, { C::PrintMenuItem, L::Main } },
        { "keyCalc", W::FatKinds, { C::PrintMenuItem, L::Main } },
    };
    // The item's key goes through PrintMenuItemCommandKey first and only its result to
    // ToolbarCommand, both with the same code; the case checks the two steps as a pair.
    for (const ToolbarCase& c : cases)
        EXPECT_EQ(ToolbarCommand(PrintMenuItemCommandKey(QString::fromUtf8(c.key), c.code), c.code), c.expected)
            << c.key << " in " << stateNumber(c.code);
}

// One press of a key in a list: the key, the modifiers held, whether the detail list had it, and
// the window code.
struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    // Where the key was pressed, which need not be where the command works: Delete pressed in the
    // main list of the recipes deletes in the detail list.
    bool inDetail;
    WindowState code;
    CommandChoice expected;
};

TEST(RecordCommands, ListKeys)
{
    // Insert, F9 and Delete do nothing with a modifier held, as the rows with Shift, Ctrl and Alt
    // show. Return in the main list of a window such as the recipes first moves to the detail
    // list, and pressed there in the outputs or the stock lots it edits the row. Escape goes the
    // other way, from the detail list to the main one and from there to the filter, except in the
    // units, where it does nothing.
    const KeyCase cases[] = {
        { Qt::Key_Insert, {}, true, W::Recipes, { C::AddRow, L::None } },
        { Qt::Key_Insert, Qt::ShiftModifier, false, W::DishCategories, {} },
        { Qt::Key_F9, Qt::ControlModifier, false, W::DishCategories, {} },
        { Qt::Key_Delete, Qt::AltModifier, false, W::DishCategories, {} },
        { Qt::Key_Return, {}, true, W::DishCategories, { C::EditRow, L::Main } },
        { Qt::Key_Enter, {}, false, W::Units, { C::EditRow, L::Main } },
        { Qt::Key_Return, {}, true, W::StockLots, { C::EditRow, L::Detail } },
        { Qt::Key_Return, {}, false, W::Substitutions, { C::FocusDetail, L::Detail } },
        { Qt::Key_Return, {}, false, W::Recipes, { C::FocusDetail, L::Detail } },
        { Qt::Key_Return, {}, false, W::Outputs, { C::FocusDetail, L::Detail } },
        { Qt::Key_Return, {}, false, W::VitaminContents, { C::FocusDetail, L::Detail } },
        { Qt::Key_Return, {}, false, W::StockLots, { C::FocusDetail, L::Detail } },
        { Qt::Key_Return, {}, true, W::Outputs, { C::EditRow, L::Detail } },
        { Qt::Key_F9, {}, true, W::Recipes, { C::CopyRow, L::Main } },
        { Qt::Key_Delete, {}, false, W::Recipes, { C::DeleteSelectedRows, L::Detail } },
        { Qt::Key_Delete, {}, false, W::Outputs, { C::DeleteSelectedRows, L::Detail } },
        { Qt::Key_Delete, {}, true, W::Dishes, { C::DeleteSelectedRows, L::Main } },
        { Qt::Key_Delete, {}, true, W::Norms, { C::DeleteSelectedRows, L::Main } },
        { Qt::Key_Delete, {}, true, W::StockLots, { C::DeleteSelectedRows, L::Pressed } },
        { Qt::Key_Delete, {}, false, W::Units, { C::DeleteSelectedRows, L::Pressed } },
        { Qt::Key_Escape, {}, true, W::Recipes, { C::FocusMain, L::Main } },
        { Qt::Key_Escape, {}, false, W::Products, { C::FocusFilter, L::None } },
        { Qt::Key_Escape, {}, false, W::Units, {} },
        { Qt::Key_Escape, {}, true, W::Outputs, { C::FocusMain, L::Main } },
        { Qt::Key_Escape, {}, false, W::Dishes, { C::FocusFilter, L::None } },
        { Qt::Key_Escape, {}, false, W::DishCategories, { C::FocusFilter, L::None } },
        { Qt::Key_A, {}, false, W::DishCategories, {} },
    };
    // The modifiers and the list are not printed on a failure, so rows sharing a key and a code
    // have to be told apart by the expected choice.
    for (const KeyCase& c : cases)
        EXPECT_EQ(ListKeyCommand(c.key, c.modifiers, c.inDetail, c.code), c.expected)
            << "key " << c.key << " in " << stateNumber(c.code);
}

TEST(RecordCommands, MainListDoubleClick)
{
    EXPECT_EQ(MainDoubleClickCommand(W::Dishes, true), (CommandChoice { C::OpenEditor, L::Main }));
    EXPECT_EQ(MainDoubleClickCommand(W::Substitutions, true), (CommandChoice { C::OfferProductsBook, L::None }));
    EXPECT_EQ(MainDoubleClickCommand(W::Recipes, true), (CommandChoice { C::OfferTechCardsBook, L::None }));
    // The offer is made with false as well, unlike in the units below, where that argument changes
    // the command.
    EXPECT_EQ(MainDoubleClickCommand(W::Outputs, false), (CommandChoice { C::OfferTechCardsBook, L::None }));
    // An empty choice: a double click in the main list of these two books runs no command.
    EXPECT_EQ(MainDoubleClickCommand(W::VitaminContents, true), CommandChoice {});
    EXPECT_EQ(MainDoubleClickCommand(W::StockLots, true), CommandChoice {});
    // In the units the second argument decides between editing a row and adding one.
    EXPECT_EQ(MainDoubleClickCommand(W::Units, true), (CommandChoice { C::EditRow, L::Main }));
    EXPECT_EQ(MainDoubleClickCommand(W::Units, false), (CommandChoice { C::AddRow, L::None }));
}

TEST(RecordCommands, RowsOfEditorsOfTheirOwnNeedThoseEditors)
{
    // Stands for a program with every editor installed: it says yes whichever editor it is asked
    // about.
    const auto everyEditor = [](RowEditor) { return true; };
    // Without a second argument rows of these nine windows cannot be edited, and with an editor
    // for each of them they can. Both halves are needed: the first alone would also pass for a
    // window that never allows editing.
    for (WindowState code : { W::MenuRequirements, W::Dishes, W::TechCards, W::Products, W::DayMenus, W::Expenses,
             W::Receipts, W::WriteOffs, W::Orders }) {
        EXPECT_FALSE(RowEditingAvailable(code)) << stateNumber(code);
        EXPECT_TRUE(RowEditingAvailable(code, everyEditor)) << stateNumber(code);
    }
    // These windows need no editor of their own, so the call without a predicate already answers
    // yes.
    for (WindowState code : { W::DishCategories, W::Recipes, W::Outputs, W::Norms, W::VitaminContents, W::StockLots,
             W::Units, W::PlannedDays })
        EXPECT_TRUE(RowEditingAvailable(code)) << stateNumber(code);
}

} // namespace

// Follows the path from a key to the state of its button: ToolbarCommand chooses, CommandAvailable
// judges the choice. No predicate is passed, so a command that needs an editor of its own comes
// out as unavailable.
TEST(RecordCommands, ButtonsOfMissingCommandsAreDisabled)
{
    struct Case {
        const char* key;
        WindowState code;
        bool available;
    };
    // Availability goes by command and window together: in the products book deleting is available
    // while adding is not, and keyDel is refused for the dish diets although other books allow it.
    const Case cases[] = {
        { "keyDel", W::Products, true },
        { "keyDel", W::Users, true },
        { "keyDel", W::DishDiets, false }, // the dish diets book deletes nothing
        { "keyCopy1", W::Recipes, true },
        { "keyCopy1", W::SeasonalLosses, true },
        { "keyStoimBl", W::Dishes, true },
        { "keyAdd", W::Products, false }, // until the product editor is installed
        { "keyCopy", W::Dishes, false },
        { "PrintV", W::ProductGroups, true },
        { "PrintV1", W::Substitutions, true },
        { "PrintV", W::Dishes, true },
        { "PrintV1", W::Products, true },
        { "PrintV1", W::VitaminJournal, true },
        { "PrintV1", W::TechCards, true },
        { "keyCalc", W::Dishes, true },
        { "HimSostav", W::Dishes, true },
        { "keyCard", W::Recipes, false }, // the dish printouts belong to the dishes book
        { "keyDelAll", W::Norms, true },
        { "keyper", W::TechCards, true },
        { "keyImp", W::StockLots, true },
        { "keyImp", W::Dishes, false }, // until the card import from XML is installed
        { "keyExp", W::Dishes, false }, // until the card export to XML is installed
        { "keyUp", W::Meals, true },
        { "keyDown", W::PlannedDays, true },
        { "keyAvtoJ1", W::VitaminJournal, true },
    };
    // The code is passed twice, to choose the command and to judge it; two different codes would
    // test a pair that no window produces.
    for (const Case& c : cases)
        EXPECT_EQ(CommandAvailable(ToolbarCommand(QString::fromUtf8(c.key), c.code), c.code), c.available)
            << c.key << " " << stateNumber(c.code);
}

TEST(RecordCommands, TheDayMenuJournalEntersAMenuRequirementOnceItsWindowIsInstalled)
{
    // Says yes to one editor only, so the check below also shows that the day menus ask for this
    // editor and are not content with just any.
    const auto menuRequirement = [](RowEditor editor) { return editor == RowEditor::MenuRequirement; };
    // The choice itself does not depend on installed editors: the same one is judged twice below,
    // and only the predicate differs.
    const CommandChoice enter = ToolbarCommand(QStringLiteral("keyVvesti"), W::DayMenus);
    EXPECT_FALSE(CommandAvailable(enter, W::DayMenus));
    EXPECT_TRUE(CommandAvailable(enter, W::DayMenus, menuRequirement));
    // Entering a document from the orders is available without a predicate, although editing their
    // rows is not: the two questions are answered separately.
    EXPECT_TRUE(CommandAvailable(ToolbarCommand(QStringLiteral("keyVvesti"), W::Orders), W::Orders));
}
