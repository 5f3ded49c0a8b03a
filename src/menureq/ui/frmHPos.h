// The menu-requirement window: one menu-requirement edited through its own working copy, its
// products with their stock and shortages, the grids by dishes and by types of eaters, the cell
// editor, the replacement of a product, the cost, and saving, approval and the store expense.
#pragma once

#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqOpening.h"
#include "menureq/MenuReqSheet.h"
#include "widgets/ui/ChildWindow.h"

#include <QFont>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class FrozenTableView;
class QStandardItemModel;
class QToolBar;
class Session;
class WindowOpener;

class frmHPos : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    frmHPos(Session& session, WindowOpener* opener, const MenuReqOpening& opening, QWidget* parent = nullptr);
    ~frmHPos() override;

    WindowState windowState() const override { return WindowState::MenuRequirementWindow; }
    // Asked from outside: the money is read whole again (the lots may have moved).
    void refresh() override;
    void print() override { printCommand(QStringLiteral("keyVse")); }
    void activate() override { Form_Activate(); }
    bool toolbarCommand(const QString& key) override;
    bool toolbarKeyEnabled(const QString& key) const override;

    // Rebuilds the chosen view, the information panel and the total.
    void ref();
    // Recomputes the stock of every line for the chosen store and refills the product list.
    void Form_Activate();
    // Refills the product list by its filter, selects the focus product again and refreshes.
    void refill();
    // The explanation of the grid's current cell.
    void клик1();
    // The cell editor on the grid's current cell.
    void editCell();
    // The replacement of the product of the current cell.
    void replaceProduct();
    // "Сохранить и закрыть", "Сохранить меню-требование", "Обновить МТ".
    void Command1_Click();
    void saveCommand();
    void rebuildCommand();

    bool changed() const { return m_changed; }
    void setChanged(bool changed);
    qint64 workId() const { return m_sheet.workId(); }
    qint64 savedMenuReqId() const { return m_savedId; }
    qint64 currentStore() const;
    const MenuReqSheet& sheet() const { return m_sheet; }
    const MenuReqGrid& grid() const { return m_grid; }
    // Twips a wide window adds to the grid's columns and the product list at the next refresh.
    int extraColumnWidth() const { return m_extraColumnWidth; }

    QComboBox* viewCombo() const { return m_cm1; }
    QComboBox* displayCombo() const { return m_cmPar; }
    QComboBox* storeCombo() const { return m_cmdS; }
    QComboBox* filterCombo() const { return m_cm2; }
    QListWidget* productList() const { return m_list; }
    FrozenTableView* gridTable() const { return m_hf1; }
    QCheckBox* allDishesBox() const { return m_check1; }
    QLineEdit* sumText() const { return m_summ; }
    QPushButton* replaceButton() const { return m_command2; }
    QAction* action(const QString& key) const;
    // The panel's value label by its caption key ("product", "group", "dish", "output", "type",
    // "eaters", "stock", "need").
    QLabel* panelValue(const QString& key) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void fillGrid(const MenuReqGrid& grid);
    QFont cellFont(const MenuReqGridCell& cell) const;
    // Sets the cells whose text or font `grid` changes, of a grid of the shape shown.
    void updateGridCells(const MenuReqGrid& grid);
    void layoutGrid();
    void showPanel(const MenuReqCellInfo& info);
    qint64 selectedProduct() const;
    qint64 viewType() const;
    QuantityDisplay display() const;
    void printCommand(const QString& key);
    // Writes the copy over the saved menu-requirement; false when it could not (told).
    [[nodiscard]] bool save(bool approved);
    MenuReqSaveRequest saveRequest(bool approved) const;
    // The store expense; true when it was made (the window then closes and its document is shown).
    bool expense();
    MenuReqExpenseRequest expenseRequest() const;
    // The copy saved as a draft and then its store expense, in one action; true when the expense was made.
    bool saveWithExpense();
    void closeWindow();
    // Where the person is taken once the window has closed after a save.
    struct Return {
        std::optional<WindowState> cameFrom;
        qint64 dayMenu = 0;
        qint64 menuReq = 0;
    };
    static void showExpense(Session& session, QPointer<WindowOpener> opener, qint64 document, const Return& back);
    static void returnTo(Session& session, QPointer<WindowOpener> opener, const Return& back);
    static void showInJournal(Session& session, WindowOpener& opener, WindowState journal, qint64 id);
    void keepDisplayChoice();
    bool savedApproved() const;
    double cost() const;
    void updateCaption();
    bool closeQuestions();

    Session& m_session;
    WindowOpener* m_opener;
    MenuReqSheet m_sheet;
    qint64 m_savedId = 0;
    QString m_baseCaption;
    bool m_changed = false;
    // The window closes without questions (after "Сохранить и закрыть" or an expense).
    bool m_closing = false;
    bool m_refreshGuard = false;
    bool m_activated = false;
    // Another window (or a dialog) was active since this one last was.
    bool m_wasInactive = false;
    // A cell's card is open over the window (the return from it recomputes no stock).
    bool m_inCellCard = false;
    // The expense document made from the window, shown once it has closed.
    qint64 m_expenseDocument = 0;
    // The journal of day menus the window was opened over, brought forward again when it closes.
    std::optional<WindowState> m_cameFrom;
    // The product to select after an edit or a replacement; 0 for none.
    qint64 m_focusProduct = 0;
    qint64 m_selectedProduct = 0;
    // The products whose lines the cell's card just edited: the next refresh reads only their rows of the
    // grid by products, and their money.
    QSet<qint64> m_editedProducts;
    MenuReqGrid m_grid;
    int m_extraColumnWidth = 0;
    QSplitter* m_splitter = nullptr;

    QToolBar* m_toolbar = nullptr;
    QMenu* m_printMenu = nullptr;
    QComboBox* m_cm1 = nullptr;
    QComboBox* m_cmPar = nullptr;
    QComboBox* m_cmdS = nullptr;
    QComboBox* m_cm2 = nullptr;
    QLineEdit* m_summ = nullptr;
    // The money the box shows, as computed (MenuReqCopyCost).
    double m_cost = 0;
    QPushButton* m_command1 = nullptr;
    QListWidget* m_list = nullptr;
    FrozenTableView* m_hf1 = nullptr;
    QStandardItemModel* m_cells = nullptr;
    QCheckBox* m_check1 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QLabel* m_label6 = nullptr;
};
