// The search in a reference list over a list model in memory: the order of matches forward and back,
// the end of a cycle, short lists, wildcards, marks and the search across groups.
#include "widgets/FindInList.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

// A list of one text column (sub-item 1) per group.
class FakeList : public FindTarget {
public:
    explicit FakeList(QList<QStringList> groupRows, bool grouped = true)
        : groups(std::move(groupRows))
        , hasGroups(grouped)
    {
        // -1 stands for no group at all. It must be set before the next line, because rowCount()
        // reads it.
        current = groups.isEmpty() ? -1 : 0;
        // Rows are numbered from 1, so one extra element is needed and index 0 stays unused.
        marks.fill(false, rowCount() + 1);
    }

    // With no group, the check on `current` keeps an empty `groups` from being indexed.
    qsizetype rowCount() const override { return current < 0 ? 0 : groups[current].size(); }
    int columnCount() const override { return 2; }
    // Turns a row number from 1 into a list index from 0. There is no range check, so `row` must
    // lie between 1 and rowCount().
    QString text(qsizetype row, int) const override { return groups[current][row - 1]; }
    bool isMarked(qsizetype row) const override { return marks.value(row); }
    void setMarked(qsizetype row, bool marked) override { marks[row] = marked; }
    void clearSelection() override { selected = 0; }
    void showRow(qsizetype row) override { selected = row; }
    // An ungrouped list reports no groups, though its rows still sit in groups[0].
    int groupCount() const override { return hasGroups ? int(groups.size()) : 0; }
    int currentGroup() const override { return current; }
    void setCurrentGroup(int group) override
    {
        current = group;
        ++switches;
        // Marks belong to the rows of the group just left, and the new group may have another
        // number of rows.
        marks.fill(false, rowCount() + 1);
    }

    QList<QStringList> groups;
    bool hasGroups;
    int current = 0;
    qsizetype selected = 0;
    QList<bool> marks;
    // Counts group changes so that a test can put a limit on how far a search wanders.
    int switches = 0;
};

// Ten rows; "молоко" in rows 2, 6 and 9.
QStringList tenRows()
{
    QStringList rows;
    for (int i = 1; i <= 10; ++i)
        rows << (i == 2 || i == 6 || i == 9 ? QStringLiteral("Молоко %1").arg(i) : QStringLiteral("Хлеб %1").arg(i));
    return rows;
}

// Both fields can be set at once: { 10, "Поиск завершен." } is a match in row 10 found by the same
// call that closes the cycle.
struct Step {
    qsizetype selected; // 0: the call ended the cycle
    const char* message; // "" for none
};

class FindInListTest : public ::testing::Test {
protected:
    // Runs one call per step and checks the row selected or the message shown.
    void expectSteps(FakeList& list, const FindRequest& request, const std::vector<Step>& steps)
    {
        int call = 0;
        for (const Step& step : steps) {
            ++call;
            prompt.messages.clear();
            // Reset so that 0 afterwards means this call selected nothing. `state` is not reset,
            // because it carries the position from one step to the next.
            list.selected = 0;
            const FindOutcome outcome = FindInList(list, state, request, prompt);
            const QString expected = QString::fromUtf8(step.message);
            if (expected.isEmpty()) {
                EXPECT_TRUE(prompt.messages.isEmpty())
                    << "call " << call << ": " << prompt.messageTexts().join(u'|').toStdString();
            } else {
                // Guards the indexing below. ASSERT returns from this helper alone, so the calling
                // test goes on after a failure.
                ASSERT_EQ(prompt.messages.size(), 1) << "call " << call;
                EXPECT_EQ(prompt.messages[0].text, expected) << "call " << call;
                EXPECT_EQ(outcome, FindOutcome::CycleEnded) << "call " << call;
            }
            EXPECT_EQ(list.selected, step.selected) << "call " << call;
        }
    }

    FindRequest request(const QString& pattern, bool backward = false)
    {
        // Fields not set here keep their defaults; the grouped tests turn on `grouped` and
        // `acrossGroups` themselves.
        FindRequest r;
        r.pattern = pattern;
        r.backward = backward;
        return r;
    }

    ScriptedPrompt prompt;
    FindState state;
};

TEST_F(FindInListTest, WorkedOrderForwardAndBack)
{
    FakeList list({ tenRows() }, false);
    // The cycle starts at row 4. Forward it meets 6 and 9, wraps to 2, then comes back to row 4
    // and ends without selecting anything; the fifth call begins anew with 6. Backward from the
    // same row the order is 2, 9, 6.
    state.rowChosen(4);
    expectSteps(
        list, request(QStringLiteral("МОЛ")), { { 6, "" }, { 9, "" }, { 2, "" }, { 0, "Поиск завершен." }, { 6, "" } });

    // A fresh state forgets the forward cycle, so the backward one starts from row 4 alone.
    state = {};
    state.rowChosen(4);
    expectSteps(list, request(QStringLiteral("мол"), true),
        { { 2, "" }, { 9, "" }, { 6, "" }, { 0, "Поиск завершен." }, { 2, "" } });
}

TEST_F(FindInListTest, CycleEndsAtOnceOnTheStartRowAndWithoutAMatch)
{
    FakeList list({ tenRows() }, false);
    // Begun on the last row with a match there: found, wrapped and back at the start in one call.
    list.groups[0][9] = QStringLiteral("молоко 10");
    state.rowChosen(10);
    expectSteps(list, request(QStringLiteral("молоко")), { { 10, "Поиск завершен." }, { 10, "Поиск завершен." } });

    // Found nowhere: one call runs through the list and round to its start.
    state = {};
    state.rowChosen(4);
    // The second call gives the same answer as the first: an ended cycle can be started again
    // without choosing a row.
    expectSteps(list, request(QStringLiteral("сыр")),
        { { 0, "Поиск завершен. Образец не найден" }, { 0, "Поиск завершен. Образец не найден" } });
}

TEST_F(FindInListTest, ShortListsAreSearchedAndAnEmptyOneIsRefused)
{
    FakeList one({ { QStringLiteral("Соль") } }, false);
    state.rowChosen(1);
    // The only row is both the start and the match, so the hit and the end of the cycle come from
    // one call.
    expectSteps(one, request(QStringLiteral("соль")), { { 1, "Поиск завершен." } });

    FakeList two({ { QStringLiteral("Соль"), QStringLiteral("Сахар") } }, false);
    state = {};
    state.rowChosen(1);
    expectSteps(two, request(QStringLiteral("сахар")), { { 2, "" }, { 0, "Поиск завершен." } });

    FakeList empty({ {} }, false);
    state = {};
    prompt.messages.clear();
    // Kept to show that a refused search does not move the position.
    const FindState before = state;
    EXPECT_EQ(FindInList(empty, state, request(QStringLiteral("x")), prompt), FindOutcome::NotSearched);
    EXPECT_EQ(prompt.messageTexts(), QStringList { QStringLiteral("Справочник пуст! Поиск невозможен.") });
    EXPECT_EQ(state.FindNextRow, before.FindNextRow);
}

TEST_F(FindInListTest, WildcardPatterns)
{
    struct Case {
        const char* pattern;
        // With `wholeText` the pattern must cover the entire text, so "молоко" fails on "Молоко
        // коровье"; without it a match anywhere is enough.
        bool wholeText;
        const char* text;
        bool matches;
    };
    // `*` is a run of characters, `?` exactly one ("м?л" does not match "мл"), `#` one digit, and
    // brackets a set that `!` negates. Anything else is literal, including ".", "(", "\d" and a
    // bracket that is never closed.
    const Case cases[] = {
        { "МОЛ", false, "Молоко коровье", true },
        { "молоко", true, "Молоко коровье", false },
        { "*КОРОВЬЕ", true, "Молоко коровье", true },
        { "м?л*", true, "Молоко", true },
        { "м?л", false, "мл", false },
        { "#", false, "Хлеб 2 сорта", true },
        { "#", false, "Хлеб", false },
        { "(", false, "Сыр (твердый)", true },
        { "(", false, "Сыр твердый", false },
        { ".", false, "Соль", false },
        { "1.5", false, "Молоко 1,5%", false },
        { "1.5", false, "Молоко 1.5%", true },
        { "[абв]ода", true, "Вода", true },
        { "[!абв]ода", true, "Вода", false },
        { "[а-в]ода", true, "Бода", true },
        { "[о-я]ода", true, "Вода", false },
        { "[иной", false, "[иной сорт]", true },
        { "\\d", false, "12", false },
        { "Ё", false, "ёлка", true },
    };
    for (const Case& c : cases) {
        const QRegularExpression re = WildcardExpression(QString::fromUtf8(c.pattern), c.wholeText);
        // Characters special to regular expressions must be escaped, or a pattern such as "("
        // would give an invalid expression.
        ASSERT_TRUE(re.isValid()) << c.pattern;
        // The text is lowered here but the pattern is passed as typed, so WildcardExpression
        // itself has to deal with the pattern's case: "МОЛ" must match "молоко коровье".
        EXPECT_EQ(re.match(QString::fromUtf8(c.text).toLower()).hasMatch(), c.matches) << c.pattern << " / " << c.text;
    }
}

TEST_F(FindInListTest, FoundRowIsMarkedOnlyWhenAMarkWasCleared)
{
    FakeList list({ tenRows() }, false);
    state.rowChosen(1);
    ASSERT_EQ(FindInList(list, state, request(QStringLiteral("молоко")), prompt), FindOutcome::Searched);
    EXPECT_EQ(list.selected, 2);
    // No row was marked before the search, so the found row is selected but not marked.
    EXPECT_FALSE(list.isMarked(2));

    // Row 7 does not match and lies beyond the next hit in row 6, so its mark must be cleared even
    // though the search stops short of it.
    list.setMarked(7, true);
    ASSERT_EQ(FindInList(list, state, request(QStringLiteral("молоко")), prompt), FindOutcome::Searched);
    EXPECT_EQ(list.selected, 6);
    EXPECT_TRUE(list.isMarked(6));
    EXPECT_FALSE(list.isMarked(7));
}

TEST_F(FindInListTest, AcrossGroupsSwitchesToTheGroupHoldingTheRow)
{
    // The empty middle group has to be stepped over on the way to the match in group 2.
    FakeList list({ { QStringLiteral("Хлеб"), QStringLiteral("Батон") }, {}, { QStringLiteral("Молоко") } });
    FindRequest r = request(QStringLiteral("молоко"));
    r.grouped = true;
    r.acrossGroups = true;
    state.rowChosen(1);
    state.patternChanged();
    ASSERT_EQ(FindInList(list, state, r, prompt), FindOutcome::Searched);
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(list.selected, 1);
    // The flag has to be down once the search is over; left up, a group change made by the user
    // would not restart the cycle.
    EXPECT_FALSE(state.FindActive);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(FindInListTest, AcrossGroupsEndsWhenFoundNowhere)
{
    FakeList list({ { QStringLiteral("Хлеб"), QStringLiteral("Батон") }, { QStringLiteral("Сыр") } });
    FindRequest r = request(QStringLiteral("молоко"));
    r.grouped = true;
    r.acrossGroups = true;
    state.rowChosen(1);
    state.patternChanged();
    const FindOutcome outcome = FindInList(list, state, r, prompt);
    EXPECT_EQ(outcome, FindOutcome::CycleEnded);
    EXPECT_EQ(prompt.messageTexts(), QStringList { QStringLiteral("Поиск завершен. Образец не найден") });
    // Having found nothing in either group, the search leaves the list in the group it began with.
    EXPECT_EQ(list.current, 0);
}

TEST_F(FindInListTest, AcrossEmptyGroupsSaysTheBookIsEmpty)
{
    FakeList list({ {}, {}, {} });
    FindRequest r = request(QStringLiteral("молоко"));
    r.grouped = true;
    r.acrossGroups = true;
    state.patternChanged();
    // Unlike an empty ungrouped list, which gives NotSearched, empty groups are walked through and
    // the cycle ends with a message of its own.
    EXPECT_EQ(FindInList(list, state, r, prompt), FindOutcome::CycleEnded);
    EXPECT_EQ(prompt.messageTexts(), QStringList { QStringLiteral("Поиск завершен. Справочник пуст.") });
}

TEST_F(FindInListTest, AcrossGroupsEndsEvenWhenTheStartingGroupIsNotInTheList)
{
    // A starting group recorded in a window with more groups would never be met again.
    FakeList list({ { QStringLiteral("Хлеб") }, { QStringLiteral("Сыр") }, { QStringLiteral("Соль") } });
    FindRequest r = request(QStringLiteral("молоко"));
    r.grouped = true;
    r.acrossGroups = true;
    // Valid groups here are 0 to 2, so a loop that stopped just on meeting group 7 would never
    // stop.
    state.FindStartGroup = 7;
    state.rowChosen(1);
    const FindOutcome outcome = FindInList(list, state, r, prompt);
    EXPECT_EQ(outcome, FindOutcome::CycleEnded);
    // At most one switch for each of the three groups.
    EXPECT_LE(list.switches, 3);
    EXPECT_EQ(prompt.messageTexts(), QStringList { QStringLiteral("Поиск завершен. Образец не найден") });
}

TEST_F(FindInListTest, GroupedBookWithoutGroupsAndShortSingleGroup)
{
    // Without groups the current group is -1 and the row count 0, so the search is refused before
    // any row is read.
    FakeList none({}, true);
    FindRequest r = request(QStringLiteral("x"));
    r.grouped = true;
    EXPECT_EQ(FindInList(none, state, r, prompt), FindOutcome::NotSearched);
    EXPECT_EQ(prompt.messageTexts(), QStringList { QStringLiteral("Справочник пуст! Поиск невозможен.") });

    // One group of two rows is searched across groups as well.
    prompt.messages.clear();
    FakeList single({ { QStringLiteral("Хлеб"), QStringLiteral("Молоко") } });
    r.pattern = QStringLiteral("молоко");
    r.acrossGroups = true;
    state = {};
    state.rowChosen(1);
    state.patternChanged();
    EXPECT_EQ(FindInList(single, state, r, prompt), FindOutcome::Searched);
    EXPECT_EQ(single.selected, 2);

    // A group switch made by the engine leaves the state alone; one the user makes restarts the cycle.
    state.FindActive = true;
    state.groupChanged();
    EXPECT_EQ(state.FindNextRow, 3);
    state.FindActive = false;
    state.groupChanged();
    EXPECT_EQ(state.FindNextRow, 1);
    EXPECT_EQ(state.SelectedRowIndex, 1);
}

} // namespace
