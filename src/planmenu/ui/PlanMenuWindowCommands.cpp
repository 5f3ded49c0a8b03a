// The commands of the plan-menu window: its toolbar and "Действия" menu, the printouts, the analyses,
// the adding, moving, copying and deleting of dishes and days, and the opening of a dish's card or of
// its row in the dishes book. The core does the work; these ask, call it and show the outcome.
#include "planmenu/ui/frmPM.h"

#include "common/Prompt.h"
#include "openings/CardEditorOpening.h"
#include "openings/ListRowOpening.h"
#include "planmenu/AnalysisLaunch.h"
#include "planmenu/PlanMenuEdit.h"
#include "planmenu/PlanMenuPrint.h"
#include "printing/ReportConvention.h"
#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/ListCodes.h"
#include "sql/MenuTypeComposition.h"
#include "widgets/Prerequisites.h"
#include "widgets/ui/LoadedWindows.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Returns whether the key belongs to an action of this toolbar, not whether anything was done: a
// disabled, refused or cancelled command also gives true. The order of the branches matters,
// because a key with a handler of its own for the tablet is tested together with m_tabletView
// before its plain test for the lists.
bool frmPM::toolbarCommand(const QString& key)
{
    QAction* action = m_actions.value(key);
    if (!action)
        return false;
    // Written before the enabled check, so pressing a disabled command is logged as well.
    m_session.log().write(u"Кнопка тулбара "_s + key + u" ("_s + windowTitle() + u")"_s);
    // A command the lock or the window has disabled does nothing, however it is reached.
    if (!action->isEnabled())
        return true;
    if (key == u"keyTable"_s || key == u"keyMap"_s) {
        // The tablet only for a plan-menu by meals; otherwise the lists stay.
        const bool byMeals = ReadMenuComposition(m_session.db(), menuType()).value_or(MenuComposition::None)
            == MenuComposition::ByMeals;
        // A composition that cannot be read counts as None and so leads to the lists. When keyMap
        // is refused, the flag is already false and the toolbar updated, but the boxes, the stored
        // choice and the activation below are left alone.
        m_tabletView = key == u"keyMap"_s && byMeals;
        PMToolbarState();
        if (key == u"keyMap"_s && !byMeals)
            return true;
        // The twin boxes follow the view shown.
        if (m_tabletView) {
            m_detailsCost->setChecked(m_cost->isChecked());
            m_detailsVitamins->setChecked(m_vitamins->isChecked());
        } else {
            m_cost->setChecked(m_detailsCost->isChecked());
            m_vitamins->setChecked(m_detailsVitamins->isChecked());
        }
        storeChoice(WindowState::PlanMenu);
        Form_Activate();
    } else if (m_tabletView && key == u"keyAdd"_s) {
        PMPickDish(true);
    } else if (m_tabletView && key == u"keyEdit"_s) {
        PMPickDish(false);
    } else if (m_tabletView && key == u"keyCopy"_s) {
        PMCutCopy(true);
    } else if (key == u"keyCut"_s) {
        PMCutCopy(false);
    } else if (key == u"keyPaste"_s) {
        PMPaste();
    } else if (m_tabletView && key == u"keyDel"_s) {
        PMDeleteCell();
    } else if (m_tabletView && key == u"keyFind"_s) {
        openTabletCard();
    } else if (key == u"keyAdd"_s) {
        // The tablet's branches above have already taken their keys, so keyAdd, and likewise
        // keyEdit, keyCopy, keyDel and keyFind below, get this far only while the lists are shown.
        PMAdd();
    } else if (key == u"keyEdit"_s) {
        openSelectedDish(false);
    } else if (key == u"keyCopy"_s) {
        openSelectedDish(true);
    } else if (key == u"keyCopy1"_s) {
        PMCopyDay();
    } else if (key == u"keyDel"_s) {
        // The focus picks the list: the days when they have it, otherwise the dishes, even if the
        // focus is on some third widget.
        PMDeleteRows(m_days->hasFocus() ? m_days : m_dishes);
    } else if (key == u"keyUp"_s || key == u"keyDown"_s) {
        PMMoveRow(key == u"keyDown"_s);
    } else if (key == u"keyFind"_s) {
        // Without a window that can edit technological cards the key drops down the button's menu
        // instead.
        if (m_opener && m_opener->canOpen(WindowState::TechCardEditor))
            openCard();
        else if (m_findButton)
            m_findButton->showMenu();
    } else if (key == u"keyDelAll"_s) {
        PMDeleteAll();
    } else if (key == u"keyAn"_s) {
        PMAnalyse(PlanMenuAnalysis::Nutrients);
    } else if (key == u"PrintV"_s) {
        // Three outcomes: a positive day asks how to print, -1 (no planned days listed) gives the
        // warning, and 0 (days exist but none is chosen, or the tablet's cell has no day) does
        // nothing.
        const qint64 day = SetIds();
        if (day > 0) {
            PrintQuestion();
        } else if (day < 0 && m_session.prompt) {
            m_session.prompt->message(u"Справочник пуст. Сначала заполните справочник, после чего можно будет "
                                      "распечатать документ."_s,
                Prompt::Icon::Warning);
        }
    }
    return true;
}

// The planned day the commands work on: that of the tablet's current cell, or the one selected in
// the list. Only the list view gives -1, for an empty list of days, so callers must test for > 0
// and not for nonzero.
qint64 frmPM::SetIds() const
{
    if (m_tabletView)
        return currentCell().day;
    if (m_days->model()->rowCount() == 0)
        return -1;
    return selectedDay();
}

void frmPM::bPrint_Click()
{
    // The find card is shown without blocking the windows: its search would no longer follow the print.
    CloseFindCard();
    PrintQuestion();
}

void frmPM::PrintQuestion()
{
    // Without a prompt there is no way to ask, so nothing is printed. An answer other than Yes or
    // No also prints nothing.
    if (menuType() <= 0 || !m_session.prompt)
        return;
    const Prompt::Answer answer = m_session.prompt->ask(
        u"Печатать план-меню в Excel? \"Да\" - по блюдам, \"Нет\" - по продуктам, \"Отмена\" - не печатать."_s,
        Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::Yes);
    if (answer == Prompt::Answer::Yes)
        printPlanMenu(PlanMenuPrintout::ByDishes);
    else if (answer == Prompt::Answer::No)
        printPlanMenu(PlanMenuPrintout::ByProducts);
}

// The common way to the printouts that need no list of dishes: the menu type and type of eaters
// are taken from the window at the moment of the call, and without a menu type nothing is printed.
void frmPM::printPlanMenu(PlanMenuPrintout printout)
{
    PlanMenuPrintRequest request;
    request.printout = printout;
    request.menuType = menuType();
    request.eaterType = eaterType();
    if (request.menuType > 0)
        static_cast<void>(PrintPlanMenu(m_session, this, request)); // it says its own outcome
}

// Prints the technological cards of the chosen dishes, of one day or of the whole plan-menu. The
// options are asked first, then the scope gives a list of dishes, and only a list that was read
// and is not empty goes to the printing.
void frmPM::printTechCards()
{
    Database* db = m_session.db();
    const qint64 menu = menuType();
    if (!db || menu <= 0)
        return;
    if (!AskTechCardPrintOptions(m_session, true, this))
        return;
    // Read after the options are confirmed, not before, so that a scope stored while they were
    // open applies to this very printout.
    const std::optional<PlanCardsScope> scope = StoredPlanCardsScope(db);
    if (!scope)
        return;
    // Having no value means that the dishes could not be read; an empty list means that there is
    // nothing to print. The two get different messages below.
    std::optional<QList<qint64>> dishes;
    switch (*scope) {
    case PlanCardsScope::ChosenDishes:
        // Set to an empty list at once, so that having nothing selected ends in "nothing to print"
        // and not in the message about a failed reading.
        dishes = QList<qint64>();
        if (m_tabletView) {
            if (currentCell().dish > 0)
                dishes->append(currentCell().dish);
        } else {
            for (const QModelIndex& i : m_dishes->selectionModel()->selectedRows()) {
                const qint64 card = modelOf(m_dishes)->item(i.row(), 0)->data(CardRole).toLongLong();
                // A dish planned in several selected rows is printed once: rows with the cards 12,
                // 0, 12 give the list 12.
                if (card > 0 && !dishes->contains(card))
                    dishes->append(card);
            }
        }
        break;
    case PlanCardsScope::ChosenDay:
        // Both 0 and -1 from SetIds become an empty list here, without a query.
        dishes = SetIds() > 0 ? PlannedDishes(m_session, menu, SetIds()) : QList<qint64>();
        break;
    case PlanCardsScope::WholePlanMenu:
        dishes = PlannedDishes(m_session, menu);
        break;
    }
    if (!dishes) {
        if (m_session.prompt)
            static_cast<void>(PrintReadFailed(*m_session.prompt, ReportKind::ReferenceBook, u"план-меню"_s)); // said
        return;
    }
    if (dishes->isEmpty()) {
        if (m_session.prompt)
            m_session.prompt->message(u"Нет технологических карт для печати."_s, Prompt::Icon::Warning);
        return;
    }
    PlanMenuPrintRequest request;
    request.printout = PlanMenuPrintout::TechCards;
    request.menuType = menu;
    request.dishes = *dishes;
    static_cast<void>(PrintPlanMenu(m_session, this, request)); // it says its own outcome
}

// Runs the items of the drop-down menus by key; an unknown key does nothing. keyPrintPMP has no
// counterpart for the lists: while they are shown it matches no branch.
void frmPM::toolbarMenuCommand(const QString& key)
{
    if (key == u"keyFind1"_s)
        PMOpenDish();
    else if (key == u"keyFindOpen"_s)
        m_tabletView ? openTabletCard() : openCard();
    else if (key == u"keyPrintPMP"_s && m_tabletView)
        printPlanMenu(PlanMenuPrintout::Tablet);
    else if (key == u"keyPlan"_s)
        printPlanMenu(PlanMenuPrintout::ByDishes);
    else if (key == u"keyPlanCalcS"_s)
        printPlanMenu(PlanMenuPrintout::ByDishesPriced);
    else if (key == u"keyPlanCalc"_s)
        printPlanMenu(PlanMenuPrintout::DishCosts);
    else if (key == u"keypl"_s)
        printPlanMenu(PlanMenuPrintout::ByProducts);
    else if (key == u"keyplCalcS"_s)
        printPlanMenu(PlanMenuPrintout::ByProductsPriced);
    else if (key == u"keyplCalc"_s)
        printPlanMenu(PlanMenuPrintout::ProductCosts);
    else if (key == u"keyCard"_s)
        printTechCards();
    else if (key == u"keyCalc"_s)
        static_cast<void>(PrintDishCalculationCard(m_session, this, chosenDish())); // it says its own outcome
    else if (key == u"keyAnn"_s)
        PMAnalyse(PlanMenuAnalysis::Nutrients);
    else if (key == u"keyAnPr"_s)
        PMAnalyse(PlanMenuAnalysis::Distribution);
    else if (key == u"keyAnPrPov"_s)
        PMAnalyse(PlanMenuAnalysis::Repeats);
    else if (key == u"keyAnProd"_s)
        PMAnalyse(PlanMenuAnalysis::Products);
}

void frmPM::PMAnalyse(PlanMenuAnalysis kind)
{
    Database* db = m_session.db();
    if (!db || !m_opener)
        return;
    const qint64 menu = menuType();
    // Asked before the status line announces the analysis, so a refused one leaves only its own
    // message.
    if (const std::optional<AnalysisRefusal> refusal = PlanMenuAnalysisRefusal(db, kind, menu)) {
        if (m_session.prompt)
            m_session.prompt->message(refusal->text, refusal->icon);
        return;
    }
    if (m_session.prompt)
        m_session.prompt->status(u"Идет анализ плана-меню..."_s);
    LaunchAnalysis(m_session, kind, menu, [this] {
        static_cast<void>(m_opener->OpenTableWindow()); // the window shows itself; nothing to keep
    });
}

// Adding needs a menu type and a planned day. Whichever is missing first stops the command, and if
// its reference book is empty the user is offered to open it; the adding is not resumed
// afterwards.
void frmPM::PMAdd()
{
    Prompt* prompt = m_session.prompt;
    const qint64 menu = menuType();
    if (menu == 0) {
        // Types exist but none is chosen: the command ends silently, as the question below is only
        // for an empty list of types.
        if (m_menuTypes->count() > 0 || !prompt)
            return;
        if (prompt->ask(u"Список типов меню пуст. Сначала заполните справочник \"Типы меню\", после чего можно будет "
                        "создавать и/или редактировать план-меню. Открыть справочник типов меню?"_s,
                Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No)
            == Prompt::Answer::Yes)
            openList(WindowState::MenuTypes);
        return;
    }
    const qint64 day = selectedDay();
    if (day == 0) {
        if (!prompt)
            return;
        if (m_days->model()->rowCount() > 0) {
            prompt->message(
                u"Сначала выберите плановый день, для которого необходимо добавить блюдо."_s, Prompt::Icon::Warning);
        } else if (prompt->ask(
                       u"Список плановых дней пуст. Сначала заполните справочник \"Плановые дни\", после чего "
                       "можно будет создавать и/или редактировать план-меню. Открыть справочник плановых дней?"_s,
                       Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No)
            == Prompt::Answer::Yes) {
            openList(WindowState::PlannedDays);
        }
        return;
    }
    CardRequest request;
    // In this request PresetDish carries the menu type and PresetRecipeRow the planned day,
    // whatever the field names suggest. RecordId is not set, which PMAddDish takes as a new dish
    // when it is 0.
    request.PresetDish = menu;
    request.PresetRecipeRow = day;
    PMAddDish(request);
}

void frmPM::openSelectedDish(bool copy)
{
    if (m_dishes->model()->rowCount() == 0) {
        // Copying from an empty dish list always gets a message; editing gets one only if there
        // are planned days, so with both lists empty it ends silently.
        if ((copy || m_days->model()->rowCount() > 0) && m_session.prompt)
            m_session.prompt->message(
                copy ? u"Нет строк для копирования!"_s : u"Нет строк для редактирования!"_s, Prompt::Icon::Warning);
        return;
    }
    const int row = selectedRow(m_dishes);
    // KeyRole is the key of the plan_menu row, which the card edits or copies; the dish itself is
    // under CardRole. Mixing them up would open another record.
    const qint64 id = row >= 0 ? modelOf(m_dishes)->item(row, 0)->data(KeyRole).toLongLong() : 0;
    if (id < 1)
        return;
    CardRequest request;
    request.RecordId = id;
    request.CopyMode = copy;
    request.PresetDish = menuType();
    if (copy)
        request.PresetRecipeRow = selectedDay();
    PMAddDish(request);
}

// The common end of adding, editing and copying: completes the request, shows the card and, once
// it is accepted, brings the window to the saved row. That goes from the outside in: menu type,
// reload, day, dish row, since each list depends on the choice before it.
void frmPM::PMAddDish(CardRequest request)
{
    Database* db = m_session.db();
    if (!db)
        return;
    if (!EnsureFilled(m_session, WindowState::PlanMenu, [this] {
            if (m_opener)
                m_opener->OpenTableWindow();
        }))
        return;
    const qint64 menu = menuType();
    request.CurrentWindowState = WindowState::PlanMenu;
    // If the composition cannot be read now, the one the window already holds is used.
    request.CurrentMenuTypeStatus = ReadMenuComposition(db, menu).value_or(m_status);
    request.DependentListFilter = menu;
    request.PresetIndex = menu;
    request.ParentId = menu;
    // -1 stands for no preset place. It is replaced only for a new dish with a row selected and
    // its place found; a copy carries the RecordId of its source, so it keeps -1.
    request.PresetPlanCell = -1;
    // A new dish lands in the meal (or category) of the selected dish row.
    const int row = selectedRow(m_dishes);
    if (request.RecordId == 0 && row >= 0) {
        const qint64 planRow = modelOf(m_dishes)->item(row, 0)->data(KeyRole).toLongLong();
        if (const std::optional<qint64> place = PlanRowPlace(db, planRow, request.CurrentMenuTypeStatus))
            request.PresetPlanCell = *place;
    }
    const CardResult result = OpenRecordCard(m_session, request, this);
    // Put back before the result is looked at, so that a cancelled card leaves the session in the
    // plan-menu state too.
    m_session.CurrentWindowState = WindowState::PlanMenu;
    if (!result.DialogResult) {
        m_dishes->setFocus();
        return;
    }
    if (result.PresetIndex)
        selectMenuType(*result.PresetIndex);
    ref();
    if (result.PresetRecipeRow)
        static_cast<void>(selectDay(*result.PresetRecipeRow)); // a day not shown leaves the selection
    auto* dishes = modelOf(m_dishes);
    // Looked up by key, because the reload may have changed the row numbers. If the saved row is
    // not in the list shown, the selection stays as it is.
    for (int r = 0; r < dishes->rowCount(); ++r) {
        if (dishes->item(r, 0)->data(KeyRole).toLongLong() == result.RecordId) {
            selectRow(m_dishes, r);
            break;
        }
    }
    m_dishes->setFocus();
}

// Works for both lists: for the days it deletes the dishes planned on the selected days, for the
// dishes the selected rows themselves.
void frmPM::PMDeleteRows(QTreeView* list)
{
    if (list->model()->rowCount() == 0)
        return;
    const QList<qint64> keys = selectedKeys(list);
    // Taken before the deletion, while the selection still points at the old rows; -1 when nothing
    // is selected.
    const int first = selectedRow(list) >= 0 ? list->selectionModel()->selectedRows().first().row() : -1;
    const DeleteOutcome outcome
        = list == m_days ? DeleteSelectedDaysDishes(m_session, keys) : DeleteSelectedDishes(m_session, keys);
    list->setFocus();
    // After a refusal, a failure or an empty deletion only the focus returns to the list; nothing
    // is reloaded.
    if (!outcome.asked || outcome.failed || outcome.deleted == 0)
        return;
    if (list == m_days) {
        const int row = selectedRow(m_days);
        PMDayList(row);
        return;
    }
    PMDayList(selectedRow(m_days));
    // The selection stays where the first deleted row was.
    const int rows = m_dishes->model()->rowCount();
    // Kept within the new list: deleting the last of 5 rows gives first = 4 with 4 rows left, so
    // row 3 is selected; a first of -1 becomes row 0.
    if (rows > 0)
        selectRow(m_dishes, std::min(std::max(first, 0), rows - 1));
}

// Moves a dish by one place by handing its plan_menu row and its neighbour's to MovePlanMenuDish.
// It acts only while the dish list has the focus, so with the focus on the days the key does
// nothing.
void frmPM::PMMoveRow(bool down)
{
    if (!m_dishes->hasFocus())
        return;
    const int row = selectedRow(m_dishes);
    if (row < 0) {
        if (m_session.prompt)
            m_session.prompt->message(
                u"Не выделена строка. Сначала выделите строку, которую нужно переместить."_s, Prompt::Icon::Warning);
        return;
    }
    const int neighbour = down ? row + 1 : row - 1;
    // The ends of the list stop the move silently: row 0 going up gives -1, and row 3 of 4 going
    // down gives 4.
    if (neighbour < 0 || neighbour >= m_dishes->model()->rowCount())
        return;
    auto* dishes = modelOf(m_dishes);
    if (!MovePlanMenuDish(m_session, dishes->item(row, 0)->data(KeyRole).toLongLong(),
            dishes->item(neighbour, 0)->data(KeyRole).toLongLong()))
        return;
    PMDayList(selectedRow(m_days));
    m_dishes->setFocus();
    // The moved dish now stands at its neighbour's place, so selecting that row lets repeated
    // presses carry the same dish further.
    selectRow(m_dishes, neighbour);
}

void frmPM::PMCopyDay()
{
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function. The copy may go to another menu type, so that type is selected and loaded
    // before its day is looked for.
    const CopyDayOutcome outcome = ::PMCopyDay(m_session, menuType(), selectedDay());
    if (!outcome.copied)
        return;
    selectMenuType(outcome.targetMenuType);
    ref();
    static_cast<void>(selectDay(outcome.targetDay)); // a day not shown leaves the list as it is
}

void frmPM::PMDeleteAll()
{
    // Again the free function, not this member; the window is refreshed only when it returns true.
    if (::PMDeleteAll(m_session, menuType(), m_menuTypes->currentText()))
        refresh();
}

// Gives the dish's own key, not that of its plan_menu row, and 0 when no row is selected or the
// tablet's cell holds no dish.
qint64 frmPM::chosenDish() const
{
    // The dish of the tablet's cell, or of the selected row of the dish list.
    const int row = selectedRow(m_dishes);
    return m_tabletView ? currentCell().dish
        : row >= 0      ? modelOf(m_dishes)->item(row, 0)->data(CardRole).toLongLong()
                        : 0;
}

void frmPM::PMOpenDish()
{
    Database* db = m_session.db();
    if (!db || !m_opener)
        return;
    const qint64 dish = chosenDish();
    if (dish < 1)
        return;
    ListRowOpening opening;
    opening.RowKey = dish;
    // The dish's category goes along as the filter, so that the book is opened on the part that
    // contains the row.
    opening.FilterKey = DishCategory(db, dish);
    OpenListAtRow(m_session, *m_opener, WindowState::Dishes, opening);
    m_session.CurrentWindowState = WindowState::PlanMenu;
}

void frmPM::openCard()
{
    const int row = selectedRow(m_dishes);
    // Checked here as well as in toolbarCommand, because the menu item keyFindOpen comes straight
    // to this method.
    if (!m_opener || row < 0 || !m_opener->canOpen(WindowState::TechCardEditor))
        return;
    const qint64 card = modelOf(m_dishes)->item(row, 0)->data(CardRole).toLongLong();
    if (card < 1)
        return;
    CardEditorOpening opening;
    opening.RecordId = card;
    OpenCardEditor(m_session, *m_opener, opening);
    m_session.CurrentWindowState = WindowState::PlanMenu;
    // Fills the dish list of the selected day again once the opening call has returned.
    PMDayList(selectedRow(m_days));
}
