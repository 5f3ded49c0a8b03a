// Store document lines: the lot balance of expense and write-off lines, repeated lines, day-menu
// lines and their numbers of eaters.
#include "recordcard/rules/StoreLineRules.h"
#include "money/Money.h"
#include "recordcard/RecordSaveService.h"
#include "recordcard/RuleTestCard.h"
#include "recordcard/rules/RecordChecks.h"
#include "recordcard/rules/RuleSupport.h"
#include "recordcard/rules/StockLotRule.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Checks the rules for store document lines and day-menu lines against a small seeded database.
// The fixtures insert the documents, lots and menu, and their helpers build cards as a person
// would fill them in; a test wraps a card in a SaveContext and calls one step of a rule, or goes
// through RecordCheck or RecordSaveService to cover the path to it. A refusal is a false result
// plus the prompt's last message, while a question needs its answer queued before the call. The
// store documents and lots are dated around D, the day of the document being edited.
const QDate D(2026, 3, 10);

// The four lots share product, unit, store and price and differ in when they count: an opening lot
// of 10 without a receipt, 5 from a draft receipt, 8 received on D and 8 received the day after.
// The tests lean on these quantities, so a changed one shifts the balances they expect.
class StoreLineRulesTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        exec(u"INSERT INTO storages (IDSS, name) VALUES (1, 'Основной')"_s);
        exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"_s);
        exec(u"INSERT INTO products (id, pname, id_ed_izmer) VALUES (1, 'Гречка', 1)"_s);
        // Dated before D, so only its draft status can keep its lot out. Receipts are inserted
        // ahead of the lots, which store their ids.
        const qint64 draft = receipt(D.addDays(-5), false);
        const qint64 onDay = receipt(D, true);
        const qint64 nextDay = receipt(D.addDays(1), true);
        opening = lot(10, {}, true);
        ofDraft = lot(5, draft);
        datedD = lot(8, onDay);
        datedNextDay = lot(8, nextDay);
    }
    qint64 receipt(QDate day, bool posted)
    {
        return insert(u"INSERT INTO receipt (rdate, status) VALUES (?, ?)"_s, { Sql::dateValue(day), posted ? -1 : 0 });
    }
    // In storage, status -1 marks an opening lot, whereas in a document table it marks a posted
    // one. A receiptId of 0 is stored as NULL, meaning no receipt.
    qint64 lot(double quantity, qint64 receiptId, bool isOpening = false)
    {
        return insert(u"INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, status, id_receipt) "
                      "VALUES (1, 1, ?, 10, 1, ?, ?)"_s,
            { quantity, isOpening ? -1 : 0, receiptId ? QVariant(receiptId) : QVariant() });
    }
    qint64 document(const QString& table, const QString& dateColumn, QDate day, bool posted)
    {
        return insert(u"INSERT INTO %1 (%2, status) VALUES (?, ?)"_s.arg(table, dateColumn),
            { Sql::dateValue(day), posted ? -1 : 0 });
    }
    qint64 expenseLine(qint64 doc, qint64 lotId, double quantity, qint64 type = 1)
    {
        return insert(
            u"INSERT INTO expense (id_expence_docum, id_storage, quantity, id_type_eating) VALUES (?, ?, ?, ?)"_s,
            { doc, lotId, quantity, type });
    }
    qint64 writeOffLine(qint64 doc, qint64 lotId, double quantity)
    {
        return insert(u"INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (?, ?, ?)"_s,
            { doc, lotId, quantity });
    }
    // With recordId 0 this is a new line; with copy set, recordId names the source.
    // CardDocumentDate is set to D here and not read from the document, so the document passed in
    // should be dated D as well.
    CardModel line(
        WindowState mode, qint64 doc, qint64 lotId, const QString& quantity, qint64 recordId = 0, bool copy = false)
    {
        CardModel m = card(mode, recordId, copy, doc);
        m.CardDocumentDate = D;
        choose(m, u"id_storage"_s, lotId, u"Гречка"_s);
        put(m, u"quantity"_s, quantity);
        if (mode == WindowState::Expenses)
            choose(m, u"id_type_eating"_s, 1, u"Взрослые"_s);
        return m;
    }
    // Only the check runs and no line is stored, so calls in one test do not use up each other's
    // stock.
    bool writeOff(qint64 doc, qint64 lotId, const QString& quantity, qint64 recordId = 0, bool copy = false)
    {
        CardModel m = line(WindowState::WriteOffs, doc, lotId, quantity, recordId, copy);
        SaveContext ctx = context(m);
        return RecordCheck().checkRecord(ctx);
    }

    qint64 opening = 0, ofDraft = 0, datedD = 0, datedNextDay = 0;
};

// Spells out D, so the two must change together.
const QString NoStock = u"На складе на 10 марта 2026г. нет данного продукта!"_s;

QString shortOf(const QString& available)
{
    return u"На складе не хватает продукта либо вы неправильно заполнили поле Количество! Доступно: "_s + available
        + u" единиц продукта."_s;
}

TEST_F(StoreLineRulesTest, WriteOffTakesTheLotsThatCountAtTheDocumentsDate)
{
    const qint64 doc = document(u"spisanie"_s, u"wdate"_s, D, false);
    EXPECT_FALSE(writeOff(doc, ofDraft, u"1"_s));
    EXPECT_EQ(lastMessage(), NoStock);
    // Posted, but received a day after the document, so not yet in stock.
    EXPECT_FALSE(writeOff(doc, datedNextDay, u"1"_s));
    EXPECT_EQ(lastMessage(), NoStock);
    // An opening lot without a date counts from 1990.
    EXPECT_TRUE(writeOff(doc, opening, u"10"_s));
    // Taking a lot down to exactly zero is allowed; 0,001 more is refused.
    EXPECT_TRUE(writeOff(doc, datedD, u"8"_s));
    EXPECT_FALSE(writeOff(doc, datedD, u"8,001"_s));
    EXPECT_EQ(lastMessage(), shortOf(u"8"_s));
}

// The amount on offer is limited by later days too. Writing off 4 would leave 6 on D but 10 - 4 -
// 7 = -1 three days later, so 3 is the most that fits.
TEST_F(StoreLineRulesTest, WriteOffMayNotDriveALaterDayBelowZero)
{
    const qint64 later = document(u"expence_docum"_s, u"ddate"_s, D.addDays(3), true);
    expenseLine(later, opening, 7);
    const qint64 doc = document(u"spisanie"_s, u"wdate"_s, D, true);
    // 10 at D, but only 3 once the expense three days later has taken its 7.
    EXPECT_FALSE(writeOff(doc, opening, u"4"_s));
    EXPECT_EQ(lastMessage(), shortOf(u"3"_s));
    EXPECT_TRUE(writeOff(doc, opening, u"3"_s));
}

TEST_F(StoreLineRulesTest, EditedWriteOffLineIsNotTakenFromItsOwnBalance)
{
    const qint64 doc = document(u"spisanie"_s, u"wdate"_s, D, true);
    const qint64 own = writeOffLine(doc, opening, 6);
    // The stored line already takes 6 of the 10. Its own quantity is given back while it is
    // edited, so 6 is checked against 10, not against 4.
    EXPECT_TRUE(writeOff(doc, opening, u"6"_s, own));
    // A copy counts its source: 4 are left.
    EXPECT_FALSE(writeOff(doc, opening, u"6"_s, own, true));
    EXPECT_EQ(lastMessage(), shortOf(u"4"_s));
}

// The edited line's own 4 is left out and the other line's 3 counted once, so 10 - 3 = 7 are
// available whether the document is posted or a draft. Counting the other line twice would give 4.
TEST_F(StoreLineRulesTest, ExpenseBalanceTakesEachOtherLineOfTheDocumentOnce)
{
    for (bool posted : { false, true }) {
        SCOPED_TRACE(posted ? "posted document" : "draft document");
        const qint64 doc = document(u"expence_docum"_s, u"ddate"_s, D, posted);
        const qint64 own = expenseLine(doc, opening, 4, 1);
        expenseLine(doc, opening, 3, 2);
        CardModel edited = line(WindowState::Expenses, doc, opening, u"7"_s, own);
        SaveContext ctx = context(edited);
        EXPECT_TRUE(StoreLineRule().checkBeforeWrite(ctx));
        EXPECT_TRUE(env.prompt().questions.isEmpty());

        CardModel more = line(WindowState::Expenses, doc, opening, u"7,5"_s, own);
        SaveContext moreCtx = context(more);
        // A shortage on an expense is a question, where a write-off is refused outright. No stops
        // the save and puts the focus on the quantity.
        env.prompt().answer(Prompt::Answer::No, u"Доступно: 7 единиц продукта. Продолжить?"_s);
        EXPECT_FALSE(StoreLineRule().checkBeforeWrite(moreCtx));
        EXPECT_EQ(moreCtx.focusField, RuleSupport::field(more, u"quantity"_s));
        // The second round needs the full 10 again, so the lines of the first are removed.
        exec(u"DELETE FROM expense"_s);
        env.prompt().questions.clear();
    }
}

TEST_F(StoreLineRulesTest, ExpenseQuestionsAndRefusals)
{
    const qint64 doc = document(u"expence_docum"_s, u"ddate"_s, D, false);
    CardModel draftLot = line(WindowState::Expenses, doc, ofDraft, u"1"_s);
    SaveContext draftCtx = context(draftLot);
    EXPECT_FALSE(StoreLineRule().checkBeforeWrite(draftCtx));
    EXPECT_EQ(lastMessage(), NoStock);

    // Yes to the shortage goes on; a type of eaters off allowance is asked about next.
    exec(u"INSERT INTO type_eating (id, ename, status) VALUES (1, 'Взрослые', 0)"_s);
    CardModel over = line(WindowState::Expenses, doc, datedD, u"9"_s);
    SaveContext overCtx = context(over);
    // Answers are queued in the order the questions come: first for 9 asked of a lot of 8, then
    // for the type with status 0.
    env.prompt().answer(Prompt::Answer::Yes, u"Доступно: 8 единиц"_s);
    env.prompt().answer(Prompt::Answer::No, u"Выбранный тип \"Взрослые\" не стоит на довольствии! Продолжить?"_s);
    EXPECT_FALSE(StoreLineRule().checkBeforeWrite(overCtx));
    EXPECT_FALSE(env.prompt().pendingAnswers());

    // The same lot for the same type of eaters twice in one expense.
    expenseLine(doc, datedD, 1);
    CardModel again = line(WindowState::Expenses, doc, datedD, u"1"_s);
    SaveContext againCtx = context(again);
    // The new line has record id 0, so the stored line counts as another line and the pair of lot
    // and type repeats.
    EXPECT_FALSE(StoreLineRule().checkAfterOpen(againCtx));
    EXPECT_EQ(lastMessage(),
        u"Продукт \"Гречка\" для типа довольствующихся \"Взрослые\" уже добавлен в текущем расходе. Измените введенное "
        "значение."_s);
}

TEST_F(StoreLineRulesTest, ReceiptLineRepeatsOnlyWithEqualPriceAsANumber)
{
    exec(u"INSERT INTO valuta (namev, shnamev, status) VALUES ('Рубль', 'руб.', -1)"_s);
    const qint64 doc = receipt(D, false);
    exec(
        u"INSERT INTO storage (id_receipt, id_product, id_ed_izmer, quantity, cost, IDSS) VALUES (?, 1, 1, 1, 12.5, 1)"_s,
        { doc });
    // The quantity is left out because a repeat is judged by product, unit, store and price.
    const auto receiptLine = [&](const QString& price) {
        CardModel m = card(WindowState::Receipts, 0, false, doc);
        choose(m, u"id_product"_s, 1, u"Гречка"_s);
        choose(m, u"id_ed_izmer"_s, 1, u"кг"_s);
        choose(m, u"IDSS"_s, 1, u"Основной"_s);
        put(m, u"cost"_s, price);
        return m;
    };
    // The stored price is 12.5 and the typed one 12,50: different texts, equal numbers, so the
    // line is a repeat.
    CardModel same = receiptLine(u"12,50"_s);
    SaveContext sameCtx = context(same);
    EXPECT_FALSE(StoreLineRule().checkAfterOpen(sameCtx));
    EXPECT_EQ(lastMessage(),
        u"Продукт \"Гречка\" в единицах измерения \"кг\" с ценой за единицу измерения 12,50 руб. уже добавлен на склад "
        "\"Основной\" в текущем приходе. Измените введенное значение."_s);
    CardModel other = receiptLine(u"13"_s);
    SaveContext otherCtx = context(other);
    EXPECT_TRUE(StoreLineRule().checkAfterOpen(otherCtx));

    // The document's total follows the stored line.
    SaveContext sumCtx = context(other);
    // The card with price 13 was never written, so the total has to come from the stored rows: 1 x
    // 12.5 = 12.5.
    EXPECT_TRUE(StoreLineRule().afterStore(sumCtx));
    EXPECT_DOUBLE_EQ(value(u"SELECT \"SUM\" FROM receipt WHERE id = ?"_s, { doc }).toDouble(), 12.5);
}

// A quantity or price whose money does not fit is refused where it is typed, in every store line and lot,
// never stored to wrap in a total.
TEST_F(StoreLineRulesTest, MoneyThatDoesNotFitIsRefused)
{
    const QString tooLarge = MoneyTooLargeText();
    const qint64 doc = receipt(D, false);
    const auto priced = [&](WindowState mode, const QString& quantity, const QString& price) {
        CardModel m = card(mode, 0, false, mode == WindowState::StockLots ? 0 : doc);
        choose(m, u"id_product"_s, 1, u"Гречка"_s);
        choose(m, u"id_ed_izmer"_s, 1, u"кг"_s);
        choose(m, u"IDSS"_s, 1, u"Основной"_s);
        put(m, u"quantity"_s, quantity);
        put(m, u"cost"_s, price);
        return m;
    };
    for (const WindowState mode : { WindowState::Receipts, WindowState::Orders, WindowState::StockLots }) {
        SCOPED_TRACE(stateNumber(mode));
        // Either factor can be the cause: 1000000000000000 x 10 and 2 x 100000000000 are both
        // refused, while 1000 x 248,30 = 248300 passes.
        for (const auto& [quantity, price, fits] : { std::tuple { u"1000000000000000"_s, u"10"_s, false },
                 std::tuple { u"2"_s, u"100000000000"_s, false }, std::tuple { u"1000"_s, u"248,30"_s, true } }) {
            CardModel m = priced(mode, quantity, price);
            SaveContext ctx = context(m);
            env.prompt().messages.clear();
            const bool saved = mode == WindowState::StockLots ? StockLotRule().checkBeforeWrite(ctx)
                                                              : StoreLineRule().checkBeforeWrite(ctx);
            EXPECT_EQ(saved, fits) << quantity.toStdString();
            if (!fits) {
                EXPECT_EQ(lastMessage(), tooLarge);
                // The focus goes to the quantity even when the price is the oversized factor.
                EXPECT_EQ(ctx.focusField, RuleSupport::field(m, u"quantity"_s));
            }
        }
    }
    // A write-off's and an expense's lines are priced by their lot.
    const qint64 writeOff = document(u"spisanie"_s, u"wdate"_s, D, false);
    // The card is given no price; the lot's 10 makes the sum too large. The quantity also exceeds
    // the lot's stock of 10, yet the message is the one about money.
    CardModel huge = line(WindowState::WriteOffs, writeOff, opening, u"1000000000000000"_s);
    SaveContext hugeCtx = context(huge);
    EXPECT_FALSE(StoreLineRule().checkBeforeWrite(hugeCtx));
    EXPECT_EQ(lastMessage(), tooLarge);
}

// Menu 1 starts with one line: dish 7 at meal 3, with 20 eaters of type 1 in department 1. Outputs
// exist for dish 7 and type 1 alone, which lets a card with type 2 stand for a dish without
// outputs.
class DayMenuLineTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        exec(u"INSERT INTO day_menu (id) VALUES (1)"_s);
        exec(u"INSERT INTO output (id_card_recipe, id_type_eating) VALUES (7, 1)"_s);
        exec(u"INSERT INTO recipes (id_card_recipes, id_product) VALUES (7, 1)"_s);
        lineId = insert(u"INSERT INTO day_menu_point (id_day_menu, id_card_recipe, id_eating) VALUES (1, 7, 3)"_s);
        exec(u"INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, ido, quantity) VALUES (?, 1, 1, 20)"_s,
            { lineId });
    }
    CardModel dayLine(qint64 recordId, qint64 department, const QString& eaters, qint64 type = 1)
    {
        CardModel m = card(WindowState::DayMenus, recordId, false, 1);
        m.request.CurrentMenuTypeStatus = MenuComposition::ByMeals;
        choose(m, u"id_eating"_s, 3, u"Обед"_s);
        choose(m, u"id_card_recipe"_s, 7, u"Борщ"_s);
        choose(m, u"ido"_s, 1, u"Терапия"_s);
        choose(m, u"id_type_eating"_s, type, u"Взрослые"_s);
        put(m, u"quantity"_s, eaters);
        if (department != 1) {
            // The person chose another department after the card was loaded.
            auto& f = m.fields[RuleSupport::field(m, u"ido"_s)];
            f.items << ListItem { u"Хирургия"_s, department };
            // The value is a position in items, not a key: the added department has to stand at 1,
            // right after the one chosen above.
            f.value = 1;
        }
        return m;
    }
    // Returns every row of the seeded line, so comparing with a list of one also catches a
    // leftover or doubled row. A failed query gives an empty list, which no test expects.
    QList<QVariantList> eaterRows()
    {
        QList<QVariantList> rows;
        auto q = Sql::select(*db,
            u"SELECT ido, id_type_eating, quantity FROM quantity_eating WHERE id_day_menu_point = ?"_s, { lineId });
        while (q && q->next())
            rows << QVariantList { q->value(0).toInt(), q->value(1).toInt(), q->value(2).toInt() };
        return rows;
    }
    qint64 lineId = 0;
};

TEST_F(DayMenuLineTest, NumberOfEatersIsOneRowPerLineAndPair)
{
    CardModel more = dayLine(lineId, 1, u"25"_s);
    SaveContext moreCtx = context(more);
    ASSERT_TRUE(DayMenuLineRule().afterStore(moreCtx));
    EXPECT_EQ(eaterRows(), (QList<QVariantList> { { 1, 1, 25 } }));

    // Another department takes the line's row along instead of counting its eaters twice.
    CardModel moved = dayLine(lineId, 2, u"30"_s);
    SaveContext movedCtx = context(moved);
    ASSERT_TRUE(DayMenuLineRule().afterStore(movedCtx));
    EXPECT_EQ(eaterRows(), (QList<QVariantList> { { 2, 1, 30 } }));

    // A new line gets its row.
    const qint64 added = insert(u"INSERT INTO day_menu_point (id_day_menu, id_card_recipe) VALUES (1, 7)"_s);
    CardModel fresh = dayLine(0, 1, u"12"_s);
    SaveContext freshCtx = context(fresh);
    // The card was built with id 0, so the id of the inserted line is handed over through the
    // context for afterStore to attach the eaters to.
    freshCtx.recordId = added;
    ASSERT_TRUE(DayMenuLineRule().afterStore(freshCtx));
    EXPECT_EQ(value(u"SELECT quantity FROM quantity_eating WHERE id_day_menu_point = ?"_s, { added }).toInt(), 12);
}

// The card's save reads the number of eaters once: the count its check took is the count stored,
// and a count that is no whole number of people, or one past any institution, is refused naming the field
// and its range, the stored one kept.
TEST_F(DayMenuLineTest, TheSavedNumberOfEatersIsTheOneItsCheckRead)
{
    // A plain or no-break space may group the thousands. A minus sign, a fraction and an exponent
    // are refused, the last also when written with the Cyrillic letter that looks like a Latin e.
    // 9007199254740992 is 2^53, past which a double no longer holds every whole number.
    const struct {
        QString typed;
        std::optional<int> stored; // none: refused
    } cases[] = {
        { u"15"_s, 15 },
        { u"1\u00A0000"_s, 1000 },
        { u"1 000"_s, 1000 },
        { u"-5"_s, std::nullopt },
        { u"1,5"_s, std::nullopt },
        { u"1e3"_s, std::nullopt },
        { u"1\u04353"_s, std::nullopt },
        // Within the range every count of eaters keeps to, past any institution.
        { u"32767"_s, 32767 },
        { u"32768"_s, std::nullopt },
        { u"9007199254740992"_s, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Back to 20 for each case, so a refused count can be seen to leave the stored one alone.
        exec(u"UPDATE quantity_eating SET quantity = 20"_s);
        env.prompt().messages.clear();
        CardModel line = dayLine(lineId, 1, c.typed);
        const SaveOutcome out = RecordSaveService(env.session()).save(line);
        if (!c.stored) {
            EXPECT_FALSE(out.saved);
            EXPECT_EQ(lastMessage(),
                u"Значение \""_s + c.typed
                    + u"\" поля \"Количество довольствующихся\" не корректно: введите целое число от 0 до "
                      "32767."_s);
            EXPECT_EQ(eaterRows(), (QList<QVariantList> { { 1, 1, 20 } }));
            continue;
        }
        ASSERT_TRUE(out.saved) << lastMessage().toStdString();
        EXPECT_EQ(eaterRows(), (QList<QVariantList> { { 1, 1, *c.stored } }));
    }
}

TEST_F(DayMenuLineTest, DishAlreadyInTheMenuOrWithoutOutputs)
{
    CardModel twice = dayLine(0, 1, u"10"_s);
    SaveContext twiceCtx = context(twice);
    EXPECT_FALSE(DayMenuLineRule().checkBeforeWrite(twiceCtx));
    EXPECT_EQ(lastMessage(),
        u"В текущее меню уже добавлено блюдо \"Борщ\" с параметрами: Прием пищи: \"Обед\"; Отделение: \"Терапия\"; Тип "
        "довольствующегося: \"Взрослые\". Измените выбранные значения."_s);
    // The same values as the stored line, but under its own id, so it is not its own duplicate.
    CardModel itself = dayLine(lineId, 1, u"10"_s);
    SaveContext itselfCtx = context(itself);
    EXPECT_TRUE(DayMenuLineRule().checkBeforeWrite(itselfCtx));

    // Type 2 is not in the menu yet, so this is no repeat; it is refused because dish 7 has no
    // output for type 2.
    CardModel otherType = dayLine(0, 1, u"10"_s, 2);
    SaveContext otherCtx = context(otherType);
    EXPECT_FALSE(DayMenuLineRule().checkAfterOpen(otherCtx));
    EXPECT_EQ(lastMessage(),
        u"Блюдо не добавлено. На блюдо \"Борщ\" не введены выходы по типам довольствующихся. Необходимо ввести выходы "
        "для корректной работы программы."_s);
}

} // namespace
