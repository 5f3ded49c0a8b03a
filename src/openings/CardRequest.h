// The modal exchange of the record card: what a caller hands to the card when it opens it, and
// what the card hands back. One request per opening; nothing is read from an earlier card.
#pragma once

#include "common/MenuComposition.h"
#include "common/WindowState.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

struct CardRequest {
    // The window-state code of the card (its mode).
    WindowState CurrentWindowState = WindowState::DishCategories;
    // 0: a new row; greater than 0: the row to edit or to copy.
    qint64 RecordId = 0;
    // Add a copy of the row RecordId.
    bool CopyMode = false;
    // Parent of a new row: the product group of a product (Products), the dish of an output (Outputs).
    qint64 ParentId = 0;
    // The document whose lines are edited (store documents, day menus).
    qint64 DocumentId = 0;

    // Presets of the opener; each is read only by the modes that name it.
    qint64 PresetDish = 0;
    qint64 PresetRecipeRow = 0;
    qint64 PresetIndex = 0;
    QString PresetText;
    QString PresetLineText;
    QString PresetUnitText;
    qint64 PresetLineId = 0;
    qint64 PresetLineProduct = 0;
    qint64 PresetPlanCell = -1;
    qint64 PresetDietCard = 0;
    qint64 PresetDishCategory = 0;
    qint64 PresetEaterType = 0;
    qint64 ListFilterValue = 0;
    bool BuiltInVitaminEdit = false;
    bool CardFromCardEditor = false;
    bool LotCardFromStockList = false;
    // The day menu's menu types (its column idd_tm): "key*...", joined by "/".
    QString DayMenuTitle;
    MenuComposition CurrentMenuTypeStatus = MenuComposition::None;
    qint64 DependentListFilter = 0;
    // The first guess of the dish category of a day-menu line (mode DayMenus).
    qint64 ComboFilterValue = 0;
    // A new menu type added from the menu-type list (MenuTypes): its save offers to fill it from another plan-menu.
    bool MenuTypeAddedFromList = false;

    // Document dates: the expense (Expenses), the write-off (WriteOffs); the date of a new stock lot (StockLots).
    QDate DateFrom;
    QDate PresetWriteOffDate;
    QDate DateTo;

    // Print options (PrintParameters, PrintParametersCopy): the box to tick in place of the stored choice; 0 for none.
    int PrintOptionPreset = 0;
    bool PlanMenuCardsPrint = false;

    // The search dialog.
    int SearchTableIndex = -1;
    QString FindWindowCaption;

    // A cell of the menu-requirement (MenuReqEaterTypes, MenuReqLines).
    qint64 MenuReqCellCard = 0;
    qint64 MenuReqCellMeal = 0;
    qint64 MenuReqCellEaterType = 0;
    qint64 MenuReqCellProduct = 0;
    qint64 MenuReqLineId = 0;

    // When set, the OK of a card holding a change runs its save through this and the card closes only
    // when it returns true: a posted document's line asks about re-posting the store at that moment and
    // re-posts it with the save. Unset: the card saves on its own.
    std::function<bool(const std::function<bool()>& save)> SaveThrough = {};
};

struct CardResult {
    // The row was saved (the caller refreshes its list).
    bool DialogResult = false;
    // The key of the saved row (the new key after an add or a copy).
    qint64 RecordId = 0;
    // The list choices the card keeps for its next new row (the opener passes them on in the next
    // request's presets); empty where the mode keeps none or the list had no chosen item, so that the
    // opener's previous value stays.
    std::optional<qint64> PresetIndex {};
    std::optional<qint64> ParentId {};
    std::optional<qint64> PresetRecipeRow {};
    std::optional<qint64> PresetDish {};
    // A menu-requirement cell was changed in the card (element 0 of SubstituteDialogState): the
    // menu-requirement window marks itself unsaved.
    bool SubstituteDialogState = false;
};
