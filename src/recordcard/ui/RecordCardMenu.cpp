/*
 * Binds the organisation menu command to the record card: choosing it logs the opening, then runs
 * the card modally on the row whose id InfValue gives for IDLU.
 */
#include "recordcard/ui/RecordCardMenu.h"

#include "recordcard/ui/frmSD1.h"
#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "widgets/ui/CommandHost.h"

void RegisterRecordCardMenu(CommandHost& host)
{
    // "Организация": the card of the organisation's data, the first INF row.
    host.setCommand(QStringLiteral("mnuUchr"), [&host] {
        Session& session = host.commandSession();
        session.log().write(QStringLiteral("Открытие окна Данные организации"));
        CardRequest request;
        request.CurrentWindowState = WindowState::Organisation;
        request.RecordId = InfValue(session.db(), QStringLiteral("IDLU")).id();
        request.CopyMode = false;
        // The result is dropped on purpose, as nothing here follows from a save.
        static_cast<void>(openRecordCard(session, request, host.commandOwner()));
    });
}
