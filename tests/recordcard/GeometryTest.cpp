// Where the record card puts its fields and how large its frame and window are, in twips.
#include "openings/CardRequest.h"
#include "recordcard/CardGeometry.h"
#include "recordcard/FieldLayout.h"
#include "recordcard/StatePrinter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using CardGeometry::Rect;

namespace {

// The caption is the same in each field and the members not set here keep their defaults, so the
// placement tests vary kind and width. The width counts units, not twips: the default of 2 gives
// an input 4400 wide in a mode whose unit is 2200.
FieldDescriptor field(FieldKind kind, int width = 2)
{
    FieldDescriptor d;
    d.caption = u"Поле"_s;
    d.kind = kind;
    d.width = width;
    return d;
}

QList<FieldDescriptor> texts(int n)
{
    QList<FieldDescriptor> out;
    for (int i = 0; i < n; ++i)
        out << field(FieldKind::Text);
    return out;
}

TEST(CardGeometry, EdgeAndUnitPerMode)
{
    struct Case {
        WindowState mode;
        int edge, unit;
    };
    for (const Case& c :
        std::vector<Case> { { WindowState::DishCategories, 2500, 2200 }, { WindowState::Organisation, 1500, 2200 },
            { WindowState::PrintParameters, 150, 2800 }, { WindowState::PrintParametersCopy, 150, 2800 },
            { WindowState::DishDiets, 150, 1800 }, { WindowState::MenuReqEaterTypes, 2500, 1800 },
            { WindowState::MenuReqLines, 2500, 1800 }, { WindowState::Products, 2500, 2200 } }) {
        EXPECT_EQ(CardGeometry::leftEdge(c.mode), c.edge) << c.mode;
        EXPECT_EQ(CardGeometry::widthUnit(c.mode), c.unit) << c.mode;
    }
}

TEST(CardGeometry, TextFieldsStackInRows)
{
    // Rows step by 360 from a top of 240, so the third input sits at 240 + 2 * 360 = 960, and its
    // label starts 100 lower, at 1060.
    const auto p = CardGeometry::place(WindowState::DishCategories, texts(3));
    ASSERT_EQ(p.fields.size(), 3);
    EXPECT_EQ(p.fields[0].input, (Rect { 2500, 240, 4400, 315 }));
    EXPECT_EQ(p.fields[1].input, (Rect { 2500, 600, 4400, 315 }));
    EXPECT_EQ(p.fields[2].input, (Rect { 2500, 960, 4400, 315 }));
    EXPECT_EQ(p.fields[2].label, (Rect { 120, 1060, 2275, 255 }));
    EXPECT_EQ(CardGeometry::place(WindowState::Organisation, texts(1)).fields[0].input.left, 1500);
    // (The first field of mode 43 is widened afterwards when the diets fill one column.)
    EXPECT_EQ(CardGeometry::place(WindowState::DishDiets, texts(2)).fields[1].input.width, 3600);
    EXPECT_EQ(CardGeometry::place(WindowState::RecipeCollections, texts(1)).fields[0].input.width, 4350);
}

// Each of the organisation's people stays under its heading: the second column opens with a heading.
TEST(CardGeometry, OrganisationColumnsBreakAtAHeading)
{
    CardRequest request;
    // This layout is built without a database, hence the null handle and the default request.
    const QList<FieldDescriptor> fields = LayoutProvider(nullptr, request).layout(WindowState::Organisation).fields;
    const auto p = CardGeometry::place(WindowState::Organisation, fields);
    ASSERT_EQ(p.fields.size(), fields.size());
    int first = -1;
    for (int i = 0; i < p.fields.size(); ++i) {
        if (p.fields[i].column == 1) {
            first = i;
            break;
        }
    }
    // Stops the test when no field reached the second column: first would still be -1, and the
    // lookups below index with first and first - 1.
    ASSERT_GT(first, 0);
    EXPECT_EQ(fields[first].kind, FieldKind::Caption) << fields[first].caption.toStdString();
    EXPECT_EQ(fields[first].caption, u"Мед.сестра:"_s);
    EXPECT_EQ(fields[first - 1].name, u"OtchB"_s);
    EXPECT_EQ(p.fields[first - 1].column, 0);
}

TEST(CardGeometry, MemoTakesTwoRowsAndCaptionsHaveNoInput)
{
    const auto p = CardGeometry::place(WindowState::DishCategories,
        { field(FieldKind::Memo), field(FieldKind::Text), field(FieldKind::Caption), field(FieldKind::Password) });
    // A memo is one input of 315 plus one row step of 360, which gives 675.
    EXPECT_EQ(p.fields[0].input, (Rect { 2500, 240, 4400, 675 }));
    EXPECT_EQ(p.fields[0].row, 1); // its caption stands on its second row
    EXPECT_EQ(p.fields[1].row, 2);
    EXPECT_FALSE(p.fields[2].hasInput);
    EXPECT_EQ(p.fields[2].label.width, 2 * 2200 + 2500);
    EXPECT_EQ(p.fields[3].row, 4);
}

TEST(CardGeometry, ChoiceKeepsItsIndexAsTabAndDoesNotAdvanceTheCounter)
{
    // The two lists leave the tab counter at 2. The choice at index 2 takes its own index and
    // leaves the counter alone, so the text after it also gets 2 and moves the counter to 3. The
    // choice at index 4 takes 4, and the last text takes 3.
    const auto p = CardGeometry::place(WindowState::DishVolumes,
        { field(FieldKind::List), field(FieldKind::List), field(FieldKind::Choice), field(FieldKind::Text),
            field(FieldKind::Choice), field(FieldKind::Text) });
    EXPECT_EQ(p.fields[2].tabIndex, 2);
    EXPECT_EQ(p.fields[3].tabIndex, 2);
    EXPECT_EQ(p.fields[4].tabIndex, 4);
    EXPECT_EQ(p.fields[5].tabIndex, 3);
    EXPECT_EQ(p.fields[2].input, (Rect { 2500, 2 * 360 + 320, 1695, 255 }));
}

TEST(CardGeometry, SecondColumnAfterRowEighteen)
{
    // Rows count from 0, so 19 single-row fields fill rows 0 to 18 exactly. The twentieth opens
    // column 1 at row 0, yet lastRow stays 18: it gives the deepest row used, not the row of the
    // last field.
    const auto nineteen = CardGeometry::place(WindowState::DishCategories, texts(19));
    EXPECT_EQ(nineteen.lastRow, 18);
    EXPECT_EQ(nineteen.lastColumn, 0);
    EXPECT_EQ(nineteen.fields[18].column, 0);

    const auto twenty = CardGeometry::place(WindowState::DishCategories, texts(20));
    EXPECT_EQ(twenty.lastRow, 18);
    EXPECT_EQ(twenty.fields[19].column, 1);
    EXPECT_EQ(twenty.fields[19].row, 0);
    EXPECT_EQ(twenty.fields[19].input.left, 2500 + 6500);
    EXPECT_EQ(twenty.frame.width, 2 * 2200 + 2500 + 240 + 6500);

    const auto one = CardGeometry::place(WindowState::DishCategories, texts(1));
    EXPECT_EQ(one.lastRow, 0);
}

TEST(CardGeometry, FrameWindowAndButtons)
{
    const auto p = CardGeometry::place(WindowState::DishCategories, texts(5));
    // Five fields end on row 4, so the frame is 7140 by 2140. The window (7230 by 3050) and the
    // button top (2240) follow from the frame.
    EXPECT_EQ(p.frame, (Rect { 0, 0, 2 * 2200 + 2500 + 240, 4 * 360 + 700 }));
    EXPECT_EQ(p.windowWidth, p.frame.width + 90);
    EXPECT_EQ(p.windowHeight, p.frame.height + 910);
    EXPECT_EQ(p.buttonTop, p.frame.height + 100);
}

TEST(CardGeometry, DietBoxesStartOnRowTwoAndStep3500)
{
    QList<FieldDescriptor> f { field(FieldKind::List), field(FieldKind::Caption) };
    for (int i = 0; i < 20; ++i)
        f << field(FieldKind::Check, 3);
    // The list and the heading take rows 0 and 1, and 17 boxes at indexes 2 to 18 fill rows 2 to
    // 18. Index 19 is therefore the first box of the second column.
    const auto p = CardGeometry::place(WindowState::DishDiets, f);
    EXPECT_EQ(p.fields[0].input.left, 2500);
    EXPECT_EQ(p.fields[2].input.left, 150);
    EXPECT_EQ(p.fields[2].row, 2);
    EXPECT_EQ(p.fields[2].label.left, 700);
    // The first column closes at row 18; the second begins at row 2 again, 3500 further right.
    const auto& second = p.fields[19];
    EXPECT_EQ(second.column, 1);
    EXPECT_EQ(second.row, 2);
    EXPECT_EQ(second.input.left, 150 + 3500);
}

TEST(CardGeometry, DietBoxesInOneColumnWidenTheWindow)
{
    QList<FieldDescriptor> f { field(FieldKind::List), field(FieldKind::Caption) };
    for (int i = 0; i < 3; ++i)
        f << field(FieldKind::Check, 3);
    // Three boxes stay in one column, which sets the window to 7000. The frame keeps its distance
    // of 90 and becomes 6910, and the first input grows from 2 * 1800 = 3600 to 3950.
    const auto p = CardGeometry::place(WindowState::DishDiets, f);
    EXPECT_EQ(p.windowWidth, 7000);
    EXPECT_EQ(p.frame.width, 6910);
    EXPECT_EQ(p.fields[0].input.width, 3950);
    // Two columns keep the computed width.
    for (int i = 0; i < 20; ++i)
        f << field(FieldKind::Check, 3);
    EXPECT_NE(CardGeometry::place(WindowState::DishDiets, f).windowWidth, 7000);
}

TEST(CardGeometry, PrintOptionsLabelOnlyTheirHeadings)
{
    const auto p = CardGeometry::place(WindowState::PrintParametersCopy,
        { field(FieldKind::Caption, 1), field(FieldKind::Check, 1), field(FieldKind::Check, 0),
            field(FieldKind::Check, 1) });
    EXPECT_TRUE(p.fields[0].hasLabel);
    EXPECT_FALSE(p.fields[1].hasLabel);
    EXPECT_EQ(p.fields[1].input.width, 5800);
}

TEST(CardGeometry, TwoLineCaption)
{
    // The top moves up by 120 and the height grows by 180, so the bottom edge drops from 595 to
    // 655 while left and width stay.
    EXPECT_EQ(CardGeometry::twoLineLabel(Rect { 120, 340, 2275, 255 }), (Rect { 120, 220, 2275, 435 }));
}

} // namespace
