/*
 * Tells the window opener how to build the document editor and the day-menu dialog, and supplies
 * the step that makes a new day menu from the plan. Both factories take their opening from
 * session.DocumentExchange and yield null when it is unset. The new-menu step runs the dialog,
 * builds the menu from its answer and then opens the editor on the result.
 */
#include "documents/ui/DocumentWindows.h"

#include "common/Prompt.h"
#include "documents/DayMenuFromPlan.h"
#include "documents/ui/FrmDayMenu.h"
#include "documents/ui/frmPFSch.h"
#include "openings/DocumentOpening.h"
#include "runstate/Session.h"
#include "widgets/ui/WindowOpener.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

bool newDayMenuFromPlan(
    Session& session, WindowOpener& opener, DocumentOpening& opening, const std::function<void()>& refreshJournal)
{
    DocumentOpening answer;
    {
        // The dialog writes its answer through session.DocumentExchange, so that points at the
        // local answer here; the previous pointer is back when the block ends, on the early return
        // too.
        QScopedValueRollback<DocumentOpening*> exchange(session.DocumentExchange, &answer);
        if (!opener.OpenDialog(WindowKind::DayMenuDialog) || !answer.DialogResult)
            return false;
    }
    Prompt& prompt = *session.prompt;
    if (answer.ChosenDayMenus.isEmpty()) {
        prompt.message(
            u"Для типов довольствующихся, стоящих на питании, не найдены плановые меню."_s, Prompt::Icon::Warning);
        return false;
    }
    prompt.status(u"Идет заполнение меню на день..."_s);
    const Documents::DayMenuBuild built
        = Documents::BuildDayMenuFromPlan(session, answer.ChosenDayMenus, session.today());
    if (built.failed) {
        prompt.message(u"Не удалось заполнить меню на день."_s, Prompt::Icon::Warning);
        prompt.status(u"Готово"_s);
        return false;
    }
    if (const QString skipped = Documents::SkippedDishesText(built.skipped); !skipped.isEmpty())
        prompt.message(skipped, Prompt::Icon::Information);
    // The menu is already built, so the journal is refreshed before the editor opens and whether
    // or not it does.
    if (refreshJournal)
        refreshJournal();
    opening.kind = WindowState::DayMenus;
    opening.RecordId = built.dayMenu;
    opening.CopyMode = false;
    opening.DayMenuTitle = built.menuTypesWithoutPlan;
    opening.CurrentMenuTypeId = built.lastMenuType;
    const bool opened = OpenDocumentEditor(session, opener, opening);
    prompt.status(u"Готово"_s);
    return opened;
}

} // namespace

void RegisterDocumentWindows(WindowOpener& opener)
{
    opener.registerWindow(WindowKind::DocumentEditor, [](Session& session) -> QWidget* {
        if (!session.DocumentExchange)
            return nullptr;
        auto* window = new frmPFSch(session, *session.DocumentExchange);
        // The window was created without a parent, so one that did not load has to be deleted
        // here.
        if (!window->loaded()) {
            delete window;
            return nullptr;
        }
        return window;
    });
    opener.registerWindow(WindowKind::DayMenuDialog, [](Session& session) -> QWidget* {
        if (!session.DocumentExchange)
            return nullptr;
        return new FrmDayMenu(session, *session.DocumentExchange);
    });
    InstallNewDayMenu(&newDayMenuFromPlan);
}
