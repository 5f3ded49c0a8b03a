// The rule files of dishes, menus and types of eaters; RegisterDishAndMenuRules calls each once.
#pragma once

// Recipe lines (Recipes).
void RegisterRecipeRules();
// Technological cards (Dishes), one output (Outputs), the outputs of a dish category (CategoryOutputs).
void RegisterDishOutputRules();
// Menu types (MenuTypes), planned days (PlannedDays), the diet links of a dish (DishDiets).
void RegisterMenuTypeRules();
// A new or copied type of eaters (EaterTypes).
void RegisterEaterTypeRules();
