/*
 * Holds the rows of one list as finished texts with their keys and look, and serves them to Qt
 * views. setColumns comes first, because it drops the rows and decides what appendFromQuery reads;
 * that method builds rows outside the model, and setRows then installs them. Sorting works on the
 * shown texts, turned back into keys by ListSort::key, so the format cellText produces and the
 * sort kind of a column have to fit together.
 */
#include "reference/ReferenceRowModel.h"

#include "money/Money.h"
#include "widgets/ListSort.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Uses the decimal mark of the default locale but no thousands separators: 1234.5 reads "1234,5"
// where the comma is the mark.
QLocale plainLocale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// A sort key that can be compared as a number (see sortBy).
bool isNumberKey(int type)
{
    return type == QMetaType::Double || type == QMetaType::Int;
}

// The significant digits of the shortest decimal that reads back as `number` (99 when it is not finite).
int shortestDigits(double number)
{
    // 99 lies above the limit of 15 in cellText, so infinities and NaN take the longer path there.
    if (!std::isfinite(number))
        return 99;
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    int digits = 0;
    // Counting stops at the "e", so the exponent does not count: 65.7 is written as 6.57e+01 and
    // has three digits.
    for (const char* c = buffer; c != written.ptr && *c != 'e'; ++c)
        digits += *c >= '0' && *c <= '9' ? 1 : 0;
    return digits;
}

Qt::Alignment alignmentOf(ColumnAlign align)
{
    return ListSort::columnAlignment(static_cast<int>(align));
}

} // namespace

ReferenceRowModel::ReferenceRowModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ReferenceRowModel::setColumns(const QList<ColumnSpec>& columns)
{
    beginResetModel();
    m_columns = columns;
    // Old rows have cells for the old columns, so they go together with them inside one reset.
    m_rows.clear();
    endResetModel();
}

void ReferenceRowModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Rows may come with fewer cells than columns, as headings do; padding them lets every column
    // have a cell.
    for (Row& r : m_rows)
        while (r.cells.size() < m_columns.size())
            r.cells.append(QString());
    endResetModel();
}

void ReferenceRowModel::setLook(int row, Colour colour, bool bold)
{
    if (row < 0 || row >= m_rows.size())
        return;
    Row& r = m_rows[row];
    // markMaster calls this for nearly every row at each selection; leaving early means that only
    // rows whose look changes are announced to the views.
    if (r.colour == colour && r.bold == bold)
        return;
    r.colour = colour;
    r.bold = bold;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1), { ColourRole, BoldRole });
}

QString ReferenceRowModel::cellText(const QVariant& value, bool money)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        static const QLocale locale = plainLocale();
        const double number = value.toDouble();
        if (money)
            return locale.toString(RoundToKopeck(number), 'f', 2);
        // Fifteen significant digits: a stored sum of decimals shows 65,7, not 65,69999999999999. A
        // number whose shortest form has no more digits is already that (lists show thousands of them).
        if (shortestDigits(number) <= 15)
            return locale.toString(number, 'f', QLocale::FloatingPointShortest);
        // Reached by numbers with 16 or 17 digits: 65.69999999999999 is written with 15 digits as
        // 65.7, read back, and then shown in its shortest form. Writing and reading back both use
        // the C locale, so the user's decimal mark plays no part until the last step.
        return locale.toString(QString::number(number, 'g', 15).toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (money)
            return plainLocale().toString(value.toDouble(), 'f', 2);
        return QString::number(value.toLongLong());
    default:
        break;
    }
    QString text = value.toString();
    // Only a text with a dash after four characters can be a stored date: names skip the pattern.
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-')) {
        // Turns "2024-03-05 14:30" into "05.03.2024 14:30". The pattern is anchored at both ends,
        // so a longer text that merely begins with a date stays unchanged.
        static const QRegularExpression isoDate(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})( \d{2}:\d{2}(:\d{2})?)?$)"));
        const auto m = isoDate.match(text);
        if (m.hasMatch())
            return m.captured(3) + QLatin1Char('.') + m.captured(2) + QLatin1Char('.') + m.captured(1) + m.captured(4);
    }
    if (text.contains(QLatin1Char('\r')))
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

bool ReferenceRowModel::appendFromQuery(
    QSqlQuery& query, QList<Row>& out, const std::function<void(const QSqlQuery&, Row&)>& each) const
{
    const QSqlRecord record = query.record();
    QList<int> fieldIndex;
    // Fields are looked up by name once per query, not per row. A column without a field, or whose
    // field the query lacks, gets -1 and an empty cell, which the caller may fill afterwards.
    for (const ColumnSpec& c : m_columns)
        fieldIndex.append(c.field.isEmpty() ? -1 : record.indexOf(c.field));
    while (query.next()) {
        Row r;
        r.cells.reserve(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            r.cells.append(fieldIndex[i] < 0 ? QString() : cellText(query.value(fieldIndex[i]), m_columns[i].money));
        // The key is taken from the field of the last column, so a layout whose rows need a key
        // has to end with the id column. The raw value is used, not the formatted text.
        if (!fieldIndex.isEmpty() && fieldIndex.last() >= 0)
            r.key = query.value(fieldIndex.last()).toLongLong();
        // The callback sees the row before it is appended and may change it, or put other rows in
        // front of it.
        if (each)
            each(query, r);
        out.append(std::move(r));
    }
    return !query.lastError().isValid();
}

void ReferenceRowModel::sortBy(int column, bool descending)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const ListSort::KeyKind kind = m_columns[column].sortKind;
    QList<QVariant> values;
    values.reserve(m_rows.size());
    bool anyNumber = false;
    for (const Row& r : std::as_const(m_rows)) {
        // cells.value() yields an empty text for a row that is too short, so the key is still well
        // defined.
        values.append(ListSort::key(r.cells.value(column), kind));
        anyNumber = anyNumber || isNumberKey(values.last().typeId());
    }
    // Each key is made the number and the text it is compared by once, not at every comparison.
    struct SortKey {
        int type;
        double number;
        QString text;
        int row;
    };
    std::vector<SortKey> keys;
    keys.reserve(static_cast<size_t>(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int type = v.typeId();
        // A number's text is never compared: against anything a number is compared as a number.
        keys.push_back(
            { type, anyNumber ? v.toDouble() : 0.0, type == QMetaType::Double ? QString() : v.toString(), i });
    }
    // Two keys compare as numbers when either is a number or the left one a whole number, else as texts.
    const auto less = [](const SortKey& a, const SortKey& b) {
        if (a.type == QMetaType::Double || b.type == QMetaType::Double || a.type == QMetaType::Int)
            return a.number < b.number;
        return a.text < b.text;
    };
    // Descending swaps the arguments instead of reversing the result, so rows with equal keys keep
    // their present order in both directions.
    std::stable_sort(keys.begin(), keys.end(),
        [&](const SortKey& a, const SortKey& b) { return descending ? less(b, a) : less(a, b); });
    beginResetModel();
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    // Each row index occurs once in `keys`, so every row can be moved out without copying. Keys,
    // colours and bold marks travel inside the row.
    for (const SortKey& k : keys)
        sorted.append(std::move(m_rows[k.row]));
    m_rows = std::move(sorted);
    endResetModel();
}

// Returns the first match in the current order, so the result is valid only until the next sort or
// fill. Where several rows share a key, as stock rows of one product do, the others are not found.
int ReferenceRowModel::rowOfKey(qint64 key) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key)
            return i;
    return -1;
}

int ReferenceRowModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows; Qt expects 0 for any valid parent.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReferenceRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ReferenceRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Row& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return r.cells.value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(m_columns[index.column()].alignment));
    case KeyRole:
        return QVariant::fromValue<qint64>(r.key);
    case SecondKeyRole:
        return QVariant::fromValue<qint64>(r.secondKey);
    case ColourRole:
        return static_cast<int>(r.colour);
    case BoldRole:
        // A row is bold either as a whole or only in its first boldLeading columns.
        return r.bold || index.column() < r.boldLeading;
    case ListSort::SortKeyRole:
        // Gives the same key that sortBy compares by, derived from the shown text.
        return ListSort::key(r.cells.value(index.column()), m_columns[index.column()].sortKind);
    default:
        return {};
    }
}

QVariant ReferenceRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    // A caption cut short in a narrow column is read whole in its tool tip.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(m_columns[section].alignment));
    return {};
}
