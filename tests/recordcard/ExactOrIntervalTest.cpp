// The exact-or-interval option pair of the energy distribution and dish volume cards.
#include "recordcard/ExactOrInterval.h"
#include "recordcard/CardModel.h"
#include "recordcard/StatePrinter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the two options of a card that exclude each other, an exact value and an interval, and
// the inputs that belong to them. This helper builds the card in memory without a database: the
// exact option is on, the texts are 5 and the interval's ends are disabled. The cards of the two
// modes differ in their leading fields, so the same roles sit one index apart. The tests pass
// ExactOrInterval::choose the index of an option and read the flags back.
CardModel card(WindowState mode)
{
    CardModel m;
    m.CardMode = mode;
    const QStringList captions = mode == WindowState::NutrientDistributionShares
        ? QStringList { u"Прием пищи"_s, u"Точно"_s, u""_s, u"Интервал"_s, u"от"_s, u"до"_s }
        : QStringList { u"Тип довольствующегося"_s, u"Прием пищи"_s, u"Точно"_s, u"Объем блюд, г"_s, u"Интервал"_s,
              u"Объем блюд (min), г"_s, u"Объем блюд (max), г"_s };
    for (const QString& c : captions) {
        CardField f;
        f.d.caption = c;
        f.d.kind = c == u"Точно"_s || c == u"Интервал"_s ? FieldKind::Choice : FieldKind::Text;
        // Value and baseline start equal, so the card begins unchanged and a mark seen later comes
        // from choose().
        f.value = f.baseline = f.d.kind == FieldKind::Choice ? QVariant(c == u"Точно"_s) : QVariant(u"5"_s);
        m.fields << f;
    }
    m.fields[mode == WindowState::NutrientDistributionShares ? 4 : 5].enabled = false;
    m.fields[mode == WindowState::NutrientDistributionShares ? 5 : 6].enabled = false;
    return m;
}

TEST(ExactOrIntervalTest, TheChosenOptionEnablesItsInputs)
{
    const struct {
        WindowState mode;
        // Positions in the caption lists above: dish volumes have one more leading field, so 1, 3,
        // 2, 4, 5 become 2, 4, 3, 5, 6.
        int exact, range, value, low, high;
    } cases[]
        = { { WindowState::NutrientDistributionShares, 1, 3, 2, 4, 5 }, { WindowState::DishVolumes, 2, 4, 3, 5, 6 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CardModel m = card(c.mode);
        ExactOrInterval::choose(m, c.range);
        EXPECT_TRUE(m.CardChanged);
        EXPECT_TRUE(m.captionStar);
        EXPECT_FALSE(m.fields[c.exact].value.toBool());
        EXPECT_TRUE(m.fields[c.range].value.toBool());
        EXPECT_FALSE(m.fields[c.value].enabled);
        EXPECT_TRUE(m.fields[c.low].enabled);
        EXPECT_TRUE(m.fields[c.high].enabled);

        // Back to the exact value on the same card, which shows that the switch works both ways.
        ExactOrInterval::choose(m, c.exact);
        EXPECT_TRUE(m.fields[c.exact].value.toBool());
        EXPECT_FALSE(m.fields[c.range].value.toBool());
        EXPECT_TRUE(m.fields[c.value].enabled);
        EXPECT_FALSE(m.fields[c.low].enabled);
        EXPECT_FALSE(m.fields[c.high].enabled);
        // Disabled inputs keep their texts.
        EXPECT_EQ(m.fields[c.low].value.toString(), u"5"_s);
    }
}

TEST(ExactOrIntervalTest, ChoosingTheChosenOptionStillMarksTheCard)
{
    CardModel m = card(WindowState::NutrientDistributionShares);
    // Field 1 is already on; the click marks the card all the same and the enabled inputs stay as
    // they were.
    ExactOrInterval::choose(m, 1);
    EXPECT_TRUE(m.CardChanged);
    EXPECT_TRUE(m.fields[2].enabled);
    EXPECT_FALSE(m.fields[4].enabled);
}

TEST(ExactOrIntervalTest, OtherModesAreLeftAlone)
{
    CardModel m = card(WindowState::NutrientDistributionShares);
    // The fields stay those of the shares card, where index 3 is the interval option; with another
    // mode the call must do nothing.
    m.CardMode = WindowState::StockLots;
    ExactOrInterval::choose(m, 3);
    EXPECT_FALSE(m.CardChanged);
    EXPECT_TRUE(m.fields[2].enabled);
}

} // namespace
