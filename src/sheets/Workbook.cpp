#include "sheets/Workbook.h"

#include "sheets/FormulaEvaluator.h"
#include "sheets/Worksheet.h"

using namespace Qt::StringLiterals;

namespace sheets {

Workbook::Workbook()
    : Workbook(Empty {})
{
    addSheet(u"Лист1"_s);
}

Workbook::Workbook(Empty)
{
    m_styles.push_back(CellFormat {});
    m_styleIndex.insert(CellFormat {}, 0);
}

Workbook::~Workbook() = default;

QString Workbook::nameKey(const QString& name)
{
    // Folded a code point at a time, as QString::compare folds when it ignores case.
    QString key;
    key.reserve(name.size());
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
    if (m_active >= i && m_active > 0)
        --m_active;
    return true;
}

Worksheet* Workbook::copySheet(const QString& name, const QString& newName)
{
    const int i = indexOf(name);
    if (i < 0)
        return nullptr;
    const Worksheet& source = *m_sheets[static_cast<size_t>(i)];
    QString target = newName;
    for (int n = 2; target.isEmpty() || indexOf(target) >= 0; ++n) {
        if (!newName.isEmpty())
            return nullptr;
        const QString suffix = u" (%1)"_s.arg(n);
        target = source.name().left(31 - suffix.size()) + suffix;
    }
    if (!validSheetName(target))
        return nullptr;
    auto copy = std::make_unique<Worksheet>(*this, target);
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

bool Workbook::renameSheet(const QString& oldName, const QString& newName)
{
    Worksheet* s = sheet(oldName);
    const int other = indexOf(newName);
    if (!s || !validSheetName(newName) || (other >= 0 && &sheet(other) != s))
        return false;
    const QString was = s->name();
    s->m_name = newName;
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
