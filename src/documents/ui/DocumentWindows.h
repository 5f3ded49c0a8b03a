// The document editor and the day-menu creation dialog as the window opener serves them, and the
// journal commands that open them.
#pragma once

#include <QtGlobal>
#include <functional>

class Session;
class WindowOpener;
struct DocumentOpening;

// Registers frmPFSch and FrmDayMenu with the opener.
void RegisterDocumentWindows(WindowOpener& opener);

// Opens the document editor modally for the opening (kind, record, copy) and returns when it has
// closed; the opening then holds its result. False when it could not be opened.
bool OpenDocumentEditor(Session& session, WindowOpener& opener, DocumentOpening& opening);

// The add command of the day-menu journal: asks the creation dialog, writes the day menu from the
// plan-menus, calls `refreshJournal` and opens the day menu in the editor. The opening holds the
// editor's result; false when the dialog was cancelled or nothing could be made.
bool NewDayMenuFromPlan(
    Session& session, WindowOpener& opener, DocumentOpening& opening, const std::function<void()>& refreshJournal);
