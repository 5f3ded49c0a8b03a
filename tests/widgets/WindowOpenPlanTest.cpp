// Which window serves a window-state code and how it is shown.
#include "widgets/WindowOpenPlan.h"
#include "openings/CardEditorOpening.h"
#include "runstate/Session.h"

#include <gtest/gtest.h>

namespace {

// Checks the plan made for opening a window: which kind serves a code, whether it is modal,
// whether an open window is reused and which record it gets. The plan depends on the code, on the
// shortage flag of the request and on the card that the session's exchange object points to. A
// second test checks the log line written for a code.
TEST(WindowOpenPlanTest, KindAndModeByCode)
{
    // A shortage makes codes 19 and 24 modal but leaves 12 as it was. Code 54 reuses an open
    // window only when it has a card: 7 gives reuse and record 7, 0 gives neither.
    const struct {
        int code;
        bool shortage;
        qint64 card;
        WindowKind kind;
        bool modal;
        bool modalFound;
        bool reuse;
        qint64 record;
    } cases[] = {
        { 12, false, 0, WindowKind::Reference, false, false, true, 0 },
        { 12, true, 0, WindowKind::Reference, false, false, true, 0 },
        { 19, false, 0, WindowKind::Reference, false, false, true, 0 },
        { 19, true, 0, WindowKind::Reference, true, true, true, 0 },
        { 24, true, 0, WindowKind::Reference, true, true, true, 0 },
        { 6, false, 0, WindowKind::PlanMenu, false, false, true, 0 },
        { 33, false, 0, WindowKind::Analysis, true, false, true, 0 },
        { 51, false, 0, WindowKind::Analysis, false, false, false, 0 },
        { 70, false, 0, WindowKind::Analysis, false, false, false, 0 },
        { 50, false, 0, WindowKind::MenuRequirement, false, false, false, 0 },
        { 54, false, 7, WindowKind::CardEditor, true, false, true, 7 },
        { 54, false, 0, WindowKind::CardEditor, true, false, false, 0 },
        { 56, false, 0, WindowKind::ProductCard, true, false, false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " shortage " << c.shortage << " card " << c.card);
        Session s;
        CardEditorOpening opening;
        opening.RecordId = c.card;
        // The session gets a pointer to a local, so the opening has to live until planWindowOpen
        // has returned; both last for one pass of the loop.
        s.CardEditorExchange = &opening;
        const WindowOpenPlan plan
            = planWindowOpen(toWindowState(c.code), s, WindowOpenRequest { .ShortageFound = c.shortage });
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.modal, c.modal);
        EXPECT_EQ(plan.modalWhenFound, c.modalFound);
        EXPECT_EQ(plan.reuseOpen, c.reuse);
        EXPECT_EQ(plan.record, c.record);
    }
}

TEST(WindowOpenPlanTest, LogLine)
{
    EXPECT_EQ(windowOpenLogText(WindowState::Products), QStringLiteral("Открытие окна Продукты (12)"));
    // This code has an empty caption, and the spaces on both sides of it stay, hence the two in a
    // row.
    EXPECT_EQ(windowOpenLogText(WindowState::Organisation), QStringLiteral("Открытие окна  (34)"));
}

} // namespace
