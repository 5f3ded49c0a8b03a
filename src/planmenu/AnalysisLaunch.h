// The start of a plan-menu analysis: the menu type to analyse (asked of the person unless the caller
// gives it), the checks that the analysis has something to work on, and the window-state code of the
// analysis window to open.
#pragma once

#include "common/Prompt.h"
#include "common/WindowState.h"

#include <QString>
#include <functional>
#include <optional>

struct AnalysisOpening;
class Database;
class Session;

enum class PlanMenuAnalysis {
    Repeats, // dishes repeated within three days
    Products, // products by dishes
    Nutrients, // the plan-menu against the norms of nutrition
    Distribution, // nutrients and energy by meals
};

WindowState AnalysisWindowState(PlanMenuAnalysis kind);

// The action log lines written before the window opens and after it has opened.
QString AnalysisStartLogLine(PlanMenuAnalysis kind);
QString AnalysisEndLogLine(PlanMenuAnalysis kind);

// Settles the menu type (the caller's, or the one the person chooses, preselecting the last one chosen
// in any launcher, which is remembered), logs the start, checks the plan-menu (and the norms or the
// distribution of energy for those analyses), puts the menu type in `opening` and sets the session's
// CurrentWindowState. True when the analysis window is to be opened; false after a refusal was told
// or the choice was cancelled.
[[nodiscard]] bool PrepareAnalysis(
    Session& session, PlanMenuAnalysis kind, AnalysisOpening& opening, std::optional<qint64> menuType = {});

// Why the plan-menu window refuses an analysis of its menu type, told with its icon: the comparison with
// the norms needs the norms switched on (a switch that cannot be read refuses too), the distribution a
// plan-menu by meals. Nullopt: the analysis may start.
struct AnalysisRefusal {
    QString text;
    Prompt::Icon icon = Prompt::Icon::Warning;
};
[[nodiscard]] std::optional<AnalysisRefusal> PlanMenuAnalysisRefusal(
    Database* db, PlanMenuAnalysis kind, qint64 menuType);

// The whole start: prepares the analysis and, when it is to run, has `openWindow` open the window of the
// session's CurrentWindowState (its opening in the session's AnalysisExchange meanwhile), then logs the end. The main
// menu asks for the menu type; the plan-menu window gives its own.
void LaunchAnalysis(
    Session& session, PlanMenuAnalysis kind, std::optional<qint64> menuType, const std::function<void()>& openWindow);
