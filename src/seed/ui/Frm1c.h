// "Параметры экспорта в 1С": the period and the kinds of documents of the export to the accounting
// system. OK stores them; "Отмена" and the close box store nothing.
#pragma once

#include "seed/ExportParameters.h"

#include <QDialog>
#include <array>

class Prompt;
class QCheckBox;
class QDateEdit;

class Frm1c : public QDialog {
public:
    Frm1c(Settings& settings, const QDate& today, bool storeAccounting, Prompt& prompt, QWidget* parent = nullptr);

    void accept() override;

private:
    Settings& m_settings;
    ExportParameters m_parameters;
    QDateEdit* m_from;
    QDateEdit* m_to;
    std::array<QCheckBox*, 6> m_kinds {};
};
