// The window-state codes: what a generic window (reference list, record card, document editor,
// card editor, analysis) works on. The numbers are stored in user files (NAMETABLE.nomTable) and
// settings ("DG" + code), so they are fixed; a number may carry several names where windows read
// it differently.
#pragma once

#include <QtGlobal>

enum class WindowState : int {
    DishCategories = 0, // type_meal
    CulinaryKinds = 1, // type_culinary
    Dishes = 2, // card_recipes, the dish list
    EaterTypes = 3, // type_eating
    Recipes = 4, // recipes
    Outputs = 5, // output
    PlanMenu = 6, // plan_menu, the plan-menu window
    Meals = 7, // eating
    Norms = 8, // norms; also the norms document
    EaterCounts = 9, // quantity_eating
    ProductGroups = 10, // product_group
    DayMenus = 11, // day_menu; also the day-menu document
    Products = 12, // products, the product list
    Vitamins = 13, // vitamin
    VitaminContents = 14, // vitamin_quantity
    Substitutions = 15, // replace
    VitaminJournal = 16, // vitamin_report
    DayMenuLines = 17, // day_menu_point
    StoreReturns = 18, // return_on_storage
    StockLots = 19, // storage
    OrderLines = 20, // order_point
    WriteOffLines = 21, // spisanie_point
    Expenses = 22, // expense; also the expense document
    ReturnLines = 23, // return_point
    Receipts = 24, // receipt; also the receipt document
    WriteOffs = 25, // spisanie; also the write-off document
    ExpenseDocuments = 26, // expence_docum
    SupplierReturns = 27, // supplier_return
    Orders = 28, // orders; also the order document
    Suppliers = 29, // supplier
    Units = 30, // ed_izmer
    PlannedDays = 31, // days
    TechCards = 32, // card_recipes, the list of technological cards
    ProductCalculation = 33, // no table: the product calculation
    Organisation = 34, // INF, the organisation card
    MenuTypes = 35, // type_menu
    Users = 36, // USERS
    Stores = 37, // STORAGES
    PhysiologicalNorms = 38, // fnorms
    PrintParameters = 39, // INF, the print-parameter card
    Search = 40, // INF, the search card
    SearchFields = 41, // nameTable
    Currencies = 42, // valuta
    DishDiets = 43, // complect
    MenuRequirements = 44, // MENUTR
    MenuReqEaterTypes = 45, // MENUTM, a cell layout of the menu-requirement
    MenuReqLines = 46, // MENUTR_POINT, a cell layout of the menu-requirement
    WorkMenuRequirements = 47, // MENUTR1
    WorkMenuReqEaterTypes = 48, // MENUTM1
    WorkMenuReqLines = 49, // MENUTR_POINT1
    MenuRequirementWindow = 50, // no table: the menu-requirement window
    NutrientAnalysis = 51, // no table: the plan-menu analysis of nutrients against the norms
    CategoryOutputs = 51, // the record card of the outputs of all dishes of a category
    FixedPlannedCosts = 52, // PLSTOIM
    RecipeCollections = 53, // Receptur
    TechCardEditor = 54, // card_recipes, the technological card editor
    DishVolumes = 55, // sobblud
    ProductCardEditor = 56, // products, the product card editor
    SeasonalLosses = 57, // sezon
    PrintParametersCopy = 58, // no table: the print-parameter card with the layout of 39
    NutrientDistributionShares = 59, // rasps_call
    DistributionAnalysis = 60, // no table: the analysis of the distribution by meals
    RepeatsAnalysis = 61, // the analysis of repeated dishes; key IDuchzh only
    FatKinds = 62, // key IDzhir only
    FryingKinds = 63, // key IDzhar only
    Rooms = 64, // room
    RoomEquipment = 65, // ROOM_JUR
    Equipment = 66, // OBORUDOV
    NormLines = 67, // NORMS_POINT
    Departments = 69, // OTDELENIA
    ProductsAnalysis = 70, // no table: the analysis of the products in the dishes
};

namespace WindowStates {
constexpr int First = 0;
constexpr int Last = 70;
} // namespace WindowStates

// The stored number of a state, and the state of a stored number (any int is representable).
constexpr int stateNumber(WindowState state)
{
    return static_cast<int>(state);
}
constexpr WindowState toWindowState(int number)
{
    return static_cast<WindowState>(number);
}
