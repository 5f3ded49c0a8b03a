/*
 * Calls the registration of each dish and menu rule group.
 */
#include "recordcard/rules/DishRuleGroups.h"
#include "recordcard/rules/RuleGroups.h"

void RegisterDishAndMenuRules()
{
    RegisterEaterTypeRules();
    RegisterRecipeRules();
    RegisterDishOutputRules();
    RegisterMenuTypeRules();
}
