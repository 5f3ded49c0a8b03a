#include "recordcard/RecordRule.h"
#include "recordcard/rules/RuleGroups.h"

void RegisterSmallBookRules()
{
}
