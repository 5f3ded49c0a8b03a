// Mouse-wheel scrolling of the grids of a window: the grid under the cursor moves by the desktop's
// rows per notch, ten times as far with Shift, whichever control has the focus.
#pragma once

class QWidget;

// Hooks every grid (item view) inside `window`; a grid already hooked is left as it is, so calling
// it again after grids were added is safe.
void HookMouseWheel(QWidget* window);
