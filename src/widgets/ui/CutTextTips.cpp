/*
 * Catches the tool tip requests of a list's viewport and answers them with the cell's whole text
 * when that text does not fit. ShowCutTextsAsTips installs the filter, which finds the cell under
 * the pointer and leaves the decision to CellTextCut, a measurement with the cell's font and the
 * view's wrapping.
 */
#include "widgets/ui/CutTextTips.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

namespace {

class CutTextTipFilter : public QObject {
public:
    explicit CutTextTipFilter(QAbstractItemView* view)
        : QObject(view)
        , m_view(view)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
            return QObject::eventFilter(watched, event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        // A cell with a tool tip of its own gets it from the view.
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
            return QObject::eventFilter(watched, event);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty() && CellTextCut(*m_view, index, text))
            QToolTip::showText(help->globalPos(), text, m_view->viewport(), m_view->visualRect(index));
        else
            QToolTip::hideText();
        // Consumed even when nothing is shown: the request was decided here, and an older tip has
        // just been hidden.
        return true;
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

bool CellTextCut(const QAbstractItemView& view, const QModelIndex& index, const QString& text)
{
    // With a focus margin of 2 pixels the inset is 3 on each side, so a 100-pixel column leaves 94
    // for the text.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QRect place = view.visualRect(index).adjusted(margin, 0, -margin, 0);
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics(font.canConvert<QFont>() ? font.value<QFont>() : view.font());
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    const auto* table = qobject_cast<const QTableView*>(&view);
    const bool wraps = (tree && tree->wordWrap()) || (table && table->wordWrap());
    // The great height lets wrapped text grow downwards freely, so its real height can be compared
    // with the cell's.
    const QRect needed = metrics.boundingRect(
        QRect(0, 0, std::max(place.width(), 1), 100000), wraps ? Qt::TextWordWrap : Qt::TextSingleLine, text);
    return needed.width() > place.width() || needed.height() > place.height();
}

void ShowCutTextsAsTips(QAbstractItemView* view)
{
    // The view is the filter's parent and deletes it.
    view->viewport()->installEventFilter(new CutTextTipFilter(view));
}
