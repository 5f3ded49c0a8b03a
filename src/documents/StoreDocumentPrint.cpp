#include "documents/StoreDocumentPrint.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "money/AmountInWords.h"
#include "money/Money.h"
#include "nutrition/QuantityRounding.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotMoney.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

// Columns of the line row grid.
constexpr int NameColumn = 2;
constexpr int UnitColumn = 19;
constexpr int TextQuantityColumn = 30;
constexpr int QuantityColumn = 34;
// A write-off's reason stands where the others print the quantity, over the columns up to the price.
constexpr int ReasonLastColumn = 41;
constexpr int PriceColumn = 42;
constexpr int SumColumn = 46;
constexpr int LastColumn = 49;
constexpr int NumberColumn = 21;
constexpr int DateColumn = 31;

// One printed row: a product with its unit and price (and, in a write-off, the reason).
struct PrintedLine {
    QString name;
    QString unit;
    QVariant price; // the list's price text, or the stock entry's price
    double quantity = 0;
    double sum = 0;
    QString reason;
};

class Rules {
public:
    Rules(Database& db, const Settings* settings)
        : m_db(db)
        , m_settings(settings)
    {
    }
    // The decimals a product's quantity is rounded to: its rule less one, 3 when it has none.
    int digits(const QString& column, const QVariant& key)
    {
        const QString cacheKey = column + u'\n' + key.toString();
        const auto found = m_cache.constFind(cacheKey);
        if (found != m_cache.constEnd())
            return *found;
        const LookupResult rule = LookupValue(
            &m_db, u"SELECT rule_okr FROM products WHERE "_s + column + u" = ?"_s, u"rule_okr"_s, { key });
        int d = rule.hasValue() ? static_cast<int>(rule.number(0)) - 1 : 3;
        if (d < 0)
            d = 3;
        m_cache.insert(cacheKey, d);
        return d;
    }
    double round(double quantity, int digits) const
    {
        return m_settings ? RoundQty(quantity, digits, *m_settings) : RoundQty(quantity, digits, 3);
    }

private:
    Database& m_db;
    const Settings* m_settings;
    QHash<QString, int> m_cache;
};

// The list's lines, adjacent lines of one product, unit and price text joined.
QList<PrintedLine> listLines(const StoreDocumentPrint& document, Rules& rules)
{
    QList<PrintedLine> lines;
    std::vector<Kopecks> sums;
    for (qsizetype at = 0; at < document.lines.size(); ++at) {
        const QStringList& cells = document.lines[at];
        const QString name = cells.value(1);
        const QString unit = cells.value(3);
        const QString price = cells.value(4);
        if (lines.isEmpty() || lines.last().name != name || lines.last().unit != unit
            || lines.last().price.toString() != price) {
            lines.append({ name, unit, price, 0, 0, {} });
            sums.emplace_back();
        }
        PrintedLine& line = lines.last();
        line.quantity
            += rules.round(TypedNumbers::leadingNumberCommaAsPoint(cells.value(2)), rules.digits(u"pname"_s, name));
        // The joined line adds the listed lines' money as they show it.
        if (at < static_cast<qsizetype>(document.amounts.size()))
            sums.back() += document.amounts[static_cast<std::size_t>(at)];
        line.sum = sums.back().value();
    }
    return lines;
}

// The stored write-off lines by product, unit, price of the stock entry and reason; nullopt when they
// cannot be read.
std::optional<QList<PrintedLine>> writeOffLines(Database& db, qint64 id, Rules& rules)
{
    // Each line's money is its amount by the lots' one rule; a joined line adds its lines' amounts.
    struct Joined {
        QVariant product;
        double quantity = 0;
        qint64 kopecks = 0;
        PrintedLine line;
    };
    std::vector<Joined> joined;
    QHash<QString, std::size_t> byKey;
    std::vector<std::pair<std::size_t, qint64>> lineOf;
    std::vector<LotMoney::DraftLine> drafts;
    const bool read = Sql::forEachRow(db,
        u"SELECT p.id, p.pname, e.ename, ifnull(sp.quantity, 0), sp.why, s.cost, sp.id, sp.id_storage "
        u"FROM spisanie_point sp JOIN storage s ON s.id = sp.id_storage JOIN products p ON p.id = s.id_product "
        u"JOIN ed_izmer e ON e.id = s.id_ed_izmer WHERE sp.id_spisanie = ? ORDER BY p.pname, p.id"_s,
        { id }, [&](const QSqlQuery& q) {
            const QString key = QStringList { q.value(2).toString(), QString::number(q.value(5).toDouble(), 'g', 17),
                q.value(1).toString(), q.value(4).toString(), q.value(0).toString() }
                                    .join(u'\n');
            auto at = byKey.constFind(key);
            if (at == byKey.cend()) {
                Joined j;
                j.product = q.value(0);
                j.line.name = q.value(1).toString();
                j.line.unit = q.value(2).toString();
                j.line.reason = q.value(4).toString();
                j.line.price = q.value(5).toDouble();
                at = byKey.insert(key, joined.size());
                joined.push_back(j);
            }
            joined[*at].quantity += q.value(3).toDouble();
            lineOf.push_back({ *at, q.value(6).toLongLong() });
            drafts.push_back(
                { q.value(6).toLongLong(), q.value(7).toLongLong(), q.value(3).toDouble(), q.value(5).toDouble() });
        });
    const auto amounts = read ? LotMoney::lineAmounts(db, LotMoney::WriteOff, drafts) : std::nullopt;
    if (!amounts)
        return std::nullopt;
    for (const auto& [index, line] : lineOf)
        joined[index].kopecks += amounts->value(line);
    QList<PrintedLine> lines;
    for (Joined& j : joined) {
        j.line.quantity = rules.round(j.quantity, rules.digits(u"id"_s, j.product));
        j.line.sum = LotMoney::money(j.kopecks);
        lines.append(j.line);
    }
    return lines;
}

// Cuts the worksheet row of a line, inserted for it below the ones printed so far, into the grid's blocks.
void openLineRow(sheets::Worksheet& sheet, int row, bool writeOff, const QString& name)
{
    const int writeOffBlocks[][2] = { { 2, 13 }, { 14, 15 }, { 16, 18 }, { 19, 22 }, { 23, 25 }, { 26, 29 }, { 30, 33 },
        { QuantityColumn, ReasonLastColumn }, { 42, 45 }, { 46, 49 } };
    const int listBlocks[][2] = { { 2, 13 }, { 14, 15 }, { 16, 18 }, { 19, 22 }, { 23, 25 }, { 26, 29 }, { 30, 33 },
        { 34, 37 }, { 38, 41 }, { 42, 45 }, { 46, 49 } };
    if (writeOff) {
        for (const auto& block : writeOffBlocks)
            sheet.merge({ row, block[0], row, block[1] });
    } else {
        for (const auto& block : listBlocks)
            sheet.merge({ row, block[0], row, block[1] });
    }
    sheet.setValue(row, NameColumn, QVariant(u'\'' + name));
    // A name longer than its block wraps there, the row as tall as its lines.
    sheet.setRowHeight(row, 12.0);
    PlainForm::wrapOver(sheet, row, NameColumn, listBlocks[0][1]);
    sheet.setNumberFormat(sheets::Range::cell(row, TextQuantityColumn), u"@"_s);
}

} // namespace

StoreDocumentGrid StoreDocumentGridOf(WindowState kind)
{
    switch (kind) {
    case W::Receipts:
        return { u"Приход"_s, 34, 18, 10 };
    case W::Orders:
        return { u"Заказ"_s, 29, 13, 5 };
    case W::WriteOffs:
        return { u"Списание"_s, 41, 18, 10 };
    case W::Expenses:
        return { u"Расход"_s, 34, 18, 10 };
    default:
        return {};
    }
}

QString EmptyDocumentText()
{
    return u"Печать невозможна, так как не заполнен документ. Сначала заполните документ информацией, а потом "
           u"повторите оперцию."_s;
}

QString PrintStoreDocument(
    Session& session, const StoreDocumentPrint& document, const std::function<bool(const QString&)>& openSaved)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    const StoreDocumentGrid grid = StoreDocumentGridOf(document.kind);
    if (!db || grid.kindWord.isEmpty())
        return {};
    if (document.lines.isEmpty()) {
        prompt.message(EmptyDocumentText(), Prompt::Icon::Warning);
        return {};
    }
    const bool writeOff = document.kind == W::WriteOffs;
    // A write-off prints its stored lines: a document not yet stored has none to print.
    if (writeOff && document.id <= 0) {
        prompt.message(u"Печать невозможна, так как документ не сохранен. Сохраните документ, а потом повторите "
                       u"операцию."_s,
            Prompt::Icon::Warning);
        return {};
    }

    const QString title = u"Документ "_s + grid.kindWord;
    const TemplateCheck check = CheckReportTemplate(prompt, session.folder, title, {}, ReportKind::StoreDocument);
    if (check == TemplateCheck::Cancelled)
        return {};

    Rules rules(*db, session.settings);
    QList<PrintedLine> lines;
    if (writeOff) {
        const auto stored = writeOffLines(*db, document.id, rules);
        if (!stored) {
            return PrintReadFailed(prompt, ReportKind::StoreDocument, u"строки документа"_s);
        }
        lines = *stored;
    } else {
        lines = listLines(document, rules);
    }

    std::unique_ptr<sheets::Workbook> book = StartReportWorkbook(prompt,
        check == TemplateCheck::Found ? ReportTemplatePath(session.folder, title) : QString(),
        ReportKind::StoreDocument);
    if (!book)
        return {};
    sheets::Worksheet& sheet = book->activeSheet();

    // The header.
    // Without the organisation's row the template's cell stays as it is.
    if (const QString organisation = PlainForm::organisation(*db); !organisation.isEmpty())
        sheet.setValue(grid.organisationRow, 2, QVariant(u'\'' + organisation));
    if (document.kind == W::Receipts || writeOff)
        sheet.setValue(3, 30, QVariant(u'\'' + PlainForm::directorName(*db)));
    sheet.setValue(grid.numberRow, DateColumn, document.date);
    sheet.setValue(grid.numberRow, NumberColumn, QVariant(u'\'' + document.number));
    // Every page names the document: a loose second page is told by its number and date.
    sheets::NameEveryPage(sheet, title, document.number, document.date);
    if (document.kind == W::Orders)
        sheet.setValue(15, 2, QVariant(u'\'' + sheet.text(15, 2) + document.supplier));
    else if (document.kind == W::Receipts)
        sheet.setValue(20, 9, QVariant(u'\'' + document.supplier));

    // The line rows.
    const int base = grid.baseRow;
    MoneyTotal total;
    double totalQuantity = 0;
    // Quantities of different units are never added: such a list's total has no quantity.
    bool oneUnit = true;
    const int n = static_cast<int>(lines.size());
    // The rows of every line at once: a row inserted per line would move every row and merge below it again.
    // Rows that cannot be inserted are written over, as the template has them.
    if (n > 0)
        static_cast<void>(sheet.insertRows(base + 1, n));
    for (int i = 1; i <= n; ++i) {
        const PrintedLine& line = lines.at(i - 1);
        const int row = base + i;
        openLineRow(sheet, row, writeOff, line.name);
        sheet.setHorizontalAlignment(sheets::Range::cell(row, NameColumn), sheets::HAlign::Left);
        sheet.setVerticalAlignment(sheets::Range::cell(row, NameColumn), sheets::VAlign::Center);
        sheet.setValue(row, UnitColumn, line.unit);
        // The list's price text is printed as the number it reads, in the format of a price.
        std::optional<double> price = line.price.toDouble();
        if (line.price.typeId() == QMetaType::QString) {
            const QString typed = line.price.toString().remove(u' ').remove(QChar(0xA0));
            bool point = false;
            const double read = typed.toDouble(&point);
            price = point ? std::optional<double>(read) : TypedNumbers::regionalNumber(typed);
        }
        sheet.setValue(row, PriceColumn, price ? QVariant(*price) : line.price);
        sheet.setNumberFormat(sheets::Range::cell(row, PriceColumn), PriceFormat);
        sheet.setValue(row, SumColumn, line.sum);
        sheet.setNumberFormat(sheets::Range::cell(row, SumColumn), MoneyFormat);
        if (writeOff) {
            sheet.setValue(row, TextQuantityColumn, line.quantity);
            sheet.setValue(row, QuantityColumn, QVariant(u'\'' + line.reason));
            // A reason longer than its block wraps there too, the row as tall as the longer of its texts.
            sheets::WrapToHold(sheet, { row, QuantityColumn, row, ReasonLastColumn });
        } else {
            sheet.setValue(row, QuantityColumn, line.quantity);
            // Every row but the last lets its figures wrap.
            if (i < n) {
                for (const int column : { QuantityColumn, UnitColumn, PriceColumn, SumColumn })
                    sheet.setWrap(sheets::Range::cell(row, column), true);
            }
        }
        total.add(line.sum);
        totalQuantity += line.quantity;
        oneUnit = oneUnit && line.unit == lines.first().unit;
    }

    // The line table's captions, the base row of the template, head every page of a long document; a
    // template that names rows of its own to repeat keeps them.
    if (check == TemplateCheck::Found && sheet.pageSetup().titleFirstRow == 0) {
        sheet.pageSetup().titleFirstRow = base;
        sheet.pageSetup().titleLastRow = base;
    }

    const double totalSum = total.value();
    // Frames and totals.
    if (n > 0)
        sheets::ExcelBorders(sheet, { base + 1, NameColumn, base + n, LastColumn });
    for (const int row : { base + n + 1, base + n + 2 }) {
        sheet.setValue(row, SumColumn, totalSum);
        sheet.setNumberFormat(sheets::Range::cell(row, SumColumn), MoneyFormat);
        sheet.setValue(row, QuantityColumn, oneUnit ? QVariant(totalQuantity) : QVariant());
    }
    const std::optional<QString> words = AmountInWords(*db, totalSum, true);
    if (writeOff) {
        const QString currency
            = LookupValue(db, u"SELECT shnamev FROM valuta WHERE status = -1"_s, u"shnamev"_s).text();
        sheet.setValue(base + n + 5, 18,
            QVariant(u'\'' + QString::number(totalSum, 'f', 2).replace(u'.', u',') + u' ' + currency));
        if (words)
            sheet.setValue(base + n + 5, 29, QVariant(u'\'' + *words));
    } else if (words) {
        sheet.setValue(base + n + 9, 7, QVariant(u'\'' + *words));
    }

    // The pages down: the totals, the sum in words and the signatures go over with the last two lines, so
    // that no page holds them alone.
    sheets::RowPages pages;
    pages.first = base + 1;
    pages.last = sheet.lastRow();
    pages.width = LastColumn;
    const int closing = std::max(base + 1, base + n - 1);
    pages.blockEnd = [&](int row) { return row >= closing ? pages.last : row; };
    // A document a little taller than a page prints smaller, still readable, on one; tall heads print
    // smaller rather than alone. A hundredth above the readable scale, at which LibreOffice sets the text a
    // little smaller.
    sheets::FewestPagesDown(sheet, LastColumn, pages.first, pages.last, sheets::ReadableScale + 0.01);
    pages.readable = sheets::ReadableScale + 0.01;
    pages.room = sheets::PageRoom(sheet, LastColumn);
    sheets::BreakRowsDown(sheet, pages);

    const QString folder = ReportResultsFolder(session.folder);
    const QString baseName = title + u" №"_s + QString(document.number).replace(u'/', u' ') + u" от "_s
        + document.date.toString(u"dd.MM.yyyy"_s);
    const QString fileName = FirstFreeResultName(folder, baseName);
    if (!SaveReport(prompt, *book, folder, fileName, ReportKind::StoreDocument, openSaved))
        return {};
    return QDir(folder).filePath(fileName);
}
