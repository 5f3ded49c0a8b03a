#include "recordcard/RecordSaveService.h"

#include "common/ColumnRanges.h"
#include "common/DateLimits.h"
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/SystemErrors.h"
#include "common/TypedNumbers.h"
#include "database/SchemaCatalog.h"
#include "database/TableDeclaration.h"
#include "nutrition/RecipeLineLimit.h"
#include "recordcard/CardModel.h"
#include "recordcard/RecordRule.h"
#include "runstate/Session.h"
#include "secrets/ProgramPassword.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

const QString RowLockedText
    = u"Извините, но эта строка (или соседняя строка) данного справочника редактируется другим пользователем. "
      "Одновременное внесение изменений несколькими пользователями в одну строку может привести к порче данных. "
      "Попробуйте отредактировать строку в другое время. Сейчас возможен только просмотр."_s;

QString SaveErrorText(const QString& code, const QString& description)
{
    // Without an engine code the description follows the label directly.
    const QString detail = code.isEmpty() ? description : code + u" "_s + description;
    return u"Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в справочнике. Ошибка: "_s + detail;
}

namespace {

void tell(Session& session, const QString& text, Prompt::Icon icon = Prompt::Icon::Warning)
{
    if (session.prompt)
        session.prompt->message(text, icon);
}

QString quoted(const QString& text)
{
    return u"\""_s + text + u"\""_s;
}

// The cards that have no row of their own: the print options, the find card, the diet links of a dish,
// the outputs of a whole dish category and the menu-requirement cells (their rules write what they
// change themselves).
bool hasOwnRow(WindowState mode)
{
    switch (mode) {
    case WindowState::PrintParameters:
    case WindowState::Search:
    case WindowState::DishDiets:
    case WindowState::MenuReqEaterTypes:
    case WindowState::MenuReqLines:
    case WindowState::CategoryOutputs:
    case WindowState::PrintParametersCopy:
        return false;
    default:
        return true;
    }
}

// The column of `record` named `name` whatever its letter case; empty when there is none. Only
// names of the table itself come out, so a column name is never text from outside.
QString tableColumn(const QSqlRecord& record, const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'$'))
        return QString();
    for (int c = 0; c < record.count(); ++c) {
        if (record.fieldName(c).compare(name, Qt::CaseInsensitive) == 0)
            return record.fieldName(c);
    }
    return QString();
}

bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

using TypedNumbers::typedNumber;

// Another connection holds the file or the table (SQLITE_BUSY, SQLITE_LOCKED and their extended codes).
bool lockConflict(int engineCode)
{
    const int primary = engineCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool sameName(const QString& a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The engine's failure in the save's message: its code and the reason in Russian where the engine's
// words name one (a full disk, a file in use), else its own text (a trigger's refusal). A refused
// write of a read-only file or folder is the file's or the folder's, never the disk's.
QString engineSaveError(const QString& code, const QString& text)
{
    const bool readOnly = (code.toInt() & 0xff) == SQLITE_READONLY;
    return SaveErrorText(
        code, readOnly ? SystemErrors::engineReason(code.toInt(), text) : SystemErrors::reasonIn(text, text));
}

// A statement whose failure the person is told about with the engine's code and reason; *engineCode
// gets the code (0 when there is none).
bool runStatement(Session& session, Database& db, const QString& sql, const QVariantList& params, int* affected,
    int* engineCode = nullptr)
{
    QSqlQuery q(db.connection());
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& p : params)
            q.addBindValue(Sql::bindable(p));
        ok = q.exec();
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        qWarning().noquote() << "record card save failed:" << e.text() << "in" << sql;
        // The system's words of a failed write (a file made unchangeable) follow the engine's.
        tell(session,
            engineSaveError(e.nativeErrorCode(),
                Sql::withSystemError(db.handle(), e.nativeErrorCode().toInt(),
                    e.databaseText().isEmpty() ? e.text() : e.databaseText())));
        if (engineCode)
            *engineCode = e.nativeErrorCode().toInt();
        return false;
    }
    if (affected)
        *affected = q.numRowsAffected();
    return true;
}

// The weight of a recipe line per 100 g of the dish's output typed in field 0.
class RecipeWeights {
public:
    explicit RecipeWeights(const CardModel& m)
        : m_output(typedNumber(m.fields.value(0).value.toString()).value_or(0))
        , m_asTyped(m.fields.value(0).value.toString() == u"100"_s)
    {
    }
    [[nodiscard]] bool asTyped() const { return m_asTyped; }
    double per100(const QString& typed)
    {
        const QString t = typed.trimmed();
        const std::optional<double> weight = t.isEmpty() ? std::optional<double>(0.0) : typedNumber(t);
        if (!weight || m_output == 0)
            return m_last;
        const double exact = *weight * 100.0 / m_output;
        double v = Rounding::roundEven(exact, 2);
        // A small weight for a large output would round to nothing.
        if (v == 0)
            v = Rounding::roundEven(exact, 4);
        m_last = v;
        return v;
    }

private:
    double m_output = 0;
    bool m_asTyped = false;
    double m_last = 0;
};

class SaveRun {
public:
    SaveRun(Session& session, CardModel& model, Database& database)
        : s(session)
        , m(model)
        , db(database)
        , ctx { .session = session, .db = database, .model = model, .failuresBefore = Sql::statementFailures(database) }
    {
    }
    SaveOutcome run();

private:
    [[nodiscard]] bool refuse(const QString& text, int focus)
    {
        if (!text.isEmpty())
            tell(s, text);
        ctx.focusField = focus;
        return false;
    }
    [[nodiscard]] bool numbersFit();
    [[nodiscard]] bool validate();
    [[nodiscard]] bool validateField(int i);
    [[nodiscard]] bool numberTest(int i, const QString& text);
    [[nodiscard]] bool numberFits(int i) const;
    [[nodiscard]] TypedNumbers::Bounds decimalBounds(int i) const;
    [[nodiscard]] int declaredType(int i, int otherwise) const;
    [[nodiscard]] qint64 greatestWhole(int i) const;
    [[nodiscard]] QString storedTable(int i) const;
    [[nodiscard]] bool textColumn(int i) const;
    [[nodiscard]] QVariant storedValue(int i) const;
    [[nodiscard]] bool refuseValue(int i, const QString& text)
    {
        return refuse(u"Значение "_s + quoted(text) + u" поля "_s + quoted(m.fields[i].d.caption)
                + u" не корректно. Измените введенное значение."_s,
            i);
    }
    [[nodiscard]] bool uniqueTest(int i, const QString& text);
    [[nodiscard]] bool buildColumns();
    [[nodiscard]] bool insertRow();
    [[nodiscard]] bool writeRow();
    [[nodiscard]] bool mayWrite();
    void openingStockEntry();
    void completeLists();
    void keepChoicesBeforeWrite();
    void keepChoicesAtEnd();
    [[nodiscard]] std::optional<qint64> listKey(int i) const;
    [[nodiscard]] bool commentTicked() const
    {
        return ctx.mode == WindowState::Recipes && m.fields.value(7).value.toBool();
    }
    void put(const QString& column, const QVariant& value)
    {
        if (!column.isEmpty())
            ctx.columns.insert(column, value);
    }

    Session& s;
    CardModel& m;
    Database& db;
    SaveContext ctx;
    // The row's write met another user's: the row is held by another connection, or gone meanwhile.
    bool m_heldElsewhere = false;
    QSqlRecord record;
    // The file's own declaration of the row's columns, for the ranges of their number types.
    QList<FieldDeclaration> declared;
};

std::optional<qint64> SaveRun::listKey(int i) const
{
    if (i < 0 || i >= m.fields.size() || m.fields[i].d.kind != FieldKind::List)
        return std::nullopt;
    return m.fields[i].key();
}

void SaveRun::openingStockEntry()
{
    // An entry of the opening stock without an entry date is written even when nothing was changed.
    if (m.CardMode != WindowState::StockLots || m.request.RecordId <= 0 || m.CardChanged)
        return;
    auto q = Sql::select(db, u"SELECT status, rddate FROM storage WHERE id = ?"_s, { m.request.RecordId });
    if (!q || !q->next())
        return;
    if (Sql::toBool(q->value(0)) && q->value(1).isNull()) {
        m.CardChanged = true;
        m.captionStar = true;
    }
}

void SaveRun::completeLists()
{
    // A list whose typed text is the beginning of one of its rows gets that row, as typing would. The
    // find card's pattern is free text: a pattern that differs in letter case is another pattern.
    if (!s.startup.TypeAheadEnabled || m.CardMode == WindowState::Search)
        return;
    for (CardField& f : m.fields) {
        if (f.d.kind != FieldKind::List || f.value.toInt() >= 0 || f.typedText.isEmpty())
            continue;
        for (int p = 0; p < f.items.size(); ++p) {
            if (f.items[p].text.startsWith(f.typedText, Qt::CaseInsensitive)) {
                f.value = p;
                break;
            }
        }
    }
}

// Every check of the card reads a number field as the save stores it, so a text that is no number
// the field can take is refused before any check reads it.
bool SaveRun::numbersFit()
{
    for (int i = 0; i < m.fields.size(); ++i) {
        if (numberFits(i))
            continue;
        const CardField& f = m.fields[i];
        const QString text = f.value.toString().trimmed();
        if (f.d.numberKind == NumberKind::Whole && !textColumn(i))
            return refuse(u"Значение "_s + quoted(text) + u" поля "_s + quoted(f.d.caption)
                    + u" не корректно: введите целое число от 0 до "_s + QString::number(greatestWhole(i)) + u"."_s,
                i);
        if (f.d.numberKind == NumberKind::Decimal && typedNumber(text).value_or(0) < 0)
            return refuse(u"Значение "_s + quoted(text) + u" поля "_s + quoted(f.d.caption)
                    + u" не может быть отрицательным. Измените введенное значение."_s,
                i);
        // A number past its field's range is told so, with the range.
        if (const TypedNumbers::Bounds bounds = decimalBounds(i); f.d.numberKind == NumberKind::Decimal
            && !textColumn(i) && TypedNumbers::typedFault(text, bounds) == TypedNumbers::Fault::AboveGreatest)
            return refuse(TypedNumbers::refusalText(text, f.d.caption, TypedNumbers::Fault::AboveGreatest, bounds), i);
        return refuseValue(i, text);
    }
    // A sum the card computes itself (the sum with tax of a lot) keeps to its column's range as a typed
    // number does: past it, the card is refused with the reason and nothing is stored.
    for (int i = 0; i < m.fields.size(); ++i) {
        const CardField& f = m.fields[i];
        if (f.enabled || f.d.kind != FieldKind::Text || f.d.numberKind != NumberKind::Decimal || textColumn(i)
            || (!f.changed() && !ctx.inserting))
            continue;
        const std::optional<double> v = typedNumber(f.value.toString().trimmed());
        const TypedNumbers::Bounds bounds = decimalBounds(i);
        if (v && (*v < bounds.least || *v > bounds.greatest)) {
            // The focus goes where the sum comes from: the quantity.
            int focus = i;
            for (int q = 0; q < m.fields.size(); ++q)
                if (sameName(m.fields[q].d.name, u"quantity") && m.fields[q].enabled)
                    focus = q;
            return refuse(ColumnRanges::computedRefusal(f.d.caption, *v, bounds), focus);
        }
    }
    return true;
}

bool SaveRun::validate()
{
    for (int i = 0; i < m.fields.size(); ++i) {
        if (m.fields[i].d.isRequired() && !validateField(i))
            return false;
        // A date kept from an older file stays as it is; a date typed anew keeps to the program's years.
        if (const CardField& f = m.fields[i]; m.CardMode != WindowState::Search && f.d.kind == FieldKind::Date
            && f.enabled && (f.changed() || ctx.inserting) && f.value.toDate().isValid()
            && !DateLimits::within(f.value.toDate()))
            return refuse(DateLimits::refusalText(f.value.toDate(), f.d.caption), i);
        if (ctx.mode == WindowState::Recipes && (i == 4 || i == 5) && !commentTicked() && m.fields[i].enabled
            && (m.fields[i].changed() || ctx.inserting)) {
            const QString text = m.fields[i].value.toString().trimmed();
            const std::optional<double> grams = typedNumber(text);
            if (grams && !RecipeLineWeightFits(*grams))
                return refuse(u"Значение "_s + quoted(text) + u" поля "_s + quoted(m.fields[i].d.caption)
                        + u" больше "_s + MaxRecipeLineText()
                        + u": такого веса в одной строке рецептуры не бывает. "
                          "Измените введенное значение."_s,
                    i);
        }
    }
    return true;
}

// A number typed into a number field, optional ones too, must be a finite number that the column
// can hold; a field without a column of the row holds what a 32-bit whole number or a double does.
// A whole field counts something (people, portions, grams, days) and a decimal one measures an
// amount: neither takes a sign, but for a temperature.
bool SaveRun::numberFits(int i) const
{
    const CardField& f = m.fields[i];
    if (f.d.kind != FieldKind::Text || (f.d.numberKind != NumberKind::Whole && f.d.numberKind != NumberKind::Decimal))
        return true;
    const QString text = f.value.toString().trimmed();
    // A comment line has no weights.
    if (text.isEmpty() || !f.enabled || (!f.changed() && !ctx.inserting)
        || (ctx.mode == WindowState::Recipes && (i == 4 || i == 5) && commentTicked()))
        return true;
    const std::optional<double> v = typedNumber(text);
    if (!v)
        return false;
    // A code kept in a text column (the tax number) is digits, however many a 32-bit number holds, but
    // no more than its field takes: a longer one is warned of when it is typed and never saved.
    if (textColumn(i))
        return f.d.numberKind != NumberKind::Whole || (allDigits(text) && (f.d.limit <= 0 || text.size() <= f.d.limit));
    if (f.d.numberKind == NumberKind::Whole)
        return TypedNumbers::typedWhole(text, greatestWhole(i)).has_value();
    const TypedNumbers::Bounds bounds = decimalBounds(i);
    return *v >= bounds.least && *v <= bounds.greatest;
}

// The range of a decimal field, as the one table of stored columns gives it for the column's own type
// (a vitamin's amount is kept in a single-precision column).
TypedNumbers::Bounds SaveRun::decimalBounds(int i) const
{
    const QString& name = m.fields[i].d.name;
    const int type = name.startsWith(u'$') ? FieldType::Single : declaredType(i, FieldType::Double);
    const std::optional<FieldType::Range> range = FieldType::numberRange(type);
    return ColumnRanges::of(storedTable(i), name, false, { range->least, range->greatest, false });
}

// The table a field's number is stored in: a day menu line's eaters are kept in quantity_eating.
QString SaveRun::storedTable(int i) const
{
    const QString& name = m.fields[i].d.name;
    return ctx.mode == WindowState::DayMenus && sameName(name, u"quantity") ? u"quantity_eating"_s : m.rowQuery.table;
}

int SaveRun::declaredType(int i, int otherwise) const
{
    for (const FieldDeclaration& column : declared) {
        if (column.name.compare(m.fields[i].d.name, Qt::CaseInsensitive) == 0 && FieldType::numberRange(column.type))
            return column.type;
    }
    return otherwise;
}

// The greatest count a whole field takes: its whole column's, a 32-bit number's for any other, within the
// range the one table gives the column (a day menu line's eaters are kept in quantity_eating).
qint64 SaveRun::greatestWhole(int i) const
{
    int type = declaredType(i, FieldType::Long);
    if (type != FieldType::Byte && type != FieldType::Integer)
        type = FieldType::Long;
    return static_cast<qint64>(
        ColumnRanges::of(storedTable(i), m.fields[i].d.name, true, { 0, FieldType::numberRange(type)->greatest, true })
            .greatest);
}

bool SaveRun::textColumn(int i) const
{
    const QString& name = m.fields[i].d.name;
    for (const FieldDeclaration& column : declared) {
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return column.type == FieldType::Text || column.type == FieldType::Memo;
    }
    return false;
}

// Digits typed into a number field of a text column are written as typed, so that a code keeps its
// leading zeros and every one of its digits.
QVariant SaveRun::storedValue(int i) const
{
    const CardField& f = m.fields[i];
    const QString text = f.value.toString().trimmed();
    if (f.d.kind == FieldKind::Text && f.d.numberKind == NumberKind::Whole && textColumn(i) && allDigits(text))
        return text;
    return StoredValue(m, i);
}

bool SaveRun::validateField(int i)
{
    const CardField& f = m.fields[i];
    const QString caption = quoted(f.d.caption);
    if (f.d.kind == FieldKind::List) {
        if (ctx.mode == WindowState::Recipes && m.RecipeLineIsComment && (i == 3 || i == 8)) {
            if (i == 3 && f.text().trimmed().isEmpty())
                return refuse(u"Необходимо обязательно ввести комментарий."_s, i);
            return true;
        }
        if (!f.key() || f.text().trimmed().isEmpty())
            return refuse(u"Необходимо обязательно выбрать строку в списке "_s + caption + u"."_s, i);
        return true;
    }
    if (f.d.kind != FieldKind::Text && f.d.kind != FieldKind::Memo)
        return true;
    const QString text = f.value.toString().trimmed();
    if (text.isEmpty() && !(ctx.mode == WindowState::Recipes && (i == 4 || i == 5) && commentTicked()))
        return refuse(u"Необходимо обязательно заполнить поле "_s + caption + u"."_s, i);
    if (!numberTest(i, text))
        return refuse(
            u"Значение "_s + quoted(text) + u" поля "_s + caption + u" не корректно. Измените введенное значение."_s,
            i);
    if (f.d.required == FieldRequirement::Unique)
        return uniqueTest(i, text);
    return true;
}

bool SaveRun::numberTest(int i, const QString& text)
{
    const CardField& f = m.fields[i];
    switch (f.d.numberKind) {
    case NumberKind::Whole:
        return textColumn(i) ? typedNumber(text).has_value()
                             : TypedNumbers::typedWhole(text, greatestWhole(i)).has_value();
    case NumberKind::Decimal: {
        if (ctx.mode == WindowState::Recipes && (i == 4 || i == 5) && commentTicked())
            return true;
        // A required amount takes no sign: a negative value is refused. The card has made every
        // decimal point a comma on leaving the field; a point left in is no decimal separator here.
        const std::optional<double> v = TypedNumbers::regionalNumber(text);
        if (!v || text.startsWith(u'-') || text.startsWith(u'+'))
            return false;
        if (ctx.mode == WindowState::Dishes)
            return *v >= 0;
        const bool zeroAllowed = ((ctx.mode == WindowState::StockLots || ctx.mode == WindowState::Receipts
                                      || ctx.mode == WindowState::Orders)
                                     && (sameName(f.d.name, u"cost") || sameName(f.d.name, u"sum")))
            || (ctx.mode == WindowState::Norms && sameName(f.d.name, u"norm"));
        return *v != 0 || zeroAllowed;
    }
    case NumberKind::Time:
        return QTime::fromString(text, u"H:mm"_s).isValid() || QTime::fromString(text, u"H:mm:ss"_s).isValid();
    default:
        return true;
    }
}

bool SaveRun::uniqueTest(int i, const QString& text)
{
    const CardField& f = m.fields[i];
    const QString table = m.rowQuery.table;
    const QString key = tableColumn(record, m.rowQuery.keyField);
    const QString column = tableColumn(record, f.d.name);
    if (table.isEmpty() || key.isEmpty() || column.isEmpty())
        return true;
    // Names are compared without regard to letter case, Cyrillic included (the dialect's lower()).
    QString sql = f.d.numberKind == NumberKind::Whole
        ? u"SELECT count(*) FROM %1 WHERE %2 = ?"_s.arg(table, column)
        : u"SELECT count(*) FROM %1 WHERE lower(%2) = lower(?)"_s.arg(table, column);
    QVariantList params { f.d.numberKind == NumberKind::Whole ? QVariant(typedNumber(text).value_or(0))
                                                              : QVariant(text) };
    // A copy is another row than its source, so the source counts as a duplicate.
    if (!m.request.CopyMode && m.request.RecordId > 0) {
        sql += u" AND %1 <> ?"_s.arg(key);
        params << m.request.RecordId;
    }
    auto q = Sql::select(db, sql, params);
    if (!q || !q->next()) {
        tell(s,
            SaveErrorText(QString(),
                Sql::withReason(
                    u"не удалось проверить повторение значения."_s, Sql::failureReason(db, ctx.failuresBefore))));
        ctx.focusField = i;
        return false;
    }
    if (q->value(0).toLongLong() == 0)
        return true;
    const QString what = u"Значение "_s + quoted(text) + u" поля "_s + quoted(f.d.caption)
        + u" уже имеется в другой строке справочника. "_s;
    if (ctx.mode == WindowState::Dishes || i == 3) {
        const Prompt::Answer answer = s.prompt ? s.prompt->ask(what + u"Продолжить сохранение?"_s,
                                          Prompt::Buttons::YesNo, Prompt::Icon::None, {}, Prompt::Answer::Yes)
                                               : Prompt::Answer::No;
        return answer == Prompt::Answer::Yes || refuse(QString(), i);
    }
    return refuse(what + u"Измените введенное значение."_s, i);
}

bool SaveRun::buildColumns()
{
    const WindowState mode = ctx.mode;
    const bool all = ctx.inserting;
    // The weights of a recipe line depend on the output of field 0 too.
    const auto changed = [&](int i) {
        return all || m.fields[i].changed()
            || (mode == WindowState::Recipes && (i == 4 || i == 5) && m.fields.value(0).changed());
    };
    RecipeWeights weights(m);
    QString password;
    int passwordFields = 0;
    // Two fields on one column (the exact value and the lower bound): the enabled one counts.
    QStringList sharedColumns;
    for (int i = 0; i < m.fields.size(); ++i) {
        const CardField& f = m.fields[i];
        if (f.d.kind == FieldKind::Password) {
            // The first password field holds the password, the second its confirmation.
            if (passwordFields++ == 0)
                password = f.value.toString();
            else if (f.value.toString() != password)
                return refuse(u"Пароль и подтверждение пароля не совпадают."_s, i);
            continue;
        }
        if (f.d.kind == FieldKind::Caption)
            continue;
        const QString col = tableColumn(record, f.d.name);
        if (mode == WindowState::VitaminJournal && i == 1) {
            // Whether the journal row names a vitamin or a product follows the chosen item at every save.
            const int p = f.value.toInt();
            put(tableColumn(record, u"pro"_s),
                Sql::boolValue(p >= 0 && p < f.itemKinds.size() && f.itemKinds[p] == ItemKind::Product));
        }
        if (col.isEmpty() || col.compare(m.rowQuery.keyField, Qt::CaseInsensitive) == 0)
            continue;
        if (f.d.kind == FieldKind::Text) {
            if ((mode == WindowState::DayMenus && sameName(col, u"quantity"))
                || (mode == WindowState::StockLots && sameName(col, u"sum"))
                || ((mode == WindowState::Receipts || mode == WindowState::Orders) && i == 4)
                || (mode == WindowState::PhysiologicalNorms && i > 6) || (mode == WindowState::Products && i > 13))
                continue;
        }
        if (f.d.kind == FieldKind::List) {
            if ((mode == WindowState::DayMenus && i == 0
                    && m.request.CurrentMenuTypeStatus == MenuComposition::ByDishCategories)
                || (mode == WindowState::DayMenus && (sameName(col, u"id_type_eating") || sameName(col, u"ido"))))
                continue;
        }
        if (sharedColumns.contains(col)) {
            if (f.enabled && ctx.columns.contains(col))
                ctx.columns[col]
                    = f.d.kind == FieldKind::Choice ? QVariant(Sql::boolValue(f.value.toBool())) : StoredValue(m, i);
            continue;
        }
        sharedColumns << col;
        if (!changed(i) && f.d.kind != FieldKind::Choice)
            continue;
        if (mode == WindowState::Recipes && (i == 4 || i == 5) && !weights.asTyped()) {
            const double per100 = weights.per100(f.value.toString());
            // A huge weight for a small output goes beyond what a number holds.
            if (!std::isfinite(per100))
                return refuseValue(i, f.value.toString().trimmed());
            put(col, per100);
            put(tableColumn(record, f.d.name + u"2"_s), StoredValue(m, i));
            continue;
        }
        if (mode == WindowState::Recipes && i == 3) {
            if (m.RecipeLineIsComment) {
                put(tableColumn(record, u"comment"_s), f.text().trimmed().isEmpty() ? QVariant() : QVariant(f.text()));
                put(tableColumn(record, u"id_product"_s), 0);
                continue;
            }
            put(tableColumn(record, u"comment"_s), QString(u""_s));
        }
        put(col, storedValue(i));
        if (mode == WindowState::Orders && i == 2)
            put(tableColumn(record, f.d.name + u"1"_s), StoredValue(m, i));
    }
    if (!password.isEmpty()) {
        const QString hashed = ProgramPassword::hash(password.trimmed());
        const QString col = tableColumn(record, u"PSSW"_s);
        if (col.isEmpty() || hashed.isEmpty())
            return refuse(u"Не удалось сохранить пароль."_s, -1);
        put(col, hashed);
    }
    if (!ctx.inserting)
        return true;
    // The links of a new line to its document.
    const qint64 doc = m.request.DocumentId;
    if ((mode == WindowState::StockLots || mode == WindowState::Receipts) && doc != 0)
        put(tableColumn(record, u"id_receipt"_s), doc);
    if (mode == WindowState::NormLines)
        put(tableColumn(record, u"id_norms"_s), doc);
    // A lot added outside a receipt is an opening lot.
    if (mode == WindowState::StockLots && doc == 0)
        put(tableColumn(record, u"status"_s), Sql::boolValue(true));
    if (mode == WindowState::Expenses)
        put(tableColumn(record, u"id_expence_docum"_s), doc);
    if (mode == WindowState::Orders)
        put(tableColumn(record, u"id_orders"_s), doc);
    if (mode == WindowState::WriteOffs)
        put(tableColumn(record, u"id_spisanie"_s), doc);
    if (mode == WindowState::MenuTypes)
        put(tableColumn(record, u"alldays"_s), Sql::boolValue(true));
    if (mode == WindowState::DayMenus)
        put(tableColumn(record, u"id_day_menu"_s), doc);
    return true;
}

bool SaveRun::insertRow()
{
    const QString table = m.rowQuery.table;
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = ctx.columns.cbegin(); it != ctx.columns.cend(); ++it) {
        names << it.key();
        marks << u"?"_s;
        values << it.value();
    }
    const QString sql = names.isEmpty()
        ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table)
        : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, names.join(u", "_s), marks.join(u", "_s));
    int code = 0;
    if (!runStatement(s, db, sql, values, nullptr, &code)) {
        m_heldElsewhere = lockConflict(code);
        return false;
    }
    ctx.recordId = Sql::lastInsertId(db);
    return true;
}

bool SaveRun::writeRow()
{
    const QString key = tableColumn(record, m.rowQuery.keyField);
    QStringList sets;
    QVariantList values;
    for (auto it = ctx.columns.cbegin(); it != ctx.columns.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            continue;
        sets << it.key() + u" = ?"_s;
        values << it.value();
    }
    // An edit that changed nothing that is stored still proves that the row is there.
    const QString sql = sets.isEmpty()
        ? u"UPDATE %1 SET %2 = %2 WHERE %2 = ?"_s.arg(m.rowQuery.table, key)
        : u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(m.rowQuery.table, sets.join(u", "_s), key);
    values << ctx.recordId;
    int affected = 0;
    int code = 0;
    if (!runStatement(s, db, sql, values, &affected, &code)) {
        m_heldElsewhere = lockConflict(code);
        return false;
    }
    if (affected == 0) {
        tell(s, SaveErrorText(QString(), u"строка не найдена."_s));
        m_heldElsewhere = true;
        return false;
    }
    return true;
}

bool SaveRun::mayWrite()
{
    // Users and the organisation's data are changed only by a signed-in administrator, whatever the
    // card's own locks let through.
    if ((ctx.mode == WindowState::Organisation || ctx.mode == WindowState::Users) && !AdministratorSignedIn(s))
        return refuse(u"Сохранять эти данные может только администратор."_s, -1);
    if (m.CardReadOnly)
        return refuse(RowLockedText, -1);
    return true;
}

void SaveRun::keepChoicesBeforeWrite()
{
    CardResult& r = ctx.result;
    // The first list is the stock entry's product, the output's dish, the vitamin content's product;
    // the second the plan-menu row's day and the recipe row's dish.
    switch (ctx.mode) {
    case WindowState::Outputs:
    case WindowState::VitaminContents:
    case WindowState::StockLots:
        r.PresetRecipeRow = listKey(0);
        break;
    case WindowState::Recipes:
    case WindowState::PlanMenu:
        r.PresetRecipeRow = listKey(1);
        break;
    case WindowState::DayMenus:
        r.PresetRecipeRow = listKey(2);
        break;
    default:
        break;
    }
    if (ctx.mode == WindowState::VitaminContents)
        r.PresetDish = listKey(1);
    if (ctx.mode == WindowState::DayMenus)
        r.PresetDish = listKey(3);
}

void SaveRun::keepChoicesAtEnd()
{
    CardResult& r = ctx.result;
    switch (ctx.mode) {
    case WindowState::Outputs:
    case WindowState::PlanMenu:
    case WindowState::Norms:
    case WindowState::Products:
    case WindowState::PlannedDays:
        r.PresetIndex = listKey(0);
        break;
    default:
        break;
    }
    if (ctx.mode == WindowState::PlanMenu)
        r.ParentId = listKey(1);
}

SaveOutcome SaveRun::run()
{
    SaveOutcome outcome;
    const WindowState cardMode = m.CardMode;
    // A technological card opened from its list is saved by the rules of the technological card.
    ctx.mode = cardMode == WindowState::TechCards ? WindowState::Dishes : cardMode;
    const bool ownRow = hasOwnRow(ctx.mode) && !m.rowQuery.table.isEmpty();
    ctx.inserting = ownRow && (m.request.RecordId <= 0 || m.request.CopyMode);
    // A new row or a copy has no key until it is inserted (a copy's source is another row), so the
    // checks before the write compare it with every stored row.
    ctx.recordId = ctx.inserting ? 0 : m.request.RecordId;
    if (ownRow) {
        record = db.connection().record(m.rowQuery.table);
        const auto columns = SchemaCatalog::columns(db, m.rowQuery.table);
        if (record.isEmpty() || !columns) {
            tell(s, SaveErrorText(QString(), u"нет таблицы "_s + m.rowQuery.table + u"."_s));
            return outcome;
        }
        declared = *columns;
    }

    openingStockEntry();
    completeLists();

    TransactionGuard guard(db);
    if (!guard.active()) {
        tell(s,
            SaveErrorText(QString(),
                Sql::withReason(u"не удалось начать сохранение."_s, Sql::failureReason(db, ctx.failuresBefore))));
        return outcome;
    }
    const auto failed = [&] {
        guard.rollback();
        outcome.focusField = ctx.focusField;
        return outcome;
    };
    const QList<std::shared_ptr<RecordRule>> rules = RecordRules::of(ctx.mode);
    const auto each = [&](auto hook) {
        for (const auto& rule : rules) {
            if (!hook(*rule))
                return false;
        }
        return true;
    };

    // The print options and the diet links are saved by their rules alone.
    const bool ownChecks = ctx.mode != WindowState::PrintParameters && ctx.mode != WindowState::PrintParametersCopy
        && ctx.mode != WindowState::DishDiets;
    if (ownChecks && !numbersFit())
        return failed();
    if (cardMode != WindowState::PrintParameters && !each([&](RecordRule& r) { return r.checkRecord(ctx); }))
        return failed();
    if (!each([&](RecordRule& r) { return r.beforeChangedTest(ctx); }))
        return failed();

    // A new card is a row to add even when nothing was typed: its fields are checked like any other.
    ctx.changed = ownChecks && (m.CardChanged || ctx.inserting);
    if (ctx.changed) {
        if (!mayWrite() || !validate() || (ownRow && !buildColumns()))
            return failed();
        if (!each([&](RecordRule& r) { return r.checkBeforeWrite(ctx); }))
            return failed();
        // A write the engine refused leaves the card open with nothing kept. Only a row that another user
        // holds or took away leaves it read-only; any other refusal (a full disk) is told by its reason
        // and the card may be saved again.
        const auto refusedWrite = [&] {
            if (m_heldElsewhere) {
                tell(s, RowLockedText);
                m.CardReadOnly = true;
            }
            return failed();
        };
        if (!each([&](RecordRule& r) { return r.checkAfterOpen(ctx); }))
            return failed();
        // A new row or a copy is inserted here and gets its key, which the steps after it read.
        if (ownRow) {
            if (!(ctx.inserting ? insertRow() : writeRow()))
                return refusedWrite();
            ctx.stored = true;
        }
    }
    // What follows a write runs only after the row was written (or for a card without a row).
    const bool followUp = ctx.stored || !ownRow;
    if (followUp && !each([&](RecordRule& r) { return r.afterWrite(ctx); }))
        return failed();
    keepChoicesBeforeWrite();
    ctx.result.RecordId = ctx.recordId;
    if (followUp && !each([&](RecordRule& r) { return r.afterStore(ctx); }))
        return failed();

    // The find card leaves the result alone; it hides itself instead of closing.
    if (ctx.mode != WindowState::Search)
        ctx.result.DialogResult = true;
    keepChoicesAtEnd();
    for (const auto& rule : rules)
        rule->handBack(ctx);
    if (!guard.commit()) {
        tell(s,
            engineSaveError(guard.failureCode() ? QString::number(guard.failureCode()) : QString(), guard.failure()));
        return failed();
    }
    m.CardChanged = false;
    outcome.saved = true;
    outcome.result = ctx.result;
    return outcome;
}

} // namespace

QVariant StoredValue(const CardModel& model, int index)
{
    const CardField& f = model.fields[index];
    switch (f.d.kind) {
    case FieldKind::Text:
    case FieldKind::Memo: {
        const QString text = f.value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        if (f.d.kind == FieldKind::Text && f.d.numberKind != NumberKind::Text) {
            // A typed number is stored as a number, never as the text typed.
            const std::optional<double> d = typedNumber(text);
            if (!d)
                return text;
            // Only a whole value that a 64-bit integer holds is converted to one (2^63 itself is not).
            if (f.d.numberKind == NumberKind::Whole && std::isfinite(*d) && std::trunc(*d) == *d
                && std::abs(*d) < 9223372036854775808.0)
                return static_cast<qint64>(*d);
            return *d;
        }
        return text;
    }
    case FieldKind::List: {
        // A list that stores a name (the norm's product group) writes its text, a new name too.
        if (model.CardMode == WindowState::Norms && index == 1)
            return f.text().trimmed().isEmpty() ? QVariant() : QVariant(f.text().trimmed());
        // A list without a chosen item stores 0.
        return f.key().value_or(0);
    }
    case FieldKind::Check:
    case FieldKind::Choice:
        return Sql::boolValue(f.value.toBool());
    case FieldKind::Date: {
        const QDate d = f.value.toDate();
        return d.isValid() ? QVariant(Sql::dateValue(d)) : QVariant();
    }
    case FieldKind::Time: {
        const QTime t = f.value.toTime();
        return t.isValid() ? QVariant(t.toString(u"HH:mm:ss"_s)) : QVariant();
    }
    case FieldKind::Password:
    case FieldKind::Caption:
        return QVariant();
    }
    return QVariant();
}

bool SaveStatement(SaveContext& ctx, const QString& sql, const QVariantList& params)
{
    return runStatement(ctx.session, ctx.db, sql, params, nullptr);
}

RecordSaveService::RecordSaveService(Session& session)
    : m_session(session)
{
}

SaveOutcome RecordSaveService::save(CardModel& model)
{
    Database* db = m_session.db();
    if (!db) {
        tell(m_session, u"База данных не открыта."_s);
        return {};
    }
    return SaveRun(m_session, model, *db).run();
}
