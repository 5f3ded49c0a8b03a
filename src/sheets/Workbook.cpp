/*
 * Keeps a book's sheets in order and finds them by name without regard to letter case, and holds
 * the one table of formats that all its sheets' cells index. The vector m_sheets owns the sheets,
 * while m_byName points at the same objects under their folded names, so adding, removing, copying
 * or renaming a sheet must change both. m_active is a position in that vector, and what inserts or
 * erases before it must shift it. Copies are built aside and join the book only when complete.
 * Formula results are not stored here but worked out on request.
 */
#include "sheets/Workbook.h"

#include "sheets/FormulaEvaluator.h"
#include "sheets/Worksheet.h"

#include <algorithm>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace sheets {

// Delegating first puts the default format at index 0 before the first sheet exists.
Workbook::Workbook()
    : Workbook(Empty {})
{
    addSheet(u"Лист1"_s);
}

// The table and its index are seeded together, so interning a default format gives 0, the style
// copySheetPart takes for "no format of its own".
Workbook::Workbook(Empty)
{
    m_styles.push_back(CellFormat {});
    m_styleIndex.insert(CellFormat {}, 0);
}

// Defined here, where Worksheet is a complete type, as the unique_ptrs must be able to delete it;
// the header only declares it.
Workbook::~Workbook() = default;

QString Workbook::nameKey(const QString& name)
{
    // Folded a code point at a time, as QString::compare folds when it ignores case.
    QString key;
    key.reserve(name.size());
    // toUcs4 joins surrogate pairs, so a letter outside the basic plane is folded whole and then
    // split again; "ЛИСТ1" and "лист1" get one key.
    for (const uint point : name.toUcs4()) {
        const char32_t c = QChar::toCaseFolded(static_cast<char32_t>(point));
        if (QChar::requiresSurrogates(c)) {
            key += QChar(QChar::highSurrogate(c));
            key += QChar(QChar::lowSurrogate(c));
        } else {
            key += QChar(static_cast<char16_t>(c));
        }
    }
    return key;
}

Worksheet* Workbook::sheet(const QString& name) const
{
    return m_byName.value(nameKey(name), nullptr);
}

// The hash settles whether the sheet exists, so an unknown name costs no scan; the scan then
// compares pointers, not names.
int Workbook::indexOf(const QString& name) const
{
    const Worksheet* wanted = sheet(name);
    if (!wanted)
        return -1;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i].get() == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

bool Workbook::validSheetName(const QString& name)
{
    // The length is counted in UTF-16 units, so a character outside the basic plane takes two of
    // the 31.
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    for (QChar c : name) {
        if (QStringView(u":\\/?*[]").contains(c))
            return false;
    }
    return true;
}

Worksheet* Workbook::addSheet(const QString& name)
{
    if (!validSheetName(name) || sheet(name))
        return nullptr;
    // Each sheet is allocated on its own, so the pointers in m_byName and those given to callers
    // outlive a regrowth or shift of the vector.
    m_sheets.push_back(std::make_unique<Worksheet>(*this, name));
    m_byName.insert(nameKey(name), m_sheets.back().get());
    return m_sheets.back().get();
}

bool Workbook::removeSheet(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0 || m_sheets.size() < 2)
        return false;
    m_byName.remove(nameKey(name));
    m_sheets.erase(m_sheets.begin() + i);
    // With sheet 2 active, removing sheet 1 makes it 1, the same sheet as before. Removing the
    // active sheet selects the one before it, or the new first one when it stood at 0.
    if (m_active >= i && m_active > 0)
        --m_active;
    return true;
}

Worksheet* Workbook::copySheet(const QString& name, const QString& newName)
{
    const int i = indexOf(name);
    if (i < 0)
        return nullptr;
    Worksheet& source = *m_sheets[static_cast<size_t>(i)];
    QString target = newName;
    // A given name that is taken fails at once; without one, numbers are tried from 2 until a name
    // is free. The source's name is shortened to make room: for " (2)", four characters, at most
    // 27 of it stay.
    for (int n = 2; target.isEmpty() || indexOf(target) >= 0; ++n) {
        if (!newName.isEmpty())
            return nullptr;
        const QString suffix = u" (%1)"_s.arg(n);
        target = source.name().left(31 - suffix.size()) + suffix;
    }
    if (!validSheetName(target))
        return nullptr;
    auto copy = std::make_unique<Worksheet>(*this, target);
    // Style numbers in the copied rows stay valid because both sheets use this book's format
    // table.
    copy->m_rows = source.m_rows;
    copy->m_formulaCells = source.m_formulaCells;
    copy->m_widths = source.m_widths;
    copy->m_merges = source.m_merges;
    copy->m_page = source.m_page;
    Worksheet* added = copy.get();
    m_byName.insert(nameKey(target), added);
    m_sheets.insert(m_sheets.begin() + i + 1, std::move(copy));
    if (m_active > i)
        ++m_active;
    return added;
}

Worksheet* Workbook::copySheetPart(
    const QString& name, const QString& newName, std::vector<int> rows, std::vector<int> columns, int takeFrom)
{
    const int i = indexOf(name);
    if (i < 0 || !validSheetName(newName) || sheet(newName))
        return nullptr;
    // The binary searches and early breaks below need ascending numbers without duplicates, and
    // sheet numbering starts at 1.
    for (std::vector<int>* kept : { &rows, &columns }) {
        std::sort(kept->begin(), kept->end());
        kept->erase(std::unique(kept->begin(), kept->end()), kept->end());
        kept->erase(kept->begin(), std::lower_bound(kept->begin(), kept->end(), 1));
    }
    Worksheet& source = *m_sheets[static_cast<size_t>(i)];
    auto part = std::make_unique<Worksheet>(*this, newName);
    // Where the kept ones of first..last stand on the part; nullopt when none of them is kept.
    const auto keptSpan = [](const std::vector<int>& kept, int first, int last) -> std::optional<std::pair<int, int>> {
        // With 2, 5 and 6 kept, the span 3..6 gives places 2..3, counted from 1.
        const auto from = std::lower_bound(kept.begin(), kept.end(), first);
        const auto to = std::upper_bound(kept.begin(), kept.end(), last);
        if (from >= to)
            return std::nullopt;
        return std::pair { static_cast<int>(from - kept.begin()) + 1, static_cast<int>(to - kept.begin()) };
    };
    for (const int r : rows) {
        if (r > static_cast<int>(source.m_rows.size()))
            break;
        Worksheet::Row& from = source.m_rows[static_cast<size_t>(r - 1)];
        Worksheet::Row& to = part->m_rows.emplace_back();
        // With columns 2, 5 and 6 kept and a row of five stored cells, two are held; column 6 is
        // never looked up.
        to.height = from.height;
        // The kept columns the row holds.
        const auto held = static_cast<size_t>(
            std::upper_bound(columns.begin(), columns.end(), static_cast<int>(from.cells.size())) - columns.begin());
        to.cells.extend(held);
        for (size_t k = 0; k < held; ++k) {
            Cell* kept = from.cells.find(static_cast<size_t>(columns[k] - 1));
            if (!kept || (kept->blank() && kept->style == 0))
                continue;
            Cell& cell = to.cells.make(k);
            cell = takeFrom > 0 && columns[k] >= takeFrom ? std::exchange(*kept, Cell {}) : *kept;
            if (!cell.formula)
                continue;
            // Unqualified references would otherwise read the part itself, where rows and columns
            // are numbered anew.
            cell.formula->renameSheet(QString(), source.m_name);
            // Cells are visited by ascending row, then column, so the end is the fitting hint. The
            // row number is the part's own, not the source's.
            part->m_formulaCells.emplace_hint(
                part->m_formulaCells.end(), static_cast<int>(part->m_rows.size()), static_cast<int>(k + 1));
        }
    }
    for (const int c : columns) {
        if (c > static_cast<int>(source.m_widths.size()))
            break;
        part->m_widths.push_back(source.m_widths[static_cast<size_t>(c - 1)]);
    }
    // The merges over the kept columns, run by run of them through the source's index: a sheet split into
    // many pages across looks at each page's own merges, not at every merge of the sheet for each page.
    std::vector<Range> merges;
    // Columns 1, 2, 3, 7, 8 make two queries, 1..3 and 7..8. The check for empty rows guards
    // front() and back().
    for (size_t k = 0; k < columns.size() && !rows.empty();) {
        size_t end = k;
        while (end + 1 < columns.size() && columns[end + 1] == columns[end] + 1)
            ++end;
        const std::vector<Range> found
            = source.mergesIntersecting(Range::spanning(rows.front(), columns[k], rows.back(), columns[end]));
        merges.insert(merges.end(), found.begin(), found.end());
        k = end + 1;
    }
    // A merge over two runs is found in each.
    std::sort(merges.begin(), merges.end(), [](const Range& x, const Range& y) {
        return std::tie(x.top, x.left, x.bottom, x.right) < std::tie(y.top, y.left, y.bottom, y.right);
    });
    merges.erase(std::unique(merges.begin(), merges.end()), merges.end());
    for (const Range& m : merges) {
        // The query spans the rows between the first and last kept, so it can also find merges
        // lying wholly in left-out rows; these have no span and are dropped.
        const auto down = keptSpan(rows, m.top, m.bottom);
        const auto across = keptSpan(columns, m.left, m.right);
        if (!down || !across)
            continue;
        const Range cut = Range::spanning(down->first, across->first, down->second, across->second);
        if (!cut.single())
            part->m_merges.push_back(cut);
    }
    PageSetup& page = part->m_page;
    page = source.m_page;
    const auto titlesOn = [&](const std::vector<int>& kept, int& first, int& last) {
        if (first < 1 || last < first)
            return;
        // Titles of which nothing is kept become 0, 0, the same unset state the check above passes
        // over.
        std::tie(first, last) = keptSpan(kept, first, last).value_or(std::pair { 0, 0 });
    };
    titlesOn(rows, page.titleFirstRow, page.titleLastRow);
    titlesOn(columns, page.titleFirstColumn, page.titleLastColumn);
    const auto breaksOn = [&](const std::vector<int>& kept, std::vector<int>& breaks) {
        std::vector<int> on;
        // With rows 1, 2, 4 and 5 kept, a break at 4 moves to 3 and a break at 9 is dropped.
        for (const int at : breaks)
            if (const auto place = keptSpan(kept, at, at))
                on.push_back(place->first);
        breaks = std::move(on);
    };
    breaksOn(rows, page.rowBreaks);
    breaksOn(columns, page.columnBreaks);
    Worksheet* added = part.get();
    m_byName.insert(nameKey(newName), added);
    m_sheets.insert(m_sheets.begin() + i + 1, std::move(part));
    if (m_active > i)
        ++m_active;
    return added;
}

bool Workbook::renameSheet(const QString& oldName, const QString& newName)
{
    Worksheet* s = sheet(oldName);
    // A new name that finds this same sheet is allowed, so a change of letter case alone goes
    // through.
    const int other = indexOf(newName);
    if (!s || !validSheetName(newName) || (other >= 0 && &sheet(other) != s))
        return false;
    const QString was = s->name();
    s->m_name = newName;
    // The old key goes before the new one is added: when only the case differs the keys are equal,
    // and the reverse order would lose the sheet from the index.
    m_byName.remove(nameKey(was));
    m_byName.insert(nameKey(newName), s);
    for (const auto& each : m_sheets)
        each->forEachFormula([&](Formula& formula) { formula.renameSheet(was, newName); });
    return true;
}

bool Workbook::selectSheet(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    m_active = i;
    return true;
}

void Workbook::setDefaultFont(const QString& name, double size)
{
    if (!name.isEmpty())
        m_fontName = name;
    if (size > 0)
        m_fontSize = size;
}

// Equal formats share one index, and formats are only appended, so indices already in cells keep
// their meaning. Appending may move the table, so a reference from style() must not be held across
// this call.
int Workbook::intern(const CellFormat& format)
{
    const auto it = m_styleIndex.constFind(format);
    if (it != m_styleIndex.cend())
        return *it;
    const int index = static_cast<int>(m_styles.size());
    m_styles.push_back(format);
    m_styleIndex.insert(format, index);
    return index;
}

std::optional<QVariant> Workbook::computed(const Worksheet& sheet, int row, int column) const
{
    FormulaEvaluator evaluator;
    return evaluator.value(sheet, row, column);
}

} // namespace sheets
