/*
 * Builds a dialog that pairs each type of eaters with a category name and gathers the answer into
 * a request. The organisation and age lists decide which categories the row combos offer, so a
 * change in either refills them all through FillCategoryCombos. Each refill and each choice in a
 * row ends in updateOk, which holds OK back while a row has no category. Rows are laid out in
 * pages that share the same grid cells, and showPage makes one page visible at a time. The request
 * is filled only in accept.
 */
#include "seed/ui/FrmPNewS.h"

#include "widgets/ui/FixedDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* listBox(const char* name, const QStringList& items, int chosen)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    combo->setCurrentIndex(chosen);
    return combo;
}

QGroupBox* frame(const char* name, const QString& caption, QWidget* content)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(QLatin1String(name));
    (new QVBoxLayout(box))->addWidget(content);
    return box;
}

} // namespace

FrmPNewS::FrmPNewS(const QList<EaterTypeChoice>& types, const QStringList& hospitalCategories,
    const QStringList& sanatoriumCategories, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_hospital(hospitalCategories)
    , m_sanatorium(sanatoriumCategories)
{
    setObjectName(QStringLiteral("FrmPNewS"));
    setWindowTitle(QStringLiteral("Параметры перехода"));
    m_organisation = listBox("Cm1", OrganisationTypeNames(), 0);
    m_age = listBox("Cm2", AgeCategoryNames(), 2);

    m_mappingFrame = new QGroupBox(QStringLiteral("Установите соответствие с номенклатурой стандартных диет"));
    m_mappingFrame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(m_mappingFrame);
    for (int k = 0; k < types.size(); ++k) {
        Row row;
        row.type = types[k];
        row.label = new QLabel(types[k].name);
        row.label->setObjectName(QStringLiteral("Lb_%1").arg(k));
        row.categories = new QComboBox;
        row.categories->setObjectName(QStringLiteral("CmT_%1").arg(k));
        grid->addWidget(row.label, k % RowsPerPage, 0);
        grid->addWidget(row.categories, k % RowsPerPage, 1);
        connect(row.categories, &QComboBox::currentIndexChanged, this, [this] { updateOk(); });
        m_rows.append(row);
    }

    m_previous = new QPushButton(QStringLiteral("<"));
    m_previous->setObjectName(QStringLiteral("Cmd2_0"));
    m_next = new QPushButton(QStringLiteral(">"));
    m_next->setObjectName(QStringLiteral("Cmd2_1"));
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(std::max(0, m_page - 1)); });
    // The last page is (count - 1) / 8, so 16 types end at page 1 and 17 at page 2. The inner max
    // keeps an empty list at page 0.
    connect(m_next, &QPushButton::clicked, this,
        [this] { showPage(std::min(int(std::max<qsizetype>(m_rows.size() - 1, 0) / RowsPerPage), m_page + 1)); });
    auto* paging = new QHBoxLayout;
    paging->addWidget(m_previous);
    paging->addWidget(m_next);
    paging->addStretch();

    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("Command1"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Command2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame("Frame2", QStringLiteral("Тип организации"), m_organisation));
    layout->addWidget(frame("Frame6", QStringLiteral("Возрастная категория:"), m_age));
    layout->addWidget(m_mappingFrame);
    layout->addLayout(paging);
    layout->addWidget(buttons);

    m_mappingFrame->setVisible(!m_rows.isEmpty());
    const bool pages = m_rows.size() > RowsPerPage;
    m_previous->setVisible(pages);
    m_next->setVisible(pages);
    // Must come after m_ok is created, since the refill ends in updateOk, which uses it. The two
    // lists are connected only afterwards, so this first fill is called by hand.
    FillCategoryCombos();
    showPage(0);
    connect(m_organisation, &QComboBox::currentIndexChanged, this, [this] { FillCategoryCombos(); });
    connect(m_age, &QComboBox::currentIndexChanged, this, [this] { FillCategoryCombos(); });
}

void FrmPNewS::FillCategoryCombos()
{
    // The position in the age list is passed on as the age category itself, so AgeCategoryNames
    // must keep the order 0, 1, 2 that CategoriesForAge expects.
    const QStringList source
        = CategoriesForAge(m_organisation->currentIndex() == 1 ? m_sanatorium : m_hospital, m_age->currentIndex());
    // A refill drops what was chosen by hand in every row, because the offered list may no longer
    // hold it.
    for (Row& row : m_rows) {
        // Clearing and filling a combo changes its index; with signals blocked, updateOk runs once
        // at the end rather than on half-filled rows.
        const QSignalBlocker quiet(row.categories);
        row.categories->clear();
        row.categories->addItems(source);
        // A category is proposed only where its name is the type's own; the others wait for a
        // choice, so that no type takes a category it was never given.
        row.categories->setCurrentIndex(source.lastIndexOf(row.type.name));
    }
    updateOk();
}

void FrmPNewS::showPage(int page)
{
    m_page = page;
    for (int k = 0; k < m_rows.size(); ++k) {
        // With 8 rows per page, row 9 gives 9 / 8 = 1 and shows on page 1 only.
        const bool shown = k / RowsPerPage == page;
        m_rows[k].label->setVisible(shown);
        m_rows[k].categories->setVisible(shown);
    }
}

void FrmPNewS::updateOk()
{
    // Starts true, so with no types of eaters at all OK is enabled and the mapping comes out
    // empty.
    bool complete = true;
    for (const Row& row : m_rows)
        complete = complete && row.categories->currentIndex() >= 0;
    m_ok->setEnabled(complete);
}

void FrmPNewS::accept()
{
    m_request.organisationKind = m_organisation->currentIndex() == 1 ? 1 : 0;
    m_request.ageCategory = m_age->currentIndex();
    // Cleared first so that accepting again doesn't append the types a second time. Each entry
    // keeps the type's id but carries the chosen category in place of the type's own name.
    m_request.mapping.clear();
    for (const Row& row : m_rows)
        m_request.mapping.append({ row.type.id, row.categories->currentText() });
    QDialog::accept();
}
