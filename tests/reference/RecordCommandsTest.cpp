// The command table of the reference window: which command each toolbar key, list key and double
// click runs for a window code, and on which list.
#include "reference/RecordCommands.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using C = RecordCommand;
using L = CommandList;

struct ToolbarCase {
    const char* key;
    int code;
    CommandChoice expected;
};

TEST(RecordCommands, ToolbarKeys)
{
    const ToolbarCase cases[] = {
        { "keyAdd", 0, { C::AddRow, L::None } },
        { "keyEdit", 4, { C::EditRow, L::Active } },
        { "keyCopy", 30, { C::CopyRow, L::Active } },
        { "keyCopy1", 57, { C::CopySeasonalLosses, L::None } },
        { "keyCopy1", 8, { C::CopyNorms, L::None } },
        { "keyCopy1", 5, { C::CopyOutputs, L::None } },
        { "keyCopy1", 15, { C::CopySubstitutes, L::None } },
        { "keyCopy1", 4, { C::CopyRecipe, L::None } },
        { "keyCopy1", 11, {} },
        { "keyDel", 11, { C::DeleteSelectedRows, L::MainIfFocused } },
        { "keyDel", 19, { C::DeleteSelectedRows, L::Active } },
        { "keyDelAll", 8, { C::DeleteAllNorms, L::None } },
        { "keyDelAll", 6, {} },
        { "keyFind", 2, { C::OpenNestedDish, L::Detail } },
        { "keyFind", 4, { C::GoToNestedDish, L::None } },
        { "keyUp", 7, { C::MoveUp, L::None } },
        { "keyDown", 7, { C::MoveDown, L::None } },
        { "keyStoimBl", 32, { C::RecalcCardCosts, L::None } },
        { "keyStoimBl", 4, {} },
        { "keyper", 13, { C::IncludeAllVitamins, L::None } },
        { "keyper", 32, { C::RecomputeComposition, L::Main } },
        { "keyVich", 5, { C::CategoryOutputs, L::None } },
        { "keyAvtoJ1", 16, { C::FillVitaminJournal, L::None } },
        { "keyAn", 6, { C::AnalysePlanMenu, L::None } },
        { "keyImp", 19, { C::Import, L::None } },
        { "keyExp", 2, { C::ExportCards, L::None } },
        { "keyExp", 32, {} },
        { "PrintV", 8, { C::PrintList, L::Main } },
        { "PrintV1", 16, { C::PrintDocument, L::Main } },
        { "keyVvesti", 28, { C::EnterDocument, L::None } },
        { "keyVvesti", 22, {} },
        { "keyPeresch", 44, { C::CheckMenuRequirement, L::None } },
        // Keys without a command, and keys compared with case.
        { "keyFi", 0, {} },
        { "keyBall5", 0, {} },
        { "KEYADD", 0, {} },
    };
    for (const ToolbarCase& c : cases)
        EXPECT_EQ(ToolbarCommand(QString::fromUtf8(c.key), c.code), c.expected) << c.key << " in " << c.code;
}

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool inDetail;
    int code;
    CommandChoice expected;
};

TEST(RecordCommands, ListKeys)
{
    const KeyCase cases[] = {
        { Qt::Key_Insert, {}, true, 4, { C::AddRow, L::None } },
        { Qt::Key_Insert, Qt::ShiftModifier, false, 0, {} },
        { Qt::Key_F9, Qt::ControlModifier, false, 0, {} },
        { Qt::Key_Delete, Qt::AltModifier, false, 0, {} },
        { Qt::Key_Return, {}, true, 0, { C::EditRow, L::Main } },
        { Qt::Key_Enter, {}, false, 30, { C::EditRow, L::Main } },
        { Qt::Key_Return, {}, true, 19, { C::EditRow, L::Detail } },
        { Qt::Key_Return, {}, false, 15, { C::FocusDetail, L::Detail } },
        { Qt::Key_F9, {}, true, 4, { C::CopyRow, L::Main } },
        { Qt::Key_Delete, {}, false, 4, { C::DeleteSelectedRows, L::Detail } },
        { Qt::Key_Delete, {}, false, 5, { C::DeleteSelectedRows, L::Detail } },
        { Qt::Key_Delete, {}, true, 2, { C::DeleteSelectedRows, L::Main } },
        { Qt::Key_Delete, {}, true, 8, { C::DeleteSelectedRows, L::Main } },
        { Qt::Key_Delete, {}, true, 19, { C::DeleteSelectedRows, L::Pressed } },
        { Qt::Key_Escape, {}, true, 4, { C::FocusMain, L::Main } },
        { Qt::Key_Escape, {}, false, 12, { C::FocusFilter, L::None } },
        { Qt::Key_Escape, {}, false, 30, {} },
        { Qt::Key_A, {}, false, 0, {} },
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(ListKeyCommand(c.key, c.modifiers, c.inDetail, c.code), c.expected)
            << "key " << c.key << " in " << c.code;
}

TEST(RecordCommands, MainListDoubleClick)
{
    EXPECT_EQ(MainDoubleClickCommand(2, true), (CommandChoice { C::OpenEditor, L::Main }));
    EXPECT_EQ(MainDoubleClickCommand(15, true), (CommandChoice { C::OfferProductsBook, L::None }));
    EXPECT_EQ(MainDoubleClickCommand(4, true), (CommandChoice { C::OfferTechCardsBook, L::None }));
    EXPECT_EQ(MainDoubleClickCommand(5, false), (CommandChoice { C::OfferTechCardsBook, L::None }));
    EXPECT_EQ(MainDoubleClickCommand(14, true), CommandChoice {});
    EXPECT_EQ(MainDoubleClickCommand(19, true), CommandChoice {});
    EXPECT_EQ(MainDoubleClickCommand(30, true), (CommandChoice { C::EditRow, L::Main }));
    EXPECT_EQ(MainDoubleClickCommand(30, false), (CommandChoice { C::AddRow, L::None }));
}

TEST(RecordCommands, RowsOfLaterEditorsAreNotEditedYet)
{
    for (int code : { 2, 32, 12, 11, 22, 24, 25, 28, 44 })
        EXPECT_FALSE(RowEditingAvailable(code)) << code;
    for (int code : { 0, 4, 5, 8, 14, 19, 30, 31 })
        EXPECT_TRUE(RowEditingAvailable(code)) << code;
}

} // namespace

TEST(RecordCommands, ButtonsOfMissingCommandsAreDisabled)
{
    struct Case {
        const char* key;
        int code;
        bool available;
    };
    const Case cases[] = {
        { "keyDel", 12, true },
        { "keyDel", 36, true },
        { "keyDel", 43, false }, // the dish diets book deletes nothing
        { "keyCopy1", 4, true },
        { "keyCopy1", 57, true },
        { "keyStoimBl", 2, true },
        { "keyAdd", 12, false }, // the product editor comes later
        { "PrintV", 10, false },
        { "keyDelAll", 8, false },
        { "keyImp", 19, false },
        { "keyUp", 7, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandAvailable(ToolbarCommand(QString::fromUtf8(c.key), c.code), c.code), c.available)
            << c.key << " " << c.code;
}
