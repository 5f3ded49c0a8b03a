// The rule files of dishes, menus and types of eaters; RegisterDishAndMenuRules calls each once.
#pragma once

// Recipe lines (4).
void RegisterRecipeRules();
// Technological cards (2), one output (5), the outputs of a dish category (51).
void RegisterDishOutputRules();
// Menu types (35), planned days (31), the diet links of a dish (43).
void RegisterMenuTypeRules();
// A new or copied type of eaters (3).
void RegisterEaterTypeRules();
