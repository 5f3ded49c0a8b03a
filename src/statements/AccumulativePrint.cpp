#include "statements/AccumulativePrint.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "money/Money.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/NumberText.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/WholeFigures.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "statements/StatementData.h"
#include "statements/StockStatementsForm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;
using sheets::Range;

namespace {

// Where the statutory forms' templates take the values (see their descriptions).
constexpr int OkudValueColumn = 3;
constexpr int OkudCodeColumn = 6;
constexpr int OkudTableRow = 10;
// Where the plain statement's table begins under its heading: the organisation, the title, the store, the period.
constexpr int PlainTableRow = 8;

// A large statement's figures take hundreds of megabytes in many small pieces, which the allocator keeps
// for the process once they are freed: they are handed back to the system.
void handBackMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QString dayText(const QDate& date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

// A large statement takes seconds: its progress is shown in hundredths, reading up to 10, the table
// up to 40, and saving the rest (its figures, written to the file a row at a time).
constexpr int ProgressRead = 10;
constexpr int ProgressTable = 40;
constexpr int ProgressAll = 100;

// The height of the products' turned names, points.
constexpr double NamesHeight = 110;

class StatementSheet {
public:
    // `runningTotals`: the day's running total after the last document of each day.
    StatementSheet(sheets::Worksheet& sheet, const AccumulativeStatementData& data, bool expense, bool runningTotals,
        Prompt& prompt)
        : m_sheet(sheet)
        , m_data(data)
        , m_expense(expense)
        , m_prompt(prompt)
    {
        // The days' money per product is printed nowhere: only their quantities and whole money are added.
        if (runningTotals)
            m_days = AccumulativeRunningTotals(m_data, false);
        for (const AccumulativeProduct& p : m_data.products)
            m_averaged = m_averaged || price(p).averaged;
    }

    // The table from `top` down: captions, a row per document (with the day's running total after the
    // last document of each day when asked), and the three rows of totals. The next free row.
    int write(int top)
    {
        captions(top);
        auto day = m_days.cbegin();
        const int rows = static_cast<int>(m_data.rows.size());
        m_firstRow = top + 2;
        m_lines.clear();
        m_lines.reserve(m_data.rows.size() + m_days.size());
        int row = top + 1;
        int number = 0;
        int shown = ProgressRead;
        for (int r = 0; r < rows; ++r) {
            if (const int step = ProgressRead + (ProgressTable - ProgressRead) * r / rows; step != shown) {
                shown = step;
                m_prompt.progress(step, ProgressAll);
            }
            const AccumulativeRow& document = m_data.rows[r];
            ++row;
            m_lines.push_back(r);
            m_sheet.setValue(row, 1, ++number);
            m_sheet.setValue(row, 2, document.date);
            PlainForm::text(m_sheet, row, 3, document.document);
            if (!m_expense) {
                PlainForm::text(m_sheet, row, 4, document.supplier);
                // A long name takes more lines of its column rather than being cut at the next one.
                PlainForm::wrapOver(m_sheet, row, 4, 4);
            }
            if (day != m_days.cend() && day->lastRow == r) {
                ++row;
                m_lines.push_back(-1 - static_cast<int>(day - m_days.cbegin()));
                PlainForm::text(m_sheet, row, 3, u"Нарастающий итог на "_s + dayText(day->date));
                m_sheet.setBold({ row, 1, row, firstProduct() - 1 }, true);
                ++day;
            }
        }
        const int totals = row + 1;
        m_totals = totals;
        // The figures of the rows, a column per product and the money: a large statement's millions of
        // framed cells are made as the workbook is written, a row at a time. A template holding cells
        // where they go has them made in the sheet, over what it holds.
        const Range figures { m_firstRow, firstProduct(), totals - 1, lastColumn() };
        m_frame = { top, 1, totals + 2, lastColumn() };
        // The formats of the streamed cells are all made now: the workbook is not changed while it is written.
        for (const bool total : { false, true })
            for (const int column : { firstProduct(), lastColumn() })
                static_cast<void>(figureStyle(0, column, total));
        if (!m_sheet.streamCells(figures, [this](int at, std::vector<sheets::StreamedCell>& cells) {
                figuresRow(at, cells, false);
                const int step = ProgressTable
                    + (ProgressAll - ProgressTable) * (at - m_firstRow) / static_cast<int>(m_lines.size());
                if (step != m_shown)
                    m_prompt.progress(m_shown = step, ProgressAll);
            })) {
            std::vector<sheets::StreamedCell> cells;
            for (int r = figures.top; r <= figures.bottom; ++r) {
                cells.clear();
                figuresRow(r, cells, true);
                for (const sheets::StreamedCell& c : cells) {
                    sheets::Cell* cell = m_sheet.editCell(r, c.column);
                    cell->style = c.style;
                    if (!c.blank) {
                        cell->formula.reset();
                        cell->value = c.number;
                    }
                }
            }
        }
        const QStringList words { u"Итого количество"_s, u"Цена за единицу"_s, u"Итого сумма"_s };
        for (int i = 0; i < words.size(); ++i) {
            m_sheet.merge({ totals + i, 1, totals + i, firstProduct() - 1 });
            PlainForm::text(m_sheet, totals + i, 1, words[i]);
        }
        for (int c = 0; c < static_cast<int>(m_data.products.size()); ++c) {
            const AccumulativeProduct& p = m_data.products[c];
            const int column = firstProduct() + c;
            m_sheet.setValue(totals, column, quantity(p.quantity));
            const StatementPrice unit = price(p);
            m_sheet.setValue(totals + 1, column, unit.price);
            m_sheet.setNumberFormat(Range::cell(totals + 1, column), unit.numberFormat());
            m_sheet.setValue(totals + 2, column, money(p.sum));
        }
        m_sheet.setValue(totals + 2, lastColumn(), money(m_data.sum));
        // Money shows its kopecks: the documents' sums and the sums per product (the rows' figures have
        // theirs from figuresRow, the prices theirs above).
        m_sheet.setNumberFormat({ totals, lastColumn(), totals + 2, lastColumn() }, MoneyFormat);
        m_sheet.setNumberFormat({ totals + 2, firstProduct(), totals + 2, lastColumn() }, MoneyFormat);
        m_sheet.setBold({ totals, 1, totals + 2, lastColumn() }, true);
        sheets::ExcelBorders(m_sheet, m_frame, &figures);
        return totals + 3;
    }

    // The running totals and the table's rows go once the workbook is written: a year's totals take tens
    // of megabytes. Nothing of the table is asked after.
    void release()
    {
        std::vector<AccumulativeDayTotal>().swap(m_days);
        std::vector<int>().swap(m_lines);
    }

    // The first of the three rows of totals (after write()).
    int totalsRow() const { return m_totals; }
    // The height of the table as it runs down the pages, nearly, points at full size: the captions, the
    // documents (a receipt's long supplier on the lines it wraps to in its column), the days' running
    // totals and the totals.
    double height() const
    {
        return m_namesHeight + 4 * PlainForm::LineHeight + rowsHeight(m_data.rows.size() + m_days.size());
    }
    int lastColumn() const { return firstProduct() + static_cast<int>(m_data.products.size()); }
    // Some product's price per unit is the average of several.
    bool averaged() const { return m_averaged; }
    int firstProduct() const { return m_expense ? 4 : 5; }

    // The columns' widths and the height of the products' names: set before the table is written, as they
    // decide its pages across. `above`: the height of the rows above the table, points at full size.
    void widths(double above)
    {
        m_sheet.setColumnWidth(1, 5);
        m_sheet.setColumnWidth(2, 11);
        m_sheet.setColumnWidth(3, 32);
        if (!m_expense)
            m_sheet.setColumnWidth(4, 20);
        // A product's upright name breaks between words: the row is as tall as the longest word of them all,
        // up to the room a page leaves it (a longer word breaks inside itself), and each product's column as
        // wide as its name's lines.
        const double size = m_sheet.workbook().defaultFontSize();
        const double tallest = std::max(NamesHeight, namesRoom(above));
        for (const AccumulativeProduct& p : m_data.products)
            m_namesHeight
                = std::max(m_namesHeight, sheets::TurnedTextRoom(p.name, 0, size, true, NamesHeight, tallest).height);
        // The rows' figures are streamed as the workbook is written, past the save's fitting of figures to their
        // cells: a column is as wide as the widest of them too (a running total's in bold). The totals under them
        // are in the sheet, fitted as it is saved.
        const std::vector<double> figures = streamedWidths();
        for (int c = firstProduct(); c < lastColumn(); ++c) {
            const QString& name = m_data.products[static_cast<size_t>(c - firstProduct())].name;
            m_sheet.setColumnWidth(c,
                std::max({ 9.0, sheets::TurnedTextRoom(name, 0, size, true, m_namesHeight, m_namesHeight).width,
                    figures[static_cast<size_t>(c - firstProduct())] }));
        }
        m_sheet.setColumnWidth(lastColumn(), std::max(12.0, figures.back()));
    }

private:
    static double quantity(double x) { return Rounding::roundEven(x, 3); }
    static double money(double x) { return RoundToKopeck(x); }
    static StatementPrice price(const AccumulativeProduct& p)
    {
        return LotsOrAveragePrice(p.onePrice, { { p.sum, p.quantity } });
    }

    // The height of the table's first `count` rows under its captions, nearly, points at full size: the
    // documents (a receipt's long supplier on the lines it wraps to in its column) and the days' running totals.
    double rowsHeight(size_t count) const
    {
        const double line = m_sheet.workbook().defaultFontSize() * 1.3;
        const double room = m_expense ? 0 : 0.85 * m_sheet.columnWidth(4);
        double height = 0;
        auto day = m_days.cbegin();
        for (size_t r = 0, rows = 0; r < m_data.rows.size() && rows < count; ++r, ++rows) {
            const double lines = room > 0 ? std::ceil(m_data.rows[r].supplier.size() / room) : 1;
            height += lines > 1 ? lines * line + 2 : PlainForm::LineHeight;
            if (day != m_days.cend() && day->lastRow == static_cast<int>(r) && ++rows < count) {
                height += PlainForm::LineHeight;
                ++day;
            }
        }
        return height;
    }

    // The height the products' upright names may take, points at full size: what a page at the readable scale
    // leaves under the rows `above` the table, the units, the table's first three rows (a statement of a few
    // documents prints on one page, and no page holds one row alone), the totals, the note and the signatures.
    double namesRoom(double above) const
    {
        const double page = 0.97 * sheets::PrintableAreaOf(m_sheet.pageSetup()).height / (sheets::ReadableScale + 0.01);
        const double rows = rowsHeight(3);
        // The units' line, the three totals, the note's lines with a blank row, the signatures with their
        // captions and the blank rows around them, and a line to spare for the rows the printing program
        // sets a little taller than counted.
        const double units = m_sheet.workbook().defaultFontSize() * 1.3 + 2;
        const double closing = units + (3 + (m_averaged ? 7 : 0) + 8) * PlainForm::LineHeight;
        return page - above - rows - closing;
    }

    // The width each column of figures needs for the widest figure streamed into it, characters of the default
    // font: the products' columns, then the money's. Each figure is measured by the text its cell shows
    // (displayText, as the save's check of the figures measures it); a figure whose count of characters cannot
    // pass the widest met in its column is not set out as text, as a statement of a year meets millions of them.
    std::vector<double> streamedWidths() const
    {
        const size_t columns = m_data.products.size() + 1;
        // The figures' cells take the font of the workbook's first format (figureStyle).
        const double size = m_sheet.workbook().style(0).fontSize;
        // By column, in the rows' font and in a running total's bold: the widest shown so far.
        std::vector<double> plain(columns, 0);
        std::vector<double> bold(columns, 0);
        // The width of a text of `halves` half characters, plain and bold: what no figure counted at that many
        // can pass. A count is at most 21 characters.
        std::array<std::array<double, 64>, 2> bounds {};
        const auto bound = [&](double length, bool isBold) {
            const auto halves = static_cast<size_t>(std::clamp(std::ceil(length * 2), 1.0, 63.0));
            double& known = bounds[isBold ? 1 : 0][halves];
            if (known == 0)
                known = sheets::ShownFigureWidth(m_sheet,
                    QString(static_cast<qsizetype>(halves / 2), u'0') + (halves % 2 != 0 ? u","_s : QString()), size,
                    isBold);
            return known;
        };
        const auto meet = [&](double& widest, double figure, bool money, bool isBold) {
            if (bound(mostLength(figure, money), isBold) <= widest)
                return;
            const QString shown = sheets::displayText(figure, money ? MoneyFormat : QString());
            widest = std::max(widest, sheets::ShownFigureWidth(m_sheet, shown, size, isBold));
        };
        // A quantity as its cell shows it; a blank cell for none.
        const auto quantityMet = [&](double& widest, double figure, bool isBold) {
            if (const double shown = quantity(figure); shown != 0)
                meet(widest, shown, false, isBold);
        };
        for (const AccumulativeRow& row : m_data.rows) {
            for (const auto& [c, figure] : row.quantities.moved())
                quantityMet(plain[static_cast<size_t>(c)], figure, false);
            meet(plain.back(), money(row.sum), true, false);
        }
        for (const AccumulativeDayTotal& day : m_days) {
            for (size_t c = 0; c < day.quantities.size(); ++c)
                quantityMet(bold[c], day.quantities[c], true);
            meet(bold.back(), money(day.sum), true, true);
        }
        std::vector<double> widths(columns, 0);
        for (size_t c = 0; c < columns; ++c)
            widths[c] = std::max(plain[c], bold[c]);
        return widths;
    }

    // The most characters a figure's shown text may take, a decimal comma half of one: a quantity to the gram
    // (its decimals as it has them), or `money` with its kopecks; a spreadsheet shows fewer digits of a large
    // quantity, in powers of ten from 10^10 on (a sign, ten digits, a comma and "E+" with the power's digits).
    static double mostLength(double figure, bool money)
    {
        const double size = std::fabs(figure);
        // Counted against the powers of ten, as a statement of a year meets millions of figures.
        static constexpr double Powers[] { 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
            1e15 };
        const auto digits = [](double whole) {
            int count = 1;
            while (count <= 15 && whole >= Powers[count - 1])
                ++count;
            return static_cast<double>(count);
        };
        const double sign = figure < 0 ? 1 : 0;
        if (money)
            return sign + digits(std::floor(std::round(size * 100) / 100)) + 2.5;
        const double thousandths = std::round(size * 1000);
        const double whole = std::floor(thousandths / 1000);
        const auto fraction = static_cast<qint64>(thousandths - whole * 1000);
        const int decimals = fraction == 0 ? 0 : fraction % 100 == 0 ? 1 : fraction % 10 == 0 ? 2 : 3;
        const double positional = sign + digits(whole) + decimals + (decimals > 0 ? 0.5 : 0);
        return size >= 1e10 ? std::max(positional, sign + 15.5) : positional;
    }

    void captions(int top)
    {
        QStringList fixed { u"№ п/п"_s, u"Дата"_s, u"Документ"_s };
        if (!m_expense)
            fixed << u"Поставщик"_s;
        PlainForm::captions(m_sheet, top, 1, fixed);
        for (int c = 1; c < firstProduct(); ++c)
            m_sheet.merge({ top, c, top + 1, c });
        for (int c = 0; c < static_cast<int>(m_data.products.size()); ++c) {
            const AccumulativeProduct& p = m_data.products[c];
            PlainForm::captions(m_sheet, top, firstProduct() + c, { p.name });
            PlainForm::captions(m_sheet, top + 1, firstProduct() + c, { p.unit });
        }
        if (!m_data.products.empty())
            m_sheet.setOrientation({ top, firstProduct(), top, lastColumn() - 1 }, 90);
        PlainForm::captions(m_sheet, top, lastColumn(), { u"Сумма, руб."_s });
        m_sheet.merge({ top, lastColumn(), top + 1, lastColumn() });
        m_sheet.setRowHeight(top, m_namesHeight);
        // The columns were made for the names (widths()): the names read whole, a word broken only where it is
        // taller than the row may be.
        if (!m_data.products.empty())
            sheets::FitTurnedCaptions(m_sheet, { top, firstProduct(), top, lastColumn() - 1 }, m_namesHeight);
        // A unit of several words ("пачка 100 г") takes the lines it needs within its product's column.
        sheets::FitCaptions(m_sheet, { top + 1, firstProduct(), top + 1, lastColumn() - 1 });
    }

    // The figures of a row of the table (a document's, or a day's running total): a framed cell per
    // product, with its quantity when it moved, and the money; a running total's in bold. `overHeld`: over
    // the formats the sheet holds there.
    void figuresRow(int row, std::vector<sheets::StreamedCell>& cells, bool overHeld)
    {
        const int line = m_lines[static_cast<size_t>(row - m_firstRow)];
        const bool total = line < 0;
        const int products = static_cast<int>(m_data.products.size());
        cells.reserve(static_cast<size_t>(products) + 1);
        // A cell per product: blank, or the quantity moved. Over no template's format every product's
        // cell of the row has the same.
        const int plainStyle = figureStyle(0, firstProduct(), total);
        const auto put = [&](int c, double figure) {
            const int column = firstProduct() + c;
            const int style = overHeld ? figureStyle(heldStyle(row, column), column, total) : plainStyle;
            if (figure != 0)
                cells.push_back({ column, style, false, quantity(figure) });
            else
                cells.push_back({ column, style, true, 0 });
        };
        double sum = 0;
        if (total) {
            const AccumulativeDayTotal& day = m_days[static_cast<size_t>(-1 - line)];
            for (int c = 0; c < products; ++c)
                put(c, day.quantities[static_cast<size_t>(c)]);
            sum = day.sum;
        } else {
            // A document's row holds the products it moved only.
            const AccumulativeRow& document = m_data.rows[static_cast<size_t>(line)];
            auto moved = document.quantities.moved().cbegin();
            const auto end = document.quantities.moved().cend();
            for (int c = 0; c < products; ++c) {
                const bool met = moved != end && moved->first == c;
                put(c, met ? (moved++)->second : 0);
            }
            sum = document.sum;
        }
        cells.push_back({ lastColumn(), figureStyle(overHeld ? heldStyle(row, lastColumn()) : 0, lastColumn(), total),
            false, money(sum) });
    }

    int heldStyle(int row, int column) const
    {
        const sheets::Cell* held = m_sheet.cell(row, column);
        return held ? held->style : 0;
    }

    // The format of a figure's cell in `column`: over `base` (a template's format), bold in a running
    // total, the money with its kopecks, framed as a cell inside the table. Made once for each format
    // held, kind of row and kind of column.
    int figureStyle(int base, int column, bool total)
    {
        const bool sum = column == lastColumn();
        const auto key = std::tuple { base, total, sum };
        if (const auto known = m_figureStyles.find(key); known != m_figureStyles.end())
            return known->second;
        sheets::CellFormat f = m_sheet.workbook().style(base);
        if (sum)
            f.numberFormat = MoneyFormat;
        if (total)
            f.bold = true;
        const int style
            = sheets::FramedStyle(m_sheet.workbook(), m_sheet.workbook().intern(f), m_frame, m_firstRow, column);
        m_figureStyles.emplace(key, style);
        return style;
    }

    sheets::Worksheet& m_sheet;
    const AccumulativeStatementData& m_data;
    bool m_expense;
    Prompt& m_prompt;
    // Some product's price per unit is the average of several.
    bool m_averaged = false;
    // The height of the products' upright names, points: at least NamesHeight.
    double m_namesHeight = NamesHeight;
    std::vector<AccumulativeDayTotal> m_days;
    // By row of the table from m_firstRow: the document's index, or -1 - the day's for a running total.
    std::vector<int> m_lines;
    int m_firstRow = 0;
    int m_totals = 0;
    int m_shown = ProgressTable; // the progress shown while the figures are written
    sheets::Range m_frame;
    std::map<std::tuple<int, bool, bool>, int> m_figureStyles;
};

// Hides the progress however the print ends.
struct ProgressShown {
    Prompt& prompt;
    ~ProgressShown() { prompt.progress(0, 0); }
};

// The header of the statutory form: the period, the date, the institution and its codes, the structural
// unit, the materially responsible person and the store.
void fillOkudHeader(sheets::Worksheet& sheet, Database& db, const AccumulativeRequest& request, const QString& store)
{
    // Without the organisation's row the form keeps its blanks.
    const StockStatementsForm::Institution i = StockStatementsForm::ReadInstitution(db);
    PlainForm::text(sheet, 2, OkudValueColumn, ReportingPeriodText(request.from, request.to));
    sheet.setValue(3, OkudCodeColumn, request.to);
    PlainForm::text(sheet, 4, OkudCodeColumn, i.okpo);
    // A long name wraps within the room left of the codes' captions.
    for (const auto& [row, value] :
        { std::pair { 4, i.name }, std::pair { 5, i.unit }, std::pair { 6, i.responsible }, std::pair { 7, store } }) {
        PlainForm::text(sheet, row, OkudValueColumn, value);
        PlainForm::wrapOver(sheet, row, OkudValueColumn, OkudCodeColumn - 2);
    }
}

} // namespace

QString AccumulativeTitle(bool expense, AccumulativeForm form)
{
    switch (form) {
    case AccumulativeForm::Okud:
        return expense ? u"Накопительная ведомость расхода (ОКУД 0504038)"_s
                       : u"Накопительная ведомость прихода (ОКУД 0504037)"_s;
    case AccumulativeForm::RunningTotal:
        return expense ? u"Накопительная ведомость расхода продуктов нарастающим итогом"_s
                       : u"Накопительная ведомость прихода продуктов нарастающим итогом"_s;
    case AccumulativeForm::Plain:
        break;
    }
    return expense ? u"Накопительная ведомость расхода продуктов"_s : u"Накопительная ведомость прихода продуктов"_s;
}

QString AccumulativeOkudTemplate(bool expense)
{
    return expense ? u"Накопительная ведомость по расходу продуктов питания (ОКУД 0504038)"_s
                   : u"Накопительная ведомость по приходу продуктов питания (ОКУД 0504037)"_s;
}

namespace {

QString printStatement(
    Session& session, const AccumulativeRequest& request, AccumulativeForm form, const QString& storeName)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return {};
    if (request.store <= 0) {
        prompt.message(u"Выберите склад, по которому составить ведомость."_s, Prompt::Icon::Warning);
        return {};
    }
    // A store deleted meanwhile has no documents: say so rather than that none was posted.
    if (!StockStatementsForm::RequireStore(*db, prompt, request.store))
        return {};
    QString templatePath;
    if (form == AccumulativeForm::Okud) {
        const QString name = AccumulativeOkudTemplate(request.expense);
        if (!RequireReportTemplate(prompt, session.folder, name, ReportKind::StockReport))
            return {};
        templatePath = ReportTemplatePath(session.folder, name);
    }
    const ProgressShown shown { prompt };
    prompt.progress(0, ProgressAll);
    // Each document's money per product is printed nowhere (the products' totals have it summed): it is not
    // kept, as it would be nearly half of what the read holds. Nor is memory handed back here: the workbook
    // takes it up again at once, and handing back a heap freed in many small pieces costs a call to the
    // system, and a flush of every processor's page tables, for each of them.
    auto data = ReadAccumulativeStatement(*db, request, false);
    if (!data) {
        return PrintReadFailed(prompt, ReportKind::StockReport, u"документы склада"_s);
    }
    if (data->rows.empty()) {
        prompt.message(request.expense ? u"За выбранный период нет проведенных документов расхода с этого склада."_s
                                       : u"За выбранный период нет проведенных документов прихода на этот склад."_s,
            Prompt::Icon::Information);
        return {};
    }

    const QString title = AccumulativeTitle(request.expense, form);
    const bool okud = form == AccumulativeForm::Okud;
    PlainForm::Statement frame(session, true, templatePath);
    if (!frame.ok())
        return {};
    sheets::Worksheet& sheet = frame.sheet();
    prompt.progress(ProgressRead, ProgressAll);
    const bool runningTotals = form == AccumulativeForm::RunningTotal;
    StatementSheet table(sheet, *data, request.expense, runningTotals, prompt);
    // Above the table the head of the statutory form, or the plain one's lines with its title, which may wrap
    // to three lines of its 14 points within the columns repeated over pages across.
    double above = okud ? 0 : 2 * 14 * 1.3;
    for (int r = 1; r < (okud ? OkudTableRow : PlainTableRow); ++r)
        above += sheet.rowHeight(r);
    table.widths(above);
    // The codes stand in a column the table may have narrowed for a product.
    if (okud)
        sheet.setColumnWidth(OkudCodeColumn, std::max(sheet.columnWidth(OkudCodeColumn), 12.0));
    // Many products do not fit a page at a readable size: they run over pages across, the columns of
    // the documents repeated on each, each page ending after a whole product; the head (the statutory
    // form's codes) stays on the first. The pages are laid out at one fixed scale, their rows broken down
    // them below: fitted to the width, the statement would be left to the printing program, which prints it
    // smaller than readable where that saves it a page down.
    std::vector<int> ends;
    for (int c = table.firstProduct() - 1; c <= table.lastColumn(); ++c)
        ends.push_back(c);
    // Above the table the head, below it the signatures: some lines each.
    double down = table.height() + 6 * PlainForm::LineHeight;
    for (int r = 1; r < (okud ? OkudTableRow : 7); ++r)
        down += sheet.rowHeight(r);
    // A hundredth above the readable scale: at that scale itself LibreOffice sets the text a little smaller.
    const int across = sheets::BreakPagesAcross(
        sheet, 1, ends, 1, table.firstProduct() - 1, okud ? OkudCodeColumn : 0, sheets::ReadableScale + 0.01, down);
    // The title prints again with the repeated columns on each page across: there it wraps within them,
    // whole, rather than running on to be cut at the page's edge.
    const auto titleWithinRepeated = [&](int titleRow, int last) {
        if (across <= 1 || last < 1)
            return;
        const std::vector<Range> merges = sheet.merges();
        for (const Range& m : merges)
            if (m.contains(titleRow, 1))
                sheet.unmerge(m);
        sheet.setWrap(Range::cell(titleRow, 1), true);
        PlainForm::wrapOver(sheet, titleRow, 1, last);
    };
    int row = 0;
    if (okud) {
        fillOkudHeader(sheet, *db, request, storeName);
        for (const int codeRow : { 3, 4 })
            sheet.widenToFit(codeRow, OkudCodeColumn);
        titleWithinRepeated(1, std::min(table.firstProduct() - 1, OkudCodeColumn - 2));
        // Every page names the form, the store and the period: the head prints on the first only.
        sheets::NameEveryPage(
            sheet, title + u", склад: "_s + storeName + u", "_s + PlainForm::periodText(request.from, request.to));
        row = OkudTableRow;
    } else {
        const int headWidth = sheets::FirstPageLastColumn(sheet, 1, table.lastColumn());
        row = frame.heading(
            headWidth, title, { u"Склад: "_s + storeName, PlainForm::periodText(request.from, request.to) });
        // Over pages across, the head's texts are wrapped now, the columns having their widths, so that the
        // title's own layout below stays.
        if (across > 1)
            frame.wrapNow();
        // A long title over a narrow table runs on to the right rather than being cut at both ends.
        sheet.unmerge({ 3, 1, 3, headWidth });
        sheet.setHorizontalAlignment(Range::cell(3, 1), sheets::HAlign::Left);
        titleWithinRepeated(3, table.firstProduct() - 1);
    }
    // The head is written after the pages across were laid out: its texts at an edge of theirs are kept
    // whole too.
    sheets::KeepTextsWithinPages(sheet);
    const int heads = row;
    row = table.write(row) + 1;
    if (table.averaged()) {
        PlainForm::text(sheet, row, 1, AccumulativeAveragePriceNote);
        // Wrapped within the columns every page across repeats, it prints whole on each page, rather than
        // running on past them to be cut at their edge and drawn again over itself.
        PlainForm::wrapOver(sheet, row, 1, across > 1 ? table.firstProduct() - 1 : table.lastColumn());
        row += 2;
    }
    // The published forms are signed by their "Ответственный исполнитель": the store's materially
    // responsible person, whom the organisation's card names under that very caption.
    const int end = okud
        ? frame.performer(row, frame.name(PlainForm::Signer::Responsible), u"Ответственный исполнитель"_s)
        : frame.sign(row, table.lastColumn(), { PlainForm::Signer::Responsible, PlainForm::Signer::Accountant });
    // The program breaks the pages down at the scale laid out, the captions on each, the totals, the note and
    // the signatures with the last documents.
    frame.wrapNow();
    // A statement of a few documents a little taller than a page prints smaller, still readable, on one.
    sheets::FewestPagesDown(
        sheet, table.lastColumn(), heads + 2, end - 1, sheets::ReadableScale + 0.01, PlainForm::LineHeight);
    PlainForm::breakTable(sheet,
        { .headFirst = heads,
            .headLast = heads + 1,
            .last = end - 1,
            .width = table.lastColumn(),
            .closing = table.totalsRow() });
    prompt.progress(ProgressTable, ProgressAll);
    // Once the file is written the workbook and the figures go, before the saved file is told: the
    // message may stay open for long, and a year's statement holds a hundred megabytes and more.
    return frame.save(title + u' ' + storeName + u' ' + PeriodText(request.from, request.to), [&] {
        // The work is done: its progress goes with the figures, before the message says so.
        prompt.progress(0, 0);
        table.release();
        data.reset();
        handBackMemory();
    });
}

} // namespace

QString PrintAccumulativeStatement(
    Session& session, const AccumulativeRequest& request, AccumulativeForm form, const QString& storeName)
{
    const QString path = printStatement(session, request, form, storeName);
    handBackMemory();
    return path;
}
