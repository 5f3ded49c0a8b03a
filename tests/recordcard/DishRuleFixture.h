// Cards of dishes, menus and types of eaters loaded from a small fixture, and their save rules run
// hook by hook as the record card's OK runs them.
#pragma once

#include "recordcard/CardLoader.h"
#include "recordcard/CardTestDatabase.h"
#include "recordcard/RecordRule.h"

class DishRuleFixture : public CardTestDatabase {
protected:
    void SetUp() override
    {
        CardTestDatabase::SetUp();
        for (const QString& table : { QStringLiteral("type_eating"), QStringLiteral("eating"),
                 QStringLiteral("card_recipes"), QStringLiteral("recipes"), QStringLiteral("output"),
                 QStringLiteral("norms"), QStringLiteral("norms_point"), QStringLiteral("sobblud"),
                 QStringLiteral("fnorms"), QStringLiteral("fnorms_vit"), QStringLiteral("days"),
                 QStringLiteral("plan_menu"), QStringLiteral("complect"), QStringLiteral("type_meal"),
                 QStringLiteral("receptur"), QStringLiteral("products") })
            exec(QStringLiteral("DELETE FROM ") + table);
    }

    CardRequest request(WindowState mode, qint64 id = 0, bool copy = false)
    {
        CardRequest r;
        r.CurrentWindowState = mode;
        r.RecordId = id;
        r.CopyMode = copy;
        return r;
    }
    CardModel load(const CardRequest& r)
    {
        CardModel m;
        EXPECT_EQ(LoadCard(env.session(), r, m), CardLoadStatus::Loaded);
        return m;
    }
    // The context of a save of `model` in `mode`: the row's key and whether the row is inserted.
    SaveContext context(CardModel& model, WindowState mode, qint64 recordId, bool inserting)
    {
        return SaveContext { .session = env.session(),
            .db = *db,
            .model = model,
            .mode = mode,
            .recordId = recordId,
            .inserting = inserting };
    }
    // Runs one hook of every rule of the mode in order; false at the first refusal.
    bool run(bool (RecordRule::*hook)(SaveContext&), SaveContext& ctx)
    {
        for (const auto& rule : RecordRules::of(ctx.mode)) {
            if (!((*rule).*hook)(ctx))
                return false;
        }
        return true;
    }
    int count(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toInt(); }
    ScriptedPrompt& prompt() { return env.prompt(); }
};
