// The day-menu creation dialog: the grouping, whether the menu is filled from the plan-menus and
// from which planned day, and the number of eaters of each type in each department. It writes
// nothing; its answer goes back in the opening's ChosenDayMenus.
#pragma once

#include "documents/DayMenuFromPlan.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class Session;
struct DocumentOpening;

class FrmDayMenu : public QDialog {
    Q_OBJECT
public:
    FrmDayMenu(Session& session, DocumentOpening& opening, QWidget* parent = nullptr);

    QComboBox* grouping() const { return m_grouping; }
    QCheckBox* fromPlan() const { return m_fromPlan; }
    QComboBox* dayNumber() const { return m_dayNumber; }
    QTabBar* departments() const { return m_tabs; }
    // The number box of the type of eaters in the department's tab; null when it has none.
    QLineEdit* countBox(int tab, qint64 eaterType) const;

    void OkClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        int tab = 0;
        qint64 eaterType = 0;
        qint64 menuType = 0;
        QLabel* label = nullptr;
        QLineEdit* count = nullptr;
    };
    void buildRows();
    void showPage();
    // The number check on leaving a box; false when the text was refused.
    bool checkNumber(QLineEdit* box);

    Session& m_session;
    DocumentOpening& m_opening;
    QComboBox* m_grouping = nullptr;
    QCheckBox* m_fromPlan = nullptr;
    QComboBox* m_dayNumber = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_rowsArea = nullptr;
    QGridLayout* m_rowsGrid = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QList<qint64> m_departmentIds;
    QList<Row> m_rows;
    int m_page = 0;
    bool m_checking = false;
};
