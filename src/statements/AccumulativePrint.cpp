#include "statements/AccumulativePrint.h"

#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "printing/ReportConvention.h"
#include "printing/SignatureSource.h"
#include "reference/PlainForm.h"
#include "sheets/ExcelBorders.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;
using sheets::Range;

namespace {

// Where the statutory forms' templates take the values (see their descriptions).
constexpr int OkudValueColumn = 3;
constexpr int OkudCodeColumn = 6;
constexpr int OkudTableRow = 10;

QString dayText(const QDate& date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

class StatementSheet {
public:
    StatementSheet(sheets::Worksheet& sheet, const AccumulativeStatementData& data, bool expense, int moneyDigits)
        : m_sheet(sheet)
        , m_data(data)
        , m_expense(expense)
        , m_digits(moneyDigits)
    {
    }

    // The table from `top` down: captions, a row per document (with the day's running total after the
    // last document of each day when asked), and the three rows of totals. The next free row.
    int write(int top, bool runningTotals)
    {
        captions(top);
        int row = top + 1;
        int number = 0;
        const auto days = runningTotals ? AccumulativeRunningTotals(m_data) : std::vector<AccumulativeDayTotal>();
        auto day = days.cbegin();
        for (int r = 0; r < static_cast<int>(m_data.rows.size()); ++r) {
            const AccumulativeRow& document = m_data.rows[r];
            ++row;
            m_sheet.setValue(row, 1, ++number);
            m_sheet.setValue(row, 2, document.date);
            PlainForm::text(m_sheet, row, 3, document.document);
            if (!m_expense)
                PlainForm::text(m_sheet, row, 4, document.supplier);
            figures(row, document.quantities, document.sum);
            if (day != days.cend() && day->lastRow == r) {
                ++row;
                PlainForm::text(m_sheet, row, 3, u"Нарастающий итог на "_s + dayText(day->date));
                figures(row, day->quantities, day->sum);
                m_sheet.setBold({ row, 1, row, lastColumn() }, true);
                ++day;
            }
        }
        const int totals = row + 1;
        const QStringList words { u"Итого количество"_s, u"Цена за единицу"_s, u"Итого сумма"_s };
        for (int i = 0; i < words.size(); ++i) {
            m_sheet.merge({ totals + i, 1, totals + i, firstProduct() - 1 });
            PlainForm::text(m_sheet, totals + i, 1, words[i]);
        }
        for (int c = 0; c < static_cast<int>(m_data.products.size()); ++c) {
            const AccumulativeProduct& p = m_data.products[c];
            const int column = firstProduct() + c;
            m_sheet.setValue(totals, column, quantity(p.quantity));
            m_sheet.setValue(totals + 1, column, p.quantity != 0 ? money(p.sum / p.quantity) : 0.0);
            m_sheet.setValue(totals + 2, column, money(p.sum));
        }
        m_sheet.setValue(totals + 2, lastColumn(), money(m_data.sum));
        m_sheet.setBold({ totals, 1, totals + 2, lastColumn() }, true);
        sheets::ExcelBorders(m_sheet, { top, 1, totals + 2, lastColumn() });
        widths();
        return totals + 3;
    }

    int lastColumn() const { return firstProduct() + static_cast<int>(m_data.products.size()); }

private:
    int firstProduct() const { return m_expense ? 4 : 5; }

    static double quantity(double x) { return Rounding::roundEven(x, 3); }
    double money(double x) const { return Rounding::roundEven(x, m_digits); }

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
        m_sheet.setRowHeight(top, 110);
    }

    void figures(int row, const std::vector<double>& quantities, double sum)
    {
        for (int c = 0; c < static_cast<int>(quantities.size()); ++c)
            if (quantities[c] != 0)
                m_sheet.setValue(row, firstProduct() + c, quantity(quantities[c]));
        m_sheet.setValue(row, lastColumn(), money(sum));
    }

    void widths()
    {
        m_sheet.setColumnWidth(1, 5);
        m_sheet.setColumnWidth(2, 11);
        m_sheet.setColumnWidth(3, 32);
        if (!m_expense)
            m_sheet.setColumnWidth(4, 20);
        for (int c = firstProduct(); c < lastColumn(); ++c)
            m_sheet.setColumnWidth(c, 9);
        m_sheet.setColumnWidth(lastColumn(), 12);
    }

    sheets::Worksheet& m_sheet;
    const AccumulativeStatementData& m_data;
    bool m_expense;
    int m_digits;
};

// The header of the statutory form: the period, the date, the institution and its codes, the structural
// unit, the materially responsible person and the store.
void fillOkudHeader(sheets::Worksheet& sheet, Database& db, const AccumulativeRequest& request, const QString& store)
{
    QString institution, unit, okpo, responsible;
    static_cast<void>(Sql::forEachRow(
        db, u"SELECT Naim, struktur, okpo, famMat, ImMat, OtchMat FROM INF LIMIT 1"_s, {}, [&](const QSqlQuery& q) {
            institution = PlainForm::organisation(db);
            unit = q.value(1).toString();
            okpo = q.value(2).toString();
            responsible = sheets::SignerName(q.value(3), q.value(4), q.value(5));
        })); // without the organisation's row the form keeps its blanks
    PlainForm::text(sheet, 2, OkudValueColumn, ReportingPeriodText(request.from, request.to));
    sheet.setValue(3, OkudCodeColumn, request.to);
    PlainForm::text(sheet, 4, OkudValueColumn, institution);
    PlainForm::text(sheet, 4, OkudCodeColumn, okpo);
    PlainForm::text(sheet, 5, OkudValueColumn, unit);
    PlainForm::text(sheet, 6, OkudValueColumn, responsible);
    PlainForm::text(sheet, 7, OkudValueColumn, store);
}

// "Исполнитель" with the lines for the position, the signature and the name, and the date line.
void okudSigner(sheets::Worksheet& sheet, int row, const QString& name)
{
    PlainForm::text(sheet, row, 1, u"Исполнитель"_s);
    sheet.merge({ row, 1, row, 2 });
    // The small captions run to the right of their narrow columns.
    for (const int c : { 3, 4, 5 }) {
        PlainForm::text(sheet, row, c, u"________________"_s);
        sheet.setFontSize(Range::cell(row + 1, c), 7);
    }
    if (!name.isEmpty())
        PlainForm::text(sheet, row, 5, name);
    PlainForm::text(sheet, row + 1, 3, u"(должность)"_s);
    PlainForm::text(sheet, row + 1, 4, u"(подпись)"_s);
    PlainForm::text(sheet, row + 1, 5, u"(расшифровка подписи)"_s);
    PlainForm::text(sheet, row + 3, 1, u"\"____\" _______________ 20___ г."_s);
    sheet.merge({ row + 3, 1, row + 3, 3 });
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

QString PrintAccumulativeStatement(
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
    QString templatePath;
    if (form == AccumulativeForm::Okud) {
        const QString name = AccumulativeOkudTemplate(request.expense);
        if (!RequireReportTemplate(prompt, session.folder, name, ReportKind::StockReport))
            return {};
        templatePath = ReportTemplatePath(session.folder, name);
    }
    const auto data = ReadAccumulativeStatement(*db, request);
    if (!data)
        return PrintReadFailed(prompt, ReportKind::StockReport, u"документы склада"_s);
    if (data->rows.empty()) {
        prompt.message(request.expense ? u"За выбранный период нет проведенных документов расхода с этого склада."_s
                                       : u"За выбранный период нет проведенных документов прихода на этот склад."_s,
            Prompt::Icon::Information);
        return {};
    }

    const QString title = AccumulativeTitle(request.expense, form);
    std::unique_ptr<sheets::Workbook> book;
    int row = 0;
    if (form == AccumulativeForm::Okud) {
        book = StartReportWorkbook(prompt, templatePath, ReportKind::StockReport);
        if (!book)
            return {}; // a template that cannot be read: said, and the form not made
        fillOkudHeader(book->activeSheet(), *db, request, storeName);
        row = OkudTableRow;
    } else {
        book = PlainForm::newForm(prompt, ReportKind::StockReport);
        sheets::Worksheet& sheet = book->activeSheet();
        row = PlainForm::heading(sheet, *db, 6, title);
        // A long title over a narrow table runs on to the right rather than being cut at both ends.
        sheet.unmerge({ 3, 1, 3, 6 });
        sheet.setHorizontalAlignment(Range::cell(3, 1), sheets::HAlign::Left);
        PlainForm::line(sheet, row++, 6, u"Склад: "_s + storeName);
        PlainForm::line(sheet, row++, 6, u"Период: "_s + PeriodText(request.from, request.to));
        ++row;
    }
    sheets::Worksheet& sheet = book->activeSheet();
    StatementSheet table(sheet, *data, request.expense, session.RoundingDigits);
    row = table.write(row, form == AccumulativeForm::RunningTotal) + 1;
    const auto signers = ReadSignerNames(db);
    if (form == AccumulativeForm::Okud) {
        // The codes stand in a column the table may have narrowed for a product.
        sheet.setColumnWidth(OkudCodeColumn, std::max(sheet.columnWidth(OkudCodeColumn), 12.0));
        for (const int codeRow : { 3, 4 })
            sheet.widenToFit(codeRow, OkudCodeColumn);
        okudSigner(sheet, row, signers ? signers->accountant : QString());
    } else {
        PlainForm::setupPage(sheet, true);
        // The role runs over the narrow first columns; the line and the name follow the document column.
        for (const auto& [role, name] :
            { std::pair { u"Материально ответственное лицо"_s, signers ? signers->responsible : QString() },
                std::pair { u"Бухгалтер"_s, signers ? signers->accountant : QString() } }) {
            PlainForm::text(sheet, row, 1, role);
            PlainForm::text(sheet, row, 4, u"________________ "_s + name);
            row += 2;
        }
    }
    return PlainForm::save(session, *book, title + u' ' + storeName + u' ' + PeriodText(request.from, request.to),
        ReportKind::StockReport);
}
