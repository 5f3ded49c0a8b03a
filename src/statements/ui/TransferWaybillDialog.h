// The choice of the internal transfer waybill: a period, the posted expense documents of that period, and
// the receiving department.
#pragma once

#include "statements/TransferWaybill.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class DateField;
class QListWidget;
class Session;

class TransferWaybillDialog : public QDialog {
    Q_OBJECT
public:
    TransferWaybillDialog(Session& session, const QDate& from, const QDate& to, QWidget* parent = nullptr);

    // After "Печать": the chosen document and the department's name (empty when none was chosen).
    const std::optional<TransferWaybillDocument>& document() const { return m_chosen; }
    QString department() const;

    DateField* fromPicker() const { return m_from; }
    DateField* toPicker() const { return m_to; }
    QListWidget* documentList() const { return m_list; }
    QComboBox* departmentCombo() const { return m_department; }

private:
    void fill();
    void accept() override;

    Session& m_session;
    DateField* m_from = nullptr;
    DateField* m_to = nullptr;
    QListWidget* m_list = nullptr;
    QComboBox* m_department = nullptr;
    std::vector<TransferWaybillDocument> m_documents;
    std::optional<TransferWaybillDocument> m_chosen;
};
