/*
 * Builds a fixed-size modal dialog laid out by hand, loads its state from the settings and writes
 * it back when OK is pressed. The constructor does all the building and loading; afterwards step
 * changes one font size at a time and namesInHeadChanged keeps the dependent boxes consistent.
 * Boxes and sizes are addressed by position, so the captions, the loaded ticks and the fields
 * written in accept must keep the same order. The compact flag is read once and goes to both the
 * loading and the saving.
 */
#include "menureq/ui/FrmParamMT.h"

#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FixedDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The layout is given in twips, 15 to a pixel.
int px(int twips)
{
    // Integer division drops the remainder: 375 twips give 25 pixels, while 143 and 142 both give
    // 9.
    return twips / 15;
}
} // namespace

FrmParamMT::FrmParamMT(Session& session, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
{
    setWindowTitle(u"Параметры печати меню-требования"_s);
    // The organisation that prints the OKUD 0504202 form sees the compact layout.
    const LookupResult schab = InfValue(session.db(), u"schab"_s);
    // A value that cannot be read gives the full layout.
    m_compact = schab.hasValue() && schab.number(0) == 2;

    auto* frame = new QGroupBox(u"Настройки"_s, this);
    const QStringList captions { u"Дублировать шапку таблицы на каждой странице"_s,
        u"Выводить название продуктов в шапке таблицы"_s, u"Группировать по блюдам, затем по типам довольствующихся"_s,
        u"Минимизировать графы"_s, u"Сортировать продукты по шифру"_s };
    const int tops[] = { 240, 600, 960, 1440, 1800 };
    // The design width cuts the longest caption in most fonts: the dialog widens to show each whole.
    int wider = 0;
    for (int i = 0; i < 5; ++i) {
        auto* check = new QCheckBox(captions.at(i), frame);
        // The design width is 313 pixels: a caption that needs 340 makes wider 27, and shorter
        // ones leave it at 0 or above.
        wider = std::max(wider, check->sizeHint().width() - px(4695));
        m_boxes.at(static_cast<size_t>(i)) = check;
    }
    // A second pass, because the final width is known only after every caption has been measured.
    for (int i = 0; i < 5; ++i)
        m_boxes.at(static_cast<size_t>(i))->setGeometry(px(120), px(tops[i]), px(4695) + wider, px(375));
    // The boxes are hidden, not left out: loading, namesInHeadChanged and accept address all five
    // in either layout.
    for (int i = 1; i <= 4; ++i)
        m_boxes.at(static_cast<size_t>(i))->setVisible(!m_compact);

    const QStringList labels { u"Общий размер шрифта"_s, u"Размер шрифта количества продукта на все порции"_s,
        u"Размер шрифта итогового количества на все блюда"_s };
    const int fullTops[] = { 2160, 2520, 3120 };
    const int compactTops[] = { 720, 1200, 1680 };
    const int heights[] = { 255, 495, 495 };
    for (int i = 0; i < 3; ++i) {
        const int top = m_compact ? compactTops[i] : fullTops[i];
        auto* label = new QLabel(labels.at(i), frame);
        label->setWordWrap(true);
        label->setGeometry(px(120), px(top), px(3495), px(heights[i]));
        auto* edit = new QLineEdit(frame);
        // Read-only, so the person changes a size only with the arrows, through step.
        edit->setReadOnly(true);
        edit->setGeometry(px(3720), px(top), px(615), px(285));
        m_sizes.at(static_cast<size_t>(i)) = edit;
        auto* up = new QToolButton(frame);
        up->setArrowType(Qt::UpArrow);
        up->setGeometry(px(4320), px(top), px(255), px(143));
        auto* down = new QToolButton(frame);
        down->setArrowType(Qt::DownArrow);
        down->setGeometry(px(4320), px(top + 143), px(255), px(142));
        // The row is captured by value, so each arrow keeps its own index after the loop has
        // ended.
        connect(up, &QToolButton::clicked, this, [this, i] { step(i, true); });
        connect(down, &QToolButton::clicked, this, [this, i] { step(i, false); });
    }
    frame->setGeometry(px(120), px(120), px(4935) + wider, px(m_compact ? 2295 : 3855));

    const int buttonsTop = m_compact ? 2520 : 4080;
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setGeometry(px(1200), px(buttonsTop), px(1215), px(315));
    auto* cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setGeometry(px(2520), px(buttonsTop), px(1215), px(315));
    auto* help = new QPushButton(u"Помощь"_s, this);
    help->setGeometry(px(3840), px(buttonsTop), px(1215), px(315));
    // Push buttons in a QDialog are auto-default, and Enter would otherwise press one of them.
    for (QPushButton* button : { ok, cancel, help })
        button->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &FrmParamMT::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { OpenManualOnDesktop(m_session); });
    setFixedSize(px(5115) + wider, px(m_compact ? 3435 : 5025) - 30);

    const MenuReqPrintDialogState state
        = session.settings ? LoadMenuReqPrintDialog(*session.settings, m_compact) : MenuReqPrintDialogState {};
    const bool ticks[]
        = { state.repeatHead, state.namesInHead, state.groupByDishes, state.fewerColumns, state.sortByCode };
    for (int i = 0; i < 5; ++i)
        m_boxes.at(static_cast<size_t>(i))->setChecked(ticks[i]);
    // The signal is connected only below, so this call brings boxes 0 and 3 into line with the
    // loaded tick.
    namesInHeadChanged();
    connect(m_boxes[1], &QCheckBox::toggled, this, &FrmParamMT::namesInHeadChanged);
    m_sizes[0]->setText(state.general);
    m_sizes[1]->setText(state.allPortions);
    m_sizes[2]->setText(state.totals);
}

bool FrmParamMT::PrintOptionsAccepted()
{
    return exec() == QDialog::Accepted;
}

void FrmParamMT::step(int index, bool up)
{
    QLineEdit* edit = m_sizes.at(static_cast<size_t>(index));
    edit->setText(StepFontSizeText(edit->text(), up, QLocale()));
}

// Product names in the head: the head is not repeated and the columns are minimised.
void FrmParamMT::namesInHeadChanged()
{
    const bool names = m_boxes[1]->isChecked();
    if (names) {
        m_boxes[3]->setChecked(true);
        m_boxes[0]->setChecked(false);
    }
    // Unticking the names only unlocks the two boxes: the values forced on them stay, and the
    // earlier ones are not restored.
    m_boxes[3]->setEnabled(!names);
    m_boxes[0]->setEnabled(!names);
}

void FrmParamMT::accept()
{
    // Without settings the dialog still closes as accepted, with nothing stored.
    if (m_session.settings) {
        MenuReqPrintDialogState state;
        state.repeatHead = m_boxes[0]->isChecked();
        state.namesInHead = m_boxes[1]->isChecked();
        state.groupByDishes = m_boxes[2]->isChecked();
        state.fewerColumns = m_boxes[3]->isChecked();
        state.sortByCode = m_boxes[4]->isChecked();
        state.general = m_sizes[0]->text();
        state.allPortions = m_sizes[1]->text();
        state.totals = m_sizes[2]->text();
        SaveMenuReqPrintDialog(*m_session.settings, state, m_compact);
    }
    QDialog::accept();
}
