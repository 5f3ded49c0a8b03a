// The record commands of the list windows and the editors that open their rows: names shared by the
// reference window, which runs them, and the windows of other folders, which install the editors.
#pragma once

enum class RecordCommand {
    None,
    AddRow,
    EditRow,
    CopyRow,
    OpenEditor,
    CopySeasonalLosses,
    CopyNorms,
    CopyOutputs,
    CopySubstitutes,
    CopyRecipe,
    DeleteSelectedRows,
    DeleteAllNorms,
    OpenNestedDish, // the dishes book: the nested dish or product of the selected recipe line
    GoToNestedDish,
    MoveUp,
    MoveDown,
    RecalcCardCosts,
    IncludeAllVitamins,
    RecomputeComposition,
    CategoryOutputs,
    FillVitaminJournal,
    AnalysePlanMenu,
    Import,
    ExportCards,
    PrintList,
    PrintListDirect, // the main window's print command: the list print without the toolbar key's checks
    PrintMenuItem, // an item of the print key's drop-down without a printout of its own
    PrintDocument,
    PrintTechCards, // the dishes book's printouts of the chosen dishes
    PrintCalculationCard,
    PrintComposition,
    EnterDocument,
    ShowDayMenuProducts, // the day-menu journal: the selected day menu's product needs beside the stock
    CheckMenuRequirement,
    FocusDetail,
    FocusMain,
    FocusFilter,
    OfferProductsBook, // double click on substitutes
    OfferTechCardsBook, // double click on recipes and outputs
};

// Which editor opens the rows of a code for a command (the day-menu journal adds through the day-menu
// creation from plan-menus and opens its documents in the document editor; its day menus' product
// needs are shown in the analysis window).
enum class RowEditor {
    RecordCard,
    TechCardEditor,
    ProductEditor,
    DocumentEditor,
    MenuRequirement,
    DayMenuFromPlan,
    DayMenuProducts,
    CardExport, // the dishes book's export of the chosen technological cards to XML
    CardImport, // the dishes book's import of technological cards from XML
};
