// How a window asks for a window of another folder: a kind and a request, answered by the window's own
// folder, which installs its answer when the program composes its windows. No window includes the
// window of another folder, so a change to one window does not ripple into the others.
#pragma once

#include "common/WindowState.h"
#include "openings/CardRequest.h"
#include "openings/RecordCommand.h"

#include <QList>
#include <functional>

class QTreeView;
class QWidget;
class Session;
class WindowOpener;
struct CardEditorOpening;
struct DocumentOpening;
struct ListLanding;
struct ListRowOpening;

// What an editor of another folder needs of the list window whose rows it opens.
class RowListWindow {
public:
    virtual ~RowListWindow() = default;

    virtual Session& session() const = 0;
    virtual WindowState windowState() const = 0;
    virtual QTreeView* mainList() const = 0;
    // The id of the list's selected row; 0 when none is selected.
    virtual qint64 selectedRowKey(QTreeView* list) const = 0;
    // The window itself, as the owner of the dialogs an editor shows.
    virtual QWidget* windowWidget() = 0;
};

// How an editor other than the record card (the card editors, the document editor, the
// menu-requirement window, the day menu from plan-menus) opens the rows of its codes for the add,
// edit and copy commands and the dishes book's double click; `list` is the list the command acts on.
// The editor's own module installs it. Until then those commands are disabled whichever way they
// are reached; once it is installed they are enabled and run it.
using RowEditorOpening = std::function<void(RowListWindow& window, RecordCommand command, QTreeView* list)>;
void InstallRowEditor(RowEditor editor, RowEditorOpening opening);
// True for the record card and for every editor installed.
[[nodiscard]] bool RowEditorInstalled(RowEditor editor);
// Runs the installed editor; false when none is installed.
bool OpenRowEditor(RowEditor editor, RowListWindow& window, RecordCommand command, QTreeView* list);

// The record card: shows the card of the request modally over `parent` and returns what it did. The
// record card's folder installs it; until then nothing opens and the result is the request's record.
using RecordCardOpening = std::function<CardResult(Session&, const CardRequest&, QWidget* parent)>;
void InstallRecordCard(RecordCardOpening opening);
CardResult OpenRecordCard(Session& session, const CardRequest& request, QWidget* parent = nullptr);
// The print options of the technological cards (the organisation's first row), third choice preset; true
// when the person stored them. `planMenu` offers the plan-menu's choices of dishes.
[[nodiscard]] bool AskTechCardPrintOptions(Session& session, bool planMenu, QWidget* parent);

// Opens the card editor of the opening's kind modally (an open one of the same card is brought forward)
// and returns when it has closed; the opening then holds its result. Sets the session's
// CurrentWindowState to the editor's code.
void OpenCardEditor(Session& session, WindowOpener& opener, CardEditorOpening& opening);

// Opens (or brings forward and re-activates) the list window of `code` on the opening's row.
void OpenListAtRow(Session& session, WindowOpener& opener, WindowState code, const ListRowOpening& opening);

// Opens (or brings forward) the list window of `code`, which lands as `landing` says at its next
// activation: the one its coming to the front starts.
void OpenListLanding(Session& session, WindowOpener& opener, WindowState code, const ListLanding& landing);

// Opens the document editor modally for the opening (kind, record, copy) and returns when it has
// closed; the opening then holds its result. False when it could not be opened.
bool OpenDocumentEditor(Session& session, WindowOpener& opener, DocumentOpening& opening);

// The add command of the day-menu journal: asks the creation dialog, writes the day menu from the
// plan-menus, calls `refreshJournal` and opens the day menu in the editor. The opening holds the
// editor's result; false when the dialog was cancelled or nothing could be made. The document
// editor's folder installs it.
using NewDayMenuOpening = std::function<bool(
    Session&, WindowOpener&, DocumentOpening& opening, const std::function<void()>& refreshJournal)>;
void InstallNewDayMenu(NewDayMenuOpening opening);
bool NewDayMenuFromPlan(
    Session& session, WindowOpener& opener, DocumentOpening& opening, const std::function<void()>& refreshJournal);

// The calculation card of a dish, asked for and printed over `owner` (the windows of other folders
// offer it too). The reference books' folder installs it; until then nothing is printed.
using CalculationCardPrinting = std::function<void(Session&, QWidget* owner, qint64 dish)>;
void InstallCalculationCardPrinting(CalculationCardPrinting printing);
// False when none is installed.
bool PrintDishCalculationCard(Session& session, QWidget* owner, qint64 dish);

// The printouts of the plan-menu window: the tablet, by dishes and by products (each after the published
// layouts, with and without the prices of the calculation card, or their costs alone), and the
// technological cards of the chosen dishes. The reference books' folder installs them; until then nothing
// is printed.
enum class PlanMenuPrintout {
    Tablet,
    ByDishes,
    ByDishesPriced,
    DishCosts,
    ByProducts,
    ByProductsPriced,
    ProductCosts,
    TechCards,
};
struct PlanMenuPrintRequest {
    PlanMenuPrintout printout = PlanMenuPrintout::ByDishes;
    qint64 menuType = 0;
    // The tablet's type of eaters; 0 for none.
    qint64 eaterType = 0;
    // The technological cards to print.
    QList<qint64> dishes;
};
using PlanMenuPrinting = std::function<void(Session&, QWidget* owner, const PlanMenuPrintRequest&)>;
void InstallPlanMenuPrinting(PlanMenuPrinting printing);
// False when none is installed.
bool PrintPlanMenu(Session& session, QWidget* owner, const PlanMenuPrintRequest& request);
