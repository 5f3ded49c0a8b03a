// The main window's menu tree and toolbars as data: every item's name, caption, shortcut and first
// state, every button's key, tooltip, the item it runs and its picture, and the groups of items that
// the organisation's switches show, hide or enable. The window builds its menus from it.
#pragma once

#include <QFlags>
#include <QtGlobal>
#include <vector>

enum class MenuFlag : unsigned { Hidden = 1, Disabled = 2, Checkable = 4, Checked = 8 };
Q_DECLARE_FLAGS(MenuFlags, MenuFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(MenuFlags)

struct MenuEntry {
    const char* name;
    const char* caption; // null: a separator
    const char* shortcut;
    MenuFlags flags;
    std::vector<MenuEntry> children; // a submenu when not empty
};

struct ToolbarDrop {
    const char* key;
    const char* text; // null: a separator
    const char* target;
};

struct MainToolbarButton {
    const char* key;
    const char* tip;
    const char* target; // null: the button part runs nothing
    const char* icon; // a freedesktop icon name, found in the desktop's icon theme
    std::vector<ToolbarDrop> entries;
};

// A menu item that runs the button of the same key on the toolbar of the child window in front.
struct ForwardedItem {
    const char* item;
    const char* key;
};

namespace MainMenu {

const std::vector<MenuEntry>& menuTree();
const std::vector<MainToolbarButton>& mainToolbar();
const std::vector<MainToolbarButton>& operationsToolbar();

// Shown with store accounting on, hidden with it off.
inline constexpr const char* StoreGroup[] = { "mnuStorage", "mnuOper", "mnuAvtPrich", "mnuTools1", "mnuBrakerajProd",
    "mnuVedNacop", "mnuVed", "mnuVed1", "mnuVed2", "mnuVed3", "mnuJur", "mnuJur1", "MnuBookUschOtch", "mnuOtJ1",
    "mnuObr1", "mnuObr22", "mnuVedost", "mnuStr", "mnuNaklSkl", "mnuAnDD", "mnuSlVed", "mnuInVed", "mnufilebar23",
    "mnuFileBar22", "mnuFileBar12", "mnuFileBar15", "mnuFileBar155" };

// Enabled only while the database keeps norms.
inline constexpr const char* NormItems[]
    = { "mnuNorms", "mnuVedKon", "mnuVedKon1", "mnuSostav", "mnuSostav1", "mnuPM" };
inline constexpr const char* NormButtons[] = { "keyPl", "keyVedKontr", "keyVed" };

// Forwarded to the button of the same key on the toolbar of the child window in front.
inline constexpr ForwardedItem ForwardedItems[] = {
    { "mnuDS0", "keyFind" },
    { "mnuDS1", "keyAdd" },
    { "mnuDS2", "keyEdit" },
    { "mnuDS3", "keyCopy" },
    { "mnuDS4", "keyDel" },
    { "mnuOpenPM", "keyFind" },
    { "keyAddPM", "keyAdd" },
    { "mnuEditPM", "keyEdit" },
    { "mnuDelPM", "keyDel" },
    { "mnuCopyPM", "keyCopy" },
    { "mnuCutPM", "keyCut" },
    { "mnuPastePM", "keyPaste" },
};

inline constexpr const char* WorkingFolders[] = { "Архив", "Документы", "Импорт", "Экспорт" };

} // namespace MainMenu
