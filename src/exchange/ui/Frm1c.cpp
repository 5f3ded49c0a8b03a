/*
 * Shows the stored export parameters for editing and writes them back when the dialog is accepted.
 * The constructor loads them into m_parameters and fills the widgets from there; accept() copies
 * the widgets back and saves. The caller gets the result through the settings, not from the
 * dialog.
 */
#include "exchange/ui/Frm1c.h"

#include "runstate/Session.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FixedDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// A text left in the field that is no date is told, naming the field by its label.
DateField* picker(const char* name, const QDate& date, Prompt* prompt, const QString& caption)
{
    auto* edit = new DateField;
    edit->setObjectName(QLatin1String(name));
    edit->setDate(date);
    edit->tellNonDatesTo(prompt, caption);
    return edit;
}

} // namespace

// The session's settings are dereferenced in the initializer list, so they must exist before the
// dialog is built; ExportToAccountingCommand checks this first.
Frm1c::Frm1c(Session& session, bool storeAccounting, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
    , m_parameters(LoadExportParameters(*session.settings, session.today(), storeAccounting))
{
    setObjectName(QStringLiteral("Frm1c"));
    setWindowTitle(QStringLiteral("Параметры экспорта в 1С"));
    m_from = picker("DTPicker1", m_parameters.from, session.prompt, QStringLiteral("С"));
    m_to = picker("DTPicker2", m_parameters.to, session.prompt, QStringLiteral("По"));
    auto* period = new QFormLayout;
    period->addRow(QStringLiteral("С:"), m_from);
    period->addRow(QStringLiteral("По:"), m_to);

    auto* kinds = new QGroupBox(QStringLiteral("Выберите виды документов:"));
    auto* kindLayout = new QVBoxLayout(kinds);
    // The order must match the indexes of ExportParameters::kinds, since box i shows and sets
    // kinds[i]; "Меню-требование" has to stay at index 4, which is ExportMenuRequirementKind.
    const char* captions[]
        = { "Приход", "Расход", "Списание", "Заказ", "Меню-требование", "Остатки на начало периода" };
    for (int i = 0; i < int(m_kinds.size()); ++i) {
        m_kinds[i] = new QCheckBox(QString::fromUtf8(captions[i]));
        m_kinds[i]->setObjectName(QStringLiteral("Ch1_%1").arg(i));
        m_kinds[i]->setChecked(m_parameters.kinds[i]);
        // Without store accounting the other boxes are disabled, and loading has already unchecked
        // them.
        m_kinds[i]->setEnabled(storeAccounting || i == ExportMenuRequirementKind);
        kindLayout->addWidget(m_kinds[i]);
    }

    QDialogButtonBox* buttons = OkCancelHelpButtons(this, session, QStringLiteral("Ok"), QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Выберите период:")));
    layout->addLayout(period);
    layout->addWidget(kinds);
    layout->addWidget(buttons);
}

void Frm1c::accept()
{
    m_parameters.from = m_from->date();
    m_parameters.to = m_to->date();
    for (int i = 0; i < int(m_kinds.size()); ++i)
        m_parameters.kinds[i] = m_kinds[i]->isChecked();
    // Saved before the dialog closes, because the caller loads the parameters from the settings
    // once exec() returns Accepted.
    SaveExportParameters(*m_session.settings, m_parameters, m_session.log());
    QDialog::accept();
}
