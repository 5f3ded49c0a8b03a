#include "widgets/WindowOpenPlan.h"

#include "openings/CardEditorOpening.h"
#include "runstate/Session.h"
#include "sql/TableRegistry.h"

WindowOpenPlan planWindowOpen(WindowState state, const Session& session, const WindowOpenRequest& request)
{
    WindowOpenPlan plan;
    switch (state) {
    case WindowState::ProductCalculation:
        plan.kind = WindowKind::Analysis;
        plan.modal = true;
        break;
    case WindowState::NutrientAnalysis:
    case WindowState::DistributionAnalysis:
    case WindowState::RepeatsAnalysis:
    case WindowState::ProductsAnalysis:
        // Each analysis is a new window, even beside one of the same mode.
        plan.kind = WindowKind::Analysis;
        plan.reuseOpen = false;
        break;
    case WindowState::TechCardEditor:
        plan.kind = WindowKind::CardEditor;
        plan.modal = true;
        plan.record = session.CardEditorExchange ? session.CardEditorExchange->RecordId : 0;
        // A new card (id 0) is never one that is already open.
        plan.reuseOpen = plan.record != 0;
        break;
    case WindowState::ProductCardEditor:
        // The product card is always opened afresh.
        plan.kind = WindowKind::ProductCard;
        plan.modal = true;
        plan.reuseOpen = false;
        break;
    case WindowState::PlanMenu:
        plan.kind = WindowKind::PlanMenu;
        break;
    case WindowState::MenuRequirementWindow:
        // Each menu-requirement window works on its own working copy: never reused.
        plan.kind = WindowKind::MenuRequirement;
        plan.reuseOpen = false;
        break;
    case WindowState::StockLots:
    case WindowState::Receipts:
        plan.modal = request.ShortageFound;
        plan.modalWhenFound = request.ShortageFound;
        break;
    default:
        break;
    }
    return plan;
}

QString windowOpenLogText(WindowState state)
{
    return QStringLiteral("Открытие окна ") + TableRegistry::TableListCaptions(state) + QStringLiteral(" (")
        + QString::number(stateNumber(state)) + QLatin1Char(')');
}
