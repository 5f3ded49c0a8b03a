#include "cards/ui/CardEditorWindows.h"

#include "cards/ui/FrmProd.h"
#include "cards/ui/FrmSprav2.h"
#include "runstate/Session.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/WindowOpener.h"

void RegisterCardEditorWindows(WindowOpener& opener)
{
    // A card whose row is missing has said so while loading and is not shown.
    opener.registerWindow(WindowKind::CardEditor, [](Session& session) -> QWidget* {
        auto* window = new FrmSprav2(session);
        if (window->loaded())
            return window;
        delete window;
        return nullptr;
    });
    opener.registerWindow(WindowKind::ProductCard, [](Session& session) -> QWidget* {
        auto* window = new FrmProd(session);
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
        Session& session = host.commandSession();
        session.cardEditor.CurrentCardId = 0;
        session.cardEditor.PresetCardCategory = 0;
        session.cardEditor.CopyMode = false;
        session.cardEditor.DialogResult = false;
        host.openWindow(WindowState::TechCardEditor);
        // An open plan-menu shows the dishes' names and values: it shows the saved card too.
        if (session.cardEditor.DialogResult)
            host.opener().RefreshWindows(WindowState::PlanMenu);
    });
}
