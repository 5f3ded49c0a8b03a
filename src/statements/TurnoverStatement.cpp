#include "statements/TurnoverStatement.h"

#include "money/Money.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "statements/StockStatementsForm.h"
#include "widgets/ChoiceDialog.h"

#include <algorithm>
#include <unordered_map>

using namespace Qt::StringLiterals;
using sheets::Range;

namespace {

// The five figures in the order the statements print them.
struct Figure {
    QString caption;
    double TurnoverFigures::*quantity;
    double TurnoverFigures::*sum;
};
const Figure kFigures[] = {
    { u"Остаток на начало периода"_s, &TurnoverFigures::opening, &TurnoverFigures::openingSum },
    { u"Приход"_s, &TurnoverFigures::received, &TurnoverFigures::receivedSum },
    { u"Расход"_s, &TurnoverFigures::issued, &TurnoverFigures::issuedSum },
    { u"Списание"_s, &TurnoverFigures::writtenOff, &TurnoverFigures::writtenOffSum },
    { u"Остаток на конец периода"_s, &TurnoverFigures::closing, &TurnoverFigures::closingSum },
};

// Quantities of the row when the statement shows them, the sums rounded as a document's total.
void putFigures(sheets::Worksheet& sheet, int row, int column, const TurnoverFigures& f, const TurnoverRequest& r,
    bool withQuantities)
{
    for (const Figure& figure : kFigures) {
        if (r.quantities) {
            if (withQuantities)
                sheet.setValue(row, column, StatementQuantity(f.*figure.quantity));
            ++column;
        }
        if (r.sums)
            sheet.setValue(row, column++, StatementSum(f.*figure.sum));
    }
}

// The sums' columns of rows first..last show two decimals.
void moneyColumns(sheets::Worksheet& sheet, int first, int last, std::initializer_list<int> columns)
{
    for (const int column : columns)
        sheet.setNumberFormat({ first, column, last, column }, MoneyFormat);
}

} // namespace

void TurnoverFigures::add(const LotTurnover& lot, double toProductUnit)
{
    opening += lot.opening * toProductUnit;
    received += lot.received * toProductUnit;
    issued += lot.issued * toProductUnit;
    writtenOff += lot.writtenOff * toProductUnit;
    closing += lot.closing * toProductUnit;
    // The lots' own money, added: each row then cross-foots to the kopeck.
    openingSum = RoundToKopeck(openingSum + lot.openingSum);
    receivedSum = RoundToKopeck(receivedSum + lot.receivedSum);
    issuedSum = RoundToKopeck(issuedSum + lot.issuedSum);
    writtenOffSum = RoundToKopeck(writtenOffSum + lot.writtenOffSum);
    closingSum = RoundToKopeck(closingSum + lot.closingSum);
}

bool TurnoverFigures::empty() const
{
    return opening == 0 && received == 0 && issued == 0 && writtenOff == 0 && closing == 0 && openingSum == 0
        && receivedSum == 0 && issuedSum == 0 && writtenOffSum == 0 && closingSum == 0;
}

StatementPrice TurnoverRow::price() const
{
    const TurnoverFigures& f = figures;
    return LotsOrAveragePrice(prices.one(),
        { { f.closingSum, f.closing }, { f.openingSum, f.opening }, { f.receivedSum, f.received },
            { f.issuedSum + f.writtenOffSum, f.issued + f.writtenOff } },
        prices);
}

TurnoverGrouping::TurnoverGrouping(const StatementCatalogue& catalogue)
    : m_catalogue(catalogue)
{
}

void TurnoverGrouping::add(const LotTurnover& lot)
{
    auto slot = m_products.find(lot.product);
    if (slot == m_products.end()) {
        slot = m_products.emplace(lot.product, ProductRows {}).first;
        slot->second.unit = m_catalogue.product(lot.product).unitId;
    }
    double factor = 1;
    TurnoverRow* row = &slot->second.row;
    // Nearly every lot is kept in its product's unit; the others convert, or are shown on a row of their own.
    if (lot.unit != slot->second.unit) {
        factor = m_catalogue.toProductUnit(lot.product, lot.unit);
        if (m_catalogue.unitOfItsOwn(lot.product, lot.unit))
            row = &m_ownUnit[{ lot.product, lot.unit }];
    }
    row->figures.add(lot, factor);
    if (lot.opening != 0 || lot.received != 0 || lot.issued != 0 || lot.writtenOff != 0 || lot.closing != 0)
        row->prices.add(lot.cost / factor);
}

TurnoverStatement TurnoverGrouping::statement() const
{
    std::unordered_map<qint64, const TurnoverRow*> rows;
    std::vector<qint64> shown;
    const auto show = [&](qint64 id, const TurnoverRow& row) {
        if (row.figures.empty())
            return;
        rows.emplace(id, &row);
        shown.push_back(id);
    };
    for (const auto& [product, slot] : m_products)
        show(product, slot.row);
    for (const auto& [pair, row] : m_ownUnit)
        show(m_catalogue.rowOf(pair.first, pair.second), row);
    TurnoverStatement statement;
    // The total adds the rows' sums as they are printed.
    MoneyTotal totals[std::size(kFigures)];
    for (const qint64 id : m_catalogue.byName(shown)) {
        statement.rows.push_back(*rows.at(id));
        statement.rows.back().product = id;
        for (std::size_t i = 0; i < std::size(kFigures); ++i)
            totals[i].add(statement.rows.back().figures.*kFigures[i].sum);
    }
    for (std::size_t i = 0; i < std::size(kFigures); ++i)
        statement.total.*kFigures[i].sum = totals[i].value();
    return statement;
}

TurnoverStatement ComputeTurnover(const std::vector<LotTurnover>& lots, const StatementCatalogue& catalogue)
{
    TurnoverGrouping grouping(catalogue);
    for (const LotTurnover& lot : lots)
        grouping.add(lot);
    return grouping.statement();
}

std::optional<TurnoverStatement> ReadTurnover(Database& db, const StatementScope& scope, StatementCatalogue& catalogue)
{
    TurnoverGrouping grouping(catalogue);
    bool ownUnit = false;
    if (!ForEachLotTurnover(db, scope, [&](const LotTurnover& lot) {
            ownUnit = ownUnit || catalogue.unitOfItsOwn(lot.product, lot.unit);
            grouping.add(lot);
        }))
        return std::nullopt;
    // The rows in units of their own take a look at every lot: read only when a lot is kept in such a unit.
    if (ownUnit && !catalogue.readOwnUnitRows(db))
        return std::nullopt;
    return grouping.statement();
}

namespace {

struct TurnoverData {
    StatementCatalogue catalogue;
    TurnoverStatement statement;
};

// The statement with its names; nullopt when it cannot be made (said to the person).
std::optional<TurnoverData> readTurnover(Session& session, const StatementScope& scope)
{
    const QString what = u"движение продуктов"_s;
    auto catalogue = StockStatementsForm::ReadScopeCatalogue(session, scope, what);
    if (!catalogue)
        return std::nullopt;
    auto statement = ReadTurnover(*session.db(), scope, *catalogue);
    if (!statement) {
        PrintReadFailed(*session.prompt, ReportKind::StockReport, what);
        return std::nullopt;
    }
    return TurnoverData { std::move(*catalogue), std::move(*statement) };
}

} // namespace

std::optional<TurnoverRequest> TurnoverRequestFrom(const ChoiceResult& answer)
{
    if (!answer.DialogResult)
        return std::nullopt;
    TurnoverRequest request;
    request.scope.from = answer.DateFrom;
    request.scope.to = answer.DateTo;
    if (answer.ChosenIds[0] > 0)
        request.scope.store = answer.ChosenIds[0];
    request.sums = answer.StatementOptions.sum;
    request.quantities = answer.StatementOptions.quantity;
    return request;
}

QString PrintTurnoverStatement(Session& session, const TurnoverRequest& request)
{
    const auto data = readTurnover(session, request.scope);
    if (!data)
        return {};
    const TurnoverStatement& statement = data->statement;
    const int perFigure = (request.quantities ? 1 : 0) + (request.sums ? 1 : 0);
    const int width = 3 + 5 * perFigure;
    PlainForm::Statement frame(session, true);
    sheets::Worksheet& sheet = frame.sheet();
    int row = frame.heading(width, u"Оборотно-сальдовая ведомость"_s,
        { StockStatementsForm::storeLine(data->catalogue, request.scope.store),
            PlainForm::periodText(request.scope.from, request.scope.to) });
    // The columns first: the captions and the names wrap within them.
    sheet.setColumnWidth(1, 6);
    sheet.setColumnWidth(2, 30);
    sheet.setColumnWidth(3, 11);
    for (int c = 4; c <= width; ++c)
        sheet.setColumnWidth(c, 11);
    const int top = row;
    PlainForm::captions(sheet, top, 1, { u"№ п/п"_s, u"Продукт"_s, u"Ед. изм."_s });
    for (int c = 1; c <= 3; ++c)
        sheet.merge({ top, c, top + 1, c });
    int column = 4;
    for (const Figure& figure : kFigures) {
        PlainForm::captions(sheet, top, column, { figure.caption });
        QStringList parts;
        if (request.quantities)
            parts << u"Кол-во"_s;
        if (request.sums)
            parts << u"Сумма, руб."_s;
        PlainForm::captions(sheet, top + 1, column, parts);
        sheet.merge({ top, column, top, column + perFigure - 1 });
        column += perFigure;
    }
    // Each caption's row as tall as its lines.
    sheets::FitCaptions(sheet, { top, 1, top + 1, width });
    row = top + 1;
    int number = 0;
    for (const TurnoverRow& r : statement.rows) {
        ++row;
        const StatementProduct& product = data->catalogue.product(r.product);
        sheet.setValue(row, 1, ++number);
        PlainForm::text(sheet, row, 2, product.name);
        PlainForm::text(sheet, row, 3, product.unit);
        // A long name or unit takes more lines of its column.
        for (const int c : { 2, 3 })
            PlainForm::wrapOver(sheet, row, c, c);
        putFigures(sheet, row, 4, r.figures, request, true);
    }
    ++row;
    PlainForm::text(sheet, row, 1, u"Итого"_s);
    sheet.merge({ row, 1, row, 3 });
    sheet.setBold({ row, 1, row, width }, true);
    putFigures(sheet, row, 4, statement.total, request, false);
    if (request.sums)
        for (int c = 4 + perFigure - 1; c <= width; c += perFigure)
            moneyColumns(sheet, top + 2, row, { c });
    sheets::ExcelBorders(sheet, { top, 1, row, width });
    // The captions print again at the top of every page the table runs on to.
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = top + 1;
    const int end = frame.sign(row + 2, width, { PlainForm::Signer::Responsible, PlainForm::Signer::Accountant });
    // The total and the signatures go over with the last products rather than alone.
    frame.wrapNow();
    PlainForm::breakTable(
        sheet, { .headFirst = top, .headLast = top + 1, .last = end - 1, .width = width, .closing = row });
    return frame.save(
        u"Оборотно-сальдовая ведомость "_s + StockStatementsForm::storeWord(data->catalogue, request.scope.store));
}

QString PrintTurnoverOkud(Session& session, const TurnoverRequest& request)
{
    const auto data = readTurnover(session, request.scope);
    if (!data)
        return {};
    const TurnoverStatement& statement = data->statement;
    Database& db = *session.db();
    constexpr int Width = 13;
    PlainForm::Statement frame(session, true);
    sheets::Worksheet& sheet = frame.sheet();
    const StockStatementsForm::Institution institution = StockStatementsForm::ReadInstitution(db);
    int row = StockStatementsForm::statutoryHeading(frame, Width, u"ОБОРОТНАЯ ВЕДОМОСТЬ ПО НЕФИНАНСОВЫМ АКТИВАМ"_s,
        PlainForm::periodText(request.scope.from, request.scope.to), u"0504035"_s, session.today(), institution,
        { StockStatementsForm::storeLine(data->catalogue, request.scope.store),
            u"Единица измерения: руб. (по ОКЕИ 383)"_s });
    // The columns first: the captions and the names wrap within them, a quantity's as wide as the word
    // "количество", the names' narrower as they wrap.
    const double widths[] = { 24, 10, 13, 8, 10, 12, 12, 12, 12, 12, 12, 14, 12 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, std::max(sheet.columnWidth(c + 1), widths[c]));
    const int top = row;
    // Three rows of captions, then the columns' numbers.
    PlainForm::caption(sheet, { top, 1, top, 2 }, u"Нефинансовые активы"_s);
    PlainForm::caption(sheet, { top + 1, 1, top + 2, 1 }, u"наименование"_s);
    PlainForm::caption(sheet, { top + 1, 2, top + 2, 2 }, u"номер (код)"_s);
    PlainForm::caption(sheet, { top, 3, top, 4 }, u"Единица измерения"_s);
    PlainForm::caption(sheet, { top + 1, 3, top + 2, 3 }, u"наименование"_s);
    PlainForm::caption(sheet, { top + 1, 4, top + 2, 4 }, u"код по ОКЕИ"_s);
    PlainForm::caption(sheet, { top, 5, top + 2, 5 }, u"Цена"_s);
    PlainForm::caption(sheet, { top, 6, top + 1, 7 }, u"Остаток на начало периода"_s);
    PlainForm::caption(sheet, { top, 8, top, 11 }, u"Обороты"_s);
    PlainForm::caption(sheet, { top + 1, 8, top + 1, 9 }, u"по дебету"_s);
    PlainForm::caption(sheet, { top + 1, 10, top + 1, 11 }, u"по кредиту"_s);
    PlainForm::caption(sheet, { top, 12, top + 1, 13 }, u"Остаток на конец периода"_s);
    for (int c = 6; c <= 12; c += 2) {
        PlainForm::caption(sheet, { top + 2, c, top + 2, c }, u"количество"_s);
        PlainForm::caption(sheet, { top + 2, c + 1, top + 2, c + 1 }, u"сумма"_s);
    }
    sheet.setRowHeight(top, 26);
    sheets::FitCaptions(sheet, { top, 1, top + 2, Width });
    row = top + 3;
    for (int c = 1; c <= Width; ++c)
        sheet.setValue(row, c, c);
    sheet.setHorizontalAlignment({ row, 1, row, Width }, sheets::HAlign::Center);
    // The credit turnover is what left the store: the issues and the write-offs together.
    const auto credit = [](const TurnoverFigures& f) {
        TurnoverFigures c = f;
        c.issued += c.writtenOff;
        c.issuedSum += c.writtenOffSum;
        return c;
    };
    bool averaged = false;
    for (const TurnoverRow& r : statement.rows) {
        ++row;
        const StatementProduct& product = data->catalogue.product(r.product);
        PlainForm::text(sheet, row, 1, product.name);
        PlainForm::text(sheet, row, 2, product.code);
        PlainForm::text(sheet, row, 3, product.unit);
        PlainForm::text(sheet, row, 4, StockStatementsForm::okeiCode(product.unit));
        // A long name or unit takes more lines of its column.
        for (const int c : { 1, 3 })
            PlainForm::wrapOver(sheet, row, c, c);
        const StatementPrice price = r.price();
        averaged = averaged || price.averaged;
        sheet.setValue(row, 5, price.price);
        sheet.setNumberFormat(Range::cell(row, 5), price.numberFormat());
        // Both kinds of columns stand on the form; the ones not asked for stay blank.
        const TurnoverFigures f = credit(r.figures);
        for (const auto& [column, figure] :
            { std::pair { 6, 0 }, std::pair { 8, 1 }, std::pair { 10, 2 }, std::pair { 12, 4 } }) {
            if (request.quantities)
                sheet.setValue(row, column, StatementQuantity(f.*kFigures[figure].quantity));
            if (request.sums)
                sheet.setValue(row, column + 1, StatementSum(f.*kFigures[figure].sum));
        }
    }
    ++row;
    PlainForm::text(sheet, row, 1, u"Всего"_s);
    sheet.merge({ row, 1, row, 5 });
    sheet.setBold({ row, 1, row, Width }, true);
    if (request.sums) {
        const TurnoverFigures f = credit(statement.total);
        for (const auto& [column, figure] :
            { std::pair { 7, 0 }, std::pair { 9, 1 }, std::pair { 11, 2 }, std::pair { 13, 4 } })
            sheet.setValue(row, column, StatementSum(f.*kFigures[figure].sum));
    }
    moneyColumns(sheet, top + 4, row, { 7, 9, 11, 13 });
    sheets::ExcelBorders(sheet, { top, 1, row, Width });
    // The captions print again at the top of every page the table runs on to.
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = top + 3;
    const int total = row;
    row += 2;
    if (averaged)
        row = StockStatementsForm::averagePriceNote(frame, row, Width) + 1;
    const int end = frame.performer(row, QString());
    // The program breaks the pages itself, the total, the note and the performer with the last products:
    // left to the printing program, the fit to the width prints a little smaller where that saves a page,
    // under the readable scale.
    frame.wrapNow();
    PlainForm::breakTable(
        sheet, { .headFirst = top, .headLast = top + 3, .last = end - 1, .width = Width, .closing = total });
    return frame.save(u"Оборотная ведомость (ОКУД 0504035) "_s
        + StockStatementsForm::storeWord(data->catalogue, request.scope.store));
}
