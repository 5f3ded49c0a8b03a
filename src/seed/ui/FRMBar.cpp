/*
 * Shows a label above a bar and redraws them in step with a long job that holds the thread. Both
 * setters change their widget and then go through repaintNow, which paints synchronously and lets
 * pending events run.
 */
#include "seed/ui/FRMBar.h"

#include "seed/NewDatabase.h"
#include "widgets/ui/FixedDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

FRMBar::FRMBar(QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_label(new QLabel)
    , m_bar(new QProgressBar)
{
    setObjectName(QStringLiteral("FRMBar"));
    setWindowTitle(QStringLiteral("Заполнение БД"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(1, NewDatabaseProgressMaximum);
    m_bar->setValue(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    setMinimumWidth(530);
}

void FRMBar::setValue(int value)
{
    // QProgressBar ignores a value outside its range, so one past the maximum is clamped and fills
    // the bar instead of leaving it where it stood.
    m_bar->setValue(std::clamp(value, m_bar->minimum(), m_bar->maximum()));
    repaintNow();
}

void FRMBar::setLabel(const QString& text)
{
    m_label->setText(text);
    repaintNow();
}

void FRMBar::repaintNow()
{
    // While hidden there is nothing to paint, and no events are pumped.
    if (!isVisible())
        return;
    repaint();
    // Paint and move events only: a click must not reach the main window while the file is filled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
