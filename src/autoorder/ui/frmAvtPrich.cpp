/*
 * Three modal dialogs feed the automatic order: its parameters, one number of eaters and the first
 * day of a pass. The parameters dialog edits its own copy, m_parameters: each handler writes the
 * person's change there at once, and accept() stores the whole copy. m_shown links the current tab
 * to the menu type being edited, and a star at the end of the title records unsaved edits. The two
 * small dialogs check their input in accept() and set their result only when it passes, so callers
 * read it after exec() returned Accepted.
 */
#include "autoorder/ui/frmAvtPrich.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/FailureReason.h"
#include "sql/ListCode.h"
#include "sql/ListCodes.h"
#include "widgets/ui/FixedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Параметры автозаказа");

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// A small dialog's frame above its OK and Отмена, which accept and cancel it.
QPushButton* layOutSmallDialog(QDialog* dialog, QWidget* frame)
{
    QPushButton* ok = button(QStringLiteral("Ok"), QStringLiteral("OK"), dialog);
    QPushButton* cancel = button(QStringLiteral("Cancel"), QStringLiteral("Отмена"), dialog);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(frame);
    layout->addLayout(buttonRow(ok, cancel));
    // accept() is virtual, so the click reaches the override in FrmA or FrmDay and its checks,
    // although the base class method is named here.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

} // namespace

// On either early return no widget exists and the member pointers stay null, so loaded() has to be
// tested before exec().
frmAvtPrich::frmAvtPrich(Session& session, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
{
    setObjectName(QStringLiteral("frmAvtPrich"));
    setWindowTitle(kCaption);
    const auto parameters = LoadAutoOrderParameters(*session.db());
    if (!parameters) {
        session.prompt->message(
            QStringLiteral("Не удалось прочитать параметры автоматического заказа."), Prompt::Icon::Warning);
        return;
    }
    if (parameters->menus.isEmpty()) {
        session.prompt->message(QStringLiteral("Для создания параметров автоматического заказа необходимо сначала "
                                               "внести данные о плане-меню."),
            Prompt::Icon::Information);
        return;
    }
    // Must come before build(), which takes the tabs, the days and the check marks from this copy.
    m_parameters = *parameters;
    build();
    m_loaded = true;
    m_loading = false;
}

// Creates the widgets, fills them from m_parameters and connects the signals last, so that the
// first fill is not taken for the person's edits.
void frmAvtPrich::build()
{
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    Check1 = new QCheckBox(QStringLiteral("Использовать автоматический заказ"), frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    auto* label = new QLabel(QStringLiteral("Создавать автоматический заказ на:"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    // The number is changed by the arrows only.
    UpDown1 = new QSpinBox(frame);
    UpDown1->setObjectName(QStringLiteral("Txt"));
    UpDown1->setRange(1, 5);
    UpDown1->setValue(m_parameters.days);
    if (auto* text = UpDown1->findChild<QLineEdit*>())
        text->setReadOnly(true);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(Check1);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(label);
    daysRow->addWidget(UpDown1);
    daysRow->addStretch(1);
    frameLayout->addLayout(daysRow);

    TS = new QTabBar(this);
    TS->setObjectName(QStringLiteral("TS"));
    // A tab has the same index as its menu type in m_parameters.menus, and current() relies on
    // that. Adding the first tab already makes it current, before currentChanged is connected, so
    // showMenu(0) is called by hand below.
    for (const AutoOrderMenu& menu : m_parameters.menus)
        TS->addTab(menu.menuName);
    Check2 = new QCheckBox(QStringLiteral("Учитывать в расчетах"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    const ListResult stores = ListItems(m_session.db(), ListCode::ListStores, {});
    // The store's id is kept as qint64 item data: showMenu() searches for it with the same type
    // and storeChosen() reads it back.
    for (const ListItem& item : stores.items)
        Combo1->addItem(item.text, QVariant::fromValue<qint64>(item.data));
    Spr = new QTreeWidget(this);
    Spr->setObjectName(QStringLiteral("Spr"));
    Spr->setRootIsDecorated(false);
    Spr->setHeaderLabels({ QStringLiteral("Тип довольствующихся"), QStringLiteral("Количество") });
    Spr->setColumnWidth(0, 220);
    Spr->setMinimumSize(360, 200);

    Ok = button(QStringLiteral("Ok"), QStringLiteral("OK"), this);
    Cancel = button(QStringLiteral("Cancel"), QStringLiteral("Отмена"), this);
    Ok->setDefault(true);

    auto* tabRow = new QHBoxLayout;
    tabRow->addWidget(Check2);
    tabRow->addStretch(1);
    tabRow->addWidget(Combo1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(TS);
    layout->addLayout(tabRow);
    layout->addWidget(Spr, 1);
    layout->addLayout(buttonRow(Ok, Cancel));

    Check1->setChecked(m_parameters.used);
    // setChecked() does not emit clicked, so the enabled state is set by a direct call.
    check1Clicked();
    showMenu(0);
    // A failed list of stores is told but does not stop the dialog; the days, the check marks and
    // the numbers can still be edited.
    if (stores.failed)
        m_session.prompt->message(ListReadFailedText(QStringLiteral("складов")), Prompt::Icon::Warning);

    // clicked and activated come from the person's actions, while toggled and currentIndexChanged
    // would also fire when showMenu() fills the widgets. With those, merely changing tabs could
    // write values back and mark the title.
    connect(Check1, &QCheckBox::clicked, this, [this] {
        m_parameters.used = Check1->isChecked();
        markChanged();
        check1Clicked();
    });
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int value) {
        m_parameters.days = value;
        markChanged();
    });
    connect(Check2, &QCheckBox::clicked, this, &frmAvtPrich::check2Clicked);
    connect(TS, &QTabBar::currentChanged, this, &frmAvtPrich::tabChanged);
    connect(Combo1, &QComboBox::activated, this, &frmAvtPrich::storeChosen);
    connect(Spr, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) { editCount(row); });
    connect(Ok, &QPushButton::clicked, this, &frmAvtPrich::accept);
    connect(Cancel, &QPushButton::clicked, this, &frmAvtPrich::cancelClicked);
}

// The menu type being edited, or nullptr when m_shown is out of range, as it is (-1) until the
// first showMenu(). The pointer leads into m_parameters.menus, so a write through it is what
// accept() saves; it would dangle if the list were resized, which no handler does.
AutoOrderMenu* frmAvtPrich::current()
{
    return m_shown >= 0 && m_shown < m_parameters.menus.size() ? &m_parameters.menus[m_shown] : nullptr;
}

// Adds the star once: "Параметры автозаказа" becomes "Параметры автозаказа*" and further edits
// leave it so. cancelClicked() looks only at this star, so every handler that changes m_parameters
// has to call this, or Cancel would drop the change without asking.
void frmAvtPrich::markChanged()
{
    if (m_loading || windowTitle().endsWith(QLatin1Char('*')))
        return;
    setWindowTitle(windowTitle() + QLatin1Char('*'));
}

void frmAvtPrich::check1Clicked()
{
    const bool on = Check1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { TS, Check2, Spr, UpDown1 })
        w->setEnabled(on);
    // The store needs both marks: the order in use and this menu type included in it.
    Combo1->setEnabled(on && Check2->isChecked());
}

void frmAvtPrich::check2Clicked()
{
    if (AutoOrderMenu* menu = current())
        menu->included = Check2->isChecked();
    markChanged();
    // Check1 need not be tested here: Check2 is itself disabled while Check1 is off, so a click on
    // it means the order is in use.
    Combo1->setEnabled(Check2->isChecked());
}

// The tab bar has already moved when this runs, but m_shown still names the tab being left, so
// current() returns the menu type to check. Only showMenu() at the end moves m_shown on.
void frmAvtPrich::tabChanged(int index)
{
    if (m_tabGuard)
        return;
    AutoOrderMenu* leaving = current();
    if (leaving && leaving->included) {
        // The test is for entered, not for the count. With 40 entered for one type of eaters and a
        // new row of 0 for another, the menu type is incomplete. Types no longer in use are passed
        // over, because the list does not show them and nobody could fill them in.
        const bool missing = std::any_of(leaving->eaters.cbegin(), leaving->eaters.cend(),
            [](const AutoOrderEaters& e) { return e.active && !e.entered; });
        if (missing) {
            const Prompt::Answer answer = m_session.prompt->ask(
                QStringLiteral("Необходимо обязательно указать количество довольствующихся отличное от нуля. Не "
                               "использовать данное план-меню в расчетах автоматического заказа?"),
                Prompt::Buttons::YesNo, Prompt::Icon::Question);
            if (answer != Prompt::Answer::Yes) {
                // setCurrentIndex() emits currentChanged at once and so calls this method again.
                // Without the guard the same incomplete menu type would be checked a second time
                // and the question repeated.
                m_tabGuard = true;
                TS->setCurrentIndex(m_shown);
                m_tabGuard = false;
                return;
            }
            // Yes only takes the menu type out of the calculation; its store and numbers stay in
            // memory, and setting the mark again brings them back.
            leaving->included = false;
            markChanged();
        }
    }
    showMenu(index);
}

void frmAvtPrich::showMenu(int index)
{
    // Set before current() is called, which reads it.
    m_shown = index;
    const AutoOrderMenu* menu = current();
    if (!menu)
        return;
    Check2->setChecked(menu->included);
    const int store = Combo1->findData(QVariant::fromValue<qint64>(menu->store));
    if (store >= 0)
        Combo1->setCurrentIndex(store);
    Combo1->setEnabled(Check1->isChecked() && menu->included);
    Spr->clear();
    for (int i = 0; i < menu->eaters.size(); ++i) {
        const AutoOrderEaters& e = menu->eaters.at(i);
        if (!e.active)
            continue;
        auto* row = new QTreeWidgetItem(Spr, { e.shownName, QString::number(e.count) });
        // The row carries its index in menu->eaters, because skipped types make the two numberings
        // differ. With types in use, not in use, in use, the second row shown stands for index 2,
        // not 1.
        row->setData(0, Qt::UserRole, i);
    }
}

// Writes the chosen store's id into the menu type shown; the other menu types keep theirs.
void frmAvtPrich::storeChosen(int index)
{
    AutoOrderMenu* menu = current();
    if (!menu || index < 0)
        return;
    menu->store = Combo1->itemData(index).toLongLong();
    markChanged();
}

// Asks for a new number for the double-clicked row and changes the menu type and the row together.
// Numbers of a menu type that is not included cannot be edited.
void frmAvtPrich::editCount(QTreeWidgetItem* row)
{
    AutoOrderMenu* menu = current();
    if (!row || !menu || !Check2->isChecked())
        return;
    // The reference is held while FrmA runs. That works because FrmA is modal over this dialog and
    // no handler here adds or removes eaters.
    AutoOrderEaters& eaters = menu->eaters[row->data(0, Qt::UserRole).toInt()];
    FrmA dialog(m_session, eaters.shownName, eaters.count, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    eaters.count = dialog.count();
    // Set even when the person confirms the number already shown, which is enough for tabChanged()
    // to let the tab go.
    eaters.entered = true;
    row->setText(1, QString::number(eaters.count));
    markChanged();
}

// Saves on every OK, with or without edits. After a failure the dialog stays open with the edits
// in memory, so the person can try again or cancel.
void frmAvtPrich::accept()
{
    // Has to exist before the save, whose failure it is asked to explain.
    const Sql::FailureWatch watch(*m_session.db());
    if (!SaveAutoOrderParameters(*m_session.db(), m_parameters)) {
        m_session.prompt->message(watch.told(QStringLiteral("Не удалось сохранить параметры автоматического заказа.")),
            Prompt::Icon::Warning);
        return;
    }
    m_saved = true;
    QDialog::accept();
}

// Yes goes through accept(), so a failed save leaves the dialog open: the return keeps it from
// reaching reject(), which would close it and lose the edits. No, or a title without a star,
// closes it with nothing stored.
void frmAvtPrich::cancelClicked()
{
    if (windowTitle().endsWith(QLatin1Char('*'))
        && m_session.prompt->ask(
               QStringLiteral("Были внесены изменения. Сохранить?"), Prompt::Buttons::YesNo, Prompt::Icon::Question)
            == Prompt::Answer::Yes) {
        accept();
        return;
    }
    reject();
}

// ---- FrmA --------------------------------------------------------------------------------------

FrmA::FrmA(Session& session, const QString& eaterName, qint64 count, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
{
    setObjectName(QStringLiteral("FrmA"));
    setWindowTitle(QStringLiteral("Количество"));
    auto* frame = new QGroupBox(eaterName, this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* label = new QLabel(QStringLiteral("Количество"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(QString::number(count), frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    // The old number is selected, so typing replaces it.
    Text1->selectAll();
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(label);
    frameLayout->addWidget(Text1);
    m_ok = layOutSmallDialog(this, frame);
    Text1->setFocus();
}

// Enter in the number goes on to OK, Ctrl+Enter confirms at once, Esc cancels.
void FrmA::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric pad arrives with KeypadModifier; with that removed it counts as a plain
    // Enter.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && Text1->hasFocus()) {
        // Passed on to QDialog, this Enter would press the default button at once. Moving the
        // focus instead means that a second Enter confirms.
        m_ok->setFocus();
        return;
    }
    if (enter && modifiers == Qt::ControlModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Text that is refused keeps the dialog open with the focus back in the field, and m_count is left
// alone. With "0" the reason is shown; with "250" the dialog closes and count() returns 250.
void FrmA::accept()
{
    const auto count = ParseEaterCount(Text1->text());
    if (!count) {
        m_session.prompt->message(EaterCountRefusal(Text1->text()), Prompt::Icon::Warning);
        Text1->setFocus();
        return;
    }
    m_count = *count;
    QDialog::accept();
}

// ---- FrmDay ------------------------------------------------------------------------------------

FrmDay::FrmDay(Session& session, const AutoOrderPass& pass, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
{
    setObjectName(QStringLiteral("FrmDay"));
    setWindowTitle(pass.menuName);
    auto* frame = new QGroupBox(QStringLiteral("Выберите день из плана - меню:"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* label = new QLabel(QStringLiteral("День:"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(frame);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(153);
    Prim = new QLabel(frame);
    Prim->setObjectName(QStringLiteral("Prim"));
    Prim->setWordWrap(true);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(label);
    dayRow->addWidget(Combo1, 1);
    frameLayout->addLayout(dayRow);
    frameLayout->addWidget(Prim);
    layOutSmallDialog(this, frame);
    setMinimumWidth(298);

    const auto days = PlannedDaysOf(*session.db(), pass.menuType);
    // Advice is asked for only when there are planned days. Otherwise a default advice stands in,
    // so that an empty plan is not reported below as a failed read.
    const auto advice = days && !days->isEmpty() ? AdviseStartDay(*session.db(), pass.menuType, pass.days)
                                                 : std::optional<StartDayAdvice>(StartDayAdvice {});
    if (!days || !advice)
        session.prompt->message(QStringLiteral("Не удалось прочитать дни плана-меню."), Prompt::Icon::Warning);
    QString lastName, recommendedName;
    // The days are listed even when the advice could not be read, so the person can still choose
    // one unaided.
    for (const AutoOrderDay& day : days.value_or(QList<AutoOrderDay>())) {
        Combo1->addItem(day.name, QVariant::fromValue<qint64>(day.id));
        if (advice && day.id == advice->lastStart)
            lastName = day.name;
        if (advice && day.id == advice->recommended)
            recommendedName = day.name;
    }
    const qint64 recommended = advice ? advice->recommended : 0;
    // Selects the recommended day, else the first, else none. For days 11, 12 and 13 with 12
    // recommended the index is 1; without a recommendation it is 0; with no days it is -1, which
    // accept() refuses.
    Combo1->setCurrentIndex(recommended != 0 ? Combo1->findData(QVariant::fromValue<qint64>(recommended))
            : Combo1->count() > 0            ? 0
                                             : -1);
    if (recommended != 0) {
        Prim->setText(QStringLiteral("Примечание: Последний заказ рассчитывался с ") + lastName
            + QStringLiteral(". Рекомендуем начать с ") + recommendedName + QLatin1Char('.'));
    } else {
        Prim->hide();
    }
}

// Closes only with a day selected, so after Accepted day() is the id stored with the chosen item.
void FrmDay::accept()
{
    if (Combo1->currentIndex() < 0) {
        m_session.prompt->message(
            QStringLiteral("Необходимо обязательно выбрать день из плна-меню."), Prompt::Icon::Warning);
        return;
    }
    m_day = Combo1->currentData().toLongLong();
    QDialog::accept();
}
