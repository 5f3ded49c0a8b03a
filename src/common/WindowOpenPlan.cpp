#include "common/WindowOpenPlan.h"

#include "app/TableRegistry.h"
#include "common/Session.h"

WindowOpenPlan planWindowOpen(int code, const Session& session)
{
    WindowOpenPlan plan;
    switch (code) {
    case 33:
        plan.kind = WindowKind::Analysis;
        plan.modal = true;
        break;
    case 51:
    case 60:
    case 61:
    case 70:
        // Each analysis is a new window, even beside one of the same mode.
        plan.kind = WindowKind::Analysis;
        plan.reuseOpen = false;
        break;
    case 54:
        plan.kind = WindowKind::CardEditor;
        plan.modal = true;
        plan.record = session.CurrentCardId;
        // A new card (id 0) is never one that is already open.
        plan.reuseOpen = session.CurrentCardId != 0;
        break;
    case 56:
        // The product card is always opened afresh.
        plan.kind = WindowKind::ProductCard;
        plan.modal = true;
        plan.reuseOpen = false;
        break;
    case 6:
        plan.kind = WindowKind::PlanMenu;
        break;
    case 50:
        // Each menu-requirement window works on its own working copy: never reused.
        plan.kind = WindowKind::MenuRequirement;
        plan.reuseOpen = false;
        break;
    case 19:
    case 24:
        plan.modal = session.ShortageFound;
        plan.modalWhenFound = session.ShortageFound;
        break;
    default:
        break;
    }
    return plan;
}

QString windowOpenLogText(int code)
{
    return QStringLiteral("Открытие окна ") + TableRegistry::TableListCaptions(code) + QStringLiteral(" (")
        + QString::number(code) + QLatin1Char(')');
}
