// Brings the first open reference window forward and makes it show the data as a long operation
// (the re-posting of stock) has left them.
#pragma once

class QMdiArea;
class Session;

// The first reference window loaded gets the focus, is repainted and runs its activation; the
// others keep their content (a document editor, which carries its journal's code, is none). Nothing
// happens when none is open.
void RefreshReferenceWindow(QMdiArea* area, const Session& session);
