// A list's cell whose column is too narrow for its text shows the whole text as its tool tip, as a cut
// caption does (ElidingHeaderView); a cell that shows whole, or has a tool tip of its own, is left alone.
#pragma once

class QAbstractItemView;
class QModelIndex;
class QString;

void ShowCutTextsAsTips(QAbstractItemView* view);

// Whether the view draws the cell's text cut: wider than its place, or taller where the view wraps.
[[nodiscard]] bool CellTextCut(const QAbstractItemView& view, const QModelIndex& index, const QString& text);
