// The fields of the two card editors (technological card and product): their descriptor tables, the
// composition table with one row per vitamin, the values as shown and as loaded, and the checks of
// what the person types. The windows show these and hand back what was typed.
#pragma once

#include "nutrition/VitaminColumns.h"
#include "recordcard/CardModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Database;
class Prompt;
class Session;

// The card fields of the technological card editor; `currency` is the main currency's short name.
[[nodiscard]] QList<FieldDescriptor> TechCardFieldTable(const QString& currency);
// The card fields of the product card editor.
[[nodiscard]] QList<FieldDescriptor> ProductFieldTable(const QString& currency);
// Protein, fat, carbohydrates and energy, then one row per vitamin ("$" + short name).
[[nodiscard]] QList<FieldDescriptor> CompositionFieldTable(const QList<VitaminInfo>& vitamins);
// The captions of the chemistry boxes: the nutrients' as they are ("Белки, г"), each vitamin's with the
// unit its amounts are kept in, milligrams.
[[nodiscard]] QStringList ChemistryCaptions(const QList<FieldDescriptor>& composition);

// The first row of `sql` for `id`, column names in lower case; empty with *found false when none.
[[nodiscard]] QVariantMap ReadCardRow(Database* db, const QString& sql, qint64 id, bool* found);

// A number as a composition box or card field shows a stored value: decimal comma, at most seven
// significant digits, no trailing zeros; empty for no value.
[[nodiscard]] QString StoredNumberText(const QVariant& value);

// One box of a composition panel: its text and the text of its last fill.
// Where the focus goes after a refusal.
enum class CardFocus { None, Field, Chemistry, Loss, Grams };
struct FocusRequest {
    CardFocus where = CardFocus::None;
    int index = 0;
};

// The refusals of a card editor: the message shown through the session's prompt, and where the
// focus is to go until the window takes it.
class RefusalFocus {
public:
    explicit RefusalFocus(Session& session)
        : m_session(session)
    {
    }
    // Shows the message and keeps the place; false, so a check can end with `return refuse(...)`.
    bool refuse(const QString& text, CardFocus where, int index);
    void set(CardFocus where, int index) { m_focus = { where, index }; }
    void clear() { m_focus = {}; }
    // The place kept, which is then forgotten.
    [[nodiscard]] FocusRequest take();

private:
    Session& m_session;
    FocusRequest m_focus;
};

struct CompositionBox {
    QString text;
    QString loaded;
    [[nodiscard]] bool changed() const { return text != loaded; }
};

// The first check that failed: the row (field or box) to focus and the message to show.
struct FieldProblem {
    int index = -1;
    QString message;
};

// The texts of the checks, shared by both editors.
namespace CardTexts {
QString chooseFromList(const QString& caption);
QString fillIn(const QString& caption);
QString notValid(const QString& value, const QString& caption);
QString alreadyExists(const QString& value, const QString& caption);
QString saveFailed(const QString& error);
QString notFound(bool copy);
QString closeQuestion();
} // namespace CardTexts

// Inserts a row of `columns` (then `id` is the new row's) or updates row `id` with them (nothing
// when there are none). False with `error` set when the statement fails.
[[nodiscard]] bool WriteCardRow(Database& db, const QString& table, const QStringList& columns, QVariantList values,
    bool inserting, qint64& id, QString& error);

// The required composition rows must hold a number not below 0 ("0" put in front, decimal comma); the
// others a number when they hold anything; each within its range, a heat loss (`heatLosses`) a
// percentage. A refusal names the box (a heat loss as the loss of its component) and what is wrong.
[[nodiscard]] std::optional<FieldProblem> CheckChemistryFields(const QString& table, const QList<FieldDescriptor>& rows,
    const QList<CompositionBox>& boxes, bool heatLosses = false);

// The card fields of one editor: the controls' values, lists and loaded values.
class EditorFields {
public:
    // Builds the fields of `table`, stored in `storedTable`, fills the lists and shows the stored `row`
    // (empty for a new row). A list that cannot be read is told through `prompt` and offers what it read.
    void build(Database* db, Prompt* prompt, const QString& storedTable, const QList<FieldDescriptor>& table,
        const QVariantMap& row);

    // The table the fields are stored in: their numbers keep to its columns' ranges.
    QString storedIn;
    QList<CardField> fields;

    [[nodiscard]] int count() const { return static_cast<int>(fields.size()); }
    [[nodiscard]] QString text(int index) const;
    [[nodiscard]] QString trimmed(int index) const { return text(index).trimmed(); }
    // The key of the chosen item; nullopt when none is chosen.
    [[nodiscard]] std::optional<qint64> key(int index) const;
    // Chooses the item with `key` and makes it the loaded choice; false when no item has it.
    bool selectLoaded(int index, qint64 key);
    // The first field whose caption equals `caption`, case ignored; 0 when none does.
    [[nodiscard]] int FieldIndex(const QString& caption) const;
    // The index of the field bound to `column`; -1 for none.
    [[nodiscard]] int indexOf(const QString& column) const;
    // The value to write for field `index`: trimmed text (null when blank) or the chosen key (0 for none).
    [[nodiscard]] QVariant storedValue(int index) const;

    // The checks of a field in order, up to (not including) the unique test: of a required field list
    // chosen, text filled, number of its kind; of an optional number field a number when filled.
    [[nodiscard]] std::optional<FieldProblem> checkField(int index) const;
};

// What the focus leaving a field or box leaves: the text to show, a notice, a refusal.
struct LeaveOutcome {
    QString text;
    // Shown first, the value stays ("Вы ввели отрицательное значение!").
    QString notice;
    // The value is refused: the focus goes back with the whole text selected.
    QString warning;
};

// A single-line field of the technological card editor; `keepPoint` for the two number fields.
[[nodiscard]] LeaveOutcome TechFieldLeft(const FieldDescriptor& field, const QString& text, bool keepPoint);
// A single-line field of the product card editor.
[[nodiscard]] LeaveOutcome ProductFieldLeft(const FieldDescriptor& field, const QString& text);
// A composition or heat-loss box.
[[nodiscard]] LeaveOutcome CompositionBoxLeft(const QString& text);

// The grams box: a positive number of grams, or the refusal with the caret at the start.
struct GramsOutcome {
    std::optional<double> grams;
    QString notice;
    QString warning;
};
[[nodiscard]] GramsOutcome GramsLeft(const QString& text);
