#include "menureq/MenuReqIssueDocuments.h"

#include "common/Prompt.h"
#include "menureq/DishComposition.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqPrintData.h"
#include "money/Money.h"
#include "printing/ReportConvention.h"
#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;
using namespace menureqprint;
using sheets::Range;

namespace {

constexpr int CaptionRow = 5;
constexpr int FirstRow = 6;

QString titleOf(IssueDocument document)
{
    switch (document) {
    case IssueDocument::DayMenu:
        return u"Меню"_s;
    case IssueDocument::Distribution:
        return u"Раздаточная ведомость"_s;
    case IssueDocument::MenuLayout:
        return u"Меню-раскладка"_s;
    case IssueDocument::Requirement:
        return u"Требование на выдачу продуктов"_s;
    case IssueDocument::Summary:
        break;
    }
    return u"Сводные сведения (порционник)"_s;
}

// A dish of the day in its meal (or dish category) with the portions of each type of eaters.
struct MenuDish {
    qint64 group = 0;
    QString groupName;
    qint64 dish = 0;
    QString dishName;
    DishCompositionWriter::Eaters eaters;
    QList<double> outputs;
    double portions = 0;
};

std::optional<std::vector<MenuDish>> menuDishes(Database& db, const MenuReqPrintRequest& request)
{
    const auto rows = DishRows(db, request, u"c.cname, c.id, t.id"_s, false);
    if (!rows)
        return std::nullopt;
    std::vector<MenuDish> dishes;
    for (const DishRow& row : *rows) {
        if (dishes.empty() || dishes.back().group != row.group || dishes.back().dish != row.dish)
            dishes.push_back({ row.group, row.groupName, row.dish, row.dishName, {}, {}, 0 });
        MenuDish& dish = dishes.back();
        // A type may stand twice with two outputs: its portions count once.
        bool known = false;
        for (const auto& eaters : std::as_const(dish.eaters))
            known = known || eaters.first == row.type;
        if (known)
            continue;
        const auto portions = Portions(db, request.dayMenuId, row.dish,
            MenuReqByMeals(request.composition) ? std::optional<qint64>(row.group) : std::nullopt, row.type);
        if (!portions)
            return std::nullopt;
        dish.eaters.append({ row.type, portions->value_or(0) });
        dish.outputs.append(row.output);
        dish.portions += portions->value_or(0);
    }
    return dishes;
}

class IssueForm {
public:
    IssueForm(Session& session, sheets::Worksheet& sheet, const MenuReqPrintRequest& request)
        : m_session(session)
        , m_db(*session.db())
        , m_sheet(sheet)
        , m_request(request)
    {
    }

    [[nodiscard]] bool fill(IssueDocument document, bool withCosts);

private:
    [[nodiscard]] bool heading(const QString& title, const QStringList& captions);
    void text(int row, int column, const QString& value) { m_sheet.setValue(row, column, QString(u'\'' + value)); }
    // The borders of the table, its head repeated on every page, its columns (the first `titleColumns` of
    // them repeated on the pages across), and under it the signatures within the first page's width. Then
    // the pages down: a block of rows (a dish with its products) that fits a page is never split, a page
    // that begins inside a block of `m_named` names its dish again, and the table's last two rows go over
    // with the signatures, so that neither stands alone on a page.
    void close(int lastRow, int width, int titleColumns = 2)
    {
        if (lastRow >= FirstRow) {
            sheets::ExcelBorders(m_sheet, { FirstRow, 1, lastRow, width });
            for (const int column : m_wrapped)
                m_sheet.setWrap({ FirstRow, column, lastRow, column }, true);
        }
        sheets::PageSetup& page = m_sheet.pageSetup();
        page.titleFirstRow = CaptionRow;
        page.titleLastRow = CaptionRow;
        page.header = m_header;
        sheets::LayOutPagesAcross(m_sheet, 1, width, 1, std::min(titleColumns, width));
        const int signing = lastRow + 3;
        WriteNarrowSignatures(
            m_sheet, signing, &m_db, *m_session.settings, 1, sheets::FirstPageLastColumn(m_sheet, 1, width));
        sheets::RowPages rows;
        rows.first = FirstRow;
        rows.last = signing + 14;
        rows.width = width;
        rows.lineHeight = sheets::Worksheet::DefaultRowHeight;
        const auto blockOf = [this](int row) {
            auto it = m_blocks.upper_bound(row);
            if (it == m_blocks.begin())
                return std::pair { 0, 0 };
            --it;
            return row <= it->second ? std::pair<int, int>(*it) : std::pair { 0, 0 };
        };
        const int closing = std::max(FirstRow, lastRow - 1);
        rows.blockEnd = [&](int row) {
            if (row >= closing)
                return rows.last;
            const auto block = blockOf(row);
            return block.first == row ? block.second : row;
        };
        rows.carried = [&](int row) {
            const auto block = blockOf(row);
            if (!m_named || block.first == 0 || block.first == row || row > lastRow)
                return sheets::CarriedRows {};
            return sheets::CarriedRows { { block.first }, block.first, 2 };
        };
        // The heights of the wrapped rows first: the room depends on the columns they may widen.
        for (int r = FirstRow; r <= lastRow; ++r)
            for (const int column : m_wrapped)
                if (!m_sheet.text(r, column).trimmed().isEmpty())
                    sheets::FitCaptions(m_sheet, Range::cell(r, column));
        rows.room = sheets::PageRoom(m_sheet, width);
        sheets::BreakRowsDown(m_sheet, rows);
    }
    // The menu-requirement's money when its day menu prices at the lots, else none; nullopt when it
    // cannot be read.
    [[nodiscard]] std::optional<std::optional<MenuReqMoney>> lotMoney();
    [[nodiscard]] bool dayMenu(bool withCosts);
    [[nodiscard]] bool distribution();
    [[nodiscard]] bool layout();
    [[nodiscard]] bool requirement();
    [[nodiscard]] bool summary();

    Session& m_session;
    Database& m_db;
    sheets::Worksheet& m_sheet;
    const MenuReqPrintRequest& m_request;
    EaterCaptions m_captions;
    // What every page's head says: the document, its day and the day menu.
    QString m_header;
    // The columns whose texts wrap, the blocks of rows kept on one page (first row to last), and whether
    // a page beginning inside a block names it again from its first row's dish.
    QList<int> m_wrapped;
    std::map<int, int> m_blocks;
    bool m_named = false;
};

bool IssueForm::fill(IssueDocument document, bool withCosts)
{
    if (!m_captions.load(m_db))
        return false;
    switch (document) {
    case IssueDocument::DayMenu:
        return dayMenu(withCosts);
    case IssueDocument::Distribution:
        return distribution();
    case IssueDocument::MenuLayout:
        return layout();
    case IssueDocument::Requirement:
        return requirement();
    case IssueDocument::Summary:
        break;
    }
    return summary();
}

// Rows 1 to 3: the title, the organisation, the day menu; row 5 the captions of the columns.
bool IssueForm::heading(const QString& title, const QStringList& captions)
{
    auto menu = Sql::select(m_db, u"SELECT nom, ddate FROM day_menu WHERE id = ?"_s, { m_request.dayMenuId });
    const std::optional<QString> organisation = PrintedOrganisationName(m_db);
    if (!menu || !menu->next() || !organisation)
        return false;
    const int width = static_cast<int>(captions.size());
    const QString date = Sql::toDate(menu->value(1)).toString(u"dd.MM.yyyy"_s);
    text(1, 1, title + u" на "_s + date);
    m_sheet.setBold(Range::cell(1, 1), true);
    m_sheet.setFontSize(Range::cell(1, 1), 14);
    text(2, 1, *organisation);
    text(3, 1, u"Меню на день № "_s + menu->value(0).toString() + u" от "_s + date);
    m_header = title + u" на "_s + date + u", меню на день № "_s + menu->value(0).toString();
    for (const int row : { 1, 2, 3 }) {
        m_sheet.merge({ row, 1, row, width });
        m_sheet.setHorizontalAlignment(Range::cell(row, 1), sheets::HAlign::Center);
    }
    for (int c = 0; c < width; ++c)
        text(CaptionRow, c + 1, captions.at(c));
    const Range head { CaptionRow, 1, CaptionRow, width };
    m_sheet.setBold(head, true);
    m_sheet.setWrap(head, true);
    m_sheet.setHorizontalAlignment(head, sheets::HAlign::Center);
    m_sheet.setVerticalAlignment(head, sheets::VAlign::Center);
    // A caption breaks between its words only, on as many lines as its row holds.
    sheets::FitCaptions(m_sheet, head);
    sheets::ExcelBorders(m_sheet, head);
    return true;
}

std::optional<std::optional<MenuReqMoney>> IssueForm::lotMoney()
{
    const std::optional<bool> atLots = MenuReqPricedAtLots(m_db, m_request.dayMenuId);
    if (!atLots)
        return std::nullopt;
    if (!*atLots)
        return std::optional<MenuReqMoney>();
    auto money = ReadMenuReqMoney(
        m_db, { m_request.dayMenuId, m_request.menuReqId, false, m_request.store, MenuReqIssueDigits(m_session) });
    if (!money)
        return std::nullopt;
    return money;
}

// Each dish under its caption with its composition from the saved lines, the sums with costs.
bool IssueForm::dayMenu(bool withCosts)
{
    const QStringList captions { u"Прием пищи"_s, u"Наименование блюда, продукта"_s, u"№ карты"_s,
        u"Количество порций"_s, u"Ед. изм."_s, u"На 1 порцию"_s, u"На все порции"_s, u"Цена"_s, u"Сумма"_s,
        u"Выход"_s };
    if (!heading(u"Меню"_s, captions))
        return false;
    const auto dishes = menuDishes(m_db, m_request);
    if (!dishes)
        return false;
    DishCompositionWriter writer(m_session, m_sheet, m_request.dayMenuId, m_request.menuReqId,
        !MenuReqByMeals(m_request.composition), withCosts);
    if (!writer.prepare())
        return false;
    // Priced at the lots, the menu says the menu-requirement's money: each product's share of it spread
    // over the dishes that use the product, so that its sums and its total are those of the expense.
    std::optional<MenuReqMoney> money;
    if (withCosts) {
        const auto read = lotMoney();
        if (!read)
            return false;
        money = *read;
    }
    // At planned prices each dish costs what the menu-requirement holds for it: each type's portions for its
    // own eaters at the dish's meal, shared over the dish's products.
    std::optional<MenuReqPlannedMoney> planned;
    if (money) {
        writer.priceAtMoney(money->byProduct);
    } else if (withCosts) {
        planned = ReadMenuReqPlannedMoney(m_session, m_request.dayMenuId, m_request.menuReqId);
        if (!planned)
            return false;
        writer.priceAtDishMoney();
    }
    m_wrapped = { 1, 2 };
    m_named = true;
    struct WrittenDish {
        const MenuDish* dish = nullptr;
        int caption = 0;
        int next = 0;
        Kopecks sum;
    };
    std::vector<WrittenDish> written;
    int row = FirstRow;
    for (const MenuDish& dish : *dishes) {
        const auto products = writer.write(row + 1, dish.dish, dish.group, dish.eaters, true);
        if (!products)
            return false;
        written.push_back({ &dish, row, products->nextRow, products->sum });
        row = products->nextRow;
    }
    if (money) {
        const QHash<int, Kopecks> shared = writer.shareMoney();
        for (WrittenDish& w : written) {
            Kopecks sum;
            for (int r = w.caption + 1; r < w.next; ++r)
                sum += shared.value(r);
            w.sum = sum;
        }
    }
    if (planned) {
        // By dish categories a dish is one line of the menu whatever the meals it is eaten at.
        const bool byMeals = MenuReqByMeals(m_request.composition);
        for (WrittenDish& w : written) {
            Kopecks sum;
            for (const auto& [mealDish, dishMoney] : planned->byDish)
                if (mealDish.second == w.dish->dish && (!byMeals || mealDish.first == w.dish->group))
                    sum += dishMoney;
            writer.shareDishMoney(w.caption + 1, w.next, sum);
            w.sum = sum;
        }
    }
    // Each dish costs the money of its products, and the menu the money of its dishes.
    Kopecks total;
    for (const WrittenDish& w : written) {
        const MenuDish& dish = *w.dish;
        std::optional<Kopecks> dishMoney;
        if (withCosts && dish.portions > 0)
            dishMoney = w.sum;
        if (!writer.caption(w.caption, dish.groupName, dish.dish, dish.portions,
                dish.eaters.isEmpty() ? 0 : dish.eaters.first().first, dishMoney))
            return false;
        if (dishMoney)
            total += *dishMoney;
        m_blocks.emplace(w.caption, w.next - 1);
    }
    if (withCosts) {
        text(row, 2, u"Итого"_s);
        m_sheet.setValue(row, 9, money ? money->total().value() : planned ? planned->total.value() : total.value());
        m_sheet.setNumberFormat(Range::cell(row, 9), MoneyFormat);
        m_sheet.setBold({ row, 1, row, 10 }, true);
        ++row;
    }
    close(row - 1, static_cast<int>(captions.size()));
    return true;
}

bool IssueForm::distribution()
{
    const QStringList captions { u"Прием пищи"_s, u"Наименование блюда"_s, u"Тип довольствующихся"_s, u"Выход, г"_s,
        u"Количество порций"_s };
    if (!heading(u"Раздаточная ведомость"_s, captions))
        return false;
    const auto dishes = menuDishes(m_db, m_request);
    if (!dishes)
        return false;
    m_wrapped = { 1, 2, 3 };
    int row = FirstRow;
    double total = 0;
    for (const MenuDish& dish : *dishes) {
        for (int i = 0; i < dish.eaters.size(); ++i) {
            text(row, 1, dish.groupName);
            text(row, 2, dish.dishName);
            text(row, 3, m_captions.caption(dish.eaters.at(i).first));
            m_sheet.setValue(row, 4, dish.outputs.at(i));
            m_sheet.setValue(row, 5, dish.eaters.at(i).second);
            total += dish.eaters.at(i).second;
            ++row;
        }
    }
    text(row, 2, u"Итого"_s);
    m_sheet.setValue(row, 5, total);
    m_sheet.setBold({ row, 1, row, 5 }, true);
    close(row, static_cast<int>(captions.size()));
    return true;
}

// The products of each dish and type of eaters, net, as the cook lays them out.
bool IssueForm::layout()
{
    const QStringList captions { u"Прием пищи"_s, u"Наименование блюда"_s, u"Тип довольствующихся"_s,
        u"Количество порций"_s, u"Продукт"_s, u"Ед. изм."_s, u"На 1 порцию, г"_s, u"На все порции"_s };
    if (!heading(u"Меню-раскладка"_s, captions))
        return false;
    MenuReqPrintRequest net = m_request;
    net.gross = false;
    const auto rows = DishRows(m_db, net, u"c.cname, c.id, t.id"_s, false);
    if (!rows)
        return false;
    QHash<qint64, PrintedProduct> products;
    const auto all = PrintedProducts(m_db, m_request.menuReqId, false);
    if (!all)
        return false;
    for (const PrintedProduct& p : *all)
        products.insert(p.id, p);
    m_wrapped = { 1, 2, 3, 5 };
    int row = FirstRow;
    for (const DishRow& dishRow : *rows) {
        const int first = row;
        const auto quantities = RowQuantities(m_db, net, dishRow);
        const auto portions = Portions(m_db, m_request.dayMenuId, dishRow.dish,
            MenuReqByMeals(m_request.composition) ? std::optional<qint64>(dishRow.group) : std::nullopt, dishRow.type);
        if (!quantities || !portions)
            return false;
        // The products of the row by name, as the products are listed everywhere.
        std::map<std::pair<QString, qint64>, Quantity> byName;
        for (const auto& [id, quantity] : *quantities)
            byName.emplace(std::pair { products.value(id).name, id }, quantity);
        for (const auto& [key, quantity] : byName) {
            text(row, 1, dishRow.groupName);
            text(row, 2, dishRow.dishName);
            text(row, 3, m_captions.caption(dishRow.type));
            if (*portions)
                m_sheet.setValue(row, 4, **portions);
            text(row, 5, key.first);
            text(row, 6, products.value(key.second).unit);
            if (quantity.perPortion)
                m_sheet.setValue(row, 7, PortionGrams(*quantity.perPortion));
            if (quantity.allPortions)
                m_sheet.setValue(row, 8, *quantity.allPortions);
            ++row;
        }
        if (row > first)
            m_blocks.emplace(first, row - 1);
    }
    close(row - 1, static_cast<int>(captions.size()));
    return true;
}

// The products to issue for the whole day, gross, priced as the day menu prices.
bool IssueForm::requirement()
{
    const QStringList captions { u"№ п/п"_s, u"Наименование продукта"_s, u"Шифр"_s, u"Ед. изм."_s, u"Количество"_s,
        u"Цена"_s, u"Сумма"_s };
    if (!heading(u"Требование на выдачу продуктов"_s, captions))
        return false;
    const auto products = PrintedProducts(m_db, m_request.menuReqId, false);
    if (!products)
        return false;
    // Each product costs its share of the menu-requirement's money, so that the total says what the window
    // and its saved cost say: priced at the lots, what its expense issues and what it could not; at planned
    // prices, its part of each dish's money for the dish's own eaters.
    const auto money = lotMoney();
    if (!money)
        return false;
    std::optional<MenuReqPlannedMoney> planned;
    if (!*money) {
        planned = ReadMenuReqPlannedMoney(m_session, m_request.dayMenuId, m_request.menuReqId);
        if (!planned)
            return false;
    }
    QHash<qint64, double> quantities;
    if (!Sql::forEachRow(m_db, u"SELECT id_product, sum(kolv) FROM menutr_point WHERE IDM = ? GROUP BY id_product"_s,
            { m_request.menuReqId },
            [&](const QSqlQuery& q) { quantities.insert(q.value(0).toLongLong(), q.value(1).toDouble()); }))
        return false;
    m_wrapped = { 2 };
    int row = FirstRow;
    int number = 0;
    for (const PrintedProduct& p : *products) {
        const double quantity = quantities.value(p.id);
        // The sum is the product's money and the price the one it comes to, to the kopeck (lots at several
        // prices make an average; a portion's grams and the season part from the quantity issued).
        const Kopecks sum = *money ? (*money)->byProduct.value(p.id) : planned->byProduct.value(p.id);
        const double price = quantity != 0 ? Kopecks::ofSum(sum.value() / quantity).value() : 0.0;
        m_sheet.setValue(row, 1, ++number);
        text(row, 2, p.name);
        text(row, 3, p.code);
        text(row, 4, p.unit);
        m_sheet.setValue(row, 5, quantity);
        m_sheet.setValue(row, 6, price);
        m_sheet.setValue(row, 7, sum.value());
        m_sheet.setNumberFormat(Range::cell(row, 6), MoneyFormat);
        m_sheet.setNumberFormat(Range::cell(row, 7), MoneyFormat);
        ++row;
    }
    text(row, 2, u"Итого"_s);
    m_sheet.setValue(row, 7, *money ? (*money)->total().value() : planned->total.value());
    m_sheet.setNumberFormat(Range::cell(row, 7), MoneyFormat);
    m_sheet.setBold({ row, 1, row, 7 }, true);
    close(row, static_cast<int>(captions.size()));
    return true;
}

// The eaters of each type at each meal (the most at one dish, departments added) and for the day.
bool IssueForm::summary()
{
    std::vector<std::pair<qint64, QString>> meals;
    if (!Sql::forEachRow(m_db,
            u"SELECT DISTINCT e.id, e.ename FROM day_menu_point d JOIN eating e ON e.id = d.id_eating "
            u"WHERE d.id_day_menu = ? ORDER BY e.id"_s,
            { m_request.dayMenuId }, [&](const QSqlQuery& q) {
                meals.push_back({ q.value(0).toLongLong(), q.value(1).toString() });
            }))
        return false;
    QStringList captions { u"Тип довольствующихся"_s };
    for (const auto& meal : meals)
        captions << meal.second;
    captions << u"Всего за день"_s;
    if (!heading(u"Сводные сведения (порционник)"_s, captions))
        return false;
    std::map<std::pair<qint64, qint64>, double> eaters; // (type, meal) -> eaters
    if (!Sql::forEachRow(m_db,
            u"SELECT id_type_eating, id_eating, max(q) FROM (SELECT qe.id_type_eating, d.id_eating, sum(qe.quantity) "
            u"AS q "
            u"FROM quantity_eating qe JOIN day_menu_point d ON d.id = qe.id_day_menu_point WHERE d.id_day_menu = ? "
            u"AND qe.quantity > 0 GROUP BY qe.id_type_eating, d.id_eating, d.id_card_recipe) "
            u"GROUP BY id_type_eating, id_eating"_s,
            { m_request.dayMenuId }, [&](const QSqlQuery& q) {
                eaters[{ q.value(0).toLongLong(), q.value(1).toLongLong() }] = q.value(2).toDouble();
            }))
        return false;
    const auto types = EaterTypes(m_db, m_request.dayMenuId);
    if (!types)
        return false;
    m_wrapped = { 1 };
    int row = FirstRow;
    const int width = static_cast<int>(captions.size());
    std::vector<double> totals(static_cast<size_t>(width), 0.0);
    for (const EaterType& type : *types) {
        text(row, 1, m_captions.caption(type.id));
        for (size_t m = 0; m < meals.size(); ++m) {
            const auto found = eaters.find({ type.id, meals[m].first });
            if (found == eaters.end())
                continue;
            m_sheet.setValue(row, 2 + static_cast<int>(m), found->second);
            totals[m] += found->second;
        }
        m_sheet.setValue(row, width, type.eaters);
        totals[static_cast<size_t>(width - 2)] += type.eaters;
        ++row;
    }
    text(row, 1, u"Итого"_s);
    for (size_t m = 0; m < meals.size(); ++m)
        m_sheet.setValue(row, 2 + static_cast<int>(m), totals[m]);
    m_sheet.setValue(row, width, totals[static_cast<size_t>(width - 2)]);
    m_sheet.setBold({ row, 1, row, width }, true);
    close(row, width, 1);
    return true;
}

} // namespace

bool FillIssueDocument(Session& session, sheets::Workbook& book, IssueDocument document,
    const MenuReqPrintRequest& request, bool withCosts)
{
    if (!session.db() || !session.settings)
        return false;
    return IssueForm(session, book.activeSheet(), request).fill(document, withCosts);
}

QString PrintIssueDocument(
    Session& session, IssueDocument document, const MenuReqPrintRequest& request, bool withCosts, bool announce)
{
    Prompt& prompt = *session.prompt;
    const QString name = titleOf(document);
    const QString templateName = name + u" (шаблон)"_s;
    prompt.status(Progress);
    const TemplateCheck check
        = CheckReportTemplate(prompt, session.folder, templateName, {}, ReportKind::MenuRequirement);
    if (check == TemplateCheck::Cancelled)
        return {};
    auto book = StartReportWorkbook(prompt,
        check == TemplateCheck::Found ? ReportTemplatePath(session.folder, templateName) : QString(),
        ReportKind::MenuRequirement);
    if (!book)
        return {};
    if (!FillIssueDocument(session, *book, document, request, withCosts))
        return MenuReqReadFailed(session);
    return SaveMenuReqPrint(session, *book, name + u" на "_s, request.dayMenuId, announce);
}
