/*
 * Ties four menu commands to one launch path: each hands its analysis kind to LaunchAnalysis with
 * a callback that opens the table window. The window is registered with the opener before the
 * commands are set.
 */
#include "analysis/ui/AnalysisCommands.h"

#include "analysis/ui/frmRashod.h"
#include "common/Prompt.h"
#include "planmenu/AnalysisLaunch.h"
#include "runstate/Session.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/WindowOpener.h"

namespace {

void launch(CommandHost& host, PlanMenuAnalysis kind)
{
    // The callback holds the host by reference, so the host must outlive the launch.
    LaunchAnalysis(host.commandSession(), kind, std::nullopt, [&host] {
        static_cast<void>(host.opener().OpenTableWindow()); // the window shows itself; nothing to keep
    });
}

} // namespace

void RegisterAnalysisCommands(CommandHost& host)
{
    RegisterAnalysisWindow(host.opener());
    host.setCommand(QStringLiteral("mnuPM"), [&host] { launch(host, PlanMenuAnalysis::Nutrients); });
    host.setCommand(QStringLiteral("mnuPMPovtor"), [&host] { launch(host, PlanMenuAnalysis::Repeats); });
    host.setCommand(QStringLiteral("mnuAnKall"), [&host] { launch(host, PlanMenuAnalysis::Distribution); });
    host.setCommand(QStringLiteral("mnuAnProdCard"), [&host] {
        // The prompt may be null, and then the analysis starts without the status text.
        if (Prompt* prompt = host.commandSession().prompt)
            prompt->status(QStringLiteral("Идет анализ плана-меню..."));
        launch(host, PlanMenuAnalysis::Products);
    });
}
