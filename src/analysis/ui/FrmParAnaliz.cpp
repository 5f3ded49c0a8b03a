/*
 * Lets a person choose between the whole plan-menu and a run of days given by a start day and a
 * length. The constructor reads the stored period and fills the boxes from it; dayChosen keeps the
 * length within the days left, checkToggled greys out the run when the whole menu is taken, and
 * OkClicked stores the result. A failed read leaves loaded() false, so the caller must test it
 * before showing the dialog.
 */
#include "analysis/ui/FrmParAnaliz.h"

#include "analysis/AnalysisPeriod.h"
#include "common/Prompt.h"
#include "runstate/Session.h"
#include "widgets/ui/ComboTypeAhead.h"
#include "widgets/ui/FixedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

FrmParAnaliz::FrmParAnaliz(Session& session, qint64 menuType, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
    , m_menuType(menuType)
{
    setObjectName(QStringLiteral("FrmParAnaliz"));
    setWindowTitle(QStringLiteral("Параметры"));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    m_check = new QCheckBox(QStringLiteral("Расчет по всем дням план-меню"), frame);
    auto* separator = new QFrame(frame);
    separator->setFrameShape(QFrame::HLine);
    m_prompt = new QLabel(QStringLiteral("Выберите день и количество дней, с которого начать расчет:"), frame);
    m_prompt->setWordWrap(true);
    QFont bold = m_prompt->font();
    bold.setBold(true);
    m_prompt->setFont(bold);
    m_dayLabel = new QLabel(QStringLiteral("День:"), frame);
    m_days = new QComboBox(frame);
    m_countLabel = new QLabel(QStringLiteral("Количество:"), frame);
    m_count = new QSpinBox(frame);
    // The number changes by its arrows only.
    if (auto* text = m_count->findChild<QLineEdit*>())
        text->setReadOnly(true);
    m_count->setMinimum(1);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(m_check, 0, 0, 1, 2);
    grid->addWidget(separator, 1, 0, 1, 2);
    grid->addWidget(m_prompt, 2, 0, 1, 2);
    grid->addWidget(m_dayLabel, 3, 0);
    grid->addWidget(m_days, 3, 1);
    grid->addWidget(m_countLabel, 4, 0);
    grid->addWidget(m_count, 4, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("Ok"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FrmParAnaliz::OkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_check, &QCheckBox::toggled, this, &FrmParAnaliz::checkToggled);
    connect(m_days, &QComboBox::currentIndexChanged, this, &FrmParAnaliz::dayChosen);
    AttachComboTypeAhead(m_days, session);

    Database* db = session.db();
    const std::optional<StoredPeriod> period = db ? ReadPeriod(*db, menuType) : std::nullopt;
    if (!period) {
        if (session.prompt)
            session.prompt->message(QStringLiteral("Что-то пошло не так, обратитесь в службу технической поддержки. "),
                Prompt::Icon::Warning);
        return;
    }
    m_loaded = true;
    m_check->setChecked(period->allDays.value_or(false));
    // setChecked signals only on a change, so a stored false would not reach checkToggled by
    // itself.
    checkToggled();
    const QList<PlannedDay> days = MenuDays(*db, menuType).value_or(QList<PlannedDay>());
    for (const PlannedDay& day : days)
        m_days->addItem(day.dname, day.id);
    // A start day that is not in the menu gives -1, and the first day is chosen instead; an empty
    // menu leaves nothing chosen.
    const int start = period->sDay > 0 ? m_days->findData(period->sDay) : -1;
    m_count->setValue(1);
    m_days->setCurrentIndex(start >= 0 ? start : (m_days->count() > 0 ? 0 : -1));
    // Adding the first item already made it current while the list held one day, so choosing index
    // 0 again signals nothing; this call sets the maximum for the full list.
    dayChosen();
    // Taken after dayChosen, because the maximum depends on the chosen day. A stored count outside
    // the range leaves the value at 1.
    if (period->countDays > 0 && period->countDays <= m_days->count() && period->countDays <= m_count->maximum())
        m_count->setValue(static_cast<int>(period->countDays));
}

void FrmParAnaliz::dayChosen()
{
    const int maximum = MaxRunLength(m_days->count(), std::max(0, m_days->currentIndex()));
    // A count beyond the days left from the chosen day starts again from one.
    if (m_count->value() > maximum)
        m_count->setValue(1);
    // Set after the reset, since setMaximum clamps by itself: with 5 shown and a maximum of 3 it
    // would leave 3, not 1.
    m_count->setMaximum(maximum);
}

void FrmParAnaliz::checkToggled()
{
    const bool enabled = !m_check->isChecked();
    for (QWidget* w : { static_cast<QWidget*>(m_count), static_cast<QWidget*>(m_days),
             static_cast<QWidget*>(m_countLabel), static_cast<QWidget*>(m_dayLabel), static_cast<QWidget*>(m_prompt) })
        w->setEnabled(enabled);
}

// A failed store tells the person and keeps the dialog open with the choice intact. With no day
// chosen, the start id passed is 1.
void FrmParAnaliz::OkClicked()
{
    Database* db = m_session.db();
    const qint64 start = m_days->currentIndex() >= 0 ? m_days->currentData().toLongLong() : 1;
    if (!db || !StorePeriod(*db, m_menuType, m_check->isChecked(), start, m_count->value())) {
        if (m_session.prompt)
            m_session.prompt->message(
                QStringLiteral("Что-то пошло не так, обратитесь в службу технической поддержки. "),
                Prompt::Icon::Warning);
        return;
    }
    accept();
}
