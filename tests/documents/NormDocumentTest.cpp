// A norm of nutrition in the document editor: stored under its product group with its norms per
// meal, copied with them, and refused where a product or a group would lose its one norm.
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

class NormDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        d = ReferenceData::fill(*db);
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM norms_point"_s));
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM norms"_s));
        // Kids: Овощи (carrot, 300), staff: Овощи (carrot, 250).
        carrotKids = norm(d.kids, d.carrot, u"Овощи"_s, 300);
        carrotStaff = norm(d.staff, d.carrot, u"Овощи"_s, 250);
    }

    qint64 norm(qint64 type, qint64 product, const QString& group, double value)
    {
        return InsertRow(*db, u"norms"_s,
            { { u"id_type_eating"_s, type }, { u"id_product"_s, product }, { u"gname"_s, group },
                { u"norm"_s, value } });
    }

    // The request of a norm of the kids for `product` with the group and norm as typed.
    SaveRequest request(qint64 id, qint64 product, const QString& group, bool chosen, const QString& normText)
    {
        SaveRequest r;
        r.id = id;
        r.values.fields = { d.kids, group, normText, product };
        r.groupChosen = chosen;
        if (chosen)
            r.loadedGroup = group;
        r.shownTexts = { u"Дети"_s, group, normText, u"Картофель"_s };
        return r;
    }

    QStringList norms()
    {
        QStringList out;
        static_cast<void>(Sql::forEachRow(*db,
            u"SELECT id_type_eating, gname, printf('%g', norm) FROM norms ORDER BY id"_s, {}, [&](const QSqlQuery& q) {
                out << q.value(0).toString() + u":"_s + q.value(1).toString() + u":"_s + q.value(2).toString();
            }));
        return out;
    }

    TestEnvironment env;
    Database* db = nullptr;
    ReferenceData d;
    Layout layout = LayoutOf(WindowState::Norms, QString());
    qint64 carrotKids = 0, carrotStaff = 0;
};

TEST_F(NormDocumentTest, ANormIsStoredListedByMealCopiedAndLosesAMealNorm)
{
    // A new group typed for a new norm is stored without a question and goes first into the list.
    const SaveOutcome out
        = SaveHeader(env.session(), layout, request(0, d.potato, u" Корнеплоды "_s, false, u"12,5"_s));
    ASSERT_TRUE(out.saved());
    EXPECT_EQ(out.normGroup.entry, NormGroupOutcome::Entry::AddFirst);
    EXPECT_TRUE(env.prompt().questions.isEmpty());
    const qint64 id = out.id;
    EXPECT_EQ(norms().last(), u"%1:Корнеплоды:12.5"_s.arg(d.kids));
    const auto stored = LoadHeader(*db, layout, id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->values.fields[1].toString(), u"Корнеплоды"_s);

    const qint64 lunch
        = InsertRow(*db, u"NORMS_POINT"_s, { { u"id_norms"_s, id }, { u"id_eating"_s, d.lunch }, { u"kol"_s, 7.5 } });
    const qint64 breakfast
        = InsertRow(*db, u"NORMS_POINT"_s, { { u"id_norms"_s, id }, { u"id_eating"_s, d.breakfast }, { u"kol"_s, 5 } });
    const auto listed = ReadLines(env.session(), layout, id);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->rows.size(), 2);
    EXPECT_EQ(listed->rows[0].size(), layout.columns.size());
    // In the order of the meals.
    EXPECT_EQ(listed->rows[0].last(), QString::number(breakfast));

    // The copy is stored beside its source with the norms per meal.
    SaveRequest copy = request(0, d.potato, u"Корнеплоды"_s, true, u"12,5"_s);
    copy.copy = true;
    copy.copySource = id;
    const CopyOutcome copied = CopyDocument(env.session(), layout, copy, true);
    ASSERT_TRUE(copied.header.saved());
    EXPECT_EQ(copied.linesCopied, 2);

    EXPECT_EQ(DeleteLines(env.session(), layout, id, { { lunch, 0, 0 } }), 1);
    EXPECT_EQ(ReadLines(env.session(), layout, id)->rows.size(), 1);
    EXPECT_EQ(ReadLines(env.session(), layout, copied.header.id)->rows.size(), 2);
    ASSERT_TRUE(DeleteNorm(*db, copied.header.id));
    EXPECT_EQ(CountRows(db, u"SELECT 1 FROM NORMS_POINT WHERE id_norms = ?"_s, { copied.header.id }), 0);
    // A norm without norms per meal lists one empty row, which adds the first one when edited.
    ASSERT_TRUE(DeleteAllLines(env.session(), layout, id));
    EXPECT_EQ(ReadLines(env.session(), layout, id)->rows, (QList<QStringList> { QStringList(4) }));
}

// The norm is checked and stored as the one number it reads; a text that is none, or a norm below 0, is
// refused naming it.
TEST_F(NormDocumentTest, ATypedNormIsStoredAsTheNumberItReads)
{
    const struct {
        QString typed;
        QString stored; // empty: refused
    } cases[] = {
        { u" 12,5 "_s, u"12.5"_s },
        { u"1\u00A0000"_s, u"1000"_s },
        { u"1\u00A0000,5"_s, u"1000.5"_s },
        { u"1.5"_s, u"1.5"_s },
        // A norm below 0 is none, as its card says; it was taken and stored as 0.
        { u"-5"_s, {} },
        { u"abc"_s, {} },
        { u"1e2"_s, {} },
        { u"2,5E1"_s, {} },
        { u"inf"_s, {} },
        { u"nan"_s, {} },
        { u"1e400"_s, {} },
        { u"12abc"_s, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        env.prompt().messages.clear();
        const QStringList before = norms();
        const SaveOutcome out
            = SaveHeader(env.session(), layout, request(0, d.potato, u"Корнеплоды"_s, false, c.typed));
        if (c.stored.isEmpty()) {
            EXPECT_FALSE(out.saved());
            EXPECT_EQ(out.focusField, 2);
            EXPECT_EQ(env.prompt().messageTexts().value(0),
                u"Значение \""_s + c.typed.trimmed()
                    + u"\" поля \"Норма по группе продуктов\" не корректно. Измените введенное значение."_s);
            EXPECT_EQ(norms(), before);
            continue;
        }
        ASSERT_TRUE(out.saved()) << env.prompt().messageTexts().join(u"\n"_s).toStdString();
        EXPECT_EQ(norms().last(), u"%1:Корнеплоды:"_s.arg(d.kids) + c.stored);
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM norms WHERE id = ?"_s, { out.id }));
    }
}

TEST_F(NormDocumentTest, AProductOrAGroupThatWouldLoseItsOneNormStopsTheSave)
{
    struct Case {
        const char* name;
        SaveRequest request;
        QList<std::pair<Prompt::Answer, QString>> answers;
        QString message;
        bool closes = false;
    };
    const QString taken = u"Продукт \"Картофель\" уже добавлен в нормы в группу \"Овощи\""_s;
    const qint64 potatoKids = norm(d.kids, d.potato, u"Овощи"_s, 300);
    const qint64 milkKids = norm(d.kids, d.milk, u"Молочные"_s, 500);
    const Case cases[] = {
        { "a new norm of a product the type has", request(0, d.potato, u"Овощи"_s, true, u"300"_s), {},
            taken + u"."_s },
        { "another norm given that product", request(milkKids, d.potato, u"Молочные"_s, true, u"500"_s), {},
            taken + u" для типа довольствующихся \"Дети\"."_s },
        { "no group", request(0, d.milk, u"  "_s, false, u"1"_s), {},
            u"Необходимо выбрать группу продуктов из списка или ввести новую!"_s },
        { "a new name and \"Отмена\" to the group's new norm",
            request(potatoKids, d.potato, u"Овощи свежие"_s, false, u"320"_s),
            { { Prompt::Answer::Yes, u"Вы ввели новое наименование группы продуктов!"_s },
                { Prompt::Answer::Cancel, u"Вы изменили норму для группы продуктов \"Овощи свежие\"!"_s } },
            {}, true },
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = norms();
        for (const auto& [answer, text] : c.answers)
            env.prompt().answer(answer, text);
        env.prompt().messages.clear();
        if (c.request.id > 0)
            c.request.loadedGroup
                = LookupValue(db, u"SELECT gname FROM norms WHERE id = ?"_s, u"gname"_s, { c.request.id }).text();
        const SaveOutcome out = SaveHeader(env.session(), layout, c.request);
        EXPECT_FALSE(out.saved());
        EXPECT_EQ(out.closeWindow, c.closes);
        EXPECT_EQ(norms(), before);
        EXPECT_EQ(env.prompt().messageTexts(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
        EXPECT_FALSE(env.prompt().pendingAnswers());
    }

    // "Да" to a new name renames the group of the type only; the norm stays the group's.
    env.prompt().answer(Prompt::Answer::Yes, u"Вы ввели новое наименование группы продуктов!"_s);
    SaveRequest renamed = request(potatoKids, d.potato, u"Овощи свежие"_s, false, u"300"_s);
    renamed.loadedGroup = u"Овощи"_s;
    const SaveOutcome out = SaveHeader(env.session(), layout, renamed);
    ASSERT_TRUE(out.saved());
    EXPECT_EQ(out.normGroup.entry, NormGroupOutcome::Entry::ReplaceLoaded);
    EXPECT_EQ(norms(),
        (QStringList { u"%1:Овощи свежие:300"_s.arg(d.kids), u"%1:Овощи:250"_s.arg(d.staff),
            u"%1:Овощи свежие:300"_s.arg(d.kids), u"%1:Молочные:500"_s.arg(d.kids) }));
}

} // namespace
