/*
 * Connects toolbar buttons and list events of the reference windows to the code that runs their
 * commands. InstallReferenceCommands registers the handlers; each event is turned into a
 * CommandChoice, and a short-lived Commands object finds the list it concerns and offers the
 * command to one part after another. The handlers share the window opener through a QPointer,
 * which becomes null when the opener is destroyed, so they can outlive it.
 */
#include "reference/ui/ReferenceCommands.h"

#include "reference/RecordCommands.h"
#include "reference/ui/CalculationCardPrint.h"
#include "reference/ui/PlanMenuPrintCommands.h"
#include "reference/ui/ReferenceCommandContext.h"
#include "reference/ui/ReferenceCopyCommands.h"
#include "reference/ui/ReferenceDeleteCommands.h"
#include "reference/ui/ReferenceImportCommands.h"
#include "reference/ui/ReferencePrintCommands.h"
#include "reference/ui/ReferenceRowCommands.h"
#include "reference/ui/frmSprav.h"
#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "widgets/ui/WindowOpener.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

using namespace ReferenceUi;

// Hands a command to the part that runs it: rows, copies, print, import or delete; the focus keys here.
class Commands {
public:
    // Built anew for each event, so code is the book the window shows at that moment.
    Commands(frmSprav& window, WindowOpener* opener)
        : w(window)
        , m_opener(opener)
        , code(window.windowState())
    {
    }

    // Offers the command to the parts in a fixed order until one knows it. Each if tests whether
    // the part gave an answer at all, not whether the answer is true: a part that returns false
    // has recognised the command but not run it, and the search ends there.
    bool run(const CommandChoice& choice, QTreeView* pressedIn)
    {
        QTreeView* list = listOf(choice.list, pressedIn);
        if (const Handled rows = RunRowCommand(w, m_opener, choice.command, list))
            return *rows;
        if (const Handled copied = RunCopyCommand(w, choice.command))
            return *copied;
        if (const Handled print = RunPrintCommand(w, choice.command))
            return *print;
        if (const Handled import = RunImportCommand(w, choice.command))
            return *import;
        if (const Handled deleted = RunDeleteCommand(w, choice.command, list))
            return *deleted;
        // Reached only when no part knew the command.
        switch (choice.command) {
        case RecordCommand::FocusDetail:
            w.detailList()->setFocus();
            return true;
        case RecordCommand::FocusMain:
            w.mainList()->setFocus();
            return true;
        case RecordCommand::FocusFilter:
            w.filterCombo()->setFocus();
            return true;
        default:
            // The other commands come with their own services.
            return false;
        }
    }

private:
    // Turns the list named by a command into the actual view.
    QTreeView* listOf(CommandList which, QTreeView* pressedIn) const
    {
        switch (which) {
        case CommandList::Detail:
            return w.detailList();
        case CommandList::Active:
            // In a master-detail book the command goes to the detail rows, in other books to the
            // main list.
            return IsMasterDetailCode(code) ? w.detailList() : w.mainList();
        case CommandList::MainIfFocused:
            // The detail list is the answer whenever the main one lacks the focus, even if the
            // focus is in neither.
            return w.mainList()->hasFocus() ? w.mainList() : w.detailList();
        case CommandList::Pressed:
            // A toolbar button passes no pressed list, and the main list then stands in.
            return pressedIn ? pressedIn : w.mainList();
        default:
            return w.mainList();
        }
    }

    frmSprav& w;
    WindowOpener* m_opener;
    WindowState code;
};

} // namespace

// Registers the row editors, the two printing callbacks and the two window handlers; the handlers
// are set on the class, so they receive the window concerned as an argument.
void InstallReferenceCommands(WindowOpener* opener)
{
    // The windows a command opens go through the program's opener, for as long as it lives.
    const QPointer<WindowOpener> held(opener);
    InstallRowEditors(opener);
    InstallCalculationCardPrinting([](Session& session, QWidget* owner, qint64 dish) {
        static_cast<void>(AskCalculationCard(session, owner, dish)); // it opens what it saved
    });
    InstallPlanMenuPrinting([](Session& session, QWidget* owner, const PlanMenuPrintRequest& request) {
        static_cast<void>(RunPlanMenuPrintout(session, owner, request)); // it opens what it saved
    });
    frmSprav::setCommandHandler([held](frmSprav& window, const QString& key) {
        // The button's caption (its tool tip; a drop-down entry's text), then the window's.
        const QAction* button = window.findChild<QAction*>(key);
        // Without an action of that name the key itself goes into the log.
        window.session().log().write(QStringLiteral("Кнопка тулбара ") + (button ? button->text() : key)
            + QStringLiteral(" (") + window.windowTitle() + QStringLiteral(")"));
        return Commands(window, held).run(ToolbarCommand(key, window.windowState()), nullptr);
    });
    frmSprav::setListEventHandler([held](frmSprav& window, const frmSprav::ListEvent& event) {
        QTreeView* pressedIn = event.inDetail ? window.detailList() : window.mainList();
        // A double click is resolved by the book and by whether the main list has rows; a key by
        // its modifiers and the list it was pressed in.
        const CommandChoice choice = event.doubleClick
            ? MainDoubleClickCommand(window.windowState(), window.mainList()->model()->rowCount() > 0)
            : ListKeyCommand(event.key, event.modifiers, event.inDetail, window.windowState());
        // A key or double click runs only what the window's buttons and menus would run.
        if (!window.commandEnabled(choice) || !window.mayRun(choice))
            return false;
        return Commands(window, held).run(choice, pressedIn);
    });
}

// Accepts a null list and answers 0 for it, the same as for a list with nothing selected.
qint64 SelectedRowKey(QTreeView* list)
{
    return list ? selectedKey(list) : 0;
}
