// The choice dialog: one small modal window that asks for one choice or the parameters of a printed
// form. Its mode is the session's CurrentWindowState, read at load for the layout and at OK for the
// answer; the answer is one ChoiceResult per call, kept in the session while the dialog is open.
#pragma once

#include "widgets/ChoiceDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class DateField;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// What the opener sets up before the dialog is shown.
struct ChoiceRequest {
    // The mode the dialog is laid out in.
    ChoiceMode mode = ChoiceMode::Item;
    // The mode it answers in, when another (the type-of-eaters copy lays out mode 7 and answers as 1).
    std::optional<ChoiceMode> answerMode;
    // The dialog's caption; empty keeps the mode's own or the initial one.
    QString caption;
    // The caption of the mode's frame, when the opener gives one.
    std::optional<QString> frameCaption;
    // "OK" for a choice; empty keeps "Печать".
    QString okCaption;
    // The items of the list of the mode: Cm1 (the choice modes) or the stores of Cmb1 (14, 15).
    QList<ListItem> items;
    // The item selected: the first when absent, none when no item has the key.
    std::optional<qint64> selectKey;
    // A wider list, in twips (the product copy of the replacements).
    int listWidthTwips = 0;
    // The pickers of the mode: DT1 and DT2, DTP3 and DTP1, or DTPicker2 (first only).
    QDate first;
    QDate second;
    // Mode 0: "C учетом цены" shown.
    bool withPrice = false;
    // Mode 16: the dish whose recipe is copied, never offered as the target.
    qint64 copySourceDish = 0;
    // The answer before the dialog writes anything (mode 16: CopyCategoryId selects the first category).
    ChoiceResult presets;
};

class frmInput : public QDialog {
    Q_OBJECT
public:
    frmInput(Session& session, const ChoiceRequest& request, QWidget* parent = nullptr);
    ~frmInput() override;

    // The answer so far: the presets, what the controls' events wrote and, after OK, the mode's answer.
    const ChoiceResult& answer() const { return m_result; }
    QGroupBox* frame(ChoiceFrame which) const;

private:
    void build();
    // The list's items; a list that cannot be read is said (`of`: its entries, in the genitive).
    QList<ListItem> listed(const ListResult& list, const QString& of);
    void layOut(int mode);
    void setUp(const ChoiceRequest& request);
    int mode() const;
    ChoiceControls controls() const;
    void bPrint_Click();
    void startDateChanged(const QDate& date);
    void priceMethodChanged();
    void storeChanged();
    void categoryChanged();

    Session& m_session;
    ChoiceResult m_result;
    qint64 m_copySourceDish = 0;
    bool m_storeAccounting = false;

    QGroupBox* Frame1 = nullptr;
    DateField* DT1 = nullptr;
    DateField* DT2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* Cm1 = nullptr;
    QGroupBox* Frm3 = nullptr;
    QLineEdit* Txt1 = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    DateField* DTPicker2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    DateField* DTP3 = nullptr;
    DateField* DTP1 = nullptr;
    QLabel* lblStore = nullptr;
    QComboBox* Cmb1 = nullptr;
    QLabel* lblInclude = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QGroupBox* Frame6 = nullptr;
    DateField* DTPicker3 = nullptr;
    QComboBox* Combo4 = nullptr;
    QLabel* lblCalcStore = nullptr;
    QComboBox* Combo5 = nullptr;
    QPushButton* bPrint = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bHelp = nullptr;
};

// Shows the dialog modally as the opener of `request.mode` and returns its answer; the session's
// CurrentWindowState is the mode while the dialog is open and the caller's own again afterwards.
ChoiceResult AskChoice(Session& session, const ChoiceRequest& request, QWidget* parent = nullptr);
