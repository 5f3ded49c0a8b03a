/*
 * Sends a plan-menu print request to the function that builds it, then passes the saved path on to
 * be opened. Printouts with prices or costs first need a costing from the person, and cancelling
 * it ends the request with an empty path.
 */
#include "reference/ui/PlanMenuPrintCommands.h"

#include "planmenu/PlanMenuPrintouts.h"
#include "reference/DishPrintouts.h"
#include "reference/ui/CalculationCardPrint.h"
#include "widgets/ui/PrintCommands.h"
#include "widgets/ui/WindowRequests.h"

QString RunPlanMenuPrintout(Session& session, QWidget* owner, const PlanMenuPrintRequest& request)
{
    using P = PlanMenuPrintout;
    const P p = request.printout;
    // Stays empty for the printouts without prices, and is handed on that way.
    std::optional<CalculationCosting> costing;
    if (p == P::ByDishesPriced || p == P::DishCosts || p == P::ByProductsPriced || p == P::ProductCosts) {
        costing = AskCalculationCosting(session, owner);
        if (!costing)
            return {};
    }
    QString path;
    switch (p) {
    case P::Tablet:
        path = PrintPlanMenuTablet(session, request.menuType, request.eaterType);
        break;
    case P::ByDishes:
    case P::ByDishesPriced:
    case P::DishCosts:
        // One function serves three printouts: ByDishes passes true and no costing, ByDishesPriced
        // true with a costing, DishCosts false with a costing. The products below follow the same
        // pattern.
        path = PrintPlanMenuByDishes(session, request.menuType, p != P::DishCosts, costing);
        break;
    case P::ByProducts:
    case P::ByProductsPriced:
    case P::ProductCosts:
        path = PrintPlanMenuByProducts(session, request.menuType, p != P::ProductCosts, costing);
        break;
    case P::TechCards:
        path = PrintTechnologicalCards(session, request.dishes, request.menuType);
        break;
    }
    OpenSavedForm(session, path);
    return path;
}
