// The program's loaded windows, shown or hidden: the walk the main window and the window opener
// make over them.
#pragma once

#include <QList>

class QMdiArea;
class QWidget;

// Top-level windows (the main window first) followed by the frames of the document area, each
// group in the order the windows were made. Pop-ups, tool tips and tool windows are no windows here.
QList<QWidget*> LoadedWindows(QMdiArea* area);

// The widget inside a document-area frame, or the window itself.
QWidget* windowContent(QWidget* window);

// Unloads the find card: every loaded window whose caption begins with "Найти". A print closes it
// first, as the list it searched is about to be read; the next search builds the card anew.
void CloseFindCard();
