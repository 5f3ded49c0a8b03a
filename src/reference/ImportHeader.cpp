#include "reference/ImportHeader.h"

#include "reference/RowImport.h"
#include "sheets/Worksheet.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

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
    qsizetype longest = 0;
    for (const ImportColumn& c : set.columns) {
        expected << c.caption;
        longest = std::max(longest, c.caption.size());
    }
    if (expected.isEmpty())
        return {};
    const QSet<QString> captions(expected.cbegin(), expected.cend());
    // What each text is to the header: nothing (empty), one of the book's captions, or another text.
    // A text longer than the longest caption is never looked up (nor hashed whole): one long text
    // shared by a whole sheet costs no more than a short one. Only spaces around it are read, and
    // those once for each stored text the sheet shares among its cells.
    struct Seen {
        QString text; // keeps the text's storage, whose address is the key, from being reused
        int caption; // -1: empty, 0: another text, 1: a caption
    };
    QHash<const QChar*, Seen> longTexts;
    const auto classify = [&](const QString& text, QString* caption) {
        if (text.size() > longest) {
            if (const auto it = longTexts.constFind(text.constData());
                it != longTexts.cend() && it->text.size() == text.size())
                return it->caption;
        }
        const QStringView trimmed = QStringView(text).trimmed();
        int kind = trimmed.isEmpty() ? -1 : 0;
        if (kind == 0 && trimmed.size() <= longest) {
            *caption = trimmed.toString();
            kind = captions.contains(*caption) ? 1 : 0;
        }
        if (text.size() > longest && kind != 1)
            longTexts.insert(text.constData(), Seen { text, kind });
        return kind;
    };
    // The header row is the first row holding one of the book's captions: the stored cells are read
    // row by row (a sheet may reach far with a single stray cell), each once, and none past that row.
    int headerRow = 0;
    QSet<QString> header;
    int foreign = 0;
    bool found = false;
    sheet.forEachCell([&](int row, int column, const sheets::Cell&) {
        if (found)
            return;
        if (row != headerRow) {
            if (!header.isEmpty()) {
                found = true;
                return;
            }
            headerRow = row;
            foreign = 0;
        }
        QString caption;
        const int kind = classify(sheet.text(row, column), &caption);
        if (kind == 1)
            header.insert(caption);
        else if (kind == 0)
            ++foreign;
    });
    const QString columns = u" Ожидаются колонки: "_s + quotedList(expected) + u"."_s;
    if (header.isEmpty())
        return u"Лист не подходит для этого справочника: в нем нет строки заголовка с его колонками."_s + columns;
    // A column of the book may be left out of the sheet (it loads empty), but a header row whose
    // captions are mostly not the book's is another book's list that merely shares a caption.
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
