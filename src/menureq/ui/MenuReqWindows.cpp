/*
 * Connects the menu-requirement window with the journals and the day menu: it registers the
 * window's factory and the row commands, and opens the window on a prepared working copy. Each way
 * in first obtains a copy, which openCopy turns into an opening; OpenMenuReqWindow then lends that
 * opening to the factory through the session for the length of one call. The callbacks registered
 * here hold the opener in a QPointer, which turns null when the opener is destroyed.
 */
#include "menureq/ui/MenuReqWindows.h"

#include "common/Prompt.h"
#include "menureq/MenuReqFromDayMenu.h"
#include "menureq/MenuReqOpening.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/ui/frmHPos.h"
#include "openings/DocumentOpening.h"
#include "runstate/Session.h"
#include "sql/ListCodes.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Shows the write-off of expired lots made before a menu-requirement, for execution.
std::function<void(qint64)> writeOffShower(Session& session, WindowOpener& opener)
{
    // The function keeps references, so it may be called only while both the session and the
    // opener live.
    return [&session, &opener](qint64 writeOff) {
        DocumentOpening opening;
        opening.kind = WindowState::WriteOffs;
        opening.RecordId = writeOff;
        OpenDocumentEditor(session, opener, opening);
    };
}

bool openCopy(Session& session, WindowOpener& opener, const std::optional<MenuReqCopy>& copy)
{
    // No copy means the preparation stopped, and no window is tried.
    if (!copy)
        return false;
    MenuReqOpening opening;
    opening.dayMenu = copy->dayMenuId;
    opening.savedMenuReqId = copy->menuReqId;
    opening.copy = *copy;
    return OpenMenuReqWindow(session, opener, opening);
}

// The journal's add command: the day menu is chosen first.
void addFromJournal(Session& session, WindowOpener& opener)
{
    Prompt& prompt = *session.prompt;
    const ListResult menus = ListItems(session.db(), ListCode::ListDayMenus, {});
    if (menus.failed) {
        prompt.message(ListReadFailedText(u"меню на день"_s), Prompt::Icon::Warning);
        return;
    }
    if (menus.items.isEmpty()) {
        prompt.message(u"Нет документов меню на день. Создание меню-требования невозможно."_s, Prompt::Icon::Warning);
        return;
    }
    const std::optional<qint64> chosen = prompt.chooseItem(u"Едокрон"_s, u"Выберите меню на день:"_s, menus.items);
    // A cancelled choice ends silently, while a chosen entry whose value is -1 gets a message.
    if (!chosen)
        return;
    if (*chosen == -1) {
        prompt.message(u"Не был выбран план-меню. Меню на день не создано."_s, Prompt::Icon::Warning);
        return;
    }
    static_cast<void>(EnterDayMenuRequirement(session, opener, *chosen)); // refusals were told
}

} // namespace

void RegisterMenuReqWindows(Session& programSession, WindowOpener& opener)
{
    QPointer<WindowOpener> at = &opener;
    // The day menu's OK has settled the day menu's status already.
    programSession.EnterDayMenuRequirement = [&programSession, at](qint64 dayMenu) {
        return at && EnterDayMenuRequirement(programSession, *at, dayMenu, DayMenuStatus::Unchanged);
    };
    // With the opener gone there is no window left to close, which counts as success.
    programSession.CloseMenuReqWindows = [at] { return !at || at->CloseWindows(WindowState::MenuRequirementWindow); };
    opener.registerWindow(WindowKind::MenuRequirement, [at](Session& session) -> QWidget* {
        // The opening arrives through the session, because the factory receives nothing else;
        // without it there is no working copy to show.
        if (!session.MenuReqExchange)
            return nullptr;
        return new frmHPos(session, at, *session.MenuReqExchange);
    });
    InstallRowEditor(RowEditor::MenuRequirement, [at](RowListWindow& window, RecordCommand command, QTreeView* list) {
        if (!at)
            return;
        Session& session = window.session();
        // In this journal the handler does the same whatever the command is.
        if (window.windowState() == WindowState::DayMenus) {
            // "Ввести на основании" of the day-menu journal.
            if (const qint64 dayMenu = window.selectedRowKey(list); dayMenu > 0)
                static_cast<void>(EnterDayMenuRequirement(session, *at, dayMenu)); // refusals were told
            else
                session.prompt->message(u"Нет документов для выполнения данной функции. Сначала выберите документ."_s,
                    Prompt::Icon::Warning);
            return;
        }
        if (command == RecordCommand::AddRow) {
            addFromJournal(session, *at);
            return;
        }
        // Edit, copy and the double click open the selected menu-requirement.
        const qint64 menuReq = window.selectedRowKey(list);
        if (menuReq <= 0)
            return;
        static_cast<void>(
            openCopy(session, *at, EnterSavedMenuRequirement(session, menuReq, writeOffShower(session, *at))));
    });
}

bool OpenMenuReqWindow(Session& session, WindowOpener& opener, const MenuReqOpening& opening)
{
    // The rollback restores the former pointer on every way out, so the session does not keep the
    // address of an opening that has gone. The window therefore has to take its values from it
    // while it is being constructed, as frmHPos does.
    QScopedValueRollback<const MenuReqOpening*> exchange(session.MenuReqExchange, &opening);
    session.CurrentWindowState = WindowState::MenuRequirementWindow;
    if (opener.OpenTableWindow())
        return true;
    // The window clears its working copy when it closes; when none opened, that has to happen
    // here.
    static_cast<void>(ClearMenuReqWorkingCopy(*session.db(), opening.copy.workId)); // logged; emptied at exit
    return false;
}

bool EnterDayMenuRequirement(Session& session, WindowOpener& opener, qint64 dayMenu, DayMenuStatus status)
{
    return openCopy(session, opener, EnterMenuRequirement(session, dayMenu, writeOffShower(session, opener), status));
}
