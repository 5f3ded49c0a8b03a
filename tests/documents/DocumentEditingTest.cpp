// Documents as the editor keeps them: the header saved as a draft, the lines listed, deleted and
// copied, on a database made by the structure code with a small set of reference rows.
#include "common/ColumnRanges.h"
#include "documents/DocumentCopy.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLines.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Documents;
using namespace Qt::StringLiterals;

namespace {

// Headers, posted receipts and price requests in this fixture share this date. The lots made by
// receivedLot carry a date_realization ten days later, 2026-12-20.
const QDate Day(2026, 12, 10);

// Google Test builds a new fixture object for each test, so documents and prompt answers of one
// test are not seen by the next. Documents under test go through SaveHeader by way of newDocument;
// their lines and the surrounding stock are inserted as plain rows, which lets a test set up
// states without passing the editor's own checks.
class DocumentEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database has to exist before the reference rows are filled in, and those before the
        // rows added below, because the helpers take their product, unit, store and dish keys from
        // d.
        db = &env.createDatabase();
        d = ReferenceData::fill(*db);
        supplier = InsertRow(*db, u"supplier"_s, { { u"sname"_s, u"Хлебозавод"_s } });
        // The query has no condition, so it must run while the reference department is the only
        // one the test relies on; read after the insert below, it would no longer say which
        // department is meant.
        therapy = LookupValue(db, u"SELECT IDO FROM OTDELENIA"_s, u"IDO"_s).id();
        surgery = InsertRow(*db, u"OTDELENIA"_s, { { u"naim"_s, u"Хирургия"_s } });
    }

    Layout layout(WindowState kind) { return LayoutOf(kind, u"руб."_s, u"Стоимость"_s); }

    // A new draft of the kind numbered `number`, dated Day.
    qint64 newDocument(WindowState kind, const QString& number)
    {
        // The same layout builds the empty header and saves it, so the positions in fields agree:
        // 0 is the number and 1 the date for the kinds used here, while 2 and 3 depend on the
        // kind.
        const Layout l = layout(kind);
        SaveRequest r;
        r.values = NewHeader(l, QDateTime(Day, QTime(8, 30)));
        r.values.fields[0] = number;
        // The spaces around the word are deliberate: the reopened header is expected to hold the
        // bare "утро", which shows that saving trims the comment.
        r.values.comment = u"  утро "_s;
        if (kind == WindowState::Receipts)
            r.values.fields[3] = supplier;
        // A day menu also needs its menu type, both as a key and inside field 2 as "type*day". Day
        // 0 stands for no planned day, so menu type 3 gives "3*0".
        if (kind == WindowState::DayMenus) {
            r.menuType = d.menuType;
            r.values.fields[2] = u"%1*0"_s.arg(d.menuType);
        }
        // EXPECT is used because ASSERT works only in functions returning void. After a failed
        // save the test is marked as failed but goes on with whatever id the outcome holds.
        const SaveOutcome out = SaveHeader(env.session(), l, r);
        EXPECT_TRUE(out.saved());
        return out.id;
    }

    // Puts a lot of potato straight into storage under the given receipt. The default cost of 10
    // makes totals easy to check: 2.5 kg comes to 25. The maker in izg is filled so that a test
    // can see whether copying drops it.
    qint64 receivedLot(qint64 receipt, double quantity, double cost = 10)
    {
        return InsertRow(*db, u"storage"_s,
            { { u"id_product"_s, d.potato }, { u"id_ed_izmer"_s, d.kg }, { u"id_receipt"_s, receipt },
                { u"IDSS"_s, d.store }, { u"quantity"_s, quantity }, { u"cost"_s, cost }, { u"status"_s, 0 },
                { u"date_realization"_s, u"2026-12-20"_s }, { u"izg"_s, u"Ферма"_s } });
    }

    // A posted receipt of Day with one lot of `quantity`.
    qint64 postedLot(double quantity)
    {
        // Status -1 is what makes the receipt posted. The row is inserted directly, so repeated
        // calls may reuse the number "Б-1" without the question SaveHeader would ask about a taken
        // number.
        const qint64 receipt = InsertRow(
            *db, u"receipt"_s, { { u"№docum"_s, u"Б-1"_s }, { u"rdate"_s, Sql::dateValue(Day) }, { u"status"_s, -1 } });
        return receivedLot(receipt, quantity);
    }

    // Adds one line to document `id` of the kind, as the record card stores it; returns its key.
    qint64 addLine(WindowState kind, qint64 id)
    {
        // The returned key is the one that ReadLines shows in a row's last cell and DeleteLines
        // expects. For a receipt it is the lot itself, for a day menu the dish's position and not
        // its row of eaters.
        switch (kind) {
        case WindowState::Receipts:
            return receivedLot(id, 2.5);
        case WindowState::Expenses:
            // Each call makes its own posted lot of 5 and draws 1.5 from it, so two lines of one
            // document do not compete for the same balance. Write-offs below work the same way
            // with a quantity of 1.
            return InsertRow(*db, u"expense"_s,
                { { u"id_storage"_s, postedLot(5) }, { u"quantity"_s, 1.5 }, { u"id_expence_docum"_s, id },
                    { u"id_type_eating"_s, d.kids } });
        case WindowState::WriteOffs:
            return InsertRow(*db, u"spisanie_point"_s,
                { { u"id_storage"_s, postedLot(5) }, { u"quantity"_s, 1 }, { u"id_spisanie"_s, id },
                    { u"why"_s, u"Порча"_s } });
        case WindowState::Orders:
            // An order line names a product and not a lot, so it needs no receipt behind it.
            return InsertRow(*db, u"order_point"_s,
                { { u"id_product"_s, d.carrot }, { u"quantity"_s, 4 }, { u"id_ed_izmer"_s, d.kg }, { u"cost"_s, 30 },
                    { u"IDSS"_s, d.store }, { u"id_orders"_s, id } });
        default: {
            // A day menu line takes two rows: the position with its dish and meal, then its
            // eaters. The position must come first, since the eaters refer to its key.
            const qint64 point = InsertRow(*db, u"day_menu_point"_s,
                { { u"id_card_recipe"_s, d.borsch }, { u"id_eating"_s, d.breakfast }, { u"id_day_menu"_s, id } });
            eaters(point, therapy, 10);
            return point;
        }
        }
    }

    // Adds one group of eaters to a position. Type 0 means the children of the reference data, so
    // only tests that need another type have to name one.
    void eaters(qint64 point, qint64 department, int count, qint64 type = 0)
    {
        InsertRow(*db, u"quantity_eating"_s,
            { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, type ? type : d.kids },
                { u"quantity"_s, count }, { u"ido"_s, department } });
    }

    QList<QStringList> rows(WindowState kind, qint64 id)
    {
        // Day menus are priced by the planned cost of the dish cards here. If reading fails, the
        // helper records the failure and returns an empty list, so the caller's check of the row
        // count stops it before a row is indexed.
        const auto list = ReadLines(env.session(), layout(kind), id, { PriceMethod::PlannedCards, Day });
        EXPECT_TRUE(list.has_value());
        return list ? list->rows : QList<QStringList> {};
    }

    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        // A failed query gives -1, which cannot be mistaken for an expected count of 0.
        return CountRows(db, sql, params).value_or(-1);
    }

    TestEnvironment env;
    // Only the address of the database that env hands out; it is null until SetUp has run, and the
    // helpers use it without a check.
    Database* db = nullptr;
    ReferenceData d;
    qint64 supplier = 0, therapy = 0, surgery = 0;
};

// The kinds that the round trip below goes through; addLine has a branch for each of them, with
// day menus in its default one.
const WindowState Kinds[] = { WindowState::Receipts, WindowState::Expenses, WindowState::WriteOffs, WindowState::Orders,
    WindowState::DayMenus };

// Takes each kind through the whole life of a draft: save, add two lines, reopen, list, copy,
// delete a line. All kinds share one database, so the rows left by earlier rounds are present in
// later ones.
TEST_F(DocumentEditingTest, EachKindIsSavedReopenedCopiedAndLosesALine)
{
    for (WindowState kind : Kinds) {
        SCOPED_TRACE(stateNumber(kind));
        const Layout l = layout(kind);
        const qint64 id = newDocument(kind, u"77"_s);
        const qint64 first = addLine(kind, id);
        const qint64 second = addLine(kind, id);

        const auto stored = LoadHeader(*db, l, id);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->values.fields[0].toString(), u"77"_s);
        EXPECT_EQ(stored->values.fields[1].toDate(), Day);
        EXPECT_EQ(stored->values.comment, u"утро"_s);
        EXPECT_FALSE(stored->posted);
        const QList<QStringList> listed = rows(kind, id);
        ASSERT_EQ(listed.size(), 2);
        EXPECT_EQ(listed[0].size(), l.columns.size());
        // The last cell carries the line's key, which is how a listed row is traced back to its
        // record. It also shows that the lines come in the order they were added.
        EXPECT_EQ(listed[0].last(), QString::number(first));

        // A copy is a save request that names its source and starts from the source's header
        // values, including the number 77. That number is taken, so the copy must come out with
        // another.
        SaveRequest copy;
        copy.copy = true;
        copy.copySource = id;
        copy.values = stored->values;
        copy.menuType = stored->menuType;
        // Only the day menu asks before replacing the taken number, so only it gets an answer
        // queued. An answer queued for the other kinds would be left over and fail the check after
        // the loop.
        if (kind == WindowState::DayMenus)
            env.prompt().answer(Prompt::Answer::Yes, u"уже имеется в другом документе"_s);
        const CopyOutcome copied = CopyDocument(env.session(), l, copy, true);
        ASSERT_TRUE(copied.header.saved());
        EXPECT_NE(copied.header.id, id);
        EXPECT_EQ(copied.linesCopied, 2);
        EXPECT_NE(copied.header.number, u"77"_s);
        const QList<QStringList> copiedRows = rows(kind, copied.header.id);
        ASSERT_EQ(copiedRows.size(), 2);
        // Cells 1 to 3 describe the line's content. The last cell is left out of the comparison
        // because the copied line is a new record with its own key.
        EXPECT_EQ(copiedRows[0].mid(1, 3), listed[0].mid(1, 3));

        // A day menu row is identified by position, type of eaters and department together. For
        // the other kinds the line's key is enough and the remaining two are 0.
        const qint64 eaterType = kind == WindowState::DayMenus ? d.kids : 0;
        const qint64 department = kind == WindowState::DayMenus ? therapy : 0;
        EXPECT_EQ(DeleteLines(env.session(), l, id, { { second, eaterType, department } }), 1);
        const QList<QStringList> left = rows(kind, id);
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left[0].last(), QString::number(first));
        // The copy still has both lines after the source has lost one, so the two documents share
        // no line records.
        EXPECT_EQ(rows(kind, copied.header.id).size(), 2);
    }
    // Answers still waiting would mean that an expected question was not asked.
    EXPECT_FALSE(env.prompt().pendingAnswers());
}

TEST_F(DocumentEditingTest, CopiedReceiptLotsKeepTheLotButNotItsOrigin)
{
    const qint64 id = newDocument(WindowState::Receipts, u"5"_s);
    // One lot of 2.5 at a cost of 10, the source of the 25.0 expected as the copy's total at the
    // end.
    addLine(WindowState::Receipts, id);
    SaveRequest copy;
    copy.copy = true;
    copy.copySource = id;
    copy.values = LoadHeader(*db, layout(WindowState::Receipts), id)->values;
    const CopyOutcome copied = CopyDocument(env.session(), layout(WindowState::Receipts), copy, true);
    ASSERT_TRUE(copied.header.saved());
    auto q = Sql::select(*db,
        u"SELECT id_product, quantity, cost, date_realization, IDSS, izg FROM storage WHERE id_receipt = ?"_s,
        { copied.header.id });
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toLongLong(), d.potato);
    EXPECT_DOUBLE_EQ(q->value(1).toDouble(), 2.5);
    EXPECT_EQ(Sql::toDate(q->value(3)), QDate(2026, 12, 20));
    // The maker was "Ферма" in the source lot. Null and empty text both count as dropped.
    EXPECT_TRUE(q->value(5).isNull() || q->value(5).toString().isEmpty());
    // The copy's number was taken without a question, and its total is its lines'.
    EXPECT_EQ(copied.header.number, u"6"_s);
    EXPECT_DOUBLE_EQ(
        LookupValue(db, u"SELECT sum FROM receipt WHERE id = ?"_s, u"sum"_s, { copied.header.id }).number(), 25.0);
}

TEST_F(DocumentEditingTest, CopiedExpenseLinesAreTestedAgainstTheLotsBalance)
{
    const qint64 id = newDocument(WindowState::Expenses, u"9"_s);
    // The two lines below take 1.5 and 0.5, together exactly the 2 of the lot. Once the document
    // is posted the balance is 2 - 1.5 - 0.5 = 0, so each copied line meets a shortage.
    const qint64 lot = postedLot(2);
    for (double quantity : { 1.5, 0.5 })
        InsertRow(*db, u"expense"_s,
            { { u"id_storage"_s, lot }, { u"quantity"_s, quantity }, { u"id_expence_docum"_s, id },
                { u"id_type_eating"_s, d.kids } });
    // Post the source, so that its lines hold the lot: only 0 is left for the copy.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE expence_docum SET status = -1 WHERE id = ?"_s, { id }));
    SaveRequest copy;
    copy.copy = true;
    copy.copySource = id;
    copy.values = LoadHeader(*db, layout(WindowState::Expenses), id)->values;
    // The answers are given in turn, one for each line. No leaves out the line of 1.5; Yes copies
    // the line of 0.5 in spite of the shortage. The second fragment also checks the balance quoted
    // in the question.
    env.prompt().answer(Prompt::Answer::No, u"На складе не хватает продукта"_s);
    env.prompt().answer(Prompt::Answer::Yes, u"Доступно: 0 единиц"_s);
    const CopyOutcome copied = CopyDocument(env.session(), layout(WindowState::Expenses), copy, true);
    ASSERT_TRUE(copied.header.saved());
    // One line alone would not tell which answer went to which line, so the next check looks for
    // the quantity 0.5.
    EXPECT_EQ(copied.linesCopied, 1);
    EXPECT_EQ(
        count(u"SELECT id FROM expense WHERE id_expence_docum = ? AND quantity = 0.5"_s, { copied.header.id }), 1);
}

TEST_F(DocumentEditingTest, LineDeletionsThatWouldCorruptTheStoreAreRefused)
{
    // A lot that an expense line draws from stays, and so does every other line of the receipt.
    const qint64 receipt = newDocument(WindowState::Receipts, u"1"_s);
    const qint64 drawn = addLine(WindowState::Receipts, receipt);
    const qint64 free = addLine(WindowState::Receipts, receipt);
    // The expense row is enough to hold the lot: its document 999 is not created in this test, so
    // the refusal cannot depend on that document being posted.
    InsertRow(*db, u"expense"_s, { { u"id_storage"_s, drawn }, { u"quantity"_s, 1 }, { u"id_expence_docum"_s, 999 } });
    const Layout l = layout(WindowState::Receipts);
    // The deletable lot is listed before the drawn one on purpose. A deletion working line by line
    // would already have removed it when it reached the second; the count of 2 below shows that
    // the request is refused as a whole.
    EXPECT_EQ(DeleteLines(env.session(), l, receipt, { { free }, { drawn } }), std::nullopt);
    EXPECT_FALSE(DeleteAllLines(env.session(), l, receipt));
    EXPECT_EQ(count(u"SELECT id FROM storage WHERE id_receipt = ?"_s, { receipt }), 2);
    EXPECT_TRUE(env.prompt().messageTexts().last().startsWith(u"Невозможно удалить партию продукта \"Картофель\""_s));
}

TEST_F(DocumentEditingTest, ADayMenuRowLosesOnlyItsOwnDepartmentsEaters)
{
    const Layout l = layout(WindowState::DayMenus);
    const qint64 menu = newDocument(WindowState::DayMenus, u"30"_s);
    const qint64 point = addLine(WindowState::DayMenus, menu);
    eaters(point, surgery, 4);
    eaters(point, therapy, 6, d.staff);
    // One position gives three rows, one for each pair of eater type and department: children in
    // therapy (10), children in surgery (4) and staff in therapy (6).
    ASSERT_EQ(rows(WindowState::DayMenus, menu).size(), 3);

    // Surgery shares the eater type with the deleted row and staff shares its department, so a
    // deletion matching on only one of the two would remove too much.
    EXPECT_EQ(DeleteLines(env.session(), l, menu, { { point, d.kids, therapy } }), 1);
    EXPECT_EQ(count(u"SELECT id FROM quantity_eating WHERE id_day_menu_point = ? AND ido = ? AND id_type_eating = ?"_s,
                  { point, surgery, d.kids }),
        1);
    EXPECT_EQ(rows(WindowState::DayMenus, menu).size(), 2);
    // The dish goes with its last eaters.
    EXPECT_EQ(DeleteLines(env.session(), l, menu, { { point, d.kids, surgery }, { point, d.staff, therapy } }), 2);
    EXPECT_EQ(count(u"SELECT id FROM day_menu_point WHERE id = ?"_s, { point }), 0);
}

// Moving a dish: two positions exchange their dishes and meals, the eaters stay with the positions.
TEST_F(DocumentEditingTest, TwoDayMenuPositionsExchangeTheirDishesAndMeals)
{
    const qint64 menu = newDocument(WindowState::DayMenus, u"31"_s);
    const qint64 first = addLine(WindowState::DayMenus, menu);
    eaters(first, surgery, 4);
    const qint64 second = InsertRow(*db, u"day_menu_point"_s,
        { { u"id_card_recipe"_s, d.puree }, { u"id_eating"_s, d.lunch }, { u"id_day_menu"_s, menu } });
    eaters(second, therapy, 7);
    // Writes a position as "dish/meal/quantities" so that one comparison covers what should move
    // and what should stay. The first position reads borsch/breakfast/10,4 before the exchange and
    // puree/lunch/10,4 after it. A position that is not found gives an empty text.
    const auto position = [&](qint64 id) {
        auto q = Sql::select(*db,
            u"SELECT id_card_recipe, id_eating, (SELECT group_concat(quantity) FROM quantity_eating WHERE "
            "id_day_menu_point = p.id) FROM day_menu_point p WHERE id = ?"_s,
            { id });
        return q && q->next()
            ? u"%1/%2/%3"_s.arg(q->value(0).toLongLong()).arg(q->value(1).toLongLong()).arg(q->value(2).toString())
            : QString();
    };
    const QString before = position(first) + u" "_s + position(second);
    ASSERT_TRUE(SwapDayMenuPositions(*db, menu, first, second));
    EXPECT_EQ(position(first), u"%1/%2/10,4"_s.arg(d.puree).arg(d.lunch));
    EXPECT_EQ(position(second), u"%1/%2/7"_s.arg(d.borsch).arg(d.breakfast));

    // A position of another day menu, or the same position twice, moves nothing.
    const qint64 other = newDocument(WindowState::DayMenus, u"32"_s);
    const qint64 elsewhere = addLine(WindowState::DayMenus, other);
    // Taken after the successful exchange, so the refused calls are compared with the state they
    // should leave alone and not with the starting one.
    const QString after = position(first) + u" "_s + position(second);
    EXPECT_FALSE(SwapDayMenuPositions(*db, menu, first, elsewhere));
    EXPECT_FALSE(SwapDayMenuPositions(*db, menu, first, first));
    EXPECT_EQ(position(first) + u" "_s + position(second), after);
    // Guards the comparison above: if the exchange had changed nothing, equal texts before and
    // after would prove little.
    EXPECT_NE(after, before);
}

TEST_F(DocumentEditingTest, ADayMenuIsPricedOnReadingAndStoredOnlyBySaving)
{
    const Layout l = layout(WindowState::DayMenus);
    const qint64 menu = newDocument(WindowState::DayMenus, u"31"_s);
    addLine(WindowState::DayMenus, menu); // borsch at 30 per 100 g, 200 g for 10 children
    const auto list = ReadLines(env.session(), l, menu, { PriceMethod::PlannedCards, Day });
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->rows.size(), 1);
    // 200 g at 30 per 100 g is 60,00 a portion, and ten children make 600,00 in the next cell.
    EXPECT_EQ(list->rows[0][7], u"60,00"_s);
    EXPECT_EQ(list->rows[0][8], u"600,00"_s);
    EXPECT_DOUBLE_EQ(list->total, 600);
    // Reading worked out 600 but the stored sum is still 0, so listing a day menu does not write
    // to it.
    EXPECT_DOUBLE_EQ(LookupValue(db, u"SELECT sum FROM day_menu WHERE id = ?"_s, u"sum"_s, { menu }).number(), 0);

    SaveRequest r;
    r.id = menu;
    r.values = LoadHeader(*db, l, menu)->values;
    r.priceMethod = PriceMethodItem(PriceMethod::PlannedCards, false);
    // The total comes from the caller: the value worked out by ReadLines has to be passed on in
    // the request to be stored with the header.
    r.dayMenuTotal = list->total;
    ASSERT_TRUE(SaveHeader(env.session(), l, r).saved());
    const auto stored = LoadHeader(*db, l, menu);
    // The item number of the card costs in the box without the store.
    EXPECT_EQ(stored->priceMethod, 1);
    EXPECT_DOUBLE_EQ(stored->sum, 600);
}

// A day's money is stored only within the money cap: a product priced near the cap eaten by the most
// eaters a count takes gives a total past it, which the save refuses with its reason, storing nothing;
// an ordinary day stores its money to the kopeck.
TEST_F(DocumentEditingTest, ADayMenuPastTheMoneyCapIsRefusedAndAnOrdinaryOneStoresItsMoney)
{
    const Layout l = layout(WindowState::DayMenus);
    const qint64 menu = newDocument(WindowState::DayMenus, u"31"_s);
    const qint64 point = addLine(WindowState::DayMenus, menu); // borsch, 200 g for 10 children
    // At 12.345 per 100 g a portion of 200 g costs 24.69, and the 7 eaters set below make 172.83.
    // The price has three decimals, so the result also tests that the stored money is exact to the
    // kopeck.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET cost = 12.345 WHERE id = ?"_s, { d.borsch }));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE quantity_eating SET quantity = 7 WHERE id_day_menu_point = ?"_s, { point }));
    // Lists and saves with one price method, as the total must belong to the method stored beside
    // it. Messages are cleared first, so the checks after a call see only what that save reported.
    const auto save = [&](PriceMethod method) {
        env.prompt().messages.clear();
        const auto list = ReadLines(env.session(), l, menu, { method, Day });
        EXPECT_TRUE(list.has_value());
        SaveRequest r;
        r.id = menu;
        r.values = LoadHeader(*db, l, menu)->values;
        r.priceMethod = PriceMethodItem(method, false);
        r.dayMenuTotal = list ? list->total : 0;
        return SaveHeader(env.session(), l, r);
    };
    // A value that cannot be read as a number gives -1, which differs from the sums expected here.
    const auto stored
        = [&] { return LookupValue(db, u"SELECT sum FROM day_menu WHERE id = ?"_s, u"sum"_s, { menu }).number(-1); };
    // 7 portions of 24,69.
    ASSERT_TRUE(save(PriceMethod::PlannedCards).saved());
    EXPECT_EQ(stored(), 172.83);
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty());

    // The price alone is still just under the cap of 100000000000. It is the 32767 eaters set next
    // that carry the day's total past it.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 99999999999 WHERE id = ?"_s, { d.potato }));
    ASSERT_TRUE(
        Sql::execute(*db, u"UPDATE quantity_eating SET quantity = 32767 WHERE id_day_menu_point = ?"_s, { point }));
    // Read before the save because the refusal quotes the total; the expected message is built
    // from this same value.
    const auto past = ReadLines(env.session(), l, menu, { PriceMethod::PlannedProducts, Day });
    ASSERT_TRUE(past.has_value());
    ASSERT_GT(past->total, ColumnRanges::MoneyCap);
    const SaveOutcome refused = save(PriceMethod::PlannedProducts);
    EXPECT_EQ(refused.status, SaveOutcome::Status::Refused);
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Значение "_s + TypedNumbers::regionalText(past->total)
            + u" поля \"Итого\" не корректно: больше 100000000000. Уменьшите количество или цену."_s });
    // The earlier sum and, below, the earlier price method are both still there, so a refused save
    // leaves no part of the header changed.
    EXPECT_EQ(stored(), 172.83);
    EXPECT_EQ(LoadHeader(*db, l, menu)->priceMethod, 1);
}

TEST_F(DocumentEditingTest, HeaderChecksRefuseBeforeAnythingIsWritten)
{
    const Layout l = layout(WindowState::Receipts);
    // Compared again after the cases: neither the blank number nor the declined one may leave a
    // new receipt behind.
    const qint64 before = count(u"SELECT id FROM receipt"_s);
    struct Case {
        QString number;
        std::optional<Prompt::Answer> answer;
        QString message;
    };
    // The first case is refused outright with a message. The second leads to a question, and it is
    // the answer No that refuses it. In both the focus goes to field 0, the number.
    const Case cases[] = {
        { u"   "_s, std::nullopt, u"Необходимо обязательно заполнить поле \"Номер\"."_s },
        { u"п-1"_s, Prompt::Answer::No, {} }, // "П-1" is taken: letter case does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        env.prompt().messages.clear();
        SaveRequest r;
        r.values = NewHeader(l, QDateTime(Day, QTime(9, 0)));
        r.values.fields[0] = c.number;
        if (c.answer)
            env.prompt().answer(*c.answer, u"Значение \"п-1\" поля \"Номер\" уже имеется в другом документе."_s);
        const SaveOutcome out = SaveHeader(env.session(), l, r);
        EXPECT_EQ(out.status, SaveOutcome::Status::Refused);
        EXPECT_EQ(out.focusField, 0);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(env.prompt().messageTexts(), QStringList { c.message });
        }
    }
    EXPECT_EQ(count(u"SELECT id FROM receipt"_s), before);
}

// A document's date outside the program's years is refused naming the years; the last day of them is
// taken; a date an older file holds is kept when the document is saved again, and refused if typed anew.
TEST_F(DocumentEditingTest, ADateOutsideTheProgramsYearsIsRefused)
{
    for (const WindowState kind : { WindowState::Receipts, WindowState::Expenses }) {
        SCOPED_TRACE(int(kind));
        const Layout l = layout(kind);
        // The refusal quotes the caption of the date field, which is taken from the kind's layout
        // so that one text serves both kinds. Header entry 1 describes the same field as
        // fields[1].
        const QString caption = l.header[1].caption;
        const auto refusal = [&](const QString& date) {
            return u"Дата \""_s + date + u"\" поля \""_s + caption
                + u"\" вне допустимых пределов: программа принимает даты с 01.01.1990 по 31.12.2099. Измените "
                  "введенное значение."_s;
        };
        const qint64 document = newDocument(kind, u"Д-1"_s);
        auto header = LoadHeader(*db, l, document);
        ASSERT_TRUE(header);
        struct Case {
            qint64 id;
            QDate date;
            QString message; // empty: saved
        };
        // Id 0 asks for a new document, the other cases save the existing one. 31.12.1989 is the
        // last day before the accepted years and 31.12.2099 the last within them. The accepted
        // date stands at the end because it changes the stored document.
        const Case cases[] = {
            { 0, QDate(1, 1, 1), refusal(u"01.01.0001"_s) },
            { 0, QDate(9999, 12, 31), refusal(u"31.12.9999"_s) },
            { document, QDate(1989, 12, 31), refusal(u"31.12.1989"_s) },
            { document, QDate(2099, 12, 31), {} },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.date.toString(u"dd.MM.yyyy"_s).toStdString());
            env.prompt().messages.clear();
            SaveRequest r;
            r.id = c.id;
            r.values = header->values;
            r.values.fields[1] = c.date;
            const SaveOutcome out = SaveHeader(env.session(), l, r);
            EXPECT_EQ(out.saved(), c.message.isEmpty());
            if (!c.message.isEmpty()) {
                EXPECT_EQ(env.prompt().messageTexts(), QStringList { c.message });
                EXPECT_EQ(out.focusField, 1);
            }
        }
        // Written by SQL because SaveHeader refuses such a date. This imitates a record from an
        // older file.
        ASSERT_TRUE(Sql::execute(
            *db, u"UPDATE %1 SET %2 = '9999-12-31' WHERE id = ?"_s.arg(l.headerTable, l.dateField), { document }));
        // The header must be read again so that the request carries the stored 9999-12-31. Sent
        // back unchanged, that date is accepted, although the same date was refused above for a
        // new document.
        header = LoadHeader(*db, l, document);
        ASSERT_TRUE(header);
        SaveRequest again;
        again.id = document;
        again.values = header->values;
        again.values.comment = u"исправлено"_s;
        EXPECT_TRUE(SaveHeader(env.session(), l, again).saved())
            << env.prompt().messageTexts().join(u"\n"_s).toStdString();
    }
}

TEST_F(DocumentEditingTest, ATakenNumberIsReplacedByTheNextAfterTheLargest)
{
    const Layout l = layout(WindowState::Receipts);
    // The numbers are text, and as text "9" sorts after "10". Compared that way the largest would
    // be 9 and the next 10, already taken; the expected 11 comes only from comparing them as
    // numbers.
    for (const char* n : { "9", "10" })
        InsertRow(*db, u"receipt"_s,
            { { u"№docum"_s, QString::fromUtf8(n) }, { u"rdate"_s, u"2025-05-05"_s }, { u"status"_s, 0 } });
    SaveRequest r;
    r.values = NewHeader(l, QDateTime(Day, QTime(9, 0)));
    r.values.fields[0] = u"9"_s;
    env.prompt().answer(Prompt::Answer::Yes, u"Следующий номер документа \"11\"?"_s);
    const SaveOutcome out = SaveHeader(env.session(), l, r);
    ASSERT_TRUE(out.saved());
    EXPECT_EQ(out.number, u"11"_s);
    // Saving again under its own number is no clash.
    r.id = out.id;
    // The request now has both the id and the number of the saved receipt. No answer is queued, so
    // a question about the number would show that the document was compared with itself.
    r.values.fields[0] = out.number;
    EXPECT_TRUE(SaveHeader(env.session(), l, r).saved());
    EXPECT_FALSE(env.prompt().pendingAnswers());
}

TEST_F(DocumentEditingTest, AFailedWriteIsReportedAndStoresNothing)
{
    // The trigger aborts updates of receipts but not inserts, so the test has to save over a
    // receipt that already exists in the reference data.
    ASSERT_TRUE(Sql::execute(
        *db, u"CREATE TRIGGER refuse BEFORE UPDATE ON receipt BEGIN SELECT RAISE(ABORT, 'диск полон'); END"_s));
    const Layout l = layout(WindowState::Receipts);
    const qint64 id = LookupValue(db, u"SELECT id FROM receipt"_s, u"id"_s).id();
    SaveRequest r;
    r.id = id;
    r.values = LoadHeader(*db, l, id)->values;
    r.values.comment = u"новое"_s;
    const SaveOutcome out = SaveHeader(env.session(), l, r);
    EXPECT_EQ(out.status, SaveOutcome::Status::Failed);
    // value(0) gives an empty text when there is no message, so a missing report fails the check
    // without reading past the end of the list.
    EXPECT_TRUE(env.prompt().messageTexts().value(0).startsWith(u"Возникла ошибка при сохранении данных."_s));
    // The receipt had no comment before, so an empty one shows that "новое" was not stored.
    EXPECT_EQ(LoadHeader(*db, l, id)->values.comment, QString());
}

// A total is money: shown to the kopeck with two decimals, without the noise of binary fractions.
TEST(DocumentTotalTest, TheTotalReadsAsMoney)
{
    struct Case {
        WindowState kind;
        double total;
        const char16_t* text;
    };
    // The receipts total is 4090.665 + 292.5 + 1318 = 5701.165, a half kopeck that must round up
    // to 5701,17. The sum 0.1 + 0.2 is slightly above 0.3 in binary, and a negative total is shown
    // as 0,00. The day menu's text has no space before the currency.
    const Case cases[] = {
        { WindowState::Receipts, 8.35 * 489.9 + 12.5 * 23.4 + 20 * 65.9, u"Итого: 5701,17 руб." },
        { WindowState::Expenses, 0.1 + 0.2, u"Итого: 0,30 руб." },
        { WindowState::WriteOffs, -1.5, u"Итого: 0,00 руб." },
        { WindowState::DayMenus, 0.1 + 0.2, u"Итого: 0,30руб." },
    };
    for (const Case& c : cases) {
        const Layout l = LayoutOf(c.kind, u"руб."_s, u"Стоимость"_s);
        // The text is built from the layout and the figures alone, so this test needs no database
        // or fixture.
        EXPECT_EQ(TotalText(l, c.total, u"руб."_s, false, PriceMethod::PlannedCards), QString::fromUtf16(c.text))
            << static_cast<int>(c.kind);
    }
}

} // namespace

namespace {

// A write-off that ends a lot shows what remains of the lot's amount as its line's sum, as its stored
// total and every statement count it: 2 kg at 80.55 is 161.10, an issue of 1.5 kg 120.83, the last
// 0.5 kg 40.27 (not 40.28).
TEST_F(DocumentEditingTest, TheLineThatEndsALotShowsWhatRemainsOfItsAmount)
{
    // The lot needs its own price, which postedLot does not take, so the posted receipt is
    // inserted here and the lot added with receivedLot.
    const qint64 receipt = InsertRow(
        *db, u"receipt"_s, { { u"№docum"_s, u"Б-2"_s }, { u"rdate"_s, Sql::dateValue(Day) }, { u"status"_s, -1 } });
    const qint64 milk = receivedLot(receipt, 2, 80.55);
    const qint64 expense
        = InsertRow(*db, u"expence_docum"_s, { { u"ddate"_s, Sql::dateValue(Day) }, { u"status"_s, -1 } });
    // The issue of 1.5 and the write-off of 0.5 use up the lot of 2 exactly. That makes the
    // write-off the line that ends the lot and takes the remainder, 161.10 - 120.83 = 40.27, where
    // its own product 40.275 would round to 40.28.
    InsertRow(*db, u"expense"_s,
        { { u"id_storage"_s, milk }, { u"quantity"_s, 1.5 }, { u"id_expence_docum"_s, expense },
            { u"id_type_eating"_s, d.kids } });
    const qint64 writeOff = InsertRow(*db, u"spisanie"_s, { { u"wdate"_s, Sql::dateValue(Day) }, { u"status"_s, -1 } });
    InsertRow(*db, u"spisanie_point"_s,
        { { u"id_storage"_s, milk }, { u"quantity"_s, 0.5 }, { u"id_spisanie"_s, writeOff },
            { u"why"_s, u"Порча"_s } });
    for (const auto& [kind, id, sum] : { std::tuple { WindowState::Expenses, expense, 120.83 },
             std::tuple { WindowState::WriteOffs, writeOff, 40.27 } }) {
        const auto list = ReadLines(env.session(), layout(kind), id, { PriceMethod::PlannedCards, Day });
        ASSERT_TRUE(list);
        ASSERT_EQ(list->rows.size(), 1);
        // The row is a list of cells, so contains looks for a whole cell equal to the sum, such as
        // "40,27", and not for a part of a longer text. The point is replaced because amounts are
        // listed with a decimal comma.
        EXPECT_TRUE(list->rows[0].contains(QString::number(sum, 'f', 2).replace(u'.', u','))) << sum;
        EXPECT_DOUBLE_EQ(list->total, sum);
    }
}

} // namespace
