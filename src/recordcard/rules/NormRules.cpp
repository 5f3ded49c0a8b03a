#include "recordcard/rules/NormRules.h"

#include "common/Database.h"
#include "common/NumberInput.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "common/WindowState.h"
#include "recordcard/CardModel.h"
#include "recordcard/rules/RuleSupport.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace RuleSupport;

namespace {

// The norm of the first row of a group for a type of eaters: none when the group has no row there.
struct GroupNorm {
    bool failed = false;
    std::optional<double> norm;
};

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
    return static_cast<float>(typed) != static_cast<float>(stored);
}

[[nodiscard]] bool setGroupColumn(
    Database& db, const QString& column, const QVariant& value, const QString& group, qint64 type)
{
    return Sql::execute(
        db, u"UPDATE norms SET %1 = ? WHERE gname = ? AND id_type_eating = ?"_s.arg(column), { value, group, type });
}

// A "Отмена" to a norm question: nothing is saved and nothing is left to ask about on closing.
bool cancelled(SaveContext& ctx)
{
    ctx.model.CardChanged = false;
    ctx.model.captionStar = false;
    return false;
}

void chooseEntry(SaveContext& ctx, int groupField, int at, const QString& name, bool insert)
{
    CardField& f = ctx.model.fields[groupField];
    if (insert) {
        f.items.prepend(ListItem { name, 0 });
        if (!f.itemKinds.isEmpty())
            f.itemKinds.prepend(ItemKind::Plain);
        // The loaded choice moves down with its entry, so the change test still compares like with like.
        if (f.baseline.isValid() && f.baseline.toInt() >= 0)
            f.baseline = f.baseline.toInt() + 1;
        at = 0;
    } else {
        f.items[at].text = name;
    }
    f.value = at;
    f.typedText.clear();
    setColumn(ctx, f.d.name, name);
}

void putNorm(SaveContext& ctx, double norm)
{
    setText(ctx, u"norm"_s, NumberInput::regionalText(norm));
}

QString normQuestion(const QString& group)
{
    return u"Вы изменили норму для группы продуктов "_s + quoted(group)
        + u"! Сохранить для всей группы продуктов? \"Да\" - сохранить, \"Нет\" - сохранить прежнее значение, "
          "\"Отмена\" - не сохранять."_s;
}

} // namespace

bool NormGroupRule::checkBeforeWrite(SaveContext& ctx)
{
    CardModel& m = ctx.model;
    const int g = field(m, u"gname"_s);
    if (g < 0)
        return true;
    const QString typed = m.fields[g].text();
    if (typed.trimmed().isEmpty()) {
        prompt(ctx).message(
            u"Необходимо выбрать группу продуктов из списка или ввести новую!"_s, Prompt::Icon::Warning);
        return false;
    }
    const qint64 type = key(m, u"id_type_eating"_s).value_or(0);
    const double typedNorm = NumberInput::leadingNumberCommaAsPoint(u"0"_s + text(m, u"norm"_s));
    const bool chosen = m.fields[g].key().has_value();
    Prompt& p = prompt(ctx);

    if (!chosen && m.request.RecordId == 0) {
        chooseEntry(ctx, g, 0, typed, true);
        return true;
    }
    if (!chosen) {
        const Prompt::Answer answer
            = p.ask(u"Вы ввели новое наименование группы продуктов! Изменить группу продуктов или сохранить как новую? "
                    u"\"Да\" - "
                    "изменить уже существующую группу, \"Нет\" - сохранить как новую, \"Отмена\" - не сохранять."_s,
                Prompt::Buttons::YesNoCancel, Prompt::Icon::Information, {}, Prompt::Answer::Yes);
        if (answer == Prompt::Answer::Cancel) {
            ctx.focusField = g;
            return false;
        }
        if (answer == Prompt::Answer::No) {
            chooseEntry(ctx, g, 0, typed, true);
            return true;
        }
        const int loaded = m.LoadedGroupIndex;
        const bool hasLoaded = loaded >= 0 && loaded < m.fields[g].items.size();
        const QString old = hasLoaded ? m.fields[g].items[loaded].text : m.row.value(u"gname"_s).toString();
        const GroupNorm first = firstNorm(ctx.db, old, type);
        if (first.failed)
            return checkFailed(ctx);
        if (first.norm && differs(typedNorm, *first.norm)) {
            const Prompt::Answer norm = p.ask(
                normQuestion(typed), Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::Yes);
            if (norm == Prompt::Answer::Cancel)
                return cancelled(ctx);
            if (norm == Prompt::Answer::Yes) {
                if (!setGroupColumn(ctx.db, u"norm"_s, typedNorm, old, type))
                    return checkFailed(ctx);
            } else {
                putNorm(ctx, *first.norm);
            }
        }
        if (!setGroupColumn(ctx.db, u"gname"_s, typed, old, type))
            return checkFailed(ctx);
        chooseEntry(ctx, g, loaded, typed, !hasLoaded);
        return true;
    }

    const QString chosenGroup = typed;
    const QString stored = m.row.value(u"gname"_s).toString();
    bool moveAll = false;
    QString working = chosenGroup;
    if (m.hasRow && stored != chosenGroup) {
        working = stored;
        moveAll
            = p.ask(u"Вы изменили наименование группы продуктов! Изменить группу продуктов у всех? \"Да\" - изменить у "
                    "всех, \"Нет\" - изменить только у выбранного продукта."_s,
                  Prompt::Buttons::YesNo, Prompt::Icon::Question)
            == Prompt::Answer::Yes;
    }
    const GroupNorm first = firstNorm(ctx.db, working, type);
    if (first.failed)
        return checkFailed(ctx);
    if (!first.norm)
        return true;
    if (differs(typedNorm, *first.norm)) {
        const Prompt::Answer norm = p.ask(
            normQuestion(chosenGroup), Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::Yes);
        if (norm == Prompt::Answer::Cancel)
            return cancelled(ctx);
        if (norm == Prompt::Answer::Yes) {
            if (!setGroupColumn(ctx.db, u"norm"_s, typedNorm, chosenGroup, type)
                || (moveAll && !setGroupColumn(ctx.db, u"norm"_s, typedNorm, working, type)))
                return checkFailed(ctx);
        } else {
            // The row keeps the norm it had; the chosen group's rows stay as they are.
            putNorm(ctx, *first.norm);
        }
    }
    if (moveAll && !setGroupColumn(ctx.db, u"gname"_s, chosenGroup, working, type))
        return checkFailed(ctx);
    return true;
}

bool ReplacementRule::checkBeforeWrite(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    const auto product = key(m, u"id_product"_s);
    const auto replacing = key(m, u"id_product_replace"_s);
    if (!product || !replacing)
        return true;
    if (ctx.inserting) {
        if (!refuseWhenFound(ctx, u"SELECT id FROM replace WHERE id_product_replace = ? AND id_product = ?"_s,
                { *replacing, *product },
                u"Значение "_s + quoted(text(m, u"id_product_replace"_s).trimmed()) + u" поля "_s
                    + quoted(u"Продукт-заменитель"_s)
                    + u" уже имеется в другой строке справочника. Измените введенное значение."_s,
                u"id_product_replace"_s))
            return false;
    }
    if (*product == *replacing)
        return refuse(
            ctx, u"Продукт и продукт-заменитель совпадают. Измените выбранные значения."_s, u"id_product_replace"_s);
    return true;
}

bool VitaminContentRule::checkBeforeWrite(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    const auto product = key(m, u"id_product"_s);
    const auto vitamin = key(m, u"id_vitamin"_s);
    if (!product || !vitamin)
        return true;
    return refuseWhenFound(ctx,
        u"SELECT id FROM vitamin_quantity WHERE id_product = ? AND id_vitamin = ? AND id <> ?"_s,
        { *product, *vitamin, ownRow(ctx) },
        u"На продукт "_s + quoted(text(m, u"id_product"_s)) + u" уже добавлен витамин "_s
            + quoted(text(m, u"id_vitamin"_s)) + u"."_s);
}

bool VitaminRowsRule::afterStore(SaveContext& ctx)
{
    // Nothing to attach the vitamins to when no row was stored.
    if (ctx.recordId <= 0)
        return true;
    const bool product = ctx.mode == WindowState::Products;
    const QString table = product ? u"vitamin_quantity"_s : u"fnorms_vit"_s;
    const QString owner = product ? u"id_product"_s : u"idf"_s;
    const QString amount = product ? u"quantity"_s : u"kol"_s;

    struct Row {
        qint64 vitamin = 0;
        QVariant amount;
    };
    QList<Row> rows;
    for (const CardField& f : std::as_const(ctx.model.fields)) {
        if (!f.d.name.startsWith(u'$'))
            continue;
        const LookupResult id
            = LookupValue(&ctx.db, u"SELECT id FROM vitamin WHERE shname = ?"_s, u"id"_s, { f.d.name.mid(1) });
        if (id.failed())
            return checkFailed(ctx);
        // A field whose vitamin is gone has no row to go to.
        if (!id.hasValue())
            continue;
        bool isNumber = false;
        const double value = f.value.toString().trimmed().replace(u',', u'.').toDouble(&isNumber);
        // A text that is no number stores no amount, as an empty field does.
        rows << Row { id.id(), isNumber ? QVariant(value) : QVariant() };
    }

    // The rows of the vitamins shown on the card are rewritten; a physiological norm keeps the rows
    // of the vitamins its card does not show.
    bool ok = true;
    if (product) {
        ok = Sql::execute(ctx.db, u"DELETE FROM vitamin_quantity WHERE id_product = ?"_s, { ctx.recordId });
    } else {
        for (const Row& r : std::as_const(rows))
            if (ok)
                ok = Sql::execute(
                    ctx.db, u"DELETE FROM fnorms_vit WHERE idf = ? AND id_vitamin = ?"_s, { ctx.recordId, r.vitamin });
    }
    for (const Row& r : std::as_const(rows)) {
        if (!ok)
            break;
        ok = Sql::execute(ctx.db, u"INSERT INTO %1 (%2, id_vitamin, %3) VALUES (?, ?, ?)"_s.arg(table, owner, amount),
            { ctx.recordId, r.vitamin, r.amount });
    }
    if (!ok)
        return refuse(ctx, u"Не удалось сохранить витамины и минералы записи."_s);
    return true;
}
