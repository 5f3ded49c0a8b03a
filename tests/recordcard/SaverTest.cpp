// The plain save of the record card: changed fields by key, new rows and copies, passwords.
#include "common/Database.h"
#include "common/Sql.h"
#include "mainwindow/ProgramPassword.h"
#include "recordcard/CardLoader.h"
#include "recordcard/CardTestDatabase.h"
#include "recordcard/RecordSaver.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the plain save end to end on a test database: load a card model, change fields by index,
// save it with GenericRecordSaver, then read the table back with SQL. The card is chosen by its
// stored window state number, and a field index is a position in that state's card, so reordering
// a card's fields breaks these tests. For an existing row the order matters: seed it, load it,
// then change it, because the model holds what the load read.
class SaverTest : public CardTestDatabase {
protected:
    // Id 0 asks for a new record. A failed load is only EXPECTed, because ASSERT cannot be used in
    // a function that returns a value; the test then goes on with the model as it stands.
    CardModel load(int mode, qint64 id, bool copy = false)
    {
        CardRequest r;
        r.CurrentWindowState = mode;
        r.RecordId = id;
        r.CopyMode = copy;
        CardModel m;
        EXPECT_EQ(LoadCard(env.session(), r, m), CardLoadStatus::Loaded);
        return m;
    }
};

TEST_F(SaverTest, EditWritesTheChangedFieldsOnly)
{
    exec(u"INSERT INTO supplier (id, sname, phone, notes) VALUES (4, 'Молокозавод', '111', 'старое')"_s);
    CardModel m = load(29, 4);
    // Another user changes the phone meanwhile; this card changes only the notes.
    exec(u"UPDATE supplier SET phone = '222' WHERE id = 4"_s);
    m.setValue(5, u"новое"_s);
    const SaveOutcome out = GenericRecordSaver(env.session()).save(m);
    ASSERT_TRUE(out.saved);
    EXPECT_EQ(out.recordId, 4);
    EXPECT_EQ(value(u"SELECT notes FROM supplier WHERE id = 4"_s).toString(), u"новое"_s);
    // The model still holds '111' from its load, so a save that wrote the whole row would undo the
    // other user's change.
    EXPECT_EQ(value(u"SELECT phone FROM supplier WHERE id = 4"_s).toString(), u"222"_s);
}

TEST_F(SaverTest, NewRowAndCopyAreAdded)
{
    CardModel fresh = load(0, 0);
    fresh.setValue(0, u"Салаты"_s);
    const SaveOutcome added = GenericRecordSaver(env.session()).save(fresh);
    ASSERT_TRUE(added.saved);
    EXPECT_EQ(value(u"SELECT tname FROM type_meal WHERE id = ?"_s, { added.recordId }).toString(), u"Салаты"_s);

    CardModel copy = load(0, added.recordId, true);
    // The copy is saved with no field touched, so it must count as a new row with all its values
    // to write; writing changed fields only would leave the name out.
    const SaveOutcome copied = GenericRecordSaver(env.session()).save(copy);
    ASSERT_TRUE(copied.saved);
    EXPECT_NE(copied.recordId, added.recordId);
    EXPECT_EQ(value(u"SELECT count(*) FROM type_meal WHERE tname = 'Салаты'"_s).toInt(), 2);
}

TEST_F(SaverTest, NumbersDatesAndKeysAreStoredInTheirForms)
{
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (7, 'кг', 1000)"_s);
    exec(u"INSERT INTO storage (id, id_product, quantity, cost, status, date_realization, date_izg) "
         "VALUES (1, 0, 3, 12.5, -1, '2026-12-20', NULL)"_s);
    CardRequest r;
    r.CurrentWindowState = 19;
    r.RecordId = 1;
    r.LotCardFromStockList = true;
    CardModel m;
    ASSERT_EQ(LoadCard(env.session(), r, m), CardLoadStatus::Loaded);
    // The typed decimal comma has to reach the column as the number 4.25.
    m.setValue(2, u"4,25"_s);
    // A choice field holds a position in its items, not a key; the save turns that position back
    // into key 7.
    m.setValue(1, static_cast<int>(m.fields[1].items.indexOf(ListItem { u"кг"_s, 7 })));
    m.setValue(8, QDate(2027, 1, 2));
    ASSERT_TRUE(GenericRecordSaver(env.session()).save(m).saved);
    EXPECT_DOUBLE_EQ(value(u"SELECT quantity FROM storage WHERE id = 1"_s).toDouble(), 4.25);
    EXPECT_EQ(value(u"SELECT id_ed_izmer FROM storage WHERE id = 1"_s).toLongLong(), 7);
    EXPECT_EQ(value(u"SELECT date_realization FROM storage WHERE id = 1"_s).toString(), u"2027-01-02"_s);
    // The untouched empty date stays empty.
    EXPECT_TRUE(value(u"SELECT date_izg FROM storage WHERE id = 1"_s).isNull());
}

TEST_F(SaverTest, NewLinesBelongToTheirDocument)
{
    CardRequest r;
    r.CurrentWindowState = 25;
    r.DocumentId = 12;
    CardModel line;
    ASSERT_EQ(LoadCard(env.session(), r, line), CardLoadStatus::Loaded);
    line.setValue(2, u"2"_s);
    const SaveOutcome out = GenericRecordSaver(env.session()).save(line);
    ASSERT_TRUE(out.saved);
    // The test never sets the document on the line: 12 comes from the request's DocumentId.
    EXPECT_EQ(value(u"SELECT id_spisanie FROM spisanie_point WHERE id = ?"_s, { out.recordId }).toInt(), 12);

    CardRequest lot;
    lot.CurrentWindowState = 19;
    lot.LotCardFromStockList = true;
    CardModel opening;
    ASSERT_EQ(LoadCard(env.session(), lot, opening), CardLoadStatus::Loaded);
    const SaveOutcome saved = GenericRecordSaver(env.session()).save(opening);
    ASSERT_TRUE(saved.saved);
    // Saved without a document and without any field set, the lot still gets status -1.
    EXPECT_EQ(value(u"SELECT status FROM storage WHERE id = ?"_s, { saved.recordId }).toInt(), -1);
}

TEST_F(SaverTest, RecipeWeightsGoBackToTheColumnsTheyCameFrom)
{
    exec(u"INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, brutto2, netto2, vih_kol, isCard, "
         "isComment, isVariant) VALUES (1, 0, 0, 10, 8, 25, 20, 250, 0, 0, 0)"_s);
    CardModel m = load(4, 1);
    ASSERT_EQ(m.fields[0].value.toString(), u"250"_s);
    // Field 4 shows 25 from brutto2, not the 10 in brutto, so the edit to 30 below must land in
    // brutto2 and leave brutto at 10.
    ASSERT_EQ(m.fields[4].value.toString(), u"25"_s);
    m.setValue(4, u"30"_s);
    ASSERT_TRUE(GenericRecordSaver(env.session()).save(m).saved);
    EXPECT_EQ(value(u"SELECT brutto2 FROM recipes WHERE id = 1"_s).toInt(), 30);
    EXPECT_EQ(value(u"SELECT brutto FROM recipes WHERE id = 1"_s).toInt(), 10);
}

TEST_F(SaverTest, PasswordIsStoredAsHashAfterTheConfirmationMatched)
{
    CardModel m = load(36, 0);
    m.setValue(0, u"Борис"_s);
    // Fields 2 and 3 hold the password and its repetition. A mismatch ends the save before a user
    // row is added.
    m.setValue(2, u"тайна"_s);
    m.setValue(3, u"тайна!"_s);
    EXPECT_FALSE(GenericRecordSaver(env.session()).save(m).saved);
    EXPECT_EQ(env.prompt().messageTexts().last(), u"Пароль и подтверждение пароля не совпадают."_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM users"_s).toInt(), 0);

    m.setValue(3, u"тайна"_s);
    // The same model is saved again, so a refused save must leave it fit for another try.
    const SaveOutcome out = GenericRecordSaver(env.session()).save(m);
    ASSERT_TRUE(out.saved);
    const QString stored = value(u"SELECT PSSW FROM users WHERE IDU = ?"_s, { out.recordId }).toString();
    EXPECT_TRUE(ProgramPassword::isHash(stored));
    EXPECT_TRUE(ProgramPassword::matches(stored, u"тайна"_s));
    EXPECT_FALSE(stored.contains(u"тайна"_s));

    // Editing the user without typing a password keeps the stored one.
    CardModel edit = load(36, out.recordId);
    edit.setValue(4, u"заметка"_s);
    ASSERT_TRUE(GenericRecordSaver(env.session()).save(edit).saved);
    // Compared as text, since a blank password written from the untouched fields would replace the
    // hash.
    EXPECT_EQ(value(u"SELECT PSSW FROM users WHERE IDU = ?"_s, { out.recordId }).toString(), stored);
}

TEST_F(SaverTest, ExactOrIntervalWritesTheActiveFields)
{
    CardModel m = load(59, 0);
    m.setValue(2, u"30"_s);
    const SaveOutcome out = GenericRecordSaver(env.session()).save(m);
    ASSERT_TRUE(out.saved);
    EXPECT_EQ(value(u"SELECT proz1 FROM rasps_call WHERE idrc = ?"_s, { out.recordId }).toInt(), 30);
    EXPECT_EQ(value(u"SELECT status FROM rasps_call WHERE idrc = ?"_s, { out.recordId }).toInt(), 0);
}

TEST_F(SaverTest, PrintOptionsWriteTheOrganisationRow)
{
    // The reads at the end have no WHERE, so inf must hold a single row.
    exec(u"DELETE FROM inf"_s);
    exec(u"INSERT INTO inf (idlu, allPrint, out, vloj, genVloj) VALUES (1, 1, 1, 0, 0)"_s);
    CardModel m = load(39, 1);
    // Switches are stored as numbers, and not just as 0 and 1: after these changes allPrint goes
    // from 1 to 3, out from 1 to 2 and genVloj from 0 to -1.
    m.setValue(1, false);
    m.setValue(3, true);
    m.setValue(5, false);
    m.setValue(6, true);
    m.setValue(9, true);
    ASSERT_TRUE(GenericRecordSaver(env.session()).save(m).saved);
    EXPECT_EQ(value(u"SELECT allPrint FROM inf"_s).toInt(), 3);
    EXPECT_EQ(value(u"SELECT out FROM inf"_s).toInt(), 2);
    EXPECT_EQ(value(u"SELECT genVloj FROM inf"_s).toInt(), -1);
}

TEST_F(SaverTest, AFailedStatementIsReportedAndNothingIsWritten)
{
    exec(u"INSERT INTO type_meal (id, tname) VALUES (3, 'Супы')"_s);
    // Loaded while the table still exists, so it is the save that fails and not the load.
    CardModel m = load(0, 3);
    m.setValue(0, u"Другое"_s);
    // The row's table is gone when the card saves.
    exec(u"DROP TABLE type_meal"_s);
    EXPECT_FALSE(GenericRecordSaver(env.session()).save(m).saved);
    EXPECT_FALSE(env.prompt().messageTexts().isEmpty());
}

} // namespace
