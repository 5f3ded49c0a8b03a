// The opening of an analysis window (frmRashod): what it analyses, handed over while the window
// opener makes it. The window keeps its own copy.
#pragma once

#include <QtGlobal>

struct AnalysisOpening {
    // The menu type of a plan-menu analysis.
    qint64 MenuType = 0;
    // The day menu whose products are calculated (the products analysis of a day menu).
    qint64 DayMenu = 0;
};
