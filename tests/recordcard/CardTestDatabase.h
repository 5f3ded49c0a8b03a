// A test database for the record card: the real structure, today pinned, and the standard rows
// that would make a case depend on them removed.
#pragma once

#include "recordcard/CardLoader.h"
#include "recordcard/StatePrinter.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

class CardTestDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        env.session().clock = [] { return QDate(2026, 12, 13); };
        for (const QString& table : { QStringLiteral("vitamin"), QStringLiteral("valuta"), QStringLiteral("inf"),
                 QStringLiteral("users"), QStringLiteral("type_menu"), QStringLiteral("ed_izmer"),
                 QStringLiteral("otdelenia"), QStringLiteral("storages") })
            exec(QStringLiteral("DELETE FROM ") + table);
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        QString error;
        ASSERT_TRUE(Sql::execute(*db, sql, params, &error)) << sql.toStdString() << ": " << error.toStdString();
    }
    // The first column of the first row; invalid when there is none.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        auto q = Sql::select(*db, sql, params);
        return q && q->next() ? q->value(0) : QVariant();
    }

    CardModel load(const CardRequest& request, CardLoadStatus expected = CardLoadStatus::Loaded)
    {
        CardModel m;
        EXPECT_EQ(LoadCard(env.session(), request, m), expected);
        return m;
    }
    static CardRequest request(WindowState mode, qint64 recordId = 0)
    {
        CardRequest r;
        r.CurrentWindowState = mode;
        r.RecordId = recordId;
        return r;
    }

    TestEnvironment env;
    Database* db = nullptr;
};
