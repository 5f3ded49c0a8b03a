// The groups of per-mode save rules; RegisterRecordRules calls each once.
#pragma once

// Small reference books and the dialog cards (units, currencies, print options, the find card).
void RegisterSmallBookRules();
// Types of eaters, recipes, technological cards and outputs, menu types, planned days, diet links.
void RegisterDishAndMenuRules();
// Norms, replacements, vitamins, seasonal losses, volumes, store lines, day-menu lines, menu-requirement cells.
void RegisterNormAndStoreRules();
