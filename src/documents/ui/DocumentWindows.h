// The document editor and the day-menu creation dialog as the window opener serves them; the
// requests that open them are in widgets/ui/WindowRequests.h.
#pragma once

#include "widgets/ui/WindowRequests.h"

#include <QtGlobal>
#include <functional>

class Session;
class WindowOpener;
struct DocumentOpening;

// Registers frmPFSch and FrmDayMenu with the opener.
void RegisterDocumentWindows(WindowOpener& opener);
