// A stock lot saved through the record card from the stock list: the day to re-post from is recorded
// with the save, and the total of the receipt the lot came with follows the lot.
#include "ReferenceCommandsFixture.h"
#include "menureq/ui/MenuReqWindows.h"
#include "posting/Repost.h"
#include "posting/ui/PostingWindows.h"
#include "store/RepostPending.h"
#include "support/QueryRows.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct StockLotCardTest : ReferenceCommandsTest {
    Database& db = *env.session().db();
    QPointer<frmSprav> window;
    int opened = 0;

    qint64 lotOf(const QString& condition)
    {
        return LookupValue(
            &db, u"SELECT id FROM storage WHERE id_product = ? AND "_s + condition, u"id"_s, { data.potato })
            .id();
    }

    void openStock()
    {
        window = open(WindowState::StockLots);
        ASSERT_TRUE(window);
        chooseFilter(*window, data.store);
    }

    // Brings the lot up in the detail list under its product; false when it is not listed.
    bool showLot(qint64 lot)
    {
        QTreeView* list = window->mainList();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            list->setCurrentIndex(list->model()->index(row, 0));
            window->FillDetailList();
            if (selectRow(window->detailList(), lot))
                return true;
        }
        return false;
    }

    // Opens the lot's card with Enter in the detail list and hands it to `act`; false when the card
    // did not come up.
    bool useCard(qint64 lot, std::function<void(frmSD1&)> act)
    {
        if (!showLot(lot))
            return false;
        onNextCard(std::move(act), &opened);
        const int before = opened;
        QTest::keyClick(window->detailList(), Qt::Key_Return);
        return opened == before + 1;
    }

    // Every row of every table of the file.
    QStringList fileContent()
    {
        QStringList content;
        const QString tables = rowsOf(db, u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s);
        for (const QString& table : tables.split(u';'))
            content << table + u": "_s + rowsOf(db, u"SELECT * FROM \"%1\" ORDER BY 1"_s.arg(table));
        return content;
    }

    // Opens the lot's card with Enter in the detail list, types `typed` into the field bound to
    // `column` and presses OK; false when the card did not come up.
    bool saveLot(qint64 lot, const QString& column, const QString& typed)
    {
        if (!showLot(lot))
            return false;
        onNextCard(
            [column, typed](frmSD1& card) {
                int field = -1;
                for (int i = 0; i < card.model().fields.size(); ++i)
                    if (card.model().fields[i].d.name == column)
                        field = i;
                auto* edit = qobject_cast<QLineEdit*>(card.FieldControl(field));
                if (!edit) {
                    ADD_FAILURE() << "no field " << column.toStdString();
                    card.done(QDialog::Rejected);
                    return;
                }
                edit->selectAll();
                QTest::keyClicks(edit, typed);
                card.Ok_Click();
                // A refused save keeps the card open: it is closed as the person would.
                if (card.isVisible())
                    card.done(QDialog::Rejected);
            },
            &opened);
        const int before = opened;
        QTest::keyClick(window->detailList(), Qt::Key_Return);
        return opened == before + 1;
    }

    // The recorded day as ISO text (empty: none), so that a failure shows it.
    std::string pending()
    {
        const auto day = RepostPending::earliest(db);
        return day ? day->toString(Qt::ISODate).toStdString() : "unreadable";
    }
};

// The postings are to be re-posted from the earlier of the lot's old and new days: a later save never
// moves the recorded day later.
TEST_F(StockLotCardTest, SavingALotRecordsTheEarlierOfItsOldAndNewDays)
{
    const qint64 lot = lotOf(u"status <> 0"_s);
    ASSERT_GT(lot, 0);
    // What the card needs to save an opening lot.
    ASSERT_TRUE(Sql::execute(
        db, u"UPDATE storage SET date_realization = '2026-06-01', rdtime = '08:00:00' WHERE id = ?"_s, { lot }));
    openStock();
    const auto lotDay = [this, lot] {
        const QVariant day
            = LookupValue(&db, u"SELECT rddate FROM storage WHERE id = ?"_s, u"rddate"_s, { lot }).value();
        return Sql::toDate(day).toString(Qt::ISODate).toStdString();
    };

    ASSERT_EQ(pending(), "");
    const struct {
        const char* name;
        const char* typed;
        const char* saved;
        const char* recorded;
    } steps[] = {
        { "moved later: the old day", "20.02.2026", "2026-02-20", "2026-02-01" },
        { "moved earlier: the new day", "15.01.2026", "2026-01-15", "2026-01-15" },
        { "moved later again: the day stays", "01.03.2026", "2026-03-01", "2026-01-15" },
        { "and later still", "05.03.2026", "2026-03-05", "2026-01-15" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(saveLot(lot, u"rddate"_s, QString::fromLatin1(step.typed)));
        EXPECT_EQ(lotDay(), step.saved);
        EXPECT_EQ(pending(), step.recorded);
    }
}

// A received lot's day is its receipt's; a change of its quantity changes the receipt's total.
TEST_F(StockLotCardTest, SavingAReceivedLotRecordsItsReceiptDayAndTotal)
{
    const qint64 lot = lotOf(u"status = 0"_s);
    ASSERT_GT(lot, 0);
    ASSERT_TRUE(Sql::execute(db, u"UPDATE storage SET date_realization = '2026-06-01' WHERE id = ?"_s, { lot }));
    const qint64 receipt
        = LookupValue(&db, u"SELECT id_receipt FROM storage WHERE id = ?"_s, u"id_receipt"_s, { lot }).id();
    openStock();

    ASSERT_TRUE(saveLot(lot, u"quantity"_s, u"12"_s));
    EXPECT_EQ(pending(), "2026-03-01");
    // 12 kg at 118.
    EXPECT_DOUBLE_EQ(
        LookupValue(&db, u"SELECT \"SUM\" FROM receipt WHERE id = ?"_s, u"SUM"_s, { receipt }).number(-1), 1416.0);
}

// Saved as the program saves it (the store re-posted with the save): a received lot lowered below
// what a posted expense that no re-posting refills took from it is refused whole, naming that
// expense, and keeps its quantity, its receipt's total and no day to re-post from.
TEST_F(StockLotCardTest, ALotLoweredBelowAnExpenseNoRepostingRefillsIsNotSaved)
{
    RegisterMenuReqWindows(env.session(), opener);
    RegisterPostingWindows(env.session());
    const qint64 lot = lotOf(u"status = 0"_s);
    ASSERT_GT(lot, 0);
    ASSERT_TRUE(Sql::execute(db, u"UPDATE storage SET date_realization = '2026-06-01' WHERE id = ?"_s, { lot }));
    const auto stored = [this, lot] {
        return rowsOf(db,
            u"SELECT s.quantity, r.\"SUM\" FROM storage s JOIN receipt r ON r.id = s.id_receipt WHERE s.id = %1"_s.arg(
                lot));
    };
    const auto before = stored();
    openStock();

    ASSERT_TRUE(saveLot(lot, u"quantity"_s, u"1"_s));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList {
            u"Партия не сохранена: остаток партии продукта \"Картофель\" (приход № П-1 от 01.03.2026, годен до "
            "01.06.2026) стал бы меньше нуля (-0,2344) на 05.03.2026: партии не хватит на документ «Расход "
            "№ Р-1 от 05.03.2026». Данные остались прежними."_s })
        << env.prompt().messageTexts().join(u"; "_s).toStdString();
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(pending(), "");
}

// A lot whose day to re-post from cannot be recorded is not saved: no change of stock goes unmarked.
TEST_F(StockLotCardTest, ALotIsNotSavedWithoutItsDayToRepostFrom)
{
    const qint64 lot = lotOf(u"status <> 0"_s);
    ASSERT_TRUE(Sql::execute(
        db, u"UPDATE storage SET date_realization = '2026-06-01', rdtime = '08:00:00' WHERE id = ?"_s, { lot }));
    ASSERT_TRUE(Sql::execute(db, u"CREATE TABLE repost_pending (id INTEGER PRIMARY KEY, day VARCHAR(10))"_s));
    ASSERT_TRUE(Sql::execute(db,
        u"CREATE TRIGGER refuse_repost BEFORE INSERT ON repost_pending BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    openStock();

    ASSERT_TRUE(saveLot(lot, u"rddate"_s, u"20.02.2026"_s));
    EXPECT_EQ(env.prompt().messageTexts().last(),
        u"Партия не сохранена: не удалось записать дату перепроведения: данные нарушают ограничение базы данных. "
        "Данные остались прежними."_s);
    EXPECT_EQ(count(u"SELECT * FROM storage WHERE id = ? AND rddate = '2026-02-01'"_s, { lot }), 1);
    EXPECT_EQ(count(u"SELECT * FROM repost_pending"_s), 0);
}

// A disk without room for the day to re-post from: the reason is told, in Russian, and nothing is saved.
TEST_F(StockLotCardTest, ALotTheDiskHasNoRoomForIsToldWhy)
{
    const qint64 lot = lotOf(u"status <> 0"_s);
    ASSERT_TRUE(Sql::execute(
        db, u"UPDATE storage SET date_realization = '2026-06-01', rdtime = '08:00:00' WHERE id = ?"_s, { lot }));
    ASSERT_TRUE(Sql::execute(db, u"DROP TABLE IF EXISTS repost_pending"_s));
    // The file may not grow by a page: the day's table needs one.
    ASSERT_TRUE(Sql::execute(db, u"VACUUM"_s));
    const qint64 pages = LookupValue(&db, u"PRAGMA page_count"_s, u"page_count"_s).id();
    ASSERT_TRUE(Sql::execute(db, u"PRAGMA max_page_count = %1"_s.arg(pages)));
    openStock();

    ASSERT_TRUE(saveLot(lot, u"rddate"_s, u"20.02.2026"_s));
    EXPECT_EQ(env.prompt().messageTexts().last(),
        u"Партия не сохранена: не удалось записать дату перепроведения: на диске нет свободного места. Данные "
        "остались прежними."_s);
    EXPECT_EQ(count(u"SELECT * FROM storage WHERE id = ? AND rddate = '2026-02-01'"_s, { lot }), 1);
}

// Looking is not changing: with approved menu-requirements after the lot's day, a card opened and
// left with "Отмена" or closed asks nothing and writes nothing. A card whose OK changed only the
// lot's maker asks the two re-posting questions after the save, tells their answer and leaves no
// day to re-post from: nothing in the store moved.
TEST_F(StockLotCardTest, OpeningALotsCardAsksNothingAndAMakerChangeLeavesNothingPending)
{
    RegisterMenuReqWindows(env.session(), opener);
    RegisterPostingWindows(env.session());
    const qint64 lot = lotOf(u"status = 0"_s);
    ASSERT_GT(lot, 0);
    ASSERT_TRUE(Sql::execute(db, u"UPDATE storage SET date_realization = '2026-06-01' WHERE id = ?"_s, { lot }));
    ASSERT_TRUE(Sql::execute(db, u"INSERT INTO MENUTR (date, status) VALUES ('2026-03-20', -1)"_s));
    openStock();
    const QStringList unchanged = fileContent();
    ASSERT_FALSE(unchanged.isEmpty());

    const struct {
        const char* name;
        bool save;
        bool close; // the window's own close rather than "Отмена"
    } leavings[] = { { "Отмена", false, false }, { "closed", false, true } };
    for (const auto& leaving : leavings) {
        SCOPED_TRACE(leaving.name);
        ASSERT_TRUE(useCard(lot, [&](frmSD1& card) {
            EXPECT_TRUE(env.prompt().questions.isEmpty());
            if (leaving.close)
                card.close();
            else
                card.Cancel_Click();
        }));
        EXPECT_TRUE(env.prompt().questions.isEmpty());
        EXPECT_TRUE(env.prompt().messages.isEmpty());
        EXPECT_EQ(fileContent(), unchanged);
    }

    for (const Prompt::Answer answer : { Prompt::Answer::No, Prompt::Answer::Yes }) {
        SCOPED_TRACE(answer == Prompt::Answer::Yes ? "agreed" : "declined");
        env.prompt().messages.clear();
        env.prompt().questions.clear();
        env.prompt().answer(Prompt::Answer::Yes, u"начиная с даты 01.03.2026"_s);
        env.prompt().answer(answer);
        const QString maker = answer == Prompt::Answer::Yes ? u"Dairy 1"_s : u"Dairy 2"_s;
        ASSERT_TRUE(useCard(lot, [&](frmSD1& card) {
            EXPECT_TRUE(env.prompt().questions.isEmpty()) << "asked before the OK";
            int field = -1;
            for (int i = 0; i < card.model().fields.size(); ++i)
                if (card.model().fields[i].d.name == u"izg"_s)
                    field = i;
            auto* edit = qobject_cast<QLineEdit*>(card.FieldControl(field));
            ASSERT_TRUE(edit);
            edit->selectAll();
            QTest::keyClicks(edit, maker);
            card.Ok_Click();
            if (card.isVisible())
                card.done(QDialog::Rejected);
        }));
        EXPECT_FALSE(env.prompt().pendingAnswers());
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { answer == Prompt::Answer::Yes ? RepostDoneText() : RepostDeclinedText() });
        EXPECT_EQ(pending(), "");
        EXPECT_EQ(LookupValue(&db, u"SELECT izg FROM storage WHERE id = ?"_s, u"izg"_s, { lot }).text(), maker);
        // Nothing else was written.
        ASSERT_TRUE(Sql::execute(db, u"UPDATE storage SET izg = NULL WHERE id = ?"_s, { lot }));
        EXPECT_EQ(fileContent(), unchanged);
    }
}

// A stock list that cannot be read says so, with the reason, rather than showing a store without rows.
TEST_F(StockLotCardTest, AStockListThatCannotBeReadSaysSo)
{
    openStock();
    ASSERT_GT(window->mainList()->model()->rowCount(), 0);
    env.prompt().messages.clear();
    ASSERT_TRUE(Sql::execute(db, u"ALTER TABLE products RENAME TO products_away"_s));
    window->refresh();
    EXPECT_EQ(window->mainList()->model()->rowCount(), 0);
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Не удалось прочитать список «Остатки на складе» (ошибка базы данных)."_s });
}

} // namespace
