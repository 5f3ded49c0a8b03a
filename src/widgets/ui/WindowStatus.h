// The status line a window shows when it comes to the front ("Строка: 3. Всего строк: 12."), kept on the
// window itself so that the main window shows it, or "Готово" for a window without one, never the text of
// the window that was in front before.
#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

inline constexpr char WindowStatusProperty[] = "windowStatusText";

inline void SetWindowStatus(QWidget* window, const QString& text)
{
    window->setProperty(WindowStatusProperty, text);
}

inline QString WindowStatus(const QWidget* window)
{
    return window ? window->property(WindowStatusProperty).toString() : QString();
}
