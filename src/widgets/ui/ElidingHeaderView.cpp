/*
 * Shortens column captions just before they are drawn and offers the whole caption as a tool tip.
 * The model's text is never changed, so viewportEvent can still read it in full. UseElidingHeader
 * puts such a header into a list and does nothing when the list already has one.
 */
#include "widgets/ui/ElidingHeaderView.h"

#include <QEvent>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>

QString ElidingHeaderView::shownCaption(const QString& caption, const QFontMetrics& metrics, int width, int margin)
{
    QStringList lines = caption.split(QLatin1Char('\n'));
    // A section of 100 pixels with a margin of 4 leaves 92 for each line; one narrower than its
    // margins leaves 0, not a negative width.
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, std::max(width - 2 * margin, 0));
    return lines.join(QLatin1Char('\n'));
}

QString ElidingHeaderView::wrappedCaption(const QString& caption, const QFontMetrics& metrics, int width, int margin)
{
    const int room = std::max(width - 2 * margin, 0);
    QStringList lines;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // If every character took one unit and the room were 10, "one two three" would give "one
        // two" (7) and then "three", since joining them needs 13. Only spaces separate words, so a
        // line break already in the caption stays inside its word.
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= room)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    return lines.join(QLatin1Char('\n'));
}

void ElidingHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    // The base class fills in the caption, so the shortening has to follow it.
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    option->text = shownCaption(option->text, option->fontMetrics, sectionSize(logicalIndex), margin);
}

bool ElidingHeaderView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && model()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int section = logicalIndexAt(help->pos());
        if (section >= 0) {
            // A tool tip of the model's own wins; otherwise the caption itself, read whole.
            QString tip = model()->headerData(section, orientation(), Qt::ToolTipRole).toString();
            if (tip.isEmpty())
                tip = model()->headerData(section, orientation(), Qt::DisplayRole).toString();
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), tip, this);
                return true;
            }
        }
    }
    return QHeaderView::viewportEvent(event);
}

namespace {

// Section sizes and signal connections are not carried over, so callers set those after the
// exchange.
ElidingHeaderView* replacing(QHeaderView* old, QWidget* parent)
{
    auto* header = new ElidingHeaderView(old->orientation(), parent);
    header->setStretchLastSection(old->stretchLastSection());
    header->setSectionsClickable(old->sectionsClickable());
    header->setDefaultAlignment(old->defaultAlignment());
    // isHidden() tells an explicit hiding; isVisible() would also be false for a header whose
    // window has not been shown yet.
    header->setVisible(!old->isHidden());
    return header;
}

} // namespace

void UseElidingHeader(QTreeView* view)
{
    if (!dynamic_cast<ElidingHeaderView*>(view->header()))
        view->setHeader(replacing(view->header(), view));
}

void UseElidingHeader(QTableView* view)
{
    if (!dynamic_cast<ElidingHeaderView*>(view->horizontalHeader()))
        view->setHorizontalHeader(replacing(view->horizontalHeader(), view));
}
