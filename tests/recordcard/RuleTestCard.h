// Cards for the tests of the save rules: a mode's real layout with list choices set by hand, and
// the context a rule works on, without the window or the loader.
#pragma once

#include "recordcard/CardModel.h"
#include "recordcard/CardTestDatabase.h"
#include "recordcard/RecordRule.h"
#include "recordcard/rules/RuleSupport.h"

class RuleTest : public CardTestDatabase {
protected:
    CardModel card(WindowState mode, qint64 recordId = 0, bool copy = false, qint64 document = 0)
    {
        CardModel m;
        m.request.CurrentWindowState = mode;
        m.request.RecordId = recordId;
        m.request.CopyMode = copy;
        m.request.DocumentId = document;
        m.CardMode = mode;
        // A stock entry opened from the stock list shows its delivery date.
        m.request.LotCardFromStockList = mode == WindowState::StockLots;
        for (const FieldDescriptor& d : LayoutProvider(db, m.request).layout(mode).fields) {
            CardField f;
            f.d = d;
            m.fields << f;
        }
        m.CardChanged = true;
        m.captionStar = true;
        return m;
    }
    // Chooses the only item of a list field.
    static void choose(CardModel& m, const QString& column, qint64 key, const QString& text, int nth = 0)
    {
        const int i = RuleSupport::field(m, column, nth);
        ASSERT_GE(i, 0) << column.toStdString();
        m.fields[i].items = { ListItem { text, key } };
        m.fields[i].value = m.fields[i].baseline = 0;
    }
    static void put(CardModel& m, const QString& column, const QVariant& value, int nth = 0)
    {
        const int i = RuleSupport::field(m, column, nth);
        ASSERT_GE(i, 0) << column.toStdString();
        m.fields[i].value = value;
    }
    SaveContext context(CardModel& m)
    {
        const bool inserting = m.request.RecordId <= 0 || m.request.CopyMode;
        return SaveContext { .session = env.session(),
            .db = *db,
            .model = m,
            .mode = m.CardMode,
            .recordId = m.request.RecordId,
            .inserting = inserting };
    }
    qint64 insert(const QString& sql, const QVariantList& params = {})
    {
        exec(sql, params);
        return Sql::lastInsertId(*db);
    }
    // The last message shown; empty when none was.
    QString lastMessage()
    {
        const auto& shown = env.prompt().messages;
        return shown.isEmpty() ? QString() : shown.last().text;
    }
};
