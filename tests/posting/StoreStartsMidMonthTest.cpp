// A kitchen that starts its store in the middle of a month, through the calls its windows make: three
// days approved at planned prices keep their method and their money when store accounting is switched
// on and the first receipts are posted; a day executed after the sample day of the new database takes
// the lots of its own day, and the sample day moves to later lots.
#include "common/Prompt.h"
#include "mainwindow/ProgramParameters.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "posting/DocumentExecution.h"
#include "runstate/Session.h"
#include "seed/NewDatabase.h"
#include "sql/Database.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "store/DocumentNumbers.h"
#include "store/DocumentSum.h"
#include "store/LotBalances.h"
#include "support/StandardDay.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QDate SampleDay(2026, 12, 16);

// Agrees to every question, as the person answering Да does, and keeps what it was asked and told.
class AgreeingPrompt : public ScriptedPrompt {
public:
    Answer ask(const QString& text, Buttons, Icon icon, const QString& caption, std::optional<Answer> answer) override
    {
        questions.append({ text, icon, caption, answer });
        return Answer::Yes;
    }
};

qint64 kopecks(double money)
{
    return std::llround(money * 100);
}

// A day as its approval left it: its saved money and its printed cost of one eater of each type.
struct ApprovedDay {
    QDate date;
    qint64 dayMenu = 0;
    qint64 menuReq = 0;
    qint64 saved = 0;
    std::map<qint64, qint64> perEater;
};

class StoreStartsMidMonth : public ::testing::Test {
protected:
    void SetUp() override
    {
        Session& s = env.session();
        // The new database was made on the sample day: its sample documents are dated then.
        s.clock = [] { return SampleDay; };
        s.prompt = &prompt;
        PresetNewDatabaseHost host;
        ASSERT_EQ(CreateNewDatabase(s, env.file(u"kitchen.db"_s), host), -1);
        s.databaseLife.NewDatabaseCreated = true;
        db = s.db();
        ASSERT_TRUE(db);
    }

    qint64 first(const QString& sql, const QVariantList& params = {})
    {
        const auto found = Sql::firstRow(*db, sql, params);
        EXPECT_TRUE(found.row) << sql.toStdString();
        return found.row ? found.row->value(0).toLongLong() : 0;
    }
    double number(const QString& sql, const QVariantList& params = {})
    {
        const auto found = Sql::firstRow(*db, sql, params);
        EXPECT_TRUE(found.row) << sql.toStdString();
        return found.row ? found.row->value(0).toDouble() : 0;
    }

    // Сервис — Параметры: "Вести складской учет" as `on`, OK.
    void switchStore(bool on)
    {
        ParameterValues values = LoadParameters(env.session());
        values.vestSkl = on;
        const ParametersSaveResult saved = SaveParameters(env.session(), values);
        ASSERT_TRUE(saved.saved && saved.databaseWritten);
        EXPECT_TRUE(saved.storeChanged);
    }

    qint64 eaterType(const QString& name) { return first(u"SELECT id FROM type_eating WHERE shname = ?"_s, { name }); }

    // The day of 40 eaters of the standard diet and 15 of the sparing one, from the plan-menus' day `planDay`.
    std::optional<MenuReqPrintRequest> makeDay(const QDate& date, int planDay)
    {
        const auto choices = PlannedChoices(env, { { u"Взрослые ОВД"_s, 40 }, { u"Взрослые ЩД"_s, 15 } }, { planDay });
        return choices.empty() ? std::nullopt : MakeStandardDay(env, choices, date);
    }

    // The menu-requirement window without store accounting: opened, "Утвердить меню-требование?" Да.
    void approve(ApprovedDay& day)
    {
        Session& s = env.session();
        const auto copy = LoadMenuRequirement(s, day.dayMenu, day.menuReq);
        ASSERT_TRUE(copy);
        const auto cost = MenuReqCopyCost(s, *db, day.dayMenu, copy->workId, 0);
        ASSERT_TRUE(cost);
        MenuReqSaveRequest save;
        save.dayMenuId = day.dayMenu;
        save.menuReqId = day.menuReq;
        save.workId = copy->workId;
        save.cost = *cost;
        save.approved = true;
        save.updateDayMenu = true;
        save.byMeals = true;
        QString refusal;
        const auto saved = SaveMenuRequirement(*db, save, refusal);
        ASSERT_TRUE(saved);
        day.menuReq = *saved;
        ASSERT_TRUE(ClearMenuReqWorkingCopy(*db, copy->workId));
    }

    qint64 savedMoney(const ApprovedDay& day)
    {
        return kopecks(number(u"SELECT STOIM FROM menutr WHERE IDM = ?"_s, { day.menuReq }));
    }

    std::map<qint64, qint64> printedPerEater(const ApprovedDay& day)
    {
        std::map<qint64, qint64> costs;
        for (const QString& name : { u"Взрослые ОВД"_s, u"Взрослые ЩД"_s }) {
            const qint64 type = eaterType(name);
            const auto cost = MenuReqPrintCost(env.session(), day.dayMenu, type, day.menuReq, 0);
            EXPECT_TRUE(cost) << name.toStdString();
            costs[type] = cost ? kopecks(*cost) : -1;
        }
        return costs;
    }

    // Each day keeps its method, its saved money and its printed cost of one eater to the kopeck.
    void expectKept(const QList<ApprovedDay>& days)
    {
        for (const ApprovedDay& day : days) {
            SCOPED_TRACE(day.date.toString(u"dd.MM.yyyy"_s).toStdString());
            EXPECT_EQ(ReadDayMenuPriceMethod(*db, day.dayMenu), PriceMethod::PlannedProducts);
            EXPECT_EQ(savedMoney(day), day.saved);
            EXPECT_EQ(printedPerEater(day), day.perEater);
        }
    }

    // What the menu-requirement `menuReq` uses of each product, in the product's unit.
    std::map<qint64, double> needs(qint64 menuReq)
    {
        std::map<qint64, double> out;
        EXPECT_TRUE(Sql::forEachRow(*db,
            u"SELECT id_product, total(kolv) FROM menutr_point WHERE IDM = ? GROUP BY id_product"_s, { menuReq },
            [&](const QSqlQuery& q) { out[q.value(0).toLongLong()] = q.value(1).toDouble(); }));
        return out;
    }

    // A receipt of `lots` (product -> quantity, price) dated `date`, sold by `saleBy`, executed with Да to
    // its questions. The receipt's id.
    qint64 receive(const QDate& date, const std::map<qint64, std::pair<double, double>>& lots, const QDate& saleBy)
    {
        const auto number = DocumentNumbers(*db).next(DocumentNumbers::Kind::Receipt, date);
        const qint64 supplier = first(u"SELECT min(id) FROM supplier"_s);
        EXPECT_TRUE(number
            && Sql::execute(*db,
                u"INSERT INTO receipt (rdate, rtime, id_supplier, \"№docum\", status) VALUES (?, ?, ?, ?, 0)"_s,
                { Sql::dateValue(date), Sql::dateTimeValue(QDateTime(date, QTime(7, 30))), supplier,
                    number.value_or(QString()) }));
        const qint64 receipt = Sql::lastInsertId(*db);
        for (const auto& [product, lot] : lots)
            EXPECT_TRUE(Sql::execute(*db,
                u"INSERT INTO storage (id_product, quantity, IDSS, cost, id_ed_izmer, id_receipt, status, "
                u"date_realization) VALUES (?, ?, ?, ?, (SELECT id_ed_izmer FROM products WHERE id = ?), ?, 0, ?)"_s,
                { product, lot.first, store, lot.second, product, receipt, Sql::dateValue(saleBy) }));
        EXPECT_TRUE(SaveDocumentSum(*db, WindowState::Receipts, receipt, env.session().startup.RoundingDigits));
        const qsizetype asked = prompt.questions.size();
        EXPECT_TRUE(ExecuteDocument(env.session(), { WindowState::Receipts, receipt, true, false, {} }))
            << prompt.messageTexts().join(u" | "_s).toStdString();
        EXPECT_GT(prompt.questions.size(), asked) << "the receipt re-posted nothing";
        return receipt;
    }

    // The quantity the lines of expense `document` take from `lot`.
    double taken(qint64 document, qint64 lot)
    {
        return number(
            u"SELECT total(quantity) FROM expense WHERE id_expence_docum = ? AND id_storage = ?"_s, { document, lot });
    }

    TestEnvironment env;
    AgreeingPrompt prompt;
    Database* db = nullptr;
    qint64 store = 0;
};

TEST_F(StoreStartsMidMonth, ApprovedDaysKeepTheirMoneyAndALateDayTakesTheLotsOfItsOwnDay)
{
    store = first(u"SELECT min(IDSS) FROM STORAGES"_s);
    const qint64 sampleMenuReq = first(
        u"SELECT IDM FROM menutr WHERE substr(date, 1, 10) = ? AND status <> 0"_s, { Sql::dateValue(SampleDay) });
    const qint64 sampleExpense = first(u"SELECT id_ex FROM menutr WHERE IDM = ?"_s, { sampleMenuReq });
    ASSERT_NE(first(u"SELECT status FROM expence_docum WHERE id = ?"_s, { sampleExpense }), 0);

    // The kitchen works without its store at first: the sample day, priced at the last delivery, is told
    // to take the planned prices.
    ASSERT_NO_FATAL_FAILURE(switchStore(false));
    EXPECT_TRUE(prompt.messageTexts().join(u'|').contains(
        u"от 16.12.2026: «По плановой цене продуктов» вместо «По последней поставке»"_s))
        << prompt.messageTexts().join(u" | "_s).toStdString();

    QList<ApprovedDay> days;
    for (int i = 0; i < 3; ++i) {
        ApprovedDay day;
        day.date = QDate(2026, 12, 13 + i);
        const auto made = makeDay(day.date, 2 + i);
        ASSERT_TRUE(made);
        day.dayMenu = made->dayMenuId;
        day.menuReq = made->menuReqId;
        ASSERT_EQ(ReadDayMenuPriceMethod(*db, day.dayMenu), PriceMethod::PlannedProducts);
        ASSERT_NO_FATAL_FAILURE(approve(day));
        day.saved = savedMoney(day);
        day.perEater = printedPerEater(day);
        ASSERT_GT(day.saved, 0);
        days << day;
    }
    ASSERT_NO_FATAL_FAILURE(switchStore(true));
    expectKept(days);
    // The day of 12.12, entered with the store (at the last delivery, the first method), a draft until the
    // receipts are in: the receipts below are cut to what it needs.
    const auto late = makeDay(QDate(2026, 12, 12), 1);
    ASSERT_TRUE(late);
    ASSERT_EQ(ReadDayMenuPriceMethod(*db, late->dayMenuId), PriceMethod::LastDelivery);

    // 10.12: the products the late day and the sample day share, half of what the smaller needs, sold by the
    // sample day; 11.12: every product of the days twice over, dearer and sold by later.
    const std::map<qint64, double> lateNeeds = needs(late->menuReqId);
    const std::map<qint64, double> sampleNeeds = needs(sampleMenuReq);
    std::map<qint64, std::pair<double, double>> early, plenty;
    for (const auto& [product, need] : lateNeeds) {
        const auto sample = sampleNeeds.find(product);
        const double half = sample == sampleNeeds.end() ? 0 : std::floor(std::min(need, sample->second) * 5) / 10;
        if (half > 0)
            early[product] = { half, 44 };
    }
    ASSERT_GE(early.size(), 4u);
    std::map<qint64, double> all = lateNeeds;
    for (const auto& [product, need] : sampleNeeds)
        all[product] += need;
    for (const ApprovedDay& day : days)
        for (const auto& [product, need] : needs(day.menuReq))
            all[product] += need;
    for (const auto& [product, need] : all)
        plenty[product] = { std::ceil(need * 2) + 1, 46.2 };
    const qint64 first10 = receive(QDate(2026, 12, 10), early, SampleDay);
    receive(QDate(2026, 12, 11), plenty, QDate(2026, 12, 28));
    expectKept(days);

    std::map<qint64, qint64> lot10;
    for (const auto& [product, lot] : early)
        lot10[product]
            = first(u"SELECT id FROM storage WHERE id_receipt = ? AND id_product = ?"_s, { first10, product });
    // The receipts' re-posting refilled the sample day from the lots of 10.12, whole.
    for (const auto& [product, lot] : lot10)
        ASSERT_DOUBLE_EQ(taken(sampleExpense, lot), early[product].first) << product;

    // 12.12 in its window with the store: priced at the lots, saved with its expense, the expense executed.
    Session& s = env.session();
    const auto copy = LoadMenuRequirement(s, late->dayMenuId, late->menuReqId);
    ASSERT_TRUE(copy);
    const auto cost = MenuReqCopyCost(s, *db, late->dayMenuId, copy->workId, store);
    ASSERT_TRUE(cost);
    MenuReqSaveRequest save;
    save.dayMenuId = late->dayMenuId;
    save.menuReqId = late->menuReqId;
    save.workId = copy->workId;
    save.cost = *cost;
    save.updateDayMenu = true;
    save.store = store;
    save.byMeals = true;
    MenuReqExpenseRequest expense;
    expense.cost = *cost;
    expense.store = store;
    QString refusal;
    const auto done = SaveMenuReqWithExpense(s, save, expense, refusal);
    ASSERT_TRUE(done && done->expense && done->expense->performed);
    EXPECT_TRUE(done->expense->notIssued.isEmpty());
    ASSERT_TRUE(ClearMenuReqWorkingCopy(*db, copy->workId));
    const qsizetype told = prompt.messages.size();
    ASSERT_TRUE(ExecuteDocument(s, { WindowState::Expenses, done->expense->documentId, true, true, {} }))
        << prompt.messageTexts().join(u" | "_s).toStdString();
    for (qsizetype i = told; i < prompt.messages.size(); ++i)
        EXPECT_FALSE(prompt.messages.at(i).text.contains(u"выдают меньше"_s))
            << prompt.messages.at(i).text.toStdString();

    // 12.12 takes the lots of 10.12 whole; the sample day moved to later lots and lacks nothing.
    for (const auto& [product, lot] : lot10) {
        EXPECT_DOUBLE_EQ(taken(done->expense->documentId, lot), early[product].first) << product;
        EXPECT_EQ(taken(sampleExpense, lot), 0) << product;
    }
    const auto sampleMoney = ReadMenuReqMoney(*db,
        { first(u"SELECT ID_day_menu FROM menutm WHERE IDM = ?"_s, { sampleMenuReq }), sampleMenuReq, false, 0,
            MenuReqIssueDigits(s) });
    ASSERT_TRUE(sampleMoney);
    EXPECT_EQ(sampleMoney->shortage.value(), 0);
    // Priced in its window before it had an expense, 12.12 costs what that expense then issues: both read
    // the lots as the re-posting after it leaves them.
    EXPECT_EQ(kopecks(*cost),
        kopecks(number(u"SELECT \"SUM\" FROM expence_docum WHERE id = ?"_s, { done->expense->documentId })));
    // The menu-requirement of 12.12 costs what its expense issues.
    EXPECT_EQ(kopecks(number(u"SELECT STOIM FROM menutr WHERE IDM = ?"_s, { done->menuReqId })),
        kopecks(number(u"SELECT \"SUM\" FROM expence_docum WHERE id = ?"_s, { done->expense->documentId })));
    expectKept(days);

    // No lot below zero on any day.
    for (QDate day(2026, 12, 10); day <= QDate(2026, 12, 31); day = day.addDays(1)) {
        LotBalanceOptions options;
        options.date = day;
        const auto lots = LotBalances(*db).lots(options);
        ASSERT_TRUE(lots);
        for (const LotBalance& lot : *lots)
            EXPECT_GE(lot.balance, 0) << "lot " << lot.lotId << " on " << day.toString(u"dd.MM"_s).toStdString();
    }
}

} // namespace
