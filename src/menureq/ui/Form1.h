// The product replacement dialog of the menu-requirement window: the line being replaced, the
// source of substitutes, the substitute with its quantities, and the partial replacement.
#pragma once

#include "menureq/MenuReqReplacement.h"
#include "menureq/MenuReqSheet.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class Session;

class Form1 : public QDialog {
    Q_OBJECT
public:
    Form1(Session& session, const ReplacedLine& line, const MenuReqCellInfo& cell, bool byCategories,
        QWidget* parent = nullptr);
    ~Form1() override;

    // The replacement was written into the working copy.
    bool applied() const { return m_applied; }
    qint64 substitute() const;
    // Changed since it opened (its own flag; no other dialog or window shares it).
    bool changed() const { return m_changed; }

    QRadioButton* source(SubstituteSource s) const;
    QComboBox* substitutes() const { return m_combo1; }
    QCheckBox* partialBox() const { return m_check1; }
    // Text1 gross per eater, Text4 net per eater, Text3 gross total, Text5 net total, Text2 and Text6
    // the product's kept totals, Label18 the substitute's stock, Label21 and Label30 its share.
    QLineEdit* box(const QString& name) const;
    QLabel* label(const QString& name) const;

    void Ok_Click();
    void Cancel_Click();
    // The focus left a quantity box (Text2, Text6, Text3 or Text5).
    void leaveBox(QLineEdit* box);

protected:
    void reject() override { Cancel_Click(); }

private:
    void fillSource(SubstituteSource s, bool marks);
    void chooseSubstitute();
    void setPartial(bool on);
    void MarkChanged();
    SubstituteSource currentSource() const;
    [[nodiscard]] std::optional<double> readBox(QLineEdit* box);
    // The refusal of a box's text by the range of the working copy's column it fills; nullopt, with
    // *value the number (0 for an empty box), when it may be applied.
    [[nodiscard]] std::optional<QString> refuseBox(QLineEdit* box, double* value) const;
    void setBox(QLineEdit* box, double value, bool tag);

    Session& m_session;
    MenuReqReplacement m_replacement;
    bool m_changed = false;
    bool m_applied = false;
    bool m_chained = false;
    bool m_stockPreselected = false;
    int m_listTag = 0;
    QString m_caption;
    QRadioButton* m_option1 = nullptr;
    QRadioButton* m_option2 = nullptr;
    QRadioButton* m_option3 = nullptr;
    QCheckBox* m_check1 = nullptr;
    QComboBox* m_combo1 = nullptr;
    QObject* m_leaveFilter = nullptr;
    // A refused box is taking the focus back: the box it leaves is not checked again meanwhile, so that two
    // refused boxes never hand the focus to each other without end.
    bool m_refocusing = false;
};
