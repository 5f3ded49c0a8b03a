// The column captions of a list: one too long for its column ends in an ellipsis at the right,
// whatever its alignment (the style alone cuts a centred or right-aligned caption at both ends or at
// its start, so that "Сумма с НДС, руб." reads "НДС, руб."), and the whole caption is its tool tip.
#pragma once

#include <QHeaderView>

class QTableView;
class QTreeView;
class QTreeWidget;

class ElidingHeaderView : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    // The caption as drawn in a section `width` pixels wide with `margin` on each side; each of its
    // lines is cut on its own.
    [[nodiscard]] static QString shownCaption(
        const QString& caption, const QFontMetrics& metrics, int width, int margin);
    // The caption broken between words into lines that fit such a section; a word too long for any
    // line keeps a line of its own.
    [[nodiscard]] static QString wrappedCaption(
        const QString& caption, const QFontMetrics& metrics, int width, int margin);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;
};

// Gives the list an eliding header in place of its own, keeping the old header's settings that the
// list's code set before (stretch of the last section, clickable sections, visibility).
void UseElidingHeader(QTreeView* view);
void UseElidingHeader(QTableView* view);
