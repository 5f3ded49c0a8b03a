// The rules of one card mode, hung on the fixed order of work of the record card's OK. The save
// service runs every rule registered for the card's mode at each point below, inside the one
// transaction of the OK: a rule that returns false has already told the person why (through the
// session's prompt) and set `focusField`; the service then rolls back everything written by the
// OK, this rule's dependent rows included, and keeps the card open.
#pragma once

#include "openings/CardRequest.h"

#include <QList>
#include <QVariantMap>
#include <QtGlobal>
#include <memory>

class CardModel;
class Database;
class Session;

struct SaveContext {
    Session& session;
    Database& db;
    CardModel& model;
    // The card's mode as the rules see it (a technological card opened under code TechCards is mode Dishes).
    WindowState mode = WindowState::DishCategories;
    // The key of the row: the edited row's, or the new key once the row was inserted.
    qint64 recordId = 0;
    // A new row or a copy: the row is inserted, not updated.
    bool inserting = false;
    // The card counts as changed: its fields are validated and its row written (a new card always is).
    bool changed = false;
    // The row was written in this OK (the follow-up rules of a card with a row run only then).
    bool stored = false;
    // The columns the OK writes to the row (column name -> bound value). Rules that run before the
    // write may add or change entries.
    QVariantMap columns {};
    // The field to give the focus to after a refusal; -1 for none.
    int focusField = -1;
    // What goes back to the window that opened the card.
    CardResult result {};
    // The engine's failures on `db` when the OK began (Sql::statementFailures): a refusal for a failed
    // read or write names the one met since.
    quint64 failuresBefore = 0;
};

class RecordRule {
public:
    virtual ~RecordRule() = default;
    // The record check before anything else (refusals of impossible rows).
    [[nodiscard]] virtual bool checkRecord(SaveContext&) { return true; }
    // Runs before the changed test, also for an unchanged card.
    [[nodiscard]] virtual bool beforeChangedTest(SaveContext&) { return true; }
    // Checks of the mode after the generic field validation, before the row is written.
    [[nodiscard]] virtual bool checkBeforeWrite(SaveContext&) { return true; }
    // Checks that need the row opened (duplicates of document lines, the main currency, ...).
    [[nodiscard]] virtual bool checkAfterOpen(SaveContext&) { return true; }
    // After the row's columns were written and the key is known, before the transaction commits:
    // dependent rows written together with the row (copies of a new type of eaters, intervals).
    [[nodiscard]] virtual bool afterWrite(SaveContext&) { return true; }
    // Follow-up changes in other tables after the row is stored (still inside the transaction).
    [[nodiscard]] virtual bool afterStore(SaveContext&) { return true; }
    // Values handed back to the calling window after a successful save.
    virtual void handBack(SaveContext&) { }
};

// The rules of each mode, in registration order; a mode may have several rules.
namespace RecordRules {
void add(WindowState mode, std::shared_ptr<RecordRule> rule);
// The rules of `mode`, in the order they were added.
[[nodiscard]] QList<std::shared_ptr<RecordRule>> of(WindowState mode);
// Removes every rule; the groups are not registered again (tests of the order of work).
void clear();
} // namespace RecordRules

// Registers every group of rules; RecordRules::of calls it once before the first lookup.
void RegisterRecordRules();
