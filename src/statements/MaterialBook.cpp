#include "statements/MaterialBook.h"

#include "common/Database.h"
#include "common/Session.h"
#include "nutrition/AmountInWords.h"
#include "printing/PlainForm.h"
#include "sheets/ExcelBorders.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "statements/StockJournal.h"
#include "statements/StockStatementsForm.h"

using namespace Qt::StringLiterals;

QString PrintMaterialBook(Session& session, const StoreProductRequest& request)
{
    const auto data = ReadMovementData(session, request.scope);
    if (!data)
        return {};
    const std::vector<MovementSection> sections = MovementSections(data->lots, data->movements, data->catalogue);
    Database& db = *session.db();
    PlainForm::Statement frame(session, false);
    sheets::Worksheet& sheet = frame.sheet();
    constexpr int Width = 7;
    const StockStatementsForm::Institution institution = StockStatementsForm::ReadInstitution(db);
    int row = StockStatementsForm::statutoryHeading(frame, Width, u"КНИГА УЧЕТА МАТЕРИАЛЬНЫХ ЦЕННОСТЕЙ"_s,
        PlainForm::periodText(request.scope.from, request.scope.to), u"0504042"_s, session.today(), institution,
        { StockStatementsForm::storeLine(data->catalogue, request.scope.store) });
    const QString openingText = u"Остаток на "_s + request.scope.from.toString(u"dd.MM.yyyy"_s);
    // No cell of a card is merged: a store's book holds thousands of cards.
    for (const MovementSection& s : sections) {
        const StatementProduct& product = data->catalogue.product(s.product);
        // The card's head: what the value is, in which unit and at which price it is kept.
        PlainForm::text(sheet, row, 1, product.name);
        sheet.setBold(sheets::Range::cell(row, 1), true);
        const QString okei = StockStatementsForm::okeiCode(product.unit);
        PlainForm::text(sheet, row, 3,
            u"Единица измерения: "_s + product.unit + (okei.isEmpty() ? QString() : u" (ОКЕИ "_s + okei + u')'));
        PlainForm::text(sheet, row, 4, u"Цена, руб.:"_s);
        sheet.setHorizontalAlignment(sheets::Range::cell(row, 4), sheets::HAlign::Right);
        sheet.setValue(row, 5, s.price());
        sheet.setNumberFormat(sheets::Range::cell(row, 5), MoneyFormat);
        PlainForm::text(sheet, row, 6, u"Номер (код): "_s + product.code);
        ++row;
        const int top = row;
        PlainForm::captions(sheet, top, 1,
            { u"Дата"_s, u"Документ"_s, u"От кого получено или кому отпущено"_s, u"Приход"_s, u"Расход"_s, u"Остаток"_s,
                u"Контроль (подпись, дата)"_s });
        sheet.setRowHeight(top, 26);
        row = WriteMovementTable(sheet, top, Width, s, openingText, u"Итого за период"_s, false);
        row += 2;
    }
    const double widths[] = { 11, 20, 26, 11, 11, 11, 14 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    // The heading's box of codes stands in the last column: as wide as its codes and date.
    for (const int codeRow : { 2, 3, 4 })
        sheet.widenToFit(codeRow, Width);
    frame.sign(row, Width, { PlainForm::Signer::Responsible });
    return frame.save(u"Книга учета материальных ценностей "_s
        + StockStatementsForm::storeWord(data->catalogue, request.scope.store));
}
