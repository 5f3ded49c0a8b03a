// "Параметры импорта": the parameters of one technological card imported from a file, checked and
// corrected before the card is written. Reads and writes no database: the opener fills it, and OK
// leaves the answers in the card import's state.
#pragma once

#include "exchange/CardFileImport.h"
#include "imports/CardImportParameters.h"
#include "runstate/ActionLog.h"

#include <QDialog>
#include <QList>

class Prompt;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;

class ImpCar : public QDialog {
    Q_OBJECT
public:
    // Shows the card import's proposal: each tab the outputs of the file's type proposed for it, as the
    // file has them. `state` receives the answers on OK; `prompt` shows the refusals; `log` records the import.
    ImpCar(const CardImportProposal& setup, CardImportState& state, Prompt& prompt, ActionLog log,
        QWidget* parent = nullptr);

    // The answers as the controls hold them now.
    CardImportAnswers answers() const;
    int dietColumn() const { return m_column; }

    // OK: checks, stores the answers, logs "Импорт карты XML" and closes with Accepted.
    void confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDietPage();
    void updateNote(QComboBox* combo, QLabel* note, const QString& text);
    void showXmlOutputs(int tab);
    ImportChoice choice(const QComboBox* combo) const;

    CardImportState& m_state;
    Prompt& m_prompt;
    ActionLog m_log;
    QList<CardImportProposal::XmlOutput> m_xmlOutputs;
    QLineEdit* m_name;
    QLineEdit* m_number;
    QLineEdit* m_recipeNumber;
    QComboBox* m_collection;
    QComboBox* m_category;
    QComboBox* m_culinary;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    QList<QComboBox*> m_xmlTypes;
    QList<QLineEdit*> m_output1;
    QList<QLineEdit*> m_output2;
    QList<QLineEdit*> m_output3;
    QList<QCheckBox*> m_diets;
    QList<qint64> m_dietKeys;
    QList<qint64> m_tabKeys;
    QWidget* m_ok;
    QWidget* m_cancel;
    int m_column = 0;
};
