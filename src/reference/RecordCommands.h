// Which record command a toolbar key, a list key or a double click runs in a reference window of a
// given code. The table is data: the window maps its events onto it and runs the command it names.
#pragma once

#include "common/WindowState.h"
#include "openings/RecordCommand.h"

#include <QString>
#include <QtCore/qnamespace.h>

// The list a command acts on.
enum class CommandList {
    None,
    Main,
    Detail,
    Active, // the detail list in the master-detail books, the main list elsewhere
    MainIfFocused, // the main list when it has the focus, otherwise the detail list
    Pressed, // the list in which the key was pressed
};

struct CommandChoice {
    RecordCommand command = RecordCommand::None;
    CommandList list = CommandList::None;
    friend bool operator==(const CommandChoice&, const CommandChoice&) = default;
};

// True for the codes whose toolbar commands act on the detail list (recipes, outputs, vitamin
// contents, substitutes, stock balances).
[[nodiscard]] bool IsMasterDetailCode(WindowState code);

// The key under which the toolbar runs an item of its print drop-down that has no command of its own.
inline constexpr char16_t PrintMenuItemKey[] = u"PrintVItem";

// The key an item of the print drop-down runs: its own when the code gives it a printout, otherwise
// PrintMenuItemKey.
[[nodiscard]] QString PrintMenuItemCommandKey(const QString& item, WindowState code);

// The command of a toolbar key; None for a key without a command in that code.
[[nodiscard]] CommandChoice ToolbarCommand(const QString& key, WindowState code);

// The command of a key pressed in a list; nothing while Shift, Ctrl or Alt is held.
[[nodiscard]] CommandChoice ListKeyCommand(int key, Qt::KeyboardModifiers modifiers, bool inDetail, WindowState code);

// The command of a double click on the main list.
[[nodiscard]] CommandChoice MainDoubleClickCommand(WindowState code, bool mainHasRows);

// Which editor opens the rows of a code for a command.
[[nodiscard]] RowEditor EditorOf(WindowState code, RecordCommand command = RecordCommand::EditRow);

// Whether the rows of a code's editor can be opened: the record card always can; another editor once
// its window's module has installed it (the reference window asks the installed editors).
using EditorInstalled = bool (*)(RowEditor);
[[nodiscard]] bool OnlyRecordCard(RowEditor editor);

// True when the program has the command the choice runs in a window of `code`: the window disables
// the buttons and menu entries of the others and its keys and double clicks leave them alone.
[[nodiscard]] bool CommandAvailable(
    const CommandChoice& choice, WindowState code, EditorInstalled installed = &OnlyRecordCard);

// True when the add, edit and copy commands of a code reach an editor that the program has.
[[nodiscard]] bool RowEditingAvailable(
    WindowState code, EditorInstalled installed = &OnlyRecordCard, RecordCommand command = RecordCommand::EditRow);
