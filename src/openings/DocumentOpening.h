// The modal exchange of the document editor and of the day-menu creation dialog: what the caller
// sets before it opens them (through the window opener), and what they give back.
#pragma once

#include "common/WindowState.h"

#include <QList>
#include <QString>

namespace Documents {

// One entry of the day-menu creation dialog's answer: a department's eaters of one type.
struct DayMenuChoice {
    qint64 MenuTypeId = 0;
    // The planned day of the menu type to fill from; 0: the day menu is not filled from the plan-menus.
    qint64 PlanDayId = 0;
    qint64 EaterTypeId = 0;
    qint64 EaterCount = 0;
    qint64 DepartmentId = 0;
};

} // namespace Documents

struct DocumentOpening {
    // The kind of document (DayMenus, Expenses, Receipts, WriteOffs, Orders, Norms).
    WindowState kind = WindowState::Receipts;
    // The document to edit, or the source of a copy; 0 for a new one.
    qint64 RecordId = 0;
    bool CopyMode = false;
    // A new day menu: the menu types and planned days it is made for ("type*day/..."), and its menu type.
    QString DayMenuTitle;
    qint64 CurrentMenuTypeId = 0;
    // A new norm: the type of eaters and the product group it is preselected with.
    qint64 ParentId = 0;
    QString PresetLineText;
    // An expense posted by a menu-requirement window: its execution leaves that day menu out of the
    // re-posting, it was issued from the current lots a moment ago.
    bool FromMenuRequirement = false;

    // Given back: the document was stored in the window, and its id (0 when it never was).
    bool DialogResult = false;
    qint64 DocumentId = 0;
    // The day-menu creation dialog's answer, department by department.
    QList<Documents::DayMenuChoice> ChosenDayMenus;
};
