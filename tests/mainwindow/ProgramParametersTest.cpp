// The program parameters: what the dialog shows, what OK writes, and the ciphered password.
#include "mainwindow/ProgramParameters.h"
#include "secrets/Secrets.h"
#include "secrets/TextCipher.h"
#include "sql/Database.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so a test starts from its own
// environment and database and may change settings and rows without restoring them.
struct Parameters : ::testing::Test {
    TestEnvironment env;
    // Not owned here: it points at the database that env created, and is null until SetUp has run.
    Database* db = nullptr;

    void SetUp() override
    {
        db = &env.createDatabase();
        // Tells SaveParameters that there is a database to write. With the flag off it writes only
        // what is kept in the settings file and returns databaseWritten false, as
        // WithoutADatabaseOnlyTheAccountIsWritten shows.
        env.session().databaseLife.NewDatabaseCreated = true;
    }
    // Values that pass the checks.
    static ParameterValues valid()
    {
        // A save with an update address is refused unless login and password are filled in, so the
        // three are set together. Every other field keeps the default of ParameterValues, not the
        // stored value: a test that must preserve what INF holds starts from LoadParameters
        // instead.
        ParameterValues v;
        v.updateServer = "https://obnovlenie.example/";
        v.login = "kuhnya";
        v.password = "секрет-42";
        return v;
    }
    // Reads one column of INF without a WHERE, which relies on the table holding a single row. The
    // name goes into the statement as text because a column name cannot be bound, and it is quoted
    // because a name such as 5week starts with a digit.
    QVariant inf(const char* column)
    {
        return LookupValue(db, QStringLiteral("SELECT \"%1\" AS v FROM INF").arg(column), "v").value();
    }
};

// Each round loads what the rounds before it saved, applies one change, saves and loads again. The
// changes therefore pile up in the database and the settings, which is why the checks after the
// loop still find the week, rate and rounding of earlier rounds.
TEST_F(Parameters, EverySwitchRoundTrips)
{
    // Each switch on its own, then all at once: what is saved is what the dialog shows next time.
    const std::vector<std::pair<const char*, std::function<void(ParameterValues&)>>> changes = {
        { "tipAndtip", [](ParameterValues& v) { v.tipAndtip = !v.tipAndtip; } },
        { "eatings", [](ParameterValues& v) { v.eatings = !v.eatings; } },
        { "norms", [](ParameterValues& v) { v.norms = !v.norms; } },
        { "week", [](ParameterValues& v) { v.week = 2; } },
        { "schab", [](ParameterValues& v) { v.schab = 3; } },
        { "vestSkl and avtSpis",
            [](ParameterValues& v) {
                // The store has to be on for this case: a save with the store off writes AvtSpis
                // itself, so a flipped avtSpis might not come back as given.
                v.vestSkl = true;
                v.avtSpis = !v.avtSpis;
            } },
        { "sezonnost", [](ParameterValues& v) { v.sezonnost = !v.sezonnost; } },
        { "nds",
            [](ParameterValues& v) {
                // The rate is compared as text after loading, so "18,5" must return with its
                // comma, while the column holds the number 18.5.
                v.nds = true;
                v.ndsPercent = "18,5";
            } },
        { "galka", [](ParameterValues& v) { v.galka = !v.galka; } },
        { "tkList", [](ParameterValues& v) { v.tkList = !v.tkList; } },
        { "dopRekvizit", [](ParameterValues& v) { v.dopRekvizit = !v.dopRekvizit; } },
        { "timeout", [](ParameterValues& v) { v.timeout = "90"; } },
        { "chOdin", [](ParameterValues& v) { v.chOdin = !v.chOdin; } },
        { "zapretPlM", [](ParameterValues& v) { v.zapretPlM = !v.zapretPlM; } },
        { "ispAvtRas", [](ParameterValues& v) { v.ispAvtRas = !v.ispAvtRas; } },
        { "printPMSogls", [](ParameterValues& v) { v.printPMSogls = !v.printPMSogls; } },
        { "rounding", [](ParameterValues& v) { v.rounding = "5"; } },
        { "login", [](ParameterValues& v) { v.login = "povar"; } },
        { "updateServer", [](ParameterValues& v) { v.updateServer = "https://obnovlenie.example/"; } },
        { "password", [](ParameterValues& v) { v.password = "другой пароль"; } },
    };
    // std::tie builds tuples of references, so the comparison copies nothing. Both lists must name
    // the same fields in the same order, and a field added to ParameterValues is not compared
    // until it is added to both.
    const auto same = [](const ParameterValues& a, const ParameterValues& b) {
        return std::tie(a.tipAndtip, a.eatings, a.norms, a.week, a.schab, a.vestSkl, a.avtSpis, a.sezonnost, a.nds,
                   a.ndsPercent, a.galka, a.tkList, a.dopRekvizit, a.timeout, a.chOdin, a.zapretPlM, a.ispAvtRas,
                   a.printPMSogls, a.rounding, a.updateServer, a.login, a.password)
            == std::tie(b.tipAndtip, b.eatings, b.norms, b.week, b.schab, b.vestSkl, b.avtSpis, b.sezonnost, b.nds,
                b.ndsPercent, b.galka, b.tkList, b.dopRekvizit, b.timeout, b.chOdin, b.zapretPlM, b.ispAvtRas,
                b.printPMSogls, b.rounding, b.updateServer, b.login, b.password);
    };
    ParameterValues all = LoadParameters(env.session());
    all.login = "kuhnya";
    all.password = "секрет";
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ParameterValues v = LoadParameters(env.session());
        // Login, password and address come from `all`, which receives the same changes as `v`. A
        // round that alters one of them thus hands its new value on: after the "login" round, the
        // later ones save "povar".
        v.login = all.login;
        v.password = all.password;
        v.updateServer = all.updateServer;
        // An empty or zero timeout is stored as 150, so a loaded "0" would come back as "150" and
        // the comparison would fail for a reason unrelated to the switch under test.
        if (v.timeout.isEmpty() || v.timeout == "0")
            v.timeout = "150";
        change(v);
        change(all);
        ASSERT_TRUE(SaveParameters(env.session(), v).saved);
        EXPECT_TRUE(same(LoadParameters(env.session()), v));
    }
    // Neither a refusal nor a notice was shown in any round.
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    EXPECT_EQ(inf("NDS_PR").toDouble(), 18.5);
    EXPECT_EQ(inf("5week").toInt(), 2);
    // The save also updates the running session, so the new rounding applies without a restart.
    EXPECT_EQ(env.session().startup.RoundingDigits, 5);
    EXPECT_EQ(env.settings().text(Settings::Main, "tochOkrugl"), "5");
}

TEST_F(Parameters, ConfirmingUnchangedKeepsAStoredProhibitionAndFixesTheTimeout)
{
    env.settings().setValue(Settings::User, "zapretPlM", "1");
    // Values the dialog cannot show as they are: a timeout of zero, a form code and a week choice
    // that match no entry, and a zero rate.
    ASSERT_TRUE(Sql::execute(*db, "UPDATE INF SET TaimOut = 0, schab = 7, \"5week\" = 7, NDS_PR = 0"));
    ParameterValues v = LoadParameters(env.session());
    EXPECT_TRUE(v.zapretPlM);
    EXPECT_FALSE(v.schab); // no form has code 7
    // A week number outside the choices is shown as the first choice, and a zero rate as an empty
    // box.
    EXPECT_EQ(v.week, 0);
    EXPECT_EQ(v.ndsPercent, "");
    v.login = "kuhnya";
    v.password = "секрет";
    ASSERT_TRUE(SaveParameters(env.session(), v).saved);
    EXPECT_EQ(env.settings().text(Settings::User, "zapretPlM"), "1");
    EXPECT_EQ(inf("TaimOut").toInt(), 150);
    // The two unknown codes end differently. An empty schab means no form was chosen, so the
    // stored 7 is left alone, while week was loaded as 0 and that 0 replaces the 7.
    EXPECT_EQ(inf("schab").toInt(), 7);
    EXPECT_EQ(inf("5week").toInt(), 0);
}

TEST_F(Parameters, StoreOffSwitchesTheAutomaticWriteOffOffAndReportsTheChange)
{
    // Sets the starting point explicitly, since storeChanged and seasonChanged report a difference
    // between what was stored and what is saved. A switch that is on is stored as -1.
    ASSERT_TRUE(Sql::execute(*db, "UPDATE INF SET VestSkl = -1, AvtSpis = 0, Sezonnost = 0"));
    ParameterValues v = LoadParameters(env.session());
    v.login = "kuhnya";
    v.password = "секрет";
    // Saving the values just loaded must report no change, although the save itself goes through.
    const ParametersSaveResult same = SaveParameters(env.session(), v);
    EXPECT_FALSE(same.storeChanged);
    EXPECT_FALSE(same.seasonChanged);
    v.vestSkl = false;
    v.sezonnost = true;
    const ParametersSaveResult changed = SaveParameters(env.session(), v);
    EXPECT_TRUE(changed.storeChanged);
    EXPECT_TRUE(changed.seasonChanged);
    // v.avtSpis still has the value loaded from 0 and was not touched, so the -1 comes from the
    // save: turning the store off makes it write this column itself.
    EXPECT_EQ(inf("AvtSpis").toInt(), -1);
    EXPECT_TRUE(LoadParameters(env.session()).avtSpis);
}

// A day menu keeps the method it was priced by whichever way the store switch goes: its stored item number
// follows the method's place in the new list; the last delivery, which only the store offers, becomes the
// first entry, and the person is told which day menus it was.
TEST_F(Parameters, TheStoreSwitchKeepsEveryDayMenusPriceMethod)
{
    // `stored` is the raw filtr value, where an empty QVariant is written as NULL, and `now` is
    // the method the day menu must have once the store is off.
    struct Case {
        QVariant stored;
        PriceMethod was;
        PriceMethod now;
    };
    // The store must be on before the rows are added, because the same filtr number names a
    // different method depending on whether the list includes the last delivery.
    ASSERT_TRUE(Sql::execute(*db, "UPDATE INF SET VestSkl = -1"));
    // With the store: 0 the last delivery, 1 the planned product prices, 2 the planned card costs; a number
    // of no entry names the first.
    const QList<Case> cases { { 0, PriceMethod::LastDelivery, PriceMethod::PlannedProducts },
        { 1, PriceMethod::PlannedProducts, PriceMethod::PlannedProducts },
        { 2, PriceMethod::PlannedCards, PriceMethod::PlannedCards },
        { QVariant(), PriceMethod::LastDelivery, PriceMethod::PlannedProducts },
        { 7, PriceMethod::LastDelivery, PriceMethod::PlannedProducts } };
    // Row ids in the order of `cases`, so that index i means the same day menu in both lists.
    QList<qint64> menus;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        // Date and number follow from the index, which gives the message its lines: i = 0 is № 1
        // of 10.12.2026, and i = 4 is № 5 of 14.12.2026.
        ASSERT_TRUE(Sql::execute(*db, "INSERT INTO day_menu (ddate, nom, filtr) VALUES (?, ?, ?)",
            { QStringLiteral("2026-12-%1").arg(10 + i), QString::number(i + 1), cases.at(i).stored }));
        menus << Sql::lastInsertId(*db);
    }
    ParameterValues v = LoadParameters(env.session());
    v.vestSkl = false;
    ASSERT_TRUE(SaveParameters(env.session(), v).saved);
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ReadDayMenuPriceMethod(*db, menus.at(i)), cases.at(i).now) << i;
    // One message covers all the affected menus. Three of the five are listed, those stored as 0,
    // NULL and 7, since all three were read as the last delivery; the other two keep their method
    // and are not mentioned.
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages.first().text,
        QStringLiteral("Без складского учета способа расчета стоимости «По последней поставке» нет, поэтому в "
                       "меню на день выбран первый способ из списка:\n"
                       "№ 1 от 10.12.2026: «По плановой цене продуктов» вместо «По последней поставке»\n"
                       "№ 4 от 13.12.2026: «По плановой цене продуктов» вместо «По последней поставке»\n"
                       "№ 5 от 14.12.2026: «По плановой цене продуктов» вместо «По последней поставке»"));
    // Back with the store, each keeps what it now has; nothing is lost, nothing told.
    v.vestSkl = true;
    ASSERT_TRUE(SaveParameters(env.session(), v).saved);
    // Turning the store on again does not bring the last delivery back. The first menu began with
    // item 0, was moved to the planned product prices, and now holds their number in the store's
    // list, 1.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(ReadDayMenuPriceMethod(*db, menus.at(i)), cases.at(i).now) << i;
        EXPECT_EQ(LookupValue(db, "SELECT filtr FROM day_menu WHERE id = ?", "filtr", { menus.at(i) }).value(),
            PriceMethodItem(cases.at(i).now, true))
            << i;
    }
    // Still the one message from the first save.
    EXPECT_EQ(env.prompt().messages.size(), 1);
    // Saved unchanged, the switch moves no day menu.
    ASSERT_TRUE(SaveParameters(env.session(), v).saved);
    // Renumbering has to depend on the switch really changing: shifting the items on an unchanged
    // save would move this menu from the planned card costs to another method.
    EXPECT_EQ(ReadDayMenuPriceMethod(*db, menus.at(2)), PriceMethod::PlannedCards);
}

// OK is all or nothing: a database write refused (on the organisation's row, or on a day menu while the
// store switch keeps their price methods) leaves the settings file, the rounding the running program
// uses and the database as they were.
TEST_F(Parameters, ARefusedDatabaseWriteLeavesEverySettingAsBefore)
{
    ASSERT_TRUE(Sql::execute(*db, "UPDATE INF SET VestSkl = -1"));
    // Item 2 is the planned card costs with the store on. Its number has to change when the store
    // goes off, so the save is bound to update day_menu and meet the trigger there.
    ASSERT_TRUE(Sql::execute(*db, "INSERT INTO day_menu (ddate, nom, filtr) VALUES ('2026-12-10', '1', 2)"));
    ParameterValues first = valid();
    first.vestSkl = true;
    // A successful save first, so that the settings file already holds an account and the later
    // comparison is made against real contents.
    ASSERT_TRUE(SaveParameters(env.session(), first).saved);
    const ParameterValues before = LoadParameters(env.session());
    const int rounding = env.session().startup.RoundingDigits;
    // sync() brings pending changes to the disk before the file is read. Comparing the raw bytes
    // also catches a key that was added or removed, which reading chosen keys would miss.
    const auto settingsFile = [&] {
        env.settings().sync();
        QFile f(env.settings().fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray settingsBefore = settingsFile();
    // quote() turns NULL into the text NULL. Without it a single NULL column would make the whole
    // concatenation NULL and hide the other values.
    const auto everything = [&] {
        return LookupValue(db,
            "SELECT (SELECT group_concat(quote(filtr)) FROM day_menu) || ' ' || "
            "(SELECT quote(VestSkl) || quote(Galka) || quote(NDS_PR) FROM INF) AS v",
            "v")
            .value();
    };
    const QVariant databaseBefore = everything();
    // The two refusals come from different statements of the same save, so whichever of them runs
    // later fails with the other one already done, and that one has to be rolled back.
    for (const char* refused : { "INF", "day_menu" }) {
        SCOPED_TRACE(refused);
        // RAISE(ABORT) fails only the current statement, as a constraint error, and leaves an open
        // transaction open. Undoing the rest is up to SaveParameters, and the constraint error is
        // what the expected message names in brackets.
        ASSERT_TRUE(Sql::execute(*db,
            QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(refused)));
        env.prompt().messages.clear();
        // Values from both the database and the settings file are altered, so that a part written
        // ahead of the refusal would show in one of the comparisons below.
        ParameterValues changed = valid();
        changed.vestSkl = false;
        changed.galka = !before.galka;
        changed.ndsPercent = "10";
        changed.rounding = "5";
        changed.chOdin = !before.chOdin;
        changed.zapretPlM = !before.zapretPlM;
        changed.ispAvtRas = !before.ispAvtRas;
        changed.printPMSogls = !before.printPMSogls;
        changed.updateServer = "https://drugoy.example/";
        changed.login = "drugoy";
        changed.password = "другой";
        EXPECT_FALSE(SaveParameters(env.session(), changed).saved);
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages.first().text,
            "Не удалось сохранить параметры базы данных: изменения не внесены (данные нарушают ограничение базы "
            "данных).");
        // Three places are compared because the save touches three: the settings file, the
        // rounding in the running session and the database.
        EXPECT_EQ(settingsFile(), settingsBefore);
        EXPECT_EQ(env.session().startup.RoundingDigits, rounding);
        EXPECT_EQ(everything(), databaseBefore);
        // Loading again also checks the settings object in memory, which the dialog reads, and not
        // only the file on the disk.
        const ParameterValues after = LoadParameters(env.session());
        EXPECT_EQ(after.rounding, before.rounding);
        EXPECT_EQ(after.chOdin, before.chOdin);
        EXPECT_EQ(after.password, before.password);
        EXPECT_EQ(after.login, before.login);
        // The next round creates a trigger of the same name, which would fail while this one
        // exists.
        ASSERT_TRUE(Sql::execute(*db, "DROP TRIGGER refused"));
    }
}

TEST_F(Parameters, RoundingTextMustBeAWholeNumberFromOneToFive)
{
    const struct {
        const char* typed;
        std::optional<int> digits;
    } cases[] = { { "1", 1 }, { "5", 5 }, { " 3 ", 3 }, { "0", std::nullopt }, { "6", std::nullopt },
        { "2,6", std::nullopt }, { "-1", std::nullopt }, { "три", std::nullopt }, { "", std::nullopt }, { "3,0", 3 },
        { "1e0", std::nullopt }, { "1\u00A0000", std::nullopt } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The parser is checked by itself, then through a whole save, which must accept and refuse
        // the same texts.
        EXPECT_EQ(ProgramParameters::ParseRoundingDigits(c.typed), c.digits);
        env.settings().setValue(Settings::User, "tochOkrugl", "3");
        // An accepted case leaves the login of valid() in the settings. Unless it is removed, the
        // check that a refused save wrote no login would fail on the leftover.
        env.settings().remove(Settings::Main, "Логин");
        env.prompt().messages.clear();
        ParameterValues v = valid();
        v.rounding = c.typed;
        const ParametersSaveResult r = SaveParameters(env.session(), v);
        EXPECT_EQ(r.saved, c.digits.has_value());
        if (c.digits) {
            EXPECT_EQ(env.session().startup.RoundingDigits, *c.digits);
            EXPECT_TRUE(env.prompt().messages.isEmpty());
        } else {
            // Refused before anything is written.
            EXPECT_EQ(
                env.prompt().messageTexts(), QStringList { "Точность округления должна быть целым числом от 1 до 5." });
            // The old rounding stays and the account is not written either, so the rounding is
            // checked before the first setting is stored.
            EXPECT_EQ(env.settings().text(Settings::User, "tochOkrugl"), "3");
            EXPECT_FALSE(env.settings().contains(Settings::Main, "Логин"));
        }
    }
}

// The VAT rate and the timeout are read as every typed number: group spaces are read, and a text
// that is no number of its kind (an exponent, a fraction of seconds, a negative rate) or past its range
// (a rate above 100 %) is refused naming its box and what is wrong, nothing written, rather than stored
// as 0 or as a power of ten.
TEST_F(Parameters, TypedRateAndTimeoutAreStoredAsReadOrRefused)
{
    // Builds the expected refusal for the rate box. The two-argument arg() fills both places in
    // one pass, so a percent sign in the typed text could not be taken for a place marker.
    const auto rate = [](const char* typed, const char* fault) {
        return QStringLiteral("Значение \"%1\" поля \"НДС, %\" не корректно: %2. Введите число от 0 до 100.")
            .arg(QString::fromUtf8(typed), QString::fromUtf8(fault));
    };
    const auto timeout = [](const char* typed, const char* fault) {
        return QStringLiteral(
            "Значение \"%1\" поля \"Таймаут\" не корректно: %2. Введите целое число от 0 до 2147483647.")
            .arg(QString::fromUtf8(typed), QString::fromUtf8(fault));
    };
    // A storedTimeout of 0 can stand for a refusal because no accepted case stores 0: an empty
    // timeout becomes 150. Range is judged apart from form, so forty ones are "больше 100" and not
    // "не число".
    const struct {
        const char* percent;
        const char* timeout;
        double storedPercent; // with storedTimeout 0: refused with `message`
        qint64 storedTimeout;
        QString message;
    } cases[] = {
        { "18,5", "1\u00A0000", 18.5, 1000, {} },
        { "10", "", 10, 150, {} },
        { "100", "90", 100, 90, {} },
        { "1e1", "90", 0, 0, rate("1e1", "не число") },
        { "-5", "90", 0, 0, rate("-5", "меньше 0") },
        { "двадцать", "90", 0, 0, rate("двадцать", "не число") },
        { "1\u00A0000", "90", 0, 0, rate("1\u00A0000", "больше 100") },
        { "1111111111111111111111111111111111111111", "90", 0, 0,
            rate("1111111111111111111111111111111111111111", "больше 100") },
        { "20", "1e3", 0, 0, timeout("1e3", "не число") },
        { "20", "1,5", 0, 0, timeout("1,5", "не целое число") },
        { "20", "-90", 0, 0, timeout("-90", "меньше 0") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.percent) + " / " + c.timeout);
        // 45 and 7 are stored by no accepted case, so finding them afterwards proves that nothing
        // was written, and finding other values proves that the save wrote them.
        ASSERT_TRUE(Sql::execute(*db, "UPDATE INF SET TaimOut = 45, NDS_PR = 7"));
        env.prompt().messages.clear();
        ParameterValues v = valid();
        v.nds = true;
        v.ndsPercent = QString::fromUtf8(c.percent);
        v.timeout = QString::fromUtf8(c.timeout);
        const ParametersSaveResult r = SaveParameters(env.session(), v);
        if (c.storedTimeout == 0) {
            EXPECT_FALSE(r.saved);
            EXPECT_EQ(env.prompt().messageTexts(), QStringList { c.message });
            // Both columns are checked whichever box was at fault: with "20" and "1e3" the rate is
            // valid, yet NDS_PR must stay 7.
            EXPECT_EQ(inf("NDS_PR").toDouble(), 7);
            EXPECT_EQ(inf("TaimOut").toInt(), 45);
            continue;
        }
        ASSERT_TRUE(r.saved);
        EXPECT_EQ(inf("NDS_PR").toDouble(), c.storedPercent);
        EXPECT_EQ(inf("TaimOut").toLongLong(), c.storedTimeout);
    }
}

TEST_F(Parameters, LoginAndPasswordAreRequiredOnlyWithAnUpdateServiceAddress)
{
    // No update service: the settings of a hospital without an account are saved all the same.
    for (const char* server : { "", "   " }) {
        ParameterValues v;
        v.updateServer = server;
        v.nds = true;
        v.ndsPercent = "20";
        env.prompt().messages.clear();
        EXPECT_TRUE(SaveParameters(env.session(), v).saved);
        EXPECT_TRUE(env.prompt().messages.isEmpty());
        EXPECT_EQ(inf("NDS_PR").toDouble(), 20);
        EXPECT_EQ(LoadParameters(env.session()).updateServer, "");
    }
    // Clears what the saves above may have stored, so that the check below speaks only of the
    // refused saves.
    env.settings().remove(Settings::Main, "Логин");

    // Each round starts from valid() and empties one of the two fields, so the message must name
    // exactly the one that is missing.
    for (const bool noLogin : { true, false }) {
        ParameterValues v = valid();
        (noLogin ? v.login : v.password).clear();
        env.prompt().messages.clear();
        EXPECT_FALSE(SaveParameters(env.session(), v).saved);
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages[0].text,
            QString(noLogin ? "Необходимо обязательно ввести логин от личного кабинета на сайте "
                            : "Необходимо обязательно ввести пароль от личного кабинета на сайте ")
                + ProgramParameters::UpdateSite);
        EXPECT_FALSE(env.settings().contains(Settings::Main, "Логин"));
    }
}

TEST_F(Parameters, WithoutADatabaseOnlyTheAccountIsWritten)
{
    // From here on the save has no database to write to, although the fixture has created one.
    env.session().databaseLife.NewDatabaseCreated = false;
    ParameterValues v = valid();
    v.rounding = "не число"; // not looked at: it belongs to the database controls
    v.printPMSogls = false;
    const ParametersSaveResult r = SaveParameters(env.session(), v);
    // `saved` and `databaseWritten` are separate answers: the save succeeds although the database
    // part was left out. PrintPMSogls is written along with the account because it lives in the
    // settings file.
    EXPECT_TRUE(r.saved);
    EXPECT_FALSE(r.databaseWritten);
    EXPECT_EQ(env.settings().text(Settings::User, "PrintPMSogls"), "0");
    EXPECT_EQ(env.settings().text(Settings::Main, "Логин"), "kuhnya");
    EXPECT_FALSE(env.settings().contains(Settings::User, "tochOkrugl"));
    EXPECT_EQ(LoadParameters(env.session()).password, "секрет-42");
}

// The switches live in the organisation's row: without it nothing is written and the reason is said.
TEST_F(Parameters, WithoutTheOrganisationsRowNothingIsSaved)
{
    // The database counts as open and only its row is gone. An UPDATE that matches no row is not
    // an error in SQL, so the save has to notice the missing row itself.
    ASSERT_TRUE(Sql::execute(*db, "DELETE FROM INF"));
    ParameterValues v = valid();
    v.rounding = "2";
    v.printPMSogls = false;
    const ParametersSaveResult r = SaveParameters(env.session(), v);
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(r.databaseWritten);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text,
        "Параметры не сохранены: в базе данных нет записи об организации (таблица INF пуста), в которой хранятся "
        "параметры базы данных.");
    // The settings file stays untouched too, although it could have been written, so the two
    // cannot come to disagree.
    EXPECT_FALSE(env.settings().contains(Settings::User, "tochOkrugl"));
    EXPECT_FALSE(env.settings().contains(Settings::User, "PrintPMSogls"));
    // The save must not make up for the missing row by adding one.
    EXPECT_EQ(CountRows(db, "SELECT 1 FROM INF"), 0);
}

TEST(TextCipher, RoundTripsWithoutKeepingThePassword)
{
    const QString key = "ключевой материал";
    // Cyrillic text, plain Latin text and a long text of 200 letters, so that neither the encoding
    // nor the length may matter.
    for (const QString& text : { QString("секрет-42"), QString("password1"), QString(200, QChar(u'ж')) }) {
        const QString stored = EncryptText(text, key);
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_FALSE(stored.contains(text));
        EXPECT_NE(stored, EncryptText(text, key)); // a fresh salt and nonce each time
        EXPECT_EQ(DecryptText(stored, key), text);
        // A wrong key gives an empty text, not an error, so a caller cannot tell it from an empty
        // password.
        EXPECT_EQ(DecryptText(stored, "другой ключ"), "");
    }
    // An empty text stays empty instead of becoming a cipher text, so an empty stored value means
    // that there is no password.
    EXPECT_EQ(EncryptText("", key), "");
    EXPECT_EQ(DecryptText("", key), "");
    EXPECT_EQ(DecryptText("не шифр", key), "");
    // A damaged cipher text is refused by its tag.
    QByteArray damaged = QByteArray::fromBase64(EncryptText("секрет", key).toLatin1());
    // The bit is flipped in the decoded bytes and the result encoded again, so the text is still
    // valid Base64 and the refusal must come from the decryption.
    damaged[damaged.size() - 20] = char(damaged[damaged.size() - 20] ^ 1);
    EXPECT_EQ(DecryptText(QString::fromLatin1(damaged.toBase64()), key), "");
}

TEST_F(Parameters, ThePasswordIsStoredCipheredWithTheKeyMaterialOfTheSettings)
{
    ASSERT_TRUE(SaveParameters(env.session(), valid()).saved);
    const QString stored = env.settings().text(Settings::Main, "Пароль");
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("секрет"));
    // The key material is derived from the settings themselves, so the same settings that hold the
    // cipher text are enough to read it.
    EXPECT_EQ(DecryptText(stored, TextCipher::KeyMaterial(env.settings())), "секрет-42");
    // Other key material set later cannot read it: the dialog then shows an empty password box.
    env.settings().setValue(Settings::Main, "КлючШифрования", "своя фраза");
    EXPECT_EQ(LoadParameters(env.session()).password, "");
    // Saving again enciphers the password with the new phrase, which is used as the key material
    // just as it was entered.
    ASSERT_TRUE(SaveParameters(env.session(), valid()).saved);
    EXPECT_EQ(DecryptText(env.settings().text(Settings::Main, "Пароль"), "своя фраза"), "секрет-42");
}

// Where the desktop's keyring answers, the password lives there and the settings file holds only a
// mark; where it stops answering, the next save keeps the enciphered form in the settings.
TEST_F(Parameters, ThePasswordGoesToTheKeyringWhenOneAnswers)
{
    // A keyring in memory. With `answers` off, a write reports failure, a read finds nothing and a
    // remove does nothing, while the kept entries survive, as with a keyring that is out of reach
    // for a while.
    struct FakeKeyring : SecretStore {
        bool answers = true;
        QMap<QString, QString> kept;
        bool write(const QString& key, const QString& secret) override
        {
            if (answers)
                kept[key] = secret;
            return answers;
        }
        std::optional<QString> read(const QString& key) override
        {
            // A silent keyring and a missing entry give the same result, so the caller cannot tell
            // them apart.
            if (!answers || !kept.contains(key))
                return std::nullopt;
            return kept[key];
        }
        void remove(const QString& key) override
        {
            if (answers)
                kept.remove(key);
        }
    } keyring;
    // The session keeps a plain pointer to this local object, and env outlives it, so the pointer
    // is cleared again at the end of the test.
    env.session().secrets = &keyring;

    ASSERT_TRUE(SaveParameters(env.session(), valid()).saved);
    EXPECT_EQ(keyring.kept.value("Пароль"), "секрет-42");
    EXPECT_EQ(env.settings().text(Settings::Main, "Пароль"), Secrets::KeyringMark);
    // Loading follows the mark to the keyring; the mark itself must not appear as the password.
    EXPECT_EQ(LoadParameters(env.session()).password, "секрет-42");

    // The keyring is gone: the next save keeps the password enciphered in the settings.
    keyring.answers = false;
    // The settings still hold only the mark, so with the keyring silent there is nothing to show
    // and the box is empty.
    EXPECT_EQ(LoadParameters(env.session()).password, "");
    ASSERT_TRUE(SaveParameters(env.session(), valid()).saved);
    EXPECT_EQ(DecryptText(env.settings().text(Settings::Main, "Пароль"), TextCipher::KeyMaterial(env.settings())),
        "секрет-42");
    // The keyring is still silent, so this password can only have come from the settings.
    EXPECT_EQ(LoadParameters(env.session()).password, "секрет-42");

    // Back again: an empty password leaves nothing in either place.
    keyring.answers = true;
    ASSERT_TRUE(SaveParameters(env.session(), valid()).saved);
    EXPECT_EQ(env.settings().text(Settings::Main, "Пароль"), Secrets::KeyringMark);
    // Written through Secrets directly, because SaveParameters refuses an empty password while an
    // update address is set.
    ASSERT_TRUE(Secrets::write(env.settings(), &keyring, "Пароль", ""));
    // The keyring entry is removed rather than kept with an empty value, and the mark goes from
    // the settings as well.
    EXPECT_TRUE(keyring.kept.isEmpty());
    EXPECT_EQ(env.settings().text(Settings::Main, "Пароль"), "");
    env.session().secrets = nullptr;
}

} // namespace
