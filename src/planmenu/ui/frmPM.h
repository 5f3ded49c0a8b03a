// The plan-menu window: the planned days of the chosen menu type, the dishes of the chosen day by meal
// or by dish category, and the commands that change them (through the record card in its plan-menu
// mode and the core's plan-menu services). One window shows every menu type through its combo; the
// window opener finds it by its window-state code. The tablet view and the analyses beside the lists
// have their places in the layout (the second page of the view stack, the summary frame).
#pragma once

#include "common/ui/ChildWindow.h"
#include "recordcard/CardRequest.h"

#include <QHash>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeView;
class Session;
class WindowOpener;

class frmPM : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    frmPM(Session& session, WindowOpener* opener, QWidget* parent = nullptr);
    ~frmPM() override;

    WindowState windowState() const override { return WindowState::PlanMenu; }
    void refresh() override { ref(); }
    bool toolbarCommand(const QString& key) override;
    void activate() override { Form_Activate(); }

    // Fills the menu types, chooses the remembered one and refills the lists.
    void Form_Activate();
    // Rebuilds the day list of the chosen menu type and shows its first day.
    void ref();
    // Lists the dishes of the day of the day list's row `row` and marks that day.
    void PMDayList(int row);

    QComboBox* menuTypeCombo() const { return m_menuTypes; }
    QTreeView* dayList() const { return m_days; }
    QTreeView* dishList() const { return m_dishes; }
    QAction* action(const QString& key) const { return m_actions.value(key); }
    // The menu type chosen in the combo; 0 for none.
    qint64 menuType() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void buildToolbar();
    void menuTypeChosen();
    void EnsureMenuTypeAndDays();
    void RestoreListSelection();
    void ApplyEditLock();
    void ShowEditLockMessage();
    [[nodiscard]] bool locked() const;
    void updateCommands();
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
    void dishDoubleClicked();
    [[nodiscard]] bool dispatchListKey(int key, Qt::KeyboardModifiers modifiers, bool fromDishList);

    int selectedRow(QTreeView* list) const;
    qint64 selectedDay() const;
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
};

// Registers the plan-menu window with the window opener.
void RegisterPlanMenuWindow(WindowOpener& opener);
