// "Параметры": the organisation's switches and the user's settings. OK checks and writes them
// (ProgramParameters); "Отмена" and the close box write nothing.
#pragma once

#include "mainwindow/ProgramParameters.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class Session;

class frmParameters : public QDialog {
    Q_OBJECT
public:
    explicit frmParameters(Session& session, QWidget* parent = nullptr);

    void accept() override;
    // What OK wrote; meaningful once the dialog was accepted.
    const ParametersSaveResult& outcome() const { return m_outcome; }

private:
    ParameterValues shownValues() const;

    Session& m_session;
    ParametersSaveResult m_outcome;
    QCheckBox* m_check16;
    QCheckBox* m_check1;
    QCheckBox* m_check2;
    QRadioButton* m_week[3];
    QComboBox* m_combo1;
    QCheckBox* m_chOdin;
    QCheckBox* m_check3;
    QCheckBox* m_check4;
    QCheckBox* m_check6;
    QLineEdit* m_text6;
    QSpinBox* m_upDn1;
    QCheckBox* m_check8;
    QLineEdit* m_text1;
    QCheckBox* m_check9;
    QCheckBox* m_check13;
    QCheckBox* m_check7;
    QCheckBox* m_check14;
    QCheckBox* m_check15;
    QCheckBox* m_check10;
    QLineEdit* m_text2;
    QLineEdit* m_text3;
    QLineEdit* m_text4;
    QLineEdit* m_text5;
};
