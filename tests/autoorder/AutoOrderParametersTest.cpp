// The parameters of the automatic order: read with what changed in the books since, written back one
// row per menu type, and the number of eaters as typed.
#include "autoorder/AutoOrderParameters.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// Each test changes a loaded set of parameters or the books behind it, then compares what a load
// returns with the rows actually stored, so reading and writing are checked apart from each other.
class AutoOrderParametersTest : public ::testing::Test, public StoreFixture {
protected:
    void SetUp() override
    {
        diet = InsertRow(*db, t("type_menu"), { { t("tname"), t("Диета") }, { t("status"), 2 } });
        // The eaters link to the diet through id_type_menu. Without such a link the diet would not
        // be listed at all, as the first test shows once this row is deleted.
        sick = InsertRow(*db, t("type_eating"),
            { { t("ename"), t("Больные") }, { t("shname"), t("Б") }, { t("status"), -1 },
                { t("id_type_menu"), diet } });
    }

    // (menu type, store, day, type of eaters, number) of every stored row, in the order of the rows.
    QList<QList<qint64>> stored()
    {
        QList<QList<qint64>> out;
        // The inner join gives one line per eater row, so an AVTZAK row without any AVTZAK_POINT
        // would not appear here. That is why the tests also count AVTZAK directly.
        EXPECT_TRUE(Sql::forEachRow(*db,
            t("SELECT a.id_type_menu, a.id_storge, a.day, p.id_type_eating, p.kol FROM AVTZAK AS a "
              "JOIN AVTZAK_POINT AS p ON p.IDAvt = a.IDAvt ORDER BY a.IDAvt, p.IDAP"),
            {}, [&](const QSqlQuery& q) {
                out.append({ q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                    q.value(3).toLongLong(), q.value(4).toLongLong() });
            }));
        return out;
    }

    qint64 diet = 0, sick = 0;
};

TEST_F(AutoOrderParametersTest, SavedParametersComeBackOneRowPerMenuTypeWithTheBooksChangesApplied)
{
    auto fresh = LoadAutoOrderParameters(*db);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->used);
    EXPECT_EQ(fresh->days, 3);
    // The order matters below: index 0 is the fixture's menu type with kids and staff, index 1 is
    // the diet.
    ASSERT_EQ(fresh->menus.size(), 2);
    EXPECT_FALSE(fresh->menus[0].included);
    ASSERT_EQ(fresh->menus[0].eaters.size(), 2);
    EXPECT_EQ(fresh->menus[0].eaters[0].shownName, t("Д"));
    EXPECT_FALSE(fresh->menus[0].eaters[0].entered);

    // Both menu types included, the eaters of the first entered after the second's.
    AutoOrderParameters p = *fresh;
    p.used = true;
    p.days = 4;
    p.menus[1].included = true;
    p.menus[1].eaters[0].count = 7;
    p.menus[0].included = true;
    p.menus[0].store = otherStore;
    p.menus[0].eaters[1].count = 3;
    ASSERT_TRUE(SaveAutoOrderParameters(*db, p));
    // Every eater type of an included menu type gets a row, so kids are stored with 0 although no
    // count was set. The single days value 4 is repeated for both menu types, and the diet keeps
    // store 0 because none was chosen.
    EXPECT_EQ(stored(),
        (QList<QList<qint64>> {
            { menuType, otherStore, 4, kids, 0 }, { menuType, otherStore, 4, staff, 3 }, { diet, 0, 4, sick, 7 } }));
    EXPECT_EQ(value(t("SELECT count(*) FROM AVTZAK")).toInt(), 2);

    // A type of eaters added since is listed with 0; one deleted and a menu type left without any go.
    const qint64 nurses = InsertRow(*db, t("type_eating"),
        { { t("ename"), t("Няни") }, { t("shname"), t("Н") }, { t("status"), -1 }, { t("id_type_menu"), menuType } });
    ASSERT_TRUE(Sql::execute(*db, t("DELETE FROM type_eating WHERE id IN (?, ?)"), { kids, sick }));
    const auto again = LoadAutoOrderParameters(*db);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->used);
    EXPECT_EQ(again->days, 4);
    // With sick deleted the diet has no eaters left, so only the fixture's menu type remains.
    ASSERT_EQ(again->menus.size(), 1);
    EXPECT_TRUE(again->menus[0].included);
    EXPECT_EQ(again->menus[0].store, otherStore);
    ASSERT_EQ(again->menus[0].eaters.size(), 2);
    // Staff moved from index 1 to 0 when kids went, and the count 3 moved with them: counts belong
    // to the eater type, not to the position.
    EXPECT_EQ(again->menus[0].eaters[0].count, 3);
    EXPECT_EQ(again->menus[0].eaters[1].eaterType, nurses);
    EXPECT_EQ(again->menus[0].eaters[1].count, 0);
    // No save has run since the books changed, so the load itself must have left the stored rows
    // in step with them.
    EXPECT_EQ(stored(),
        (QList<QList<qint64>> { { menuType, otherStore, 4, staff, 3 }, { menuType, otherStore, 4, nurses, 0 } }));

    // Not used: nothing stays stored.
    AutoOrderParameters off = *again;
    // The menu type stays marked as included, so this shows that used alone decides whether
    // anything is kept.
    off.used = false;
    ASSERT_TRUE(SaveAutoOrderParameters(*db, off));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(value(t("SELECT count(*) FROM AVTZAK")).toInt(), 0);
}

TEST_F(AutoOrderParametersTest, AFailedWriteKeepsTheStoredParameters)
{
    auto p = *LoadAutoOrderParameters(*db);
    p.used = true;
    p.menus[1].included = true;
    ASSERT_TRUE(SaveAutoOrderParameters(*db, p));
    // The trigger fails only the eater rows, after the menu type rows may already have been
    // changed. SQLite's ABORT undoes just the failing statement, so the earlier changes must be
    // rolled back by the save as a whole.
    ASSERT_TRUE(Sql::execute(
        *db, t("CREATE TRIGGER fail_point BEFORE INSERT ON AVTZAK_POINT BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    p.menus[0].included = true;
    EXPECT_FALSE(SaveAutoOrderParameters(*db, p));
    // Still the first save: the diet alone, with the default 3 days and no count set.
    EXPECT_EQ(stored(), (QList<QList<qint64>> { { diet, 0, 3, sick, 0 } }));
}

TEST(AutoOrderEaterCount, ATypedNumberMustBeAWholeNumberOfEatersAboveZero)
{
    // A no-break space between digit groups is accepted, while 1e1 is refused although it could be
    // read as 10. The pair 32767 and 32768 pins the upper limit.
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        { "12", 12 },
        { "1\u00A0000", 1000 },
        { "2,7", std::nullopt },
        { "2.7", std::nullopt },
        { "1e1", std::nullopt },
        { "0,4", std::nullopt },
        { "", std::nullopt },
        { "0", std::nullopt },
        { "-3", std::nullopt },
        { "1a", std::nullopt },
        { "32767", 32767 },
        { "32768", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseEaterCount(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// A refusal says what is wrong with the text; only a whole count of none or fewer is told to be above 0.
TEST(AutoOrderEaterCount, ARefusalSaysWhatIsWrongWithTheText)
{
    const auto wrong = [](const char* text, const char* fault) {
        return QStringLiteral(
            "Значение \"%1\" поля \"Количество\" не корректно: %2. Введите целое число от 1 до 32767.")
            .arg(QString::fromUtf8(text), QString::fromUtf8(fault));
    };
    // An empty refusal means the text is accepted. The comma in 12,6 is read as a decimal
    // separator, so that text is a number that is not whole, whereas 1e3 is no number at all.
    const struct {
        const char* text;
        QString refusal;
    } cases[] = {
        { "12", QString() },
        { "1e3", wrong("1e3", "не число") },
        { "12,6", wrong("12,6", "не целое число") },
        { "abc", wrong("abc", "не число") },
        { "32768", wrong("32768", "больше 32767") },
        { "0", QStringLiteral("Количество должно быть больше нуля.") },
        { "-5", QStringLiteral("Количество должно быть больше нуля.") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EaterCountRefusal(QString::fromUtf8(c.text)), c.refusal) << c.text;
}

} // namespace
