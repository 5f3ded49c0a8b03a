/*
 * Builds the form for a new database's settings and writes the choices back to the caller. The
 * constructor reads the presets from `answers` into the boxes, and accept() copies the boxes into
 * the same object through the kept reference, so that object must outlive the dialog. Rejecting
 * writes nothing, which leaves the presets as they were.
 */
#include "seed/ui/frmSpros.h"

#include "formats/Packages.h"
#include "imports/StandardDataImport.h"
#include "widgets/ui/FixedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each item carries its code as data, so codes need not match positions: a working week of 2
// selects the item at index 1. A code not in the list makes findData give -1, which leaves the box
// with no selection; accept() has a fallback for that.
QComboBox* choices(const char* name, std::initializer_list<std::pair<const char*, int>> items, int chosen)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    for (const auto& [text, code] : items)
        combo->addItem(QString::fromUtf8(text), code);
    combo->setCurrentIndex(combo->findData(chosen));
    return combo;
}

// Adding `content` to the layout makes the group box its parent, so the box deletes it.
QGroupBox* frame(const char* name, const char* caption, QWidget* content)
{
    auto* box = new QGroupBox(QString::fromUtf8(caption));
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

frmSpros::frmSpros(NewDatabaseAnswers& answers, Prompt& prompt, const ProgramFolder& programFolder,
    const QString& packageFolder, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_answers(answers)
{
    setObjectName(QStringLiteral("frmSpros"));
    // A title of its own: the desktop adds the program's name, and "Параметры: — Едокрон" read as cut.
    setWindowTitle(QStringLiteral("Параметры новой базы данных"));
    auto* title = new QLabel(QStringLiteral("Укажите параметры работы:"));
    title->setObjectName(QStringLiteral("Label1"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    m_organisation
        = choices("CmPrAct", { { "Больничные учреждения, диспансеры", 0 }, { "Санаторно-курортные учреждения", 1 } },
            answers.EstablishmentType);
    m_age = choices("Cm1", { { "Взрослые", 0 }, { "Дети", 1 }, { "Все категории", 2 } }, answers.AgeCategory);
    m_week = choices("CmNed", { { "5-дневная", 1 }, { "6-дневная", 2 }, { "7-дневная", 3 } }, answers.WorkWeek);
    m_fillPlanMenu = new QCheckBox(QStringLiteral("Заполнить план-меню"));
    m_fillPlanMenu->setObjectName(QStringLiteral("Check1"));

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Command2"));
    // QDialog::accept is virtual, so this connection reaches frmSpros::accept and the answers are
    // stored before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(frame("Frame4", "Тип организации:", m_organisation));
    layout->addWidget(frame("Frame2", "Возрастная категория:", m_age));
    layout->addWidget(frame("Frame3", "Рабочая неделя:", m_week));
    layout->addWidget(m_fillPlanMenu);
    layout->addWidget(buttons);

    // The answer only shapes the box for a moment: ready plan-menus are always loaded when the
    // collection has them, so the box ends checked and locked.
    m_fillPlanMenu->setChecked(
        HasPlans(prompt, programFolder, ListCollections(prompt, programFolder, true, false, packageFolder)));
    m_fillPlanMenu->setChecked(true);
    // With the box disabled the user cannot clear it, so accept() stores true for FillPlanMenu.
    m_fillPlanMenu->setEnabled(false);
}

void frmSpros::accept()
{
    m_answers.FillPlanMenu = m_fillPlanMenu->isChecked();
    // With nothing selected currentData() is invalid and would convert to 0, which is no code of
    // the week box; hence the explicit 1, the 5-day week. The fallbacks below are 0 for the
    // establishment and 2, all categories, for the age.
    m_answers.WorkWeek = m_week->currentIndex() >= 0 ? m_week->currentData().toInt() : 1;
    m_answers.EstablishmentType = m_organisation->currentIndex() >= 0 ? m_organisation->currentData().toInt() : 0;
    m_answers.AgeCategory = m_age->currentIndex() >= 0 ? m_age->currentData().toInt() : 2;
    // Closes last, so a caller returning from exec() finds the answers already filled in.
    QDialog::accept();
}
