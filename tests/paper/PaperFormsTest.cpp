// Every form the program prints, as a new user files it, at a kitchen's size: the standard database, a day
// menu made from the plan-menus for two diets, a day priced from three lots of each product, a month of three
// diets, a big day of every planned diet, a priced day of every dish, and a store of some 400 products named
// as a supplier's price list names them; each world made once, each of its forms printed by LibreOffice on A4
// in one run and read page by page. Each page, the first too: the body text at the readable scale or more,
// the form named, its table's rows and not a title, a head, a note, a signature block or a total alone, every
// role signed by its name, no figure cut ("###"), no tail of the arithmetic, every cell's text whole where it
// prints, an upright caption broken between words only, no line of the grid drawn through a word, money with
// its kopecks. A form that cannot keep a rule is listed below with the reason, and the list is told on every
// run.
#include "analysis/AnalysisPeriod.h"
#include "analysis/AnalysisPrint.h"
#include "analysis/MealDistribution.h"
#include "analysis/NormsAnalysis.h"
#include "common/ColumnRanges.h"
#include "common/Prompt.h"
#include "documents/DayMenuFromPlan.h"
#include "documents/DocumentLayout.h"
#include "documents/DocumentLines.h"
#include "documents/ParentsMenu.h"
#include "documents/StoreDocumentPrint.h"
#include "formats/WordDocument.h"
#include "haccp/HaccpDocuments.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqIssueDocuments.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqPrint.h"
#include "menureq/MenuReqPrintNumbered.h"
#include "menureq/MenuReqPrintOkud.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "nutrition/RecipeGraph.h"
#include "planmenu/PlanMenuPrintouts.h"
#include "posting/DocumentExecution.h"
#include "printing/ReportConvention.h"
#include "reference/BookPrintouts.h"
#include "reference/DishPrintouts.h"
#include "reference/ListPrint.h"
#include "reference/ReferenceLayout.h"
#include "reference/ReferenceList.h"
#include "reference/StockPrintouts.h"
#include "reports/ChemicalComposition.h"
#include "reports/EaterDays.h"
#include "reports/RationControl.h"
#include "reports/RejectionJournals.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/ListCodes.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "statements/AccumulativePrint.h"
#include "statements/BalanceStatement.h"
#include "statements/ComparisonStatement.h"
#include "statements/InventoryData.h"
#include "statements/InventoryPrint.h"
#include "statements/MaterialBook.h"
#include "statements/StockJournal.h"
#include "statements/StockStatements.h"
#include "statements/SupplierTurnover.h"
#include "statements/TransferWaybill.h"
#include "statements/TurnoverStatement.h"
#include "store/DocumentNumbers.h"
#include "store/DocumentSum.h"
#include "support/PaperModel.h"
#include "support/PrintedScale.h"
#include "support/ReferenceData.h"
#include "support/StandardDatabase.h"
#include "support/StandardDay.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// A column of money a list prints: its caption and the texts of its rows as the window shows them.
struct MoneyColumn {
    QString caption;
    QStringList values;
};

// A day of a new user: its day menu, the menu-requirement saved from it, and what the store holds.
struct PaperDay {
    TestEnvironment env;
    Database* db = nullptr;
    QDate date;
    // The last day the forms of the day cover: the day itself, or the last of a month of days.
    QDate through;
    MenuReqPrintRequest request;
    qint64 store = 0;
    QString storeName;
    // The period of the store's statements: the month of the day and of the sample documents.
    QDate from;
    QDate to;
    // The columns of money of each printed list, by the saved file: the columns whose field is money.
    std::map<QString, QList<MoneyColumn>> money;

    Session& session() { return env.session(); }
    // The menu type of the standard diet.
    qint64 menuType() { return first(u"SELECT id_type_menu FROM type_eating WHERE shname = 'Взрослые ОВД'"_s); }

    // The first row of a query's first column; 0 (and a failure) when there is none.
    qint64 first(const QString& sql, const QVariantList& params = {})
    {
        const auto found = Sql::firstRow(*db, sql, params);
        EXPECT_TRUE(found.row) << sql.toStdString();
        return found.row ? found.row->value(0).toLongLong() : 0;
    }
    QList<qint64> dishes()
    {
        QList<qint64> ids;
        EXPECT_TRUE(Sql::forEachRow(*db, u"SELECT DISTINCT id_card FROM menutr_point WHERE IDM = ? ORDER BY id_card"_s,
            { request.menuReqId }, [&](const QSqlQuery& q) { ids << q.value(0).toLongLong(); }));
        return ids;
    }
};

// Makes the day menu of `eaters` per type of eaters (short name), from the plan-menus' second day, and
// saves its menu-requirement as the window saves it.
bool MakeDay(PaperDay& day, const QList<std::pair<QString, int>>& eaters, const QList<int>& planDays = { 2 })
{
    day.db = &OpenStandardDatabase(day.env);
    Database& db = *day.db;
    day.date = QDate(2026, 12, 2);
    day.through = day.date;
    EXPECT_TRUE(Sql::execute(db, u"UPDATE INF SET okpo = '01234567'"_s));
    // A supplier named as its contract names it, longer than the columns that print it.
    EXPECT_TRUE(Sql::execute(db,
        u"UPDATE supplier SET sname = 'ООО \"Торговый дом Зеленый двор и компания\"' "
        u"WHERE id = (SELECT max(id) FROM supplier)"_s));
    const std::vector<StandardDayChoice> choices = PlannedChoices(day.env, eaters, planDays);
    const std::optional<MenuReqPrintRequest> made
        = choices.empty() ? std::nullopt : MakeStandardDay(day.env, choices, day.date);
    if (!made)
        return false;
    EXPECT_TRUE(Sql::execute(db, u"UPDATE day_menu SET nom = '12' WHERE id = ?"_s, { made->dayMenuId }));
    EXPECT_TRUE(Sql::execute(db, u"UPDATE menutr SET nom_m = '12-М' WHERE IDM = ?"_s, { made->menuReqId }));
    day.store = day.first(u"SELECT IDSS FROM STORAGES ORDER BY IDSS"_s);
    // The forms print through the request the menu-requirement's window builds, in its store.
    day.request = MenuReqWindowPrintRequest(day.session(), made->dayMenuId, made->menuReqId, day.store);
    day.storeName = Sql::firstRow(db, u"SELECT name FROM STORAGES WHERE IDSS = ?"_s, { day.store })
                        .row.value_or(QSqlRecord())
                        .value(0)
                        .toString();
    day.from = QDate(2026, 12, 1);
    day.to = std::max(QDate(2026, 12, 31), QDate::currentDate());
    return true;
}

// The two-diet day: 40 eaters of the standard diet, 20 of the sparing one.
bool TwoDietDay(PaperDay& day)
{
    return MakeDay(day, { { u"Взрослые ОВД"_s, 40 }, { u"Взрослые ЩД"_s, 20 } });
}

// The big day: 10 eaters of every type of eaters whose menu is planned by meals, on the dishes of two planned
// days.
bool BigDay(PaperDay& day)
{
    // The types are read from the database the day is made on, so it is opened first.
    day.db = &OpenStandardDatabase(day.env, u"types.db"_s);
    const auto types = Documents::EaterTypesOfComposition(*day.db, 2);
    if (!types)
        return false;
    QList<std::pair<QString, int>> eaters;
    for (const Documents::ListedEaterType& type : *types) {
        const auto name = Sql::firstRow(*day.db, u"SELECT shname FROM type_eating WHERE id = ?"_s, { type.id });
        if (name.row)
            eaters << std::pair { name.row->value(0).toString(), 10 };
    }
    return MakeDay(day, eaters, { 2, 3 });
}

// A prompt that agrees to every question: the store's work of a day asks whether to issue what the store
// lacks and to re-post the sample documents dated after it.
class AgreeingPrompt : public ScriptedPrompt {
public:
    Answer ask(
        const QString& text, Buttons, Icon icon, const QString& caption, std::optional<Answer> defaultAnswer) override
    {
        questions.append({ text, icon, caption, defaultAnswer });
        return Answer::Yes;
    }
};

// The session's prompt agreeing while the store's documents of the days are made and executed.
struct Agreeing {
    explicit Agreeing(Session& s)
        : session(s)
        , was(s.prompt)
    {
        session.prompt = &prompt;
    }
    ~Agreeing() { session.prompt = was; }
    Agreeing(const Agreeing&) = delete;
    Agreeing& operator=(const Agreeing&) = delete;
    Session& session;
    Prompt* was;
    AgreeingPrompt prompt;
};

// A product the store receives and how much of it, in its unit.
struct Need {
    qint64 product;
    QVariant unit;
    double quantity;
};

// What the menu-requirements `menuReqs` use of each product.
QList<Need> NeedsOf(PaperDay& day, const QList<qint64>& menuReqs)
{
    QVariantList ids;
    QStringList marks;
    for (const qint64 id : menuReqs) {
        ids << id;
        marks << u"?"_s;
    }
    QList<Need> needs;
    EXPECT_TRUE(Sql::forEachRow(*day.db,
        u"SELECT m.id_product, p.id_ed_izmer, sum(m.kolv) FROM menutr_point m JOIN products p ON p.id = m.id_product "
        u"WHERE m.IDM IN (%1) GROUP BY m.id_product ORDER BY m.id_product"_s.arg(marks.join(u", "_s)),
        ids, [&](const QSqlQuery& q) {
            needs << Need { q.value(0).toLongLong(), q.value(1), q.value(2).toDouble() };
        }));
    return needs;
}

// Receives `needs` on `date` into the day's store from the sample suppliers in turn (a receipt each),
// every product at a price of its own (`dearer` kopecks more) and to be sold within `keep` days and a few
// more of its own; every `skip`-th product (0: none) is left without a receipt. Each receipt is executed
// as its window executes it. `priceOf`, when given, prices each product instead.
bool ReceiveNeeds(PaperDay& day, const QDate& date, const QList<Need>& needs, int keep, int skip, int dearer = 0,
    const std::function<double(const Need&)>& priceOf = {})
{
    Database& db = *day.db;
    QList<qint64> suppliers;
    EXPECT_TRUE(Sql::forEachRow(db, u"SELECT id FROM supplier ORDER BY id"_s, {},
        [&](const QSqlQuery& q) { suppliers << q.value(0).toLongLong(); }));
    if (needs.isEmpty() || suppliers.isEmpty())
        return false;
    Agreeing agreeing(day.session());
    for (qsizetype s = 0; s < suppliers.size(); ++s) {
        const auto number = DocumentNumbers(db).next(DocumentNumbers::Kind::Receipt, date);
        if (!number
            || !Sql::execute(db,
                u"INSERT INTO receipt (rdate, rtime, id_supplier, \"№docum\", status) VALUES (?, ?, ?, ?, 0)"_s,
                { Sql::dateValue(date), Sql::dateTimeValue(QDateTime(date, QTime(7, 30))), suppliers.at(s), *number }))
            return false;
        const qint64 receipt = Sql::lastInsertId(db);
        for (qsizetype i = s; i < needs.size(); i += suppliers.size()) {
            if (skip > 0 && i % skip == skip - 1)
                continue;
            const Need& need = needs.at(i);
            // A price in kopecks of its own, 35.50 to 125.49.
            const double price
                = priceOf ? priceOf(need) : static_cast<double>(3550 + need.product * 137 % 9000 + dearer) / 100;
            if (!Sql::execute(db,
                    u"INSERT INTO storage (id_product, quantity, IDSS, cost, id_ed_izmer, id_receipt, status, "
                    u"date_realization) VALUES (?, ?, ?, ?, ?, ?, 0, ?)"_s,
                    { need.product, need.quantity, day.store, price, need.unit, receipt,
                        Sql::dateValue(date.addDays(keep + static_cast<int>(need.product % 7))) }))
                return false;
        }
        if (!SaveDocumentSum(db, WindowState::Receipts, receipt, day.session().startup.RoundingDigits)
            || !ExecuteDocument(day.session(), { WindowState::Receipts, receipt, true, false, {} }))
            return false;
    }
    return true;
}

// The organisation's signers named, as a user who keeps the store names them before printing its statements.
void NameSigners(Database& db)
{
    EXPECT_TRUE(Sql::execute(db,
        u"UPDATE INF SET famB = 'Соколова', ImB = 'Ирина', OtchB = 'Павловна', famMS = 'Кузнецова', ImMS = 'Ольга', "
        u"OtchMS = 'Николаевна', famMat = 'Петрова-Водкина', ImMat = 'Анна', OtchMat = 'Сергеевна', famP = 'Морозов', "
        u"ImP = 'Виктор', OtchP = 'Андреевич', famK = 'Васильева', ImK = 'Галина', OtchK = 'Михайловна'"_s));
}

// The saved menu-requirement `menuReq` of day menu `dayMenu` priced "По последней поставке" and opened in its
// window again, saved with its expense from the day's store, and the expense executed from its editor.
bool IssueDay(PaperDay& day, qint64 dayMenu, qint64 menuReq)
{
    Database& db = *day.db;
    Session& session = day.session();
    if (!Sql::execute(db, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s,
            { PriceMethodItem(PriceMethod::LastDelivery, true), dayMenu }))
        return false;
    Agreeing agreeing(session);
    const auto copy = LoadMenuRequirement(session, dayMenu, menuReq);
    if (!copy)
        return false;
    const auto cost = MenuReqCopyCost(session, db, dayMenu, copy->workId, day.store);
    if (!cost)
        return false;
    MenuReqSaveRequest save;
    save.dayMenuId = dayMenu;
    save.menuReqId = menuReq;
    save.workId = copy->workId;
    save.cost = *cost;
    save.updateDayMenu = true;
    save.store = day.store;
    save.byMeals = true;
    MenuReqExpenseRequest expense;
    expense.dayMenuId = dayMenu;
    expense.workId = copy->workId;
    expense.menuReqId = menuReq;
    expense.cost = *cost;
    expense.store = day.store;
    QString refusal;
    const auto done = SaveMenuReqWithExpense(session, save, expense, refusal);
    EXPECT_TRUE(done && done->expense && done->expense->performed)
        << agreeing.prompt.messageTexts().join(u" | "_s).toStdString();
    if (!done || !done->expense || !done->expense->performed || !ClearMenuReqWorkingCopy(db, copy->workId))
        return false;
    return ExecuteDocument(session, { WindowState::Expenses, done->expense->documentId, true, true, {} });
}

// The priced day: 10, 15, 20 and 25 eaters of four planned types, the day's products received over the
// week before in three lots, each holding two fifths of what the day uses at a price of its own (a few
// products not at all), so that the day's expense takes from every lot; the expense executed.
bool PricedDay(PaperDay& day)
{
    if (!MakeDay(day,
            { { u"Взрослые ОВД"_s, 10 }, { u"Взрослые ЩД"_s, 15 }, { u"Взрослые ВБД"_s, 20 },
                { u"Взрослые НКД"_s, 25 } }))
        return false;
    EXPECT_TRUE(Sql::execute(*day.db, u"UPDATE INF SET VestSkl = -1"_s));
    NameSigners(*day.db);
    QList<Need> lot = NeedsOf(day, { day.request.menuReqId });
    for (Need& need : lot)
        need.quantity = std::max(0.001, std::round(need.quantity * 400) / 1000);
    for (int k = 0; k < 3; ++k)
        if (!ReceiveNeeds(day, day.date.addDays(-6 + 2 * k), lot, 10, 7, 250 * k))
            return false;
    return IssueDay(day, day.request.dayMenuId, day.request.menuReqId);
}

// Every product of the book that `needs` does not hold, `quantity` of each in its unit.
QList<Need> RestOfTheBook(PaperDay& day, const QList<Need>& needs, double quantity)
{
    QSet<qint64> held;
    for (const Need& need : needs)
        held.insert(need.product);
    QList<Need> rest;
    EXPECT_TRUE(
        Sql::forEachRow(*day.db, u"SELECT id, id_ed_izmer FROM products ORDER BY id"_s, {}, [&](const QSqlQuery& q) {
            if (!held.contains(q.value(0).toLongLong()))
                rest << Need { q.value(0).toLongLong(), q.value(1), quantity };
        }));
    return rest;
}

// The book of a kitchen that buys by a supplier's price list, `total` products: the book's own named as the
// list names them, its name with the grade and the pack ("Горошек зеленый быстрозамороженный 1 сорт (партия
// 3кг)"), and as many more as make the total, each a product of the book (its group, unit and values) in
// another grade and pack, so that a list holds lines alike up to their last words.
bool SupplierProducts(Database& db, int total)
{
    QList<std::pair<qint64, QString>> book;
    EXPECT_TRUE(Sql::forEachRow(db, u"SELECT id, pname FROM products ORDER BY id"_s, {}, [&](const QSqlQuery& q) {
        book << std::pair { q.value(0).toLongLong(), q.value(1).toString().trimmed() };
    }));
    if (book.isEmpty())
        return false;
    const QStringList grades { u"1 сорт (партия %1кг)"_s, u"высший сорт, ГОСТ (упаковка %1 кг)"_s,
        u"производитель ООО \"Агрокомплекс Южный\" (ящик %1 кг)"_s, u"фасованный, вакуумная упаковка (мешок %1 кг)"_s,
        u"категории А, охлажденный (коробка %1 кг)"_s };
    for (int i = 0; i < total; ++i) {
        const auto& [id, name] = book.at(i % book.size());
        const QString named = name + u' ' + grades.at(i / book.size() % grades.size()).arg(3 + i % 5);
        if (i < book.size() ? !Sql::execute(db, u"UPDATE products SET pname = ? WHERE id = ?"_s, { named, id })
                            : !Sql::execute(db,
                                u"INSERT INTO products (id_ed_izmer, id_product_group, fat, protein, carbohyd, "
                                u"calories, time_storage, time_period, schif, plpris, trueVit, trueLak, rule_okr, "
                                u"procNe, P_NDS, PNAME) SELECT id_ed_izmer, id_product_group, fat, protein, carbohyd, "
                                u"calories, time_storage, time_period, ?, plpris, trueVit, trueLak, rule_okr, procNe, "
                                u"P_NDS, ? FROM products WHERE id = ?"_s,
                                { QString::number(7000 + i), named, id }))
            return false;
    }
    return true;
}

// The big store: the two-diet day on a book of 406 products named as a supplier's price list names them,
// every one received the day before to be sold within a few days; the day's expense executed from it.
bool BigStore(PaperDay& day)
{
    if (!TwoDietDay(day) || !SupplierProducts(*day.db, 406))
        return false;
    EXPECT_TRUE(Sql::execute(*day.db, u"UPDATE INF SET VestSkl = -1"_s));
    NameSigners(*day.db);
    QList<Need> needs = NeedsOf(day, { day.request.menuReqId });
    for (Need& need : needs)
        need.quantity = std::ceil(need.quantity * 1.5) + 1;
    QList<Need> all = needs + RestOfTheBook(day, needs, 0);
    for (Need& need : all)
        if (need.quantity == 0)
            need.quantity = static_cast<double>(2 + need.product % 9);
    return ReceiveNeeds(day, day.date.addDays(-1), all, 3, 0)
        && IssueDay(day, day.request.dayMenuId, day.request.menuReqId);
}

// A store document of the sample ones as its editor prints it: its lines as the editor lists them.
QString PrintSampleDocument(PaperDay& day, WindowState kind, const QString& table, const QString& dateField)
{
    Database& db = *day.db;
    const auto header = Sql::firstRow(db,
        u"SELECT id, \"№docum\", %1%2 FROM %3 ORDER BY id"_s.arg(dateField,
            kind == WindowState::Receipts || kind == WindowState::Orders ? u", id_supplier"_s : QString(), table));
    EXPECT_TRUE(header.row) << table.toStdString();
    if (!header.row)
        return {};
    StoreDocumentPrint document;
    document.kind = kind;
    document.id = header.row->value(0).toLongLong();
    document.number = header.row->value(1).toString();
    document.date = header.row->value(2).toDate();
    if (header.row->count() > 3)
        document.supplier = Sql::firstRow(db, u"SELECT sname FROM supplier WHERE id = ?"_s, { header.row->value(3) })
                                .row.value_or(QSqlRecord())
                                .value(0)
                                .toString();
    const auto lines
        = Documents::ReadLines(day.session(), Documents::LayoutOf(kind, Documents::CurrencyShortName(db)), document.id);
    EXPECT_TRUE(lines);
    if (!lines)
        return {};
    document.lines = lines->rows;
    document.amounts = lines->amounts;
    return PrintStoreDocument(day.session(), document);
}

// A reference window's list as its print reads it (filled as the window fills it): the captions, the texts
// of every column but the key column, the first row selected, so that every row prints.
PrintedList WindowListShown(ReferenceRowModel& model)
{
    PrintedList list;
    for (int column = 0; column < model.columnCount(); ++column)
        list.captions << model.headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column + 1 < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        list.rows << cells;
    }
    if (!list.rows.isEmpty())
        list.selected = { 0 };
    return list;
}

// The list print of a reference window of `code` as the window asks for it, the person choosing in the
// column chooser the columns `chosen` gives for the offered count (and answering `answer` to a question).
QString PrintWindowList(PaperDay& d, WindowState code, const std::function<QString(int)>& chosen,
    Prompt::Answer answer = Prompt::Answer::Yes, std::optional<qint64> filter = std::nullopt)
{
    ReferenceList lists(d.session(), code);
    lists.filter.key = filter;
    lists.filter.from = d.from;
    lists.filter.to = d.to;
    EXPECT_TRUE(lists.refresh()) << stateNumber(code);
    ListPrintRequest request;
    request.code = code;
    request.main = WindowListShown(lists.mainModel());
    // A book that prints the list under its selected row (a product's vitamins, its substitutes): the first row
    // that has one selected.
    if (code == WindowState::VitaminContents || code == WindowState::Substitutions) {
        int row = 0;
        while (row < lists.mainModel().rowCount() && lists.fillDetail(row) != ReferenceList::DetailResult::Filled)
            ++row;
        EXPECT_LT(row, lists.mainModel().rowCount()) << stateNumber(code);
        request.main.selected = { row };
        request.detail = WindowListShown(lists.detailModel());
    }
    request.periodStart = d.from;
    request.periodEnd = d.to;
    d.env.prompt().answer(answer);
    const QString path = PrintReferenceList(d.session(), request, [&](const QStringList& captions, const QString& key) {
        d.session().settings->setValue(Settings::User, key, chosen(static_cast<int>(captions.size())));
        return true;
    });
    // The columns of money by the field each shows: a sum, a cost or a price, whatever its caption says.
    static const QRegularExpression moneyField(
        u"(^|_)(sum|summ|stoim|cost|price|cena|plpris)"_s, QRegularExpression::CaseInsensitiveOption);
    const ReferenceRowModel& model = lists.mainModel();
    for (const ColumnSpec& spec : lists.layout().main.columns) {
        if (!spec.field.contains(moneyField))
            continue;
        for (int column = 0; column < model.columnCount(); ++column)
            if (model.headerData(column, Qt::Horizontal).toString() == spec.caption) {
                MoneyColumn money { spec.caption, {} };
                for (int row = 0; row < model.rowCount(); ++row)
                    money.values << model.index(row, column).data().toString();
                d.money[path] << money;
            }
    }
    return path;
}

// The analysis window's printout of the standard diet's plan-menu: its title and period, its two lists as
// the window shows them (a row drawn bold prints bold).
QString PrintWindowAnalysis(PaperDay& d, WindowState mode)
{
    Database& db = *d.db;
    const qint64 type = d.menuType();
    const QString name = u'"'
        + LookupValue(
            &db, u"SELECT %1 AS ttname FROM type_menu WHERE id = ?"_s.arg(MenuTypeLabelSql()), u"ttname"_s, { type })
              .text()
              .remove(u'*')
        + u'"';
    AnalysisPrintout printout;
    printout.period = PeriodLabel(db, type).value_or(QString());
    const auto shown = [](const AnalysisRows& rows, qsizetype columns) {
        AnalysisRows out;
        for (AnalysisRow row : rows) {
            while (row.cells.size() < columns)
                row.cells << QString();
            row.look = row.look == RowLook::Plain ? RowLook::Plain : RowLook::Bold;
            out << row;
        }
        return out;
    };
    if (mode == WindowState::NutrientAnalysis) {
        printout.title = u"Анализ плана-меню "_s + name + u" на соответствие нормам питания"_s;
        printout.captions = { u"Продукт"_s, u"План, г"_s, u"Норма, г"_s, u"Отклонение, +/-"_s, u"План к норме, %"_s };
        RecipeGraph graph(db, d.session().prompt);
        const auto period = PeriodNormsAnalysis(db, graph, type);
        const auto days = AnalysisDays(db, type);
        EXPECT_TRUE(period && days && period->dayCount > 0);
        if (!period || !days)
            return {};
        // The window shows the first planned day under the period.
        const qint64 day = days->days.empty() ? -1 : days->days.front().id;
        printout.detailTitle = days->days.empty() ? AllDaysEntry(days->restricted) : days->days.front().dname;
        const auto comparison = DayNormsAnalysis(db, type, period->planned, day);
        EXPECT_TRUE(comparison);
        printout.main = shown(PeriodNormsRows(*period), printout.captions.size());
        printout.detail = shown(comparison ? DayNormsRows(*comparison, day == -1) : AnalysisRows(), 5);
    } else {
        printout.title = u"Анализ распределения пищевых веществ и энергии плана-меню "_s + name;
        printout.captions = { u"Прием пищи"_s, u"План, %"_s, u"Норма, %"_s };
        const auto distribution = MealDistributionAnalysis(db, type, 0);
        EXPECT_TRUE(distribution);
        if (!distribution)
            return {};
        printout.main = shown(distribution->period, 3);
        printout.detail = shown(distribution->days, 3);
    }
    return PrintAnalysis(d.session(), printout);
}

// The kitchen's rooms and their equipment, as a user lists them for the food-safety documents.
void FillEquipment(Database& db)
{
    const QStringList rooms { u"Горячий цех"_s, u"Холодный цех"_s, u"Овощной цех"_s, u"Мясо-рыбный цех"_s,
        u"Кладовая сухих продуктов"_s, u"Моечная кухонной посуды"_s, u"Раздаточная"_s };
    const QStringList equipment { u"Плита электрическая четырехконфорочная"_s,
        u"Шкаф холодильный среднетемпературный"_s, u"Стол производственный из нержавеющей стали"_s,
        u"Мясорубка электрическая"_s, u"Пароконвектомат"_s, u"Котел пищеварочный"_s };
    for (const QString& room : rooms) {
        const qint64 id = InsertRow(db, u"ROOM"_s, { { u"Name"_s, room } });
        for (qsizetype i = 0; i < equipment.size(); ++i) {
            const qint64 piece = InsertRow(db, u"OBORUDOV"_s,
                { { u"Naim"_s, equipment.at(i) }, { u"Marka"_s, u"ПЭ-"_s + QString::number(i + 4) } });
            InsertRow(db, u"ROOM_JUR"_s,
                { { u"idRoom"_s, id }, { u"idObor"_s, piece },
                    { u"Prim"_s, u"Установлен у стены, проверка исправности ежедневно"_s } });
        }
    }
}

// One food-safety document of the window's button `index`, as the button makes it.
QString MakeHaccpDocument(PaperDay& d, int index)
{
    const QStringList saved = Haccp::MakeDocuments(d.session(), index, {});
    EXPECT_EQ(saved.size(), 1) << index;
    return saved.value(0);
}

// Whether the workbook at `path` names `dish` in the line above the second list's captions (the recipe's,
// its first caption `caption`), which titles the recipe.
bool RecipeNamesItsDish(const QString& path, const QString& caption, const QString& dish)
{
    const auto book = sheets::readXlsx(path);
    if (!book || dish.isEmpty())
        return false;
    const sheets::Worksheet& sheet = book->activeSheet();
    for (int row = sheet.lastRow(); row > 1; --row)
        if (sheet.text(row, 1) == caption)
            return sheet.text(row - 1, 1).contains(dish);
    return false;
}

// A printed form: the print function the windows call, the text every page names it by, and the print.
struct PaperForm {
    const char* entry;
    QString name;
    std::function<QString(PaperDay&)> print;
    // Printed on every day; else on the first only (what does not depend on the day).
    bool daily = true;
    // What every page names besides the form: the day's menu-requirement by its number and date, the day,
    // the period's first day, or the store and the period's last day (a count of the store's stock).
    enum Marks { Name, NumberAndDate, Date, Period, StoreAtEnd } marks = Name;
    // Printed over a month of days too: the statements of a period.
    bool monthly = false;
    // Printed for a big store: the lists and statements of its products.
    bool store = false;
    // Printed over the lots of the priced day.
    bool lots = false;
};

// The texts every page of `form` printed on `day` shows, as patterns.
QStringList MarksOf(const PaperForm& form, const PaperDay& day)
{
    const QString date = QRegularExpression::escape(day.date.toString(u"dd.MM.yyyy"_s));
    switch (form.marks) {
    case PaperForm::Name:
        return {};
    case PaperForm::NumberAndDate:
        // The same number on every form of the menu-requirement: its day menu's.
        return { u"№\\s*12(?![-\\w])"_s, date };
    case PaperForm::Date:
        return { date };
    case PaperForm::Period:
        return { QRegularExpression::escape(day.from.toString(u"dd.MM.yyyy"_s)) };
    case PaperForm::StoreAtEnd:
        return { QRegularExpression::escape(day.to.toString(u"dd.MM.yyyy"_s)),
            QRegularExpression::escape(day.storeName.simplified()) };
    }
    return {};
}

QList<PaperForm> Forms()
{
    const auto issue = [](IssueDocument document, bool withCosts) {
        return [=](PaperDay& d) { return PrintIssueDocument(d.session(), document, d.request, withCosts, false); };
    };
    const auto menuReq = [](QString (*print)(Session&, const MenuReqPrintRequest&), bool gross) {
        return [=](PaperDay& d) {
            MenuReqPrintRequest request = d.request;
            request.gross = gross;
            return print(d.session(), request);
        };
    };
    const auto accumulative = [](bool expense, AccumulativeForm form) {
        return [=](PaperDay& d) {
            AccumulativeRequest request;
            request.expense = expense;
            request.from = d.from;
            request.to = d.to;
            request.store = d.store;
            return PrintAccumulativeStatement(d.session(), request, form, d.storeName);
        };
    };
    const auto storeProduct = [](QString (*print)(Session&, const StoreProductRequest&)) {
        return [=](PaperDay& d) { return print(d.session(), StoreProductRequest { { d.from, d.to, d.store, {} } }); };
    };
    const auto turnover = [](QString (*print)(Session&, const TurnoverRequest&)) {
        return [=](PaperDay& d) { return print(d.session(), TurnoverRequest { { d.from, d.to, d.store, {} } }); };
    };
    return {
        { "PrintMenuReq0504202", u"0504202"_s, menuReq(PrintMenuReq0504202, false), true, PaperForm::NumberAndDate },
        { "PrintMenuReqByProducts", u"Меню-требование"_s, menuReq(PrintMenuReqByProducts, false), true,
            PaperForm::NumberAndDate },
        { "PrintMenuReqForCook", u"Меню-требование"_s, menuReq(PrintMenuReqForCook, false), true,
            PaperForm::NumberAndDate },
        { "PrintMenuReqNumbered", u"Меню-требование"_s, menuReq(PrintMenuReqNumbered, false), true,
            PaperForm::NumberAndDate },
        { "PrintIssueDocument", u"Меню"_s, issue(IssueDocument::DayMenu, true), true, PaperForm::Date },
        { "PrintIssueDocument", u"Раздаточная ведомость"_s, issue(IssueDocument::Distribution, true), true,
            PaperForm::Date },
        { "PrintIssueDocument", u"Меню-раскладка"_s, issue(IssueDocument::MenuLayout, true), true, PaperForm::Date },
        { "PrintIssueDocument", u"Требование на выдачу продуктов"_s, issue(IssueDocument::Requirement, true), true,
            PaperForm::Date },
        { "PrintIssueDocument", u"Сводные сведения"_s, issue(IssueDocument::Summary, true), true, PaperForm::Date },
        { "PrintDayMenuForParents", u"Меню на"_s,
            [](PaperDay& d) {
                const auto lines = Documents::ReadLines(d.session(),
                    Documents::LayoutOf(WindowState::DayMenus, Documents::CurrencyShortName(*d.db)),
                    d.request.dayMenuId);
                EXPECT_TRUE(lines);
                return lines ? PrintDayMenuForParents(d.session(), d.request.dayMenuId, d.date, lines->rows, true)
                             : QString();
            },
            true, PaperForm::Date },
        { "PrintRationControl", u"Ведомость контроля"_s,
            [](PaperDay& d) { return reports::PrintRationControl(d.session(), d.date, d.through, false); }, true,
            PaperForm::Date, true },
        { "PrintChemicalComposition", u"химическом составе"_s,
            [](PaperDay& d) { return reports::PrintChemicalComposition(d.session(), d.date, d.through, true); }, true,
            PaperForm::Date, true },
        { "PrintTechnologicalCards", u"Технологическая карта"_s,
            [](PaperDay& d) { return PrintTechnologicalCards(d.session(), d.dishes()); } },
        { "PrintChemicalComposition", u"Химический состав"_s,
            [](PaperDay& d) { return PrintChemicalComposition(d.session(), d.dishes()); } },
        { "PrintCalculationCard", u"Блюдо:"_s,
            [](PaperDay& d) {
                // The dish of six types of eaters (or the count nearest it) of the longest recipe: its card by
                // outputs runs over two pages across and longest down.
                const qint64 dish = d.first(u"SELECT m.id_card FROM menutr_point m WHERE m.IDM = ? GROUP BY m.id_card "
                                            u"ORDER BY abs((SELECT count(*) FROM output o JOIN type_eating t "
                                            u"ON t.id = o.id_type_eating WHERE o.id_card_recipe = m.id_card "
                                            u"AND t.status <> 0 AND o.output1 > 0) - 6), "
                                            u"count(DISTINCT m.id_product) DESC, m.id_card"_s,
                    { d.request.menuReqId });
                return PrintCalculationCard(d.session(), dish, false, CalculationCosting { d.date, false, 0 });
            },
            true, PaperForm::Name, false, true },
        { "PrintStoreDocument", u"Документ Приход"_s,
            [](PaperDay& d) { return PrintSampleDocument(d, WindowState::Receipts, u"receipt"_s, u"rdate"_s); },
            false },
        { "PrintStoreDocument", u"Документ Расход"_s,
            [](PaperDay& d) { return PrintSampleDocument(d, WindowState::Expenses, u"expence_docum"_s, u"ddate"_s); },
            false },
        { "PrintStoreDocument", u"Документ Заказ"_s,
            [](PaperDay& d) { return PrintSampleDocument(d, WindowState::Orders, u"orders"_s, u"odate"_s); }, false },
        { "PrintStoreDocument", u"Документ Списание"_s,
            [](PaperDay& d) { return PrintSampleDocument(d, WindowState::WriteOffs, u"spisanie"_s, u"wdate"_s); },
            false },
        { "PrintTurnoverStatement", u"Оборотно-сальдовая ведомость"_s, turnover(PrintTurnoverStatement), false,
            PaperForm::Period, true, true },
        { "PrintTurnoverOkud", u"0504035"_s, turnover(PrintTurnoverOkud), false, PaperForm::Period, true, true },
        { "PrintBalanceStatement", u"0330516"_s, storeProduct(PrintBalanceStatement), false, PaperForm::Period, true,
            true },
        { "PrintMaterialBook", u"0504042"_s, storeProduct(PrintMaterialBook), false, PaperForm::Period, true, true,
            true },
        { "PrintStockJournal", u"Журнал"_s, storeProduct(PrintStockJournal), false, PaperForm::Period, true, true },
        { "PrintSupplierTurnover", u"по поставщикам"_s,
            [](PaperDay& d) { return PrintSupplierTurnover(d.session(), d.from, d.to); }, false, PaperForm::Period,
            true },
        { "PrintSupplierCard", u"Карточка поставщика"_s,
            [](PaperDay& d) {
                return PrintSupplierCard(
                    d.session(), d.first(u"SELECT id_supplier FROM receipt ORDER BY id"_s), d.from, d.to);
            },
            false, PaperForm::Name, true },
        { "PrintBalancesAtDate", u"Остатки продуктов на"_s,
            [](PaperDay& d) { return PrintBalancesAtDate(d.session(), d.store, d.to); }, false, PaperForm::Name, true,
            true },
        { "PrintInventoryList", u"Инвентаризационная ведомость"_s,
            [](PaperDay& d) { return PrintInventoryList(d.session(), d.store, d.storeName, d.to); }, false,
            PaperForm::StoreAtEnd, true, true },
        { "PrintComparisonStatement", u"Сличительная ведомость"_s,
            [](PaperDay& d) {
                const auto rows = ReadInventoryRows(*d.db, d.store, d.to);
                EXPECT_TRUE(rows);
                if (!rows)
                    return QString();
                // Every count a little short of the book.
                std::vector<double> actual;
                for (const InventoryRow& row : *rows)
                    actual.push_back(row.quantity * 0.9);
                return PrintComparisonStatement(d.session(), d.storeName, d.to, *rows, actual);
            },
            false, PaperForm::StoreAtEnd, true, true },
        { "PrintTransferWaybill", u"накладная"_s,
            [](PaperDay& d) {
                const auto documents = TransferWaybillDocuments(*d.db, d.from, d.to);
                // A period without documents has none to print, which the print of every form says.
                EXPECT_TRUE(documents);
                return documents && !documents->empty()
                    ? PrintTransferWaybill(d.session(), documents->front(), u"Терапия"_s)
                    : QString();
            },
            false, PaperForm::Name, true },
        { "PrintAccumulativeStatement", u"Накопительная ведомость"_s, accumulative(true, AccumulativeForm::Plain),
            false, PaperForm::Period, true },
        { "PrintAccumulativeStatement", u"Накопительная ведомость"_s,
            accumulative(true, AccumulativeForm::RunningTotal), false, PaperForm::Period, true },
        { "PrintAccumulativeStatement", u"0504038"_s, accumulative(true, AccumulativeForm::Okud), false,
            PaperForm::Period, true },
        { "PrintAccumulativeStatement", u"0504037"_s, accumulative(false, AccumulativeForm::Okud), false,
            PaperForm::Period, true, true },
        { "PrintAccumulativeStatement", u"Накопительная ведомость"_s, accumulative(false, AccumulativeForm::Plain),
            false, PaperForm::Period, true, true },
        { "PrintAccumulativeStatement", u"Накопительная ведомость"_s,
            accumulative(false, AccumulativeForm::RunningTotal), false, PaperForm::Period, true, true },
        { "PrintStockMovements", u"Журнал учета движения товаров"_s,
            [](PaperDay& d) {
                QList<qint64> products;
                EXPECT_TRUE(Sql::forEachRow(*d.db, u"SELECT DISTINCT id_product FROM storage ORDER BY id_product"_s, {},
                    [&](const QSqlQuery& q) { products << q.value(0).toLongLong(); }));
                return PrintStockMovements(d.session(), d.store, d.storeName, products, d.to);
            },
            false, PaperForm::Name, true, true },
        { "PrintStockBalances", u"Остатки"_s,
            [](PaperDay& d) { return PrintStockBalances(d.session(), d.store, d.storeName, d.to); }, false,
            PaperForm::Name, true, true },
        { "PrintPlanMenuByDishes", u"Примерное меню"_s,
            [](PaperDay& d) {
                return PrintPlanMenuByDishes(d.session(), d.menuType(), true, CalculationCosting { d.date, false, 0 });
            },
            false },
        { "PrintPlanMenuByProducts", u"план-меню"_s,
            [](PaperDay& d) { return PrintPlanMenuByProducts(d.session(), d.menuType(), true, std::nullopt); }, false },
        { "PrintPlanMenuTablet", u"план-меню"_s,
            [](PaperDay& d) {
                return PrintPlanMenuTablet(
                    d.session(), d.menuType(), d.first(u"SELECT id FROM type_eating WHERE shname = 'Взрослые ОВД'"_s));
            },
            false },
        { "PrintNorms", u"Нормы"_s,
            [](PaperDay& d) {
                d.env.prompt().answer(Prompt::Answer::Yes);
                return PrintNorms(d.session(), 0, 0, QString(), 1);
            },
            false },
        { "PrintSeasonalLosses", u"Сезонные"_s,
            [](PaperDay& d) {
                d.env.prompt().answer(Prompt::Answer::Yes);
                return PrintSeasonalLosses(d.session(), 1, 0, QString());
            },
            false },
        // The dishes book as its window prints it: the dish category of the most dishes chosen in its filter,
        // the book's list with the columns it shows, under it the recipe of its first dish that has one.
        { "PrintShownLists", u"Блюда"_s,
            [](PaperDay& d) {
                ReferenceList lists(d.session(), WindowState::Dishes);
                lists.filter.key = d.first(
                    u"SELECT id_type_meal FROM card_recipes GROUP BY id_type_meal ORDER BY count(*) DESC, 1"_s);
                EXPECT_TRUE(lists.refresh());
                int chosen = 0;
                while (chosen < lists.mainModel().rowCount()
                    && lists.fillDetail(chosen) != ReferenceList::DetailResult::Filled)
                    ++chosen;
                EXPECT_LT(chosen, lists.mainModel().rowCount());
                // The window titles the recipe with the selected row's dish.
                const QString heading = RecipeHeading(lists.mainModel(), lists.layout().main.columns, chosen);
                const ShownList recipe = ShownListOf(lists.detailModel(), lists.layout().detail.columns, heading);
                const QString path = PrintShownLists(d.session(), u"Блюда"_s,
                    { ShownListOf(lists.mainModel(), lists.layout().main.columns, {}), recipe });
                // A filed page of the recipe says whose it is: the line above its captions names the dish.
                const qint64 key
                    = lists.mainModel().index(chosen, lists.mainModel().columnCount() - 1).data().toLongLong();
                const QString dish = Sql::firstRow(*d.db, u"SELECT cname FROM card_recipes WHERE id = ?"_s, { key })
                                         .row.value_or(QSqlRecord())
                                         .value(0)
                                         .toString();
                EXPECT_FALSE(dish.isEmpty()) << key;
                EXPECT_TRUE(RecipeNamesItsDish(path, recipe.captions.value(0), dish))
                    << "the dishes book's recipe does not name its dish \"" << dish.toStdString() << "\"";
                return path;
            },
            false },
        { "PrintEaterDays", u"койко-д"_s,
            [](PaperDay& d) { return reports::PrintEaterDays(d.session(), d.from, d.to); }, true, PaperForm::Period,
            true },
        { "PrintCostDeviation", u"отклонения"_s,
            [](PaperDay& d) { return reports::PrintCostDeviation(d.session(), d.from, d.to); }, true, PaperForm::Period,
            true },
        { "PrintFinishedDishJournal", u"Журнал"_s,
            [](PaperDay& d) { return reports::PrintFinishedDishJournal(d.session(), d.from, d.to); }, true,
            PaperForm::Period, true },
        { "PrintPerishableJournal", u"Журнал"_s,
            [](PaperDay& d) { return reports::PrintPerishableJournal(d.session(), d.from, d.to); }, true,
            PaperForm::Period, true, true },
        // The reference windows' lists: the catalogue of every product and of the largest group, the widest
        // list the column chooser offers with its widest and its narrowest choice, and the journal of day
        // menus.
        { "PrintReferenceList", u"Продукты"_s,
            [](PaperDay& d) { return PrintWindowList(d, WindowState::Products, {}, Prompt::Answer::Yes); }, false,
            PaperForm::Name, false, true },
        { "PrintReferenceList", u"Продукты"_s,
            [](PaperDay& d) {
                // The group of the most products, chosen in the window's filter.
                const auto group = Sql::firstRow(*d.db,
                    u"SELECT pg.id, pg.pname FROM product_group pg JOIN products p ON p.id_product_group = pg.id "
                    u"GROUP BY pg.id ORDER BY count(*) DESC, pg.id"_s);
                EXPECT_TRUE(group.row);
                if (!group.row)
                    return QString();
                ListPrintRequest request;
                request.code = WindowState::Products;
                request.filterChosen = true;
                request.filterKey = group.row->value(0).toLongLong();
                request.filterText = group.row->value(1).toString();
                d.env.prompt().answer(Prompt::Answer::No);
                return PrintReferenceList(d.session(), request, {});
            },
            false },
        { "PrintReferenceList", u"Физиологические нормы"_s,
            [](PaperDay& d) {
                return PrintWindowList(d, WindowState::PhysiologicalNorms, [](int n) { return QString(n, u'1'); });
            },
            false },
        { "PrintReferenceList", u"Физиологические нормы"_s,
            [](PaperDay& d) {
                return PrintWindowList(
                    d, WindowState::PhysiologicalNorms, [](int n) { return u"1"_s + QString(n - 1, u'0'); });
            },
            false },
        { "PrintReferenceList", u"Меню на день"_s,
            [](PaperDay& d) {
                return PrintWindowList(d, WindowState::DayMenus, [](int n) { return QString(n, u'1'); });
            },
            false },
        { "PrintAnalysis", u"соответствие нормам питания"_s,
            [](PaperDay& d) { return PrintWindowAnalysis(d, WindowState::NutrientAnalysis); }, false },
        { "PrintAnalysis", u"распределения пищевых веществ"_s,
            [](PaperDay& d) { return PrintWindowAnalysis(d, WindowState::DistributionAnalysis); }, false },
        { "MakeDocuments", u"Политика"_s, [](PaperDay& d) { return MakeHaccpDocument(d, 0); }, false },
        { "MakeDocuments", u"План ХАССП"_s, [](PaperDay& d) { return MakeHaccpDocument(d, 1); }, false },
        { "MakeDocuments", u"ПРИКАЗ"_s, [](PaperDay& d) { return MakeHaccpDocument(d, 2); }, false },
        { "MakeDocuments", u"План работы рабочей группы"_s, [](PaperDay& d) { return MakeHaccpDocument(d, 3); },
            false },
        { "MakeDocuments", u"Блок-схема производства"_s, [](PaperDay& d) { return MakeHaccpDocument(d, 4); }, false },
        { "MakeDocuments", u"Таблица анализа риска"_s, [](PaperDay& d) { return MakeHaccpDocument(d, 6); }, false },
        { "MakeDocuments", u"Рабочий лист ХАССП"_s, [](PaperDay& d) { return MakeHaccpDocument(d, 7); }, false },
        { "PrintEquipmentList", u"Перечень тех.оборудования"_s,
            [](PaperDay& d) {
                FillEquipment(*d.db);
                // The list is saved under the first free name of its own.
                const QString folder = ReportResultsFolder(d.session().folder);
                const QString name = FirstFreeResultName(
                    folder, ReportWordsFor(ReportKind::ReferenceBook).file + u"Перечень тех.оборудования"_s);
                return Haccp::PrintEquipmentList(d.session(), {}) ? QDir(folder).filePath(name) : QString();
            },
            false },
    };
}

// What a page is checked for.
enum class Rule {
    Readable,
    Named,
    NotAlone,
    NotCut,
    NoTails,
    SignaturesWhole,
    Signed,
    Whole,
    UprightWhole,
    NotOverprinted,
    Figured,
    CodesFirst,
    CellsWhole,
    NotStruck,
    Kopecks
};

const char* RuleName(Rule rule)
{
    switch (rule) {
    case Rule::Readable:
        return "readable";
    case Rule::Named:
        return "named on every page";
    case Rule::NotAlone:
        return "no title, signatures, note, head, total or single row alone";
    case Rule::NotCut:
        return "nothing cut";
    case Rule::NoTails:
        return "no tails";
    case Rule::SignaturesWhole:
        return "signature blocks whole";
    case Rule::Signed:
        return "every role signed by its name";
    case Rule::Whole:
        return "every word of the cells inked whole";
    case Rule::UprightWhole:
        return "an upright caption broken between words only";
    case Rule::NotOverprinted:
        return "nothing over anything";
    case Rule::Figured:
        return "a figure of the table on every page";
    case Rule::CodesFirst:
        return "the box of codes and the approval on the first page";
    case Rule::CellsWhole:
        return "every cell's text whole where it prints";
    case Rule::NotStruck:
        return "no line drawn through a word";
    case Rule::Kopecks:
        return "money with its kopecks";
    }
    return "";
}

// A page's line of signatures: a line to sign on or its small captions.
bool SigningLine(const QString& line)
{
    static const QRegularExpression signing(
        u"_{3,}|\\(подпись\\)|\\(должность\\)|\\(расшифровка подписи\\)|^\\s*\"?_*\"?\\s*$"_s);
    return signing.match(line).hasMatch();
}

// A line of a table's totals: it sums the rows above, and is no row of the table itself.
bool TotalLine(const QString& line)
{
    static const QRegularExpression total(u"^\\s*(Итого|Всего)\\b"_s, QRegularExpression::UseUnicodePropertiesOption);
    return total.match(line).hasMatch();
}

// The lines of a page that are its own: blank lines left out, and at its top those the page before printed
// too (the page header, the repeated heads).
QStringList OwnLines(const QString& page, const QString& before)
{
    QSet<QString> seen;
    for (const QString& line : before.split(u'\n'))
        seen.insert(line.simplified());
    QStringList own;
    for (const QString& line : page.split(u'\n')) {
        const QString text = line.simplified();
        if (!text.isEmpty() && (!own.isEmpty() || !seen.contains(text)))
            own << text;
    }
    return own;
}

// Whether a page shows its signature blocks whole: every line to sign on has its caption for the name
// beside the caption for the signature, and a position's caption stands only with them. A block split
// over pages across shows a part: a role and its position's line, or a signature without its name.
bool SignaturesWhole(const QString& page)
{
    const qsizetype signatures = page.count(u"(подпись)"_s);
    return page.count(u"(расшифровка подписи)"_s) == signatures && page.count(u"(должность)"_s) <= signatures;
}

// A signer of the forms: the role a form prints and the name the organisation's row gives for it.
struct RoleSigner {
    QString role;
    QString name;
};

// The organisation's signers under every role the forms print them by, each named as a signature names
// a person ("Соколова И.П."); a role whose signer has no surname is left out, its line signed by hand.
QList<RoleSigner> RoleSigners(Database& db)
{
    const auto inf = Sql::firstRow(db,
        u"SELECT FamDir, ImDir, OtchDir, famB, ImB, OtchB, famMS, ImMS, OtchMS, famMat, ImMat, OtchMat, famP, ImP, "
        u"OtchP, famK, ImK, OtchK FROM INF ORDER BY IDLU LIMIT 1"_s);
    EXPECT_TRUE(inf.row);
    if (!inf.row)
        return {};
    const auto name = [&](int first) {
        const QString surname = inf.row->value(first).toString().trimmed();
        if (surname.isEmpty())
            return QString();
        QString initials;
        for (int i = first + 1; i <= first + 2; ++i)
            if (const QString part = inf.row->value(i).toString().trimmed(); !part.isEmpty())
                initials += part.left(1) + u'.';
        return surname + u' ' + initials;
    };
    const QString director = name(0), accountant = name(3), dietitian = name(6), responsible = name(9), cook = name(12),
                  storekeeper = name(15);
    QList<RoleSigner> signers;
    for (const RoleSigner& s :
        { RoleSigner { u"Руководитель"_s, director }, RoleSigner { u"Калькуляцию составил"_s, accountant },
            RoleSigner { u"Бухгалтер"_s, accountant }, RoleSigner { u"Врач (диетсестра)"_s, dietitian },
            RoleSigner { u"Диетсестра"_s, dietitian }, RoleSigner { u"Материально ответственное лицо"_s, responsible },
            RoleSigner { u"Ответственный исполнитель"_s, responsible },
            // A card's or a list's own responsible ("Ответственный", "Ответственный за оформление ..."): the same.
            RoleSigner { u"Ответственный"_s, responsible }, RoleSigner { u"Заведующий производством"_s, cook },
            RoleSigner { u"Повар"_s, cook }, RoleSigner { u"Кладовщик"_s, storekeeper } })
        if (!s.name.isEmpty())
            signers << s;
    return signers;
}

// The first role a page prints to sign for without its signer's name whole on the page (its surname and
// initials, each whole wherever its cell wraps them, or the initials before the surname): a text of a line
// beginning with the role, a line to sign on beside it or in the two lines under it. A name cut at the
// page's edge, or one left off a page across, is not there whole. Empty when every role is named.
QString UnnamedSigner(const QString& page, const QList<RoleSigner>& signers)
{
    static const QRegularExpression gap(u"\\s{2,}"_s);
    static const QRegularExpression space(u"\\s+"_s);
    static const QRegularExpression rest(u"^[\\s:_]*([\\p{L}][\\p{L}\\s.-]*)?$"_s);
    const QStringList lines = page.split(u'\n');
    const QString joined = QString(page).remove(space);
    // The line to sign on runs into the name it stands before.
    static const QRegularExpression apart(u"[\\s_]+"_s);
    QSet<QString> tokens;
    for (const QString& token : page.split(apart, Qt::SkipEmptyParts))
        tokens.insert(token);
    // A part of the name whole on the page: the surname wrapped at its hyphen in a narrow cell counts, the
    // initials without their last dot do not.
    const auto whole = [&](const QString& part) {
        const qsizetype dash = part.indexOf(u'-');
        return tokens.contains(part)
            || (dash > 0 && tokens.contains(part.left(dash + 1)) && tokens.contains(part.mid(dash + 1)));
    };
    const auto named = [&](const QString& name) {
        const QStringList parts = name.split(u' ', Qt::SkipEmptyParts);
        return std::all_of(parts.cbegin(), parts.cend(), whole)
            || joined.contains(name.section(u' ', 1) + name.section(u' ', 0, 0));
    };
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const QString& part : lines.at(i).trimmed().split(gap, Qt::SkipEmptyParts))
            for (const RoleSigner& s : signers) {
                if (!part.startsWith(s.role) || !rest.match(part.mid(s.role.size())).hasMatch())
                    continue;
                bool signing = false;
                for (qsizetype k = i; k < std::min(lines.size(), i + 3) && !signing; ++k)
                    signing = SigningLine(lines.at(k));
                if (signing && !named(s.name))
                    return u"\"%1\" without \"%2\": %3"_s.arg(s.role, s.name, lines.at(i).simplified());
            }
    return {};
}

// A line of a printed page as it stands: the level words whose middles share a height, left to right.
struct PrintedLine {
    QString text;
    double middle = 0;
};

QList<PrintedLine> LinesOf(const PrintedPage& page)
{
    QList<const PrintedWord*> words;
    for (const PrintedWord& w : page.words)
        if (!w.upright)
            words << &w;
    std::sort(words.begin(), words.end(),
        [](const PrintedWord* a, const PrintedWord* b) { return a->box.center().y() < b->box.center().y(); });
    QList<QList<const PrintedWord*>> grouped;
    QList<PrintedLine> lines;
    for (const PrintedWord* w : words) {
        if (!lines.isEmpty() && std::abs(w->box.center().y() - lines.last().middle) < w->box.height() * 0.4) {
            grouped.last() << w;
            continue;
        }
        lines << PrintedLine { {}, w->box.center().y() };
        grouped << QList<const PrintedWord*> { w };
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::sort(grouped[i].begin(), grouped[i].end(),
            [](const PrintedWord* a, const PrintedWord* b) { return a->box.left() < b->box.left(); });
        QStringList texts;
        for (const PrintedWord* w : grouped.at(i))
            texts << w->text;
        lines[i].text = texts.join(u' ');
    }
    return lines;
}

// The height a page's table takes, from the top of the highest line drawn down the page to the foot of the
// lowest; nullopt for a page that draws none (no table on it).
std::optional<std::pair<double, double>> TableBand(const PrintedPage& page)
{
    std::optional<std::pair<double, double>> band;
    for (const QLineF& line : page.lines) {
        if (std::abs(line.x1() - line.x2()) >= 0.2 || std::abs(line.y2() - line.y1()) < 4)
            continue;
        const double top = std::min(line.y1(), line.y2()), bottom = std::max(line.y1(), line.y2());
        band = band ? std::pair { std::min(band->first, top), std::max(band->second, bottom) }
                    : std::pair { top, bottom };
    }
    return band;
}

// The lines of page `p`'s table, as they stand on paper; none for a page without a table.
QList<PrintedLine> TableLines(const QList<PrintedPage>& paper, qsizetype p)
{
    const auto band = TableBand(paper.at(p));
    QList<PrintedLine> inside;
    if (!band)
        return inside;
    for (const PrintedLine& line : LinesOf(paper.at(p)))
        if (line.middle > band->first && line.middle < band->second)
            inside << line;
    return inside;
}

// Whether a line of a table is a row of figures rather than a head: a figure in it, and not only the
// columns' numbers (1 2 3 ...).
bool FiguredLine(const QString& text)
{
    static const QRegularExpression figure(u"\\d"_s);
    if (!text.contains(figure))
        return false;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < parts.size(); ++k)
        if (parts.at(k) != QString::number(k + 1))
            return true;
    return false;
}

// The texts of the lines a page's table begins with that the page before shows too, up to its first row of
// figures: the heads it repeats (a page whose rows are those of the page before, as for two types of eaters
// of one menu, holds rows all the same).
QSet<QString> RepeatedHeads(const QList<PrintedPage>& paper, qsizetype p)
{
    QSet<QString> before;
    for (const PrintedLine& line : LinesOf(paper.at(p - 1)))
        before.insert(line.text);
    QSet<QString> heads;
    for (const PrintedLine& line : TableLines(paper, p)) {
        if (!before.contains(line.text) || FiguredLine(line.text))
            break;
        heads.insert(line.text);
    }
    return heads;
}

// The rows of its table a page holds of its own, as a description for a message, and their count: the
// lines within the table's band, less the heads the page repeats from the page before (on the first of
// several pages: those the next page repeats) and the lines to sign on and the totals. A page holding
// only a title, a head, a note, signatures or a total has none.
std::pair<qsizetype, QString> OwnTableRows(const QList<PrintedPage>& paper, qsizetype p)
{
    const QSet<QString> heads = p > 0 ? RepeatedHeads(paper, p)
        : paper.size() > 1            ? RepeatedHeads(QList<PrintedPage> { paper.at(0), paper.at(1) }, 1)
                                      : QSet<QString>();
    qsizetype rows = 0;
    QStringList shown;
    for (const PrintedLine& line : TableLines(paper, p)) {
        if (heads.contains(line.text) || SigningLine(line.text) || TotalLine(line.text))
            continue;
        ++rows;
        shown << line.text;
    }
    QStringList all;
    for (const PrintedLine& line : LinesOf(paper.at(p)))
        all << line.text;
    return { rows,
        u"%1 rows of its own (%2) on a page of \"%3\""_s.arg(rows).arg(
            shown.join(u" / "_s).left(120), all.join(u" / "_s).left(200)) };
}

// The words of a text: its runs of letters and digits.
QStringList WordsOf(const QString& text)
{
    // Underscores are the lines to sign on, drawn rather than written.
    static const QRegularExpression word(u"[\\p{L}\\p{N}]+"_s);
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return words;
}

// The texts a workbook prints, each as its words: every text cell that prints (a merge prints its first
// cell only) and every page header, with where it stands, "sheet!R1C1: text".
struct CellText {
    QStringList words;
    QString where;
};
QList<CellText> TextsOfCells(const QString& path)
{
    QList<CellText> texts;
    const auto book = sheets::readXlsx(path);
    EXPECT_TRUE(book) << path.toStdString();
    if (!book)
        return texts;
    for (int i = 0; i < book->sheetCount(); ++i) {
        const sheets::Worksheet& sheet = book->sheet(i);
        if (const QStringList words = WordsOf(sheet.pageSetup().header); !words.isEmpty())
            texts << CellText { words, sheet.name() + u" page header: "_s + sheet.pageSetup().header };
        sheet.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            if (cell.formula || cell.value.typeId() != QMetaType::QString)
                return;
            if (const auto merge = sheet.mergeAt(row, column); merge && (merge->top != row || merge->left != column))
                return;
            if (const QStringList words = WordsOf(cell.value.toString()); !words.isEmpty())
                texts << CellText { words,
                    u"%1!R%2C%3: %4"_s.arg(sheet.name()).arg(row).arg(column).arg(cell.value.toString().left(80)) };
        });
    }
    return texts;
}

// The first word of the cells that the paper does not hold as often as the cells write it (a word
// clipped by a border, the next cell or a row too low is not drawn, or drawn only in part); empty when
// every one is there. `texts`: the texts of the workbook's cells.
QString MissingWord(const QList<CellText>& texts, const QList<PrintedPage>& paper)
{
    QMap<QString, int> written;
    QMap<QString, QString> where;
    for (const CellText& t : texts)
        for (const QString& w : t.words) {
            ++written[w];
            if (!where.contains(w))
                where[w] = t.where;
        }
    QMap<QString, int> printed;
    for (const PrintedPage& page : paper)
        for (const PrintedWord& w : page.words)
            for (const QString& part : WordsOf(w.text))
                ++printed[part];
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        if (printed.value(it.key()) < it.value())
            return u"\"%1\" printed %2 times of %3 (%4)"_s.arg(it.key())
                .arg(printed.value(it.key()))
                .arg(it.value())
                .arg(where.value(it.key()));
    return {};
}

// A word's box on its page, "left,top-right,bottom" in points.
QString Box(const QRectF& box)
{
    return u"%1,%2-%3,%4"_s.arg(box.left(), 0, 'f', 1)
        .arg(box.top(), 0, 'f', 1)
        .arg(box.right(), 0, 'f', 1)
        .arg(box.bottom(), 0, 'f', 1);
}

// The first line drawn between the words at `a` and `b` of a page (a border the text runs over): one
// crossing the way from the middle of the one to the middle of the other; empty when none is.
QString LineBetween(const QRectF& a, const QRectF& b, const PrintedPage& page)
{
    const QLineF way(a.center(), b.center());
    for (const QLineF& line : page.lines) {
        QPointF at;
        if (way.intersects(line, &at) == QLineF::BoundedIntersection)
            return u"%1,%2-%3,%4"_s.arg(line.x1(), 0, 'f', 1)
                .arg(line.y1(), 0, 'f', 1)
                .arg(line.x2(), 0, 'f', 1)
                .arg(line.y2(), 0, 'f', 1);
    }
    return {};
}

// The first text of a cell that a page prints in part or past its cell: its words begun where the page
// draws them and cut before its end (its last word drawn in part, or words left out), as a cell too narrow
// or too low for it, a page's edge or the edge of the repeated columns clips it; or its words drawn whole
// but a border drawn between two of them, the text running out of its box over the line. Empty when every
// text begun prints whole within its box.
// The page draws a cell's text whole, line after line, before the next cell's, so a text reads on from its
// first word; a text is taken as begun when two of its words are drawn in a row with a letter among them,
// or one word and the next drawn in part.
QString PartlyPrinted(const QList<CellText>& texts, const QList<PrintedPage>& paper)
{
    QHash<QString, QList<const CellText*>> byFirst;
    for (const CellText& t : texts)
        byFirst[t.words.first()] << &t;
    static const QRegularExpression letter(u"\\p{L}"_s);
    const auto cutOf = [](const QString& drawn, const QString& word) {
        return drawn.size() < word.size() && word.startsWith(drawn);
    };
    for (qsizetype p = 0; p < paper.size(); ++p) {
        QStringList drawn;
        // The box each of them is drawn in.
        QList<const PrintedWord*> boxes;
        for (const PrintedWord& w : paper.at(p).words)
            for (const QString& part : WordsOf(w.text)) {
                drawn << part;
                boxes << &w;
            }
        for (qsizetype i = 0; i < drawn.size();) {
            const QList<const CellText*> begun = byFirst.value(drawn.at(i));
            qsizetype whole = 0;
            const CellText* part = nullptr;
            qsizetype partLength = 0;
            bool partCut = false;
            for (const CellText* t : begun) {
                qsizetype k = 0;
                while (k < t->words.size() && i + k < drawn.size() && drawn.at(i + k) == t->words.at(k))
                    ++k;
                if (k == t->words.size()) {
                    whole = std::max(whole, k);
                    continue;
                }
                const bool cut = i + k < drawn.size() && cutOf(drawn.at(i + k), t->words.at(k));
                bool lettered = false;
                for (qsizetype j = 0; j < k; ++j)
                    lettered = lettered || drawn.at(i + j).contains(letter);
                const bool begunHere = (k >= 2 && lettered) || (k >= 1 && cut && drawn.at(i + k).contains(letter));
                if (begunHere && k + (cut ? 1 : 0) > partLength + (partCut ? 1 : 0)) {
                    part = t;
                    partLength = k;
                    partCut = cut;
                }
            }
            if (whole > 0) {
                const QString text = drawn.mid(i, whole).join(u' ');
                for (qsizetype k = i + 1; k < i + whole; ++k)
                    if (const QString line = LineBetween(boxes.at(i)->box, boxes.at(k)->box, paper.at(p));
                        !line.isEmpty())
                        return u"page %1 of %2 prints \"%3\" over the line %4 between \"%5\" and \"%6\""_s.arg(p + 1)
                            .arg(paper.size())
                            .arg(text, line, drawn.at(i), drawn.at(k));
                // A text its cell shows in part: lines of it clipped by a row too low for them, words by a
                // filled cell it runs into. A text shown nowhere on the page (a merge over pages across,
                // drawn on the page where it begins) is whole there.
                qsizetype shown = 0;
                for (qsizetype k = i; k < i + whole; ++k)
                    shown += boxes.at(k)->shown ? 1 : 0;
                for (qsizetype k = i; k < i + whole && shown > 0; ++k)
                    if (!boxes.at(k)->shown)
                        return u"page %1 of %2 prints \"%3\" but not \"%4\" (%5): its cell clips it"_s.arg(p + 1)
                            .arg(paper.size())
                            .arg(text, drawn.at(k), Box(boxes.at(k)->box));
                i += whole;
                continue;
            }
            if (part) {
                QStringList shown = drawn.mid(i, partLength + (partCut ? 1 : 0));
                // Cells of the same words cannot be told apart by them: every one is named, the one cut
                // among them.
                QStringList where;
                for (const CellText* t : begun)
                    if (t->words == part->words)
                        where << t->where;
                return u"page %1 of %2 prints \"%3\" of \"%4\" (%5)"_s.arg(p + 1)
                    .arg(paper.size())
                    .arg(shown.join(u' '), part->words.join(u' '), where.join(u"; "_s));
            }
            ++i;
        }
    }
    return {};
}

// The first word set upright that a page prints broken: a part of a word of the cells' texts instead of
// the word whole (a caption's column too narrow for its longest word). Empty when every one is whole.
QString UprightBroken(const QList<CellText>& texts, const QList<PrintedPage>& paper)
{
    QSet<QString> words;
    for (const CellText& t : texts)
        for (const QString& w : t.words)
            words.insert(w);
    static const QRegularExpression figure(u"^\\d+$"_s);
    for (qsizetype p = 0; p < paper.size(); ++p)
        for (const PrintedWord& w : paper.at(p).words) {
            // A caption set upright runs down its cell: a box far taller than wide, not a short word that a
            // narrow cell cuts (which the rules of cut texts tell).
            if (!w.upright || w.box.height() < 2 * w.box.width())
                continue;
            for (const QString& part : WordsOf(w.text))
                if (!words.contains(part) && !figure.match(part).hasMatch())
                    return u"page %1 of %2: \"%3\" (%4) is no word of the captions"_s.arg(p + 1)
                        .arg(paper.size())
                        .arg(part, Box(w.box));
        }
    return {};
}

// The first word of the pages that a line drawn across or down the page crosses from end to end (a
// border struck through the text of a row too low for it, or of a text running past its cell's edge);
// empty when none is. A word set upright is left out.
QString StruckThrough(const QList<PrintedPage>& paper)
{
    for (qsizetype p = 0; p < paper.size(); ++p) {
        const PrintedPage& page = paper.at(p);
        for (const PrintedWord& w : page.words) {
            const QRectF& box = w.box;
            const qsizetype letters = std::max<qsizetype>(1, w.text.size());
            if (w.upright)
                continue;
            if (WordsOf(w.text).isEmpty())
                continue;
            // The box runs from the font's ascent to its descent: a line through the letters themselves lies
            // between a fifth of the height from the top and a fifth from the bottom.
            const double top = box.top() + box.height() * 0.22;
            const double bottom = box.bottom() - box.height() * 0.22;
            const double letter = box.width() / static_cast<double>(letters);
            for (const QLineF& line : page.lines) {
                const bool across = std::abs(line.y1() - line.y2()) < 0.2;
                const bool struck = across ? line.y1() > top && line.y1() < bottom && line.x1() <= box.left() + 0.5
                        && line.x2() >= box.right() - 0.5
                                           : line.x1() > box.left() + letter * 0.4
                        && line.x1() < box.right() - letter * 0.4 && line.y1() <= top && line.y2() >= bottom;
                if (struck)
                    return u"page %1 of %2: \"%3\" (%4) struck through by the line %5,%6-%7,%8"_s.arg(p + 1)
                        .arg(paper.size())
                        .arg(w.text, Box(box))
                        .arg(line.x1(), 0, 'f', 1)
                        .arg(line.y1(), 0, 'f', 1)
                        .arg(line.x2(), 0, 'f', 1)
                        .arg(line.y2(), 0, 'f', 1);
            }
        }
    }
    return {};
}

// The first sum of money of the workbook at `path` that prints without its kopecks: a figure under a
// caption naming a price, a sum or a cost (down to the next text of words in its column), in a number
// format that does not show two decimals ("General" prints 646.6 and 2), or written as a text of such a
// figure; empty when every one shows them. A row of the columns' numbers (1, 2, 3 in a row) is no money.
QString MoneyWithoutKopecks(const QString& path)
{
    const auto book = sheets::readXlsx(path);
    if (!book)
        return u"the workbook cannot be read"_s;
    static const QRegularExpression money(
        u"(^|[^\\p{L}])(цена|сумма|стоимость|руб)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kopecks(u"0\\.00"_s);
    static const QRegularExpression shortFigure(u"^-?\\d+([.,]\\d)?$"_s);
    static const QRegularExpression letter(u"\\p{L}"_s);
    for (int i = 0; i < book->sheetCount(); ++i) {
        const sheets::Worksheet& sheet = book->sheet(i);
        // The columns under a caption of money, from the row below it.
        QMap<int, int> below;
        sheet.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            if (cell.formula || cell.value.typeId() != QMetaType::QString || !cell.value.toString().contains(money))
                return;
            const auto merge = sheet.mergeAt(row, column);
            const int right = merge ? merge->right : column;
            const int under = (merge ? merge->bottom : row) + 1;
            for (int c = column; c <= right; ++c)
                if (!below.contains(c) || below.value(c) > under)
                    below[c] = under;
        });
        // A column's money ends at the next text of words in it (the caption of another table, a label).
        QMap<int, int> ends;
        sheet.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            if (below.contains(column) && row >= below.value(column) && !cell.formula
                && cell.value.typeId() == QMetaType::QString && cell.value.toString().contains(letter)
                && (!ends.contains(column) || ends.value(column) > row))
                ends[column] = row;
        });
        QString found;
        QSet<int> numbering;
        // The rows of the columns' numbers: whole numbers rising by one from cell to cell along the row.
        QMap<int, QList<std::pair<int, double>>> figures;
        sheet.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            if (cell.value.typeId() == QMetaType::Double && !cell.formula)
                figures[row] << std::pair { column, cell.value.toDouble() };
        });
        for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
            const auto& cells = it.value();
            bool rising = cells.size() >= 3;
            for (qsizetype k = 1; k < cells.size() && rising; ++k)
                rising = cells.at(k).second == cells.at(k - 1).second + 1;
            if (rising)
                numbering.insert(it.key());
        }
        sheet.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            if (!found.isEmpty() || !below.contains(column) || row < below.value(column)
                || (ends.contains(column) && row >= ends.value(column)) || numbering.contains(row) || cell.blank())
                return;
            const QString format = book->style(cell.style).numberFormat;
            const bool figure = cell.formula || cell.value.typeId() == QMetaType::Double;
            const bool text
                = cell.value.typeId() == QMetaType::QString && cell.value.toString().trimmed().contains(shortFigure);
            if ((figure && !format.contains(kopecks)) || text)
                found = u"%1!R%2C%3: %4 in the format \"%5\""_s.arg(sheet.name())
                            .arg(row)
                            .arg(column)
                            .arg(sheet.text(row, column), format.isEmpty() ? u"General"_s : format);
        });
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// The first figure of a list's money column (`columns`, found in the workbook at `path` by its caption) that
// prints without its kopecks, or as a text that is not the figure the list shows with two decimals or more;
// empty when every one prints its money.
QString MoneyOfFields(const QString& path, const QList<MoneyColumn>& columns)
{
    if (columns.isEmpty())
        return {};
    const auto book = sheets::readXlsx(path);
    if (!book)
        return u"the workbook cannot be read"_s;
    static const QRegularExpression letter(u"\\p{L}"_s);
    static const QRegularExpression kopecks(u"0\\.00"_s);
    static const QRegularExpression shown(u"^-?\\d+[.,]\\d{2,}$"_s);
    const auto number = [](QString text) {
        bool ok = false;
        const double value = text.remove(u' ').replace(u',', u'.').toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    };
    for (const MoneyColumn& money : columns) {
        QList<double> values;
        for (const QString& v : money.values)
            if (const auto figure = number(v.trimmed()))
                values << *figure;
        const sheets::Worksheet& sheet = book->activeSheet();
        int captionRow = 0, column = 0;
        sheet.forEachCell([&](int row, int c, const sheets::Cell& cell) {
            if (!captionRow && cell.value.typeId() == QMetaType::QString
                && cell.value.toString().simplified() == money.caption.simplified()) {
                const auto merge = sheet.mergeAt(row, c);
                captionRow = merge ? merge->bottom : row;
                column = c;
            }
        });
        // A column the person left out of the print is not there.
        if (!captionRow)
            continue;
        for (int row = captionRow + 1; row <= sheet.lastRow(); ++row) {
            const sheets::Cell* cell = sheet.cell(row, column);
            if (!cell || cell->blank())
                continue;
            const QString where = u"%1!R%2C%3 \"%4\""_s.arg(sheet.name()).arg(row).arg(column).arg(money.caption);
            if (cell->formula || cell->value.typeId() == QMetaType::Double) {
                if (const QString format = book->style(cell->style).numberFormat; !format.contains(kopecks))
                    return where + u": "_s + sheet.text(row, column) + u" in the format \""_s
                        + (format.isEmpty() ? u"General"_s : format) + u'"';
                continue;
            }
            const QString text = cell->value.toString().trimmed();
            if (text.contains(letter))
                continue;
            const auto figure = number(text);
            const bool listed = figure
                && std::any_of(values.cbegin(), values.cend(), [&](double v) { return std::abs(v - *figure) < 1e-9; });
            if (!text.contains(shown) || !listed)
                return where + u": the text \""_s + text + u"\" is not a figure of the list with its kopecks"_s;
        }
    }
    return {};
}

// The first two words of a page drawn over each other; empty when none are.
QString Overprinted(const PrintedPage& page)
{
    QList<PrintedWord> words = page.words;
    std::sort(words.begin(), words.end(),
        [](const PrintedWord& a, const PrintedWord& b) { return a.box.left() < b.box.left(); });
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QRectF& a = words.at(i).box;
        for (qsizetype j = i + 1; j < words.size() && words.at(j).box.left() < a.right(); ++j) {
            const QRectF& b = words.at(j).box;
            const double across = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
            const double down = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
            // The lines of a wrapped text touch, their boxes overlapping by a fifth of a line or so; a
            // text drawn over another covers the most of it both ways.
            if (across > 0.4 * std::min(a.width(), b.width()) && down > 0.4 * std::min(a.height(), b.height()))
                return u"\"%1\" (%3) over \"%2\" (%4)"_s.arg(words.at(i).text, words.at(j).text, Box(a), Box(b));
        }
    }
    return {};
}

// Whether a form has a box of codes and an approval by the director, which its first page shows.
bool HasCodesBox(const PaperForm& form)
{
    static const QSet<QString> entries { u"PrintMenuReq0504202"_s, u"PrintMenuReqByProducts"_s,
        u"PrintMenuReqNumbered"_s };
    return entries.contains(QString::fromUtf8(form.entry));
}

// What the first page lacks of the box of codes (the codes under its caption "Коды") and of the approval
// (the director's name); empty when it shows them.
QString CodesMissing(const PrintedPage& page, const QString& okpo, const QString& director)
{
    const auto under = [&](const QRectF& caption) {
        return std::any_of(page.words.begin(), page.words.end(), [&](const PrintedWord& w) {
            return w.text == okpo && w.box.top() >= caption.bottom() - 1 && w.box.left() < caption.right()
                && w.box.right() > caption.left();
        });
    };
    const bool code = std::any_of(page.words.begin(), page.words.end(),
        [&](const PrintedWord& w) { return w.text.compare(u"Коды"_s, Qt::CaseInsensitive) == 0 && under(w.box); });
    if (!code)
        return u"no code "_s + okpo + u" under \"Коды\""_s;
    if (!std::any_of(page.words.begin(), page.words.end(), [&](const PrintedWord& w) { return w.text == director; }))
        return u"no director "_s + director;
    return {};
}

// Which forms a day prints: every one (the first day), those of each day, those of a period (a month),
// those of a day's lots (the priced day), the lists and statements of a big store, the menu for parents.
enum class Printing { All, Daily, Monthly, Priced, Store, ParentsMenu };

// The forms that do not keep a rule yet in one of the worlds, and why; each is told on every run. "not yet":
// a form still being mended.
struct Exception {
    const char* entry;
    QString name;
    Printing world;
    Rule rule;
    const char* why;
};
const QList<Exception>& Exceptions()
{
    static const QList<Exception> list {
        // The food-safety documents are the shipped templates with the organisation, its head and the day filled
        // in: the order appoints the members of the group by position and the plan names who is responsible in
        // a sentence; the persons are written in by hand.
        { "MakeDocuments", u"ПРИКАЗ"_s, Printing::All, Rule::Signed,
            "the template names the group's members by position, the names written by hand" },
        { "MakeDocuments", u"План ХАССП"_s, Printing::All, Rule::Signed,
            "\"Ответственный за выполнение плана назначается приказом руководителя\" is a sentence, not a signature" },
    };
    return list;
}

const Exception* ExceptionFor(const PaperForm& form, Printing world, Rule rule)
{
    for (const Exception& e : Exceptions())
        if (QString::fromUtf8(e.entry) == QString::fromUtf8(form.entry) && e.name == form.name && e.world == world
            && e.rule == rule)
            return &e;
    return nullptr;
}

using PageCounts = std::map<std::pair<std::string, QString>, qsizetype>;

// A form printed and the workbook (or document) it saved.
struct Printed {
    const PaperForm* form;
    QString path;
};

// Prints the forms `which` of the day (of `forms`); a form that prints nothing fails the test unless `nothing`
// allows it (a period without documents, which the print says instead).
std::vector<Printed> PrintEveryForm(PaperDay& day, Printing which, const QList<PaperForm>& forms, bool nothing = false)
{
    std::vector<Printed> printed;
    for (const PaperForm& form : forms) {
        if ((which == Printing::Daily && !form.daily) || (which == Printing::Monthly && !form.monthly)
            || (which == Printing::Priced && !form.daily && !form.lots) || (which == Printing::Store && !form.store)
            || (which == Printing::ParentsMenu && std::string_view(form.entry) != "PrintDayMenuForParents"))
            continue;
        const QString path = form.print(day);
        EXPECT_TRUE(nothing || !path.isEmpty())
            << form.entry << " " << form.name.toStdString()
            << " printed nothing: " << day.env.prompt().messageTexts().join(u" | "_s).toStdString();
        if (!path.isEmpty())
            printed.push_back({ &form, path });
    }
    return printed;
}

// Prints the forms `which` of the day, then checks each page of each. The pages of each form printed, by its entry and
// name; nullopt when LibreOffice is not installed.
std::optional<PageCounts> ExpectEveryFormOnPaper(PaperDay& day, Printing which)
{
    const QList<PaperForm> forms = Forms();
    const std::vector<Printed> printed = PrintEveryForm(day, which, forms);
    QStringList paths;
    for (const Printed& p : printed)
        paths << p.path;
    PageCounts counted;
    const auto pages = LibreOfficePrintedForms(paths);
    if (!pages)
        return std::nullopt;
    EXPECT_EQ(pages->size(), paths.size());
    if (pages->size() != paths.size())
        return counted;
    // A tail of the arithmetic: a figure ending in 999, or a whole number and 001, past the third decimal.
    // The store keeps its quantities to the gram: a balance of 19.001 kg (20.101 less 1.1) is 19 kg and a
    // gram, as real as the balances it comes from, and so is 18.999.
    const QList<RoleSigner> signers = RoleSigners(*day.db);
    static const QRegularExpression tail(u"(?<![\\d.,])(\\d+[.,]\\d+999|[1-9]\\d*[.,]\\d+001)(?![\\d.,])"_s);
    for (size_t i = 0; i < printed.size(); ++i) {
        const PaperForm& form = *printed[i].form;
        const PrintedForm& paper = pages->at(static_cast<int>(i));
        const QStringList& formPages = paper.pages;
        const std::string title = std::string(form.entry) + " \"" + form.name.toStdString() + "\"";
        std::cout << "[ form     ] " << title << ": " << formPages.size() << " pages at " << paper.scale << '\n';
        counted[{ form.entry, form.name }] = formPages.size();
        // Each rule's first failure; the form's exception for the rule, when it has one, says why instead.
        std::map<Rule, QString> failures;
        const auto fail = [&](Rule rule, const QString& what) {
            if (!failures.count(rule))
                failures[rule] = what;
        };
        if (paper.scale < sheets::ReadableScale)
            fail(Rule::Readable, u"scale %1"_s.arg(paper.scale, 0, 'f', 2));
        const bool wordDocument = printed[i].path.endsWith(u".docx"_s);
        const QStringList marks = MarksOf(form, day);
        if (!wordDocument) {
            const QList<CellText> texts = TextsOfCells(printed[i].path);
            if (const QString missing = MissingWord(texts, paper.words); !missing.isEmpty())
                fail(Rule::Whole, missing);
            if (const QString part = PartlyPrinted(texts, paper.words); !part.isEmpty())
                fail(Rule::CellsWhole, part);
            if (const QString money = MoneyWithoutKopecks(printed[i].path); !money.isEmpty())
                fail(Rule::Kopecks, money);
            if (const auto listed = day.money.find(printed[i].path); listed != day.money.end())
                if (const QString money = MoneyOfFields(printed[i].path, listed->second); !money.isEmpty())
                    fail(Rule::Kopecks, money);
            if (const QString broken = UprightBroken(texts, paper.words); !broken.isEmpty())
                fail(Rule::UprightWhole, broken);
        }
        // A form of a table: each of its pages holds rows of the table, the first page too.
        const bool tabled = !wordDocument
            && std::any_of(paper.words.cbegin(), paper.words.cend(),
                [](const PrintedPage& page) { return TableBand(page).has_value(); });
        if (const QString struck = StruckThrough(paper.words); !struck.isEmpty())
            fail(Rule::NotStruck, struck);
        if (HasCodesBox(form) && !paper.words.isEmpty()) {
            const auto inf = Sql::firstRow(*day.db, u"SELECT okpo, FamDir FROM INF"_s);
            EXPECT_TRUE(inf.row);
            if (inf.row)
                if (const QString missing
                    = CodesMissing(paper.words.first(), inf.row->value(0).toString(), inf.row->value(1).toString());
                    !missing.isEmpty())
                    fail(Rule::CodesFirst, u"page 1: "_s + missing);
        }
        for (qsizetype p = 0; p < paper.words.size(); ++p)
            if (const QString over = Overprinted(paper.words.at(p)); !over.isEmpty())
                fail(Rule::NotOverprinted, u"page %1 of %2: "_s.arg(p + 1).arg(paper.words.size()) + over);
        for (qsizetype p = 0; p < formPages.size(); ++p) {
            const QString& page = formPages.at(p);
            const QString where = u"page %1 of %2: "_s.arg(p + 1).arg(formPages.size());
            const QString flat = QString(page).replace(u'\n', u' ').simplified();
            if (!flat.contains(form.name, Qt::CaseInsensitive))
                fail(Rule::Named, where + u"names nothing: "_s + flat.left(160));
            for (const QString& mark : marks)
                if (!flat.contains(QRegularExpression(mark)))
                    fail(Rule::Named, where + u"shows no "_s + mark + u": "_s + flat.left(160));
            if (flat.contains(u"###"_s))
                fail(Rule::NotCut, where + u"\"###\""_s);
            // The lists' internal columns (keys, "id_c") are not the person's to read.
            static const QRegularExpression internal(u"\\bid(_\\w*)?\\b"_s);
            if (const auto m = internal.match(flat); m.hasMatch())
                fail(Rule::Named,
                    where + u"an internal column: "_s + flat.mid(std::max<qsizetype>(0, m.capturedStart() - 40), 80));
            // A text printed over a page's edge, or past the columns each page across repeats, shows cut.
            if (p < paper.cut.size() && !paper.cut.at(p).isEmpty())
                fail(Rule::NotCut, where + u"cut at an edge: "_s + paper.cut.at(p).join(u' ').left(160));

            if (const auto m = tail.match(flat); m.hasMatch())
                fail(Rule::NoTails,
                    where + m.captured() + u" in \""_s + flat.mid(std::max<qsizetype>(0, m.capturedStart() - 60), 120)
                        + u'"');
            if (!SignaturesWhole(page))
                fail(Rule::SignaturesWhole, where + flat.right(200));
            if (const QString unnamed = UnnamedSigner(page, signers); !unnamed.isEmpty())
                fail(Rule::Signed, where + unnamed);
            if (tabled && p < paper.words.size())
                if (const auto [rows, what] = OwnTableRows(paper.words, p); rows <= 1)
                    fail(Rule::NotAlone, where + what);
            // A page never ends with the heads the next page begins with again (a card's head and captions
            // over none of its rows): they go over with the rows under them.
            if (tabled && p + 1 < paper.words.size())
                if (const QList<PrintedLine> lines = LinesOf(paper.words.at(p));
                    !lines.isEmpty() && RepeatedHeads(paper.words, p + 1).contains(lines.last().text))
                    fail(Rule::NotAlone, where + u"ends with the heads the next page repeats: "_s + lines.last().text);
            if (p > 0) {
                const QStringList own = OwnLines(page, formPages.at(p - 1));
                qsizetype rows = 0;
                for (const QString& line : own)
                    rows += SigningLine(line) || TotalLine(line) ? 0 : 1;
                if (rows <= 1)
                    fail(Rule::NotAlone, where + own.join(u" / "_s).left(200));
                // A page of a table shows a figure of it: not only its repeated heads and empty rows.
                static const QRegularExpression figure(u"\\d"_s);
                if (!wordDocument && !own.join(u' ').contains(figure))
                    fail(Rule::Figured, where + own.join(u" / "_s).left(200));
            }
        }
        // A word-processor document breaks its lines itself: a word of its text that the paper does not
        // hold whole was broken across the lines of a column too narrow for it.
        if (wordDocument) {
            QString why;
            const auto document = WordDocument::Read(printed[i].path, &why);
            EXPECT_TRUE(document) << why.toStdString();
            const QString paperText = formPages.join(u' ');
            static const QRegularExpression word(u"\\w+"_s, QRegularExpression::UseUnicodePropertiesOption);
            for (auto it = word.globalMatch(document ? WordDocument::Text(*document) : QString()); it.hasNext();)
                if (const QString w = it.next().captured(); !paperText.contains(w))
                    fail(Rule::NotCut, u"the word \""_s + w + u"\" broken across lines"_s);
        }
        for (const auto& [rule, what] : failures) {
            if (const Exception* e = ExceptionFor(form, which, rule)) {
                std::cout << "[ excepted ] " << title << " " << RuleName(rule) << ": " << e->why << " ("
                          << what.toStdString() << ")\n";
                continue;
            }
            ADD_FAILURE() << title << " " << RuleName(rule) << ": " << what.toStdString();
        }
        for (const Exception& e : Exceptions())
            if (QString::fromUtf8(e.entry) == QString::fromUtf8(form.entry) && e.name == form.name && e.world == which
                && !failures.count(e.rule))
                std::cout << "[ keeps    ] " << title << " " << RuleName(e.rule) << " now: its exception can go\n";
    }
    return counted;
}

// The test is the forms on paper: without the programs that print them it fails rather than passes unseen.
constexpr const char* NoOffice = "LibreOffice (soffice) or pdftotext is not installed: scripts/setup installs them";

TEST(PaperFormsTest, EveryFormOfTheTwoDietDay)
{
    PaperDay day;
    ASSERT_TRUE(TwoDietDay(day));
    // Named, so that every role of every form is checked signed where it prints: the cards and plan-menus
    // print in this world only.
    NameSigners(*day.db);
    EXPECT_TRUE(ExpectEveryFormOnPaper(day, Printing::All)) << NoOffice;
}

// A day priced at the store's lots, its expense executed: every form of the day with its money.
TEST(PaperFormsTest, EveryFormOfAPricedDay)
{
    PaperDay day;
    ASSERT_TRUE(PricedDay(day));
    // Priced at the lots and issued: the menu-requirement has its money, its expense is executed.
    EXPECT_GT(
        day.first(u"SELECT CAST(STOIM * 100 AS INTEGER) FROM menutr WHERE IDM = ?"_s, { day.request.menuReqId }), 0);
    EXPECT_NE(day.first(u"SELECT e.status FROM expence_docum e JOIN menutr r ON r.id_ex = e.id WHERE r.IDM = ?"_s,
                  { day.request.menuReqId }),
        0);
    // The expense takes most products from all three of their lots.
    const qint64 issued = day.first(u"SELECT count(DISTINCT s.id_product) FROM expense x JOIN storage s "
                                    u"ON s.id = x.id_storage JOIN menutr r ON r.id_ex = x.id_expence_docum "
                                    u"WHERE r.IDM = ?"_s,
        { day.request.menuReqId });
    const qint64 fromThree = day.first(u"SELECT count(*) FROM (SELECT s.id_product FROM expense x JOIN storage s "
                                       u"ON s.id = x.id_storage JOIN menutr r ON r.id_ex = x.id_expence_docum "
                                       u"WHERE r.IDM = ? GROUP BY s.id_product HAVING count(DISTINCT s.id) = 3)"_s,
        { day.request.menuReqId });
    EXPECT_GT(fromThree * 2, issued) << fromThree << " of " << issued;
    EXPECT_TRUE(ExpectEveryFormOnPaper(day, Printing::Priced)) << NoOffice;
}

// A store of a kitchen that buys by a supplier's price list: every list and statement of its products.
TEST(PaperFormsTest, EveryFormOfABigStore)
{
    PaperDay day;
    ASSERT_TRUE(BigStore(day));
    EXPECT_EQ(day.first(u"SELECT count(DISTINCT id_product) FROM storage WHERE IDSS = ?"_s, { day.store }), 406);
    EXPECT_TRUE(ExpectEveryFormOnPaper(day, Printing::Store)) << NoOffice;
}

// A month of days: three diets on every day of December, each day on the plan's day of its turn, priced at the lots
// received every second day, each day's expense executed (31 expenses); the day is the month's first, the forms
// run through its last. False (and the test failed) when a day cannot be made.
[[nodiscard]] bool OrdinaryMonth(PaperDay& day)
{
    const QList<std::pair<QString, int>> diets { { u"Взрослые ОВД"_s, 40 }, { u"Взрослые ЩД"_s, 20 },
        { u"Взрослые ВБД"_s, 15 } };
    if (!MakeDay(day, diets))
        return false;
    std::map<QDate, MenuReqPrintRequest> days { { day.date, day.request } };
    for (QDate date = day.from; date.month() == day.from.month(); date = date.addDays(1)) {
        if (date == day.date)
            continue;
        // The plan's days in turn: a month of several menus, as a kitchen serves it.
        const int planned = (date.day() - 1) % 7 + 1;
        auto choices = PlannedChoices(day.env, diets, { planned });
        if (choices.empty())
            choices = ::TwoDietDay();
        const auto made = MakeStandardDay(day.env, choices, date);
        EXPECT_TRUE(made) << date.toString(Qt::ISODate).toStdString();
        if (!made)
            return false;
        days[date] = *made;
    }
    if (!Sql::execute(*day.db, u"UPDATE INF SET VestSkl = -1"_s))
        return false;
    NameSigners(*day.db);
    // The products of every two days received on the first of them, to be sold within a few days (the
    // journal of perishables lists them).
    for (QDate first = day.from; first.month() == day.from.month(); first = first.addDays(2)) {
        QList<qint64> menuReqs;
        for (const auto& [date, made] : days)
            if (date >= first && date < first.addDays(2))
                menuReqs << made.menuReqId;
        QList<Need> needs = NeedsOf(day, menuReqs);
        for (Need& need : needs)
            need.quantity = std::ceil(need.quantity * 1.05) + 1;
        const bool received = ReceiveNeeds(day, first, needs, 3, 0);
        EXPECT_TRUE(received) << first.toString(Qt::ISODate).toStdString();
        if (!received)
            return false;
    }
    for (const auto& [date, made] : days) {
        const bool issued = IssueDay(day, made.dayMenuId, made.menuReqId);
        EXPECT_TRUE(issued) << date.toString(Qt::ISODate).toStdString();
        if (!issued)
            return false;
    }
    day.date = day.from;
    day.through = QDate(2026, 12, 31);
    return true;
}

// The statements, reports and journals of an ordinary month printed over the month.
TEST(PaperFormsTest, EveryFormOfAMonth)
{
    PaperDay day;
    ASSERT_TRUE(OrdinaryMonth(day));
    EXPECT_TRUE(ExpectEveryFormOnPaper(day, Printing::Monthly)) << NoOffice;
    // The journal of perishables from the month's first day to each of its days and from each day to its
    // last: a table of every length the month gives prints at the readable scale or more.
    QStringList journals;
    QStringList periods;
    for (QDate other = day.from; other.month() == day.from.month(); other = other.addDays(1))
        for (const auto& [from, to] : { std::pair { day.from, other }, std::pair { other, day.through } }) {
            // The whole month once.
            if (from == day.from && to == day.through && other != day.through)
                continue;
            journals << reports::PrintPerishableJournal(day.session(), from, to);
            periods << from.toString(u"dd.MM"_s) + u"-"_s + to.toString(u"dd.MM"_s);
            ASSERT_FALSE(journals.last().isEmpty()) << periods.last().toStdString();
        }
    // Only their scale is read: each measured against its own body font, as the forms above are.
    const auto scales = LibreOfficePrintScales(journals, OwnBodyFont);
    ASSERT_TRUE(scales) << NoOffice;
    ASSERT_EQ(scales->size(), journals.size());
    for (qsizetype i = 0; i < scales->size(); ++i)
        EXPECT_GE(scales->at(i), sheets::ReadableScale) << "the journal of perishables " << periods.at(i).toStdString();
}

TEST(PaperFormsTest, EveryFormOfTheBigDay)
{
    PaperDay day;
    ASSERT_TRUE(BigDay(day));
    EXPECT_GE(day.dishes().size(), 40);
    EXPECT_EQ(day.first(u"SELECT count(DISTINCT id_type_eating) FROM menutr_point WHERE IDM = ?"_s,
                  { day.request.menuReqId }),
        7);
    NameSigners(*day.db);
    const auto pages = ExpectEveryFormOnPaper(day, Printing::Daily);
    ASSERT_TRUE(pages) << NoOffice;
    // At full size the cook's form took 168 pages of this day. At a readable scale of 0.8 or less a page
    // holds a quarter more of its columns and of its rows, so the form takes no more than 0.8 x 0.8 of them.
    const auto cook = pages->find({ "PrintMenuReqForCook", u"Меню-требование"_s });
    ASSERT_NE(cook, pages->end());
    EXPECT_LE(cook->second, 168 * 0.8 * 0.8);
}

// A list a reference window prints, as the window prints it: the window's book and the print.
struct WindowList {
    WindowState code;
    const char* name;
    std::function<QString(PaperDay&)> print;
};

// The dishes or recipes book as its window prints it: its list with the columns it shows (the dish category of
// the most dishes chosen in its filter), under it the recipe of its first dish that has one.
QString PrintDishesBook(PaperDay& d, WindowState code)
{
    ReferenceList lists(d.session(), code);
    lists.filter.key
        = d.first(u"SELECT id_type_meal FROM card_recipes GROUP BY id_type_meal ORDER BY count(*) DESC, 1"_s);
    EXPECT_TRUE(lists.refresh());
    int chosen = 0;
    while (chosen < lists.mainModel().rowCount() && lists.fillDetail(chosen) != ReferenceList::DetailResult::Filled)
        ++chosen;
    EXPECT_LT(chosen, lists.mainModel().rowCount());
    return PrintShownLists(d.session(), code == WindowState::Dishes ? u"Блюда"_s : u"Рецептуры"_s,
        { ShownListOf(lists.mainModel(), lists.layout().main.columns, {}),
            ShownListOf(lists.detailModel(), lists.layout().detail.columns,
                RecipeHeading(lists.mainModel(), lists.layout().main.columns, chosen)) });
}

// Every list a reference window prints (ListPrintAvailable), as its window prints it. The technological cards'
// window prints the calculation card of its selected dish, a form rather than a list, which the forms' tests
// print.
QList<WindowList> WindowLists()
{
    using W = WindowState;
    QList<WindowList> lists;
    // The entry a filtered book's window has chosen: the product group of the product the world gives vitamins and
    // substitutes, the standard diet's type of eaters and menu type, a dish of the month.
    const auto filtered = [](PaperDay& d, WindowState code) -> std::optional<qint64> {
        switch (code) {
        case W::VitaminContents:
        case W::Substitutions:
            return d.first(
                u"SELECT p.id_product_group FROM products p JOIN replace r ON r.id_product = p.id ORDER BY r.id DESC"_s);
        case W::FixedPlannedCosts:
        case W::DishVolumes:
            return d.first(u"SELECT id FROM type_eating WHERE shname = 'Взрослые ОВД'"_s);
        case W::PlannedDays:
            return d.menuType();
        case W::DishDiets:
            return d.dishes().value(0);
        default:
            return std::nullopt;
        }
    };
    for (const WindowState code : ReferenceCodes::all())
        if (const auto entry = ListPrintEntryFor(code); entry && code != W::Products)
            lists << WindowList { code, "PrintReferenceList", [code, filtered](PaperDay& d) {
                                     return PrintWindowList(
                                         d, code, [](int n) { return QString(n, u'1'); }, Prompt::Answer::Yes,
                                         filtered(d, code));
                                 } };
    lists << WindowList { W::Products, "PrintReferenceList all groups",
        [](PaperDay& d) { return PrintWindowList(d, W::Products, {}, Prompt::Answer::Yes); } };
    lists << WindowList { W::Norms, "PrintNorms", [](PaperDay& d) {
                             d.env.prompt().answer(Prompt::Answer::Yes);
                             return PrintNorms(d.session(), 0, 0, QString(), 1);
                         } };
    lists << WindowList { W::SeasonalLosses, "PrintSeasonalLosses", [](PaperDay& d) {
                             d.env.prompt().answer(Prompt::Answer::Yes);
                             return PrintSeasonalLosses(d.session(), 1, 0, QString());
                         } };
    lists << WindowList { W::Dishes, "PrintShownLists", [](PaperDay& d) { return PrintDishesBook(d, W::Dishes); } };
    lists << WindowList { W::Dishes, "PrintChemicalComposition",
        [](PaperDay& d) { return PrintChemicalComposition(d.session(), d.dishes()); } };
    lists << WindowList { W::Recipes, "PrintShownLists", [](PaperDay& d) { return PrintDishesBook(d, W::Recipes); } };
    lists << WindowList { W::VitaminJournal, "PrintShownLists", [](PaperDay& d) {
                             ReferenceList journal(d.session(), W::VitaminJournal);
                             journal.filter.from = d.from;
                             journal.filter.to = d.through;
                             EXPECT_TRUE(journal.refresh());
                             EXPECT_GT(journal.mainModel().rowCount(), 0);
                             return PrintShownLists(d.session(), u"Журнал витаминизации"_s,
                                 { ShownListOf(journal.mainModel(), journal.layout().main.columns, {}) });
                         } };
    lists << WindowList { W::RoomEquipment, "PrintEquipmentList", [](PaperDay& d) {
                             const QString folder = ReportResultsFolder(d.session().folder);
                             const QString name = FirstFreeResultName(folder,
                                 ReportWordsFor(ReportKind::ReferenceBook).file + u"Перечень тех.оборудования"_s);
                             return Haccp::PrintEquipmentList(d.session(), {}) ? QDir(folder).filePath(name)
                                                                               : QString();
                         } };
    lists << WindowList { W::StockLots, "PrintStockBalances",
        [](PaperDay& d) { return PrintStockBalances(d.session(), d.store, d.storeName, d.through); } };
    lists << WindowList { W::StockLots, "PrintStockMovements", [](PaperDay& d) {
                             QList<qint64> products;
                             EXPECT_TRUE(Sql::forEachRow(*d.db, u"SELECT DISTINCT id_product FROM storage ORDER BY 1"_s,
                                 {}, [&](const QSqlQuery& q) { products << q.value(0).toLongLong(); }));
                             return PrintStockMovements(d.session(), d.store, d.storeName, products, d.through);
                         } };
    return lists;
}

// Every list a reference window prints, in an ordinary month's database, reads at three quarters of its size or
// more as LibreOffice prints it: a list wider than a page at that size runs over pages across rather than print
// smaller. Each is measured against its own body font (a template's Calibri 11, a plain list's Arial 10).
TEST(PaperFormsTest, EveryListAWindowPrintsReadsAtThreeQuartersInAnOrdinaryMonth)
{
    PaperDay day;
    ASSERT_TRUE(OrdinaryMonth(day));
    FillEquipment(*day.db);
    // The vitaminisation of the third course every day of the month, as a hospital's journal holds it.
    const qint64 vitamin = day.first(u"SELECT id FROM vitamin WHERE shname = 'C'"_s);
    const qint64 dish = day.first(u"SELECT id FROM card_recipes WHERE cname LIKE 'Компот%' ORDER BY id"_s);
    for (QDate date = day.from; date <= day.through; date = date.addDays(1))
        InsertRow(*day.db, u"vitamin_report"_s,
            { { u"id_vitamin"_s, vitamin }, { u"id_cards_recipes"_s, dish }, { u"vdate"_s, Sql::dateValue(date) },
                { u"time1"_s, Sql::dateTimeValue(QDateTime(date, QTime(12, 30))) },
                { u"time2"_s, Sql::dateTimeValue(QDateTime(date, QTime(13, 0))) }, { u"quantity_eatings"_s, 75 },
                { u"quantity_vita"_s, 0.07 }, { u"qv"_s, 5.25 }, { u"PRO"_s, 0 },
                { u"notes"_s, u"Аскорбиновая кислота внесена в остывшее блюдо перед раздачей"_s } });
    // Every vitamin and mineral takes part in the cards' calculations: the recipe's list and the catalogue of
    // products show a column of each.
    ASSERT_TRUE(Sql::execute(*day.db, u"UPDATE vitamin SET ispCard = -1"_s));
    // A product's vitamins and its substitutes, and the fixed planned cost of the standard diet each day.
    const qint64 product
        = day.first(u"SELECT id_product FROM menutr_point GROUP BY id_product ORDER BY count(*) DESC, 1"_s);
    QVariantList vitamins;
    ASSERT_TRUE(Sql::forEachRow(
        *day.db, u"SELECT id FROM vitamin ORDER BY id"_s, {}, [&](const QSqlQuery& q) { vitamins << q.value(0); }));
    for (qsizetype i = 0; i < vitamins.size(); ++i)
        InsertRow(*day.db, u"vitamin_quantity"_s,
            { { u"id_product"_s, product }, { u"id_vitamin"_s, vitamins.at(i) }, { u"quantity"_s, 0.25 * (i + 1) } });
    QList<qint64> substitutes;
    ASSERT_TRUE(Sql::forEachRow(*day.db, u"SELECT id FROM products WHERE id <> ? ORDER BY id LIMIT 2"_s, { product },
        [&](const QSqlQuery& q) { substitutes << q.value(0).toLongLong(); }));
    for (const qint64 substitute : substitutes)
        InsertRow(*day.db, u"replace"_s,
            { { u"id_product"_s, product }, { u"id_product_replace"_s, substitute }, { u"pr_weight"_s, 100 },
                { u"repl_weight"_s, 125 } });
    const qint64 standard = day.first(u"SELECT id FROM type_eating WHERE shname = 'Взрослые ОВД'"_s);
    for (QDate date = day.from; date <= day.through; date = date.addDays(1))
        InsertRow(*day.db, u"PLSTOIM"_s,
            { { u"id_type_eating"_s, standard }, { u"pldate"_s, Sql::dateValue(date) }, { u"STOIM"_s, 215.5 } });
    const QList<WindowList> lists = WindowLists();
    // Found from the code: every window whose list prints has its lists here.
    for (const WindowState code : ReferenceCodes::all()) {
        if (!ListPrintAvailable(code) || code == WindowState::TechCards)
            continue;
        EXPECT_TRUE(std::any_of(lists.cbegin(), lists.cend(), [&](const WindowList& l) { return l.code == code; }))
            << "the list of window " << stateNumber(code) << " is not printed here";
    }
    QStringList paths;
    QStringList names;
    for (const WindowList& list : lists) {
        const QString name = QString::fromUtf8(list.name) + u' ' + QString::number(stateNumber(list.code));
        const QString path = list.print(day);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString() << " printed nothing: "
                                     << day.env.prompt().messageTexts().join(u" | "_s).toStdString();
        if (path.isEmpty())
            continue;
        paths << path;
        names << name;
    }
    const auto scales = LibreOfficePrintScales(paths, OwnBodyFont);
    ASSERT_TRUE(scales) << NoOffice;
    ASSERT_EQ(scales->size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        std::cout << "[ list     ] " << names.at(i).toStdString() << " at " << scales->at(i) << '\n';
        EXPECT_GE(scales->at(i), sheets::ReadableScale) << names.at(i).toStdString();
    }
}

// A priced day of seven types: 10 eaters of every type of eaters planned by meals, on the dishes of the plan's
// first three days, its products received the day before at prices of their own and its expense executed, so
// that the menu for parents prices every dish: a table a type, each nearly a page, the first too tall for the
// room under the title.
TEST(PaperFormsTest, ThePricedParentsMenuOfSevenTypes)
{
    PaperDay day;
    day.db = &OpenStandardDatabase(day.env, u"types.db"_s);
    const QList<std::pair<QString, int>> types = EveryTypeByMeals(day.env, 10);
    ASSERT_EQ(types.size(), 7);
    ASSERT_TRUE(MakeDay(day, types, { 1, 2, 3 }));
    EXPECT_TRUE(Sql::execute(*day.db, u"UPDATE INF SET VestSkl = -1"_s));
    NameSigners(*day.db);
    QList<Need> needs = NeedsOf(day, { day.request.menuReqId });
    for (Need& need : needs)
        need.quantity = std::ceil(need.quantity * 1.2) + 1;
    ASSERT_TRUE(ReceiveNeeds(day, day.date.addDays(-1), needs, 5, 0));
    ASSERT_TRUE(IssueDay(day, day.request.dayMenuId, day.request.menuReqId));
    EXPECT_TRUE(ExpectEveryFormOnPaper(day, Printing::ParentsMenu)) << NoOffice;
}

// The shapes the worlds of the paper are drawn from: how the book names its dishes and products, what the
// store pays, how many types of eaters the day feeds, how many products the store holds, and the period the
// statements cover.
enum class Names { Book, LongWords, ShortWords };
enum class Prices { Book, Kopecks, Cap };
enum class Period { Month, EmptyMonth, Quarter };
struct Shape {
    Names names = Names::Book;
    Prices prices = Prices::Book;
    int types = 2;
    int products = 0; // the store's products: 0 the day's own, else that many of a supplier's price list
    Period period = Period::Month;
};

std::string ShapeName(const Shape& s)
{
    const char* names[] { "BookNames", "LongWords", "ShortWords" };
    const char* prices[] { "BookPrices", "Kopecks", "MoneyCap" };
    const char* periods[] { "Month", "EmptyMonth", "Quarter" };
    return std::string(names[static_cast<int>(s.names)]) + "_" + prices[static_cast<int>(s.prices)] + "_"
        + std::to_string(s.types) + "Types_" + (s.products > 0 ? std::to_string(s.products) : std::string("Day"))
        + "Products_" + periods[static_cast<int>(s.period)];
}

// A name of long words: its words run together, one word of 40 to 60 letters as a supplier's list may
// write it ("Говядина1кат.высшегосортагостпоставк"), and a name of many short words.
QString Renamed(const QString& name, Names names, qint64 id)
{
    static const QString tail = u"высшегосортагостпоставкиохлажденнаяупакованная"_s;
    QString glued = QString(name).remove(u' ');
    switch (names) {
    case Names::Book:
        return name;
    case Names::LongWords:
        return (glued + tail).left(40 + static_cast<int>(id % 21));
    case Names::ShortWords:
        return name + u" с луком и со сметаной на пару в соусе по ГОСТ из РФ на 1 раз в день"_s;
    }
    return name;
}

// Renames every dish and product of the book as the shape names them.
bool RenameBook(Database& db, Names names)
{
    if (names == Names::Book)
        return true;
    for (const auto& [table, field] :
        { std::pair { u"card_recipes"_s, u"cname"_s }, std::pair { u"products"_s, u"pname"_s } }) {
        QList<std::pair<qint64, QString>> rows;
        if (!Sql::forEachRow(db, u"SELECT id, %1 FROM %2"_s.arg(field, table), {}, [&](const QSqlQuery& q) {
                rows << std::pair { q.value(0).toLongLong(), q.value(1).toString() };
            }))
            return false;
        for (const auto& [id, name] : rows)
            if (!Sql::execute(db, u"UPDATE %1 SET %2 = ? WHERE id = ?"_s.arg(table, field),
                    { Renamed(name.trimmed(), names, id), id }))
                return false;
    }
    return true;
}

// The price of a product as the shape pays it: the book's, a few kopecks, or, for `capped`, so much that its
// lot's sum is a quarter of the money's cap (the sums of a statement over it stay within the cap).
std::function<double(const Need&)> PriceOf(Prices prices, qint64 capped)
{
    switch (prices) {
    case Prices::Book:
        return {};
    case Prices::Kopecks:
        return [](const Need& need) { return static_cast<double>(1 + need.product % 9) / 100; };
    case Prices::Cap:
        return [capped](const Need& need) {
            return need.product == capped
                ? std::floor(ColumnRanges::MoneyCap / 4 / std::max(1.0, need.quantity) * 100) / 100
                : static_cast<double>(3550 + need.product * 137 % 9000) / 100;
        };
    }
    return {};
}

// The world of a shape: the day (or the quarter's three days) made for the shape's types of eaters, the
// store receiving what they use (and the rest of its products) the day before at the shape's prices, each
// day's expense executed; the statements' period the day's month, a month without documents, or the quarter.
bool MakeWorld(PaperDay& day, const Shape& shape)
{
    day.db = &OpenStandardDatabase(day.env, u"world.db"_s);
    QList<std::pair<QString, int>> types;
    if (!Sql::forEachRow(*day.db,
            u"SELECT t.shname FROM type_eating t WHERE t.status <> 0 AND EXISTS (SELECT 1 FROM type_menu m "
            u"WHERE m.id = t.id_type_menu) ORDER BY t.id"_s,
            {}, [&](const QSqlQuery& q) {
                types << std::pair { q.value(0).toString(), 10 + 5 * int(types.size()) };
            }))
        return false;
    QList<std::pair<QString, int>> eaters;
    for (const auto& type : types)
        if (eaters.size() < shape.types && !PlannedChoices(day.env, { type }, { 2 }).empty())
            eaters << type;
    if (eaters.isEmpty() || !MakeDay(day, eaters))
        return false;
    EXPECT_TRUE(Sql::execute(*day.db, u"UPDATE INF SET VestSkl = -1"_s));
    NameSigners(*day.db);
    std::map<QDate, MenuReqPrintRequest> days { { day.date, day.request } };
    if (shape.period == Period::Quarter)
        for (const QDate& date : { QDate(2026, 10, 5), QDate(2026, 11, 16) }) {
            auto choices = PlannedChoices(day.env, eaters, { 3 });
            if (choices.empty())
                choices = PlannedChoices(day.env, eaters, { 2 });
            const auto made = MakeStandardDay(day.env, choices, date);
            if (!made)
                return false;
            days[date] = *made;
        }
    if (shape.products > 0 && !SupplierProducts(*day.db, shape.products))
        return false;
    if (!RenameBook(*day.db, shape.names))
        return false;
    for (const auto& [date, made] : days) {
        QList<Need> needs = NeedsOf(day, { made.menuReqId });
        for (Need& need : needs)
            need.quantity = std::ceil(need.quantity * 1.5) + 1;
        // The first day's delivery brings the rest of the store's products too.
        if (date == days.begin()->first && shape.products > 0)
            for (Need need : RestOfTheBook(day, needs, 0)) {
                need.quantity = static_cast<double>(2 + need.product % 9);
                needs << need;
            }
        if (!ReceiveNeeds(day, date.addDays(-1), needs, 3, 0, 0, PriceOf(shape.prices, needs.value(0).product))
            || !IssueDay(day, made.dayMenuId, made.menuReqId))
            return false;
    }
    switch (shape.period) {
    case Period::Month:
        break;
    case Period::EmptyMonth:
        day.from = QDate(2027, 2, 1);
        day.to = QDate(2027, 2, 28);
        break;
    case Period::Quarter:
        day.from = QDate(2026, 10, 1);
        day.to = QDate(2026, 12, 31);
        break;
    }
    return true;
}

// The worlds the fast check goes over: every value of every dimension of the shapes met, each with others
// drawn in turn, from one type of eaters to every one, from the day's products to a thousand.
std::vector<Shape> DrawnShapes()
{
    const std::vector<Shape> shapes {
        { Names::LongWords, Prices::Book, 2, 0, Period::Month },
        { Names::LongWords, Prices::Cap, 12, 0, Period::Quarter },
        { Names::ShortWords, Prices::Kopecks, 1, 0, Period::Month },
        { Names::ShortWords, Prices::Cap, 4, 400, Period::Month },
        { Names::Book, Prices::Cap, 2, 1000, Period::Quarter },
        { Names::Book, Prices::Kopecks, 12, 0, Period::EmptyMonth },
        { Names::LongWords, Prices::Kopecks, 7, 1000, Period::Month },
        { Names::Book, Prices::Book, 1, 0, Period::Month },
    };
    return shapes;
}

class PaperModelTest : public ::testing::TestWithParam<Shape> { };

// Every form of a world on the paper as the workbook lays it out, without an office program: the scale, the
// pages down, the figures' cells, the rows' heights and the cut texts.
TEST_P(PaperModelTest, EveryFormKeepsTheRules)
{
    const Shape& shape = GetParam();
    PaperDay day;
    ASSERT_TRUE(MakeWorld(day, shape));
    const QList<PaperForm> forms = Forms();
    const std::vector<Printed> printed = PrintEveryForm(day, Printing::All, forms, shape.period == Period::EmptyMonth);
    ASSERT_FALSE(printed.empty());
    for (const Printed& p : printed) {
        if (p.path.endsWith(u".docx"_s))
            continue;
        const std::string title = std::string(p.form->entry) + " \"" + p.form->name.toStdString() + "\"";
        for (const QString& fault : ModelFaults(p.path))
            ADD_FAILURE() << title << " " << fault.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PaperModelTest, ::testing::ValuesIn(DrawnShapes()),
    [](const ::testing::TestParamInfo<Shape>& drawn) { return ShapeName(drawn.param); });

// The text of every file of `root` whose name ends in `suffix`, by its path.
std::map<QString, QString> SourceFiles(const QDir& root, const QString& suffix)
{
    std::map<QString, QString> files;
    QDirIterator it(root.path(), { u"*"_s + suffix }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[path] = QString::fromUtf8(file.readAll());
    }
    return files;
}

// The calls a piece of code makes: the names it calls or hands on ("&name", an argument) as free
// functions unqualified, those it writes with a qualifier ("Namespace::name"), those it calls as members
// (through an object or a class), every name it writes, and the namespace it is written in with those it
// uses.
struct CallsMade {
    QSet<QString> free;
    QSet<QString> qualified;
    QSet<QString> members;
    QSet<QString> names;
    QSet<QString> spaces;
    QString file;
};

CallsMade CallsIn(const QString& code, const QSet<QString>& spaces, const QString& file)
{
    static const QRegularExpression call(u"(\\.|->|(\\w+)::)?(~?\\w+)\\s*\\("_s);
    static const QRegularExpression handed(u"(\\w+)::(\\w+)|(?<![\\w.>:])&?(\\w+)\\s*[,)]"_s);
    static const QRegularExpression name(u"\\b[A-Za-z_]\\w*\\b"_s);
    CallsMade made;
    made.spaces = spaces;
    made.file = file;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).isEmpty())
            made.free.insert(m.captured(3));
        else if (!m.captured(2).isEmpty())
            made.qualified.insert(m.captured(2) + u"::"_s + m.captured(3));
        if (!m.captured(1).isEmpty())
            made.members.insert(m.captured(3));
    }
    for (auto it = handed.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).isEmpty())
            made.free.insert(m.captured(3));
        else
            made.qualified.insert(m.captured(1) + u"::"_s + m.captured(2));
    }
    for (auto it = name.globalMatch(code); it.hasNext();)
        made.names.insert(it.next().captured());
    return made;
}

// A function defined in a source file: its name, its class (a member's) or its namespace (a free one's,
// empty at the top level), the file when only that file sees it, and the calls of its body.
struct DefinedFunction {
    QString name;
    QString owner;
    QString space;
    QString local;
    CallsMade body;
};

// Whether `code` calls `f`: a member through an object of its class (which the code then names) or
// through the class, a free function by its namespace or, written in that namespace or using it, by its
// name alone.
bool Calls(const CallsMade& code, const DefinedFunction& f)
{
    if (!f.local.isEmpty() && f.local != code.file)
        return false;
    if (!f.owner.isEmpty())
        return code.members.contains(f.name) && code.names.contains(f.owner);
    if (f.space.isEmpty())
        return code.free.contains(f.name);
    return code.qualified.contains(f.space + u"::"_s + f.name)
        || (code.free.contains(f.name) && code.spaces.contains(f.space));
}

// The namespaces a source file uses ("using namespace").
QSet<QString> UsedSpaces(const QString& source)
{
    static const QRegularExpression used(u"using namespace (\\w+);"_s);
    QSet<QString> spaces;
    for (auto it = used.globalMatch(source); it.hasNext();)
        spaces.insert(it.next().captured(1));
    return spaces;
}

// The functions a source file defines at its top level, as the code is formatted: the signature's
// lines, the opening brace alone on its line, the body to the closing brace alone on its line.
QList<DefinedFunction> DefinedFunctions(const QString& source, const QString& file)
{
    static const QRegularExpression named(u"(?:^|[\\s*&>])((?:\\w+::)*)(~?\\w+)\\s*\\($"_s);
    static const QRegularExpression opened(u"^namespace (\\w*) ?\\{"_s);
    const QStringList lines = source.split(u'\n');
    const QSet<QString> used = UsedSpaces(source);
    QList<DefinedFunction> functions;
    // The namespaces open at a line, the anonymous one empty.
    QStringList spaces;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto m = opened.match(lines.at(i)); m.hasMatch())
            spaces << m.captured(1);
        else if (lines.at(i).startsWith(u"} // namespace"_s) && !spaces.isEmpty())
            spaces.removeLast();
        if (lines.at(i) != u"{"_s)
            continue;
        // The signature: the lines above back to a blank one, a comment or the end of a statement.
        QString signature;
        for (qsizetype j = i - 1; j >= 0; --j) {
            const QString& line = lines.at(j);
            if (line.trimmed().isEmpty() || line.startsWith(u"//"_s) || line.startsWith(u'#') || line.endsWith(u';')
                || line.startsWith(u'}'))
                break;
            signature.prepend(line + u' ');
        }
        qsizetype end = i + 1;
        while (end < lines.size() && !lines.at(end).startsWith(u'}'))
            ++end;
        const qsizetype paren = signature.indexOf(u'(');
        const auto m = paren < 0 ? QRegularExpressionMatch() : named.match(signature.left(paren + 1));
        if (m.hasMatch()) {
            // "Class::name" is a member (a namespace's functions are defined inside it).
            const QString qualifier = m.captured(1).section(u"::"_s, -2, -2);
            QString space;
            for (const QString& open : spaces)
                if (!open.isEmpty())
                    space = open;
            QSet<QString> within = used;
            within.insert(space);
            const bool hidden = spaces.contains(QString()) || signature.startsWith(u"static "_s);
            functions << DefinedFunction { m.captured(2), qualifier, space, hidden ? file : QString(),
                CallsIn(lines.mid(i + 1, end - i - 1).join(u'\n'), within, file) };
        }
        i = end;
    }
    return functions;
}

// The print functions of the core that a window calls: every one is in the table above or named here
// with the reason it is not.
const QMap<QString, const char*>& NotPrintedHere()
{
    static const QMap<QString, const char*> list {};
    return list;
}

// The print functions are found by what they do: a function saves a form to print when it writes a
// workbook (sheets::writeXlsx, or SaveReport, which writes one) or a word-processor document, or calls a
// function that does, wherever it is defined (a source file or a header); those a window calls are the
// entry points, whatever their names and what they return.
TEST(PaperFormsTest, EveryPrintAWindowCallsIsInTheTable)
{
    const QDir root(QStringLiteral(EDOKRON_SOURCE_ROOT "/src"));
    const std::map<QString, QString> sources = SourceFiles(root, u".cpp"_s);
    const std::map<QString, QString> headers = SourceFiles(root, u".h"_s);
    QList<DefinedFunction> core;
    for (const auto* files : { &sources, &headers })
        for (const auto& [path, text] : *files)
            if (!path.contains(u"/ui/"_s))
                core << DefinedFunctions(text, path);
    ASSERT_GT(core.size(), 1000);
    // The savers, grown until no function calling one is left out.
    QList<DefinedFunction> savers { { u"writeXlsx"_s, {}, u"sheets"_s, {}, {} }, { u"SaveReport"_s, {}, {}, {}, {} },
        { u"Write"_s, u"WordDocument"_s, {}, {}, {} } };
    const auto known = [&](const DefinedFunction& f) {
        return std::any_of(savers.cbegin(), savers.cend(), [&](const DefinedFunction& s) {
            return s.name == f.name && s.owner == f.owner && s.space == f.space && s.local == f.local;
        });
    };
    // Which saver each calls, for the message.
    QMap<QString, QString> through;
    for (bool grown = true; grown;) {
        grown = false;
        for (const DefinedFunction& f : core) {
            if (known(f))
                continue;
            const auto saver = std::find_if(
                savers.cbegin(), savers.cend(), [&](const DefinedFunction& s) { return Calls(f.body, s); });
            if (saver == savers.cend())
                continue;
            through.insert(f.name, (saver->owner.isEmpty() ? saver->space : saver->owner) + u"::"_s + saver->name);
            savers << f;
            grown = true;
        }
    }
    // Those the core declares (or defines) in its headers and a window calls, and the writers a window calls
    // itself.
    QString declared;
    for (const auto& [path, text] : headers)
        if (!path.contains(u"/ui/"_s))
            declared += text;
    QSet<QString> called;
    for (const auto* files : { &sources, &headers })
        for (const auto& [path, text] : *files) {
            if (!path.contains(u"/ui/"_s))
                continue;
            const CallsMade made = CallsIn(text, UsedSpaces(text), path);
            for (const DefinedFunction& f : savers)
                if (Calls(made, f) && declared.contains(QRegularExpression(u"\\b%1\\("_s.arg(f.name))))
                    called.insert(f.name);
        }
    ASSERT_GT(called.size(), 20);
    QSet<QString> tabled;
    for (const PaperForm& form : Forms())
        tabled.insert(QString::fromUtf8(form.entry));
    for (const QString& name : called)
        EXPECT_TRUE(tabled.contains(name) || NotPrintedHere().contains(name))
            << name.toStdString() << " saves a form to print (it calls " << through.value(name).toStdString()
            << "), a window calls it, and no test of the paper prints it";
    for (auto it = NotPrintedHere().cbegin(); it != NotPrintedHere().cend(); ++it)
        std::cout << "[ not here ] " << it.key().toStdString() << ": " << it.value() << '\n';
}

} // namespace
