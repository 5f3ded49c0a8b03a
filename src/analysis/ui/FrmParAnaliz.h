// "Параметры": the run of planned days the analyses of a menu type take, stored with the menu type.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class Session;

class FrmParAnaliz : public QDialog {
    Q_OBJECT
public:
    FrmParAnaliz(Session& session, qint64 menuType, QWidget* parent = nullptr);

    // False when the menu type could not be read: the person was told and the dialog is not to be shown.
    [[nodiscard]] bool loaded() const { return m_loaded; }

    QCheckBox* wholeCycle() const { return m_check; }
    QComboBox* dayCombo() const { return m_days; }
    QSpinBox* countBox() const { return m_count; }

    // Stores the choice and closes the dialog as accepted.
    void OkClicked();

private:
    void dayChosen();
    void checkToggled();

    Session& m_session;
    qint64 m_menuType = 0;
    bool m_loaded = false;
    QCheckBox* m_check = nullptr;
    QLabel* m_dayLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_prompt = nullptr;
    QComboBox* m_days = nullptr;
    QSpinBox* m_count = nullptr;
};
