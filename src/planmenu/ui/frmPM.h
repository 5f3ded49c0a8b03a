// The plan-menu window: the planned days of the chosen menu type, the dishes of the chosen day by meal
// or by dish category, and the commands that change them (through the record card in its plan-menu
// mode and the core's plan-menu services). One window shows every menu type through its combo; the
// window opener finds it by its window-state code. The tablet view and the analyses beside the lists
// have their places in the layout (the second page of the view stack, the summary frame).
#pragma once

#include "common/MenuComposition.h"
#include "openings/CardRequest.h"
#include "planmenu/PlanMenuAnalysis.h"
#include "planmenu/PlanMenuTablet.h"
#include "widgets/ui/ChildWindow.h"
#include "widgets/ui/FrozenTableView.h"

#include <QHash>
#include <QWidget>

class Database;
class QAction;
class QCheckBox;
class QComboBox;
class QStackedWidget;
class QStandardItemModel;
class QTabBar;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeView;
class Session;
class WindowOpener;
enum class PlanMenuAnalysis;
enum class PlanMenuPrintout;

class frmPM : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    frmPM(Session& session, WindowOpener* opener, QWidget* parent = nullptr);
    ~frmPM() override;

    WindowState windowState() const override { return WindowState::PlanMenu; }
    // F5 rebuilds the view shown: the tablet on the same cell, or the lists.
    void refresh() override;
    bool toolbarCommand(const QString& key) override;
    void activate() override { Form_Activate(); }
    // "Печать" of the main window: the print question, whatever day is chosen.
    void print() override { bPrint_Click(); }
    void bPrint_Click();

    // Fills the menu types, chooses the remembered one and refills the lists.
    void Form_Activate();
    // Fills the menu types' list; false, told to the person, when it cannot be read.
    [[nodiscard]] bool fillMenuTypes(Database* db);
    // Rebuilds the day list of the chosen menu type and shows its first day.
    void ref();
    // Lists the dishes of the day of the day list's row `row` and marks that day.
    void PMDayList(int row);

    QComboBox* menuTypeCombo() const { return m_menuTypes; }
    QTreeView* dayList() const { return m_days; }
    QTreeView* dishList() const { return m_dishes; }
    QAction* action(const QString& key) const { return m_actions.value(key); }
    QTableView* tablet() const { return m_grid; }
    QTreeView* details() const { return m_details; }
    QTreeView* summary() const { return m_summary; }
    QComboBox* eaterTypeCombo() const { return m_eaterTypes; }
    bool tabletShown() const { return m_tabletView; }
    // The type of eaters chosen for the tablet; 0 for none.
    qint64 eaterType() const;
    bool toolbarKeyEnabled(const QString& key) const override;

    // Rebuilds the tablet: with `goToRow` the cursor goes to the dish cell of `m_planRow`, with
    // `keepCell` it stays on the cell it was on, otherwise on the first dish cell.
    void PMTablet(bool goToRow, bool keepCell);
    // The summary beside the lists for the tab, the day and the dish row chosen.
    void PMSummary();
    // The details of the tablet's current cell.
    void PMDetails();
    // The menu type chosen in the combo; 0 for none.
    qint64 menuType() const;

Q_SIGNALS:
    // The window switched between its lists and its tablet.
    void viewChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Item data of column 0 of the lists: the row's key (day or plan_menu row) and the dish.
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int CardRole = Qt::UserRole + 2;
    static QStandardItemModel* modelOf(QTreeView* view);

    void build();
    void buildToolbar();
    void menuTypeChosen();
    void EnsureMenuTypeAndDays();
    void RestoreListSelection();
    void ApplyEditLock();
    void ShowEditLockMessage();
    [[nodiscard]] bool locked() const;
    void updateCommands();
    // An item of a toolbar button's menu was chosen.
    void toolbarMenuCommand(const QString& key);
    // Starts the analysis of the chosen plan-menu, after the refusals of this window.
    void PMAnalyse(PlanMenuAnalysis kind);
    // The planned day the print commands take: the tablet cell's day, or the day list's selected day
    // (-1 when the day list is empty, 0 when no day is chosen).
    [[nodiscard]] qint64 SetIds() const;
    // "Печатать план-меню в Excel?": by dishes, by products or nothing.
    void PrintQuestion();
    void printPlanMenu(PlanMenuPrintout printout);
    // The print options of the technological cards, then the cards they choose.
    void printTechCards();
    void LayoutWindow();
    void ShowListStatus(QTreeView* list);
    void sortDays(int column);
    void storeChoice(WindowState code);
    void openList(WindowState code);

    void PMAdd();
    // Opens the record card on the selected dish row: to edit it, or to add a copy of it.
    void openSelectedDish(bool copy);
    void PMAddDish(CardRequest request);
    void PMDeleteRows(QTreeView* list);
    void PMMoveRow(bool down);
    void PMCopyDay();
    void PMDeleteAll();
    void PMOpenDish();
    void openCard();
    void dayDoubleClicked();
    // The tablet view: its widgets, the view switch, the toolbar for the view, the types of eaters.
    void buildTablet(QWidget* page);
    void PMToolbarState();
    // The width of the tablet's dish columns (a per-user setting) and its buttons.
    [[nodiscard]] int sectionWidth() const;
    void applySectionWidths();
    void ChangeSectionWidth(int index);
    void fillEaterTypes();
    void renderCell(int row, int column, bool highlighted);
    void tabletCellChosen();
    void HighlightTabletCell(bool keepClipboardCell);
    [[nodiscard]] TabletCellIds currentCell() const;
    void PMCutCopy(bool isCopy);
    void PMPaste();
    void cancelClipboard();
    void PMPickDish(bool isNew);
    void PMDeleteCell();
    void openTabletCard();
    void tabletContextMenu(const QPoint& at);
    [[nodiscard]] bool tabletKey(int key, Qt::KeyboardModifiers modifiers);
    void dropDish(int row, int column);
    // The grid's keys and mouse; true when the event was handled.
    [[nodiscard]] bool tabletEvent(QObject* watched, QEvent* event);
    void dishDoubleClicked();
    [[nodiscard]] bool dispatchListKey(int key, Qt::KeyboardModifiers modifiers, bool fromDishList);

    int selectedRow(QTreeView* list) const;
    qint64 selectedDay() const;
    // The dish of the tablet's cell or of the dish list's selected row; 0 for none.
    qint64 chosenDish() const;
    // The plan_menu row of the selected dish row; 0 for none.
    qint64 selectedDishRow() const;
    QList<qint64> selectedKeys(QTreeView* list) const;
    void selectRow(QTreeView* list, int row);
    bool selectDay(qint64 day);
    void selectMenuType(qint64 id);

    Session& m_session;
    WindowOpener* m_opener = nullptr;
    MenuComposition m_status = MenuComposition::ByMeals;
    bool m_firstActivation = true;
    bool m_choosing = false;
    int m_selectedDayIndex = 0;
    int m_selectedDishIndex = 0;
    int m_daySortColumn = 1;
    bool m_daySortDescending = false;
    qint64 m_shownDay = 0;

    QToolBar* m_toolbar = nullptr;
    QToolButton* m_findButton = nullptr;
    QHash<QString, QAction*> m_actions;
    QComboBox* m_menuTypes = nullptr;
    QComboBox* m_eaterTypes = nullptr;
    QStackedWidget* m_views = nullptr;
    QTreeView* m_days = nullptr;
    QTreeView* m_dishes = nullptr;
    QTabBar* m_tabs = nullptr;
    QTreeView* m_summary = nullptr;
    QCheckBox* m_cost = nullptr;
    QCheckBox* m_vitamins = nullptr;
    QCheckBox* m_repeatCheck = nullptr;

    // The dish list shows the outputs of its dishes per marked type of eaters.
    bool m_outputsList = false;
    QStringList m_outputCaptions;

    // The tablet view.
    bool m_tabletView = false;
    bool m_viewAnnounced = false;
    FrozenTableView* m_grid = nullptr;
    QStandardItemModel* m_gridModel = nullptr;
    QTreeView* m_details = nullptr;
    QWidget* m_detailsFrame = nullptr;
    QCheckBox* m_detailsCost = nullptr;
    QCheckBox* m_detailsVitamins = nullptr;
    PlanMenuTablet m_tablet;
    bool m_rebuilding = false;
    bool m_mirroring = false;
    QList<AnalysisColumn> m_summaryColumns;
    QList<AnalysisColumn> m_detailsColumns;
    // The chosen cell (a click on a dish, a cut or copy): its dish, meal, day and plan_menu row.
    TabletCellIds m_chosen;
    qint64 m_planRow = 0;
    // A copy or a cut waits for its paste; the painted source cell.
    bool m_copyPending = false;
    bool m_cutPending = false;
    QPair<int, int> m_highlightCell { -1, -1 };
    QPair<int, int> m_clipboardCell { -1, -1 };
    // A press on a dish cell arms a drag; its release on another cell drops the dish there.
    QPair<int, int> m_dragFrom { -1, -1 };
};

// Registers the plan-menu window with the window opener.
void RegisterPlanMenuWindow(WindowOpener& opener);
