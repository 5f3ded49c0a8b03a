/*
 * Supplies what the stock statements have in common: checked reads of the store, the names and the
 * lots, and the heading and note written on their sheets. The readers build on each other:
 * ReadStatementLots first takes the catalogue from ReadScopeCatalogue, then adds the turnover, and
 * returns both only if every read it needed succeeded. Failed reads are reported where they
 * happen, so a caller that gets nullopt can simply stop. The sheet helpers return the row at which
 * the caller continues.
 */
#include "statements/StockStatementsForm.h"

#include "common/Prompt.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "statements/StatementData.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace StockStatementsForm {

bool RequireStore(Database& db, Prompt& prompt, qint64 store)
{
    const auto found = CountRows(&db, u"SELECT IDSS FROM STORAGES WHERE IDSS = ?"_s, { store });
    // No value means the query failed, while a count of zero means it ran and found no such store;
    // the two cases get different messages.
    if (!found) {
        PrintReadFailed(prompt, ReportKind::StockReport, u"склады"_s);
        return false;
    }
    if (*found == 0) {
        prompt.message(NoSuchStoreText, Prompt::Icon::Warning);
        return false;
    }
    return true;
}

std::optional<StatementCatalogue> ReadScopeCatalogue(Session& session, const StatementScope& scope, const QString& what)
{
    Database* db = session.db();
    // Ends without a message, unlike the two failures below.
    if (!db)
        return std::nullopt;
    // The rows of products kept in units of their own take a look at every lot: read only when a lot of
    // the statement is kept in such a unit.
    auto catalogue = StatementCatalogue::read(*db, false);
    if (!catalogue) {
        PrintReadFailed(*session.prompt, ReportKind::StockReport, what);
        return std::nullopt;
    }
    if (!catalogue->hasStore(scope.store)) {
        session.prompt->message(NoSuchStoreText, Prompt::Icon::Warning);
        return std::nullopt;
    }
    return catalogue;
}

std::optional<StatementLots> ReadStatementLots(Session& session, const StatementScope& scope, const QString& what)
{
    auto catalogue = ReadScopeCatalogue(session, scope, what);
    if (!catalogue)
        return std::nullopt;
    auto lots = ReadLotTurnover(*session.db(), scope);
    // The order of the conditions matters: the lots are looked through only if they were read, and
    // the extra rows are read only if some lot needs them. When that second read fails the lots
    // are dropped as well, so both failures end in the single message below.
    if (lots
        && std::any_of(lots->cbegin(), lots->cend(),
            [&](const LotTurnover& lot) { return catalogue->unitOfItsOwn(lot.product, lot.unit); })
        && !catalogue->readOwnUnitRows(*session.db()))
        lots = std::nullopt;
    if (!lots) {
        PrintReadFailed(*session.prompt, ReportKind::StockReport, what);
        return std::nullopt;
    }
    return StatementLots { std::move(*catalogue), std::move(*lots) };
}

QString storeLine(const StatementCatalogue& catalogue, const std::optional<qint64>& store)
{
    return u"Склад: "_s + storeWord(catalogue, store);
}

QString storeWord(const StatementCatalogue& catalogue, const std::optional<qint64>& store)
{
    return store ? catalogue.storeName(*store) : u"все склады"_s;
}

Institution ReadInstitution(Database& db)
{
    Institution i;
    // Read apart from the INF row below, so the name is filled in even when that row cannot be
    // had.
    i.name = PlainForm::organisation(db);
    // An older file may lack a column: the form then leaves its line blank.
    const Sql::RowRead inf = InfRow(db, u"okpo, struktur, famMat, ImMat, OtchMat"_s);
    if (inf.row) {
        // The values are taken by position, so the indexes must follow the order of the column
        // list passed to InfRow.
        const QSqlRecord& r = *inf.row;
        i.okpo = r.value(0).toString().trimmed();
        i.unit = r.value(1).toString().trimmed();
        i.responsible = sheets::SignerName(r.value(2), r.value(3), r.value(4));
    }
    return i;
}

QString okeiCode(const QString& unit)
{
    static const QHash<QString, QString> codes {
        { u"г"_s, u"163"_s },
        { u"кг"_s, u"166"_s },
        { u"т"_s, u"168"_s },
        { u"мл"_s, u"111"_s },
        { u"л"_s, u"112"_s },
        { u"шт"_s, u"796"_s },
        { u"упак"_s, u"778"_s },
    };
    // Brings spellings to one key: "Кг." becomes "кг" and gives 166. Just one final dot is
    // removed, so "шт.." becomes "шт." and finds no code.
    QString key = unit.trimmed().toLower();
    if (key.endsWith(u'.'))
        key.chop(1);
    return codes.value(key);
}

int averagePriceNote(PlainForm::Statement& frame, int row, int width)
{
    PlainForm::text(frame.sheet(), row, 1, AveragePriceNote);
    frame.wrapOnSave(row, 1, width);
    return row + 1;
}

int statutoryHeading(PlainForm::Statement& frame, int width, const QString& title, const QString& subtitle,
    const QString& okud, const QDate& date, const Institution& institution, const QStringList& extra, int textEnd)
{
    using sheets::Range;
    // A page header that is already set is kept.
    sheets::Worksheet& sheet = frame.sheet();
    // Every page names the form, its code, period and store: its head prints on the first page only.
    if (sheet.pageSetup().header.isEmpty()) {
        QStringList named { title + u" (ОКУД "_s + okud + u')', subtitle };
        for (const QString& line : extra)
            named << line;
        // Drops an empty subtitle or extra line, which would otherwise leave a doubled comma in
        // the page header.
        named.removeAll(QString());
        sheets::NameEveryPage(sheet, named.join(u", "_s));
    }
    // For a width of 10 the captions stand in column 9 and the text ends at column 7, leaving 8
    // free. A `textEnd` of 5 narrows the text to 5, while one of 9 is held to 7. With no
    // `textEnd`, a width of 3 would leave no column for the text, so 1 is the least.
    const int codes = width - 1; // the codes block's caption column; its values stand in `width`
    // A column stays free left of the captions, so that a caption wider than its column runs into it
    // rather than being cut.
    const int textWidth = textEnd > 0 ? std::min(textEnd, codes - 2) : std::max(codes - 2, 1);
    PlainForm::text(sheet, 1, 1, title);
    sheet.merge({ 1, 1, 1, textWidth });
    sheet.setBold(Range::cell(1, 1), true);
    sheet.setFontSize(Range::cell(1, 1), 12);
    sheet.setHorizontalAlignment(Range::cell(1, 1), sheets::HAlign::Center);
    PlainForm::text(sheet, 2, 1, subtitle);
    sheet.merge({ 2, 1, 2, textWidth });
    sheet.setHorizontalAlignment(Range::cell(2, 1), sheets::HAlign::Center);
    frame.wrapOnSave(1, 1, textWidth);
    frame.wrapOnSave(2, 1, textWidth);

    PlainForm::text(sheet, 1, width, u"Коды"_s);
    PlainForm::text(sheet, 2, codes, u"Форма по ОКУД"_s);
    PlainForm::text(sheet, 2, width, okud);
    PlainForm::text(sheet, 3, codes, u"Дата"_s);
    // Stored as a date rather than as text, hence the number format on the next line.
    sheet.setValue(3, width, date);
    sheet.setNumberFormat(Range::cell(3, width), u"dd.mm.yyyy"_s);
    PlainForm::text(sheet, 4, codes, u"по ОКПО"_s);
    PlainForm::text(sheet, 4, width, institution.okpo);
    sheet.setHorizontalAlignment({ 1, codes, 4, codes }, sheets::HAlign::Right);
    sheet.setHorizontalAlignment({ 1, width, 4, width }, sheets::HAlign::Center);
    sheets::ExcelBorders(sheet, { 1, width, 4, width });
    // The box of codes as wide as the longest code or date it holds.
    for (const int codeRow : { 2, 3, 4 })
        sheet.widenToFit(codeRow, width);

    // The details start level with the date and ОКПО rows of the codes block, and wrapping within
    // `textWidth` keeps them clear of it.
    int row = 3;
    const auto detail = [&](const QString& caption, const QString& value) {
        PlainForm::text(sheet, row, 1, caption + value);
        frame.wrapOnSave(row, 1, textWidth);
        ++row;
    };
    detail(u"Учреждение: "_s, institution.name);
    detail(u"Структурное подразделение: "_s, institution.unit);
    detail(u"Материально ответственное лицо: "_s, institution.responsible);
    for (const QString& line : extra)
        detail(line, {});
    // `row` is already free here, and one more leaves a blank line: with two extra lines the
    // details fill rows 3 to 7 and the result is 9.
    return row + 1;
}

} // namespace StockStatementsForm
