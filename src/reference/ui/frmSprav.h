// The reference window: one window class for every reference book and document journal. It renders
// the lists of a ReferenceList (main list "Спр", detail list "Спр2"), the filter bar with its combo
// and period pickers, the toolbar of its code and the status line; all it shows comes from the core.
#pragma once

#include "common/WindowState.h"
#include "openings/ListLanding.h"
#include "openings/ListRowOpening.h"
#include "sql/FailureReason.h"
#include "widgets/ui/ChildWindow.h"
#include "widgets/ui/WindowRequests.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class DateField;
class QMdiSubWindow;
class QToolBar;
class QTreeView;
class ReferenceList;
struct CommandChoice;
class Session;
class WindowOpener;

class frmSprav : public QWidget, public ChildWindow, public RowListWindow {
    Q_OBJECT
public:
    // Lays the window out for the session's CurrentWindowState; the lists are filled when the window
    // is first activated, on `row` when the dishes or products book is opened on one.
    explicit frmSprav(Session& session, const std::optional<ListRowOpening>& row = {}, QWidget* parent = nullptr);
    ~frmSprav() override;

    WindowState windowState() const override { return m_code; }
    void refresh() override;
    void print() override;
    bool toolbarCommand(const QString& key) override;
    bool toolbarKeyEnabled(const QString& key) const override;
    void activate() override;
    void activateOnRow(const ListRowOpening& row) override;
    void landAtNextActivation(const ListLanding& landing) override { m_landing = landing; }

    // Whether the command has something behind it in this window: its button and menu entries are
    // enabled, its keys and double click act, only then.
    [[nodiscard]] bool commandEnabled(const CommandChoice& choice) const;
    // Users are changed only by an administrator: false when the person asked to sign in as one did not.
    [[nodiscard]] bool mayRun(const CommandChoice& choice);
    // Enables the toolbar's buttons by commandEnabled (an editor installed, a sign-in since).
    void updateCommandStates();

    // Fills the detail list for the main list's current row.
    void FillDetailList();

Q_SIGNALS:
    // A recipe line was chosen in the detail list; `opens`: it leads to a nested dish or a product.
    void recipeLineChosen(bool opens);

public:
    // Where the person stands in the list, in the main window's status line.
    void showRowStatus(QTreeView* view);
    void showSavedRecord(qint64 id) override;
    // While held, the status line keeps the outcome a command has just written there (rows deleted)
    // through the refill and reselection that follow it.
    void holdRowStatus(bool hold) { m_statusHeld = hold; }

    ReferenceList& lists() { return *m_lists; }
    QTreeView* mainList() const override { return m_list; }
    QTreeView* detailList() const { return m_detail; }
    QComboBox* filterCombo() const { return m_filter; }
    DateField* periodStart() const { return m_from; }
    DateField* periodEnd() const { return m_to; }
    QToolBar* toolbar() const { return m_toolbar; }
    // The size the window first opens at, before the screen bounds it: a screenful of rows, as wide as
    // the shared columns need for their captions and a typical value.
    QSize openingWanted() const;

    // What the record commands do with a toolbar key; they are supplied by the commands' module.
    using CommandHandler = std::function<bool(frmSprav&, const QString& key)>;
    static void setCommandHandler(CommandHandler handler);

    // A key pressed in either list, or a double click on the main list; the handler returns true
    // when it took the event.
    struct ListEvent {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool inDetail = false;
        bool doubleClick = false;
    };
    using ListEventHandler = std::function<bool(frmSprav&, const ListEvent&)>;
    static void setListEventHandler(ListEventHandler handler);

    Session& session() const override { return m_session; }
    qint64 selectedRowKey(QTreeView* list) const override;
    QWidget* windowWidget() override { return this; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();
    void buildFilterBar();
    // Fills the filter and chooses its entry: the landing's, the one of the row the window is opened on,
    // or the one kept last.
    void fillFilter(const std::optional<ListLanding>& landing);
    void filterChosen();
    // The find state's reset when the person chooses a row of the main list.
    void searchFromCurrentRow();
    // Enables and labels the open command of the dishes and recipes books for the selected recipe line.
    void updateRowKind();
    void selectMainRow(int row);
    void applyColumnWidths();
    void saveFilterChoice();
    // Tells the person that the list could not be read, with the engine's reason met since `watch`.
    void tellUnreadList(const std::optional<Sql::FailureWatch>& watch);
    void requestActivation();
    // Whether this window is the one in front of the window area (always, outside one).
    bool inFront() const;
    bool mayEditUsers() const;

    Session& m_session;
    WindowState m_code;
    std::unique_ptr<ReferenceList> m_lists;
    QToolBar* m_toolbar = nullptr;
    QWidget* m_frame = nullptr;
    QComboBox* m_filter = nullptr;
    DateField* m_from = nullptr;
    DateField* m_to = nullptr;
    QTreeView* m_list = nullptr;
    QTreeView* m_detail = nullptr;
    QMdiSubWindow* m_frameWindow = nullptr;
    bool m_activationPending = false;
    // Where the next activation lands (a list opened on a row added elsewhere); none: as it stands.
    std::optional<ListLanding> m_landing;
    // The row the window found open is being opened on again, while activateOnRow runs: it chooses the
    // filter and the row, and a resize meanwhile keeps that row selected.
    std::optional<ListRowOpening> m_rowOpening;
    bool m_pickersSet = false;
    bool m_closeRequested = false;
    // Set while the window moves the current row itself and fills the detail list once afterwards.
    bool m_quietSelection = false;
    bool m_statusHeld = false;
};

// Registers the reference window with the opener for every code it serves.
void RegisterReferenceWindow(WindowOpener& opener);
