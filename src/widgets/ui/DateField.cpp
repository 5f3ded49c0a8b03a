/*
 * Keeps one date behind a line of text and a popup calendar. Each edit that already reads as a
 * whole date is taken at once, and the end of editing puts the text back in step with the held
 * date. The calendar goes through setDate().
 */
#include "widgets/ui/DateField.h"

#include "common/DateLimits.h"
#include "common/Prompt.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QWidgetAction>

namespace {

const QString Shown = QStringLiteral("dd.MM.yyyy");

} // namespace

QDate TypedDate(const QString& text)
{
    // The pattern checks only the shape; QDate refuses what the calendar lacks. "1.12.2026"
    // becomes QDate(2026, 12, 1), while "31.02.2026" matches and still gives an invalid date.
    static const QRegularExpression whole(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

DateField::DateField(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("dateText"));
    m_edit->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    // Every part is optional so that a half-typed date stays acceptable: QLineEdit withholds
    // editingFinished for text its validator does not accept, and left() would then not run.
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\s*[0-9]{0,2}\\.?[0-9]{0,2}\\.?[0-9]{0,4}\\s*")), m_edit));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("calendar"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setToolTip(QStringLiteral("Календарь"));
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textEdited, this, &DateField::typed);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateField::left);
    connect(m_button, &QToolButton::clicked, this, &DateField::showCalendar);
}

DateField::~DateField()
{
    m_edit->disconnect(this);
}

void DateField::setDate(const QDate& date)
{
    // Written even for an unchanged date, which turns a typed "1.12.2026" into "01.12.2026".
    // setText() does not emit textEdited, so typed() is not entered from here.
    m_edit->setText(date.isValid() ? date.toString(Shown) : QString());
    if (date == m_date)
        return;
    m_date = date;
    Q_EMIT dateChanged(m_date);
}

void DateField::typed(const QString& text)
{
    const QDate d = TypedDate(text);
    // Empty or unfinished text leaves the held date alone, so clearing the line does not clear the
    // date.
    if (!d.isValid() || d == m_date)
        return;
    m_date = d;
    Q_EMIT dateChanged(m_date);
}

void DateField::left()
{
    // A half-typed or impossible date gives way to the date the field holds, and is told when the
    // field has somewhere to tell it (the text goes first: the message takes the focus).
    const QString typed = m_edit->text().trimmed();
    m_edit->setText(m_date.isValid() ? m_date.toString(Shown) : QString());
    if (m_prompt && !typed.isEmpty() && !TypedDate(typed).isValid())
        m_prompt->message(DateLimits::notADateText(typed, m_caption, m_date), Prompt::Icon::Warning);
    Q_EMIT editingFinished();
}

void DateField::showCalendar()
{
    QMenu popup(this);
    auto* calendar = new QCalendarWidget(&popup);
    calendar->setGridVisible(true);
    if (m_date.isValid())
        calendar->setSelectedDate(m_date);
    auto* item = new QWidgetAction(&popup);
    item->setDefaultWidget(calendar);
    popup.addAction(item);
    connect(calendar, &QCalendarWidget::clicked, &popup, [this, &popup](QDate day) {
        popup.close();
        setDate(day);
        Q_EMIT editingFinished();
    });
    // exec() returns only when the popup closes, so the popup on the stack outlives the handler
    // that captures it by reference.
    popup.exec(mapToGlobal(QPoint(0, height())));
}
