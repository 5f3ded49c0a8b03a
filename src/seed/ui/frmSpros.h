// "Параметры новой базы данных": the questionnaire of a new database. OK keeps the answers; "Отмена" and the close
// box cancel the creation.
#pragma once

#include "seed/NewDatabase.h"

#include <QDialog>

class ProgramFolder;
class Prompt;
class QCheckBox;
class QComboBox;

class frmSpros : public QDialog {
public:
    // Shows the presets of `answers`; at load the default package is looked for (its messages go to
    // `prompt`). `packageFolder`: where packages are looked for (empty: those of `programFolder`).
    frmSpros(NewDatabaseAnswers& answers, Prompt& prompt, const ProgramFolder& programFolder,
        const QString& packageFolder = {}, QWidget* parent = nullptr);

    void accept() override;

private:
    NewDatabaseAnswers& m_answers;
    QComboBox* m_organisation;
    QComboBox* m_age;
    QComboBox* m_week;
    QCheckBox* m_fillPlanMenu;
};
