/*
 * Lets the person choose which columns of a list are printed, as pages of check boxes in a modal
 * dialog. ChooseListColumns builds the dialog, has univers create the boxes from the stored choice
 * and then runs it; OK writes the boxes back as a string of digits under the same settings key. A
 * box's index in m_boxes is both its column number and its place in that string, so the order must
 * stay fixed. Paging only moves boxes in and out of the grid, so those off the page keep their
 * state and are saved too.
 */
#include "reference/ui/frmUrDial.h"

#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "widgets/ui/DesktopFiles.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int BoxesPerColumn = 15;
constexpr int DesignWidth = 4365 / 15;
} // namespace

frmUrDial::frmUrDial(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(u"frmUrDial"_s);
    setWindowTitle(u"Печатная форма"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(u"Выберите графы для печати"_s, this);
    frame->setObjectName(u"Frame1"_s);
    m_grid = new QGridLayout(frame);
    layout->addWidget(frame, 1);

    auto* paging = new QHBoxLayout;
    auto* back = new QPushButton(u"<"_s, this);
    back->setObjectName(u"Cmd1_0"_s);
    auto* forward = new QPushButton(u">"_s, this);
    forward->setObjectName(u"Cmd1_1"_s);
    for (QPushButton* b : { back, forward }) {
        b->setFixedSize(25, 25);
        // Push buttons in a QDialog are auto-default, so Enter on a focused arrow would otherwise
        // turn the page.
        b->setAutoDefault(false);
    }
    paging->addWidget(back);
    paging->addStretch();
    paging->addWidget(forward);
    layout->addLayout(paging);
    connect(back, &QPushButton::clicked, this, &frmUrDial::pageBack);
    connect(forward, &QPushButton::clicked, this, &frmUrDial::pageForward);

    QDialogButtonBox* buttons = OkCancelHelpButtons(this, session, u"OKButton"_s, u"CancelButton"_s);
    if (auto* help = buttons->findChild<QPushButton*>(u"Комманда2"_s))
        help->setObjectName(u"cmdApply"_s);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmUrDial::OKButton_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        DialogResult = 0;
        reject();
    });
    setMinimumWidth(DesignWidth);
}

void frmUrDial::univers(const QStringList& captions, const QString& key)
{
    // Call once per dialog, as the boxes are appended to m_boxes. DialogResult starts at 0 so that
    // closing with Esc also counts as cancelled.
    m_key = key;
    DialogResult = 0;
    const int n = static_cast<int>(captions.size());
    QString stored = m_session.settings ? m_session.settings->text(Settings::User, key, QString(n, u'1')) : QString();
    // A choice shorter than the list is older than the list: every box starts checked.
    if (stored.size() < n)
        stored = QString(n, u'1');
    for (int i = 0; i < n; ++i) {
        auto* box = new QCheckBox(captions.at(i), this);
        box->setObjectName(u"Ch1_"_s + QString::number(i));
        // One digit per column: "0123" gives off, on, greyed, on. Without settings the text was
        // empty and has become all ones above.
        const QChar digit = stored.at(i);
        if (digit == u'2') {
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
            // A click makes a greyed box a plain one.
            connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
        } else {
            box->setChecked(digit.isDigit() && digit != u'0');
        }
        m_boxes << box;
    }
    m_page = 0;
    showPage();
}

void frmUrDial::showPage()
{
    for (QCheckBox* box : m_boxes) {
        m_grid->removeWidget(box);
        box->hide();
    }
    const int first = BoxesPerColumn * m_page;
    for (int i = first; i < first + 2 * BoxesPerColumn && i < m_boxes.size(); ++i) {
        // Boxes fill downwards: box 17 stands in row 2 of column 1 on page 0 and in row 2 of
        // column 0 on page 1, because a page step moves by one column.
        const int k = i - first;
        m_grid->addWidget(m_boxes.at(i), k % BoxesPerColumn, k / BoxesPerColumn);
        m_boxes.at(i)->show();
    }
    // The design width at least; long column names widen the dialog so that each stands whole.
    layout()->activate();
    setMinimumWidth(std::max(DesignWidth, layout()->minimumSize().width()));
}

void frmUrDial::pageBack()
{
    m_page = std::max(0, m_page - 1);
    showPage();
}

void frmUrDial::pageForward()
{
    // 40 boxes give 39 / 15 - 1 = 1, so page 1 is the last and shows boxes 15 to 39. With 15 boxes
    // or fewer this is -1 and the page stays.
    const int last = (static_cast<int>(m_boxes.size()) - 1) / BoxesPerColumn - 1;
    const int next = std::min(m_page + 1, last);
    if (next < 0)
        return;
    m_page = next;
    showPage();
}

void frmUrDial::OKButton_Click()
{
    QString choice;
    // A greyed box also reports isChecked(), so it is tested first; otherwise it would be stored
    // as 1.
    for (QCheckBox* box : m_boxes)
        choice += box->checkState() == Qt::PartiallyChecked ? u'2' : box->isChecked() ? u'1' : u'0';
    if (m_session.settings)
        m_session.settings->setValue(Settings::User, m_key, choice);
    DialogResult = -1;
    accept();
}

bool ChooseListColumns(Session& session, QWidget* parent, const QStringList& captions, const QString& key)
{
    frmUrDial dialog(session, parent);
    dialog.univers(captions, key);
    dialog.exec();
    return dialog.DialogResult == -1;
}
