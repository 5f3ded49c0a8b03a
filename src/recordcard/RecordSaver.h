// Writing the record card's row. The window calls a RecordSaver on OK and on the Yes answer of
// the close question; the card closes only when the save succeeds.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

class CardModel;
class Session;

struct SaveOutcome {
    bool saved = false;
    // The key of the row written (the new key of an added row).
    qint64 recordId = 0;
};

class RecordSaver {
public:
    virtual ~RecordSaver() = default;
    // Writes the card; on a refusal it has told the person why (through the session's prompt).
    [[nodiscard]] virtual SaveOutcome save(CardModel& model) = 0;
};

// The plain save: the bound fields that are columns of the row's table, written in one
// transaction: an update of the changed fields by key, or an insert of a new row or a copy.
// The print options write their four settings to the organisation row. Passwords of users are
// stored only as a salted hash, after the confirmation matched.
class GenericRecordSaver : public RecordSaver {
public:
    explicit GenericRecordSaver(Session& session);
    [[nodiscard]] SaveOutcome save(CardModel& model) override;

private:
    Session& m_session;
};

// The value a field writes to its column: numbers from text with a decimal comma, keys of lists,
// -1/0 booleans, ISO dates and times; Null for an empty value.
QVariant StoredValue(const CardModel& model, int index);
