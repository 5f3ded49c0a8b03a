// Captions a window cuts: the visible labels, check boxes and radio buttons under a shown widget whose
// text does not fit them, unless the widget clips it at the right with the whole text as its tooltip.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <string>

// The cut captions, one a line; empty when every caption shows whole.
inline std::string CutCaptions(const QWidget& root)
{
    QStringList cut;
    auto whole = [](const QWidget& w, const QString& text) { return !w.toolTip().isEmpty() && w.toolTip() == text; };
    // The widget's right edge beyond the window's is cut too, however wide the widget.
    auto outside = [&](const QWidget& w) { return w.mapTo(&root, QPoint(w.width(), 0)).x() > root.width(); };
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || label->text().isEmpty() || whole(*label, label->text()))
            continue;
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : label->sizeHint().width() <= label->width();
        if (!fits || outside(*label))
            cut << label->text();
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&root) || button->text().isEmpty() || whole(*button, button->text()))
            continue;
        // A push button's own margins are its style's; its text alone must fit.
        const int needed = qobject_cast<const QPushButton*>(button)
            ? button->fontMetrics().horizontalAdvance(button->text())
            : button->sizeHint().width();
        if (needed > button->width() || outside(*button))
            cut << button->text();
    }
    return cut.join(QLatin1Char('\n')).toStdString();
}
