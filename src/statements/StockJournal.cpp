#include "statements/StockJournal.h"

#include "common/ChoiceDialog.h"
#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/Session.h"
#include "reference/PlainForm.h"
#include "sheets/ExcelBorders.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "statements/StockStatementsForm.h"

#include <QHash>
#include <map>

using namespace Qt::StringLiterals;

std::vector<MovementSection> MovementSections(const std::vector<LotTurnover>& lots,
    const std::vector<StockMovement>& movements, const StatementCatalogue& catalogue, bool byPrice)
{
    struct LotPlace {
        qint64 key = 0; // the price key within the product
        double factor = 1;
    };
    QHash<qint64, std::map<qint64, MovementSection>> sections;
    QHash<qint64, LotPlace> places;
    places.reserve(static_cast<qsizetype>(lots.size()));
    for (const LotTurnover& lot : lots) {
        const double factor = catalogue.toProductUnit(lot.product, lot.unit);
        const double price = byPrice ? Rounding::roundEven(lot.cost / factor, 4) : 0;
        const qint64 key = static_cast<qint64>(Rounding::roundEven(price * 10000, 0));
        places.insert(lot.lot, { key, factor });
        if (lot.opening == 0 && lot.received == 0 && lot.issued == 0 && lot.writtenOff == 0)
            continue;
        MovementSection& s = sections[lot.product][key];
        s.product = lot.product;
        s.price = price;
        s.opening += lot.opening * factor;
    }
    for (const StockMovement& m : movements) {
        const auto place = places.constFind(m.lot);
        // A lot read by the movements but not by the balances moved after the period's data was read.
        if (place == places.cend())
            continue;
        MovementSection& s = sections[m.product][place->key];
        s.product = m.product;
        SectionLine line;
        line.movement = &m;
        const double quantity = m.quantity * place->factor;
        (m.kind == MovementKind::Receipt ? line.received : line.issued) = quantity;
        s.lines.push_back(line);
    }
    std::vector<qint64> products;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        products.push_back(it.key());
    std::vector<MovementSection> result;
    for (const qint64 product : catalogue.byName(products))
        for (auto& [key, s] : sections[product]) {
            double balance = s.opening;
            for (SectionLine& line : s.lines) {
                balance += line.received - line.issued;
                line.balance = balance;
                s.received += line.received;
                s.issued += line.issued;
            }
            s.closing = balance;
            result.push_back(std::move(s));
        }
    return result;
}

std::optional<StoreProductRequest> StoreProductRequestFrom(const ChoiceResult& answer)
{
    if (!answer.DialogResult || answer.ChosenIds[0] <= 0)
        return std::nullopt;
    StoreProductRequest request;
    request.scope.from = answer.DateFrom;
    request.scope.to = answer.DateTo;
    request.scope.store = answer.ChosenIds[0];
    if (answer.ChosenIds[1] > 0)
        request.scope.product = answer.ChosenIds[1];
    return request;
}

std::optional<MovementData> ReadMovementData(Session& session, const StatementScope& scope)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    auto catalogue = StatementCatalogue::read(*db);
    auto lots = catalogue ? ReadLotTurnover(*db, scope) : std::nullopt;
    auto movements = lots ? ReadStockMovements(*db, scope) : std::nullopt;
    if (!movements) {
        session.prompt->message(
            u"Не удалось прочитать движение продуктов. Ведомость не создана."_s, Prompt::Icon::Warning);
        return std::nullopt;
    }
    return MovementData { std::move(*catalogue), std::move(*lots), std::move(*movements) };
}

QString PrintStockJournal(Session& session, const StoreProductRequest& request)
{
    const auto data = ReadMovementData(session, request.scope);
    if (!data)
        return {};
    const std::vector<MovementSection> sections = MovementSections(data->lots, data->movements, data->catalogue, false);
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    prompt.status(u"Идет создание печатной формы отчета."_s);
    auto book = PlainForm::newForm(prompt);
    sheets::Worksheet& sheet = book->activeSheet();
    PlainForm::setupPage(sheet, false);
    constexpr int Width = 7;
    int row = PlainForm::heading(sheet, db, Width, u"Журнал учета движения товаров на складе"_s);
    PlainForm::line(sheet, row++, Width, StockStatementsForm::storeLine(data->catalogue, request.scope.store));
    PlainForm::line(sheet, row++, Width, StockStatementsForm::periodText(request.scope.from, request.scope.to));
    ++row;
    const QString openingText = u"Остаток на "_s + request.scope.from.toString(u"dd.MM.yyyy"_s);
    for (const MovementSection& s : sections) {
        const StatementProduct& product = data->catalogue.product(s.product);
        PlainForm::line(sheet, row++, Width, u"Продукт: "_s + product.name + u", ед. изм.: "_s + product.unit, true);
        const int top = row;
        PlainForm::captions(sheet, top, 1,
            { u"№ п/п"_s, u"Дата"_s, u"Документ"_s, u"От кого получено, кому отпущено"_s, u"Приход"_s, u"Расход"_s,
                u"Остаток"_s });
        sheet.setRowHeight(top, 26);
        ++row;
        PlainForm::text(sheet, row, 3, openingText);
        sheet.setValue(row, 7, StatementQuantity(s.opening));
        int number = 0;
        for (const SectionLine& line : s.lines) {
            ++row;
            sheet.setValue(row, 1, ++number);
            sheet.setValue(row, 2, line.movement->date);
            PlainForm::text(sheet, row, 3, line.movement->document);
            PlainForm::text(sheet, row, 4, line.movement->counterpart);
            if (line.movement->kind == MovementKind::Receipt)
                sheet.setValue(row, 5, StatementQuantity(line.received));
            else
                sheet.setValue(row, 6, StatementQuantity(line.issued));
            sheet.setValue(row, 7, StatementQuantity(line.balance));
        }
        ++row;
        PlainForm::text(sheet, row, 1, u"Итого"_s);
        sheet.merge({ row, 1, row, 4 });
        sheet.setBold({ row, 1, row, Width }, true);
        sheet.setValue(row, 5, StatementQuantity(s.received));
        sheet.setValue(row, 6, StatementQuantity(s.issued));
        sheet.setValue(row, 7, StatementQuantity(s.closing));
        sheets::ExcelBorders(sheet, { top, 1, row, Width });
        row += 2;
    }
    const double widths[] = { 6, 11, 20, 26, 11, 11, 11 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    PlainForm::signatures(sheet, row, Width, { { u"Кладовщик"_s, QString() } });
    return PlainForm::save(session, *book,
        u"Журнал учета движения товаров на складе "_s
            + StockStatementsForm::storeWord(data->catalogue, request.scope.store),
        ReportKind::StockReport);
}
