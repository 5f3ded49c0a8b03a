// A day whose dishes of one type have their own counts of eaters: two of the standard diet's dishes served
// to 50, the others to 40. A person eats one portion of each dish, as on a day of 40 at every dish: the
// chemical composition and the ration control count what one person eats so, not the day's grams over the
// most eaters the type has at one dish (which they show as its eaters, as the menu-requirement forms do).
#include "reports/ChemicalComposition.h"
#include "reports/IssuedRations.h"
#include "reports/RationControl.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/StandardDatabase.h"
#include "support/StandardDay.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate Day(2026, 12, 8);
const QString Standard = u"Взрослые ОВД"_s;

struct Counted {
    double eaters = 0;
    reports::NutrientAmounts perPerson;
    std::vector<double> groups; // the ration control's grams a person, gross, by norm group
};

// The day in its own database, two dishes of the standard diet served to `more` eaters: what the reports
// count for a person of the standard diet.
Counted countedDay(int more)
{
    TestEnvironment env;
    Database& db = OpenStandardDatabase(env);
    Counted out;
    const auto made = MakeStandardDay(
        env, TwoDietDay(), Day, [&](qint64 dayMenu) { ServeTwoDishesTo(env, dayMenu, Standard, more, {}); });
    EXPECT_TRUE(made);
    const auto type = Sql::firstRow(db, u"SELECT id FROM type_eating WHERE shname = ?"_s, { Standard });
    const auto issued = reports::LoadIssuedRations(db, Day, Day, false);
    const auto composition = issued ? reports::ChemicalComposition(db, *issued, true) : std::nullopt;
    const auto ration = issued ? reports::RationControl(db, *issued, true) : std::nullopt;
    EXPECT_TRUE(type.row && composition && ration);
    if (!type.row || !composition || !ration)
        return out;
    for (const reports::CompositionType& t : composition->types)
        if (t.type == type.row->value(0).toLongLong() && t.days.size() == 1) {
            out.eaters = t.days.front().eaters;
            out.perPerson = t.days.front().perPerson;
        }
    for (const reports::RationSheet& sheet : *ration)
        if (sheet.type == type.row->value(0).toLongLong())
            for (const reports::RationGroupRow& row : sheet.rows)
                out.groups.push_back(row.perDay.empty() ? -1 : row.perDay.front());
    return out;
}

TEST(OwnPortions, APersonOfTheReportsEatsAPortionOfEachDish)
{
    const Counted plain = countedDay(40);
    const Counted mixed = countedDay(50);
    EXPECT_EQ(plain.eaters, 40);
    EXPECT_EQ(mixed.eaters, 50);
    EXPECT_GT(plain.perPerson.calories, 1000);
    // The quantities for all eaters are rounded to their products' digits, for 40 or 50 eaters: a person's
    // figures may differ by that rounding over the eaters, a thousandth of them and a little; counted over
    // the most eaters, the dishes of 40 would lose a fifth.
    const auto expectSame = [](double mixedFigure, double plainFigure, const char* what) {
        EXPECT_NEAR(mixedFigure, plainFigure, 0.001 * plainFigure + 0.05) << what;
    };
    expectSame(mixed.perPerson.protein, plain.perPerson.protein, "protein");
    expectSame(mixed.perPerson.fat, plain.perPerson.fat, "fat");
    expectSame(mixed.perPerson.carbohyd, plain.perPerson.carbohyd, "carbohydrates");
    expectSame(mixed.perPerson.calories, plain.perPerson.calories, "energy");
    ASSERT_EQ(mixed.perPerson.vitamins.size(), plain.perPerson.vitamins.size());
    for (std::size_t i = 0; i < plain.perPerson.vitamins.size(); ++i)
        expectSame(mixed.perPerson.vitamins[i], plain.perPerson.vitamins[i], "a vitamin");
    ASSERT_FALSE(plain.groups.empty());
    ASSERT_EQ(mixed.groups.size(), plain.groups.size());
    for (std::size_t i = 0; i < plain.groups.size(); ++i)
        expectSame(mixed.groups[i], plain.groups[i], "a norm group");
}

} // namespace
