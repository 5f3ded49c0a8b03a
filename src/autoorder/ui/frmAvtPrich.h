// The parameters dialog of the automatic supplier order ("Параметры автозаказа"), the small dialog
// that asks for one number of eaters ("Количество") and the dialog that asks a pass of the order for
// its first planned day.
#pragma once

#include "autoorder/AutoOrder.h"
#include "autoorder/AutoOrderParameters.h"

#include <QDialog>

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class Session;

class frmAvtPrich : public QDialog {
    Q_OBJECT
public:
    explicit frmAvtPrich(Session& session, QWidget* parent = nullptr);

    // False when the dialog has nothing to show (no plan-menu with eaters, or the parameters could
    // not be read); the person was told and the dialog is not to be shown.
    bool loaded() const { return m_loaded; }
    // The parameters were saved by OK (or by Yes to the question of Cancel).
    bool saved() const { return m_saved; }

    // The parameters as the dialog holds them.
    const AutoOrderParameters& parameters() const { return m_parameters; }

private:
    void build();
    void markChanged();
    void check1Clicked();
    void check2Clicked();
    void tabChanged(int index);
    void showMenu(int index);
    void storeChosen(int index);
    void editCount(QTreeWidgetItem* row);
    void accept() override;
    void cancelClicked();
    AutoOrderMenu* current();

    Session& m_session;
    AutoOrderParameters m_parameters;
    bool m_loaded = false;
    bool m_saved = false;
    bool m_loading = true;
    bool m_tabGuard = false;
    int m_shown = -1; // the tab whose menu type the list shows

    QCheckBox* Check1 = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QTabBar* TS = nullptr;
    QCheckBox* Check2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QTreeWidget* Spr = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};

// "Количество": the number of eaters of one type, refused unless it is a whole number above 0.
class FrmA : public QDialog {
    Q_OBJECT
public:
    FrmA(Session& session, const QString& eaterName, qint64 count, QWidget* parent = nullptr);
    // The number accepted by OK.
    int count() const { return m_count; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void accept() override;

    Session& m_session;
    QLineEdit* Text1 = nullptr;
    QPushButton* m_ok = nullptr;
    int m_count = 0;
};

// The first planned day of a pass of the automatic order, with the advice from the last order.
class FrmDay : public QDialog {
    Q_OBJECT
public:
    FrmDay(Session& session, const AutoOrderPass& pass, QWidget* parent = nullptr);
    // The day chosen by OK.
    qint64 day() const { return m_day; }

private:
    void accept() override;

    Session& m_session;
    QComboBox* Combo1 = nullptr;
    QLabel* Prim = nullptr;
    qint64 m_day = 0;
};
