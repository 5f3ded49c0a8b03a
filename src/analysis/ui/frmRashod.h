// The analysis window: one analysis of a plan-menu per window, fixed by the window-state code it was
// opened for: against the norms of nutrition (51), the distribution by meals (60), the repetition of
// dishes (61) or the products by dishes (70); or the products a day menu needs beside the stock (33),
// which its OK issues from the store. It analyses the menu type it was opened for, reruns its
// analysis whenever it comes to the front again, and prints the comparisons as a workbook.
#pragma once

#include "analysis/AnalysisRows.h"
#include "analysis/PlanProducts.h"
#include "widgets/ui/ChildWindow.h"

#include <QDate>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <vector>

struct AnalysisOpening;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeView;
class Session;
class WindowOpener;

class frmRashod : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    // Analyses what `opening` names for the session's CurrentWindowState. `opener` opens the stock list,
    // the receipts and the expense document that the OK of a day menu's needs leads to; without one that
    // OK only issues.
    frmRashod(
        Session& session, const AnalysisOpening& opening, WindowOpener* opener = nullptr, QWidget* parent = nullptr);

    WindowState windowState() const override { return m_mode; }
    void print() override { bPrint_Click(); }
    void refresh() override { ref(); }
    void activate() override { Form_Activate(); }

    // Refills the lists of the window's analysis.
    void ref();
    // Prints the comparison with the norms (after asking) or the distribution by meals.
    void bPrint_Click();
    // Reruns the analysis unless it ran within the same second.
    void Form_Activate();
    // The second list: the comparison of the chosen day (51) or the dishes of the chosen product (70).
    void FillDetailList();
    // A row of the main list was chosen: its serving days (61) or its dishes (70).
    void Spr_ItemClick(int row);
    // Opens "Параметры" and, when confirmed, analyses the new period.
    void Command1_Click();
    // Closes the window; for a day menu's needs first issues them from the store.
    void Ok_Click();
    qint64 dayMenu() const { return m_dayMenu; }
    QDate date() const { return m_date; }
    // The stored period has changed: the days, the period line and the analysis follow it.
    void periodChanged();

    qint64 menuType() const { return m_menuType; }
    QTreeView* mainList() const { return m_list; }
    QTreeView* detailList() const { return m_list2; }
    QComboBox* selector() const { return m_selector; }
    QLabel* periodLabel() const { return m_periodLabel; }
    QPushButton* parametersButton() const { return m_parameters; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Column {
        QString caption;
        int divisor = 0;
        int minimum = 0; // twips
        int alignment = 0;
    };
    void build();
    void declareColumns();
    void setColumns(QTreeView* list, const QList<Column>& columns);
    void sizeColumns(QTreeView* list, const QList<Column>& columns);
    void fill(QTreeView* list, const AnalysisRows& rows);
    void selectFirstRow(QTreeView* list);
    void FillPeriodDays();
    void ShowPeriodLabel();
    void selectorChosen();
    void ShowRowStatus();
    void markChosenProduct();
    void status(const QString& text);
    void warn(const QString& text);
    QString menuDisplayName() const;
    AnalysisRows currentRows(QTreeView* list) const;

    // Offers the stock list or the receipts while a needed product has no stock; false when the
    // person chose to go back to the window.
    bool offerStockFirst();

    Session& m_session;
    QPointer<WindowOpener> m_opener;
    WindowState m_mode;
    // The menu type under analysis, taken when the window opened: its caption and its analyses agree.
    qint64 m_menuType = 0;
    QList<Column> m_columns;
    QList<Column> m_columns2;
    QTreeView* m_list = nullptr;
    QTreeView* m_list2 = nullptr;
    QFrame* m_selectorStrip = nullptr;
    QComboBox* m_selector = nullptr;
    QFrame* m_periodStrip = nullptr;
    QLabel* m_periodLabel = nullptr;
    QPushButton* m_parameters = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    // Set while the window fills its selector: the choice then runs nothing.
    bool m_fillingSelector = false;
    QTime m_lastActivation;
    bool m_running = false;
    bool m_activated = false;
    // The planned product rows of the last comparison over the period, which the by-days list reads.
    std::vector<PlannedProduct> m_planned;
    // The product uses of the last products-by-dishes analysis and the chosen product.
    std::vector<ProductUse> m_uses;
    qint64 m_product = 0;
    // The day menu whose needs are shown (33) and its date.
    qint64 m_dayMenu = 0;
    QDate m_date;
    // The day menu's needs found a product without stock: OK offers the stock first, issuing nothing.
    bool m_shortage = false;
};

// Registers the analysis window with the window opener, and the day-menu journal's command that
// shows the selected day menu's product needs in it.
void RegisterAnalysisWindow(WindowOpener& opener);
