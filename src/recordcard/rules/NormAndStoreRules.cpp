/*
 * Links window modes to the rules that run when their cards are saved. RegisterNormAndStoreRules
 * first adds the common record check, then the rules for norms, vitamins, seasons, store lines and
 * menu-requirement cells. Some modes share one rule object, so anything such an object remembers
 * between calls is common to its modes.
 */
#include "common/WindowState.h"
#include "recordcard/RecordRule.h"
#include "recordcard/rules/MenuReqCellRule.h"
#include "recordcard/rules/NormRules.h"
#include "recordcard/rules/RecordChecks.h"
#include "recordcard/rules/RuleGroups.h"
#include "recordcard/rules/SeasonAndVolumeRules.h"
#include "recordcard/rules/StockLotRule.h"
#include "recordcard/rules/StoreLineRules.h"

namespace {

// The pointer is taken by value: a shared rule is copied in and stays usable for the next mode,
// while a temporary is simply moved on.
void add(WindowState mode, std::shared_ptr<RecordRule> rule)
{
    RecordRules::add(mode, std::move(rule));
}

} // namespace

void RegisterNormAndStoreRules()
{
    // The record check of every mode that has one comes first among the mode's rules of this group.
    const auto check = std::make_shared<RecordCheck>();
    // The check itself supplies the list of modes, so a new one is added there, not here.
    for (WindowState mode : RecordCheck::modes())
        RecordRules::add(mode, check);

    add(WindowState::Norms, std::make_shared<NormGroupRule>());
    add(WindowState::Substitutions, std::make_shared<ReplacementRule>());
    add(WindowState::VitaminContents, std::make_shared<VitaminContentRule>());
    const auto vitamins = std::make_shared<VitaminRowsRule>();
    add(WindowState::Products, vitamins);
    add(WindowState::PhysiologicalNorms, vitamins);

    add(WindowState::SeasonalLosses, std::make_shared<SeasonPeriodRule>());
    const auto exactOrInterval = std::make_shared<ExactOrIntervalRule>();
    add(WindowState::DishVolumes, exactOrInterval);
    add(WindowState::NutrientDistributionShares, exactOrInterval);

    const auto storeLines = std::make_shared<StoreLineRule>();
    for (WindowState mode :
        { WindowState::Expenses, WindowState::Receipts, WindowState::WriteOffs, WindowState::Orders })
        add(mode, storeLines);
    add(WindowState::DayMenus, std::make_shared<DayMenuLineRule>());
    add(WindowState::StockLots, std::make_shared<StockLotRule>());

    // One object can serve both modes because it has no fields and chooses its path by the mode of
    // the save.
    const auto cells = std::make_shared<MenuReqCellRule>();
    add(WindowState::MenuReqEaterTypes, cells);
    add(WindowState::MenuReqLines, cells);
}
