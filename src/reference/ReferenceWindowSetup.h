// The set-up of the reference window per window-state code as tables: its filter, its period pickers,
// its toolbar buttons with their tool tips, where the filter frame stands and how tall the window is.
#pragma once

#include "common/WindowState.h"
#include "sql/ListCode.h"

#include <QList>
#include <QString>
#include <optional>

struct FilterSpec {
    ListCode list = ListCode::NoList; // the list that fills the combo
    QString toolTip;
};

// The filter of a code; none when the combo is hidden.
std::optional<FilterSpec> FilterFor(WindowState code);

// The user setting ("DG" + code) that keeps the filter entry a window of `code` opens on, by the
// entry's key, so that an entry keeps its place when the list changes. Commands that open another
// book write it for that book.
QString FilterSettingKey(WindowState code);

enum class PeriodPickers {
    None,
    Period, // start and end of a period
    BalanceDate, // one date: the stock balance date
};
PeriodPickers PickersFor(WindowState code);

struct ReferenceToolbarButton {
    enum class Kind { Button, Separator, Placeholder, DropDown };
    QString key;
    Kind kind = Kind::Button;
    int image = 0; // 1-based index of the picture list
    QString toolTip;
    int placeholderWidth = 0; // twips
    bool enabled = true;
    // Items of the print drop-down (key, text).
    QList<std::pair<QString, QString>> items;
};

// The buttons shown for a code, in toolbar order, with the code's own tool tips.
QList<ReferenceToolbarButton> ToolbarFor(WindowState code);
// Every button the toolbar holds, shown or not (the commands dispatch on their keys).
QStringList AllToolbarKeys();

struct FrameSetup {
    bool visible = true;
    int left = 2880; // twips
    int width = 5880;
    int comboWidth = 2985;
    // The window's height in twips when the code sets one.
    std::optional<int> windowHeight;
};
FrameSetup FrameFor(WindowState code);
