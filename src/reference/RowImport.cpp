#include "reference/RowImport.h"

#include "common/TypedNumbers.h"
#include "imports/ImportValues.h"
#include "imports/StoredColumns.h"
#include "money/Money.h"

#include "common/DateLimits.h"
#include "reference/ImportHeader.h"
#include "runstate/Session.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsReader.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "sql/TableRegistry.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

using FieldKind = StoredColumn::Type;
using Kind = StoredColumn;

ImportColumn column(const char16_t* caption, const char16_t* field, double divisor, int alignment, int required,
    const char16_t* lookupTable = nullptr, const char16_t* lookupField = nullptr)
{
    ImportColumn c;
    c.caption = QString::fromUtf16(caption);
    c.field = QString::fromUtf16(field);
    c.widthDivisor = divisor;
    c.alignment = alignment;
    c.required = required;
    if (lookupTable) {
        c.lookupTable = QString::fromUtf16(lookupTable);
        c.lookupField = QString::fromUtf16(lookupField);
    }
    return c;
}

constexpr int L = 0, R = 1, C = 2;

// Whether a column's cells go into a stored number or switch (not a lookup's name).
bool storesNumber(const ImportColumn& c, const Kind& kind)
{
    return c.numeric
        || (c.lookupTable.isEmpty()
            && (kind.type == FieldKind::Whole || kind.type == FieldKind::Number || kind.type == FieldKind::Boolean));
}

std::optional<QDate> dateOf(const QString& text)
{
    for (const QString& format : { u"dd.MM.yyyy"_s, u"d.M.yyyy"_s, u"dd.MM.yy"_s, u"yyyy-MM-dd"_s }) {
        QDate d = QDate::fromString(text, format);
        if (format == u"dd.MM.yy"_s && d.isValid() && d.year() < 1950)
            d = d.addYears(100);
        if (d.isValid())
            return d;
    }
    // A stored date with its time.
    const QString day = text.section(u' ', 0, 0);
    if (day != text)
        return dateOf(day);
    return std::nullopt;
}

QString quoted(const QString& text)
{
    return u"«"_s + text + u"»"_s;
}

struct Checked {
    bool passed = true;
    QStringList reasons;
    QList<std::pair<QString, QVariant>> values;
};

bool has(const Checked& checked, const QString& field)
{
    for (const auto& [name, value] : checked.values)
        if (name == field)
            return true;
    return false;
}

// The vitamins and minerals of a physiological norm, by the short name of the vitamin and the column
// of FNORMS the sheet fills: the norm's card, its list and the analyses read them from FNORMS_VIT.
constexpr std::pair<const char16_t*, const char16_t*> NormVitamins[]
    = { { u"B1", u"nB1" }, { u"B2", u"nB2" }, { u"C", u"nC" }, { u"Ca", u"nCa" }, { u"Fe", u"nFe" } };

// Writes the vitamin rows of the physiological norm `idf` just stored with `values`; false on a failure.
bool writeNormVitamins(Database& db, qint64 idf, const QList<std::pair<QString, QVariant>>& values, QString* error)
{
    for (const auto& [shname, field] : NormVitamins) {
        for (const auto& [name, value] : values) {
            if (name != QString::fromUtf16(field))
                continue;
            const LookupResult vitamin
                = LookupValue(&db, u"SELECT id FROM vitamin WHERE upper(shname) = upper(?) ORDER BY id"_s, u"id"_s,
                    { QString::fromUtf16(shname) });
            if (vitamin.failed()) {
                *error = u"не удалось прочитать справочник витаминов"_s;
                return false;
            }
            // A vitamin the book does not hold has no row to go to, as on the norm's card.
            if (vitamin.hasValue()
                && !Sql::execute(db, u"INSERT INTO fnorms_vit (idf, id_vitamin, kol) VALUES (?, ?, ?)"_s,
                    { idf, vitamin.id(), value }, error))
                return false;
        }
    }
    return true;
}

class RowChecker {
public:
    RowChecker(Session& session, WindowState code, const ImportColumnSet& set)
        : m_db(*session.db())
        , m_code(code)
        , m_set(set)
        , m_columns(*session.db())
    {
    }

    Checked check(const WorkbookRow& row)
    {
        Checked out;
        for (int k = 0; k < m_set.columns.size(); ++k) {
            const ImportColumn& c = m_set.columns.at(k);
            const QString text = row.texts.value(k).trimmed();
            const Kind kind = m_columns.of(m_set.table, c.field);
            auto fail = [&](const QString& reason) {
                out.passed = false;
                out.reasons << reason + u" (графа "_s + quoted(c.caption) + u")"_s;
            };
            if (text.isEmpty()) {
                if (c.required > 0)
                    fail(u"не заполнено"_s);
                continue;
            }
            if (!c.lookupTable.isEmpty()) {
                const auto& names = lookup(k);
                const qint64 found = names ? names->value(text.toLower()) : 0;
                if (!names)
                    fail(u"не удалось прочитать справочник"_s);
                else if (found == 0)
                    fail(quoted(text) + u" нет в справочнике"_s);
                else
                    out.values.append({ c.field, found });
                continue;
            }
            QVariant value;
            switch (kind.type) {
            case FieldKind::Boolean: {
                // Every way the program and a person write a switch; any other text is refused, never
                // taken for "no".
                const std::optional<bool> on = ImportValues::switchValue(text);
                if (!on)
                    fail(quoted(text) + u" "_s + ImportValues::switchFault());
                else
                    value = Sql::boolValue(*on);
                break;
            }
            case FieldKind::Whole:
            case FieldKind::Number: {
                // The rules of the record card: the whole text a number that the column holds, of the
                // card's sign.
                const auto number = TypedNumbers::typedNumber(text);
                if (!number)
                    fail(quoted(text) + u" не число"_s);
                else if (kind.type == FieldKind::Whole && *number != std::floor(*number))
                    fail(quoted(text) + u" не целое число"_s);
                else if (c.sign == ImportSign::AboveZero && *number <= 0)
                    fail(quoted(text) + u": нужно число больше нуля"_s);
                else if (c.sign == ImportSign::NotBelowZero && *number < 0)
                    fail(quoted(text) + u": число не может быть меньше нуля"_s);
                else if (const std::optional<TypedNumbers::Bounds>& bounds = kind.bounds;
                         bounds && (*number < bounds->least || *number > bounds->greatest))
                    fail(quoted(text) + u": число вне допустимых пределов"_s
                        + (bounds->greatest <= 1e15 ? u" (от "_s + TypedNumbers::regionalText(bounds->least) + u" до "_s
                                    + TypedNumbers::regionalText(bounds->greatest) + u")"_s
                                                    : QString()));
                else
                    value = kind.type == FieldKind::Whole ? QVariant(static_cast<qint64>(*number)) : QVariant(*number);
                break;
            }
            case FieldKind::Date: {
                const auto date = dateOf(text);
                if (!date)
                    fail(quoted(text) + u" не дата"_s);
                else if (!DateLimits::within(*date))
                    fail(quoted(text) + u": дата вне допустимых пределов ("_s + DateLimits::rangeText() + u")"_s);
                else
                    value = Sql::dateValue(*date);
                break;
            }
            default:
                // A text is stored whole or refused: a cut name would be another name, and another
                // row's repeat.
                if (const QString fault = ImportValues::textFault(text, kind.length); !fault.isEmpty())
                    fail(u"текст "_s + fault);
                else
                    value = text;
                break;
            }
            if (!value.isValid())
                continue;
            // What is stored is the trimmed text: the table and the earlier rows are compared with it.
            if (c.required == 2 && out.passed) {
                // A repeat of an earlier row names that row, in the check and in the import alike.
                const int earlier = m_seen.value(k).value(value.toString());
                const auto count = earlier > 0 ? std::optional<qint64>(0)
                                               : CountRows(&m_db,
                                                   u"SELECT 1 FROM \""_s + SqlText(m_set.table) + u"\" WHERE \""_s
                                                       + SqlText(c.field) + u"\" = ?"_s,
                                                   { value });
                if (earlier > 0)
                    fail(quoted(text) + u" повторяет строку "_s + QString::number(earlier));
                else if (!count)
                    fail(u"не удалось проверить справочник"_s);
                else if (*count > 0)
                    fail(quoted(text) + u" уже есть в справочнике"_s);
            }
            out.values.append({ c.field, value });
        }
        if (m_code == W::EaterTypes && out.passed && !has(out, u"id_type_menu"_s)) {
            // A type of eaters has its menu type, as its card requires: without one it is in no list that
            // shows types by their menu. A sheet naming none gives the first menu type of the file.
            const LookupResult first = LookupValue(&m_db, u"SELECT id FROM type_menu ORDER BY id LIMIT 1"_s, u"id"_s);
            if (first.failed()) {
                out.passed = false;
                out.reasons << u"не удалось прочитать справочник типов меню"_s;
            } else if (!first.hasValue()) {
                out.passed = false;
                out.reasons << u"нет ни одного типа меню (графа «Тип меню»)"_s;
            } else {
                out.values.append({ u"id_type_menu"_s, first.id() });
            }
        }
        // Its switches are set, as the boxes of its card always set them.
        if (m_code == W::EaterTypes && out.passed && !has(out, u"Pes"_s))
            out.values.append({ u"Pes"_s, Sql::boolValue(false) });
        if (m_code == W::StockLots) {
            // The lot's money, quantity x price, keeps to the money cap as on the lot card.
            std::optional<double> quantity, cost;
            for (const auto& [field, value] : out.values) {
                if (field == u"quantity"_s)
                    quantity = value.toDouble();
                else if (field == u"cost"_s)
                    cost = value.toDouble();
            }
            if (out.passed && quantity && cost && !MoneyOf(*quantity, *cost)) {
                out.passed = false;
                out.reasons << MoneyTooLargeText();
            }
            out.values.append({ u"status"_s, Sql::boolValue(true) });
        }
        return out;
    }

    // The unique values of a row that passed, for the rows after it.
    void remember(const WorkbookRow& row, const Checked& checked)
    {
        for (int k = 0; k < m_set.columns.size(); ++k) {
            if (m_set.columns.at(k).required != 2)
                continue;
            for (const auto& [field, value] : checked.values)
                if (field == m_set.columns.at(k).field && !m_seen[k].contains(value.toString()))
                    m_seen[k].insert(value.toString(), row.sheetRow);
        }
    }

private:
    // The rows of column k's book by their name without regard to case (the first row of a name), read
    // once for all the rows of the sheet; nullopt when the book cannot be read.
    const std::optional<QHash<QString, qint64>>& lookup(int k)
    {
        auto found = m_lookups.find(k);
        if (found != m_lookups.end())
            return found.value();
        const ImportColumn& c = m_set.columns.at(k);
        QHash<QString, qint64> names;
        const QString shown = c.lookupLabel.isEmpty() ? u"\""_s + SqlText(c.lookupField) + u"\""_s : c.lookupLabel;
        const bool read = Sql::forEachRow(m_db,
            u"SELECT id, "_s + shown + u" FROM \""_s + SqlText(c.lookupTable) + u"\" ORDER BY rowid"_s, {},
            [&](const QSqlQuery& q) {
                const QString name = q.value(1).toString().toLower();
                if (!q.value(1).isNull() && !names.contains(name))
                    names.insert(name, q.value(0).toLongLong());
            });
        return m_lookups.insert(k, read ? std::optional(names) : std::nullopt).value();
    }

    Database& m_db;
    WindowState m_code;
    const ImportColumnSet& m_set;
    StoredColumns m_columns;
    QHash<int, QHash<QString, int>> m_seen;
    QHash<int, std::optional<QHash<QString, qint64>>> m_lookups;
};

ImportOutcome run(Session& session, WindowState code, const ImportColumnSet& set, const QList<WorkbookRow>& rows,
    std::optional<qint64> store)
{
    ImportOutcome out;
    if (!session.db()) {
        out.failure = u"Нет открытой базы данных."_s;
        return out;
    }
    Database& db = *session.db();
    const Sql::FailureWatch watch(db);
    std::optional<TransactionGuard> guard;
    if (store) {
        guard.emplace(db);
        if (!guard->active()) {
            out.failure = watch.told(u"Не удалось начать запись в базу данных."_s);
            return out;
        }
    }
    RowChecker checker(session, code, set);
    for (int i = 0; i < rows.size(); ++i) {
        Checked checked = checker.check(rows.at(i));
        if (!checked.passed) {
            out.refused.append({ i, rows.at(i).sheetRow, checked.reasons.join(u"; "_s) });
            continue;
        }
        checker.remember(rows.at(i), checked);
        out.passed << i;
        if (!store)
            continue;
        if (code == W::StockLots)
            checked.values.append({ u"IDSS"_s, *store });
        QStringList fields, marks;
        QVariantList params;
        for (const auto& [field, value] : checked.values) {
            fields << u"\""_s + SqlText(field) + u"\""_s;
            marks << u"?"_s;
            params << value;
        }
        QString error;
        if (!Sql::execute(db,
                u"INSERT INTO \""_s + SqlText(set.table) + u"\" ("_s + fields.join(u", "_s) + u") VALUES ("_s
                    + marks.join(u", "_s) + u")"_s,
                params, &error)
            || (code == W::PhysiologicalNorms
                && !writeNormVitamins(db, Sql::lastInsertId(db), checked.values, &error))) {
            out.failure = u"Строка "_s + QString::number(rows.at(i).sheetRow) + u": база данных не приняла строку ("_s
                + watch.reason(error, u"ошибка базы данных"_s) + u"). Ничего не записано."_s;
            out.passed.clear();
            return out; // the guard rolls every row back
        }
    }
    if (store) {
        if (!guard->commit()) {
            out.failure = watch.told(u"Не удалось сохранить строки в базе данных. Ничего не записано."_s);
            out.passed.clear();
            return out;
        }
        out.written = true;
    }
    return out;
}

} // namespace

bool ImportAvailable(WindowState code)
{
    switch (code) {
    case W::DishCategories:
    case W::CulinaryKinds:
    case W::EaterTypes:
    case W::Meals:
    case W::ProductGroups:
    case W::Vitamins:
    case W::StockLots:
    case W::Suppliers:
    case W::Units:
    case W::PlannedDays:
    case W::PhysiologicalNorms:
    case W::Departments:
        return true;
    default:
        return false;
    }
}

QStringList ImportFileFilters()
{
    return { u"Таблица Microsoft Excel (*.xlsx *.xls)"_s, u"Книга Excel (*.xlsx)"_s, u"Книга Excel 97-2003 (*.xls)"_s };
}

std::unique_ptr<sheets::Workbook> ReadImportWorkbook(const QString& path, QString* error)
{
    return sheets::readWorkbook(path, error);
}

ImportColumnSet ImportColumnsFor(Session& session, WindowState code)
{
    ImportColumnSet set;
    if (!ImportAvailable(code))
        return set;
    set.table = TableRegistry::TableNames(code);
    auto& c = set.columns;
    switch (code) {
    case W::DishCategories:
        c = { column(u"Наименование", u"tname", 1.5, L, 2) };
        break;
    case W::CulinaryKinds:
        c = { column(u"Наименование", u"cname", 1.5, L, 2) };
        break;
    case W::EaterTypes:
        // The columns of the printed list besides the three of the book: its list prints back unchanged.
        c = { column(u"Наименование", u"ename", 4, L, 2), column(u"Краткое наименование", u"shname", 4, L, 2),
            column(u"Стоит на довольствии", u"status", 4, C, 1), column(u"Код категории", u"kod", 4, L, 0),
            column(u"Сотрудники", u"Pes", 4, C, 0),
            column(u"Тип меню", u"id_type_menu", 4, L, 0, u"type_menu", u"tname") };
        c[5].lookupLabel = MenuTypeLabelSql();
        break;
    case W::Meals:
        c = { column(u"Наименование", u"ename", 1.5, L, 2) };
        break;
    case W::ProductGroups:
        c = { column(u"Наименование", u"pname", 1.5, L, 2) };
        break;
    case W::Vitamins:
        c = { column(u"Наименование", u"vname", 1.5, L, 2), column(u"Краткое наименование", u"shname", 1.5, L, 2) };
        break;
    case W::StockLots: {
        QString price = u"Цена, "_s;
        if (session.db())
            price += LookupValue(session.db(), u"select * from valuta where status=-1"_s, u"shnamev"_s).text();
        c = { column(u"Продукт", u"id_product", 4, L, 1, u"products", u"pname"),
            column(u"Ед.изм.", u"id_ed_izmer", 12, L, 1, u"ed_izmer", u"ename"),
            column(u"Количество", u"quantity", 8, R, 1), column(u"Цена, ", u"cost", 9, C, 1),
            column(u"Реализовать до", u"date_realization", 7, R, 1), column(u"Дата поставки", u"rddate", 7, R, 1) };
        c[3].caption = price;
        c[2].numeric = true;
        c[3].numeric = true;
        c[2].sign = ImportSign::AboveZero;
        c[3].sign = ImportSign::NotBelowZero;
        break;
    }
    case W::Suppliers:
        c = { column(u"Наименование", u"sname", 8, L, 2), column(u"Контактное лицо", u"contact", 8, L, 0),
            column(u"Телефон", u"phone", 8, L, 0), column(u"Адрес", u"address", 8, L, 0),
            column(u"Директор", u"director", 8, L, 0), column(u"Примечание", u"notes", 8, L, 0) };
        break;
    case W::Units:
        c = { column(u"Наименование", u"ename", 1.5, L, 2),
            column(u"Коэффициент пересчета в граммы", u"koef", 1.5, L, 1) };
        c[1].sign = ImportSign::AboveZero;
        break;
    case W::PlannedDays:
        c = { column(u"День", u"dname", 1.5, L, 2) };
        break;
    case W::PhysiologicalNorms:
        c = { column(u"Тип довольствующихся", u"id_type_eating", 8, L, 1, u"type_eating", u"shname"),
            column(u"Жиры, г", u"nfat", 8, L, 1), column(u"Белки, г", u"nprotein", 8, L, 1),
            column(u"Углеводы, г", u"ncarbohyd", 8, L, 1), column(u"Калорийность, г", u"ncalories", 8, L, 1),
            column(u"B1, мг", u"nB1", 8, L, 1), column(u"B2, мг", u"nB2", 8, L, 1), column(u"C, мг", u"nC", 8, L, 1),
            column(u"Ca, мг", u"nCa", 8, L, 1), column(u"Fe, мг", u"nFe", 8, L, 1) };
        // Fat, protein, carbohydrates and energy are above zero, as on the card; the vitamins and minerals
        // are of any sign there.
        for (int k = 1; k <= 4; ++k)
            c[k].sign = ImportSign::AboveZero;
        break;
    case W::Departments:
        c = { column(u"Наименование", u"naim", 1.5, L, 2) };
        break;
    default:
        break;
    }
    return set;
}

ImportSheet ReadImportSheet(
    Session& session, const sheets::Workbook& book, WindowState code, const ImportColumnSet& set)
{
    ImportSheet out;
    const sheets::Worksheet* sheet = &book.activeSheet();
    if (code == W::StockLots) {
        sheet = nullptr;
        for (int i = 0; i < book.sheetCount() && !sheet; ++i)
            if (book.sheet(i).name() == u"По приходам"_s)
                sheet = &book.sheet(i);
        if (!sheet) {
            out.refusal = u"Импорт возможен только со вкладки \"По приходам\"."_s;
            return out;
        }
    }
    out.refusal = ImportHeaderRefusal(*sheet, set);
    if (!out.refusal.isEmpty())
        return out;
    std::optional<StoredColumns> columns;
    if (session.db())
        columns.emplace(*session.db());
    // Only the stored cells are visited: one stray cell far down or to the right makes a used area of
    // millions of empty cells.
    QList<int> columnOf(set.columns.size(), 0);
    int header = 0;
    sheet->forEachCell([&](int r, int col, const sheets::Cell&) {
        if (header != 0 && r != header)
            return;
        const QString text = sheet->text(r, col).trimmed();
        for (int k = 0; k < set.columns.size(); ++k)
            if (!text.isEmpty() && text == set.columns.at(k).caption) {
                columnOf[k] = col;
                header = r;
            }
    });
    // The rows under the header with something in a column of the set; wholly empty rows are left out.
    QSet<int> wanted;
    for (const int col : columnOf)
        if (col > 0)
            wanted.insert(col);
    std::vector<int> rowNumbers;
    sheet->forEachCell([&](int r, int col, const sheets::Cell&) {
        if (r <= header || !wanted.contains(col) || (!rowNumbers.empty() && rowNumbers.back() == r))
            return;
        if (!sheet->text(r, col).trimmed().isEmpty() || sheets::storedNoNumber(sheet->value(r, col)))
            rowNumbers.push_back(r);
    });
    for (const int r : rowNumbers) {
        WorkbookRow row;
        row.sheetRow = r;
        QStringList unread;
        for (int k = 0; k < set.columns.size(); ++k) {
            const ImportColumn& c = set.columns.at(k);
            const int col = columnOf[k];
            if (const auto stored = col > 0 ? sheets::storedNoNumber(sheet->value(r, col)) : std::nullopt) {
                unread << quoted(*stored) + u" в числовой ячейке "_s + sheets::a1(r, col) + u" не число (графа "_s
                        + quoted(c.caption) + u", столбец "_s + QString::number(col) + u")"_s;
                continue;
            }
            QString text = col > 0 ? sheet->text(r, col) : QString();
            const QVariant value = col > 0 ? sheet->value(r, col) : QVariant();
            const Kind kind = columns ? columns->of(set.table, c.field) : Kind {};
            // A date cell gives its date whatever its format shows ("31/12/2026", "Dec 31, 2026").
            if (kind.type == FieldKind::Date && value.typeId() == QMetaType::QDate)
                text = value.toDate().toString(u"dd.MM.yyyy"_s);
            else if (kind.type == FieldKind::Date && value.typeId() == QMetaType::QDateTime)
                text = value.toDateTime().date().toString(u"dd.MM.yyyy"_s);
            // A column stored as a number or a switch takes the number a number cell holds, every digit of
            // it written as a person types it, whatever its format shows ("3" for 2.5, "13%" for 0.125); a
            // switch cell is 1 or 0. A text cell stays as it is, read by the check as typed text is read.
            if (storesNumber(c, kind)) {
                if (value.typeId() == QMetaType::Double)
                    text = TypedNumbers::regionalText(value.toDouble());
                else if (value.typeId() == QMetaType::Bool && kind.type == FieldKind::Boolean)
                    text = value.toBool() ? u"1"_s : u"0"_s;
            }
            // Quantities and prices of a lot: an empty cell is 0.
            if (c.numeric && text.trimmed().isEmpty())
                text = u"0"_s;
            row.texts << text;
        }
        if (!unread.isEmpty()) {
            out.refused.append({ 0, r, unread.join(u"; "_s) });
            continue;
        }
        out.rows << row;
    }
    return out;
}

ImportOutcome CheckImportRows(
    Session& session, WindowState code, const ImportColumnSet& set, const QList<WorkbookRow>& rows)
{
    return run(session, code, set, rows, std::nullopt);
}

ImportOutcome ImportRows(
    Session& session, WindowState code, const ImportColumnSet& set, const QList<WorkbookRow>& rows, qint64 store)
{
    return run(session, code, set, rows, store);
}

QString RefusalText(const QList<RowRefusal>& refused, int most)
{
    QStringList lines;
    for (const RowRefusal& r : refused)
        lines << u"Строка "_s + QString::number(r.sheetRow) + u": "_s + r.reason;
    return CappedLines(lines, most);
}
