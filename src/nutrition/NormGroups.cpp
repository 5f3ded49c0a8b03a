/*
 * Settles what saving a norm row does to the other rows of its product group for the same type of
 * eaters. ApplyNormGroupRules takes a typed new name and a name chosen from the list down separate
 * paths, asks the user about renaming and about the norm, and writes the answers straight to the
 * norms table. It does not store the edited row itself: the outcome tells the caller whether to go
 * on, what to do with the group list and which norm to show. The remaining functions are separate
 * lookups and a delete on norms and norms_point.
 */
#include "nutrition/NormGroups.h"

#include "common/Prompt.h"
#include "sql/Database.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;

namespace Documents {

namespace {

// The norm of the first row of a group for a type of eaters: none when the group has no row there.
struct GroupNorm {
    bool failed = false;
    std::optional<double> norm;
};

// Separates a failed read from a group without rows, since callers stop on the first and carry on
// after the second. The lowest id decides which row speaks for the group.
GroupNorm firstNorm(Database& db, const QString& group, qint64 type)
{
    const LookupResult r = LookupValue(&db,
        u"SELECT norm FROM norms WHERE gname = ? AND id_type_eating = ? ORDER BY id"_s, u"norm"_s, { group, type });
    if (r.failed())
        return { true, std::nullopt };
    if (r.noRow())
        return {};
    return { false, r.number(0) };
}

// The norm column holds single precision: a typed norm differs when it differs there.
bool differs(double typed, double stored)
{
    // Both sides are narrowed, so a typed 0.1 equals a stored single-precision 0.1 that reads back
    // as about 0.1000000015; compared as doubles they would differ and raise the norm question for
    // an untouched value.
    return static_cast<float>(typed) != static_cast<float>(stored);
}

[[nodiscard]] bool setGroupColumn(
    Database& db, const QString& column, const QVariant& value, const QString& group, qint64 type)
{
    // A bound parameter cannot stand for a column name, so the column goes into the SQL text;
    // callers pass only the literals norm and gname, while the values are bound.
    return Sql::execute(
        db, u"UPDATE norms SET %1 = ? WHERE gname = ? AND id_type_eating = ?"_s.arg(column), { value, group, type });
}

QString normQuestion(const QString& group)
{
    return u"Вы изменили норму для группы продуктов \""_s + group
        + u"\"! Сохранить для всей группы продуктов? \"Да\" - сохранить, \"Нет\" - сохранить прежнее значение, "
          "\"Отмена\" - не сохранять."_s;
}

NormGroupOutcome withStatus(NormGroupOutcome::Status status)
{
    NormGroupOutcome out;
    out.status = status;
    return out;
}

} // namespace

NormGroupOutcome ApplyNormGroupRules(Database& db, Prompt& p, const NormGroupInput& in)
{
    using S = NormGroupOutcome::Status;
    using E = NormGroupOutcome::Entry;
    NormGroupOutcome out;
    if (in.group.trimmed().isEmpty()) {
        p.message(u"Необходимо выбрать группу продуктов из списка или ввести новую!"_s, Prompt::Icon::Warning);
        return withStatus(S::Refused);
    }
    if (!in.chosen && in.adding) {
        out.entry = E::AddFirst;
        return out;
    }
    if (!in.chosen) {
        const Prompt::Answer answer
            = p.ask(u"Вы ввели новое наименование группы продуктов! Изменить группу продуктов или сохранить как новую? "
                    u"\"Да\" - "
                    "изменить уже существующую группу, \"Нет\" - сохранить как новую, \"Отмена\" - не сохранять."_s,
                Prompt::Buttons::YesNoCancel, Prompt::Icon::Information, {}, Prompt::Answer::Yes);
        if (answer == Prompt::Answer::Cancel) {
            out.status = S::Refused;
            out.focusGroup = true;
            return out;
        }
        if (answer == Prompt::Answer::No) {
            out.entry = E::AddFirst;
            return out;
        }
        // The list entry the row was loaded under takes precedence, with the stored group as the
        // fallback; the rows found under this name are the ones renamed below.
        const QString old = in.loadedEntry.value_or(in.storedGroup.value_or(QString()));
        const GroupNorm first = firstNorm(db, old, in.eaterType);
        if (first.failed)
            return withStatus(S::Failed);
        // A group without rows skips the question, and the rename below then matches nothing
        // either.
        if (first.norm && differs(in.typedNorm, *first.norm)) {
            const Prompt::Answer norm = p.ask(
                normQuestion(in.group), Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::Yes);
            if (norm == Prompt::Answer::Cancel)
                return withStatus(S::RenameCancelled);
            if (norm == Prompt::Answer::Yes) {
                // The norm has to be written before the rename, because rows are found by the old
                // name.
                if (!setGroupColumn(db, u"norm"_s, in.typedNorm, old, in.eaterType))
                    return withStatus(S::Failed);
            } else {
                out.norm = *first.norm;
            }
        }
        if (!setGroupColumn(db, u"gname"_s, in.group, old, in.eaterType))
            return withStatus(S::Failed);
        out.entry = in.loadedEntry ? E::ReplaceLoaded : E::AddFirst;
        return out;
    }

    bool moveAll = false;
    QString working = in.group;
    // When the row moves between groups, the typed norm is compared with the group it leaves, not
    // the one it joins.
    if (in.storedGroup && *in.storedGroup != in.group) {
        working = *in.storedGroup;
        moveAll
            = p.ask(u"Вы изменили наименование группы продуктов! Изменить группу продуктов у всех? \"Да\" - изменить у "
                    "всех, \"Нет\" - изменить только у выбранного продукта."_s,
                  Prompt::Buttons::YesNo, Prompt::Icon::Question)
            == Prompt::Answer::Yes;
    }
    const GroupNorm first = firstNorm(db, working, in.eaterType);
    if (first.failed)
        return withStatus(S::Failed);
    // No rows under this name means there is no norm to compare and nothing for a group rename to
    // move.
    if (!first.norm)
        return out;
    if (differs(in.typedNorm, *first.norm)) {
        const Prompt::Answer norm = p.ask(
            normQuestion(in.group), Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::Yes);
        // Nothing has been written yet on this path, so cancelling also drops a Yes given to
        // renaming the whole group.
        if (norm == Prompt::Answer::Cancel)
            return withStatus(S::NormCancelled);
        if (norm == Prompt::Answer::Yes) {
            // Moving from A (norm 50) to B with 60 typed sets B to 60; A is set too only if all
            // its rows are moving, otherwise it stays at 50.
            if (!setGroupColumn(db, u"norm"_s, in.typedNorm, in.group, in.eaterType)
                || (moveAll && !setGroupColumn(db, u"norm"_s, in.typedNorm, working, in.eaterType)))
                return withStatus(S::Failed);
        } else {
            // The row keeps the norm it had, and the group it joins takes that norm: the rows of one
            // group never hold two norms.
            if (!setGroupColumn(db, u"norm"_s, *first.norm, in.group, in.eaterType))
                return withStatus(S::Failed);
            out.norm = *first.norm;
        }
    }
    // Comes last because the norm update above still looks for these rows under their old name.
    if (moveAll && !setGroupColumn(db, u"gname"_s, in.group, working, in.eaterType))
        return withStatus(S::Failed);
    return out;
}

std::optional<std::optional<QString>> OtherNormGroup(Database& db, qint64 product, qint64 eaterType, qint64 ownId)
{
    const LookupResult group = LookupValue(&db,
        u"SELECT gname FROM norms WHERE id_product = ? AND id_type_eating = ? AND id <> ? ORDER BY id"_s, u"gname"_s,
        { product, eaterType, ownId });
    if (group.failed())
        return std::nullopt;
    // The outer optional is filled and the inner one empty: the read worked and found no other
    // row. A bare nullopt here would report a failure.
    if (group.noRow())
        return std::optional<QString>();
    return std::optional<QString>(group.text());
}

bool DeleteNorm(Database& db, qint64 id)
{
    TransactionGuard guard(db);
    // The && chain stops at the first failure, so commit is reached only after both deletes
    // succeed. The meal rows go first, as they refer to the norm row through id_norms.
    return guard.active() && Sql::execute(db, u"DELETE FROM norms_point WHERE id_norms = ?"_s, { id })
        && Sql::execute(db, u"DELETE FROM norms WHERE id = ?"_s, { id }) && guard.commit();
}

QString StoredNormGroup(Database& db, qint64 id)
{
    return LookupValue(&db, u"SELECT gname FROM norms WHERE id = ?"_s, u"gname"_s, { id }).text();
}

std::optional<double> FirstGroupNorm(Database& db, const QString& group, qint64 eaterType)
{
    const LookupResult first
        = LookupValue(&db, u"SELECT norm FROM norms WHERE gname = ? AND id_type_eating = ? ORDER BY id"_s, u"norm"_s,
            { group, eaterType });
    // Unlike firstNorm, the result has no separate sign for a failed read.
    return first.hasValue() ? std::optional(first.number()) : std::nullopt;
}

std::optional<double> MealNormsSum(Database& db, qint64 id)
{
    const LookupResult sum
        = LookupValue(&db, u"SELECT sum(kol) AS d FROM norms_point WHERE id_norms = ?"_s, u"d"_s, { id });
    // SQL sum over no rows still returns one row, holding NULL, so the value is tested rather than
    // the presence of a row.
    return sum.hasValue() ? std::optional(sum.number()) : std::nullopt;
}

} // namespace Documents
