// "Параметры экспорта в 1С": the period and the kinds of documents of the export to the accounting
// system. OK stores them; "Отмена" and the close box store nothing.
#pragma once

#include "exchange/ExportParameters.h"

#include <QDialog>
#include <array>

class Session;
class QCheckBox;
class DateField;

class Frm1c : public QDialog {
public:
    // The stored parameters of the session's settings; the dates default to the session's today.
    Frm1c(Session& session, bool storeAccounting, QWidget* parent = nullptr);

    void accept() override;

private:
    Session& m_session;
    ExportParameters m_parameters;
    DateField* m_from;
    DateField* m_to;
    std::array<QCheckBox*, 6> m_kinds {};
};
