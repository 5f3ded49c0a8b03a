// "Параметры экспорта в 1С": the period and the kinds of documents of the export to the accounting
// system. OK stores them; "Отмена" and the close box store nothing.
#pragma once

#include "seed/ExportParameters.h"

#include <QDialog>
#include <array>

class Session;
class QCheckBox;
class QDateEdit;

class Frm1c : public QDialog {
public:
    // The stored parameters of the session's settings; the dates default to the session's today.
    Frm1c(Session& session, bool storeAccounting, QWidget* parent = nullptr);

    void accept() override;

private:
    Session& m_session;
    ExportParameters m_parameters;
    QDateEdit* m_from;
    QDateEdit* m_to;
    std::array<QCheckBox*, 6> m_kinds {};
};
