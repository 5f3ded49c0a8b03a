#include "reference/ImportHeader.h"

#include "reference/RowImport.h"
#include "sheets/Worksheet.h"

#include <QSet>
#include <QStringList>
#include <map>

using namespace Qt::StringLiterals;

namespace {

QString quotedList(const QStringList& captions)
{
    QStringList quoted;
    for (const QString& c : captions)
        quoted << u"«"_s + c + u"»"_s;
    return quoted.join(u", "_s);
}

} // namespace

QString ImportHeaderRefusal(const sheets::Worksheet& sheet, const ImportColumnSet& set)
{
    QStringList expected;
    for (const ImportColumn& c : set.columns)
        expected << c.caption;
    if (expected.isEmpty())
        return {};
    const QSet<QString> captions(expected.cbegin(), expected.cend());
    // The captions of each row that holds one, read from the stored cells only: a sheet may reach far
    // with a single stray cell.
    std::map<int, QSet<QString>> found;
    sheet.forEachCell([&](int row, int column, const sheets::Cell&) {
        const QString text = sheet.text(row, column).trimmed();
        if (captions.contains(text))
            found[row].insert(text);
    });
    const QString columns = u" Ожидаются колонки: "_s + quotedList(expected) + u"."_s;
    if (found.empty())
        return u"Лист не подходит для этого справочника: в нем нет строки заголовка с его колонками."_s + columns;
    const int headerRow = found.begin()->first;
    const QSet<QString>& header = found.begin()->second;
    // A column of the book may be left out of the sheet (it loads empty), but a header row whose
    // captions are mostly not the book's is another book's list that merely shares a caption.
    int foreign = 0;
    sheet.forEachCell([&](int row, int column, const sheets::Cell&) {
        if (row != headerRow)
            return;
        const QString text = sheet.text(row, column).trimmed();
        if (!text.isEmpty() && !captions.contains(text))
            ++foreign;
    });
    if (foreign <= header.size())
        return {};
    QStringList missing;
    for (const QString& c : expected)
        if (!header.contains(c))
            missing << c;
    return u"Лист не подходит для этого справочника: в строке заголовка %1 нет колонок %2."_s.arg(headerRow).arg(
               quotedList(missing))
        + columns;
}
