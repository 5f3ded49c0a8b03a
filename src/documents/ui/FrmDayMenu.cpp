/*
 * Asks which eater types in which departments get a day menu, and hands the answer back through
 * the opening given to the constructor. One row is kept for each pair of department tab and eater
 * type; choosing a grouping rebuilds the rows, while changing the tab or the page only changes
 * which of them are visible. Counts are checked when a box loses the focus and again on OK, which
 * turns every row into a choice. DialogResult becomes true only after all the checks have passed.
 */
#include "documents/ui/FrmDayMenu.h"

#include "common/ColumnRanges.h"
#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "openings/DocumentOpening.h"
#include "runstate/Session.h"
#include "sql/Sql.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FixedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Documents;
using namespace Qt::StringLiterals;

namespace {

// At 15 twips to the pixel, the designed 7275 by 5370 becomes 485 by 358 pixels.
constexpr int TwipsPerPixel = 15;
constexpr int RowsPerPage = 6;

Prompt& promptOf(Session& session)
{
    Q_ASSERT(session.prompt);
    return *session.prompt;
}

// The number of eaters typed into a box, as its check read it; an empty box counts none.
qint64 eaterCount(const QString& text)
{
    return ColumnRanges::typedEaters(text).value_or(0);
}

} // namespace

FrmDayMenu::FrmDayMenu(Session& session, DocumentOpening& opening, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
    , m_opening(opening)
{
    setObjectName(u"FrmDayMenu"_s);
    setWindowTitle(u"Создание меню на день"_s);
    // Cleared at the start, so closing the window by any way other than OK reads as cancelled.
    m_opening.DialogResult = false;
    Database& db = *session.db();

    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(u"Формировать по:"_s, this), 0, 0);
    m_grouping = new QComboBox(this);
    m_grouping->setObjectName(u"CmTM"_s);
    top->addWidget(m_grouping, 0, 1);
    m_fromPlan = new QCheckBox(u"Заполнить меню на день из плановых меню"_s, this);
    m_fromPlan->setObjectName(u"ChPl"_s);
    m_fromPlan->setChecked(true);
    top->addWidget(m_fromPlan, 1, 0);
    m_dayNumber = new QComboBox(this);
    m_dayNumber->setObjectName(u"CmD"_s);
    top->addWidget(m_dayNumber, 1, 1);
    root->addLayout(top);

    // The list of days is as long as the longest plan: with menu types of 7 and 10 days it offers
    // 1 to 10. A number can therefore be chosen that a shorter plan does not reach.
    const qint64 days = LookupValue(
        &db, u"SELECT max(d) AS dkol FROM (SELECT count(id) AS d FROM days GROUP BY id_type_menu)"_s, u"dkol"_s)
                            .id();
    for (qint64 n = 1; n <= days; ++n)
        m_dayNumber->addItem(u"День №"_s + QString::number(n), n);
    // Without planned days nothing is selected, and OkClick refuses to go on while filling from
    // the plan is ticked.
    m_dayNumber->setCurrentIndex(days > 0 ? 0 : -1);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"TS"_s);
    // Tabs and m_departmentIds are filled together, so the index of a tab is also the index of its
    // department's id; the two must stay in step.
    static_cast<void>(
        Sql::forEachRow(db, u"SELECT IDO, naim FROM OTDELENIA ORDER BY naim, IDO"_s, {}, [this](const QSqlQuery& q) {
            m_tabs->addTab(q.value(1).toString());
            m_departmentIds << q.value(0).toLongLong();
        })); // departments that cannot be read leave the single tab below
    if (m_tabs->count() == 0) {
        m_tabs->addTab(u"Отделение"_s);
        m_departmentIds << 0;
    }
    root->addWidget(m_tabs);
    m_rowsArea = new QWidget(this);
    m_rowsArea->setObjectName(u"Frame2"_s);
    m_rowsGrid = new QGridLayout(m_rowsArea);
    root->addWidget(m_rowsArea, 1);
    auto* paging = new QHBoxLayout;
    m_previous = new QPushButton(u"<"_s, this);
    m_next = new QPushButton(u">"_s, this);
    paging->addWidget(m_previous);
    paging->addStretch(1);
    paging->addWidget(m_next);
    root->addLayout(paging);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"OKButton"_s);
    ok->setDefault(true);
    auto* cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setObjectName(u"CancelButton"_s);
    auto* help = new QPushButton(u"Помощь"_s, this);
    help->setObjectName(u"cmdApply"_s);
    for (QPushButton* b : { ok, cancel, help })
        buttons->addWidget(b);
    root->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &FrmDayMenu::OkClick);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_opening.DialogResult = false;
        reject();
    });
    connect(help, &QPushButton::clicked, this, [this] { OpenManualOnDesktop(m_session); });
    // One page number serves all the tabs, so another tab starts from its first page.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        m_page = 0;
        showPage();
    });
    connect(m_previous, &QPushButton::clicked, this, [this] {
        if (m_page > 0) {
            --m_page;
            showPage();
        }
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        int inTab = 0;
        for (const Row& r : m_rows)
            inTab += r.tab == m_tabs->currentIndex() ? 1 : 0;
        // Moves on only if a row exists beyond the current page. With 14 rows in the tab, pages 0
        // and 1 pass (6 < 14, 12 < 14) and page 2 stops (18 < 14 is false).
        if ((m_page + 1) * RowsPerPage < inTab) {
            ++m_page;
            showPage();
        }
    });
    connect(m_fromPlan, &QCheckBox::toggled, this, [this](bool on) {
        m_dayNumber->setEnabled(on);
        m_tabs->setEnabled(on);
        for (const Row& r : m_rows) {
            r.label->setEnabled(on);
            r.count->setEnabled(on);
        }
    });
    // Connected before the items are added, because the first addItem moves the index from -1 to 0
    // and thereby builds the first rows. Connected later, setCurrentIndex(0) would change nothing
    // and the dialog would open without rows. The tabs and the grid must exist by now, since
    // buildRows uses both.
    connect(m_grouping, &QComboBox::currentIndexChanged, this, &FrmDayMenu::buildRows);
    m_grouping->addItem(u"по приемам пищи"_s, 2);
    m_grouping->addItem(u"по категориям блюд"_s, 1);
    m_grouping->setCurrentIndex(0);
    // The designed size, widened wherever the captions need more room in the font in use.
    setFixedSize(QSize(7275 / TwipsPerPixel, 5370 / TwipsPerPixel).expandedTo(minimumSizeHint()));
}

// The pointer is valid only until the grouping changes, as buildRows deletes the boxes and makes
// new ones.
QLineEdit* FrmDayMenu::countBox(int tab, qint64 eaterType) const
{
    for (const Row& r : m_rows)
        if (r.tab == tab && r.eaterType == eaterType)
            return r.count;
    return nullptr;
}

// Makes rows for every tab at once, so 3 departments and 8 eater types give 24 rows. Counts typed
// under the previous grouping are lost, because each new box starts at 0.
void FrmDayMenu::buildRows()
{
    for (Row& r : m_rows) {
        delete r.label;
        delete r.count;
    }
    m_rows.clear();
    if (m_grouping->currentIndex() < 0)
        return;
    const auto types = EaterTypesOfComposition(*m_session.db(), m_grouping->currentData().toInt());
    for (int tab = 0; tab < m_tabs->count(); ++tab) {
        // Types that could not be read count as an empty list, which leaves the dialog without
        // rows.
        for (const ListedEaterType& t : types.value_or(QList<ListedEaterType> {})) {
            Row r { tab, t.id, t.menuType, new QLabel(t.name, m_rowsArea), new QLineEdit(u"0"_s, m_rowsArea) };
            r.count->setObjectName(u"Text1_%1_%2"_s.arg(tab).arg(t.id));
            r.count->installEventFilter(this);
            r.label->setEnabled(m_fromPlan->isChecked());
            r.count->setEnabled(m_fromPlan->isChecked());
            m_rows << r;
        }
    }
    m_page = 0;
    showPage();
}

// Lays out the rows of the current tab's page and hides all others. A row's place is its position
// in the tab less the rows of earlier pages: on page 1, position 7 goes to grid row 1, while
// position 5 gives -1 and stays hidden. Taking a widget out of the grid does not hide it, hence
// the explicit setVisible.
void FrmDayMenu::showPage()
{
    int inTab = 0;
    for (const Row& r : m_rows) {
        m_rowsGrid->removeWidget(r.label);
        m_rowsGrid->removeWidget(r.count);
        bool shown = false;
        if (r.tab == m_tabs->currentIndex()) {
            const int place = inTab - m_page * RowsPerPage;
            shown = place >= 0 && place < RowsPerPage;
            if (shown) {
                m_rowsGrid->addWidget(r.label, place, 0);
                m_rowsGrid->addWidget(r.count, place, 1);
            }
            ++inTab;
        }
        r.label->setVisible(shown);
        r.count->setVisible(shown);
    }
}

// The order of the tests decides the message: a negative number is named first, blank text becomes
// 0, a valid count passes, and what remains is either too large or not a whole number. Each
// refusal returns the focus to the box.
bool FrmDayMenu::checkNumber(QLineEdit* box)
{
    QString text = box->text().trimmed();
    if (TypedNumbers::leadingNumberCommaAsPoint(text) < 0) {
        promptOf(m_session).message(
            u"Вы ввели отрицательное значение! Измените значение."_s, Prompt::Icon::Information);
        box->setFocus();
        return false;
    }
    if (text.isEmpty()) {
        text = u"0"_s;
        box->setText(text);
    }
    // A number of eaters is a whole number: "1,5" or "1e3" is no count of people.
    if (ColumnRanges::typedEaters(text))
        return true;
    if (const TypedNumbers::Bounds eaters = ColumnRanges::eaterCount();
        TypedNumbers::typedFault(text, eaters) == TypedNumbers::Fault::AboveGreatest) {
        QString caption;
        // The box does not know its eater type, so the caption for the message is taken from the
        // row that holds it.
        for (const Row& r : m_rows)
            if (r.count == box)
                caption = r.label->text();
        promptOf(m_session).message(
            TypedNumbers::refusalText(text, caption, TypedNumbers::Fault::AboveGreatest, eaters),
            Prompt::Icon::Warning);
        box->setFocus();
        box->selectAll();
        return false;
    }
    promptOf(m_session).message(u"Введите целое число. Здесь можно вводить только цифры!"_s, Prompt::Icon::Warning);
    box->setFocus();
    box->setCursorPosition(0);
    return false;
}

bool FrmDayMenu::eventFilter(QObject* watched, QEvent* event)
{
    // A refusal shows a message and moves the focus, which can raise another FocusOut; m_checking
    // keeps that from starting a second check inside the first.
    if (event->type() == QEvent::FocusOut && !m_checking) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            m_checking = true;
            static_cast<void>(checkNumber(box)); // a refused text keeps the focus in its box
            m_checking = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmDayMenu::OkClick()
{
    // Emptied before the checks, so a refused OK leaves no choices behind and a repeated one does
    // not add to earlier ones.
    m_opening.ChosenDayMenus.clear();
    if (m_grouping->currentIndex() < 0) {
        promptOf(m_session).message(
            u"Необходимо обязательно выбрать значение в поле \"Формировать по:\"."_s, Prompt::Icon::Warning);
        m_grouping->setFocus();
        return;
    }
    const bool fromPlan = m_fromPlan->isChecked();
    if (fromPlan && m_dayNumber->currentIndex() < 0) {
        promptOf(m_session).message(u"Необходимо обязательно выбрать порядковый номер дня."_s, Prompt::Icon::Warning);
        m_dayNumber->setFocus();
        return;
    }
    const int dayNumber = fromPlan ? m_dayNumber->currentData().toInt() : 0;
    // A count refused when its box was left is never taken for another.
    for (const Row& r : m_rows) {
        // All rows of all departments are checked before the first choice is written. The check is
        // repeated here because Enter can press the default button without the box losing the
        // focus.
        if (fromPlan && !checkNumber(r.count))
            return;
    }
    for (const Row& r : m_rows) {
        DayMenuChoice c;
        c.MenuTypeId = r.menuType;
        c.EaterTypeId = r.eaterType;
        // The row's tab index picks the department id stored when the tabs were made.
        c.DepartmentId = m_departmentIds.value(r.tab);
        // Without the plan, the count and the planned day keep the defaults of DayMenuChoice.
        if (fromPlan) {
            c.EaterCount = eaterCount(r.count->text());
            // The same day number is looked up separately for each row's menu type; if no day is
            // found, the id is 0 and the choice is still passed on.
            c.PlanDayId = PlanDayOfNumber(*m_session.db(), r.menuType, dayNumber).value_or(0);
        }
        m_opening.ChosenDayMenus << c;
    }
    m_opening.DialogResult = true;
    accept();
}
