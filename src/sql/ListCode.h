// List codes: what a list or combo box offers. A code is a fixed list or one of the database
// lists 0..62; the numbers are stored in the record-card layouts, so they are fixed. Codes 31, 47,
// 48 and 50 are database codes without a query and have no name.
#pragma once

enum class ListCode : int {
    NoList = -1,
    // Database lists.
    ListDishCategories = 0,
    ListEaterTypes = 1,
    ListProductGroups = 2,
    ListUnits = 3,
    ListCulinaryKinds = 4,
    ListSuppliers = 6,
    ListProducts = 7,
    ListProductsWithLots = 8,
    ListMeals = 9,
    ListDishes = 10,
    ListChosenMenuDays = 11,
    ListNormGroups = 12,
    ListMenuDays = 13,
    ListVitamins = 14,
    ListStockLots = 15,
    ListOpenOrders = 17,
    ListEaterTypesAlt = 18,
    ListMenuTypes = 19,
    ListDishesOfCategory = 21,
    ListEaterTypesOfMenu = 22,
    ListMainLineChoices = 23,
    ListRecipeLineComment = 24,
    ListStores = 26,
    ListMenuTypesOfStatus = 27,
    ListDishLabels = 28,
    ListSearchFields = 30,
    ListDiets = 33,
    ListAllDishes = 34,
    ListDishesOfMenuType = 35,
    ListDishesOfMenuTypeAndCategory = 36,
    ListDishesForCopy = 37,
    ListRecipeCollections = 38,
    ListDayMenus = 39,
    ListMenuReqEaterTypes = 41,
    ListMenuReqsOfDayMenu = 42,
    ListSubstitutes = 43,
    ListCopyTargetDishes = 45,
    ListOtherRecipeLines = 46,
    ListOtherProducts = 49,
    ListOtherEaterTypes = 51,
    ListDishesServedInMenu = 52,
    ListDishesServedInMenuOfCategory = 53,
    ListCategoriesServedInMenu = 54,
    ListOtherChosenMenuDays = 55,
    ListFatKinds = 56,
    ListFryingKinds = 57,
    ListRooms = 58,
    ListEquipment = 59,
    ListEaterTypesWhere = 60,
    ListOtherMenuTypesOfStatus = 61,
    ListDepartments = 62,
    // Fixed lists.
    ListTimeUnits = 5,
    ListUserRoles = 16,
    ListMenuGrouping = 20,
    ListRoundingPrecision = 25,
    ListSearchDirection = 29,
    ListMainOnly = 32,
    ListStockFilter = 40,
    ListGroupBy = 44,
    ListMenuReqForms = 101,
    ListMonthDays = 102,
    ListMonths = 103,
    ListNormsEdition = 250,
    ListEstablishmentKinds = 251,
    ListPriceMethods = 252,
    ListSeasons = 253,
    ListPriceMethodsShort = 254,
    ListWeightKind = 255,
};

// The stored number of a list code, and the code of a stored number (any int is representable).
constexpr int listNumber(ListCode code)
{
    return static_cast<int>(code);
}
constexpr ListCode toListCode(int number)
{
    return static_cast<ListCode>(number);
}
