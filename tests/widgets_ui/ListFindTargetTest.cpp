// The search driven on a real list and group combo: rows found by the column NAMETABLE names,
// marks painted red and bold, groups switched through the window's own refill.
#include "widgets/ui/ListFindTarget.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"
#include "widgets/FindInList.h"
#include "widgets/ui/ListViews.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A reference window in miniature: a group list whose change refills the list, as the window does.
struct MiniWindow {
    explicit MiniWindow(Session& s)
        : session(s)
    {
        SetListColumns(&list, { { { QStringLiteral("") }, { QStringLiteral("Наименование") } } });
        groups.addItems({ QStringLiteral("Овощи"), QStringLiteral("Фрукты") });
        QObject::connect(&groups, &QComboBox::currentIndexChanged, [this](int index) {
            fill(index);
            session.search.Find.groupChanged();
        });
        fill(0);
    }
    void fill(int group)
    {
        auto* model = qobject_cast<QStandardItemModel*>(list.model());
        model->setRowCount(0);
        const QStringList names = group == 0 ? QStringList { QStringLiteral("Свекла"), QStringLiteral("Морковь") }
                                             : QStringList { QStringLiteral("Яблоки"), QStringLiteral("Груши") };
        for (const QString& name : names)
            model->appendRow({ new QStandardItem(), new QStandardItem(name) });
    }
    Session& session;
    QTreeView list;
    QComboBox groups;
};

TEST(ListFindTargetTest, FindsAcrossGroupsInTheNamedColumnAndMovesTheMark)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    Session& session = env.session();
    session.search.FindTableIndex = stateNumber(WindowState::Products);
    const auto field = LookupValue(&db,
        QStringLiteral("SELECT IDNT FROM nametable WHERE nomTable = 12 AND namePole = 'Наименование'"),
        QStringLiteral("IDNT"));
    ASSERT_TRUE(field.hasValue());

    MiniWindow window(session);
    auto* model = qobject_cast<QStandardItemModel*>(window.list.model());
    SetRowMarked(model, 0, true);
    ListFindTarget target(&window.list, &window.groups);
    EXPECT_TRUE(target.isMarked(1));

    session.search.Find.rowChosen(1);
    session.search.Find.patternChanged();
    EXPECT_EQ(
        FindInList(session, target, QStringLiteral("груш"), field.id(), false, true, false), FindOutcome::Searched);
    EXPECT_EQ(window.groups.currentIndex(), 1);
    EXPECT_EQ(window.list.currentIndex().row(), 1);
    EXPECT_FALSE(session.search.Find.FindActive);
    EXPECT_EQ(session.search.Find.FindNextRow, 3) << "the engine's own switch did not reset the search";
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    // The mark moves to the found row: red and bold.
    window.groups.setCurrentIndex(0);
    SetRowMarked(model, 0, true);
    EXPECT_EQ(
        FindInList(session, target, QStringLiteral("морк"), field.id(), false, false, false), FindOutcome::Searched);
    EXPECT_FALSE(target.isMarked(1));
    EXPECT_TRUE(target.isMarked(2));
    EXPECT_TRUE(model->item(1, 1)->font().bold());

    // A field without a NAMETABLE row searches nothing.
    EXPECT_EQ(FindInList(session, target, QStringLiteral("x"), 9999, false, false, false), FindOutcome::NotSearched);
}

} // namespace
