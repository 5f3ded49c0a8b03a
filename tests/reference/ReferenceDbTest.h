// A test database with the real structure and the shared reference rows, for the commands that read
// and change several books at once.
#pragma once

#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

struct ReferenceDbTest : ::testing::Test {
    TestEnvironment env;
    Database* db = nullptr;
    ReferenceData d;

    ReferenceDbTest()
    {
        env.createDatabase();
        db = env.session().db();
        d = ReferenceData::fill(*db);
        env.prompt().messages.clear();
        env.prompt().questions.clear();
    }

    ScriptedPrompt& prompt() { return env.prompt(); }

    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        const auto n = CountRows(db, sql, params);
        EXPECT_TRUE(n.has_value()) << sql.toStdString();
        return n.value_or(-1);
    }

    qint64 insert(const QString& table, Values values) { return InsertRow(*db, table, values); }
};
