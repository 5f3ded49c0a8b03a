#include "menureq/MenuReqPrintNumbered.h"
#include "menureq/MenuReqPrintData.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "menureq/MenuReqCaptions.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqSheet.h"
#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/InfSwitch.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;
using sheets::HAlign;
using sheets::Range;

using namespace menureqprint;

namespace {

Q_LOGGING_CATEGORY(lcNumbered, "edokron.menureq.numbered")

constexpr int FirstDishColumn = 9;
// Rows of the template: the eaters start in row 7 and fill rows 7 to 10 in place; every further row
// is inserted, which moves the table head (rows 12 to 22) down by the row shift.
constexpr int FirstEaterRow = 7;
constexpr int LastPlacedEaterRow = 10;
// The header's last column: the box of codes, which the first page holds.
constexpr int HeadLastColumn = 35;
// The columns of the head's right part and of the table after the product's name and unit, as narrow as
// their figures allow: a caption too narrow for its words reads upright rather than widening them.
constexpr double NarrowColumnWidth = 4;
constexpr double HeaderColumnWidth = 2;
constexpr double StaffIssueWidth = 8;

// How the form prices its products: the costs of the cards do not apply to products, so a day menu
// priced at them prices its products at their planned prices.
enum class ProductPrices { Lots, Planned };

ProductPrices productPrices(PriceMethod method)
{
    return method == PriceMethod::LastDelivery ? ProductPrices::Lots : ProductPrices::Planned;
}

struct ProductFacts {
    std::optional<double> koef; // grams per unit of the product's unit
    std::optional<double> planned; // planned price per unit
};

class NumberedForm : FormFrame {
public:
    using FormFrame::FormFrame;

    [[nodiscard]] bool fill(ProductPrices prices);

private:
    [[nodiscard]] bool header();
    [[nodiscard]] bool eaters();
    [[nodiscard]] bool dishColumns();
    void issueHeads();
    void correctionHeads();
    [[nodiscard]] bool products(ProductPrices prices);
    [[nodiscard]] bool quantities();
    [[nodiscard]] bool lotPrices();
    void totals();
    void narrowColumns();
    void layOutAcross(int tableEnd);
    // The captions of the eaters' block and of the table's head to `last`.
    static Range eaterHead() { return { 5, 3, 6, 20 }; }
    Range head(int last) const { return { at(12), FirstDishColumn, at(19), last }; }

    // A template row below the block of eaters.
    int at(int templateRow) const { return templateRow + m_shift; }
    // Writes a stored text as it is (null leaves the cell alone).
    void text(int row, int column, const QVariant& value);
    // The next number of the row of column numbers, continuing the template's.
    void number(int column, bool bold);
    void caption(const Range& range, const QString& text, bool bold, std::optional<int> orientation = 0);
    // The two rows of a product in a column hold one merged cell without quantities per portion.
    int rowStep() const { return m_options.perPortion ? 1 : 2; }
    // Sizes of the day's totals: without quantities per portion the merged cell; with them the row of
    // all portions, the row per portion in the general size.
    void totalSize(int row, int column);

    int m_shift = 0;
    QDate m_date;
    // The day menu's number, which the form's title carries.
    QString m_dayNumber;
    std::vector<EaterType> m_types;
    QHash<qint64, QString> m_codes;
    // The patients' types of eaters with eaters, in the order of their ids: the order of the day-output
    // and correction columns alike.
    std::vector<qint64> m_patients;
    std::vector<DishRow> m_rows;
    double m_number = 0;
    int m_F = FirstDishColumn; // first day-output column
    int m_S = FirstDishColumn; // first correction column; the issue column is S - 1
    int m_L = FirstDishColumn; // last column of the table
    std::vector<PrintedProduct> m_products;
    QHash<qint64, int> m_productRow;
    int m_first = 0; // first product row
    int m_last = 0; // second row of the last product
};

void NumberedForm::text(int row, int column, const QVariant& value)
{
    if (!value.isNull())
        m_sheet.setValue(row, column, QString(u'\'' + value.toString()));
}

void NumberedForm::number(int column, bool bold)
{
    const int row = at(20);
    m_number += 1;
    m_sheet.setValue(row, column, m_number);
    general(row, column);
    m_sheet.setHorizontalAlignment(Range::cell(row, column), HAlign::Center);
    if (bold)
        m_sheet.setBold(Range::cell(row, column), true);
}

void NumberedForm::caption(const Range& range, const QString& text, bool bold, std::optional<int> orientation)
{
    mergeCells(m_sheet, range.top, range.left, range.bottom, range.right);
    const Range cell = Range::cell(range.top, range.left);
    general(range.top, range.left);
    m_sheet.setHorizontalAlignment(cell, HAlign::Center);
    if (orientation)
        m_sheet.setOrientation(cell, *orientation);
    if (orientation == 90)
        m_sheet.setNumberFormat(cell, u"@"_s);
    m_sheet.setBold(cell, bold);
    m_sheet.setValue(range.top, range.left, QString(u'\'' + text));
}

void NumberedForm::totalSize(int row, int column)
{
    if (!m_options.perPortion || (row - m_first) % 2 == 1)
        setSize(m_sheet, row, column, m_options.totals);
    else
        general(row, column);
}

bool NumberedForm::fill(ProductPrices prices)
{
    const auto types = startTypes();
    if (!types)
        return false;
    m_types = *types;
    QSet<qint64> patients;
    const bool read = Sql::forEachRow(m_db, u"SELECT id, kod, pes FROM type_eating"_s, {}, [&](const QSqlQuery& q) {
        const qint64 id = q.value(0).toLongLong();
        m_codes.insert(id, q.value(1).toString());
        // A type whose switch was never set is a patients' type, as a Boolean that is not on.
        if (q.value(2).toInt() == 0)
            patients.insert(id);
    });
    if (!read)
        return false;
    for (const EaterType& type : m_types)
        if (patients.contains(type.id))
            m_patients.push_back(type.id);
    if (!header() || !eaters() || !dishColumns())
        return false;
    issueHeads();
    correctionHeads();
    if (!products(prices) || !quantities() || (prices == ProductPrices::Lots && !lotPrices()))
        return false;
    totals();
    const int tableEnd = m_sheet.lastColumn();
    narrowColumns();
    layOutAcross(tableEnd);
    const int signing = m_last + 2;
    WriteSignatures(m_sheet, signing, &m_db, *m_session.settings, tableEnd);
    sheets::NameEveryPage(m_sheet, u"Меню-требование"_s, m_dayNumber, m_date);
    // Pages down: a product's two rows together, the last product with the signatures; a head too tall to
    // repeat over them repeats from its column numbers down.
    if (!m_products.empty())
        KeepProductRowsDown(m_sheet, m_first, m_last, signing, tableEnd, at(12), 0, at(20));
    status(u"100%"_s);
    return true;
}

bool NumberedForm::header()
{
    const Sql::RowRead inf = InfRow(m_db, u"Naim, FamDir, ImDir, OtchDir, famK, ImK, OtchK, okpo, INN, struktur"_s);
    auto menu = Sql::select(m_db, u"SELECT ddate, nom FROM day_menu WHERE id = ?"_s, { m_request.dayMenuId });
    if (inf.failed || !menu)
        return false;
    if (!menu->next()) {
        qCWarning(lcNumbered) << "no day menu" << m_request.dayMenuId;
        return false;
    }
    m_date = Sql::toDate(menu->value(0));
    general(6, 26);
    if (inf.row) {
        const QSqlRecord& r = *inf.row;
        const QVariant name = r.value(0);
        text(6, 26, name.isNull() ? name : QVariant(PrintedOrganisationName(name.toString())));
        // The director's name follows the caption "Руководитель", in the first column its text leaves free.
        int nameColumn = 4;
        for (double taken = m_sheet.columnWidth(3); taken < m_sheet.shownWidth(2, 3) + 1; ++nameColumn)
            taken += m_sheet.columnWidth(nameColumn);
        general(2, nameColumn);
        text(2, nameColumn, sheets::SignerName(r.value(1), r.value(2), r.value(3)));
        text(10, 29, sheets::SignerName(r.value(4), r.value(5), r.value(6)));
        text(5, 35, r.value(7));
        text(11, 26, r.value(8));
        // The structural unit has a cell of its own under the organisation's name.
        general(7, 26);
        text(7, 26, r.value(9));
    }
    general(10, 29);
    m_sheet.setValue(3, 19, m_date);
    m_sheet.setValue(4, 35, m_date);
    // A date and the OKPO code need more than the five characters of their columns: the date after "на"
    // spreads over the empty cells beside it, the column of the codes is as wide as a code.
    mergeCells(m_sheet, 3, 19, 3, 22);
    m_sheet.setColumnWidth(35, std::max(m_sheet.columnWidth(35), 11.0));
    for (const int row : { 4, 5 })
        m_sheet.widenToFit(row, 35);
    general(3, 19);
    general(3, 17);
    text(3, 17, menu->value(1));
    m_dayNumber = menu->value(1).toString();
    return true;
}

bool NumberedForm::eaters()
{
    status(u"1%"_s);
    int i = FirstEaterRow;
    auto insertRow = [&]() {
        if (!m_sheet.insertRows(i)) {
            qCWarning(lcNumbered) << "row not inserted" << i;
            return false;
        }
        ++m_shift;
        return true;
    };
    Kopecks plannedTotal, actualTotal;
    for (const EaterType& type : m_types) {
        status({});
        if (i > LastPlacedEaterRow && !insertRow())
            return false;
        mergeCells(m_sheet, i, 3, i, 4);
        m_sheet.setValue(i, 3, QString(u'\'' + m_captions.caption(type.id)));
        general(i, 3);
        text(i, 5, m_codes.value(type.id));
        general(i, 5);
        general(i, 6);
        mergeCells(m_sheet, i, 9, i, 10);
        m_sheet.setValue(i, 9, type.eaters);
        general(i, 9);
        for (const int left : { 11, 13, 15, 17, 19, 7 })
            mergeCells(m_sheet, i, left, i, left + 1);
        const auto actual = ActualTypeMoney(m_request, type);
        const auto planned = PlannedCost(m_db, type.id, m_date);
        if (!actual || !planned)
            return false;
        const EaterTypeMoney plan = EaterTypeMoneyOf(*planned, type.eaters);
        m_sheet.setValue(i, 13, plan.perEater.value());
        general(i, 13);
        status(u"3%"_s);
        m_sheet.setValue(i, 17, actual->perEater.value());
        general(i, 17);
        for (const int column : { 13, 17 })
            m_sheet.setNumberFormat(Range::cell(i, column), MoneyFormat);
        plannedTotal += plan.all;
        actualTotal += actual->all;
        ++i;
    }
    if (i > LastPlacedEaterRow && !insertRow())
        return false;
    for (const int left : { 3, 7, 9, 11, 13, 15, 17, 19 })
        mergeCells(m_sheet, i, left, i, left + 1);
    for (const int column : { 3, 13, 17, 9 })
        general(i, column);
    m_sheet.setValue(i, 3, TotalOfAllEaters);
    // The eaters are summed from the rows above; the costs are those of all eaters, not sums of the costs
    // of one eater.
    static_cast<void>(m_sheet.setFormulaLocal(i, 9, u"=СУММ(R7C9:R%1C10)"_s.arg(i - 1)));
    m_sheet.setValue(i, 13, plannedTotal.value());
    m_sheet.setValue(i, 17, actualTotal.value());
    for (const int column : { 13, 17 })
        m_sheet.setNumberFormat(Range::cell(i, column), MoneyFormat);
    sheets::ExcelBorders(m_sheet, { 5, 3, i, 20 });
    // The captions of the types and of the total wrap in their two columns, their rows raised to hold them.
    sheets::FitCaptions(m_sheet, { FirstEaterRow, 3, i, 3 });
    return true;
}

bool NumberedForm::dishColumns()
{
    const auto rows = DishRows(m_db, m_request, u"c.id, t.id"_s, /*allowanceOnly=*/false);
    if (!rows)
        return false;
    // The staff's dishes have no column: their part of the form is filled by hand.
    const QSet<qint64> patients(m_patients.begin(), m_patients.end());
    for (const DishRow& row : *rows)
        if (patients.contains(row.type))
            m_rows.push_back(row);
    status(u"10%"_s);
    m_number = m_sheet.value(at(20), FirstDishColumn - 1).toDouble();
    const int n = static_cast<int>(m_rows.size());
    int groupStart = 0;
    int dishStart = 0;
    for (int k = 0; k < n; ++k) {
        const DishRow& row = m_rows[static_cast<size_t>(k)];
        const int x = FirstDishColumn + k;
        caption({ at(17), x, at(19), x }, m_captions.caption(row.type), false, 90);
        number(x, false);
        for (const int r : { 21, 22 }) {
            general(at(r), x);
            m_sheet.setHorizontalAlignment(Range::cell(at(r), x), HAlign::Center);
        }
        m_sheet.setValue(at(21), x, row.output);
        // By dish categories the column holds the dish at every meal of the day.
        const auto eaters = Portions(
            m_db, m_request.dayMenuId, row.dish, m_byMeals ? std::optional<qint64>(row.group) : std::nullopt, row.type);
        if (!eaters)
            return false;
        if (*eaters)
            m_sheet.setValue(at(22), x, Rounding::roundEven(row.output * **eaters, 2));

        const bool last = k + 1 == n;
        const DishRow* next = last ? nullptr : &m_rows[static_cast<size_t>(k + 1)];
        const bool groupEnds = last || next->group != row.group;
        if (groupEnds || next->dish != row.dish) {
            caption({ at(13), FirstDishColumn + dishStart, at(16), x }, row.dishName, true);
            dishStart = k + 1;
        }
        if (groupEnds) {
            caption({ at(12), FirstDishColumn + groupStart, at(12), x }, row.groupName, false);
            groupStart = k + 1;
        }
    }
    m_F = FirstDishColumn + n;
    if (n > 0)
        sheets::ExcelBorders(m_sheet, { at(12), FirstDishColumn, at(22), m_F - 1 });
    sheets::ExcelBorders(m_sheet, { at(20), 3, at(20), m_F - 1 });
    return true;
}

void NumberedForm::issueHeads()
{
    status(u"15%"_s);
    int c = m_F;
    for (const qint64 type : m_patients) {
        caption({ at(17), c, at(19), c }, m_captions.caption(type), false, 90);
        number(c, true);
        ++c;
    }
    if (c > m_F)
        caption({ at(12), m_F, at(16), c - 1 }, u"Выход на день"_s, false);
    caption({ at(12), c, at(19), c }, u"Отпуск продуктов питания со склада"_s, true, std::nullopt);
    number(c, true);
    ++c;
    general(at(12), c);
    m_sheet.setHorizontalAlignment(Range::cell(at(12), c), HAlign::Center);
    m_sheet.setBold(Range::cell(at(12), c), true);
    m_sheet.setValue(at(12), c, u"Снятие (-) добавление (+)"_s);
    m_S = c;
}

void NumberedForm::correctionHeads()
{
    int c = m_S;
    for (const qint64 type : m_patients) {
        caption({ at(17), c, at(19), c }, m_captions.caption(type), true, 90);
        number(c, true);
        ++c;
    }
    const int t = c;
    caption({ at(17), t, at(19), t }, u"Всего"_s, true, 90);
    number(t, true);
    mergeCells(m_sheet, at(12), m_S, at(16), t);
    const QStringList singles { u"Фактически выдано продуктов питания с учетом снятия и добавления"_s, u"Цена"_s,
        u"Сумма"_s };
    for (int k = 0; k < singles.size(); ++k) {
        caption({ at(12), t + 1 + k, at(19), t + 1 + k }, singles.at(k), true);
        number(t + 1 + k, true);
    }
    auto staffCaption = [&](const Range& range, const QString& text, bool centred) {
        mergeCells(m_sheet, range.top, range.left, range.bottom, range.right);
        general(range.top, range.left);
        m_sheet.setBold(Range::cell(range.top, range.left), true);
        if (centred)
            m_sheet.setHorizontalAlignment(Range::cell(range.top, range.left), HAlign::Center);
        m_sheet.setValue(range.top, range.left, text);
    };
    staffCaption({ at(12), t + 4, at(12), t + 9 }, u"Меню сотрудников"_s, false);
    for (int r = 13; r <= 16; ++r)
        mergeCells(m_sheet, at(r), t + 4, at(r), t + 9);
    staffCaption({ at(17), t + 4, at(19), t + 5 }, u"выдано продуктов питания на сотрудников"_s, false);
    staffCaption({ at(17), t + 6, at(17), t + 7 }, u"снятие (-) добавление (+)"_s, true);
    staffCaption({ at(18), t + 6, at(19), t + 6 }, u"на 1-го чел."_s, true);
    staffCaption({ at(18), t + 7, at(19), t + 7 }, u"всего"_s, true);
    staffCaption({ at(17), t + 8, at(19), t + 8 },
        u"фактически выдано продуктов питания на сотрудников с учетом снятия и добавления"_s, true);
    staffCaption({ at(17), t + 9, at(19), t + 9 }, u"сумма"_s, true);
    for (int column = t + 4; column <= t + 9; ++column)
        number(column, true);
    m_L = t + 9;
    // The long captions of the head read in their columns' width.
    m_sheet.setWrap({ at(12), FirstDishColumn, at(19), m_L }, true);
    sheets::ExcelBorders(m_sheet, { at(12), m_F, at(20), m_L });
    sheets::ExcelBorders(m_sheet, { at(20), m_F, at(20), m_L });
}

bool NumberedForm::products(ProductPrices prices)
{
    const auto products = PrintedProducts(m_db, m_request.menuReqId, false);
    if (!products)
        return false;
    m_products = *products;
    QHash<qint64, ProductFacts> facts;
    const bool read = Sql::forEachRow(m_db,
        u"SELECT DISTINCT p.id, e.koef, p.plpris FROM menutr_point m JOIN products p ON p.id = m.id_product "
        u"LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE m.IDM = ?"_s,
        { m_request.menuReqId }, [&](const QSqlQuery& q) {
            ProductFacts& f = facts[q.value(0).toLongLong()];
            if (!q.value(1).isNull() && q.value(1).toDouble() != 0)
                f.koef = q.value(1).toDouble();
            if (!q.value(2).isNull())
                f.planned = q.value(2).toDouble();
        });
    if (!read)
        return false;

    const int price = m_L - 7;
    const int sum = m_L - 6;
    const int issue = m_S - 1;
    for (int column = m_L - 8; column <= sum; ++column)
        m_sheet.setColumnWidth(column, 10);
    m_first = at(23);
    m_last = m_first - 1;
    for (size_t k = 0; k < m_products.size(); ++k) {
        const PrintedProduct& p = m_products[k];
        const ProductFacts f = facts.value(p.id);
        const int r = m_first + 2 * static_cast<int>(k);
        m_last = r + 1;
        m_productRow.insert(p.id, r);
        mergeCells(m_sheet, r, 4, r + 1, 7);
        general(r, 4);
        m_sheet.setValue(r, 4, QString(u'\'' + p.name));
        m_sheet.setHorizontalAlignment(Range::cell(r, 4), HAlign::Left);
        mergeCells(m_sheet, r, 8, r + 1, 8);
        m_sheet.setHorizontalAlignment(Range::cell(r, 8), HAlign::Center);
        general(r, 8);
        if (!p.unit.isEmpty())
            m_sheet.setValue(r, 8, QString(u'\'' + p.unit));
        mergeCells(m_sheet, r, 3, r + 1, 3);
        m_sheet.setHorizontalAlignment(Range::cell(r, 3), HAlign::Center);
        general(r, 3);
        m_sheet.setValue(r, 3, static_cast<double>(k + 1));

        // At the lots the price comes with the quantities it divides (lotPrices).
        // A planned price is the product's own, shown with every decimal it has; one of the lots is set to
        // the kopeck (lotPrices).
        if (prices == ProductPrices::Planned && f.planned)
            m_sheet.setValue(r, price, *f.planned);
        m_sheet.setNumberFormat(Range::cell(r, price), prices == ProductPrices::Planned ? PriceFormat : MoneyFormat);
        general(r, price);
        general(r, sum);
        mergeCells(m_sheet, r, price, r + 1, price);

        if (!m_options.perPortion) {
            mergeCells(m_sheet, r, sum, r + 1, sum);
            static_cast<void>(m_sheet.setFormulaLocal(r, sum, u"=(R%1C%2*R%1C%3)"_s.arg(r).arg(price).arg(issue)));
        } else {
            m_sheet.setNumberFormat(Range::cell(r + 1, sum), MoneyFormat);
            static_cast<void>(
                m_sheet.setFormulaLocal(r + 1, sum, u"=R%1C%2*R%3C%4"_s.arg(r).arg(price).arg(r + 1).arg(issue)));
            // The quantities per portion are in grams: the sum takes the grams of the product's unit.
            if (f.koef)
                static_cast<void>(m_sheet.setFormulaLocal(
                    r, sum, u"=(R%1C%2*R%1C%3)/%4"_s.arg(r).arg(price).arg(issue).arg(MenuReqNumberText(*f.koef))));
        }
        m_sheet.setNumberFormat(Range::cell(r, sum), MoneyFormat);
    }
    if (!m_options.perPortion)
        for (int c = FirstDishColumn; c < m_F; ++c)
            for (int r = m_first; r < m_last; r += 2)
                mergeCells(m_sheet, r, c, r + 1, c);
    if (!m_products.empty()) {
        sheets::ExcelBorders(m_sheet, { m_first, 3, m_last, FirstDishColumn });
        if (m_F > FirstDishColumn)
            sheets::ExcelBorders(m_sheet, { m_first, FirstDishColumn, m_last, m_F - 1 });
    }
    sheets::ExcelBorders(m_sheet, { at(21), m_F, at(22), m_L });
    if (!m_products.empty())
        sheets::ExcelBorders(m_sheet, { m_first, m_F, m_last, m_L });
    status(u"80%"_s);
    return true;
}

// At the lots each product costs its share of the menu-requirement's money (what its expense issues and
// what no lot gives), so that the sums and their total say what the window and the expense say to the
// kopeck: the price is that money over the quantity of every type of eaters (the staff's part of it is
// written by hand), kept whole and shown to the rounding precision, lots at several prices making an
// average.
bool NumberedForm::lotPrices()
{
    const auto money = ReadMenuReqMoney(
        m_db, { m_request.dayMenuId, m_request.menuReqId, false, m_request.store, MenuReqIssueDigits(m_session) });
    if (!money)
        return false;
    QHash<qint64, double> quantities;
    if (!Sql::forEachRow(m_db,
            u"SELECT id_product, sum(%1) FROM menutr_point WHERE IDM = ? GROUP BY id_product"_s.arg(
                m_request.gross ? u"kolv"_s : u"kolNv"_s),
            { m_request.menuReqId },
            [&](const QSqlQuery& q) { quantities.insert(q.value(0).toLongLong(), q.value(1).toDouble()); }))
        return false;
    const int price = m_L - 7;
    for (const PrintedProduct& p : m_products) {
        const int r = m_productRow.value(p.id);
        const double quantity = quantities.value(p.id);
        // The price the product's money comes to, shown to the kopeck; kept whole in its cell, so that the
        // sums that multiply it by the quantities issued add up to the money.
        const double amount = money->byProduct.value(p.id).value();
        m_sheet.setValue(r, price, quantity != 0 ? amount / quantity : 0.0);
    }
    return true;
}

bool NumberedForm::quantities()
{
    const auto all = RowsQuantities(m_db, m_request, m_rows);
    if (!all)
        return false;
    for (size_t k = 0; k < m_rows.size(); ++k)
        WriteColumnQuantities(
            m_sheet, FirstDishColumn + static_cast<int>(k), all->at(k), m_productRow, m_options, m_options.allPortions);
    return true;
}

void NumberedForm::totals()
{
    // Each column's sum of the same columns in every product row: read once for the first row and
    // moved down to the others, as the rows number in the hundreds and the terms in the dozens.
    auto totalColumn = [&](int column, const QList<int>& terms) {
        QStringList texts;
        for (const int c : terms)
            texts << u"R%1C%2"_s.arg(m_first).arg(c);
        const auto first = texts.isEmpty()
            ? std::nullopt
            : sheets::Formula::parse(u'=' + texts.join(u'+'), sheets::FormulaNotation::LocalR1C1, m_first, column);
        for (int row = m_first; row <= m_last; row += rowStep()) {
            if (!m_options.perPortion)
                mergeCells(m_sheet, row, column, row + 1, column);
            totalSize(row, column);
            m_sheet.setHorizontalAlignment(Range::cell(row, column), HAlign::Right);
            if (first) {
                sheets::Formula sum = *first;
                sum.translate(row - m_first, 0);
                static_cast<void>(m_sheet.setFormula(row, column, std::move(sum))); // inside the sheet
            }
        }
    };
    for (size_t t = 0; t < m_patients.size(); ++t) {
        QList<int> dishColumns;
        for (size_t k = 0; k < m_rows.size(); ++k)
            if (m_rows[k].type == m_patients[t])
                dishColumns << FirstDishColumn + static_cast<int>(k);
        totalColumn(m_F + static_cast<int>(t), dishColumns);
    }
    status(u"95%"_s);
    const int issue = m_S - 1;
    QList<int> typeColumns;
    for (int c = m_F; c < issue; ++c)
        typeColumns << c;
    totalColumn(issue, typeColumns);
    if (!m_options.perPortion)
        for (int row = m_first; row < m_last; row += 2)
            for (int c = m_S; c <= m_L; ++c)
                mergeCells(m_sheet, row, c, row + 1, c);
}

// The columns after the product's unit as narrow as their figures allow (those of the actual issue, the
// price and the sum as wide as a sum, the box of codes as wide as a code, the header's own columns past
// the table narrower still), so that the head with its box of codes stands on the first page at a
// readable scale however many or few dishes the day has. A caption over them too narrow for a word reads
// upright, wrapped between words, rather than widening its columns; the staff's actual issue is wide
// enough for its long caption on a few lines.
void NumberedForm::narrowColumns()
{
    const int t = m_L - 9; // the correction's total
    for (int c = FirstDishColumn; c <= std::max(m_L, HeadLastColumn - 1); ++c) {
        if (c == HeadLastColumn || (c > t && c <= t + 3))
            continue;
        m_sheet.setColumnWidth(c, c > m_L ? HeaderColumnWidth : (c == t + 8 ? StaffIssueWidth : NarrowColumnWidth));
    }
    for (const Range& area : { eaterHead(), head(m_L) }) {
        TurnNarrowCaptions(m_sheet, area);
        sheets::FitCaptions(m_sheet, area);
    }
    // The organisation's name and unit wrap in their narrowed cells, and so does the caption of the unit
    // in the columns before them.
    mergeCells(m_sheet, 7, 22, 7, 25);
    sheets::FitCaptions(m_sheet, { 7, 22, 7, 22 });
    sheets::FitCaptions(m_sheet, { 6, 26, 7, 26 });
}

// The pages across break only between dishes and between the blocks of the columns after them, never
// inside a caption, at one scale no smaller than the readable one, the first page through the box of
// codes: the printing program's own breaks of a fitted width fell inside the columns and shrank the day
// below it. A caption of a meal or of a block that a page's edge cuts is written again over its columns
// on the next page, so that every page's dishes carry their meal.
void NumberedForm::layOutAcross(int tableEnd)
{
    std::vector<int> ends { FirstDishColumn - 1, HeadLastColumn };
    for (int c = FirstDishColumn; c < m_F;) {
        const Range dish = m_sheet.mergeAt(at(13), c).value_or(Range::cell(at(13), c));
        c = std::max(c, dish.right) + 1;
        ends.push_back(c - 1);
    }
    const int t = m_L - 9; // the correction's total
    for (const int end : { m_S - 1, t, t + 1, t + 2, t + 3, m_L, tableEnd })
        ends.push_back(end);
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    ends.erase(std::remove_if(ends.begin(), ends.end(), [&](int e) { return e > tableEnd; }), ends.end());
    // The columns filled by hand (the corrections, the staff's issue) go over with the figures before them, and
    // the first page holds the box of codes with the columns that go with it.
    if (m_last >= m_first) {
        // Counted as the pages are broken: the columns a little wider than their characters, each later page
        // with the repeated columns before its own.
        const double room = sheets::PrintableAreaOf(m_sheet.pageSetup()).width / sheets::ReadableScale;
        const auto points = [&](int from, int to) {
            double width = 0;
            for (int c = from; c <= to; ++c)
                width += sheets::ColumnPoints(m_sheet.columnWidth(c));
            return width * 15.0 / 14.0;
        };
        const auto fits = [&](int from, int to) {
            return from <= HeadLastColumn ? points(2, to) <= room
                                          : points(2, FirstDishColumn - 1) + points(from, to) <= room;
        };
        ends = JoinFigurelessGroups(m_sheet, ends, m_first, m_last, FirstDishColumn, fits);
    }
    const auto codes = std::lower_bound(ends.begin(), ends.end(), HeadLastColumn);
    const int through = codes == ends.end() ? HeadLastColumn : *codes;
    static_cast<void>(
        sheets::BreakPagesAcross(m_sheet, 2, ends, 2, FirstDishColumn - 1, through)); // the pages it needs are its own
    const Range area = head(tableEnd);
    static_cast<void>(SplitCaptionsAtBreaks(m_sheet, area, at(12))); // a caption cut or not, the rows fit next
    TurnNarrowCaptions(m_sheet, area);
    FitUprightCaptions(m_sheet, eaterHead());
    FitUprightCaptions(m_sheet, area);
}

} // namespace

bool FillMenuReqNumbered(
    Session& session, sheets::Workbook& book, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options)
{
    if (!session.db() || !session.settings)
        return false;
    const std::optional<PriceMethod> method = ReadDayMenuPriceMethod(*session.db(), request.dayMenuId);
    if (!method)
        return false;
    return NumberedForm(session, FormSheet(book), request, options).fill(productPrices(*method));
}

QString PrintMenuReqNumbered(Session& session, const MenuReqPrintRequest& request)
{
    if (!session.db() || !session.settings || !session.prompt)
        return {};
    if (ReadDayMenuPriceMethod(*session.db(), request.dayMenuId) == PriceMethod::PlannedCards)
        session.prompt->message(u"В Меню на день установлен расчет цен по плановым ценам технологических карт, однако "
                                u"данный тип расчета цен неприменим для меню-требования. Расчет цен будет выполнен по "
                                u"плановым ценам продуктов."_s,
            Prompt::Icon::Information);
    const auto priced = WithCostsRead(session, request);
    if (!priced)
        return {};
    return RunMenuReqPrint(
        session, u"Меню-требование№299"_s, u"Меню-требование на "_s, request.dayMenuId,
        [&](sheets::Workbook& book) {
            return FillMenuReqNumbered(session, book, *priced, ReadMenuReqPrintOptions(*session.settings));
        },
        FinalStop::Kept);
}
