/*
 * Keeps one program-wide set of callbacks and passes requests on to them, or runs the window
 * opener for the requests that need no callback. The Install functions fill the set; the matching
 * call takes its callback from there and falls back to a harmless answer when the slot is empty.
 * Openings for the card editor, the document editor and a list row travel as a pointer in a
 * session field, which gets its earlier value back when the call ends. The opening must therefore
 * outlive the call, and a window must not keep the pointer.
 */
#include "widgets/ui/WindowRequests.h"

#include "openings/CardEditorOpening.h"
#include "openings/DocumentOpening.h"
#include "openings/ListRowOpening.h"
#include "runstate/Session.h"
#include "widgets/ui/ChildWindow.h"
#include "widgets/ui/WindowOpener.h"

#include <QScopedValueRollback>
#include <map>

namespace {

// The answers the program installed when it composed its windows.
struct InstalledRequests {
    std::map<RowEditor, RowEditorOpening> rowEditors;
    RecordCardOpening recordCard;
    NewDayMenuOpening newDayMenu;
    CalculationCardPrinting calculationCard;
    PlanMenuPrinting planMenu;
};

InstalledRequests& installed()
{
    // Built at the first call, so an Install function works however early it is called.
    static InstalledRequests requests;
    return requests;
}

} // namespace

void InstallRowEditor(RowEditor editor, RowEditorOpening opening)
{
    // An empty function removes the editor instead of being stored, so an entry found in the map
    // can be called.
    if (opening)
        installed().rowEditors[editor] = std::move(opening);
    else
        installed().rowEditors.erase(editor);
}

bool RowEditorInstalled(RowEditor editor)
{
    // The record card has a slot of its own outside the map and counts as installed whether or not
    // that slot is filled.
    return editor == RowEditor::RecordCard || installed().rowEditors.count(editor) > 0;
}

bool OpenRowEditor(RowEditor editor, RowListWindow& window, RecordCommand command, QTreeView* list)
{
    const auto opening = installed().rowEditors.find(editor);
    if (opening == installed().rowEditors.end())
        return false;
    // A copy: the opening may install or remove editors while it runs.
    const RowEditorOpening open = opening->second;
    open(window, command, list);
    return true;
}

void InstallRecordCard(RecordCardOpening opening)
{
    installed().recordCard = std::move(opening);
}

CardResult OpenRecordCard(Session& session, const CardRequest& request, QWidget* parent)
{
    // Calls a copy, so the slot may be replaced while the card is open.
    if (const RecordCardOpening open = installed().recordCard)
        return open(session, request, parent);
    CardResult result;
    // With no card installed the caller gets its own record back, and the defaults of CardResult
    // for the rest.
    result.RecordId = request.RecordId;
    return result;
}

bool AskTechCardPrintOptions(Session& session, bool planMenu, QWidget* parent)
{
    CardRequest options;
    options.CurrentWindowState = WindowState::PrintParameters;
    options.RecordId = 1;
    options.PrintOptionPreset = 3;
    options.PlanMenuCardsPrint = planMenu;
    return OpenRecordCard(session, options, parent).DialogResult;
}

void OpenCardEditor(Session& session, WindowOpener& opener, CardEditorOpening& opening)
{
    const bool card = opening.kind == WindowState::TechCardEditor;
    // A group given by the caller wins; without one the editor starts from the last category used.
    if (card && !opening.PresetGroup)
        opening.PresetGroup = session.LastCardCategory;
    // Cleared first, so an editor that closes without answering does not leave an old true behind.
    opening.DialogResult = false;
    {
        QScopedValueRollback<CardEditorOpening*> exchange(session.CardEditorExchange, &opening);
        // Only the exchange pointer is rolled back; the session keeps this code after the return.
        session.CurrentWindowState = opening.kind;
        opener.OpenTableWindow();
    }
    // The editor may have changed the group. With 5 remembered and no preset it starts at 5; if it
    // leaves 7, then 7 is remembered, and no group is remembered as 0.
    if (card)
        session.LastCardCategory = opening.PresetGroup.value_or(0);
}

void OpenListAtRow(Session& session, WindowOpener& opener, WindowState code, const ListRowOpening& opening)
{
    // bringForward reads this pointer for a window that is already open, so it must be set before
    // the opener runs.
    QScopedValueRollback<const ListRowOpening*> exchange(session.ListRowExchange, &opening);
    session.CurrentWindowState = code;
    opener.OpenTableWindow();
}

void OpenListLanding(Session& session, WindowOpener& opener, WindowState code, const ListLanding& landing)
{
    session.CurrentWindowState = code;
    QWidget* window = opener.OpenTableWindow();
    // The opener gives null when no window serves the code or a modal one has already closed; the
    // landing is then dropped.
    if (ChildWindow* child = window ? childWindowOf(window) : nullptr)
        child->landAtNextActivation(landing);
}

bool OpenDocumentEditor(Session& session, WindowOpener& opener, DocumentOpening& opening)
{
    QScopedValueRollback<DocumentOpening*> exchange(session.DocumentExchange, &opening);
    opening.DialogResult = false;
    // The return value tells whether the editor opened. What the person did there is in the
    // opening's DialogResult.
    return opener.OpenDialog(WindowKind::DocumentEditor);
}

void InstallNewDayMenu(NewDayMenuOpening opening)
{
    installed().newDayMenu = std::move(opening);
}

bool NewDayMenuFromPlan(
    Session& session, WindowOpener& opener, DocumentOpening& opening, const std::function<void()>& refreshJournal)
{
    if (const NewDayMenuOpening open = installed().newDayMenu)
        return open(session, opener, opening, refreshJournal);
    return false;
}

void InstallCalculationCardPrinting(CalculationCardPrinting printing)
{
    installed().calculationCard = std::move(printing);
}

bool PrintDishCalculationCard(Session& session, QWidget* owner, qint64 dish)
{
    const CalculationCardPrinting print = installed().calculationCard;
    if (!print)
        return false;
    print(session, owner, dish);
    // True means the request was handed over, not that something was printed.
    return true;
}

void InstallPlanMenuPrinting(PlanMenuPrinting printing)
{
    installed().planMenu = std::move(printing);
}

bool PrintPlanMenu(Session& session, QWidget* owner, const PlanMenuPrintRequest& request)
{
    const PlanMenuPrinting print = installed().planMenu;
    if (!print)
        return false;
    print(session, owner, request);
    // As with the calculation card, true says that a printing function ran, not how it ended.
    return true;
}
