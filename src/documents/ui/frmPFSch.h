// The document editor: one window for receipts, expenses, write-offs, supplier orders and day menus.
// Its header is built from the kind's header field table and its line list from the kind's column
// table; lines are edited in the record card. The document is stored as a draft.
#pragma once

#include "common/MenuComposition.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLines.h"
#include "widgets/ui/ChildWindow.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QVariant>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeView;
class QWidget;
class Session;
struct DocumentOpening;
struct LineChangeRequest;

class frmPFSch : public QDialog, public ChildWindow {
    Q_OBJECT
public:
    // Loads the document of the opening; a document that no longer exists is reported and the
    // window is not to be shown (loaded() false).
    frmPFSch(Session& session, DocumentOpening& opening, QWidget* parent = nullptr);
    ~frmPFSch() override;

    [[nodiscard]] bool loaded() const { return m_loaded; }
    // The size the window asks for when the person has kept none (the screen may allow less).
    static constexpr QSize OpeningWanted { 1440, 780 };

    WindowState windowState() const override { return m_layout.kind; }
    qint64 recordId() const override { return m_id; }
    void refresh() override { ref(); }

    // Refills the line list and the total.
    void ref();
    // The header's control of field `index`.
    QWidget* fieldControl(int index) const { return m_controls.value(index); }
    QTreeView* lineList() const { return m_list; }
    QAction* toolbarAction(const QString& key) const;
    QLabel* totalLabel() const { return m_totalLabel; }
    QLineEdit* commentBox() const { return m_comment; }
    qint64 documentId() const { return m_id; }
    bool modified() const { return m_modified; }

    void AddLine();
    void EditLine();
    void CopyLine();
    void DeleteLines();
    void DeleteAllLines();
    // Day menu: the selected position's dish changes places with the neighbouring position's.
    void MoveLine(bool down);
    void OkClick();
    // The printout of the store document as the window shows it.
    void PrintDocument();
    // A receipt: its lots' sale-by dates counted again from its stored date, then the re-posting.
    void RecalcSaleByDates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildWindow();
    void buildHeader();
    void setColumns();
    void sizeColumns();
    void showValues(const Documents::HeaderValues& values);
    [[nodiscard]] Documents::HeaderValues typedValues() const;
    QVariant controlValue(int index) const;
    void fieldChanged(int index);
    void MarkChanged();
    // Stores the header; false when a check refused it or it failed.
    bool SaveHeader();
    // Stores a new or copied document before its lines are changed, after asking; false to stop.
    bool askToSave();
    void copyStep();
    // The request of a header save from what the window shows.
    [[nodiscard]] Documents::SaveRequest saveRequest();
    [[nodiscard]] bool isNorm() const { return Documents::IsNorm(m_layout); }
    QComboBox* combo(int index) const;
    // A norm: the stored norm of the chosen group goes into the norm field.
    void ShowGroupNorm();
    // A norm: the group list and the norm field as the group rules of a save left them.
    void showGroupOutcome(const Documents::NormGroupOutcome& outcome, const QString& group);
    // A norm: the norm field shows the sum of the norms per meal.
    void showMealSum(bool rounded);
    // A norm copy stored at the opening and not confirmed by OK is deleted with its norms per meal.
    void dropUnconfirmedCopy();
    // A new write-off offers to take in every lot whose sale-by date has come and is stored with them.
    void fillExpiredWriteOff();
    // What a change of this document's lines goes through (ChangeDocumentLines).
    LineChangeRequest lineChange();
    // Refreshes the open stock list or journal behind the editor (RefreshReferenceWindow).
    void refreshStockWindows();
    void openLineEditor(qint64 recordId, bool copy);
    void selectLine(qint64 key);
    // The selected row's cell counted from the end (1: the last column).
    QString cellFromEnd(int row, int fromEnd) const;
    Documents::DayMenuPricing pricing() const;
    void priceMethodChosen();
    void finish();
    // The OK of a day menu: kept as a draft, or closed to open its menu-requirement.
    void dayMenuOk(bool storing);

    Session& m_session;
    DocumentOpening& m_opening;
    Documents::Layout m_layout;
    QString m_currency;
    bool m_storeAccounting = false;
    qint64 m_id = 0;
    qint64 m_copySource = 0;
    bool m_copy = false;
    bool m_modified = false;
    bool m_savedInWindow = false;
    // The last header stored moved a posted date and left its re-posting pending.
    bool m_repostLeftPending = false;
    bool m_loading = true;
    bool m_loaded = false;
    // A norm: the group list's entry of the group the row is stored under (-1: none), and a copy
    // stored at the opening that OK has not confirmed yet.
    int m_storedGroupIndex = -1;
    bool m_unconfirmedCopy = false;
    qint64 m_menuType = 0;
    MenuComposition m_composition = MenuComposition::None;
    double m_total = 0;
    QString m_baseCaption;
    Documents::HeaderValues m_loadedValues;

    QToolBar* m_toolbar = nullptr;
    QComboBox* m_priceMethods = nullptr;
    QWidget* m_headerArea = nullptr;
    QList<QWidget*> m_controls;
    QTreeView* m_list = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLineEdit* m_comment = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_print = nullptr;
};
