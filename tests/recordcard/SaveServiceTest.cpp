// The OK of the record card: the order of work in one transaction, the field checks, the row's
// insert and write, the small books' rules and what goes back to the opener.
#include "money/Money.h"
#include "recordcard/CardLoader.h"
#include "recordcard/CardTestDatabase.h"
#include "recordcard/FieldEvents.h"
#include "recordcard/RecordRule.h"
#include "recordcard/RecordSaveService.h"
#include "runstate/Session.h"
#include "secrets/ProgramPassword.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A rule on the suppliers' book (which has none of its own) that notes every point it is called
// at, writes a dependent row there and refuses at the point the running test names.
struct Probe {
    // Holds the name of one of the points as step() receives it. The test of the order leaves it
    // unset, and each point then lets the save go on.
    QString refuseAt;
    QStringList calls;
    // Starts at -1, which is neither the 0 of a row without a key nor a real key, so a point that
    // was not reached shows up in the comparison.
    qint64 keyAtOpen = -1;
    qint64 keyAfterWrite = -1;
};
// The rule is registered once and shared by the tests, while a Probe lives inside one test. The
// pointer connects the two; while it is null, the rule does nothing.
Probe* g_probe = nullptr;

// Each point that can refuse passes through step(), so calls, dependent rows and refusals are
// recorded in the same way at all of them.
class ProbeRule : public RecordRule {
public:
    bool checkRecord(SaveContext& c) override { return step(c, u"checkRecord"_s); }
    bool beforeChangedTest(SaveContext& c) override { return step(c, u"beforeChangedTest"_s); }
    bool checkBeforeWrite(SaveContext& c) override { return step(c, u"checkBeforeWrite"_s); }
    bool checkAfterOpen(SaveContext& c) override
    {
        // Noted before step(), so the key is kept even when the running test refuses at this very
        // point.
        if (g_probe)
            g_probe->keyAtOpen = c.recordId;
        return step(c, u"checkAfterOpen"_s);
    }
    bool afterWrite(SaveContext& c) override
    {
        if (g_probe)
            g_probe->keyAfterWrite = c.recordId;
        return step(c, u"afterWrite"_s);
    }
    bool afterStore(SaveContext& c) override { return step(c, u"afterStore"_s); }
    // Returns nothing and so cannot stop a save. It also writes no row, which is why a complete
    // save leaves seven calls but six rows.
    void handBack(SaveContext&) override
    {
        if (g_probe)
            g_probe->calls << u"handBack"_s;
    }

private:
    static bool step(SaveContext& c, const QString& name)
    {
        // Tests that save a supplier without a probe, such as the one with the full disk, run
        // through here untouched.
        if (!g_probe)
            return true;
        // The name is noted before the verdict, so after a refusal the last entry is the point
        // that refused.
        g_probe->calls << name;
        // Written through the context's own database handle, and so inside the transaction of the
        // save: a rollback has to take these rows away together with the supplier.
        EXPECT_TRUE(Sql::execute(c.db, u"INSERT INTO eating (ename) VALUES (?)"_s, { name }));
        if (name != g_probe->refuseAt)
            return true;
        c.focusField = 2;
        return false;
    }
};

// Runs the whole path of the OK: load() makes a card as the program does, the test types into it
// by field position, and save() sends it through the service. The results are then read back from
// the database with SQL.
class SaveServiceTest : public CardTestDatabase {
protected:
    static void SetUpTestSuite()
    {
        // The static local registers the rule once per process, even if the suite is set up again
        // when the tests are repeated.
        static const bool registered = [] {
            RecordRules::add(WindowState::Suppliers, std::make_shared<ProbeRule>());
            return true;
        }();
        static_cast<void>(registered);
    }
    void SetUp() override
    {
        CardTestDatabase::SetUp();
        // The probe writes its rows into this table, so it has to start empty for the counts of
        // six and zero to hold.
        exec(u"DELETE FROM eating"_s);
    }
    // The probe is a local of the test body and is gone by now; a pointer left set would send the
    // next test's rule into dead memory.
    void TearDown() override { g_probe = nullptr; }

    // With the defaults this opens a new card: id 0 means no row yet, and document 0 no parent. A
    // failed load is reported and the test goes on, since a function that returns a value cannot
    // use ASSERT.
    CardModel load(WindowState mode, qint64 id = 0, bool copy = false, qint64 document = 0)
    {
        CardRequest r;
        r.CurrentWindowState = mode;
        r.RecordId = id;
        r.CopyMode = copy;
        r.DocumentId = document;
        r.LotCardFromStockList = mode == WindowState::StockLots;
        CardModel m;
        EXPECT_EQ(LoadCard(env.session(), r, m), CardLoadStatus::Loaded) << mode;
        return m;
    }
    // A new service is made for each save, so nothing is carried over between two saves but the
    // card and the session. Tests that save the same card twice depend on this.
    SaveOutcome save(CardModel& m) { return RecordSaveService(env.session()).save(m); }
    qint64 count(const QString& table) { return value(u"SELECT count(*) FROM "_s + table).toLongLong(); }
    QString lastMessage()
    {
        const QStringList texts = env.prompt().messageTexts();
        return texts.isEmpty() ? QString() : texts.last();
    }
    // Selects the item whose key is `key` in list field `index`, as a person would.
    void choose(CardModel& m, int index, qint64 key)
    {
        const auto& items = m.fields[index].items;
        // A list field holds the position of the chosen item and not its key, so the key is
        // searched for first.
        for (int p = 0; p < items.size(); ++p) {
            if (items[p].data == key) {
                m.setValue(index, p);
                return;
            }
        }
        // Reached when the list lacks the key. The failure is recorded and the test goes on with
        // the field unset.
        ADD_FAILURE() << "no item " << key << " in field " << index;
    }
    // A product in its unit and a store, for the lines of the store.
    void stockFixture()
    {
        // The keys 5, 7 and 1 of product, unit and store are repeated in fillLot() and in the SQL
        // of the tests, so they have to be changed together.
        exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (7, 'кг', 1000)"_s);
        exec(u"INSERT INTO products (id, pname, id_ed_izmer) VALUES (5, 'Молоко', 7)"_s);
        exec(u"INSERT INTO storages (IDSS, name) VALUES (1, 'Основной')"_s);
    }
    // Fills a lot card so that it can be saved: 3 at a price of 10 with a sum of 30, a sale-by
    // date, product, unit and store. Tests call it first and then overwrite the one field they are
    // about, so any refusal comes from that field.
    void fillLot(CardModel& m)
    {
        choose(m, 0, 5);
        choose(m, 1, 7);
        m.setValue(2, u"3"_s);
        m.setValue(3, u"10"_s);
        m.setValue(4, u"30"_s);
        m.setValue(8, QDate(2027, 1, 2));
        choose(m, 11, 1);
    }
};

// Follows one new supplier through a complete save and compares the full list of calls, so a
// missing, doubled or swapped point fails.
TEST_F(SaveServiceTest, RulesRunInTheirOrderAroundTheInsertedRow)
{
    Probe probe;
    g_probe = &probe;
    CardModel m = load(WindowState::Suppliers);
    m.setValue(0, u"Хлебозавод"_s);
    const SaveOutcome out = save(m);
    ASSERT_TRUE(out.saved) << lastMessage().toStdString();
    EXPECT_EQ(probe.calls,
        QStringList({ u"checkRecord"_s, u"beforeChangedTest"_s, u"checkBeforeWrite"_s, u"checkAfterOpen"_s,
            u"afterWrite"_s, u"afterStore"_s, u"handBack"_s }));
    // The checks before the write see no key of the new row; the steps after it see the new key.
    EXPECT_EQ(probe.keyAtOpen, 0);
    EXPECT_GT(probe.keyAfterWrite, 0);
    EXPECT_EQ(out.result.RecordId, probe.keyAfterWrite);
    EXPECT_TRUE(out.result.DialogResult);
    EXPECT_EQ(value(u"SELECT sname FROM supplier WHERE id = ?"_s, { probe.keyAfterWrite }).toString(), u"Хлебозавод"_s);
    // Six points wrote a row each and all of them were committed along with the supplier.
    EXPECT_EQ(count(u"eating"_s), 6);
    // After a successful save the card counts as unchanged again.
    EXPECT_FALSE(m.CardChanged);
}

// Twelve rounds: each of the six refusing points, once for a new supplier and once for an edit of
// supplier 4.
TEST_F(SaveServiceTest, ARefusalAtAnyPointLeavesNothingWritten)
{
    exec(u"INSERT INTO supplier (id, sname, phone) VALUES (4, 'Молокозавод', '111')"_s);
    for (const QString& point : { u"checkRecord"_s, u"beforeChangedTest"_s, u"checkBeforeWrite"_s, u"checkAfterOpen"_s,
             u"afterWrite"_s, u"afterStore"_s }) {
        for (const qint64 id : { qint64(0), qint64(4) }) {
            SCOPED_TRACE(point.toStdString() + (id ? " edit" : " new"));
            // A fresh probe for each round, otherwise the calls of earlier rounds would stand in
            // the list.
            Probe probe;
            probe.refuseAt = point;
            g_probe = &probe;
            CardModel m = load(WindowState::Suppliers, id);
            m.setValue(0, u"Новый поставщик"_s);
            // The phone is changed along with the name, so in the edit rounds an update that
            // survived the rollback would show as 222.
            m.setValue(2, u"222"_s);
            const SaveOutcome out = save(m);
            EXPECT_FALSE(out.saved);
            EXPECT_FALSE(out.result.DialogResult);
            // The focus set by the refusing rule has to come back to the window through the
            // outcome.
            EXPECT_EQ(out.focusField, 2);
            // Nothing may be called after the refusal, and that includes handBack.
            EXPECT_EQ(probe.calls.last(), point);
            // The card still counts as changed, so what was typed can be saved by a later attempt.
            EXPECT_TRUE(m.CardChanged);
            // One row in both kinds of round: supplier 4 was there before, and the new supplier
            // must not have stayed.
            EXPECT_EQ(count(u"supplier"_s), 1);
            EXPECT_EQ(value(u"SELECT phone FROM supplier WHERE id = 4"_s).toString(), u"111"_s);
            // With a refusal at afterStore six dependent rows had already been inserted, so a zero
            // here shows that the rollback covers the rules' own writes and not just the row of
            // the card.
            EXPECT_EQ(count(u"eating"_s), 0);
        }
    }
}

// Each case types values by field position and expects one message, one focused field and an
// unchanged number of rows.
TEST_F(SaveServiceTest, FieldChecksRefuseWithTheirMessagesAndNothingIsWritten)
{
    // The second unit is there for the uniqueness case, which types its name in capitals.
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'г', 1), (2, 'Килограмм', 1000)"_s);
    exec(u"INSERT INTO type_eating (id, ename) VALUES (1, 'Взрослые')"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer) VALUES (5, 'Молоко', 1)"_s);
    const QString wrong = u" не корректно. Измените введенное значение."_s;
    struct Case {
        WindowState mode;
        QList<std::pair<int, QVariant>> values;
        QString message;
        int focus;
    };
    // Texts are trimmed before they are judged: " abc " is quoted as "abc", and a name of blanks
    // counts as empty. A zero coefficient gets the general message for a wrong value, while a
    // negative one is told so in its own words.
    const QList<Case> cases {
        { WindowState::Units, { { 0, u"Литр"_s }, { 1, QString() } },
            u"Необходимо обязательно заполнить поле \"Коэффициент пересчета в граммы\"."_s, 1 },
        { WindowState::Units, { { 0, u"Литр"_s }, { 1, u"0"_s } },
            u"Значение \"0\" поля \"Коэффициент пересчета в граммы\""_s + wrong, 1 },
        { WindowState::Units, { { 0, u"Литр"_s }, { 1, u"-5"_s } },
            u"Значение \"-5\" поля \"Коэффициент пересчета в граммы\" не может быть отрицательным. Измените "
            "введенное значение."_s,
            1 },
        { WindowState::Units, { { 0, u"Литр"_s }, { 1, u" abc "_s } },
            u"Значение \"abc\" поля \"Коэффициент пересчета в граммы\""_s + wrong, 1 },
        // A decimal point is no decimal separator here.
        { WindowState::Units, { { 0, u"Литр"_s }, { 1, u"0.5"_s } },
            u"Значение \"0.5\" поля \"Коэффициент пересчета в граммы\""_s + wrong, 1 },
        // Names are unique whatever their letter case, Cyrillic included.
        { WindowState::Units, { { 0, u"КИЛОГРАММ"_s }, { 1, u"1000"_s } },
            u"Значение \"КИЛОГРАММ\" поля \"Наименование\" уже имеется в другой строке справочника. Измените "
            "введенное значение."_s,
            0 },
        { WindowState::Units, { { 0, u"  "_s }, { 1, u"2"_s } },
            u"Необходимо обязательно заполнить поле \"Наименование\"."_s, 0 },
        { WindowState::VitaminContents, { { 2, u"3"_s } },
            u"Необходимо обязательно выбрать строку в списке \"Продукт\"."_s, 0 },
        // A whole number of the day-menu line's eaters.
        { WindowState::MenuReqEaterTypes, { { 0, u"двадцать"_s } },
            u"Значение \"двадцать\" поля \"Выход блюда\" не корректно: введите целое число от 0 до 2147483647."_s, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        CardModel m = load(c.mode);
        for (const auto& [index, v] : c.values)
            m.setValue(index, v);
        // A card may name no table for its row. The count then falls back to the units, as the
        // query needs some table; it is the same one before and after the save.
        const qint64 before = count(m.rowQuery.table.isEmpty() ? u"ed_izmer"_s : m.rowQuery.table);
        const SaveOutcome out = save(m);
        EXPECT_FALSE(out.saved);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(out.focusField, c.focus);
        EXPECT_EQ(count(m.rowQuery.table.isEmpty() ? u"ed_izmer"_s : m.rowQuery.table), before);
    }

    // "0,5" passes; a zero coefficient never reaches the units' own rule.
    CardModel units = load(WindowState::Units);
    // The counterpart of the refused "0.5": with a comma the same number is accepted and stored as
    // 0.5.
    units.setValue(0, u"Литр"_s);
    units.setValue(1, u"0,5"_s);
    ASSERT_TRUE(save(units).saved);
    EXPECT_DOUBLE_EQ(value(u"SELECT koef FROM ed_izmer WHERE ename = 'Литр'"_s).toDouble(), 0.5);
}

// Every typed number, in optional fields too, is finite and within what its column's type holds;
// anything else is refused with the field's message before anything is written.
TEST_F(SaveServiceTest, HostileNumbersAreRefusedWithTheFieldsMessage)
{
    stockFixture();
    const QString wrong = u" не корректно. Измените введенное значение."_s;
    const QString quantity = u"\" поля \"Количество\""_s + wrong;
    const QString temperature = u"\" поля \"Температура хранения, °C\""_s + wrong;
    const QString output = u"\" поля \"Выход блюда\" не корректно: введите целое число от 0 до 2147483647."_s;
    // A value can fail by its form or by its size, with different messages. "1e39" is no number in
    // this notation and gets the general text; the same amount written out as a 1 with 39 zeros is
    // read, found too large for the column and told the limit. For the whole-number field both
    // kinds share one message with the range.
    const struct {
        WindowState mode;
        int field;
        QString typed;
        QString message; // empty: the value is stored
    } cases[] = {
        // Beyond what the column's single precision holds.
        { WindowState::StockLots, 2, u"1"_s + QString(308, u'0'),
            u"\" поля \"Количество\" не корректно: больше 340282346638528860000000000000000000000. Введите число "
            u"не меньше 0."_s },
        { WindowState::StockLots, 6, u"inf"_s, temperature },
        { WindowState::StockLots, 6, u"NaN"_s, temperature },
        { WindowState::StockLots, 6, u"-nan"_s, temperature },
        { WindowState::StockLots, 6, u"1e39"_s, temperature },
        { WindowState::StockLots, 6, u"1"_s + QString(39, u'0'),
            u"\" поля \"Температура хранения, °C\" не корректно: больше 340282346638528860000000000000000000000. "
            u"Введите число."_s },
        { WindowState::StockLots, 6, u"тепло"_s, temperature },
        // A temperature is the one amount with a sign.
        { WindowState::StockLots, 6, u"-18"_s, QString() },
        // A whole number beyond 32 bits (and beyond 64: no cast of it is made).
        { WindowState::MenuReqEaterTypes, 0, u"1e308"_s, output },
        { WindowState::MenuReqEaterTypes, 0, u"3000000000"_s, output },
        { WindowState::MenuReqEaterTypes, 0, u"1"_s + QString(30, u'0'), output },
        { WindowState::MenuReqEaterTypes, 0, u"-inf"_s, output },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        env.prompt().messages.clear();
        CardModel m = load(c.mode);
        // The other fields of a lot have to be valid, or the save would stop at one of them before
        // it reached the number under test.
        if (c.mode == WindowState::StockLots)
            fillLot(m);
        // Typed after fillLot(), which sets field 2 itself and would overwrite a case for that
        // field.
        m.setValue(c.field, c.typed);
        const qint64 lots = count(u"storage"_s);
        const SaveOutcome out = save(m);
        if (c.message.isEmpty()) {
            ASSERT_TRUE(out.saved) << lastMessage().toStdString();
            // The one case without a message is the temperature of -18, so column and value can be
            // fixed here. The newest lot is the one just saved.
            EXPECT_DOUBLE_EQ(value(u"SELECT tempHr FROM storage ORDER BY id DESC LIMIT 1"_s).toDouble(), -18);
            continue;
        }
        EXPECT_FALSE(out.saved);
        // The message texts of the cases begin with the closing quotation mark, so the typed value
        // fits in between exactly as it was entered.
        EXPECT_EQ(lastMessage(), u"Значение \""_s + c.typed + c.message);
        EXPECT_EQ(out.focusField, c.field);
        EXPECT_EQ(count(u"storage"_s), lots);
    }
}

// A typed number is checked as the number it is stored as, in a lot and in a receipt's line alike:
// its money and its column's range apply to it; group spaces are read, an exponent, "inf" and a
// negative amount are no number the line takes.
TEST_F(SaveServiceTest, ANumberIsStoredAsTheNumberItsChecksRead)
{
    stockFixture();
    // The parent for the receipt lines below; a lot opened from the stock has none.
    exec(u"INSERT INTO receipt (id, rdate, status) VALUES (1, '2026-12-20', 0)"_s);
    // Builds the general refusal from what was typed and the caption of its field.
    const auto wrong = [](const QString& typed, const QString& caption) {
        return u"Значение \""_s + typed + u"\" поля \""_s + caption
            + u"\" не корректно. Измените введенное значение."_s;
    };
    const QString quantity = u"Количество"_s;
    // U+00A0 and U+202F are the no-break spaces used to group digits; they and the ordinary space
    // are skipped when the number is read. The two large amounts are well-formed numbers but fail
    // as money: 3 at 100000000000 comes to 300000000000. Exponents are refused even where the
    // value would be harmless, as 1e3 is.
    const struct {
        int field;
        QString typed;
        std::optional<double> stored; // none: refused with `message`
        QString message;
    } cases[] = {
        { 2, u" 12 "_s, 12, {} },
        { 2, u"1\u00A0000"_s, 1000, {} },
        { 2, u"1 000,5"_s, 1000.5, {} },
        { 3, u"1\u202F250,5"_s, 1250.5, {} },
        { 2, u"1000000000000000"_s, std::nullopt, MoneyTooLargeText() },
        { 3, u"100000000000"_s, std::nullopt, MoneyTooLargeText() },
        { 2, u"1E3"_s, std::nullopt, wrong(u"1E3"_s, quantity) },
        { 2, u"1e3"_s, std::nullopt, wrong(u"1e3"_s, quantity) },
        { 2, u"1,5e2"_s, std::nullopt, wrong(u"1,5e2"_s, quantity) },
        { 2, u"1e15"_s, std::nullopt, wrong(u"1e15"_s, quantity) },
        { 2, u"inf"_s, std::nullopt, wrong(u"inf"_s, quantity) },
        { 2, u"-inf"_s, std::nullopt, wrong(u"-inf"_s, quantity) },
        { 2, u"nan"_s, std::nullopt, wrong(u"nan"_s, quantity) },
        { 2, u"1e400"_s, std::nullopt, wrong(u"1e400"_s, quantity) },
        { 2, u"12abc"_s, std::nullopt, wrong(u"12abc"_s, quantity) },
        { 2, u"-3"_s, std::nullopt,
            u"Значение \"-3\" поля \"Количество\" не может быть отрицательным. Измените введенное значение."_s },
    };
    // The same table is run for a lot of the stock and for a line of a receipt, since both write
    // to the same table and have to judge a number alike.
    for (const WindowState mode : { WindowState::StockLots, WindowState::Receipts }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed.toStdString() + " in mode " + std::to_string(static_cast<int>(mode)));
            // With the table emptied, the query further down needs no key: the lot just saved is
            // the only row.
            exec(u"DELETE FROM storage"_s);
            env.prompt().messages.clear();
            CardModel m = load(mode, 0, false, mode == WindowState::Receipts ? 1 : 0);
            fillLot(m);
            m.setValue(c.field, c.typed);
            const SaveOutcome out = save(m);
            if (!c.stored) {
                EXPECT_FALSE(out.saved);
                EXPECT_EQ(lastMessage(), c.message);
                // Holds for the price cases as well: when the money is too large, the focus goes
                // to the quantity in field 2 even though field 3 was typed into.
                EXPECT_EQ(out.focusField, 2);
                EXPECT_EQ(count(u"storage"_s), 0);
                continue;
            }
            ASSERT_TRUE(out.saved) << lastMessage().toStdString();
            // The two typed fields end up in different columns, the quantity in quantity and the
            // price in cost.
            const char* column = c.field == 2 ? "quantity" : "cost";
            EXPECT_DOUBLE_EQ(value(u"SELECT %1 FROM storage"_s.arg(QLatin1String(column))).toDouble(), *c.stored);
        }
    }
    // An order's line alike: "4e1" is no quantity of 40.
    exec(u"INSERT INTO orders (id, odate, status) VALUES (3, '2026-12-20', 0)"_s);
    // Both pairs must have the same type to stand in one list, hence the spelled-out optional in
    // each. The first is refused, the second stores 1040.
    for (const auto& [typed, stored] : { std::pair { u"4e1"_s, std::optional<double>() },
             std::pair { u"1\u00A0040"_s, std::optional<double>(1040) } }) {
        SCOPED_TRACE(typed.toStdString());
        exec(u"DELETE FROM order_point"_s);
        env.prompt().messages.clear();
        CardModel m = load(WindowState::Orders, 0, false, 3);
        choose(m, 0, 5);
        choose(m, 1, 7);
        m.setValue(2, typed);
        m.setValue(3, u"10"_s);
        // The card of an order line has its store in field 5, where the lot card has it in field
        // 11; fillLot() therefore cannot be used here.
        choose(m, 5, 1);
        const SaveOutcome out = save(m);
        if (!stored) {
            EXPECT_FALSE(out.saved);
            EXPECT_EQ(lastMessage(), wrong(typed, quantity));
            EXPECT_EQ(count(u"order_point"_s), 0);
            continue;
        }
        ASSERT_TRUE(out.saved) << lastMessage().toStdString();
        EXPECT_DOUBLE_EQ(value(u"SELECT quantity FROM order_point"_s).toDouble(), *stored);
    }
}

// A whole field counts grams, people or days: a whole number in its column's range, or refused
// naming the field; what is stored is the number the check read.
TEST_F(SaveServiceTest, AWholeFieldStoresOnlyAWholeCountInItsRange)
{
    exec(u"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (10, 'Суп', 1)"_s);
    exec(u"INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Взрослые', 'В', -1)"_s);
    // The row starts with an output of 200, and a refused value has to leave exactly that number
    // behind.
    exec(u"INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (1, 10, 1, 200)"_s);
    const auto refused = [](const QString& typed) {
        return u"Значение \""_s + typed
            + u"\" поля \"Выход основного блюда, г\" не корректно: введите целое число от 0 до 2147483647."_s;
    };
    // What counts is the value and not the spelling: "1,0" is whole and stored as 1, "1,5" is not.
    // 1000000000000000 is whole but above 2147483647, and "150/50" is no single number.
    const struct {
        QString typed;
        std::optional<qint64> stored; // none: refused
    } cases[] = {
        { u"250"_s, 250 },
        { u"1\u00A0000"_s, 1000 },
        { u"1,0"_s, 1 },
        { u"-5"_s, std::nullopt },
        { u"1,5"_s, std::nullopt },
        { u"1e15"_s, std::nullopt },
        { u"1000000000000000"_s, std::nullopt },
        { u"150/50"_s, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A case that stores its number changes the row, so 200 is restored before the next one.
        exec(u"UPDATE output SET output1 = 200 WHERE id = 1"_s);
        env.prompt().messages.clear();
        CardModel m = load(WindowState::Outputs, 1);
        m.setValue(2, c.typed);
        const SaveOutcome out = save(m);
        const QVariant stored = value(u"SELECT output1 FROM output WHERE id = 1"_s);
        if (!c.stored) {
            EXPECT_FALSE(out.saved);
            EXPECT_EQ(lastMessage(), refused(c.typed));
            EXPECT_EQ(out.focusField, 2);
            EXPECT_EQ(stored.toLongLong(), 200);
            continue;
        }
        ASSERT_TRUE(out.saved) << lastMessage().toStdString();
        EXPECT_EQ(stored.toLongLong(), *c.stored);
        // SQLite keeps a type with each value, and toLongLong() would turn a stored text or real
        // into the same number. Asking for the type shows that a true integer was written.
        EXPECT_EQ(value(u"SELECT typeof(output1) FROM output WHERE id = 1"_s).toString(), u"integer"_s);
    }
}

// The row being edited must not count as its own duplicate, whereas a copy has to be compared with
// all rows, its source included.
TEST_F(SaveServiceTest, UniquenessKnowsTheEditedRowAndCopies)
{
    exec(u"INSERT INTO type_meal (id, tname) VALUES (3, 'Супы')"_s);
    // Editing the row without renaming it passes; a copy with the same name is another row.
    CardModel edit = load(WindowState::DishCategories, 3);
    edit.setValue(0, u"Супы"_s);
    // Set by hand because an edit that counts as unchanged is closed without a write; the
    // uniqueness check has to run on this card.
    edit.CardChanged = true;
    EXPECT_TRUE(save(edit).saved);

    // The copy still has the name of its source and is refused. Renamed, the same card is saved
    // again, which also shows that a refusal does not spoil it.
    CardModel copy = load(WindowState::DishCategories, 3, true);
    EXPECT_FALSE(save(copy).saved);
    EXPECT_TRUE(lastMessage().contains(u"уже имеется в другой строке справочника"_s));
    copy.setValue(0, u"Супы холодные"_s);
    const SaveOutcome copied = save(copy);
    ASSERT_TRUE(copied.saved);
    // A copy becomes a row of its own, and the source keeps both its key and its name.
    EXPECT_NE(copied.result.RecordId, 3);
    EXPECT_EQ(value(u"SELECT tname FROM type_meal WHERE id = 3"_s).toString(), u"Супы"_s);

    CardModel lower = load(WindowState::DishCategories);
    lower.setValue(0, u"супы"_s);
    EXPECT_FALSE(save(lower).saved);
    // Row 3 and the renamed copy; neither the first try of the copy nor the lower-case name added
    // anything.
    EXPECT_EQ(count(u"type_meal"_s), 2);
}

// For technological cards a repeated name is allowed after a question, where the other books
// refuse it outright.
TEST_F(SaveServiceTest, DuplicateTechnologicalCardNameAsks)
{
    exec(u"INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')"_s);
    exec(u"INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')"_s);
    exec(u"DELETE FROM receptur"_s);
    exec(u"INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник', 'Сб')"_s);
    exec(u"INSERT INTO card_recipes (id, cname, number, id_type_meal) VALUES (7, 'Борщ', '1', 1)"_s);
    CardModel m = load(WindowState::TechCards);
    choose(m, 1, 1);
    m.setValue(2, u"2"_s);
    // Differs from the stored name in letter case alone, which is enough for the question to be
    // asked.
    m.setValue(3, u"БОРЩ"_s);
    choose(m, 5, 1);
    choose(m, 6, 1);
    for (int i : { 10, 11, 12, 13 })
        m.setValue(i, u"0"_s);
    // The answer is prepared before the save, because the question is asked while the save is
    // running. No works like a refusal: nothing is written and the focus goes to the name in field
    // 3.
    env.prompt().answer(Prompt::Answer::No, u"уже имеется в другой строке справочника. Продолжить сохранение?"_s);
    const SaveOutcome refused = save(m);
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.focusField, 3);
    EXPECT_EQ(count(u"card_recipes"_s), 1);
    env.prompt().answer(Prompt::Answer::Yes);
    // A new technological card then asks for its outputs; none is given.
    env.prompt().answerInput(std::nullopt);
    // The second save of the same card asks again, and the earlier No is not remembered. With Yes
    // both cards stand in the book under names that differ only in case.
    EXPECT_TRUE(save(m).saved) << lastMessage().toStdString();
    EXPECT_EQ(count(u"card_recipes"_s), 2);
}

// Two cards on which nothing was typed. The new one still goes through the checks and is refused
// for its missing name; the edit of an existing row just closes.
TEST_F(SaveServiceTest, AnUntouchedNewCardIsCheckedAndAnUnchangedEditWritesNothing)
{
    // The required name is missing: refused, nothing added, the card stays open.
    CardModel meal = load(WindowState::DishCategories);
    const SaveOutcome refused = save(meal);
    EXPECT_FALSE(refused.saved);
    EXPECT_FALSE(refused.result.DialogResult);
    EXPECT_EQ(lastMessage(), u"Необходимо обязательно заполнить поле \"Категория блюд\"."_s);
    EXPECT_EQ(refused.focusField, 0);
    EXPECT_EQ(count(u"type_meal"_s), 0);

    exec(u"INSERT INTO type_meal (id, tname) VALUES (3, 'Супы')"_s);
    // The trigger makes any update of the table fail, so the successful save below proves that no
    // update was sent at all.
    exec(u"CREATE TRIGGER no_update BEFORE UPDATE ON type_meal BEGIN SELECT RAISE(ABORT, 'нельзя'); END"_s);
    CardModel unchanged = load(WindowState::DishCategories, 3);
    const SaveOutcome closed = save(unchanged);
    ASSERT_TRUE(closed.saved);
    // To the opener this looks like an ordinary save, with a positive result and the key of the
    // row.
    EXPECT_TRUE(closed.result.DialogResult);
    EXPECT_EQ(closed.result.RecordId, 3);
}

// A write the engine refuses is rolled back and told by its reason; the card stays open with what was
// typed, and editable, so that it can be saved again. Only a row that another user holds or took away
// leaves it for viewing.
TEST_F(SaveServiceTest, ARefusedWriteRollsBackAndKeepsTheCardOpen)
{
    exec(u"INSERT INTO type_meal (id, tname) VALUES (3, 'Супы')"_s);
    // Created after row 3 is in place, since from here on each insert into the table fails.
    exec(u"CREATE TRIGGER no_insert BEFORE INSERT ON type_meal BEGIN SELECT RAISE(ABORT, 'нельзя'); END"_s);
    CardModel fresh = load(WindowState::DishCategories);
    fresh.setValue(0, u"Салаты"_s);
    const SaveOutcome out = save(fresh);
    EXPECT_FALSE(out.saved);
    EXPECT_FALSE(out.result.DialogResult);
    EXPECT_TRUE(lastMessage().startsWith(
        u"Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в справочнике. Ошибка: "_s));
    // The reason given by the trigger is passed on inside the general message.
    EXPECT_TRUE(lastMessage().contains(u"нельзя"_s));
    EXPECT_FALSE(env.prompt().messageTexts().contains(RowLockedText));
    // A refused write is no lost race with another user: the card stays editable and keeps the
    // typed name, so the user can correct it or try again.
    EXPECT_FALSE(fresh.CardReadOnly);
    EXPECT_TRUE(fresh.CardChanged);
    EXPECT_EQ(fresh.fields[0].value.toString(), u"Салаты"_s);
    EXPECT_EQ(count(u"type_meal"_s), 1);

    // A row deleted meanwhile cannot take the edit either.
    CardModel edit = load(WindowState::DishCategories, 3);
    edit.setValue(0, u"Супы горячие"_s);
    // The row disappears between loading and saving, so the edit has no row to write to. This is
    // treated like a row held by somebody else, and the card turns read-only.
    exec(u"DELETE FROM type_meal WHERE id = 3"_s);
    EXPECT_FALSE(save(edit).saved);
    EXPECT_EQ(env.prompt().messageTexts().last(), RowLockedText);
    EXPECT_TRUE(edit.CardReadOnly);
}

TEST_F(SaveServiceTest, ARowHeldByAnotherConnectionIsAnotherUsersEdit)
{
    // The file shared by two users: the other one is writing.
    Session& session = env.session();
    // The fixture's connection is closed first, and the file is then opened without exclusive
    // access, so that a second connection can work on it at the same time.
    session.CurrentDatabase.reset();
    session.CurrentDatabase = Database::open(session.DatabasePath, Database::Options { .exclusive = false });
    ASSERT_TRUE(session.CurrentDatabase);
    // The fixture's own queries go through db, which has to point to the new connection, as the
    // old one is closed.
    db = session.db();
    const auto other = Database::open(session.DatabasePath, Database::Options { .exclusive = false });
    // BEGIN IMMEDIATE takes the write lock at once without changing anything. Reading stays
    // possible, so the card below still loads and the conflict comes up only when it is saved.
    ASSERT_TRUE(other && Sql::execute(*other, u"BEGIN IMMEDIATE"_s));
    CardModel fresh = load(WindowState::DishCategories);
    fresh.setValue(0, u"Салаты"_s);
    EXPECT_FALSE(save(fresh).saved);
    const QStringList texts = env.prompt().messageTexts();
    // Asserted because the next line reads the last but one entry, which would lie outside a
    // shorter list.
    ASSERT_GE(texts.size(), 2);
    // The reason comes first, under 5, SQLite's code for a busy database; the message that the row
    // is held by another user follows it.
    EXPECT_EQ(texts[texts.size() - 2], SaveErrorText(u"5"_s, u"база данных занята другой программой"_s));
    EXPECT_EQ(texts.last(), RowLockedText);
    EXPECT_TRUE(fresh.CardReadOnly);
    // Gives the lock back, so the other connection does not hold the file beyond the test.
    EXPECT_TRUE(Sql::execute(*other, u"ROLLBACK"_s));
}

// Writing the row for want of space on the disk: said in Russian, and the card saved once there is room.
TEST_F(SaveServiceTest, AFullDiskIsToldAndTheCardIsSavedOnceThereIsRoom)
{
    // The file may not grow by a page: a long note needs pages of its own.
    exec(u"VACUUM"_s);
    exec(u"PRAGMA max_page_count = "_s + value(u"PRAGMA page_count"_s).toString());
    CardModel m = load(WindowState::Suppliers);
    m.setValue(0, u"Хлебозавод"_s);
    // Each of these letters takes two bytes in UTF-8, some 40000 bytes together, far more than the
    // space left over in existing pages.
    m.setValue(5, QString(20000, u'я'));
    EXPECT_FALSE(save(m).saved);
    // The whole list is compared: one message with 13, SQLite's code for a full database, and no
    // word about another user, since the card must stay editable here.
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { SaveErrorText(u"13"_s, u"на диске нет свободного места"_s) });
    EXPECT_FALSE(m.CardReadOnly);
    EXPECT_TRUE(m.CardChanged);
    EXPECT_EQ(count(u"supplier"_s), 0);

    // Lifting the cap stands for disk space becoming free again.
    exec(u"PRAGMA max_page_count = 1073741823"_s);
    // The same card is saved once more without retyping, so the failed try must have left both its
    // values and its changed state in place.
    ASSERT_TRUE(save(m).saved) << lastMessage().toStdString();
    // For text, length() counts characters and not bytes, so the full note gives 20000.
    EXPECT_EQ(value(u"SELECT length(notes) FROM supplier"_s).toInt(), 20000);
}

TEST_F(SaveServiceTest, EditWritesTheChangedFieldsOnly)
{
    exec(u"INSERT INTO supplier (id, sname, phone, notes) VALUES (4, 'Молокозавод', '111', 'старое')"_s);
    // From here on the card holds the phone 111. Were the save to write all of its fields, it
    // would put this old number back over the other user's 222.
    CardModel m = load(WindowState::Suppliers, 4);
    // Another user changes the phone meanwhile; this card changes only the notes.
    exec(u"UPDATE supplier SET phone = '222' WHERE id = 4"_s);
    m.setValue(5, u"новое"_s);
    const SaveOutcome out = save(m);
    ASSERT_TRUE(out.saved) << lastMessage().toStdString();
    EXPECT_EQ(out.result.RecordId, 4);
    EXPECT_EQ(value(u"SELECT notes FROM supplier WHERE id = 4"_s).toString(), u"новое"_s);
    EXPECT_EQ(value(u"SELECT phone FROM supplier WHERE id = 4"_s).toString(), u"222"_s);
}

TEST_F(SaveServiceTest, NumbersDatesAndKeysAreStoredInTheirForms)
{
    stockFixture();
    // The stored lot has no unit, so the unit key found after the save can only come from the
    // choice on the card.
    exec(u"INSERT INTO storage (id, id_product, quantity, cost, status, date_realization, date_izg) "
         "VALUES (1, 5, 3, 12.5, -1, '2026-12-20', NULL)"_s);
    CardModel m = load(WindowState::StockLots, 1);
    fillLot(m);
    // Overrides the quantity of 3 set by fillLot(); the comma must have become a decimal point in
    // the stored number.
    m.setValue(2, u"4,25"_s);
    ASSERT_TRUE(save(m).saved) << lastMessage().toStdString();
    EXPECT_DOUBLE_EQ(value(u"SELECT quantity FROM storage WHERE id = 1"_s).toDouble(), 4.25);
    // A quantity handed over as text with a comma would stay text in SQLite, and sums over the
    // column would go wrong.
    EXPECT_EQ(value(u"SELECT typeof(quantity) FROM storage WHERE id = 1"_s).toString(), u"real"_s);
    // The key of the chosen unit is stored and not its position in the list.
    EXPECT_EQ(value(u"SELECT id_ed_izmer FROM storage WHERE id = 1"_s).toLongLong(), 7);
    // Dates are kept as text with year, month and day in this order, so comparing the texts
    // compares the dates.
    EXPECT_EQ(value(u"SELECT date_realization FROM storage WHERE id = 1"_s).toString(), u"2027-01-02"_s);
    // The untouched empty date stays empty.
    EXPECT_TRUE(value(u"SELECT date_izg FROM storage WHERE id = 1"_s).isNull());
}

TEST_F(SaveServiceTest, NewLinesBelongToTheirDocument)
{
    exec(u"INSERT INTO eating (id, ename) VALUES (2, 'Обед')"_s);
    // The fourth argument is the document the card was opened from, here norm 12. The new row has
    // to take it as its parent, although no field of the card shows it.
    CardModel meal = load(WindowState::NormLines, 0, false, 12);
    choose(meal, 0, 2);
    meal.setValue(1, u"0,4"_s);
    const SaveOutcome out = save(meal);
    ASSERT_TRUE(out.saved) << lastMessage().toStdString();
    EXPECT_EQ(value(u"SELECT id_norms FROM norms_point WHERE IDNP = ?"_s, { out.result.RecordId }).toInt(), 12);

    // A lot inside a receipt names the receipt and is no opening lot; outside one it is.
    stockFixture();
    // The same lot card is opened once from receipt 8 and once from none, and the document alone
    // decides about link and status.
    for (const qint64 receipt : { qint64(8), qint64(0) }) {
        CardModel lot = load(WindowState::StockLots, 0, false, receipt);
        fillLot(lot);
        const SaveOutcome saved = save(lot);
        ASSERT_TRUE(saved.saved) << lastMessage().toStdString();
        const qint64 id = saved.result.RecordId;
        EXPECT_EQ(value(u"SELECT id_receipt FROM storage WHERE id = ?"_s, { id }).toLongLong(), receipt);
        // Status -1 marks the opening lot and 0 a lot that belongs to a receipt.
        EXPECT_EQ(value(u"SELECT status FROM storage WHERE id = ?"_s, { id }).toInt(), receipt ? 0 : -1);
        // The sum of a lot is not stored.
        EXPECT_TRUE(value(u"SELECT sum FROM storage WHERE id = ?"_s, { id }).isNull());
    }
}

// Normally an unchanged edit writes nothing; an opening lot whose entry date is missing is the
// exception checked here.
TEST_F(SaveServiceTest, AnOpeningLotWithoutEntryDateIsWrittenUnchanged)
{
    stockFixture();
    // Apart from the key, the two lots differ only in rddate, so a different outcome can be put
    // down to that column alone.
    exec(u"INSERT INTO storage (id, status, id_product, id_ed_izmer, quantity, cost, date_realization, IDSS, rddate) "
         "VALUES (1, -1, 5, 7, 3, 10, '2027-01-01', 1, NULL), (2, -1, 5, 7, 3, 10, '2027-01-01', 1, '2026-01-01')"_s);
    exec(u"CREATE TABLE touched (id INTEGER)"_s);
    // Logs the key of each updated lot. An update that leaves all values as they were is thus
    // noticed too, which comparing the columns would miss.
    exec(u"CREATE TRIGGER note_update AFTER UPDATE ON storage BEGIN INSERT INTO touched VALUES (new.id); END"_s);
    for (const qint64 id : { qint64(1), qint64(2) }) {
        CardModel m = load(WindowState::StockLots, id);
        ASSERT_TRUE(save(m).saved) << lastMessage().toStdString();
    }
    // Lot 1, without the date, was written although nothing was typed; lot 2 was closed without an
    // update.
    EXPECT_EQ(value(u"SELECT group_concat(id) FROM touched"_s).toString(), u"1"_s);
}

TEST_F(SaveServiceTest, RecipeWeightsAreStoredPer100GramsOfOutput)
{
    exec(u"INSERT INTO card_recipes (id, cname) VALUES (1, 'Каша')"_s);
    exec(u"INSERT INTO products (id, pname) VALUES (5, 'Пшено')"_s);
    // The row holds each weight twice: as typed for 250 g of output in brutto2 and netto2, and
    // converted to 100 g in brutto and netto, where 25 × 100 / 250 = 10 and 20 × 100 / 250 = 8.
    exec(u"INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, brutto2, netto2, vih_kol, isCard, "
         "isComment, isVariant) VALUES (1, 1, 5, 10, 8, 25, 20, 250, 0, 0, 0)"_s);
    CardModel m = load(WindowState::Recipes, 1);
    // Confirms the output of 250 g on which the expected numbers below are based.
    ASSERT_EQ(m.fields[0].value.toString(), u"250"_s);
    m.setValue(4, u"12,5"_s);
    m.setValue(5, u"0,01"_s);
    // A changed weight makes the save ask whether to recount the nutrition values; No keeps the
    // test to the weights.
    env.prompt().answer(Prompt::Answer::No, u"Пересчитать пищевую ценность"_s);
    ASSERT_TRUE(save(m).saved) << lastMessage().toStdString();
    // 12,5 × 100 / 250 = 5, while brutto2 keeps the 12,5 that was typed.
    EXPECT_DOUBLE_EQ(value(u"SELECT brutto FROM recipes WHERE id = 1"_s).toDouble(), 5);
    EXPECT_DOUBLE_EQ(value(u"SELECT brutto2 FROM recipes WHERE id = 1"_s).toDouble(), 12.5);
    // 0,01 for 250 g rounds to nothing with two decimals: four are kept.
    EXPECT_DOUBLE_EQ(value(u"SELECT netto FROM recipes WHERE id = 1"_s).toDouble(), 0.004);
}

// A recipe line's weight past any kitchen's and a lot's date outside the program's years are refused at
// entry, naming the limit; at the limits they are stored. A date an older file holds is kept as it is.
TEST_F(SaveServiceTest, WeightsAndDatesPastTheirLimitsAreRefusedNamingThem)
{
    exec(u"INSERT INTO card_recipes (id, cname) VALUES (1, 'Каша')"_s);
    exec(u"INSERT INTO products (id, pname) VALUES (6, 'Пшено')"_s);
    // With an output of 100 g the converted weight equals the typed one, so the limit can be read
    // back from brutto unchanged.
    exec(u"INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, brutto2, netto2, vih_kol, isCard, "
         "isComment, isVariant) VALUES (1, 1, 6, 10, 8, 10, 8, 100, 0, 0, 0)"_s);
    // The limit is inclusive: 100000 is stored, and half a gram more is refused. The stored case
    // stands last, as the check after the loop reads the row it leaves.
    const struct {
        int field;
        const char16_t* typed;
        const char16_t* refusal; // empty: stored
    } weights[] = {
        { 4, u"1000000000000000000000000000000",
            u"Значение \"1000000000000000000000000000000\" поля \"Брутто\" больше 100 000 г (100 кг): такого "
            u"веса в одной строке рецептуры не бывает. Измените введенное значение." },
        { 5, u"100000,5",
            u"Значение \"100000,5\" поля \"Нетто\" больше 100 000 г (100 кг): такого веса в одной "
            u"строке рецептуры не бывает. Измените введенное значение." },
        { 4, u"100000", u"" },
    };
    for (const auto& c : weights) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        env.prompt().messages.clear();
        CardModel m = load(WindowState::Recipes, 1);
        m.setValue(c.field, typed);
        // Only a save that gets past the checks asks the question. An answer prepared for a
        // refused case would be left waiting for a later one.
        if (QString::fromUtf16(c.refusal).isEmpty())
            env.prompt().answer(Prompt::Answer::No, u"Пересчитать пищевую ценность"_s);
        const SaveOutcome out = save(m);
        EXPECT_EQ(out.saved, QString::fromUtf16(c.refusal).isEmpty());
        if (!out.saved) {
            EXPECT_EQ(lastMessage(), QString::fromUtf16(c.refusal));
            EXPECT_EQ(out.focusField, c.field);
        }
    }
    EXPECT_DOUBLE_EQ(value(u"SELECT brutto FROM recipes WHERE id = 1"_s).toDouble(), 100000);

    stockFixture();
    // A production date is never later than the sale-by date: the first case sets both.
    const struct {
        // The last accepted day, 31 December 2099, is itself stored. The flag produced tells that
        // the production date in field 7 is set as well, and the message and the focus then belong
        // to that field and not to the sale-by date in field 8.
        QDate date;
        bool produced;
        const char16_t* refusal;
        int focus;
    } dates[] = {
        { QDate(1, 1, 1), true,
            u"Дата \"01.01.0001\" поля \"Дата выработки\" вне допустимых пределов: программа принимает даты с "
            u"01.01.1990 по 31.12.2099. Измените введенное значение.",
            7 },
        { QDate(9999, 12, 31), false,
            u"Дата \"31.12.9999\" поля \"Реализовать до\" вне допустимых пределов: программа принимает даты с "
            u"01.01.1990 по 31.12.2099. Измените введенное значение.",
            8 },
        { QDate(2099, 12, 31), false, u"", 8 },
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.date.toString().toStdString());
        env.prompt().messages.clear();
        CardModel m = load(WindowState::StockLots);
        fillLot(m);
        // Written after fillLot(), which has already put a valid sale-by date into the same field.
        m.setValue(8, c.date);
        if (c.produced)
            m.setValue(7, c.date);
        const qint64 lots = count(u"storage"_s);
        const SaveOutcome out = save(m);
        EXPECT_EQ(out.saved, QString::fromUtf16(c.refusal).isEmpty());
        if (!out.saved) {
            EXPECT_EQ(lastMessage(), QString::fromUtf16(c.refusal));
            EXPECT_EQ(out.focusField, c.focus);
            EXPECT_EQ(count(u"storage"_s), lots);
        }
    }
    // Inserted with SQL, past the check at entry, as a date that could not be typed today.
    exec(u"INSERT INTO storage (id, id_product, id_ed_izmer, quantity, cost, status, IDSS, date_realization) "
         "VALUES (50, 5, 7, 3, 12.5, -1, 1, '9999-12-31')"_s);
    CardModel kept = load(WindowState::StockLots, 50);
    // Only the quantity is touched. The limits apply to a date that is entered, so the old one
    // neither blocks the save nor gets changed.
    kept.setValue(2, u"4"_s);
    ASSERT_TRUE(save(kept).saved) << lastMessage().toStdString();
    EXPECT_EQ(value(u"SELECT date_realization FROM storage WHERE id = 50"_s).toString(), u"9999-12-31"_s);
}

TEST_F(SaveServiceTest, VitaminJournalRowNamesAVitaminOrAProductAtEverySave)
{
    // Vitamin and product deliberately share the key 3, so the key alone does not tell which of
    // the two a journal row names.
    exec(u"INSERT INTO vitamin (id, vname, shname) VALUES (3, 'Аскорбиновая кислота', 'C')"_s);
    exec(u"INSERT INTO products (id, pname) VALUES (3, 'Шиповник')"_s);
    exec(u"INSERT INTO card_recipes (id, cname) VALUES (1, 'Компот')"_s);
    // The row starts with pro at -1, which makes its key 3 that of the product.
    exec(u"INSERT INTO vitamin_report (id, id_vitamin, id_cards_recipes, vdate, time1, time2, quantity_eatings, "
         "quantity_vita, pro) VALUES (1, 3, 1, '2026-12-13', '08:00:00', '09:00:00', 10, 1.5, -1)"_s);
    CardModel m = load(WindowState::VitaminJournal, 1);
    // The vitamin C is chosen (it shares its key with the product); only the notes change.
    ASSERT_TRUE(m.selectKey(1, 3, true, false, ItemKind::Vitamin));
    // Makes an ordinary edit out of it: the mark has to be written according to the chosen item
    // even though the user only typed a note.
    m.setValue(8, u"заметка"_s);
    ASSERT_TRUE(save(m).saved) << lastMessage().toStdString();
    // 0 says that the key is now that of a vitamin. Had the old -1 stayed, the row would still
    // name the product with the same key.
    EXPECT_EQ(value(u"SELECT pro FROM vitamin_report WHERE id = 1"_s).toInt(), 0);
}

TEST_F(SaveServiceTest, KeptListChoicesGoBackToTheOpener)
{
    exec(u"INSERT INTO products (id, pname, id_product_group) VALUES (5, 'Молоко', 1)"_s);
    exec(u"INSERT INTO vitamin (id, vname, shname) VALUES (2, 'Кальций', 'Ca')"_s);
    // The request is built by hand because load() has no parameter for the preset.
    CardRequest r;
    r.CurrentWindowState = WindowState::VitaminContents;
    r.PresetRecipeRow = 5;
    CardModel m;
    ASSERT_EQ(LoadCard(env.session(), r, m), CardLoadStatus::Loaded);
    choose(m, 0, 5);
    choose(m, 1, 2);
    m.setValue(2, u"120"_s);
    const SaveOutcome out = save(m);
    ASSERT_TRUE(out.saved) << lastMessage().toStdString();
    // The keys of the two lists come back as presets, product 5 and vitamin 2, so the opener can
    // offer them on the next new card. PresetDish carries the vitamin in this mode.
    EXPECT_EQ(out.result.PresetRecipeRow, 5);
    EXPECT_EQ(out.result.PresetDish, 2);
    EXPECT_FALSE(out.result.PresetIndex.has_value());
    EXPECT_EQ(value(u"SELECT quantity FROM vitamin_quantity WHERE id = ?"_s, { out.result.RecordId }).toInt(), 120);
}

// The tax number is ten digits kept as text: Moscow's are above what a 32-bit number holds, and
// some regions' begin with a zero.
TEST_F(SaveServiceTest, TheTaxNumberKeepsItsTenDigits)
{
    exec(u"INSERT INTO inf (idlu) VALUES (1)"_s);
    // The refused texts with a letter and with a sign are also ten characters long, so counting
    // characters would not be enough: each one has to be a digit. 7701234560 is beyond 2147483647,
    // and as a number 0105012345 would lose its zero.
    const struct {
        const char* name;
        QString typed;
        QString stored; // empty: refused
    } cases[] {
        { "above 2^31", u"7701234560"_s, u"7701234560"_s },
        { "leading zero", u"0105012345"_s, u"0105012345"_s },
        { "a letter", u"77012345a0"_s, {} },
        { "a sign", u"-701234560"_s, {} },
        // Warned of when the box is left, and so never saved.
        { "forty digits", QString(40, u'1'), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the result of the case before. A refused number then leaves NULL, which reads as
        // an empty text and so equals the empty expectation.
        exec(u"UPDATE inf SET inn = NULL"_s);
        CardModel org = load(WindowState::Organisation, 1);
        org.setValue(4, c.typed);
        const bool saved = save(org).saved;
        EXPECT_EQ(saved, !c.stored.isEmpty()) << lastMessage().toStdString();
        EXPECT_EQ(value(u"SELECT inn FROM inf WHERE idlu = 1"_s).toString(), c.stored);
        if (!saved) {
            EXPECT_EQ(lastMessage(),
                u"Значение \""_s + c.typed + u"\" поля \"ИНН\" не корректно. Измените введенное значение."_s);
        }
    }
}

// Money keeps to the money limit: a fixed planned cost past it, or a number its column cannot hold, is
// refused with the range, and nothing is written.
TEST_F(SaveServiceTest, AFixedPlannedCostKeepsToTheMoneyLimit)
{
    exec(u"INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Взрослые', 'В', -1)"_s);
    const QString limit = u" не корректно: больше 100000000000. Введите число от 0 до 100000000000."_s;
    // The limit itself, 100000000000, is accepted and one more is refused. The number of forty
    // digits gets the same message with the same limit, not one about the column.
    const struct {
        QString typed;
        QString refusal; // empty: stored
    } cases[] = {
        { u"150,5"_s, QString() },
        { u"100000000000"_s, QString() },
        { u"100000000001"_s, u"Значение \"100000000001\" поля \"Плановая стоимость, \""_s + limit },
        { QString(40, u'1'), u"Значение \""_s + QString(40, u'1') + u"\" поля \"Плановая стоимость, \""_s + limit },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // All cases use the same eaters and the same date, so a cost left over would be refused as
        // a second one for that day.
        exec(u"DELETE FROM PLSTOIM"_s);
        env.prompt().messages.clear();
        CardModel m = load(WindowState::FixedPlannedCosts);
        choose(m, 0, 1);
        m.setValue(1, QDate(2026, 12, 1));
        m.setValue(2, c.typed);
        const SaveOutcome out = save(m);
        EXPECT_EQ(out.saved, c.refusal.isEmpty()) << lastMessage().toStdString();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(lastMessage(), c.refusal);
        }
        EXPECT_EQ(count(u"PLSTOIM"_s), c.refusal.isEmpty() ? 1 : 0);
    }
}

// The sum with tax the lot card computes is money held to the money cap as a typed sum is: past it the
// card is refused with the reason and no lot is stored; within it the sum with tax of the kopeck sum is.
TEST_F(SaveServiceTest, AComputedSumWithTaxKeepsToTheMoneyCap)
{
    stockFixture();
    // Tax is switched on with a rate of 20 per cent; the loop sets the rate again for each case.
    exec(u"INSERT INTO inf (idlu, NDS, NDS_PR) VALUES (1, -1, 20)"_s);
    const QString caption = u"Сумма с НДС, "_s;
    // Quotes the computed sum and advises a smaller quantity or price, since the user never typed
    // the sum itself.
    const auto past = [&](const QString& sum) {
        return u"Значение "_s + sum + u" поля \""_s + caption
            + u"\" не корректно: больше 100000000000. Уменьшите количество или цену."_s;
    };
    // The plain sum is rounded to kopecks before the tax is added: 2,5 × 10,01 = 25,025 becomes
    // 25,03, and 25,03 × 1,2 = 30,036 is stored as 30,04. Without the first rounding it would be
    // 30,03. 83333333333 × 1,2 stays just below the cap, whereas 99999999999 is allowed as a price
    // but passes the cap once the tax is on it.
    const struct {
        const char* rate; // the organisation's
        QString quantity;
        QString price;
        std::optional<double> stored; // none: refused with `refusal`
        QString refusal;
    } cases[] = {
        { "20", u"2,5"_s, u"10,01"_s, 30.04, {} },
        { "20", u"1"_s, u"83333333333"_s, 99999999999.6, {} },
        { "20", u"1"_s, u"99999999999"_s, std::nullopt, past(u"119999999998,8"_s) },
        { "20", u"1"_s, u"100000000000"_s, std::nullopt, past(u"120000000000"_s) },
        { "100", u"1"_s, u"99999999999"_s, std::nullopt, past(u"199999999998"_s) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity.toStdString() + " x " + c.price.toStdString() + " at " + c.rate);
        exec(u"DELETE FROM storage"_s);
        exec(u"UPDATE inf SET NDS_PR = "_s + QLatin1String(c.rate));
        env.prompt().messages.clear();
        CardModel m = load(WindowState::StockLots);
        fillLot(m);
        // Typed as the window forwards it: the price's leave recounts the sum and the sum with tax.
        m.setValue(2, c.quantity);
        // setValue() alone does not recount; the event for leaving the field does. Its result is
        // of no interest here and is dropped openly.
        static_cast<void>(FieldEvents::textLeft(env.session(), m, 2));
        m.setValue(3, c.price);
        static_cast<void>(FieldEvents::textLeft(env.session(), m, 3));
        const SaveOutcome out = save(m);
        if (!c.stored) {
            EXPECT_FALSE(out.saved);
            EXPECT_EQ(lastMessage(), c.refusal);
            // The computed sum cannot be corrected by typing, so the focus goes to the quantity,
            // one of the two values the message tells to reduce.
            EXPECT_EQ(out.focusField, 2);
            EXPECT_EQ(count(u"storage"_s), 0);
            continue;
        }
        ASSERT_TRUE(out.saved) << lastMessage().toStdString();
        EXPECT_DOUBLE_EQ(value(u"SELECT sum_NDS FROM storage"_s).toDouble(), *c.stored);
    }
}

TEST_F(SaveServiceTest, UsersAndOrganisationNeedASignedInAdministrator)
{
    exec(u"INSERT INTO inf (idlu, inn) VALUES (1, '1234567890')"_s);
    // A database without an administrator is being set up: its organisation card may be filled.
    CardModel first = load(WindowState::Organisation, 1);
    // No administrator has been inserted yet, which is the state in which this card may be saved
    // without signing in.
    first.setValue(0, u"Больница"_s);
    EXPECT_TRUE(save(first).saved) << lastMessage().toStdString();

    // Once an administrator exists, nobody signed in may not.
    exec(u"INSERT INTO users (naim, role) VALUES ('Администратор', 0)"_s);
    CardModel org = load(WindowState::Organisation, 1);
    org.setValue(0, u"Санаторий"_s);
    EXPECT_FALSE(save(org).saved);
    EXPECT_EQ(lastMessage(), u"Сохранять эти данные может только администратор."_s);

    CardModel user = load(WindowState::Users);
    // This one card is used for three refused saves or checks of rights and password and then for
    // the accepted save, so each refusal has to leave it usable.
    user.setValue(0, u"Борис"_s);
    choose(user, 1, 1);
    user.setValue(2, u"тайна"_s);
    user.setValue(3, u"тайна"_s);
    // Signed in, but not with role 0, the one the administrator was inserted with above.
    env.session().signIn.SignedInUserRole = 1;
    EXPECT_FALSE(save(user).saved);
    EXPECT_EQ(count(u"users"_s), 1);

    env.session().signIn.SignedInUserRole = 0;
    // With the rights in order the passwords are compared next. They differ by one character, and
    // the focus goes to the confirmation in field 3.
    user.setValue(3, u"тайна!"_s);
    const SaveOutcome mismatch = save(user);
    EXPECT_FALSE(mismatch.saved);
    EXPECT_EQ(lastMessage(), u"Пароль и подтверждение пароля не совпадают."_s);
    EXPECT_EQ(mismatch.focusField, 3);

    user.setValue(3, u"тайна"_s);
    const SaveOutcome out = save(user);
    ASSERT_TRUE(out.saved) << lastMessage().toStdString();
    const QString stored = value(u"SELECT PSSW FROM users WHERE IDU = ?"_s, { out.result.RecordId }).toString();
    // The column does not hold the password itself, so it is tested with the matching function,
    // and the line below makes sure the typed text is not contained in it.
    EXPECT_TRUE(ProgramPassword::matches(stored, u"тайна"_s));
    EXPECT_FALSE(stored.contains(u"тайна"_s));

    // Editing the user without typing a password keeps the stored one.
    CardModel edit = load(WindowState::Users, out.result.RecordId);
    // Fields 2 and 3 stay untouched. Leaving them empty must not be taken for an empty new
    // password, so the stored text is compared as a whole.
    edit.setValue(4, u"заметка"_s);
    ASSERT_TRUE(save(edit).saved);
    EXPECT_EQ(value(u"SELECT PSSW FROM users WHERE IDU = ?"_s, { out.result.RecordId }).toString(), stored);
}

TEST_F(SaveServiceTest, ExactOrIntervalWritesTheActiveFields)
{
    exec(u"INSERT INTO eating (id, ename) VALUES (2, 'Обед')"_s);
    CardModel m = load(WindowState::NutrientDistributionShares);
    choose(m, 0, 2);
    // Neither status field is touched: a new card starts on the exact value, so field 2 is the
    // active one and its number goes to proz1 with status 0.
    m.setValue(2, u"30"_s);
    const SaveOutcome out = save(m);
    ASSERT_TRUE(out.saved) << lastMessage().toStdString();
    EXPECT_EQ(value(u"SELECT proz1 FROM rasps_call WHERE idrc = ?"_s, { out.result.RecordId }).toInt(), 30);
    EXPECT_EQ(value(u"SELECT status FROM rasps_call WHERE idrc = ?"_s, { out.result.RecordId }).toInt(), 0);
}

// The books' own rules.

TEST_F(SaveServiceTest, TheBookOfCurrenciesKeepsOneMainCurrency)
{
    exec(u"INSERT INTO valuta (IDVAL, namev, shnamev, status) VALUES (1, 'Рубль', 'руб.', -1), "
         "(2, 'Доллар', '$', 0)"_s);
    // Lists the keys of all main currencies, so a second one left behind would show up as "1,2"
    // and a missing one as an empty text.
    const auto mains = [&] { return value(u"SELECT group_concat(IDVAL) FROM valuta WHERE status <> 0"_s).toString(); };
    CardModel dollar = load(WindowState::Currencies, 2);
    // Ticking currency 2 has to clear the mark of currency 1 in the same save.
    dollar.setValue(2, true);
    ASSERT_TRUE(save(dollar).saved);
    EXPECT_EQ(mains(), u"2"_s);

    // Unticking the main currency makes the first one main again.
    CardModel untick = load(WindowState::Currencies, 2);
    // The book may not be left without a main currency, so the mark passes to currency 1 when the
    // only one is unticked.
    untick.setValue(2, false);
    ASSERT_TRUE(save(untick).saved);
    EXPECT_EQ(mains(), u"1"_s);

    // A copy of the main currency becomes the only main one.
    CardModel copy = load(WindowState::Currencies, 1, true);
    // The name and short name are changed because the copy is a new row beside its source. The
    // main mark is copied along, and the source has to give it up.
    copy.setValue(0, u"Рубль новый"_s);
    copy.setValue(1, u"р."_s);
    const SaveOutcome copied = save(copy);
    ASSERT_TRUE(copied.saved);
    EXPECT_EQ(mains(), QString::number(copied.result.RecordId));
}

TEST_F(SaveServiceTest, PrintOptionsAreCheckedAndKeptInTheOrganisationRow)
{
    exec(u"INSERT INTO inf (idlu, allPrint, out, vloj, genVloj) VALUES (1, 1, 1, 0, 0)"_s);
    CardModel m = load(WindowState::PrintParameters, 1);
    // Unticks the boxes of both sections. They are checked one after the other, so ticking a box
    // in the first brings up the message about the second.
    for (int i : { 1, 2, 3, 5, 6 })
        m.setValue(i, false);
    EXPECT_FALSE(save(m).saved);
    EXPECT_EQ(lastMessage(), u"Необходимо выбрать параметр печати в разделе \"Печатать:\"!"_s);
    m.setValue(3, true);
    EXPECT_FALSE(save(m).saved);
    EXPECT_EQ(lastMessage(), u"Необходимо выбрать параметр печати в разделе \"Рассчитывать:\"!"_s);
    m.setValue(6, true);
    m.setValue(9, true);
    const SaveOutcome out = save(m);
    ASSERT_TRUE(out.saved) << lastMessage().toStdString();
    EXPECT_TRUE(out.result.DialogResult);
    // The boxes of a section are stored as one number: the third box of the first section gives 3
    // and the second box of the other gives 2. The single tick of field 9 is stored as -1.
    EXPECT_EQ(value(u"SELECT allPrint FROM inf"_s).toInt(), 3);
    EXPECT_EQ(value(u"SELECT out FROM inf"_s).toInt(), 2);
    EXPECT_EQ(value(u"SELECT genVloj FROM inf"_s).toInt(), -1);

    // The first box wins; the short card leaves the other options alone.
    CardModel brief = load(WindowState::PrintParametersCopy, 1);
    // Boxes 1 and 3 are ticked together, and the stored 1 shows which of them counts. The value 2
    // in out is still that of the first card.
    brief.setValue(1, true);
    brief.setValue(3, true);
    ASSERT_TRUE(save(brief).saved);
    EXPECT_EQ(value(u"SELECT allPrint FROM inf"_s).toInt(), 1);
    EXPECT_EQ(value(u"SELECT out FROM inf"_s).toInt(), 2);
}

TEST_F(SaveServiceTest, TheFindCardKeepsItsPatternAndOptions)
{
    // Built by hand because load() cannot pass the index of the table to be searched.
    CardRequest r;
    r.CurrentWindowState = WindowState::Search;
    r.SearchTableIndex = 12;
    CardModel m;
    ASSERT_EQ(LoadCard(env.session(), r, m), CardLoadStatus::Loaded);
    // Typed text without a chosen item, as when a new pattern is entered in the box.
    m.fields[0].typedText = u"мол"_s;
    m.setValue(5, true);
    const SaveOutcome out = save(m);
    ASSERT_TRUE(out.saved) << lastMessage().toStdString();
    // The find card leaves the result alone and writes nothing.
    EXPECT_FALSE(out.result.DialogResult);
    // A reference into the session, so the check at the end of the test sees the pattern of the
    // later saves without fetching it again.
    const FindState& f = env.session().search.Find;
    EXPECT_EQ(f.FindPattern, u"мол"_s);
    EXPECT_TRUE(f.FindAllSections);
    EXPECT_FALSE(f.FindDirection);
    EXPECT_EQ(env.session().search.FindTableIndex, 12);

    // A pattern is listed once; one that differs in letter case is another pattern.
    for (const QString& pattern : { u"мол"_s, u"Мол"_s }) {
        // -1 means that no item is chosen, so the typed text and not an earlier choice decides.
        m.fields[0].value = -1;
        m.fields[0].typedText = pattern;
        ASSERT_TRUE(save(m).saved) << lastMessage().toStdString();
    }
    // The first pattern was saved twice, before the loop and in it, and is listed once. The
    // capitalised one comes second.
    ASSERT_EQ(m.fields[0].items.size(), 2);
    EXPECT_EQ(m.fields[0].items[1].text, u"Мол"_s);
    EXPECT_EQ(f.FindPattern, u"Мол"_s);
}

// A list field may hold text without a choice when OK is pressed. The save first turns it into a
// choice, and only then does the check for a required list look at it.
TEST_F(SaveServiceTest, ATypedListEntryIsCompletedBeforeTheChecks)
{
    exec(u"INSERT INTO products (id, pname, id_product_group) VALUES (5, 'Молоко', 1), (6, 'Масло', 1)"_s);
    exec(u"INSERT INTO vitamin (id, vname, shname) VALUES (2, 'Кальций', 'Ca')"_s);
    CardModel m = load(WindowState::VitaminContents);
    // The beginning of a name is enough, whatever its case: it fits product 6 and not product 5,
    // which shares just the first letter.
    m.fields[0].typedText = u"мас"_s;
    choose(m, 1, 2);
    m.setValue(2, u"1"_s);
    const SaveOutcome out = save(m);
    ASSERT_TRUE(out.saved) << lastMessage().toStdString();
    EXPECT_EQ(value(u"SELECT id_product FROM vitamin_quantity WHERE id = ?"_s, { out.result.RecordId }).toInt(), 6);

    CardModel unknown = load(WindowState::VitaminContents);
    // No product begins like this, so nothing is chosen and the save ends with the ordinary
    // message about a required list; the text is not taken as a new product.
    unknown.fields[0].typedText = u"хлеб"_s;
    choose(unknown, 1, 2);
    unknown.setValue(2, u"1"_s);
    EXPECT_FALSE(save(unknown).saved);
    EXPECT_EQ(lastMessage(), u"Необходимо обязательно выбрать строку в списке \"Продукт\"."_s);
}

} // namespace
