// The window-state and list-code numbers are stored in user files and settings: each name keeps
// its number.
#include "common/WindowState.h"
#include "sql/ListCode.h"

#include <gtest/gtest.h>

namespace {

// Pins two enumerations to literal integers, one table of pairs and one test for each. Each test
// walks its table and converts every pair both ways, enumerator to number and number back to
// enumerator, so a renumbered enumerator or a conversion that has drifted from its opposite fails.
// The literals are written out here rather than derived from the enums, because a value computed
// from the enum would move along with it and hide the change. The two tests share no state and can
// run in any order.
struct StateCase {
    WindowState state;
    int number;
};

TEST(CodeNumbers, WindowStatesKeepTheirNumbers)
{
    using enum WindowState;
    // Only listed rows are checked, so a new enumerator is covered once it gets a row here. No row
    // uses 68: 67 is followed by 69, and closing that gap by renumbering would break the last two
    // rows. NutrientAnalysis and CategoryOutputs both carry 51, and since toWindowState(51)
    // returns a single value that must equal each of them, the two names have to be the same
    // enumerator value.
    const StateCase cases[] = {
        { DishCategories, 0 },
        { CulinaryKinds, 1 },
        { Dishes, 2 },
        { EaterTypes, 3 },
        { Recipes, 4 },
        { Outputs, 5 },
        { PlanMenu, 6 },
        { Meals, 7 },
        { Norms, 8 },
        { EaterCounts, 9 },
        { ProductGroups, 10 },
        { DayMenus, 11 },
        { Products, 12 },
        { Vitamins, 13 },
        { VitaminContents, 14 },
        { Substitutions, 15 },
        { VitaminJournal, 16 },
        { DayMenuLines, 17 },
        { StoreReturns, 18 },
        { StockLots, 19 },
        { OrderLines, 20 },
        { WriteOffLines, 21 },
        { Expenses, 22 },
        { ReturnLines, 23 },
        { Receipts, 24 },
        { WriteOffs, 25 },
        { ExpenseDocuments, 26 },
        { SupplierReturns, 27 },
        { Orders, 28 },
        { Suppliers, 29 },
        { Units, 30 },
        { PlannedDays, 31 },
        { TechCards, 32 },
        { ProductCalculation, 33 },
        { Organisation, 34 },
        { MenuTypes, 35 },
        { Users, 36 },
        { Stores, 37 },
        { PhysiologicalNorms, 38 },
        { PrintParameters, 39 },
        { Search, 40 },
        { SearchFields, 41 },
        { Currencies, 42 },
        { DishDiets, 43 },
        { MenuRequirements, 44 },
        { MenuReqEaterTypes, 45 },
        { MenuReqLines, 46 },
        { WorkMenuRequirements, 47 },
        { WorkMenuReqEaterTypes, 48 },
        { WorkMenuReqLines, 49 },
        { MenuRequirementWindow, 50 },
        { NutrientAnalysis, 51 },
        { CategoryOutputs, 51 },
        { FixedPlannedCosts, 52 },
        { RecipeCollections, 53 },
        { TechCardEditor, 54 },
        { DishVolumes, 55 },
        { ProductCardEditor, 56 },
        { SeasonalLosses, 57 },
        { PrintParametersCopy, 58 },
        { NutrientDistributionShares, 59 },
        { DistributionAnalysis, 60 },
        { RepeatsAnalysis, 61 },
        { FatKinds, 62 },
        { FryingKinds, 63 },
        { Rooms, 64 },
        { RoomEquipment, 65 },
        { Equipment, 66 },
        { NormLines, 67 },
        { Departments, 69 },
        { ProductsAnalysis, 70 },
    };
    // EXPECT_EQ does not stop the test on a mismatch, so one run reports every row that disagrees.
    for (const auto& c : cases) {
        EXPECT_EQ(stateNumber(c.state), c.number);
        // The way back catches a number that is converted to a different state, which the check
        // above cannot see.
        EXPECT_EQ(toWindowState(c.number), c.state);
    }
}

struct ListCase {
    ListCode code;
    // Signed, because NoList is paired with -1.
    int number;
};

TEST(CodeNumbers, ListCodesKeepTheirNumbers)
{
    using enum ListCode;
    // The numbers are sparse: 31, 47, 48 and 50 have no row, and the table jumps from 62 to 101
    // and from 103 to 250. A code's position in the table is therefore not its number;
    // ListMainOnly follows ListSearchFields, yet goes from 30 to 32.
    const ListCase cases[] = {
        { NoList, -1 },
        { ListDishCategories, 0 },
        { ListEaterTypes, 1 },
        { ListProductGroups, 2 },
        { ListUnits, 3 },
        { ListCulinaryKinds, 4 },
        { ListTimeUnits, 5 },
        { ListSuppliers, 6 },
        { ListProducts, 7 },
        { ListProductsWithLots, 8 },
        { ListMeals, 9 },
        { ListDishes, 10 },
        { ListChosenMenuDays, 11 },
        { ListNormGroups, 12 },
        { ListMenuDays, 13 },
        { ListVitamins, 14 },
        { ListStockLots, 15 },
        { ListUserRoles, 16 },
        { ListOpenOrders, 17 },
        { ListEaterTypesAlt, 18 },
        { ListMenuTypes, 19 },
        { ListMenuGrouping, 20 },
        { ListDishesOfCategory, 21 },
        { ListEaterTypesOfMenu, 22 },
        { ListMainLineChoices, 23 },
        { ListRecipeLineComment, 24 },
        { ListRoundingPrecision, 25 },
        { ListStores, 26 },
        { ListMenuTypesOfStatus, 27 },
        { ListDishLabels, 28 },
        { ListSearchDirection, 29 },
        { ListSearchFields, 30 },
        { ListMainOnly, 32 },
        { ListDiets, 33 },
        { ListAllDishes, 34 },
        { ListDishesOfMenuType, 35 },
        { ListDishesOfMenuTypeAndCategory, 36 },
        { ListDishesForCopy, 37 },
        { ListRecipeCollections, 38 },
        { ListDayMenus, 39 },
        { ListStockFilter, 40 },
        { ListMenuReqEaterTypes, 41 },
        { ListMenuReqsOfDayMenu, 42 },
        { ListSubstitutes, 43 },
        { ListGroupBy, 44 },
        { ListCopyTargetDishes, 45 },
        { ListOtherRecipeLines, 46 },
        { ListOtherProducts, 49 },
        { ListOtherEaterTypes, 51 },
        { ListDishesServedInMenu, 52 },
        { ListDishesServedInMenuOfCategory, 53 },
        { ListCategoriesServedInMenu, 54 },
        { ListOtherChosenMenuDays, 55 },
        { ListFatKinds, 56 },
        { ListFryingKinds, 57 },
        { ListRooms, 58 },
        { ListEquipment, 59 },
        { ListEaterTypesWhere, 60 },
        { ListOtherMenuTypesOfStatus, 61 },
        { ListDepartments, 62 },
        { ListMenuReqForms, 101 },
        { ListMonthDays, 102 },
        { ListMonths, 103 },
        { ListNormsEdition, 250 },
        { ListEstablishmentKinds, 251 },
        { ListPriceMethods, 252 },
        { ListSeasons, 253 },
        { ListPriceMethodsShort, 254 },
        { ListWeightKind, 255 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listNumber(c.code), c.number);
        // The range matters here as well as the pairing: cut down to eight bits, -1 and 255 would
        // be the same pattern, and NoList could no longer be told from ListWeightKind.
        EXPECT_EQ(toListCode(c.number), c.code);
    }
}

} // namespace
