// Which window serves a window-state code, and how the window opener shows it.
#pragma once

#include "common/WindowState.h"

#include <QString>
#include <QtGlobal>

class Session;

enum class WindowKind {
    Reference, // frmSprav
    PlanMenu, // frmPM
    MenuRequirement, // frmHPos
    Analysis, // frmRashod
    CardEditor, // FrmSprav2
    ProductCard, // FrmProd
    DocumentEditor, // frmPFSch, opened by OpenDialog
    DayMenuDialog, // FrmDayMenu, opened by OpenDialog
};

struct WindowOpenPlan {
    WindowKind kind = WindowKind::Reference;
    // A new window is shown modally: the opener returns only when it has closed.
    bool modal = false;
    // A window found open is shown modally too (the stock lists while shortages are being shown).
    bool modalWhenFound = false;
    // An open window showing the same code and record is brought forward instead of a new one.
    bool reuseOpen = true;
    // The record the window shows; 0 for a whole list.
    qint64 record = 0;
};

// What the caller of an opening asks beyond the code.
struct WindowOpenRequest {
    // The products analysis of a day menu found a needed product without stock: the stock and receipt
    // lists open modally, one found open too, so that the stock is filled before anything is issued.
    bool ShortageFound = false;
};

// The plan for `code`, from the request and the opening the caller has set in the session (the card
// editor's).
[[nodiscard]] WindowOpenPlan planWindowOpen(
    WindowState state, const Session& session, const WindowOpenRequest& request = {});

// The action log line of an opening: "Открытие окна " + the plural caption + " (" + code + ")".
QString windowOpenLogText(WindowState state);
