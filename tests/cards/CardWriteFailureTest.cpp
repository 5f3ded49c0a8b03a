// A card editor's save that the disk cannot take tells the engine's number and its reason in Russian,
// and keeps nothing of the card.
#include "cards/CardFields.h"
#include "cards/ProductCardEditor.h"
#include "cards/TechCardEditor.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/FaultyFiles.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Saves a new product and a new technological card while the disk takes no more bytes, and checks
// the refusal, the message and the unchanged row count. Each case fills its own editor and returns
// what its save gave. The loop gives every case a fresh environment, reopens the database with the
// fault switch in place and compares counts from before and after. The helper turns a stored key
// into its place in a field's choices, or -1.
int position(const CardField& field, qint64 key)
{
    for (int p = 0; p < field.items.size(); ++p)
        if (field.items[p].data == key)
            return p;
    return -1;
}

TEST(CardWriteFailure, AFullDiskIsToldInRussianAndNothingOfTheCardStays)
{
    const struct {
        const char* name;
        const char* table;
        std::function<bool(Session&, const ReferenceData&)> save;
    } cases[] = {
        { "a product", "products",
            [](Session& session, const ReferenceData& data) {
                ProductCardEditor e(session);
                // A failed load returns true, the value the caller does not expect, so a case that
                // never reached its save cannot pass as a refused one.
                if (e.load(0, data.vegetables, false) != ProductCardEditor::LoadStatus::Loaded)
                    return true;
                e.setFieldText(1, QStringLiteral("Свёкла"));
                e.setFieldChoice(2, position(e.fields.fields[2], data.kg));
                e.setFieldText(4, QStringLiteral("10"));
                e.setFieldChoice(5, position(e.fields.fields[5], 2));
                e.setFieldChoice(6, position(e.fields.fields[6], 3));
                return e.save();
            } },
        { "a technological card", "card_recipes",
            [](Session& session, const ReferenceData& data) {
                TechCardEditor e(session);
                if (e.load(0, data.soups, false) != TechCardEditor::LoadStatus::Loaded)
                    return true;
                e.setFieldText(2, QStringLiteral("900"));
                e.setFieldText(4, QStringLiteral("Каша"));
                return e.save();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        const QString path = env.createDatabase().path();
        const ReferenceData data = ReferenceData::fill(*env.session().db());
        const QString rows = QStringLiteral("SELECT count(*) AS n FROM ") + QString::fromLatin1(c.table);
        // Counted after the reference rows are in, so only a row left by the save could change it.
        const qint64 before = LookupValue(env.session().db(), rows, QStringLiteral("n")).id();
        FaultyFiles faults;
        // The program's connection goes through the faulty disk.
        CloseDatabase(env.session());
        env.session().CurrentDatabase = Database::open(path, Database::Options {});
        ASSERT_TRUE(env.session().CurrentDatabase);
        env.prompt().messages.clear();
        // Set only after the reopening, so the limit meets the save and not the opening.
        faults.bytesUntilFull = 0;
        EXPECT_FALSE(c.save(env.session(), data));
        faults.bytesUntilFull = -1;
        // The whole list is compared, so a second message would fail the test as well as a wrong
        // one.
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { CardTexts::saveFailed(QStringLiteral("13 на диске нет свободного места")) });
        EXPECT_EQ(LookupValue(env.session().db(), rows, QStringLiteral("n")).id(), before);
        CloseDatabase(env.session());
    }
}

} // namespace
