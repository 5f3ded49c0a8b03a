#include "recordcard/rules/NormRules.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "common/WindowState.h"
#include "nutrition/NormGroups.h"
#include "recordcard/CardModel.h"
#include "recordcard/rules/RuleSupport.h"
#include "runstate/Session.h"
#include "sql/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace RuleSupport;

namespace {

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

} // namespace

bool NormGroupRule::checkBeforeWrite(SaveContext& ctx)
{
    CardModel& m = ctx.model;
    const int g = field(m, u"gname"_s);
    if (g < 0)
        return true;
    Documents::NormGroupInput in;
    in.group = m.fields[g].text();
    in.eaterType = key(m, u"id_type_eating"_s).value_or(0);
    in.typedNorm = TypedNumbers::leadingNumberCommaAsPoint(u"0"_s + text(m, u"norm"_s));
    in.chosen = m.fields[g].key().has_value();
    in.adding = m.request.RecordId == 0;
    if (m.hasRow)
        in.storedGroup = m.row.value(u"gname"_s).toString();
    const int loaded = m.LoadedGroupIndex;
    if (loaded >= 0 && loaded < m.fields[g].items.size())
        in.loadedEntry = m.fields[g].items[loaded].text;
    else if (!in.chosen)
        // Without a loaded entry a renamed group is the one the row is stored under.
        in.storedGroup = m.row.value(u"gname"_s).toString();

    const Documents::NormGroupOutcome out = Documents::ApplyNormGroupRules(ctx.db, prompt(ctx), in);
    using S = Documents::NormGroupOutcome::Status;
    using E = Documents::NormGroupOutcome::Entry;
    switch (out.status) {
    case S::Failed:
        return checkFailed(ctx);
    case S::Refused:
        if (out.focusGroup)
            ctx.focusField = g;
        return false;
    case S::RenameCancelled:
    case S::NormCancelled:
        return cancelled(ctx);
    case S::Go:
        break;
    }
    if (out.norm)
        setText(ctx, u"norm"_s, TypedNumbers::regionalText(*out.norm));
    if (out.entry != E::Keep)
        chooseEntry(ctx, g, out.entry == E::AddFirst ? 0 : loaded, in.group, out.entry == E::AddFirst);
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
        // The amount the save's checks read; a text that is no number stores none, as an empty field.
        const std::optional<double> value = TypedNumbers::typedNumber(f.value.toString());
        rows << Row { id.id(), value ? QVariant(*value) : QVariant() };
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
        return refuseFailed(ctx, u"Не удалось сохранить витамины и минералы записи."_s);
    return true;
}
