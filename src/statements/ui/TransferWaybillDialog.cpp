/*
 * Lets the person pick an expense document from a period, with an optional receiving department.
 * Changing either date runs fill(), which reads the documents again and rebuilds the list. List
 * row r stands for m_documents[r], so the two must be cleared and filled together. accept(),
 * reached by the button or a double click, copies the selected document into m_chosen, which the
 * caller reads after exec().
 */
#include "statements/ui/TransferWaybillDialog.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/ListCodes.h"
#include "widgets/ui/DateField.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

TransferWaybillDialog::TransferWaybillDialog(Session& session, const QDate& from, const QDate& to, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(u"TransferWaybillDialog"_s);
    setWindowTitle(u"Накладная на внутреннее перемещение, передачу товаров"_s);
    auto* layout = new QVBoxLayout(this);
    auto* period = new QHBoxLayout;
    m_from = new DateField(this);
    m_to = new DateField(this);
    // The dates are set before dateChanged is connected further down. Otherwise fill() would run
    // here, while m_list is still null.
    m_from->setDate(from);
    m_to->setDate(to);
    m_from->setObjectName(u"DT1"_s);
    m_to->setObjectName(u"DT2"_s);
    m_from->tellNonDatesTo(session.prompt, u"Начало периода"_s);
    m_to->tellNonDatesTo(session.prompt, u"Конец периода"_s);
    period->addWidget(new QLabel(u"Период: с"_s, this));
    period->addWidget(m_from);
    period->addWidget(new QLabel(u"по"_s, this));
    period->addWidget(m_to);
    period->addStretch();
    layout->addLayout(period);
    layout->addWidget(new QLabel(u"Выберите документ расхода:"_s, this));
    m_list = new QListWidget(this);
    m_list->setObjectName(u"lstDocuments"_s);
    layout->addWidget(m_list, 1);
    auto* form = new QFormLayout;
    m_department = new QComboBox(this);
    m_department->setObjectName(u"cmbDepartment"_s);
    // The blank first entry with key 0 is the default and means that no department is chosen;
    // department() relies on that key.
    m_department->addItem(QString(), QVariant::fromValue<qint64>(0));
    const ListResult departments = ListItems(session.db(), ListCode::ListDepartments, {});
    // A failed read is reported but does not stop the dialog, since a waybill can be printed
    // without a department.
    if (departments.failed && session.prompt)
        session.prompt->message(ListReadFailedText(u"отделений"_s), Prompt::Icon::Warning);
    for (const ListItem& item : departments.items)
        m_department->addItem(item.text, QVariant::fromValue(item.data));
    form->addRow(u"Получатель (отделение):"_s, m_department);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"Печать"_s);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"bPrint"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"Отмена"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"bCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &TransferWaybillDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TransferWaybillDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TransferWaybillDialog::accept);
    layout->addWidget(buttons);
    // Connected last, when the widgets fill() uses exist. The explicit call below then does the
    // first load.
    connect(m_from, &DateField::dateChanged, this, &TransferWaybillDialog::fill);
    connect(m_to, &DateField::dateChanged, this, &TransferWaybillDialog::fill);
    resize(560, 400);
    fill();
}

// Decides by the key and not by the text, so the blank entry with key 0 gives an empty string.
QString TransferWaybillDialog::department() const
{
    return m_department->currentData().toLongLong() != 0 ? m_department->currentText() : QString();
}

// Both the list and its documents are emptied before the read, so after a failure no stale row can
// be chosen and accept() refuses.
void TransferWaybillDialog::fill()
{
    m_list->clear();
    m_documents.clear();
    QDate from = m_from->date(), to = m_to->date();
    // Dates entered in reverse are swapped for the read only, and the fields keep what was
    // entered: 20 May to 10 May reads 10 to 20 May.
    if (from > to)
        std::swap(from, to);
    // A missing connection takes the same path as a failed read and gives the same message.
    const auto documents = m_session.db() ? TransferWaybillDocuments(*m_session.db(), from, to) : std::nullopt;
    if (!documents) {
        m_session.prompt->message(u"Не удалось прочитать документы расхода."_s, Prompt::Icon::Warning);
        return;
    }
    m_documents = *documents;
    for (const TransferWaybillDocument& document : m_documents)
        m_list->addItem(document.text());
    // Selects the first document so that "Печать" works at once. An empty list keeps its current
    // row at -1.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TransferWaybillDialog::accept()
{
    const int row = m_list->currentRow();
    // Covers the -1 of an empty list or no selection, and keeps the index below within
    // m_documents.
    if (row < 0 || row >= static_cast<int>(m_documents.size())) {
        m_session.prompt->message(u"Выберите документ расхода."_s, Prompt::Icon::Warning);
        return;
    }
    // A copy, made before the dialog closes, so the choice does not depend on m_documents, which
    // fill() clears.
    m_chosen = m_documents[row];
    QDialog::accept();
}
