// Column captions cut at the right with the whole caption as the tool tip, and the size a window
// opens at.
#include "support/TestEnvironment.h"
#include "widgets/ui/ElidingHeaderView.h"
#include "widgets/ui/WindowSize.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStandardItemModel>
#include <QToolTip>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how a list header shows captions that do not fit and which size a window opens at. The
// caption is tested first through the static cutting function and then on a live header, where a
// tool tip event must bring up the whole text. The size is tested first as a plain calculation
// from kept texts and then through settings shared by several windows.
TEST(CaptionsTest, ANarrowColumnCutsItsCaptionAtTheRightAndTipsItWhole)
{
    const QFontMetrics metrics(QApplication::font());
    const QString caption = u"Сумма с НДС, руб."_s;
    // Half of the caption's own width forces a cut whatever font the machine has.
    const QString narrow = ElidingHeaderView::shownCaption(caption, metrics, metrics.horizontalAdvance(caption) / 2, 2);
    EXPECT_TRUE(narrow.startsWith(u"Сум"_s)) << narrow.toStdString();
    EXPECT_TRUE(narrow.endsWith(u"…"_s)) << narrow.toStdString();
    EXPECT_EQ(ElidingHeaderView::shownCaption(caption, metrics, metrics.horizontalAdvance(caption) + 10, 2), caption);

    QTreeView view;
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({ caption, u"Количество"_s });
    view.setModel(&model);
    // A QTreeView stretches its last section by default, so this is turned off before the header
    // is replaced, to see that it stays off afterwards.
    view.header()->setStretchLastSection(false);
    UseElidingHeader(&view);
    ASSERT_TRUE(dynamic_cast<ElidingHeaderView*>(view.header()));
    EXPECT_FALSE(view.header()->stretchLastSection());
    view.header()->resizeSection(0, 30);
    view.resize(300, 200);
    view.show();
    // Lets the view lay itself out, so that the section position and header height read next are
    // the real ones.
    QApplication::processEvents();
    const QPoint at(view.header()->sectionPosition(0) + 5, view.header()->height() / 2);
    // Sent straight to the viewport, which spares the test the hover delay; the event needs the
    // point in both local and global coordinates.
    QHelpEvent tip(QEvent::ToolTip, at, view.header()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.header()->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), caption);
}

TEST(WindowSizeTest, AWindowOpensAsItWasLeftOrShowingItsTable)
{
    const QSize wanted(1050, 620);
    const QSize room(1600, 900);
    // Kept sizes are texts. One unreadable side drops both: "широко" with "500" gives the wanted
    // 1050 x 620, not a mix. A size beyond the screen is cut to the room, 1600 x 900.
    const struct {
        const char* name;
        const char* width;
        const char* height;
        QSize opened;
    } cases[] {
        { "nothing kept", "", "", wanted },
        { "kept", "800", "500", { 800, 500 } },
        { "kept too small to show a row", "100", "50", wanted },
        { "not a number", "широко", "500", wanted },
        { "kept beyond the screen", "3000", "2000", room },
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpeningSize(QString::fromUtf8(c.width), QString::fromUtf8(c.height), wanted, room), c.opened)
            << c.name;

    // A window keeps its size across openings, each window its own.
    TestEnvironment env;
    {
        // This window is destroyed at the end of the block, so the next one can learn the size
        // only from the settings.
        QWidget window;
        RememberWindowSize(&window, &env.settings(), u"frmPFSch"_s, QSize(400, 300));
        EXPECT_EQ(window.size(), QSize(400, 300));
        window.show();
        window.resize(500, 350);
        QApplication::processEvents();
    }
    QWidget again;
    RememberWindowSize(&again, &env.settings(), u"frmPFSch"_s, QSize(400, 300));
    EXPECT_EQ(again.size(), QSize(500, 350));
    QWidget other;
    // A different name in the same settings gets its own default, not the 500 x 350 kept under the
    // first name.
    RememberWindowSize(&other, &env.settings(), u"frmHPos"_s, QSize(450, 320));
    EXPECT_EQ(other.size(), QSize(450, 320));
}

} // namespace
