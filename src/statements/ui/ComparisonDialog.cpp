/*
 * Shows inventory rows in a grid and turns the texts typed in its last column into numbers. The
 * constructor copies the rows and fills one grid line per row; accept() checks the column from top
 * to bottom and closes the dialog only when every text passes. Grid line r stands for m_rows[r]
 * and for m_counts[r], so the grid must not be sorted or have lines inserted. The counts are
 * meaningful only after exec() returns Accepted.
 */
#include "statements/ui/ComparisonDialog.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "statements/ComparisonStatement.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The last of the six grid columns and the one left editable. It must agree with the column count
// and header labels set in the constructor.
constexpr int CountColumn = 5;

// Clears just the editable flag, so the cell can still be selected and copied from.
QTableWidgetItem* fixedItem(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(alignment);
    return item;
}

// Uses the Russian decimal comma whatever the system locale: 12.5 with 3 decimals becomes
// "12,500". The count column starts with this text, and accept() later passes it to
// CheckCountedQuantity.
QString number(double x, int decimals)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString(x, 'f', decimals);
}

} // namespace

ComparisonDialog::ComparisonDialog(
    Session& session, const std::vector<InventoryRow>& rows, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_rows(rows)
{
    setObjectName(u"ComparisonDialog"_s);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Введите фактическое количество продуктов:"_s, this));
    m_grid = new QTableWidget(static_cast<int>(rows.size()), 6, this);
    m_grid->setObjectName(u"grdCounts"_s);
    m_grid->setHorizontalHeaderLabels(
        { u"№"_s, u"Продукт"_s, u"Ед. изм."_s, u"Цена, руб."_s, u"По данным учета"_s, u"Фактически"_s });
    m_grid->verticalHeader()->hide();
    const std::vector<double> book = BookCounts(rows);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const InventoryRow& row = rows[r];
        m_grid->setItem(r, 0, fixedItem(QString::number(r + 1), right));
        m_grid->setItem(r, 1, fixedItem(row.name));
        m_grid->setItem(r, 2, fixedItem(row.unit));
        m_grid->setItem(r, 3, fixedItem(number(row.price, 2), right));
        m_grid->setItem(r, 4, fixedItem(number(book[r], 3), right));
        // Starts from the book quantity, so only differing rows need typing. An untouched row is
        // checked as the rounded text: 2.0004 is read back from "2,000".
        auto* count = new QTableWidgetItem(number(book[r], 3));
        count->setTextAlignment(right);
        m_grid->setItem(r, CountColumn, count);
    }
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->resizeColumnToContents(0);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"Печать"_s);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"bPrint"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"Отмена"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"bCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &ComparisonDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ComparisonDialog::reject);
    layout->addWidget(buttons);
    resize(760, 480);
}

// Stops at the first refused text, shows its reason and puts the cursor on that cell, leaving the
// dialog open with the typed texts intact.
void ComparisonDialog::accept()
{
    std::vector<double> counts;
    counts.reserve(m_grid->rowCount());
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem* item = m_grid->item(r, CountColumn);
        // A cell without an item is checked as an empty text.
        const CountCheck check = CheckCountedQuantity(m_rows[r], item ? item->text() : QString());
        if (!check.count) {
            m_session.prompt->message(check.refusal, Prompt::Icon::Warning);
            m_grid->setCurrentCell(r, CountColumn);
            return;
        }
        counts.push_back(*check.count);
    }
    // Stored only after the whole column has passed, so a refusal midway leaves no partial list in
    // m_counts.
    m_counts = std::move(counts);
    QDialog::accept();
}
