/*
 * Checks how the signature font size is read from a user's setting and how signer names are built
 * from a row of INF. The names test goes from no table, to an empty table, to a filled row, so its
 * steps must keep their order.
 */
#include "printing/SignatureSource.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SignatureSource, FontSizeFromTheUserSetting)
{
    TestEnvironment env;
    EXPECT_EQ(SignatureFontSize(env.settings()), 8.0);
    // A decimal comma is accepted; text that is no number, and zero, give nullopt rather than the
    // 8.0 of an unset value.
    const std::pair<QString, std::optional<double>> cases[]
        = { { u"8,5"_s, 8.5 }, { u"12"_s, 12.0 }, { u"крупно"_s, std::nullopt }, { u"0"_s, std::nullopt } };
    for (const auto& [stored, size] : cases) {
        env.settings().setValue(u"User"_s, u"Schrif"_s, stored);
        EXPECT_EQ(SignatureFontSize(env.settings()), size) << stored.toStdString();
    }
}

TEST(SignatureSource, NamesFromTheOrganisationRow)
{
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    EXPECT_FALSE(ReadSignerNames(&db)); // no INF table: nothing to write
    ASSERT_TRUE(Sql::execute(db,
        u"CREATE TABLE INF (IDLU INTEGER PRIMARY KEY, famB VARCHAR(100), ImB VARCHAR(100), "
        u"OtchB VARCHAR(100), famMS VARCHAR(100), ImMS VARCHAR(100), OtchMS VARCHAR(100), "
        u"famMat VARCHAR(100), ImMat VARCHAR(100), OtchMat VARCHAR(100), famP VARCHAR(100), "
        u"ImP VARCHAR(100), OtchP VARCHAR(100), famK VARCHAR(100), ImK VARCHAR(100), "
        u"OtchK VARCHAR(100))"_s));
    EXPECT_FALSE(ReadSignerNames(&db)); // no row
    // Columns left out stay NULL, while ImP is an empty string; the two give different results
    // below.
    ASSERT_TRUE(Sql::execute(db,
        u"INSERT INTO INF (famB, ImB, OtchB, famMS, ImMS, famMat, famP, ImP, OtchP, ImK) "
        u"VALUES ('Бухова', 'анна', 'ивановна', 'Врачева', 'Вера', 'Ответова', 'Поварова', "
        u"'', 'Петровна', 'Клара')"_s));
    const auto names = ReadSignerNames(&db);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->accountant, u"Бухова А.И."_s);
    EXPECT_EQ(names->dietitian, u"Врачева В."_s);
    // With both other parts NULL, the space after the surname remains.
    EXPECT_EQ(names->responsible, u"Ответова "_s);
    // The empty ImP still adds its dot.
    EXPECT_EQ(names->cook, u"Поварова .П."_s);
    // Without a surname the name is empty, even though ImK is filled.
    EXPECT_EQ(names->storekeeper, QString());
}

} // namespace
