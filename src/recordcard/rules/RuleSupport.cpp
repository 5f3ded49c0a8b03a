/*
 * Gives the save rules a common way to read a card's fields, change them and refuse a save. The
 * readers find a field by column name through field() and return an empty or neutral value when
 * the card lacks it, so a rule need not test for the field first. Writing goes to the card's field
 * and to ctx.columns together. Refusals end in refuse(), whose false result a rule hands straight
 * back to its caller.
 */
#include "recordcard/rules/RuleSupport.h"

#include "money/Money.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "recordcard/CardModel.h"
#include "recordcard/RecordSaver.h"
#include "runstate/Session.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace RuleSupport {

// nth counts from 0 among the fields of the same column, ignoring case. For proz1, proz2, proz1
// and nth 1, the first match lowers nth to 0 and the second returns index 2.
int field(const CardModel& model, const QString& column, int nth)
{
    for (int i = 0; i < model.fields.size(); ++i) {
        if (model.fields[i].d.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        if (nth-- == 0)
            return i;
    }
    return -1;
}

// An empty result may mean either a missing field or a field without a chosen key.
std::optional<qint64> key(const CardModel& model, const QString& column, int nth)
{
    const int i = field(model, column, nth);
    return i < 0 ? std::nullopt : model.fields[i].key();
}

std::optional<qint64> loadedKey(const CardModel& model, const QString& column, int nth)
{
    const int i = field(model, column, nth);
    if (i < 0)
        return std::nullopt;
    // Works on a copy with the baseline put in as its value, so key() reads the loaded choice by
    // its usual logic and the card stays unchanged.
    CardField loaded = model.fields[i];
    loaded.value = loaded.baseline;
    return loaded.key();
}

QString text(const CardModel& model, const QString& column, int nth)
{
    const int i = field(model, column, nth);
    return i < 0 ? QString() : model.fields[i].text();
}

double number(const CardModel& model, const QString& column, int nth)
{
    // A number field reaches the rules only as a number the save stores just so; a text field read as a
    // number counts by the number it begins with.
    const QString typed = text(model, column, nth);
    return TypedNumbers::shownNumber(typed);
}

QDate date(const CardModel& model, const QString& column)
{
    const int i = field(model, column);
    return i < 0 ? QDate() : model.fields[i].value.toDate();
}

bool checked(const CardModel& model, const QString& column, int nth)
{
    const int i = field(model, column, nth);
    return i >= 0 && model.fields[i].value.toBool();
}

void setText(SaveContext& ctx, const QString& column, const QString& value, int nth)
{
    const int i = field(ctx.model, column, nth);
    if (i < 0)
        return;
    // The field must change first, because StoredValue works out the column's value from the
    // model.
    ctx.model.fields[i].value = value;
    setColumn(ctx, ctx.model.fields[i].d.name, StoredValue(ctx.model, i));
}

void setColumn(SaveContext& ctx, const QString& column, const QVariant& value)
{
    // The search ignores case so that "ID" and "id" do not become two entries for one column.
    for (auto it = ctx.columns.begin(); it != ctx.columns.end(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    ctx.columns.insert(column, value);
}

Prompt& prompt(SaveContext& ctx)
{
    // Static, so the returned reference outlives the call when the session has no prompt.
    static SilentPrompt silent;
    return ctx.session.prompt ? *ctx.session.prompt : silent;
}

bool refuse(SaveContext& ctx, const QString& message, const QString& focusColumn, int nth)
{
    prompt(ctx).message(message, Prompt::Icon::Warning);
    // Without a column the focus stays as it was; an unknown column sets it to -1.
    if (!focusColumn.isEmpty())
        ctx.focusField = field(ctx.model, focusColumn, nth);
    return false;
}

bool checkLineMoney(SaveContext& ctx, std::optional<double> price)
{
    const double quantity = number(ctx.model, u"quantity"_s);
    // A price passed in replaces the card's "cost", even when it is 0, since the test is whether
    // one was given.
    if (MoneyOf(quantity, price ? *price : number(ctx.model, u"cost"_s)))
        return true;
    return refuse(ctx, MoneyTooLargeText(), u"quantity"_s);
}

bool checkFailed(SaveContext& ctx)
{
    return refuseFailed(ctx, u"Не удалось проверить запись в базе данных. Запись не сохранена."_s);
}

bool refuseFailed(SaveContext& ctx, const QString& message)
{
    // No focus column is passed: the fault lies with the database, not with a field.
    return refuse(ctx, Sql::withReason(message, Sql::failureReason(ctx.db, ctx.failuresBefore)));
}

bool refuseWhenFound(SaveContext& ctx, const QString& sql, const QVariantList& params, const QString& message,
    const QString& focusColumn, int nth)
{
    // The values must follow the order of the placeholders. A failed count refuses as well, since
    // it cannot rule out a duplicate.
    const auto n = CountRows(&ctx.db, sql, params);
    if (!n)
        return checkFailed(ctx);
    if (*n > 0)
        return refuse(ctx, message, focusColumn, nth);
    return true;
}

bool refuseNoLotChosen(SaveContext& ctx)
{
    const int i = field(ctx.model, u"id_storage"_s);
    const QString caption = i < 0 ? QString() : ctx.model.fields[i].d.caption;
    return refuse(
        ctx, u"Необходимо обязательно выбрать строку в списке "_s + quoted(caption) + u"."_s, u"id_storage"_s);
}

bool refuseNoStock(SaveContext& ctx, const QDate& day)
{
    // The Russian locale is set explicitly so that the month's name does not depend on the
    // system's language.
    return refuse(ctx,
        u"На складе на "_s + QLocale(QLocale::Russian).toString(day, u"dd MMMM yyyy"_s)
            + u"г. нет данного продукта!"_s);
}

bool editing(const SaveContext& ctx)
{
    return !ctx.inserting && ctx.recordId > 0;
}

qint64 ownRow(const SaveContext& ctx)
{
    // With 0 for a new row, a condition such as "id <> ?" in VitaminContentRule serves both new
    // and edited rows.
    return editing(ctx) ? ctx.recordId : 0;
}

QString quoted(const QString& text)
{
    return u"\""_s + text + u"\""_s;
}

QString shortDate(const QDate& date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

} // namespace RuleSupport
