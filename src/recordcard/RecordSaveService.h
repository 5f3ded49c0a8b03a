// The OK of the record card: completes typed list entries, runs the record check and the rules of
// the card's mode at their points, validates the fields, inserts or updates the row, runs the
// follow-up changes and hands the result back, all in one transaction. A refusal anywhere rolls
// back everything this OK wrote and keeps the card open with what was typed.
#pragma once

#include "recordcard/RecordSaver.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class Session;
struct SaveContext;

class RecordSaveService : public RecordSaver {
public:
    explicit RecordSaveService(Session& session);
    [[nodiscard]] SaveOutcome save(CardModel& model) override;

private:
    Session& m_session;
};

// Runs a statement of a save rule. On failure it shows the save error (the engine's error code and
// text) and returns false; the rule then refuses so that the OK rolls back.
[[nodiscard]] bool SaveStatement(SaveContext& ctx, const QString& sql, const QVariantList& params = {});

// The messages of a refused write of the record card.
QString SaveErrorText(const QString& code, const QString& description);
extern const QString RowLockedText;
