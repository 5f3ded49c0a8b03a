/*
 * Describes, loads, checks and converts the fields of the technological card and product editors.
 * The descriptor tables fix the order of the fields, and that order gives the index used in
 * lookups and refusals. EditorFields::build joins a table with a row such as ReadCardRow returns,
 * and keeps each value beside a baseline of what was loaded. The functions ending in Left tidy a
 * text and warn when the focus leaves; checkField and CheckChemistryFields test it again and name
 * the first problem. Run those checks before storedValue, which marks an unreadable number just by
 * an invalid QVariant.
 */
#include "cards/CardFields.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "nutrition/CardNumberRanges.h"
#include "runstate/Session.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

using K = FieldKind;
using R = FieldRequirement;
using N = NumberKind;
using LC = ListCode;

FieldDescriptor F(const QString& caption, int width, K kind, const QString& name, int limit, R required, N number)
{
    FieldDescriptor d;
    d.caption = caption;
    d.width = width;
    d.kind = kind;
    d.name = name;
    d.limit = limit;
    d.required = required;
    d.numberKind = number;
    return d;
}

// A list field is required, and its list number travels in the limit slot. As it is marked
// N::Text, the number checks pass it by.
FieldDescriptor L(const QString& caption, const QString& name, LC list)
{
    return F(caption, 2, K::List, name, listNumber(list), R::Required, N::Text);
}

QString quoted(const QString& text)
{
    return u"\""_s + text + u"\""_s;
}

// The range of a number field or box of the card editors, the one a card file keeps to as well.
TypedNumbers::Bounds boundsOf(const QString& table, const FieldDescriptor& d)
{
    // The last argument asks for whole-number bounds; a decimal field passes false.
    return CardNumberRanges::ofColumn(table, d.name, d.numberKind == N::Whole);
}

std::optional<FieldProblem> numberProblem(
    int index, const QString& trimmed, const TypedNumbers::Bounds& bounds, const QString& caption)
{
    // The text must be trimmed and not blank: callers decide first whether a blank is allowed. The
    // same bounds serve the test and the message, so the two agree.
    const TypedNumbers::Fault fault = CardNumberRanges::fault(trimmed, bounds);
    if (fault == TypedNumbers::Fault::None)
        return std::nullopt;
    return FieldProblem { index, TypedNumbers::refusalText(trimmed, caption, fault, bounds) };
}

// The heat-loss box of a component names the loss, not the component's amount.
QString lossCaption(const QString& component)
{
    // Cutting at the first comma drops the unit: "Белки, г" becomes "Потери при тепловой
    // обработке, % (Белки)". A caption without a comma goes in whole.
    return u"Потери при тепловой обработке, % ("_s + component.section(u',', 0, 0) + u")"_s;
}

} // namespace

QList<FieldDescriptor> TechCardFieldTable(const QString& currency)
{
    // Caption rows have no column name and get no value in build. The orgOc memo has an empty
    // caption because the heading above it names it, so look it up by column. The cost caption
    // contains the currency, which a search by caption must include.
    return {
        F(u"Общая информация:"_s, 2, K::Caption, {}, 0, R::Optional, N::Text),
        L(u"Категория блюда"_s, u"id_type_meal"_s, LC::ListDishCategories),
        F(u"Номер"_s, 2, K::Text, u"number"_s, 10, R::Required, N::Text),
        F(u"Номер рецептуры"_s, 2, K::Text, u"numrec"_s, 50, R::Optional, N::Text),
        F(u"Наименование"_s, 2, K::Text, u"cname"_s, 255, R::Unique, N::Text),
        F(u"Технология приготовления"_s, 2, K::Memo, u"description"_s, 0, R::Optional, N::Text),
        L(u"Вид обработки"_s, u"id_type_culinary"_s, LC::ListCulinaryKinds),
        L(u"Сборник рецептур"_s, u"id_receptur"_s, LC::ListRecipeCollections),
        F(u"План. стоимость, "_s + currency, 2, K::Text, u"cost"_s, 0, R::Optional, N::Decimal),
        F(u"Органолептическая оценка:"_s, 2, K::Caption, {}, 0, R::Optional, N::Text),
        F(QString(), 2, K::Memo, u"orgOc"_s, 0, R::Optional, N::Text),
        F(u"Вес-брутто и вес-нетто указан на 100 г:"_s, 2, K::Caption, {}, 0, R::Optional, N::Text),
    };
}

QList<FieldDescriptor> ProductFieldTable(const QString& currency)
{
    // Of the four number fields only the storage time is required and whole; the other three may
    // be left blank.
    return {
        L(u"Группа продуктов"_s, u"id_product_group"_s, LC::ListProductGroups),
        F(u"Наименование"_s, 2, K::Text, u"pname"_s, 255, R::Unique, N::Text),
        L(u"Ед.изм."_s, u"id_ed_izmer"_s, LC::ListUnits),
        F(u"Шифр продукта"_s, 2, K::Text, u"schif"_s, 100, R::Optional, N::Text),
        F(u"Срок хранения"_s, 2, K::Text, u"time_storage"_s, 0, R::Required, N::Whole),
        L(u"Период срока хранения"_s, u"time_period"_s, LC::ListTimeUnits),
        L(u"Округлять до"_s, u"rule_okr"_s, LC::ListRoundingPrecision),
        F(u"% несъедобной части"_s, 2, K::Text, u"procNe"_s, 0, R::Optional, N::Decimal),
        F(u"Плановая цена, "_s + currency + u" за единицу измерения"_s, 2, K::Text, u"plpris"_s, 0, R::Optional,
            N::Decimal),
        F(u"Процент НДС, %"_s, 2, K::Text, u"P_NDS"_s, 0, R::Optional, N::Decimal),
    };
}

QList<FieldDescriptor> CompositionFieldTable(const QList<VitaminInfo>& vitamins)
{
    QList<FieldDescriptor> rows = {
        F(u"Белки, г"_s, 1, K::Text, u"protein"_s, 0, R::Required, N::Decimal),
        F(u"Жиры, г"_s, 1, K::Text, u"fat"_s, 0, R::Required, N::Decimal),
        F(u"Углеводы, г"_s, 1, K::Text, u"carbohyd"_s, 0, R::Required, N::Decimal),
        F(u"Калорий, ккал"_s, 1, K::Text, u"calories"_s, 0, R::Optional, N::Decimal),
    };
    // The "$" in front of the name marks a vitamin row. ChemistryCaptions relies on it to tell
    // vitamins from the four nutrients, whose captions already carry a unit.
    for (const VitaminInfo& v : vitamins)
        rows << F(v.shortName, 1, K::Text, u"$"_s + v.shortName, 0, R::Optional, N::Decimal);
    return rows;
}

QStringList ChemistryCaptions(const QList<FieldDescriptor>& composition)
{
    QStringList captions;
    // The captions keep the order of the rows, so one index serves both lists. A vitamin captioned
    // "C" becomes "C, мг", while "Белки, г" stays as it is.
    for (int i = 0; i < composition.size(); ++i)
        captions << (composition[i].name.startsWith(u'$') ? composition[i].caption + u", мг"_s
                                                          : composition[i].caption);
    return captions;
}

// `found` must not be null, as it is written before anything else.
QVariantMap ReadCardRow(Database* db, const QString& sql, qint64 id, bool* found)
{
    QVariantMap row;
    *found = false;
    if (!db)
        return row;
    // A failed query and a query without rows end alike, with an empty map and *found false, so
    // the caller cannot tell them apart.
    auto q = Sql::select(*db, sql, { id });
    if (!q || !q->next())
        return row;
    *found = true;
    const QSqlRecord record = q->record();
    // Lower-case keys let build find a column however the query spells it: "P_NDS" is looked up as
    // "p_nds". If two columns differ only in case, the later one wins.
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toLower(), q->value(i));
    return row;
}

QString StoredNumberText(const QVariant& value)
{
    // Leaving here keeps a missing value apart from a stored 0, which is shown as a number.
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    // Text that is no number is shown as stored. A number goes through seven significant digits
    // and back: 12.3456789 becomes 12.34568, and 12345678 becomes 12345680.
    const double n = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // Stored as single precision: seven significant digits are all it holds.
    return TypedNumbers::regionalText(QString::number(n, 'g', 7).toDouble());
}

namespace CardTexts {
QString chooseFromList(const QString& caption)
{
    return u"Необходимо обязательно выбрать строку в списке "_s + quoted(caption) + u"."_s;
}
QString fillIn(const QString& caption)
{
    return u"Необходимо обязательно заполнить поле "_s + quoted(caption) + u"."_s;
}
QString notValid(const QString& value, const QString& caption)
{
    return u"Значение "_s + quoted(value) + u" поля "_s + quoted(caption)
        + u" не корректно. Измените введенное значение."_s;
}
QString alreadyExists(const QString& value, const QString& caption)
{
    return u"Значение "_s + quoted(value) + u" поля "_s + quoted(caption)
        + u" уже имеется в другой строке справочника. Измените введенное значение."_s;
}
QString saveFailed(const QString& error)
{
    return u"Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в справочнике. Ошибка: "_s + error;
}
QString notFound(bool copy)
{
    return u"Не найдена "_s + (copy ? u"копируемая"_s : u"редактируемая"_s)
        + u" запись. Обновите окно (F5), выделите другую строку."_s;
}
QString closeQuestion()
{
    return u"Были внесены изменения. Сохранить и закрыть? \"Да\" – сохранить, \"Нет\" – не сохранять, "
           "\"Отмена\" – не выходить."_s;
}
} // namespace CardTexts

// `values` must match `columns` in count and order, since they are bound by position. It is taken
// by value because an update appends the id to it.
bool WriteCardRow(Database& db, const QString& table, const QStringList& columns, QVariantList values, bool inserting,
    qint64& id, QString& error)
{
    QStringList quoted;
    QStringList marks;
    // Names cannot be bound as parameters, so they go into the statement in double quotes, while
    // each value gets a question mark.
    for (const QString& c : columns) {
        quoted << u"\""_s + c + u"\""_s;
        marks << u"?"_s;
    }
    if (inserting) {
        if (!Sql::execute(db,
                u"INSERT INTO \"%1\" (%2) VALUES (%3)"_s.arg(table, quoted.join(u", "_s), marks.join(u", "_s)), values,
                &error))
            return false;
        // Read straight after the insert, before another insert on this connection can replace it.
        // When the insert fails, `id` keeps its old value.
        id = Sql::lastInsertId(db);
        return true;
    }
    // Without columns the SET clause would be empty and the statement invalid, so nothing to write
    // counts as success.
    if (columns.isEmpty())
        return true;
    // The id goes last because the mark in the WHERE clause is the last one.
    values << id;
    // The join puts " = ?, " between the names and the template adds the final " = ?": cname and
    // cost give SET "cname" = ?, "cost" = ? WHERE id = ?.
    return Sql::execute(
        db, u"UPDATE \"%1\" SET %2 = ? WHERE id = ?"_s.arg(table, quoted.join(u" = ?, "_s)), values, &error);
}

// Works in two passes, required rows first, so an empty required box is reported before a bad
// optional one, wherever they stand. The index returned fits both `rows` and `boxes`.
std::optional<FieldProblem> CheckChemistryFields(
    const QString& table, const QList<FieldDescriptor>& rows, const QList<CompositionBox>& boxes, bool heatLosses)
{
    // Heat losses share one range for all rows instead of the range of each column, because the
    // box holds a loss and not an amount.
    const auto bounds = [&](int i) { return heatLosses ? CardNumberRanges::Loss : boundsOf(table, rows[i]); };
    const auto caption = [&](int i) { return heatLosses ? lossCaption(rows[i].caption) : rows[i].caption; };
    // Stops at the shorter list, so rows without a box are not checked.
    for (int i = 0; i < rows.size() && i < boxes.size(); ++i) {
        if (!rows[i].isRequired() || rows[i].kind != K::Text)
            continue;
        const QString text = boxes[i].text.trimmed();
        if (text.isEmpty())
            return FieldProblem { i, CardTexts::fillIn(caption(i)) };
        if (rows[i].numberKind == N::Decimal)
            if (auto problem = numberProblem(i, text, bounds(i), caption(i)))
                return problem;
    }
    // A box that may stay empty holds a number when it holds anything: what is stored is what is shown.
    for (int i = 0; i < rows.size() && i < boxes.size(); ++i) {
        // Blank optional boxes pass; spaces alone count as blank.
        const QString text = boxes[i].text.trimmed();
        if (!rows[i].isRequired() && rows[i].kind == K::Text
            && (rows[i].numberKind == N::Decimal || rows[i].numberKind == N::Whole) && !text.isEmpty())
            if (auto problem = numberProblem(i, text, bounds(i), caption(i)))
                return problem;
    }
    return std::nullopt;
}

// Rebuilds everything from scratch, so indexes and choices from an earlier build no longer hold.
// An empty `row` means a new card; a row loaded for copying is treated like one loaded for
// editing.
void EditorFields::build(Database* db, Prompt* prompt, const QString& storedTable, const QList<FieldDescriptor>& table,
    const QVariantMap& row)
{
    fields.clear();
    storedIn = storedTable;
    for (const FieldDescriptor& d : table) {
        CardField f;
        f.d = d;
        if (d.kind == K::List) {
            f.items = FieldItemsOrTell(ListItems(db, d.listCode(), {}), prompt, f);
            // The value of a list field is a position in its items, not a key; -1 stands for no
            // choice.
            f.value = -1;
            f.baseline = -1;
            // A column that is absent, null or not a number reads as 0, and the loop below then
            // leaves the field without a choice. The same happens when the stored key is not among
            // the items.
            const qint64 stored = row.value(d.name.toLower()).toLongLong();
            for (int p = 0; stored > 0 && p < f.items.size(); ++p) {
                if (f.items[p].data == stored) {
                    f.value = p;
                    f.baseline = p;
                    break;
                }
            }
        } else if (d.kind != K::Caption) {
            // A new card starts its number fields at "0" and its text fields blank. With a stored
            // row, a null number stays blank instead of turning into "0".
            QString text;
            if (!row.isEmpty())
                text = d.numberKind == N::Text ? row.value(d.name.toLower()).toString()
                                               : StoredNumberText(row.value(d.name.toLower()));
            else if (d.numberKind != N::Text)
                text = u"0"_s;
            f.value = text;
            // The baseline equals the value at the start, so a later difference between them shows
            // an edit.
            f.baseline = text;
        }
        fields << f;
    }
}

QString EditorFields::text(int index) const
{
    return index >= 0 && index < fields.size() ? fields[index].text() : QString();
}

std::optional<qint64> EditorFields::key(int index) const
{
    return index >= 0 && index < fields.size() ? fields[index].key() : std::nullopt;
}

bool EditorFields::selectLoaded(int index, qint64 key)
{
    // Keys start at 1, so 0 or less cannot be chosen. On failure the earlier choice stays
    // untouched.
    if (index < 0 || index >= fields.size() || key <= 0)
        return false;
    CardField& f = fields[index];
    for (int p = 0; p < f.items.size(); ++p) {
        if (f.items[p].data == key) {
            f.value = p;
            // Moving the baseline too makes this choice part of the loaded state rather than an
            // edit.
            f.baseline = p;
            return true;
        }
    }
    return false;
}

// A result of 0 can mean the first row or no match. Where the difference matters, use indexOf,
// which gives -1 for a miss.
int EditorFields::FieldIndex(const QString& caption) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].d.caption.compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

int EditorFields::indexOf(const QString& column) const
{
    // Caption rows have an empty name, so an empty `column` would match the first of them.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].d.name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// `index` must be valid, as there is no range check here, unlike in text() and key(). The result
// has three forms: a value to write, a typed null for a blank, and an invalid QVariant for a
// number that cannot be read.
QVariant EditorFields::storedValue(int index) const
{
    const CardField& f = fields[index];
    if (f.d.kind == K::List)
        return f.key().value_or(0);
    const QString t = f.value.toString().trimmed();
    // A null that still has a type is a valid QVariant, so isValid() separates "write null" from
    // "keep the column's value" below.
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    if (f.d.numberKind == N::Decimal || f.d.numberKind == N::Whole) {
        if (const auto n = TypedNumbers::typedNumber(t))
            return *n;
        // A text its number column does not take keeps the column's value (see the callers).
        return QVariant();
    }
    return t;
}

// Needs a valid `index` and a storedIn set by build, since the number ranges are looked up by that
// table.
std::optional<FieldProblem> EditorFields::checkField(int index) const
{
    const CardField& f = fields[index];
    if (!f.d.isRequired()) {
        // An optional number is stored as the number it reads: a text that is none is refused.
        const QString t = f.value.toString().trimmed();
        if (f.d.kind == K::Text && (f.d.numberKind == N::Decimal || f.d.numberKind == N::Whole) && !t.isEmpty())
            return numberProblem(index, t, boundsOf(storedIn, f.d), f.d.caption);
        return std::nullopt;
    }
    if (f.d.kind == K::List) {
        // A chosen item with a blank text is refused as well, not just a missing choice.
        if (!f.key() || f.text().trimmed().isEmpty())
            return FieldProblem { index, CardTexts::chooseFromList(f.d.caption) };
        return std::nullopt;
    }
    // Captions and other kinds that hold no typed text pass without a test.
    if (f.d.kind != K::Text && f.d.kind != K::Memo)
        return std::nullopt;
    const QString t = f.value.toString().trimmed();
    if (t.isEmpty())
        return FieldProblem { index, CardTexts::fillIn(f.d.caption) };
    bool valid = true;
    switch (f.d.numberKind) {
    case N::Whole:
    case N::Decimal:
        return numberProblem(index, t, boundsOf(storedIn, f.d), f.d.caption);
    // Either format will do, so "9:05" passes, while "24:00" is refused because a QTime ends
    // before midnight.
    case N::Time:
        valid = QTime::fromString(t, u"H:mm"_s).isValid() || QTime::fromString(t, u"HH:mm"_s).isValid();
        break;
    // For plain text, being filled in is enough.
    default:
        break;
    }
    if (!valid)
        return FieldProblem { index, CardTexts::notValid(t, f.d.caption) };
    return std::nullopt;
}

namespace {

const QString DecimalWarning = u"Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от "
                               "дробной отделяется запятой!"_s;
const QString NegativeNotice = u"Вы ввели отрицательное значение!"_s;

// Returns a warning or a notice, not both: "abc" gives the warning, "-5" at most the notice.
LeaveOutcome decimalLeft(const QString& text, bool noticeNegative)
{
    LeaveOutcome r;
    // A point typed for the decimal comma is shown as the comma it reads as.
    r.text = QString(text).replace(u'.', u',');
    // A blank may be left without a warning; whether the field is required is tested later by
    // checkField or CheckChemistryFields.
    if (text.trimmed().isEmpty())
        return r;
    const auto n = TypedNumbers::typedNumber(text);
    if (!n) {
        r.warning = DecimalWarning;
        return r;
    }
    if (noticeNegative && *n < 0)
        r.notice = NegativeNotice;
    return r;
}

} // namespace

// `keepPoint` matters only for fields that are not decimal: "12.1" then stays as typed instead of
// becoming "12,1". A decimal field gets its comma either way, from decimalLeft.
LeaveOutcome TechFieldLeft(const FieldDescriptor& field, const QString& text, bool keepPoint)
{
    LeaveOutcome r;
    r.text = text;
    if (!keepPoint)
        r.text.replace(u'.', u',');
    if (field.numberKind != N::Decimal)
        return r;
    return decimalLeft(r.text, true);
}

LeaveOutcome ProductFieldLeft(const FieldDescriptor& field, const QString& text)
{
    LeaveOutcome r;
    r.text = text;
    r.text.replace(u'.', u',');
    // Whole numbers also return here without a warning; checkField is what tests them.
    if (field.numberKind != N::Decimal)
        return r;
    return decimalLeft(r.text, true);
}

LeaveOutcome CompositionBoxLeft(const QString& text)
{
    // A negative amount raises no notice here; CheckChemistryFields tests it against the range.
    return decimalLeft(text, false);
}

GramsOutcome GramsLeft(const QString& text)
{
    GramsOutcome r;
    // Tested first so that "-5" gets the notice about the sign and not the one about whole
    // numbers. In both cases `grams` stays empty, so the caller has no number to use.
    if (TypedNumbers::shownNumber(text) < 0) {
        r.notice = NegativeNotice;
        return r;
    }
    // Grams of output are a whole number above 0; "1,5" or "1e3" is none.
    const std::optional<qint64> n = TypedNumbers::typedWhole(text);
    if (!n || *n == 0) {
        r.warning = u"Введите целое число. Здесь можно вводить только цифры!"_s;
        return r;
    }
    r.grams = static_cast<double>(*n);
    return r;
}

bool RefusalFocus::refuse(const QString& text, CardFocus where, int index)
{
    // Without a prompt the message is skipped, but the place for the focus is still kept.
    if (m_session.prompt)
        m_session.prompt->message(text, Prompt::Icon::Warning);
    m_focus = { where, index };
    return false;
}

FocusRequest RefusalFocus::take()
{
    const FocusRequest f = m_focus;
    // Forgetting the place makes one refusal move the focus once; a second call returns
    // CardFocus::None.
    m_focus = {};
    return f;
}
