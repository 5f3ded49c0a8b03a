// The plan-menu window's printouts as the person asks for them: the priced ones after the calculation
// card's choice of date and prices, the technological cards of the dishes given; then the saved form
// opened when the settings say so.
#pragma once

#include <QString>

class QWidget;
class Session;
struct PlanMenuPrintRequest;

// Makes the printout of the request; the saved file's path, or empty (cancelled, or the reason said).
QString RunPlanMenuPrintout(Session& session, QWidget* owner, const PlanMenuPrintRequest& request);
