// What every command of a reference window works on: the window, its session and its book, the list
// helpers the commands share, and the window opener the program installs them with. The commands themselves are
// split by what they do: ReferenceRowCommands (add, edit, copy, move, documents), ReferenceCopyCommands
// (one entry's rows to another), ReferencePrintCommands, ReferenceImportCommands and
// ReferenceDeleteCommands; ReferenceCommands hands each command to its part.
#pragma once

#include "common/Prompt.h"
#include "common/WindowState.h"
#include "openings/RecordCommand.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"

#include <QPointer>
#include <QString>
#include <optional>

class QTreeView;
class Session;
class frmSprav;

namespace ReferenceUi {

// The id of the list's row `row`; 0 outside the list.
qint64 rowKey(QTreeView* view, int row);
bool hasSelectedRow(QTreeView* view);
// The id of the selected row; 0 when none is selected or the row has no id.
qint64 selectedKey(QTreeView* view);
// Makes the row with `key` the only selected row; false when the list has none.
bool selectKey(QTreeView* view, qint64 key);
// The id of the filter's entry; 0 when the filter is hidden or nothing is chosen.
qint64 filterKey(const frmSprav& w);
// Puts the filter on `key` when it is listed and not chosen already; choosing refills the list.
void selectFilter(frmSprav& w, qint64 key);

// A command part's answer for a command: nullopt when the command is not its own, else whether it ran.
using Handled = std::optional<bool>;

class CommandContext {
public:
    // `windowOpener` opens the other windows; a command that would open one does nothing without it.
    explicit CommandContext(frmSprav& window, WindowOpener* windowOpener = nullptr);

protected:
    // The rows of a book whose editor the program does not have are left alone.
    bool openInEditor(RowEditor editor, RecordCommand command, QTreeView* list);
    Prompt::Answer ask(const QString& text);
    void warn(const QString& text, Prompt::Icon icon = Prompt::Icon::Warning);
    // Asks whether to open the book `book`; on Yes remembers this window's filter entry for it under
    // `settingCode` and opens it.
    void offerBook(const QString& text, WindowState book, WindowState settingCode);

    frmSprav& w;
    Session& session;
    WindowState code;
    QPointer<WindowOpener> opener;
};

} // namespace ReferenceUi
