#include "cards/ui/CardEditorWindows.h"

#include "cards/ui/FrmProd.h"
#include "cards/ui/FrmSprav2.h"
#include "openings/CardEditorOpening.h"
#include "runstate/Session.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"

void RegisterCardEditorWindows(WindowOpener& opener)
{
    // A card whose row is missing has said so while loading and is not shown.
    opener.registerWindow(WindowKind::CardEditor, [](Session& session) -> QWidget* {
        if (!session.CardEditorExchange)
            return nullptr;
        auto* window = new FrmSprav2(session, *session.CardEditorExchange);
        if (window->loaded())
            return window;
        delete window;
        return nullptr;
    });
    opener.registerWindow(WindowKind::ProductCard, [](Session& session) -> QWidget* {
        if (!session.CardEditorExchange)
            return nullptr;
        auto* window = new FrmProd(session, *session.CardEditorExchange);
        if (window->loaded())
            return window;
        delete window;
        return nullptr;
    });
}

void RegisterCardEditorMenu(CommandHost& host)
{
    RegisterCardEditorWindows(host.opener());
    host.setCommand(QStringLiteral("mnuNovCard"), [&host] {
        CardEditorOpening opening;
        opening.PresetGroup = 0;
        OpenCardEditor(host.commandSession(), host.opener(), opening);
        // An open plan-menu shows the dishes' names and values: it shows the saved card too.
        if (opening.DialogResult)
            host.opener().RefreshWindows(WindowState::PlanMenu);
    });
}
