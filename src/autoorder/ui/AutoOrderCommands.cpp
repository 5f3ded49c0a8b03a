/*
 * Puts the parameters dialog behind a main menu command and starts the reminder check once that
 * dialog has saved. The check receives two callbacks: one opens a write-off, the other composes
 * the order and opens it if it was created. The lambdas hold the host by reference, so it must
 * outlive the registered command.
 */
#include "autoorder/ui/AutoOrderCommands.h"

#include "autoorder/AutoOrder.h"
#include "autoorder/ui/frmAvtPrich.h"
#include "openings/DocumentOpening.h"
#include "runstate/Session.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/WindowRequests.h"

namespace {

void showDocument(CommandHost& host, WindowState kind, qint64 id)
{
    DocumentOpening opening;
    opening.kind = kind;
    opening.RecordId = id;
    static_cast<void>(OpenDocumentEditor(host.commandSession(), host.opener(), opening)); // it tells its failures
}

void runAutoOrder(CommandHost& host)
{
    Session& session = host.commandSession();
    // Runs modally inside the composition, for a pass that needs its first day; nullopt tells
    // ComposeAutoOrder that the person cancelled.
    const AutoOrderResult result = ComposeAutoOrder(session, [&host, &session](const AutoOrderPass& pass) {
        FrmDay dialog(session, pass, host.commandOwner());
        return dialog.exec() == QDialog::Accepted ? std::optional<qint64>(dialog.day()) : std::nullopt;
    });
    if (result.outcome == AutoOrderResult::Outcome::Created)
        showDocument(host, WindowState::Orders, result.orderId);
}

} // namespace

void RegisterAutoOrderCommands(CommandHost& host)
{
    host.setCommand(QStringLiteral("mnuAvtPrich"), [&host] {
        Session& session = host.commandSession();
        session.log().write(QStringLiteral("Открытие параметров заказа"));
        bool saved = false;
        {
            // The block destroys the dialog before the check can open other windows, so its answer
            // is copied out first.
            frmAvtPrich dialog(session, host.commandOwner());
            if (!dialog.loaded())
                return;
            dialog.exec();
            saved = dialog.saved();
        }
        if (!saved)
            return;
        AutoOrderCheck(session,
            { [&host](qint64 writeOff) { showDocument(host, WindowState::WriteOffs, writeOff); },
                [&host] { runAutoOrder(host); } });
    });
}
