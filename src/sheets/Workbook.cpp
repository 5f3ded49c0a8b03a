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

Worksheet* Workbook::sheet(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : m_sheets[static_cast<size_t>(i)].get();
}

int Workbook::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i]->name().compare(name, Qt::CaseInsensitive) == 0)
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
    if (!validSheetName(name) || indexOf(name) >= 0)
        return nullptr;
    m_sheets.push_back(std::make_unique<Worksheet>(*this, name));
    return m_sheets.back().get();
}

bool Workbook::removeSheet(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0 || m_sheets.size() < 2)
        return false;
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
    copy->m_widths = source.m_widths;
    copy->m_merges = source.m_merges;
    copy->m_page = source.m_page;
    Worksheet* added = copy.get();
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
    for (const auto& each : m_sheets) {
        for (auto& row : each->m_rows) {
            for (Cell& c : row.cells) {
                if (c.formula)
                    c.formula->renameSheet(was, newName);
            }
        }
    }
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
