#include "reference/RecordCommands.h"

#include "reference/RowDelete.h"

#include <QList>
#include <initializer_list>

namespace {

constexpr int AnyCode = -1;

struct ToolbarRow {
    const char16_t* key;
    int code;
    RecordCommand command;
    CommandList list;
};

// First match wins: the rows of one key go from the particular codes to any code.
const ToolbarRow ToolbarTable[] = {
    { u"keyAdd", AnyCode, RecordCommand::AddRow, CommandList::None },
    { u"keyEdit", AnyCode, RecordCommand::EditRow, CommandList::Active },
    { u"keyCopy", AnyCode, RecordCommand::CopyRow, CommandList::Active },
    { u"keyCopy1", 57, RecordCommand::CopySeasonalLosses, CommandList::None },
    { u"keyCopy1", 8, RecordCommand::CopyNorms, CommandList::None },
    { u"keyCopy1", 5, RecordCommand::CopyOutputs, CommandList::None },
    { u"keyCopy1", 15, RecordCommand::CopySubstitutes, CommandList::None },
    { u"keyCopy1", 4, RecordCommand::CopyRecipe, CommandList::None },
    { u"keyDel", 11, RecordCommand::DeleteSelectedRows, CommandList::MainIfFocused },
    { u"keyDel", AnyCode, RecordCommand::DeleteSelectedRows, CommandList::Active },
    { u"keyDelAll", 8, RecordCommand::DeleteAllNorms, CommandList::None },
    { u"keyFind", 2, RecordCommand::OpenNestedDish, CommandList::Detail },
    { u"keyFind", AnyCode, RecordCommand::GoToNestedDish, CommandList::None },
    { u"keyUp", AnyCode, RecordCommand::MoveUp, CommandList::None },
    { u"keyDown", AnyCode, RecordCommand::MoveDown, CommandList::None },
    { u"keyStoimBl", 2, RecordCommand::RecalcCardCosts, CommandList::None },
    { u"keyStoimBl", 32, RecordCommand::RecalcCardCosts, CommandList::None },
    { u"keyper", 13, RecordCommand::IncludeAllVitamins, CommandList::None },
    { u"keyper", AnyCode, RecordCommand::RecomputeComposition, CommandList::Main },
    { u"keyVich", AnyCode, RecordCommand::CategoryOutputs, CommandList::None },
    { u"keyAvtoJ1", AnyCode, RecordCommand::FillVitaminJournal, CommandList::None },
    { u"keyAn", AnyCode, RecordCommand::AnalysePlanMenu, CommandList::None },
    { u"keyImp", AnyCode, RecordCommand::Import, CommandList::None },
    { u"keyExp", 2, RecordCommand::ExportCards, CommandList::None },
    { u"PrintV", AnyCode, RecordCommand::PrintList, CommandList::Main },
    { u"PrintV1", AnyCode, RecordCommand::PrintDocument, CommandList::Main },
    { u"keyVvesti", 11, RecordCommand::EnterDocument, CommandList::None },
    { u"keyVvesti", 28, RecordCommand::EnterDocument, CommandList::None },
    { u"keyPeresch", 44, RecordCommand::CheckMenuRequirement, CommandList::None },
};

bool oneOf(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

} // namespace

bool IsMasterDetailCode(int code)
{
    return oneOf(code, { 4, 5, 14, 15, 19 });
}

CommandChoice ToolbarCommand(const QString& key, int code)
{
    for (const ToolbarRow& row : ToolbarTable) {
        // Keys compare exactly, with case.
        if (key != QStringView(row.key))
            continue;
        if (row.code == AnyCode || row.code == code)
            return { row.command, row.list };
    }
    return {};
}

CommandChoice ListKeyCommand(int key, Qt::KeyboardModifiers modifiers, bool inDetail, int code)
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return {};
    switch (key) {
    case Qt::Key_Insert:
        return { RecordCommand::AddRow, CommandList::None };
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!IsMasterDetailCode(code))
            return { RecordCommand::EditRow, CommandList::Main };
        if (inDetail)
            return { RecordCommand::EditRow, CommandList::Detail };
        return { RecordCommand::FocusDetail, CommandList::Detail };
    case Qt::Key_F9:
        return { RecordCommand::CopyRow, CommandList::Main };
    case Qt::Key_Delete:
        if (oneOf(code, { 4, 5 }))
            return { RecordCommand::DeleteSelectedRows, CommandList::Detail };
        if (oneOf(code, { 2, 8 }))
            return { RecordCommand::DeleteSelectedRows, CommandList::Main };
        return { RecordCommand::DeleteSelectedRows, CommandList::Pressed };
    case Qt::Key_Escape:
        if (!oneOf(code, { 0, 2, 4, 5, 12 }))
            return {};
        if (inDetail)
            return { RecordCommand::FocusMain, CommandList::Main };
        return { RecordCommand::FocusFilter, CommandList::None };
    default:
        return {};
    }
}

CommandChoice MainDoubleClickCommand(int code, bool mainHasRows)
{
    switch (code) {
    case 2:
        return { RecordCommand::OpenEditor, CommandList::Main };
    case 15:
        return { RecordCommand::OfferProductsBook, CommandList::None };
    case 4:
    case 5:
        return { RecordCommand::OfferTechCardsBook, CommandList::None };
    case 14:
    case 19:
        return {};
    default:
        if (mainHasRows)
            return { RecordCommand::EditRow, CommandList::Main };
        return { RecordCommand::AddRow, CommandList::None };
    }
}

RowEditor EditorOf(int code)
{
    switch (code) {
    case 2:
    case 32:
    case 54:
        return RowEditor::TechCardEditor;
    case 12:
    case 56:
        return RowEditor::ProductEditor;
    case 44:
        return RowEditor::MenuRequirement;
    case 22:
    case 24:
    case 25:
    case 28:
        return RowEditor::DocumentEditor;
    case 11:
        return RowEditor::DayMenuFromPlan;
    default:
        return RowEditor::RecordCard;
    }
}

bool RowEditingAvailable(int code)
{
    return EditorOf(code) == RowEditor::RecordCard;
}

bool CommandAvailable(const CommandChoice& choice, int code)
{
    switch (choice.command) {
    case RecordCommand::AddRow:
    case RecordCommand::EditRow:
    case RecordCommand::CopyRow:
        return RowEditingAvailable(code);
    case RecordCommand::DeleteSelectedRows:
        return HasDeleteRules(toWindowState(code));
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
    default:
        return false;
    }
}
