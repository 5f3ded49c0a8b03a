// A new write-off opened in the document editor takes in the lots whose sale-by date has come, when
// the person agrees and some lot expired before today; it is stored with them or not at all.
#include "documents/ui/frmPFSch.h"
#include "openings/DocumentOpening.h"
#include "sql/Sql.h"
#include "support/StoreFixture.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ExpiredWriteOffWindowTest : public ::testing::Test, public StoreFixture {
public:
    void SetUp() override
    {
        today = env.session().today();
        const qint64 r = receipt(today.addDays(-10), true);
        expiredEggs = lot(egg, 2.6, today.addDays(-1), r);
        milkToday = lot(milk, 1.25, today, r);
        lot(potato, 5, today.addDays(1), r); // still good
    }
    int count(const QString& table) { return value(u"SELECT count(*) FROM "_s + table).toInt(); }

    QDate today;
    qint64 expiredEggs = 0, milkToday = 0;
};

TEST_F(ExpiredWriteOffWindowTest, AgreedTheNewWriteOffIsStoredWithTheExpiredLotsAndExecutedSaysWhereItWent)
{
    env.prompt().answer(Prompt::Answer::Yes, u"Выполнить автоматическое списание?"_s);
    DocumentOpening opening;
    opening.kind = WindowState::WriteOffs;
    frmPFSch window(env.session(), opening);
    ASSERT_TRUE(window.loaded());
    const qint64 document = window.documentId();
    ASSERT_GT(document, 0);
    EXPECT_FALSE(window.modified());
    EXPECT_TRUE(opening.DialogResult);
    const QString number = value(u"SELECT \"№docum\" FROM spisanie WHERE id = ?"_s, { document }).toString();
    EXPECT_EQ(window.windowTitle(), u"Списание: "_s + number);
    // A draft until OK executes it; eggs are whole units, never more than the 2.6 left.
    EXPECT_EQ(value(u"SELECT status FROM spisanie WHERE id = ?"_s, { document }).toInt(), 0);
    EXPECT_EQ(value(u"SELECT quantity FROM spisanie_point WHERE id_storage = ?"_s, { expiredEggs }).toDouble(), 2);
    EXPECT_EQ(value(u"SELECT quantity FROM spisanie_point WHERE id_storage = ?"_s, { milkToday }).toDouble(), 1.25);
    EXPECT_EQ(window.lineList()->model()->rowCount(), 2);
    EXPECT_TRUE(window.totalLabel()->text().startsWith(u"Итого: 32,5"_s)) << window.totalLabel()->text().toStdString();

    // Executed, it says in the status line which journal holds it: a re-posting that follows brings
    // another journal to the front.
    env.prompt().answer(Prompt::Answer::Yes, u"Выполнить списание?"_s);
    window.OkClick();
    EXPECT_NE(value(u"SELECT status FROM spisanie WHERE id = ?"_s, { document }).toInt(), 0);
    ASSERT_FALSE(env.prompt().statuses.isEmpty());
    EXPECT_EQ(env.prompt().statuses.last(),
        u"Списание № "_s + number + u" от "_s + today.toString(u"dd.MM.yyyy"_s)
            + u" выполнено; оно в журнале \"Склад — Операции — Списание\"."_s);
}

TEST_F(ExpiredWriteOffWindowTest, NothingIsStoredWithoutConsentExpiredStockOrAWrittenLine)
{
    struct Case {
        const char* name;
        Prompt::Answer answer;
        // Prepares the store before the window opens.
        std::function<void(ExpiredWriteOffWindowTest&)> prepare;
        // The warning shown, if any.
        QString message;
    };
    const Case cases[] = {
        { "refused", Prompt::Answer::No, [](ExpiredWriteOffWindowTest&) {}, {} },
        { "a line cannot be written", Prompt::Answer::Yes,
            [](ExpiredWriteOffWindowTest& t) {
                ASSERT_TRUE(Sql::execute(*t.db,
                    u"CREATE TRIGGER fail_line BEFORE INSERT ON spisanie_point "
                    "WHEN NEW.quantity < 2 BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
            },
            u"Автоматическое списание не выполнено: не удалось записать документ списания (данные нарушают "
            "ограничение базы данных)."_s },
        // A lot that expires today does not start the write-off on its own.
        { "nothing expired before today", Prompt::Answer::Yes,
            [](ExpiredWriteOffWindowTest& t) {
                ASSERT_TRUE(Sql::execute(*t.db, u"DELETE FROM storage WHERE id = ?"_s, { t.expiredEggs }));
            },
            u"Не найдено продуктов на списание."_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*this);
        env.prompt().messages.clear();
        env.prompt().answer(c.answer, u"Выполнить автоматическое списание?"_s);
        DocumentOpening opening;
        opening.kind = WindowState::WriteOffs;
        frmPFSch window(env.session(), opening);
        ASSERT_TRUE(window.loaded());
        EXPECT_EQ(window.documentId(), 0);
        EXPECT_FALSE(window.modified());
        EXPECT_FALSE(opening.DialogResult);
        EXPECT_EQ(window.windowTitle(), u"Списание: Новое"_s);
        EXPECT_EQ(window.lineList()->model()->rowCount(), 0);
        EXPECT_EQ(count(u"spisanie"_s), 0);
        EXPECT_EQ(count(u"spisanie_point"_s), 0);
        EXPECT_EQ(env.prompt().messageTexts(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
    }
}

// A new write-off left as it opened asks nothing when it is closed and stores nothing; one stored without
// lines is never executed: OK's "Да" is refused, naming why, and it stays a draft in the open window.
TEST_F(ExpiredWriteOffWindowTest, AnUntouchedWriteOffAsksNothingAndAnEmptyOneIsNeverExecuted)
{
    env.prompt().answer(Prompt::Answer::No, u"Выполнить автоматическое списание?"_s);
    DocumentOpening opening;
    opening.kind = WindowState::WriteOffs;
    {
        frmPFSch window(env.session(), opening);
        ASSERT_TRUE(window.loaded());
        window.show();
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
        // A question with no answer queued would fail the test.
        EXPECT_EQ(env.prompt().questions.size(), 1);
    }
    EXPECT_EQ(count(u"spisanie"_s), 0);

    env.prompt().answer(Prompt::Answer::No, u"Выполнить автоматическое списание?"_s);
    frmPFSch window(env.session(), opening);
    ASSERT_TRUE(window.loaded());
    window.show();
    env.prompt().answer(Prompt::Answer::Yes, u"Выполнить списание?"_s);
    window.OkClick();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(env.prompt().messageTexts().last(),
        u"Списание не выполнено: в документе нет ни одной строки. Добавьте строки или сохраните документ как "
        "черновик."_s);
    EXPECT_EQ(count(u"spisanie"_s), 1);
    EXPECT_EQ(value(u"SELECT count(*) FROM spisanie WHERE status <> 0"_s).toInt(), 0);
    // Stored and unchanged since, it closes without a question.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(env.prompt().pendingAnswers());
}

} // namespace
