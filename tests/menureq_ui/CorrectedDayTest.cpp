// A corrected executed day keeps its own stock. A week of five days is executed in date order from one lot
// per product; then the third day is changed the way a person changes it in the windows (the day menu's OK
// with a new or the existing menu-requirement, an edit in the menu-requirement's window, its expense
// withdrawn or deleted, the day menu kept as a draft), every question answered as a person answers it. The
// issues every day then holds are checked against the test's own posting of the final needs in date order:
// the corrected day takes what the lot holds at its date, the later days what is left.
#include "menureq/ui/frmHPos.h"

#include "documents/ui/DocumentWindows.h"
#include "documents/ui/frmPFSch.h"
#include "menureq/MenuReqFromDayMenu.h"
#include "menureq/MenuReqOpening.h"
#include "menureq/ui/MenuReqWindows.h"
#include "openings/DocumentOpening.h"
#include "recordcard/ui/frmSD1.h"
#include "reference/RowDelete.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/StoreFixture.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/FrozenTableView.h"
#include "widgets/ui/WindowOpener.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QDate First(2026, 12, 1);
constexpr int Days = 5;
constexpr int Corrected = 2; // 03.12

// Grams of a product per eater of each type, by product.
struct PerEater {
    double kid = 0;
    double staff = 0;
};

struct Eaters {
    int kids = 0;
    int staff = 0;
};

// What the test's own posting gives a day of each product, in grams: issued and short of its need.
struct DayIssue {
    std::map<qint64, double> issued;
    std::map<qint64, double> shortOf;
};

// The final needs posted in date order from one lot per product, each day taking what the lot holds
// after the days before it: nothing of the store's code.
std::vector<DayIssue> postInDateOrder(
    const std::map<qint64, double>& lots, const std::vector<std::map<qint64, double>>& needs)
{
    std::map<qint64, double> left = lots;
    std::vector<DayIssue> days;
    for (const auto& day : needs) {
        DayIssue issue;
        for (const auto& [product, need] : day) {
            const double taken = std::min(need, std::max(left[product], 0.0));
            left[product] -= taken;
            issue.issued[product] = taken;
            issue.shortOf[product] = need - taken;
        }
        days.push_back(issue);
    }
    return days;
}

// The week in the windows: the day menus, the menu-requirement and document windows in a document area.
struct CorrectedWeek : StoreFixture {
    QMainWindow main;
    QMdiArea* area = new QMdiArea(&main);
    WindowOpener opener { env.session(), area };
    QList<qint64> menus;
    Eaters week[Days] = { { 40, 15 }, { 40, 15 }, { 45, 20 }, { 22, 37 }, { 40, 15 } };
    // Milk is the dish's whole weight; potatoes are 40 g in 100 g. A kid's portion is 285 g, the staff's 215 g:
    // the week's milk needs 14,625, 14,625, 17,125, 14,225 and 14,625 kg from a lot of 50 kg.
    std::map<qint64, PerEater> grams;
    std::map<qint64, double> lots;

    CorrectedWeek()
    {
        main.setCentralWidget(area);
        main.resize(1200, 800);
        main.show();
        RegisterMenuReqWindows(env.session(), opener);
        RegisterDocumentWindows(opener);
        env.session().clock = [] { return First.addDays(Days); };
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1, AvtSpis = -1"_s));
        EXPECT_TRUE(Sql::execute(*db, u"DELETE FROM recipes WHERE id_product = ?"_s, { egg }));
        EXPECT_TRUE(
            Sql::execute(*db, u"UPDATE recipes SET brutto = 100, netto = 100 WHERE id_product = ?"_s, { milk }));
        EXPECT_TRUE(
            Sql::execute(*db, u"UPDATE recipes SET brutto = 40, netto = 40 WHERE id_product = ?"_s, { potato }));
        // Whole grams in kilograms: three decimals.
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE products SET rule_okr = 4"_s));
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE output SET output1 = 285 WHERE id_type_eating = ?"_s, { kids }));
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE output SET output1 = 215 WHERE id_type_eating = ?"_s, { staff }));
        grams[milk] = { 285, 215 };
        grams[potato] = { 114, 86 };
        const qint64 delivery = receipt(First.addDays(-1), true);
        lot(milk, 50, First.addDays(9), delivery, 80);
        lot(potato, 25, First.addDays(9), delivery, 30);
        lots = { { milk, 50000 }, { potato, 25000 } };
        for (int d = 0; d < Days; ++d)
            menus << dayMenu(First.addDays(d), week[d].kids, week[d].staff, QString::number(d + 1));
        // The menu type the day menu's editor shows.
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET idd_tm = 'Основное'"_s));
    }
    ~CorrectedWeek()
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            delete sub;
    }

    // Each day executed in date order; a day short of stock is executed all the same, as the person agrees.
    void executeWeek()
    {
        const std::vector<DayIssue> posted = postInDateOrder(lots, needsOf(week));
        for (int d = 0; d < Days; ++d) {
            const auto& shortOf = posted[static_cast<size_t>(d)].shortOf;
            if (std::any_of(shortOf.cbegin(), shortOf.cend(), [](const auto& s) { return s.second > 1e-6; }))
                env.prompt().answer(Prompt::Answer::Yes, u"В меню-требовании используются продукты"_s);
            ASSERT_NO_FATAL_FAILURE(executeMenuRequirement(menus[d]));
        }
        ASSERT_NO_FATAL_FAILURE(expectWeek(needsOf(week)));
    }

    std::vector<std::map<qint64, double>> needsOf(const Eaters (&eaters)[Days]) const
    {
        std::vector<std::map<qint64, double>> needs;
        for (const Eaters& e : eaters) {
            std::map<qint64, double> day;
            for (const auto& [product, g] : grams)
                day[product] = e.kids * g.kid + e.staff * g.staff;
            needs.push_back(day);
        }
        return needs;
    }

    // The grams of each product that the posted expenses dated each day of the week issue.
    std::vector<std::map<qint64, double>> stored()
    {
        std::vector<std::map<qint64, double>> days(Days);
        EXPECT_TRUE(Sql::forEachRow(*db,
            u"SELECT e.ddate, s.id_product, sum(x.quantity * u.koef) FROM expense x JOIN expence_docum e ON e.id = "
            "x.id_expence_docum JOIN storage s ON s.id = x.id_storage JOIN ed_izmer u ON u.id = s.id_ed_izmer "
            "WHERE e.status <> 0 GROUP BY e.ddate, s.id_product"_s,
            {}, [&](const QSqlQuery& q) {
                const qint64 d = First.daysTo(Sql::toDate(q.value(0)));
                if (d >= 0 && d < Days)
                    days[static_cast<size_t>(d)][q.value(1).toLongLong()] = q.value(2).toDouble();
                else
                    ADD_FAILURE() << "an issue dated " << q.value(0).toString().toStdString();
            }));
        return days;
    }

    // Every day holds what the posting of `needs` in date order gives it, each day one posted expense at most.
    void expectWeek(const std::vector<std::map<qint64, double>>& needs)
    {
        const std::vector<DayIssue> expected = postInDateOrder(lots, needs);
        const auto held = stored();
        const auto of = [](const std::map<qint64, double>& byProduct, qint64 product) {
            const auto found = byProduct.find(product);
            return found == byProduct.end() ? 0.0 : found->second;
        };
        for (size_t d = 0; d < Days; ++d)
            for (const qint64 product : { milk, potato })
                EXPECT_NEAR(of(held[d], product), of(expected[d].issued, product), 1e-6)
                    << (product == milk ? "milk" : "potatoes") << " on "
                    << First.addDays(static_cast<int>(d)).toString(u"dd.MM"_s).toStdString();
        EXPECT_EQ(value(u"SELECT count(*) FROM (SELECT e.ddate FROM expence_docum e WHERE e.status <> 0 GROUP BY "
                        "e.ddate HAVING count(*) > 1)"_s)
                      .toInt(),
            0);
    }

    // Grams short at the corrected day's own date, as the test's posting gives them.
    std::map<qint64, double> shortAtTheDay(const std::vector<std::map<qint64, double>>& needs)
    {
        return postInDateOrder(lots, needs)[Corrected].shortOf;
    }

    void setEaters(int day, const Eaters& e)
    {
        for (const auto& [type, count] : { std::pair { kids, e.kids }, std::pair { staff, e.staff } })
            ASSERT_TRUE(Sql::execute(*db,
                u"UPDATE quantity_eating SET quantity = ? WHERE id_type_eating = ? AND id_day_menu_point IN "
                "(SELECT id FROM day_menu_point WHERE id_day_menu = ?)"_s,
                { count, type, menus[day] }));
    }

    frmHPos* frontWindow()
    {
        QApplication::processEvents();
        auto* sub = area->activeSubWindow();
        return sub ? qobject_cast<frmHPos*>(sub->widget()) : nullptr;
    }

    // The day menu opened in its editor and confirmed: "Открыть меню-требование?" Да, then a new
    // menu-requirement or the existing one. The window it opens.
    frmHPos* okTheDayMenu(int day, bool newMenuReq)
    {
        int editors = 0;
        onModal<frmPFSch>(
            &main,
            [&](frmPFSch& editor) {
                env.prompt().answer(Prompt::Answer::Yes, u"Открыть меню-требование?"_s);
                env.prompt().answer(newMenuReq ? Prompt::Answer::Yes : Prompt::Answer::No,
                    u"Уже есть составленные меню-требования. Создать новый документ меню-требования?"_s);
                editor.OkClick();
                if (editor.isVisible())
                    editor.done(QDialog::Rejected);
            },
            &editors);
        DocumentOpening opening;
        opening.kind = WindowState::DayMenus;
        opening.RecordId = menus[day];
        EXPECT_TRUE(OpenDocumentEditor(env.session(), opener, opening));
        EXPECT_EQ(editors, 1);
        EXPECT_FALSE(env.prompt().pendingAnswers()) << env.prompt().messageTexts().join(u" | "_s).toStdString();
        return frontWindow();
    }

    // The saved menu-requirement of the day opened as the journal's edit opens it.
    frmHPos* openSaved(int day)
    {
        const qint64 saved = value(u"SELECT IDM FROM menutm WHERE ID_day_menu = ?"_s, { menus[day] }).toLongLong();
        const auto copy = EnterSavedMenuRequirement(env.session(), saved, {});
        EXPECT_TRUE(copy);
        if (!copy)
            return nullptr;
        MenuReqOpening opening;
        opening.dayMenu = copy->dayMenuId;
        opening.savedMenuReqId = copy->menuReqId;
        opening.copy = *copy;
        EXPECT_TRUE(OpenMenuReqWindow(env.session(), opener, opening));
        return frontWindow();
    }

    // "Сохранить и закрыть", "Выполнить расход?" Да (and Да to the shortage question when the day is short
    // at its date), then the expense shown is confirmed and executed and the re-posting agreed to.
    void saveAndExecute(frmHPos& w, bool shortAtItsDate)
    {
        int editors = 0;
        onModal<frmPFSch>(
            &main,
            [&](frmPFSch& editor) {
                env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход? \"Да\" - выполнить"_s);
                env.prompt().answer(Prompt::Answer::Yes, u"Изменения этого документа затрагивают"_s);
                env.prompt().answer(Prompt::Answer::Yes, u"Внимание: документы"_s);
                editor.OkClick();
                if (editor.isVisible()) {
                    ADD_FAILURE() << env.prompt().messageTexts().join(u" | "_s).toStdString();
                    editor.done(QDialog::Rejected);
                }
            },
            &editors);
        env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход?"_s);
        if (shortAtItsDate)
            env.prompt().answer(Prompt::Answer::Yes, u"В меню-требовании используются продукты"_s);
        w.Command1_Click();
        for (int i = 0; i < 100 && editors == 0; ++i)
            QTest::qWait(20);
        QApplication::processEvents();
        EXPECT_EQ(editors, 1);
        EXPECT_FALSE(env.prompt().pendingAnswers());
    }

    // The grams of each product that the message of what was not issued names.
    std::map<qint64, double> toldShort()
    {
        std::map<qint64, double> told;
        for (const QString& text : env.prompt().messageTexts()) {
            if (!text.startsWith(u"Не выдано со склада"_s))
                continue;
            for (const QString& line : text.split(u'\n').mid(1)) {
                const qint64 product = line.startsWith(u"Молоко"_s) ? milk : potato;
                const QString quantity = line.section(u": "_s, 1).section(u' ', 0, 0);
                told[product] += QLocale(QLocale::Russian).toDouble(quantity) * 1000;
            }
        }
        return told;
    }
};

struct CorrectedDayTest : ::testing::Test, CorrectedWeek { };

struct DayMenuCase {
    const char* name;
    bool newMenuReq;
    Eaters eaters;
};

// One case on a week of its own.
struct DayMenuOkTest : ::testing::TestWithParam<DayMenuCase>, CorrectedWeek { };

// The day menu's OK with a new menu-requirement (the day re-done from its changed eaters) and with the
// existing one re-made from the day menu in its window: raised, lowered and raised past what the lot holds at
// its date. The later days that were short take what a lowered day frees.
TEST_P(DayMenuOkTest, IssuesTheDayAtItsDateBeforeTheLaterDays)
{
    const DayMenuCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(executeWeek());
    Eaters changed[Days];
    std::copy(std::begin(week), std::end(week), changed);
    changed[Corrected] = c.eaters;
    const auto needs = needsOf(changed);
    ASSERT_NO_FATAL_FAILURE(setEaters(Corrected, c.eaters));
    frmHPos* w = okTheDayMenu(Corrected, c.newMenuReq);
    ASSERT_TRUE(w);
    if (!c.newMenuReq) {
        env.prompt().answer(Prompt::Answer::Yes, u"Создать заново меню-требование по меню на день?"_s);
        ASSERT_TRUE(w->toolbarCommand(u"keyOtm"_s));
    }
    const auto shortThen = shortAtTheDay(needs);
    const bool isShort
        = std::any_of(shortThen.cbegin(), shortThen.cend(), [](const auto& s) { return s.second > 1e-6; });
    env.prompt().messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveAndExecute(*w, isShort));
    expectWeek(needs);
    // The message of what the day could not be given names what is short at its own date.
    const auto told = toldShort();
    for (const qint64 product : { milk, potato })
        EXPECT_NEAR(told.count(product) ? told.at(product) : 0, shortThen.at(product), 1e-6)
            << (product == milk ? "milk" : "potatoes");
}

INSTANTIATE_TEST_SUITE_P(CorrectedDay, DayMenuOkTest,
    ::testing::Values(DayMenuCase { "RaisedNew", true, { 36, 38 } }, DayMenuCase { "LoweredNew", true, { 20, 5 } },
        DayMenuCase { "RaisedPastTheLotAtItsDateNew", true, { 60, 60 } },
        DayMenuCase { "RaisedExistingRemade", false, { 36, 38 } },
        DayMenuCase { "LoweredExistingRemade", false, { 20, 5 } }),
    [](const ::testing::TestParamInfo<DayMenuCase>& param) { return std::string(param.param.name); });

// The issue's week: 03.12 re-done from a new menu-requirement gets its 18,43 kg of milk, the 20,75 kg the lot
// holds at its date allowing it; 04.12 takes the 2,32 kg left and 05.12 nothing.
TEST_F(CorrectedDayTest, TheWeekOfTheMilkLotGivesTheCorrectedDayItsOwnMilk)
{
    ASSERT_NO_FATAL_FAILURE(executeWeek());
    ASSERT_NO_FATAL_FAILURE(setEaters(Corrected, { 36, 38 }));
    frmHPos* w = okTheDayMenu(Corrected, true);
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(saveAndExecute(*w, false));
    auto held = stored();
    EXPECT_NEAR(held[2][milk], 18430, 1e-6);
    EXPECT_NEAR(held[3][milk], 2320, 1e-6);
    EXPECT_NEAR(held[4][milk], 0, 1e-6);
}

// The executed menu-requirement edited in its window (opened from the journal): the day's milk raised in the
// card of its cell, saved and executed.
TEST_F(CorrectedDayTest, AnEditInTheMenuRequirementsWindowIssuesTheDayAtItsDate)
{
    ASSERT_NO_FATAL_FAILURE(executeWeek());
    frmHPos* w = openSaved(Corrected);
    ASSERT_TRUE(w);
    w->viewCombo()->setCurrentIndex(0);
    w->refill();
    int row = -1;
    for (int r = 0; r < w->grid().rowCount(); ++r)
        if (w->grid().isDataRow(r) && w->grid().rowProduct.value(r) == milk)
            row = r;
    ASSERT_GE(row, 0);
    w->gridTable()->setCurrentIndex(w->gridTable()->model()->index(row, 1));
    int cards = 0;
    onModal<frmSD1>(
        &main,
        [](frmSD1& card) {
            auto* total = qobject_cast<QLineEdit*>(card.FieldControl(2));
            ASSERT_TRUE(total);
            total->selectAll();
            QTest::keyClicks(total, u"19"_s);
            card.Ok_Click();
        },
        &cards);
    w->editCell();
    ASSERT_EQ(cards, 1);
    ASSERT_NEAR(value(u"SELECT sum(kolv) FROM menutr_point1 WHERE IDM1 = ? AND id_product = ?"_s, { w->workId(), milk })
                    .toDouble(),
        19, 1e-9);
    auto needs = needsOf(week);
    needs[Corrected][milk] = 19000;
    ASSERT_NO_FATAL_FAILURE(saveAndExecute(*w, false));
    expectWeek(needs);
}

enum class Withdrawal { ExpenseMadeADraftAndDeleted, DayMenuKeptAsADraft };

struct WithdrawalTest : ::testing::TestWithParam<Withdrawal>, CorrectedWeek { };

// The day's expense withdrawn in the document editor ("Нет": a draft) and then deleted, or the day menu kept as
// a draft by its OK: the later days take the stock it held, in date order.
TEST_P(WithdrawalTest, GivesTheDaysStockToTheLaterDaysInDateOrder)
{
    const Withdrawal way = GetParam();
    ASSERT_NO_FATAL_FAILURE(executeWeek());
    const qint64 expense = value(
        u"SELECT r.id_ex FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE m.ID_day_menu = ?"_s, { menus[Corrected] })
                               .toLongLong();
    ASSERT_GT(expense, 0);
    int editors = 0;
    onModal<frmPFSch>(
        &main,
        [&](frmPFSch& editor) {
            env.prompt().answer(Prompt::Answer::No,
                way == Withdrawal::DayMenuKeptAsADraft ? u"Открыть меню-требование?"_s : u"Выполнить расход?"_s);
            env.prompt().answer(Prompt::Answer::Yes, u"Изменения этого документа затрагивают"_s);
            env.prompt().answer(Prompt::Answer::Yes, u"Внимание: документы"_s);
            editor.OkClick();
            if (editor.isVisible())
                editor.done(QDialog::Rejected);
        },
        &editors);
    DocumentOpening opening;
    opening.kind = way == Withdrawal::DayMenuKeptAsADraft ? WindowState::DayMenus : WindowState::Expenses;
    opening.RecordId = way == Withdrawal::DayMenuKeptAsADraft ? menus[Corrected] : expense;
    ASSERT_TRUE(OpenDocumentEditor(env.session(), opener, opening));
    EXPECT_EQ(editors, 1);
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_EQ(value(u"SELECT status FROM expence_docum WHERE id = ?"_s, { expense }).toInt(), 0);
    if (way == Withdrawal::ExpenseMadeADraftAndDeleted) {
        env.prompt().answer(Prompt::Answer::Yes, u"Удалить выделенную строку?"_s);
        env.prompt().answer(Prompt::Answer::Ok, u"вместе со строками?"_s);
        DeleteRequest remove;
        remove.code = WindowState::Expenses;
        remove.rows = { { expense, { QString(), QString(), QString(), QString() } } };
        remove.selected = { 0 };
        EXPECT_EQ(DeleteSelectedRows(env.session(), remove).deleted, 1);
        EXPECT_EQ(value(u"SELECT count(*) FROM expence_docum WHERE id = ?"_s, { expense }).toInt(), 0);
    }
    auto needs = needsOf(week);
    needs[Corrected].clear();
    expectWeek(needs);
}

INSTANTIATE_TEST_SUITE_P(CorrectedDay, WithdrawalTest,
    ::testing::Values(Withdrawal::ExpenseMadeADraftAndDeleted, Withdrawal::DayMenuKeptAsADraft),
    [](const ::testing::TestParamInfo<Withdrawal>& param) {
        return std::string(
            param.param == Withdrawal::DayMenuKeptAsADraft ? "DayMenuKeptAsADraft" : "ExpenseMadeADraftAndDeleted");
    });

} // namespace
