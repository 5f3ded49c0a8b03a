// "Параметры перехода": the organisation type, the age category and, for every type of eaters of
// the database, the standard diet category of the new norms it takes. OK stays disabled until
// every type has a category; nothing is written here: the caller hands the answer to the switch.
#pragma once

#include "seed/NormsSwitch.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class FrmPNewS : public QDialog {
public:
    static constexpr int RowsPerPage = 8;

    FrmPNewS(const QList<EaterTypeChoice>& types, const QStringList& hospitalCategories,
        const QStringList& sanatoriumCategories, QWidget* parent = nullptr);

    // The answer after OK.
    const NormsSwitchRequest& request() const { return m_request; }
    int page() const { return m_page; }

    void accept() override;

private:
    struct Row {
        EaterTypeChoice type;
        QLabel* label = nullptr;
        QComboBox* categories = nullptr;
    };
    void FillCategoryCombos();
    void showPage(int page);
    void updateOk();

    QStringList m_hospital;
    QStringList m_sanatorium;
    QComboBox* m_organisation;
    QComboBox* m_age;
    QGroupBox* m_mappingFrame;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_ok;
    QList<Row> m_rows;
    int m_page = 0;
    NormsSwitchRequest m_request;
};
