/*
 * Decides whether the row typed on a card may be written, with a separate set of conditions for
 * each supported mode. checkRecord picks the check by ctx.mode; the check reads the card's fields
 * through the RuleSupport helpers and, where duplicates or dates matter, compares them with the
 * database. True lets the save go on, while false comes back after a message has been shown. A
 * database query that fails also refuses, so a row is not let through unchecked. Two checks change
 * the card instead of refusing: one cleans a vitamin's short name, the other fills in a computed
 * total.
 */
#include "recordcard/rules/RecordChecks.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "common/WindowState.h"
#include "formats/XmlText.h"
#include "nutrition/NormGroups.h"
#include "recordcard/CardModel.h"
#include "recordcard/rules/RuleSupport.h"
#include "runstate/Session.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"

using namespace Qt::StringLiterals;
using namespace RuleSupport;

namespace {

// "SQL" + " AND <key> <> ?" for an edited row, so an edited row is compared with every row but itself.
QString butItself(const SaveContext& ctx, QString sql, const QString& keyColumn, QVariantList& params)
{
    // The id is appended last, so the SQL passed in must end inside its WHERE clause and params
    // must already hold the values of its earlier placeholders. A new row has no id to leave out,
    // so its query stays as it is.
    if (editing(ctx)) {
        sql += u" AND "_s + keyColumn + u" <> ?"_s;
        params << ctx.recordId;
    }
    return sql;
}

// The number is optional: a blank one passes. A filled one needs at least 10 characters, so 9 are
// refused while 10 or 12 pass.
bool checkTaxNumber(SaveContext& ctx)
{
    const QString inn = text(ctx.model, u"inn"_s);
    if (!inn.trimmed().isEmpty() && inn.size() < 10)
        return refuse(ctx, u"Введите 10 цифр в поле \"ИНН\"."_s, u"inn"_s);
    return true;
}

// The organisation's texts go into every printed form and document, whose XML cannot hold control
// characters (pasted from elsewhere, typed by mistake): such a text is refused where it is typed.
bool checkOrganisationTexts(SaveContext& ctx)
{
    QString heading; // a field without a caption of its own is named by the heading above it
    for (const CardField& f : ctx.model.fields) {
        // The star and the closing colon are cut so that the message quotes the bare caption:
        // "Адрес*:" becomes "Адрес:" and then "Адрес".
        QString caption = QString(f.labelText()).remove(u'*').trimmed();
        if (caption.endsWith(u':'))
            caption.chop(1);
        // The heading applies to the fields that follow it, so this relies on the order of the
        // card's fields.
        if (f.d.name.isEmpty()) {
            heading = caption;
            continue;
        }
        // Values of other types, such as dates and numbers, are passed over; the search is for
        // characters inside text.
        if (f.value.typeId() != QMetaType::QString || !XmlText::hasForbidden(f.value.toString()))
            continue;
        return refuse(ctx,
            u"Поле \""_s + (caption.isEmpty() ? heading : caption)
                + u"\" содержит управляющие символы, которые нельзя сохранить в документах. Удалите их."_s,
            f.d.name);
    }
    return true;
}

// The production date may not lie after the sale-by date nor after the delivery date. Equal dates
// pass, and without a production date there is nothing to compare.
bool checkLotDates(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    const QDate made = date(m, u"date_izg"_s);
    if (!made.isValid())
        return true;
    const QDate saleBy = date(m, u"date_realization"_s);
    if (saleBy.isValid() && made > saleBy)
        return refuse(
            ctx, u"Дата выработки не может быть больше даты реализации. Измените введенное значение."_s, u"date_izg"_s);

    QDate delivery;
    if (ctx.mode == (WindowState::StockLots)) {
        bool opening = false;
        // Just a stored lot has a status to read; for a new entry RecordId is 0 and the query is
        // skipped. An empty status counts as no opening lot.
        if (m.request.RecordId != 0) {
            const LookupResult status = LookupValue(
                &ctx.db, u"SELECT status FROM storage WHERE id = ?"_s, u"status"_s, { m.request.RecordId });
            if (status.failed())
                return checkFailed(ctx);
            opening = status.hasValue() && Sql::toBool(status.value());
        }
        // The delivery date typed for an opening lot, a copy or a new entry is the one that holds.
        if (opening || m.request.CopyMode || m.request.RecordId == 0)
            delivery = date(m, u"rddate"_s);
        else {
            // An ordinary stored lot takes its delivery date from the receipt it came with, not
            // from the card.
            const LookupResult received = LookupValue(&ctx.db,
                u"SELECT receipt.rdate FROM receipt, storage WHERE storage.id_receipt = receipt.id AND storage.id = ?"_s,
                u"rdate"_s, { m.request.RecordId });
            if (received.failed())
                return checkFailed(ctx);
            delivery = Sql::toDate(received.value());
        }
    } else {
        // Here the line belongs to an open receipt, so DocumentId is the receipt's id and its date
        // is the delivery date.
        const LookupResult received
            = LookupValue(&ctx.db, u"SELECT rdate FROM receipt WHERE id = ?"_s, u"rdate"_s, { m.request.DocumentId });
        if (received.failed())
            return checkFailed(ctx);
        delivery = Sql::toDate(received.value());
    }
    // With no usable delivery date the session's current day is the limit, so a production date in
    // the future is still refused.
    if (!delivery.isValid())
        delivery = ctx.session.today();
    if (made > delivery)
        return refuse(ctx,
            u"Дата выработки не может быть больше даты поставки "_s + shortDate(delivery)
                + u". Измените введенное значение."_s,
            u"date_izg"_s);
    return true;
}

// The same name may be used again in another season: a duplicate is a row that matches both season
// and name.
bool checkMenuTypeName(SaveContext& ctx)
{
    const auto season = key(ctx.model, u"sezon"_s);
    if (!season)
        return true;
    const QString name = text(ctx.model, u"tname"_s);
    QVariantList params { *season, name };
    // butItself may append to params while the arguments are being built. refuseWhenFound takes
    // the list by reference, so it sees the appended id whichever argument is evaluated first.
    return refuseWhenFound(ctx,
        butItself(ctx, u"SELECT id FROM type_menu WHERE sezon = ? AND tname = ?"_s, u"id"_s, params), params,
        u"Тип меню с наименованием "_s + quoted(name) + u" для сезона "_s + quoted(text(ctx.model, u"sezon"_s))
            + u" уже добавлен в справочник."_s,
        u"tname"_s);
}

bool checkQuantity(SaveContext& ctx)
{
    const double q = number(ctx.model, u"quantity"_s);
    if (q == 0)
        return refuse(ctx, u"Введите количество отличное от нуля."_s, u"quantity"_s);
    // A negative quantity would move stock the other way: never a line of these documents.
    if (q < 0)
        return refuse(ctx, u"Введите количество больше нуля."_s, u"quantity"_s);
    return true;
}

// One meal may have one norm within a group. DocumentId is the id of the group's row in norms, as
// the second query shows.
bool checkMealNorm(SaveContext& ctx)
{
    const auto meal = key(ctx.model, u"id_eating"_s);
    if (!meal)
        return true;
    QVariantList params { *meal, ctx.model.request.DocumentId };
    // The rows are counted here rather than through refuseWhenFound because the message needs the
    // group's name, which is looked up once a duplicate is known to exist.
    const auto n = CountRows(&ctx.db,
        butItself(ctx, u"SELECT IDNP FROM norms_point WHERE id_eating = ? AND id_norms = ?"_s, u"IDNP"_s, params),
        params);
    // An empty result means the query failed, which differs from a count of 0.
    if (!n)
        return checkFailed(ctx);
    if (*n == 0)
        return true;
    const LookupResult group
        = LookupValue(&ctx.db, u"SELECT gname FROM norms WHERE id = ?"_s, u"gname"_s, { ctx.model.request.DocumentId });
    if (group.failed())
        return checkFailed(ctx);
    return refuse(ctx,
        u"Норма на прием пищи "_s + quoted(text(ctx.model, u"id_eating"_s)) + u" уже добавлена в группу "_s
            + quoted(group.text()) + u"."_s,
        u"id_eating"_s);
}

// The short name also serves as part of a field name: VitaminRowsRule finds a vitamin by the field
// name after its "$". The user is told of the change but not asked, and the save goes on.
bool checkVitaminShortName(SaveContext& ctx)
{
    const QString name = text(ctx.model, u"shname"_s);
    if (!name.contains(u'.'))
        return true;
    prompt(ctx).message(u"В кратком наименовании витамина обнаружены недопустимые символы. Программа автоматически "
                        "заменит их на символ \"_\"."_s,
        Prompt::Icon::Warning);
    // "B.12" is stored as "B_12"; setText changes both the card's field and the column to be
    // written.
    setText(ctx, u"shname"_s, QString(name).replace(u'.', u'_'));
    return true;
}

// A product may stand in one norm group per type of eater. Until both are chosen there is nothing
// to look for.
bool checkProductNorm(SaveContext& ctx)
{
    const auto product = key(ctx.model, u"id_product"_s);
    const auto type = key(ctx.model, u"id_type_eating"_s);
    if (!product || !type)
        return true;
    // The result has two levels: an empty outer value means the query failed, an empty inner value
    // means no other group holds the product, and otherwise the inner value is the group's name.
    // The row being edited is left out by its id, with 0 standing for a new row.
    const auto group = Documents::OtherNormGroup(ctx.db, *product, *type, editing(ctx) ? ctx.recordId : 0);
    if (!group)
        return checkFailed(ctx);
    if (!*group)
        return true;
    QString message = u"Продукт "_s + quoted(text(ctx.model, u"id_product"_s)) + u" уже добавлен в нормы в группу "_s
        + quoted(**group);
    if (editing(ctx))
        message += u" для типа довольствующихся "_s + quoted(text(ctx.model, u"id_type_eating"_s));
    return refuse(ctx, message + u"."_s, u"id_product"_s);
}

// Whatever "qv" held is overwritten by the product of the two quantities, rounded to three
// decimals: 25 eaters' portions at 0.5 give 12.5. This check refuses nothing.
bool fillVitaminTotal(SaveContext& ctx)
{
    const double total = number(ctx.model, u"quantity_eatings"_s) * number(ctx.model, u"quantity_vita"_s);
    setText(ctx, u"qv"_s, TypedNumbers::regionalText(Rounding::roundEven(total, 3)));
    return true;
}

// An interval whose start lies after its end holds nothing.
bool checkInterval(
    SaveContext& ctx, const QString& fromColumn, int fromNth, const QString& toColumn, const QString& message)
{
    // Equal bounds pass, so 20 to 20 is a valid interval. fromNth picks the right field when the
    // card shows the start column more than once.
    if (number(ctx.model, fromColumn, fromNth) > number(ctx.model, toColumn))
        return refuse(ctx, message, fromColumn, fromNth);
    return true;
}

// The "status" tick chooses between one exact percentage and an interval. Both forms use the
// column "proz1": its field 0 is the exact value and its field 1 the start of the interval, so
// swapping these numbers would check the field of the other form.
bool checkEnergyShare(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    // Returns true for an accepted percentage and otherwise refuses with the message for zero or
    // for a value over 100; 100 itself is accepted.
    const auto percent = [&](const QString& column, int nth, const QString& zero, const QString& over) {
        const double p = number(m, column, nth);
        if (p == 0)
            return refuse(ctx, zero, column, nth);
        if (p > 100)
            return refuse(ctx, over, column, nth);
        return true;
    };
    if (checked(m, u"status"_s, 0)) {
        if (!percent(u"proz1"_s, 0, u"Введите процент распределения пищевых веществ и энергии."_s,
                u"Введите процент распределения пищевых веществ и энергии менее 100%."_s))
            return false;
    } else {
        // The chain stops at the first refusal, so the user gets one message at a time, and the
        // bounds are compared after each has passed its own check.
        if (!percent(u"proz1"_s, 1, u"Введите процент начала интервала распределения пищевых веществ и энергии."_s,
                u"Введите процент начала интервала распределения пищевых веществ и энергии менее 100%."_s)
            || !percent(u"proz2"_s, 0,
                u"Введите процент окончания интервала распределения пищевых веществ и энергии."_s,
                u"Введите процент окончания интервала распределения пищевых веществ и энергии менее 100%."_s)
            || !checkInterval(ctx, u"proz1"_s, 1, u"proz2"_s,
                u"Процент начала интервала не может быть больше процента окончания интервала. Измените введенное "
                "значение."_s))
            return false;
    }
    const auto meal = key(m, u"id_eating"_s);
    if (!meal)
        return true;
    // A meal may have one share, whichever form it takes, so the query looks at the meal alone.
    QVariantList params { *meal };
    return refuseWhenFound(ctx,
        butItself(ctx, u"SELECT id_eating FROM rasps_call WHERE id_eating = ?"_s, u"IDRC"_s, params), params,
        u"Распределение пищевых веществ и энергии для приема пищи "_s + quoted(text(m, u"id_eating"_s))
            + u" уже введено. Выберите другой прием пищи."_s,
        u"id_eating"_s);
}

// Built like checkEnergyShare: field 0 of "objemMin" is the exact volume and field 1 the start of
// the interval. A volume has no upper limit here, and the duplicate is sought by type of eater and
// meal together.
bool checkDishVolume(SaveContext& ctx)
{
    const CardModel& m = ctx.model;
    if (checked(m, u"status"_s, 0)) {
        if (number(m, u"objemMin"_s, 0) == 0)
            return refuse(ctx, u"Введите точное значение объема блюда."_s, u"objemMin"_s, 0);
    } else {
        if (number(m, u"objemMin"_s, 1) == 0)
            return refuse(ctx, u"Введите значение начала интервала объема блюда."_s, u"objemMin"_s, 1);
        if (number(m, u"objemMax"_s) == 0)
            return refuse(ctx, u"Введите значение окончания интервала объема блюда."_s, u"objemMax"_s);
        if (!checkInterval(ctx, u"objemMin"_s, 1, u"objemMax"_s,
                u"Начало интервала объема блюда не может быть больше его окончания. Измените введенное значение."_s))
            return false;
    }
    const auto type = key(m, u"id_type_eating"_s);
    const auto meal = key(m, u"id_eating"_s);
    if (!type || !meal)
        return true;
    QVariantList params { *type, *meal };
    return refuseWhenFound(ctx,
        butItself(
            ctx, u"SELECT id_eating FROM SOBBLUD WHERE id_type_eating = ? AND id_eating = ?"_s, u"idSO"_s, params),
        params,
        u"Значение суммарного объема блюд для приема пищи "_s + quoted(text(m, u"id_eating"_s))
            + u" уже введено. Выберите другой прием пищи."_s,
        u"id_eating"_s);
}

// One planned cost is allowed per type of eater and day.
bool checkPlannedCost(SaveContext& ctx)
{
    const auto type = key(ctx.model, u"id_type_eating"_s);
    const QDate day = date(ctx.model, u"pldate"_s);
    if (!type || !day.isValid())
        return true;
    QVariantList params { *type, Sql::dateValue(day) };
    // The first ten characters of pldate are its date part, so a stored value with a time after
    // the day still counts as the same day.
    return refuseWhenFound(ctx,
        butItself(ctx, u"SELECT IDPLS FROM PLSTOIM WHERE id_type_eating = ? AND substr(pldate, 1, 10) = ?"_s,
            u"IDPLS"_s, params),
        params, u"Плановая стоимость на дату "_s + shortDate(day) + u" уже введена. Измените значение даты."_s,
        u"pldate"_s);
}

// A type of eater may have one row of physiological norms; an edited row does not collide with
// itself.
bool checkPhysiologicalNorm(SaveContext& ctx)
{
    const auto type = key(ctx.model, u"id_type_eating"_s);
    if (!type)
        return true;
    QVariantList params { *type };
    return refuseWhenFound(ctx,
        butItself(ctx, u"SELECT id_type_eating FROM fnorms WHERE id_type_eating = ?"_s, u"IDF"_s, params), params,
        u"Физиологические нормы для типа довольствующегося "_s + quoted(text(ctx.model, u"id_type_eating"_s))
            + u" уже введены. Выберите другой тип довольствующегося."_s,
        u"id_type_eating"_s);
}

// The menu type is locked once quantity_eating refers to this type of eater. A new type cannot be
// in use yet, so it passes at once.
bool checkEaterTypeMenu(SaveContext& ctx)
{
    if (!editing(ctx))
        return true;
    // The earlier choice is read from the database, not from the card, so the comparison is with
    // what is stored now.
    const LookupResult stored = LookupValue(
        &ctx.db, u"SELECT id_type_menu FROM type_eating WHERE id = ?"_s, u"id_type_menu"_s, { ctx.recordId });
    if (stored.failed())
        return checkFailed(ctx);
    if (stored.noRow())
        return true;
    const auto chosen = key(ctx.model, u"id_type_menu"_s);
    // An empty column becomes an empty optional, which equals a card with no choice. Stored 3 and
    // chosen 3 pass here, while empty and then 3 counts as a change and goes on to the usage
    // query.
    const std::optional<qint64> before
        = stored.hasValue() ? std::optional<qint64>(stored.id()) : std::optional<qint64>();
    if (before == chosen)
        return true;
    return refuseWhenFound(ctx, u"SELECT id_type_eating FROM quantity_eating WHERE id_type_eating = ?"_s,
        { ctx.recordId },
        u"Невозможно изменить поле \"Тип меню\", так как тип довольствующихся "_s + quoted(text(ctx.model, u"shname"_s))
            + u" используется в документах меню на день."_s,
        u"id_type_menu"_s);
}

// A blank weight gets its own message; a text that yields no number is refused together with zero
// and negative weights.
bool checkRecipeWeight(SaveContext& ctx)
{
    const QString weight = text(ctx.model, u"vih_kol"_s);
    if (weight.trimmed().isEmpty())
        return refuse(ctx, u"Обязательно введите вес блюда для песчета весов продуктов!"_s, u"vih_kol"_s);
    const auto value = TypedNumbers::regionalNumber(weight);
    if (!value || *value <= 0)
        return refuse(ctx, u"Вес блюда для песчета весов продуктов должен быть больше нуля!"_s, u"vih_kol"_s);
    return true;
}

} // namespace

// These are the same modes that checkRecord has cases for. Keep the two in step: a mode listed
// here without a case would fall to the default and pass unchecked. The list is built once and
// lives until the program ends, so the returned reference stays valid.
const QList<WindowState>& RecordCheck::modes()
{
    static const QList<WindowState> all {
        WindowState::Organisation,
        WindowState::StockLots,
        WindowState::Receipts,
        WindowState::MenuTypes,
        WindowState::Expenses,
        WindowState::WriteOffs,
        WindowState::Orders,
        WindowState::NormLines,
        WindowState::Vitamins,
        WindowState::Norms,
        WindowState::VitaminJournal,
        WindowState::NutrientDistributionShares,
        WindowState::DishVolumes,
        WindowState::FixedPlannedCosts,
        WindowState::PhysiologicalNorms,
        WindowState::EaterTypes,
        WindowState::Recipes,
    };
    return all;
}

bool RecordCheck::checkRecord(SaveContext& ctx)
{
    // Where two checks are joined by &&, the second runs after the first has passed, so a refused
    // row shows one message.
    switch (ctx.mode) {
    case WindowState::Organisation:
        return checkTaxNumber(ctx) && checkOrganisationTexts(ctx);
    case WindowState::StockLots:
    case WindowState::Receipts:
        return checkLotDates(ctx) && checkQuantity(ctx);
    case WindowState::MenuTypes:
        return checkMenuTypeName(ctx);
    case WindowState::Expenses:
    case WindowState::Orders:
        return checkQuantity(ctx);
    case WindowState::WriteOffs:
        // The quantity comes first because the balance check looks for too large a value: a
        // negative quantity would slip under any balance that is not negative.
        return checkQuantity(ctx) && CheckWriteOffBalance(ctx);
    case WindowState::NormLines:
        return checkMealNorm(ctx);
    case WindowState::Vitamins:
        return checkVitaminShortName(ctx);
    case WindowState::Norms:
        return checkProductNorm(ctx);
    case WindowState::VitaminJournal:
        return fillVitaminTotal(ctx);
    case WindowState::NutrientDistributionShares:
        return checkEnergyShare(ctx);
    case WindowState::DishVolumes:
        return checkDishVolume(ctx);
    case WindowState::FixedPlannedCosts:
        return checkPlannedCost(ctx);
    case WindowState::PhysiologicalNorms:
        return checkPhysiologicalNorm(ctx);
    case WindowState::EaterTypes:
        return checkEaterTypeMenu(ctx);
    case WindowState::Recipes:
        return checkRecipeWeight(ctx);
    default:
        return true;
    }
}

// Unlike the duplicate checks, which pass when a key is not chosen, this one refuses without a
// lot.
bool CheckWriteOffBalance(SaveContext& ctx)
{
    const auto lot = key(ctx.model, u"id_storage"_s);
    // Without a lot there is no balance to compare with: the line must not be written.
    if (!lot)
        return refuseNoLotChosen(ctx);
    // The document's own date has priority; the preset write-off date of the request stands in
    // when the card has none.
    QDate day = ctx.model.CardDocumentDate;
    if (!day.isValid())
        day = ctx.model.request.PresetWriteOffDate;
    LotBalanceOptions options;
    options.date = day;
    options.existingStoresOnly = true;
    // The line's stored quantity is left out of the balance, or it would count against itself.
    // With 10 in stock and a stored line of 4, raising it to 9 must be compared with 10, not with
    // 6.
    if (editing(ctx))
        options.excludedWriteOffLine = ctx.recordId;
    const auto lowest = LotBalances(ctx.db).lowestFrom(options, *lot);
    // No result means the query failed; a result that is not counted means the lot has no stock to
    // show for that day. The two give different messages.
    if (!lowest)
        return checkFailed(ctx);
    if (!lowest->counted)
        return refuseNoStock(ctx, day);
    // Rounding removes the residue of floating-point sums: 0.3 - 0.1 gives slightly less than 0.2,
    // and without it a typed 0.2 would be refused.
    const double available = Rounding::roundEven(lowest->balance, 3);
    if (number(ctx.model, u"quantity"_s) > available)
        return refuse(ctx,
            u"На складе не хватает продукта либо вы неправильно заполнили поле Количество! Доступно: "_s
                + TypedNumbers::regionalText(available) + u" единиц продукта."_s,
            u"quantity"_s);
    return true;
}
