// The record card window offscreen: every mode opens, the keys, and the close question.
#include "mainwindow/SignIn.h"
#include "mainwindow/ui/frmLoginMulti.h"
#include "recordcard/CardTestDatabase.h"
#include "recordcard/RecordSaver.h"
#include "recordcard/ui/frmSD1.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ui/WidgetLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the saver behind the card, so the close and key tests can choose the outcome of a
// save and count the attempts. It writes nothing to the database and leaves the model as it was.
// The card gets a plain pointer to it through setSaver, so the object must live as long as the
// card may still save.
class FakeSaver : public RecordSaver {
public:
    explicit FakeSaver(bool succeed)
        : m_succeed(succeed)
    {
    }
    SaveOutcome save(CardModel& model) override
    {
        ++calls;
        SaveOutcome out;
        out.saved = m_succeed;
        // The record id is echoed from the request: a card opened on row 3 gets 3 back, while a
        // request for a new row would get 0, since no row is made here.
        out.result = CardResult { m_succeed, model.request.RecordId };
        return out;
    }
    int calls = 0;

private:
    bool m_succeed;
};

// Fixture over the card test database. Its dish category 3, "Супы", is the row that the tests of
// closing and saving open, and changedCard gives them that card with an unsaved edit.
class RecordCardWindowTest : public CardTestDatabase {
protected:
    void SetUp() override
    {
        CardTestDatabase::SetUp();
        exec(u"INSERT INTO type_meal (id, tname) VALUES (3, 'Супы')"_s);
    }
    // Builds the smallest request a card needs, a mode and a row; id 0, the default, opens the
    // card on a new row.
    static CardRequest request(WindowState mode, qint64 id = 0)
    {
        CardRequest r;
        r.CurrentWindowState = mode;
        r.RecordId = id;
        return r;
    }
    // An edited dish category with a typed change.
    std::unique_ptr<frmSD1> changedCard(FakeSaver& saver)
    {
        // The checks in this helper are EXPECTs because the ASSERT macros return without a value
        // and do not compile in a function that returns one.
        auto card = std::make_unique<frmSD1>(env.session(), request(WindowState::DishCategories, 3));
        EXPECT_EQ(card->loadStatus(), CardLoadStatus::Loaded);
        // Set before anything is typed or closed, so that each save the test sets off reaches the
        // fake and not the database.
        card->setSaver(&saver);
        card->show();
        auto* edit = qobject_cast<QLineEdit*>(card->FieldControl(0));
        EXPECT_NE(edit, nullptr);
        edit->setFocus();
        // Typing goes on after the stored text, so "Супы" becomes "Супы 2". The change must show
        // twice: in the model's CardChanged, on which the close question depends, and as the " *"
        // at the end of the title.
        QTest::keyClicks(edit, u" 2"_s);
        EXPECT_TRUE(card->model().CardChanged);
        EXPECT_TRUE(card->windowTitle().endsWith(u" *"_s));
        return card;
    }
};

TEST_F(RecordCardWindowTest, EveryModeOpens)
{
    // Inserted only where it is missing, so the test works whether or not the base setup already
    // made row 1 of inf; the organisation's card reads that row.
    exec(u"INSERT INTO inf (idlu) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM inf WHERE idlu = 1)"_s);
    for (int number = WindowStates::First; number <= WindowStates::Last; ++number) {
        const WindowState mode = toWindowState(number);
        // Not every number between First and Last has a layout; those without one have no card to
        // open and are skipped.
        if (!LayoutProvider::hasLayout(mode))
            continue;
        // These three modes are opened on the existing row 1; the other modes open as a new row
        // with id 0.
        CardRequest r = request(mode,
            mode == WindowState::Organisation || mode == WindowState::PrintParameters
                    || mode == WindowState::PrintParametersCopy
                ? 1
                : 0);
        frmSD1 card(env.session(), r);
        ASSERT_EQ(card.loadStatus(), CardLoadStatus::Loaded) << mode;
        card.show();
        // An empty title is accepted for MenuReqEaterTypes alone; in another mode it fails the
        // test.
        EXPECT_FALSE(card.windowTitle().isEmpty() && mode != WindowState::MenuReqEaterTypes) << mode;
        for (int i = 0; i < card.model().fields.size(); ++i) {
            const FieldKind kind = card.model().fields[i].d.kind;
            EXPECT_NE(card.FieldControl(i), nullptr) << mode << " " << i;
            // Every field must have a control, but a label is demanded only of the Caption kind.
            if (kind == FieldKind::Caption) {
                EXPECT_NE(card.FieldLabel(i), nullptr) << mode << " " << i;
            }
        }
        // No answer is queued in this test, so the flag is cleared to let close() go through
        // without the question about unsaved changes.
        card.model().CardChanged = false;
        card.close();
    }
}

TEST_F(RecordCardWindowTest, MissingRowOpensNothing)
{
    frmSD1 card(env.session(), request(WindowState::DishCategories, 99));
    EXPECT_EQ(card.loadStatus(), CardLoadStatus::RowMissing);
    // The same request through openRecordCard must come back with DialogResult false, so a caller
    // sees a missing row just as it sees a card closed without saving.
    const CardResult result = openRecordCard(env.session(), request(WindowState::DishCategories, 99));
    EXPECT_FALSE(result.DialogResult);
}

TEST_F(RecordCardWindowTest, YesWithARefusedSaveKeepsTheCardOpen)
{
    FakeSaver refusing(false);
    auto card = changedCard(refusing);
    // One answer is queued for one question, which is why the second attempt below queues its own.
    // The call count then goes 1, 2: each Yes tries the save once.
    env.prompt().answer(Prompt::Answer::Yes, u"Сохранить изменения?"_s);
    card->Cancel_Click();
    EXPECT_EQ(refusing.calls, 1);
    EXPECT_TRUE(card->isVisible());
    // The close box asks the same, and a refused save keeps the card and its data too.
    env.prompt().answer(Prompt::Answer::Yes, u"Сохранить изменения?"_s);
    card->close();
    EXPECT_EQ(refusing.calls, 2);
    EXPECT_TRUE(card->isVisible());
    // A refused save must not roll the model back: the typed "Супы 2" is still there for another
    // try.
    EXPECT_EQ(card->model().fields[0].value.toString(), u"Супы 2"_s);
    EXPECT_FALSE(card->result().DialogResult);
}

TEST_F(RecordCardWindowTest, YesWithASaveCloses)
{
    FakeSaver saving(true);
    auto card = changedCard(saving);
    env.prompt().answer(Prompt::Answer::Yes);
    card->close();
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(card->result().DialogResult);
    // The 3 is the id FakeSaver echoes from the request, so this checks that the card passes on
    // the result of its saver.
    EXPECT_EQ(card->result().RecordId, 3);
}

TEST_F(RecordCardWindowTest, NoClosesWithoutSavingAndCancelStays)
{
    // The saver would succeed if asked. A hidden card alone could not tell No from Yes, so the
    // zero calls and the false DialogResult below make the difference.
    FakeSaver saving(true);
    auto card = changedCard(saving);
    env.prompt().answer(Prompt::Answer::Cancel);
    // The key is sent to the line edit, not to the window, so Escape has to work while a field is
    // being edited.
    QTest::keyClick(card->FieldControl(0), Qt::Key_Escape);
    EXPECT_TRUE(card->isVisible());
    env.prompt().answer(Prompt::Answer::No);
    card->Cancel_Click();
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(saving.calls, 0);
    EXPECT_FALSE(card->result().DialogResult);
}

TEST_F(RecordCardWindowTest, UnchangedCardAndSearchCloseWithoutAQuestion)
{
    frmSD1 card(env.session(), request(WindowState::DishCategories, 3));
    card.show();
    card.Cancel_Click();
    EXPECT_FALSE(card.isVisible());

    frmSD1 search(env.session(), request(WindowState::Search));
    search.show();
    // The flag is set by hand: a search card marked as changed must still close without asking,
    // since its fields are criteria and not a record to store.
    search.model().CardChanged = true;
    search.close();
    EXPECT_FALSE(search.isVisible());
    // Checked once at the end, it covers both cards; no answer was queued for either.
    EXPECT_TRUE(env.prompt().questions.isEmpty());
}

TEST_F(RecordCardWindowTest, EnterMovesOnAndCtrlEnterSaves)
{
    // Types of eaters: texts 0-2, list 3, check boxes 4 and 5.
    frmSD1 card(env.session(), request(WindowState::EaterTypes));
    // A refusing saver keeps the card open after the first Ctrl+Enter, so the second key
    // combination still meets a live window.
    FakeSaver saver(false);
    card.setSaver(&saver);
    card.show();
    QTest::keyClick(card.FieldControl(0), Qt::Key_Return);
    // The card's own focusWidget() is asked, not the application's: it names the child that last
    // took the focus even when the window is not active, so the test need not wait for activation.
    EXPECT_EQ(card.focusWidget(), card.FieldControl(1));
    QTest::keyClick(card.FieldControl(2), Qt::Key_Return);
    EXPECT_EQ(card.focusWidget(), card.FieldControl(3));
    // The next field is a check box: the one after it; after the last field, OK.
    card.NextField(3);
    EXPECT_EQ(card.focusWidget(), card.FieldControl(5));
    card.NextField(5);
    EXPECT_EQ(card.focusWidget(), card.okButton());
    QTest::keyClick(card.FieldControl(1), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(saver.calls, 1);
    // With Shift held as well the keys must not save, so the count stays at 1.
    QTest::keyClick(card.FieldControl(1), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(saver.calls, 1);
}

TEST_F(RecordCardWindowTest, SavedCardReturnsItsRow)
{
    // No fake here: the card saves through its own saver, and the id in its result must lead to
    // the row just written.
    frmSD1 card(env.session(), request(WindowState::DishCategories));
    card.show();
    auto* edit = qobject_cast<QLineEdit*>(card.FieldControl(0));
    QTest::keyClicks(edit, u"Kompot"_s);
    card.Ok_Click();
    EXPECT_FALSE(card.isVisible());
    ASSERT_TRUE(card.result().DialogResult);
    const LookupResult name
        = LookupValue(db, u"SELECT tname FROM type_meal WHERE id = ?"_s, u"tname"_s, { card.result().RecordId });
    EXPECT_EQ(name.text(), u"Kompot"_s);
}

TEST_F(RecordCardWindowTest, CtrlEnterSavesTheTypedRowOrKeepsTheCardOpen)
{
    frmSD1 card(env.session(), request(WindowState::Units));
    card.show();
    auto* name = qobject_cast<QLineEdit*>(card.FieldControl(0));
    auto* koef = qobject_cast<QLineEdit*>(card.FieldControl(1));
    ASSERT_TRUE(name && koef);
    name->setFocus();
    QTest::keyClicks(name, u"Litr"_s);
    koef->setFocus();
    // The selection makes the typed text replace what the field shows; without it the digits would
    // be added to that text.
    koef->selectAll();
    QTest::keyClicks(koef, u"-1"_s);
    QTest::keyClick(koef, Qt::Key_Return, Qt::ControlModifier);
    // Refused: the card stays open with what was typed and the focus on the field.
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(env.prompt().messageTexts().last(),
        u"Значение \"-1\" поля \"Коэффициент пересчета в граммы\" не может быть отрицательным. Измените введенное "
        "значение."_s);
    EXPECT_EQ(card.focusWidget(), koef);
    EXPECT_EQ(name->text(), u"Litr"_s);
    EXPECT_FALSE(card.result().DialogResult);

    koef->selectAll();
    // The comma is the decimal separator as typed; the same card, still open after the refusal,
    // now stores 1000.5 under the id it returns.
    QTest::keyClicks(koef, u"1000,5"_s);
    QTest::keyClick(koef, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(card.isVisible());
    ASSERT_TRUE(card.result().DialogResult);
    auto row = Sql::select(*db, u"SELECT ename, koef FROM ed_izmer WHERE id = ?"_s, { card.result().RecordId });
    ASSERT_TRUE(row && row->next());
    EXPECT_EQ(row->value(0).toString(), u"Litr"_s);
    EXPECT_DOUBLE_EQ(row->value(1).toDouble(), 1000.5);
}

// The vitamin journal's number of eaters is a count of eaters like a day menu line's: past the range every
// count of eaters keeps to it is refused with the range and nothing is stored; the greatest is taken, on a
// new row as on an existing one.
TEST_F(RecordCardWindowTest, TheVitaminJournalTakesTheEatersEveryCountOfEatersTakes)
{
    exec(u"INSERT INTO vitamin (id, vname, shname) VALUES (5, 'Витамин C', 'C')"_s);
    exec(u"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (7, 'Компот', 3)"_s);
    // The row starts with 40 eaters, a value that none of the cases types, so a refused save that
    // wrote anyway would show.
    exec(u"INSERT INTO vitamin_report (id, id_vitamin, pro, id_cards_recipes, vdate, time1, time2, "
         "quantity_eatings, quantity_vita, qv) VALUES (1, 5, 0, 7, '2026-12-13', '2026-12-13 08:00:00', "
         "'2026-12-13 08:30:00', 40, 0.005, 0.2)"_s);
    const QString pastRange
        = u"Значение \"32768\" поля \"Количество питающихся\" не корректно: введите целое число от 0 до 32767."_s;
    const struct {
        qint64 row; // 0: a new row
        QString typed;
        std::optional<qint64> stored; // none: refused with pastRange
    } cases[] = {
        { 1, u"32768"_s, std::nullopt },
        { 1, u"32767"_s, 32767 },
        { 0, u"32768"_s, std::nullopt },
        { 0, u"32767"_s, 32767 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.typed + (c.row ? u" on row 1"_s : u" on a new row"_s)).toStdString());
        env.prompt().messages.clear();
        // Read anew for each case because the cases build on each other: row 1 holds 40 in the
        // first two and 32767 from the third on, and the row count stays 1 until the last case
        // adds the second row.
        const qint64 rows = value(u"SELECT count(*) FROM vitamin_report"_s).toLongLong();
        const qint64 before = value(u"SELECT quantity_eatings FROM vitamin_report WHERE id = 1"_s).toLongLong();
        frmSD1 card(env.session(), request(WindowState::VitaminJournal, c.row));
        ASSERT_EQ(card.loadStatus(), CardLoadStatus::Loaded);
        card.show();
        // A new row also needs its vitamin, its recipe and the amount per eater. They are filled
        // in so that the count of eaters is all that can be refused: the refused case expects
        // pastRange as its only message.
        if (!c.row) {
            for (const auto& [field, key] : { std::pair { 1, 5 }, std::pair { 2, 7 } }) {
                auto* list = qobject_cast<QComboBox*>(card.FieldControl(field));
                ASSERT_TRUE(list);
                list->setCurrentIndex(list->findData(QVariant::fromValue<qint64>(key)));
            }
            auto* perEater = qobject_cast<QLineEdit*>(card.FieldControl(4));
            ASSERT_TRUE(perEater);
            perEater->setFocus();
            perEater->selectAll();
            QTest::keyClicks(perEater, u"0,005"_s);
        }
        auto* eaters = qobject_cast<QLineEdit*>(card.FieldControl(3));
        ASSERT_TRUE(eaters);
        // The fields are reached by index, so the caption is checked first to be sure that 3 is
        // still the number of eaters.
        ASSERT_EQ(card.model().fields[3].d.caption, u"Количество питающихся"_s);
        eaters->setFocus();
        eaters->selectAll();
        QTest::keyClicks(eaters, c.typed);
        card.Ok_Click();
        if (!c.stored) {
            EXPECT_TRUE(card.isVisible());
            EXPECT_EQ(env.prompt().messageTexts(), QStringList { pastRange });
            EXPECT_EQ(value(u"SELECT count(*) FROM vitamin_report"_s).toLongLong(), rows);
            EXPECT_EQ(value(u"SELECT quantity_eatings FROM vitamin_report WHERE id = 1"_s).toLongLong(), before);
            // The refused text is still an unsaved change; clearing the flag lets the card close
            // without a question.
            card.model().CardChanged = false;
            card.close();
            continue;
        }
        ASSERT_TRUE(card.result().DialogResult) << env.prompt().messageTexts().join(u'|').toStdString();
        // The result's id serves both kinds of case: it is 1 for the edited row and the newly
        // given id for the new one.
        EXPECT_EQ(value(u"SELECT quantity_eatings FROM vitamin_report WHERE id = ?"_s, { card.result().RecordId })
                      .toLongLong(),
            *c.stored);
    }
    // One seeded row and one added by the last case; the refused new row left nothing.
    EXPECT_EQ(value(u"SELECT count(*) FROM vitamin_report"_s).toLongLong(), 2);
}

TEST_F(RecordCardWindowTest, EmptyStoredDateShowsEmpty)
{
    // One date is NULL and the other is set, so the test shows both sides: no date gives an empty
    // text, not some default date, and a stored 2026-12-20 is shown as 20.12.2026.
    exec(u"INSERT INTO storage (id, status, date_izg, date_realization) VALUES (1, 0, NULL, '2026-12-20')"_s);
    frmSD1 card(env.session(), request(WindowState::StockLots, 1));
    card.show();
    EXPECT_TRUE(qobject_cast<QLineEdit*>(card.FieldControl(7))->text().isEmpty());
    EXPECT_EQ(qobject_cast<QLineEdit*>(card.FieldControl(8))->text(), u"20.12.2026"_s);
}

} // namespace

// Nobody signed in: saving the organisation's data asks for a sign-in first, then saves.
TEST_F(RecordCardWindowTest, OrganisationSaveAsksForASignIn)
{
    exec(u"INSERT INTO inf (idlu, struktur) VALUES (1, 'Кухня')"_s);
    // Neither user has a password, so the sign-in below needs only a click on OK. The operator is
    // inserted first, yet the list is expected to start with the administrator and to have him
    // chosen.
    exec(u"INSERT INTO users (NAIM, ROLE, PSSW) VALUES ('Оператор', 1, NULL), ('Администратор', 0, NULL)"_s);
    frmSD1 card(env.session(), request(WindowState::Organisation, 1));
    ASSERT_EQ(card.loadStatus(), CardLoadStatus::Loaded);
    // The session calls this hook when a save needs somebody signed in. It holds the card by
    // reference, so it must not outlast the card.
    env.session().RequestSignIn = [&] { return ShowSignIn(env.session(), &card); };
    card.show();
    auto* edit = qobject_cast<QLineEdit*>(card.FieldControl(2));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, u"Pishcheblok"_s);

    QStringList users;
    QString chosen;
    bool shown = false;
    // The window is modal: it is answered from a timer while the save waits for it.
    QObject poll; // ends the poll with the test, before the card
    // Set up before Ok_Click, which does not return until the modal window is answered. The
    // callback only records what it saw in the test's variables; they are checked once the save is
    // over.
    onModal<frmLoginMulti>(&poll, [&](frmLoginMulti& window) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), u"Едокрон"_s);
        auto* login = window.findChild<QComboBox*>(u"txtLogin"_s);
        for (int i = 0; login && i < login->count(); ++i)
            users << login->itemText(i);
        chosen = login ? login->currentText() : QString();
        QTest::mouseClick(window.findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
    });
    card.Ok_Click();
    // Taken off right after the save and ahead of the ASSERT, which may leave the test early, so
    // the session keeps no hook to a destroyed card.
    env.session().RequestSignIn = nullptr;
    ASSERT_TRUE(shown);
    EXPECT_EQ(users, QStringList({ u"Администратор"_s, u"Оператор"_s }));
    EXPECT_EQ(chosen, u"Администратор"_s);
    EXPECT_EQ(env.session().signIn.SignedInUserRole, 0);
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(card.result().DialogResult);
    // The interrupted save went on by itself after the sign-in: the one Ok_Click was enough to
    // store the new text.
    EXPECT_EQ(value(u"SELECT struktur FROM inf WHERE idlu = 1"_s).toString(), u"Pishcheblok"_s);
}

// A new database has an operator and a user but no administrator: with nobody signed in the role
// field is editable, the first administrator is saved through the card and can sign in.
TEST_F(RecordCardWindowTest, FirstAdministratorIsMadeThroughTheUsersCard)
{
    // Roles 1 and 2 only: no user has role 0, the administrator's, and that is the condition under
    // which the role list must be enabled.
    exec(u"INSERT INTO users (NAIM, ROLE) VALUES ('Оператор', 1), ('Пользователь', 2)"_s);
    frmSD1 card(env.session(), request(WindowState::Users));
    ASSERT_EQ(card.loadStatus(), CardLoadStatus::Loaded);
    card.show();
    auto* name = qobject_cast<QLineEdit*>(card.FieldControl(0));
    auto* role = qobject_cast<QComboBox*>(card.FieldControl(1));
    auto* password = qobject_cast<QLineEdit*>(card.FieldControl(2));
    auto* confirmation = qobject_cast<QLineEdit*>(card.FieldControl(3));
    ASSERT_TRUE(name && role && password && confirmation);
    EXPECT_TRUE(role->isEnabled());
    name->setFocus();
    QTest::keyClicks(name, u"Glavny"_s);
    role->setFocus();
    // The role is picked by its shown text, and the check after the save ties that text to the
    // stored 0.
    role->setCurrentIndex(role->findText(u"Администратор"_s));
    password->setFocus();
    QTest::keyClicks(password, u"tajna"_s);
    confirmation->setFocus();
    QTest::keyClicks(confirmation, u"tajna"_s);
    card.Ok_Click();
    // Any refusal would have left a message, so the list must be empty; if it is not, its texts
    // are printed with the failure.
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty()) << env.prompt().messageTexts().join(u'|').toStdString();
    ASSERT_TRUE(card.result().DialogResult);
    EXPECT_EQ(value(u"SELECT ROLE FROM users WHERE NAIM = 'Glavny'"_s).toInt(), 0);

    // Signing in with the password as it was typed proves that what the card stored is accepted by
    // SignIn, and the session then carries role 0.
    const SignInResult signIn = SignIn(env.session(), u"Glavny"_s, u"tajna"_s);
    EXPECT_TRUE(signIn.signedIn) << signIn.refusal.toStdString();
    EXPECT_EQ(env.session().signIn.SignedInUserRole, 0);
}
