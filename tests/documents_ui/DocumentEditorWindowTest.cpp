// The document editor opened from its journal: a receipt entered with two lots through the window and
// the record card, found again in the journal and, once posted, in the stock list.
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/frmPFSch.h"
#include "openings/DocumentOpening.h"
#include "posting/Repost.h"
#include "reference_ui/ReferenceCommandsFixture.h"
#include "store/RepostPending.h"
#include "support/ActionLogLines.h"
#include "support/ScriptedPrompt.h"
#include "support/ui/CaptionCheck.h"
#include "support/ui/ListCutCheck.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/WindowSize.h"

#include "runstate/Settings.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

struct DocumentEditorWindowTest : ReferenceCommandsTest {
    DocumentEditorWindowTest() { RegisterDocumentWindows(opener); }

    // When the document editor is up, hands it to `act` (once).
    void onDocument(std::function<void(frmPFSch&)> act, int* opened)
    {
        onModal<frmPFSch>(&main, std::move(act), opened);
    }

    // Fills a new lot in the receipt's record card: product, unit, quantity, price, store; then OK.
    static void fillLot(
        frmSD1& card, qint64 product, qint64 unit, const QString& quantity, const QString& price, qint64 store)
    {
        const auto choose = [&card](int field, qint64 key) {
            auto* combo = qobject_cast<QComboBox*>(card.FieldControl(field));
            ASSERT_TRUE(combo);
            combo->setCurrentIndex(combo->findData(QVariant::fromValue<qint64>(key)));
        };
        const auto type = [&card](int field, const QString& text) {
            auto* edit = qobject_cast<QLineEdit*>(card.FieldControl(field));
            ASSERT_TRUE(edit);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        choose(0, product);
        choose(1, unit);
        type(2, quantity);
        type(3, price);
        choose(11, store);
        card.Ok_Click();
        if (card.isVisible()) {
            ADD_FAILURE() << "the lot was not saved";
            card.done(QDialog::Rejected);
        }
    }
};

TEST_F(DocumentEditorWindowTest, AReceiptEnteredWithTwoLotsShowsItsLotsInStock)
{
    Database& db = *env.session().db();
    frmSprav* journal = open(WindowState::Receipts);
    ASSERT_TRUE(journal);
    journal->filterCombo()->setCurrentIndex(journal->filterCombo()->findData(QVariant::fromValue<qint64>(data.store)));
    int documents = 0;
    int cards = 0;
    qint64 saved = 0;
    onDocument(
        [&](frmPFSch& window) {
            EXPECT_EQ(window.windowTitle(), u"Приход: Новое"_s);
            window.commentBox()->setText(u"от поставщика"_s);
            // The first line asks to store the new receipt first.
            env.prompt().answer(Prompt::Answer::Ok, u"Для продолжения необходимо сохранить документ. Сохранить?"_s);
            onNextCard(
                [&](frmSD1& card) { fillLot(card, data.potato, data.kg, u"12,5"_s, u"40"_s, data.store); }, &cards);
            window.toolbarAction(u"keyAdd"_s)->trigger();
            onNextCard(
                [&](frmSD1& card) { fillLot(card, data.milk, data.gram, u"900"_s, u"0,1"_s, data.store); }, &cards);
            QTest::keyClick(window.lineList(), Qt::Key_Insert);
            EXPECT_EQ(window.lineList()->model()->rowCount(), 2);
            EXPECT_TRUE(window.totalLabel()->text().startsWith(u"Итого: 590"_s))
                << window.totalLabel()->text().toStdString();
            saved = window.documentId();
            // The printout of what the window shows, from the button and from the toolbar.
            env.settings().setValue(Settings::Main, u"OpenPrintedForms"_s, 0);
            auto* print = window.findChild<QPushButton*>(u"bPrint"_s);
            ASSERT_TRUE(print && print->isEnabled() && window.toolbarAction(u"keyPrint"_s)->isEnabled());
            print->click();
            window.toolbarAction(u"keyPrint"_s)->trigger();
            const QStringList printed = QDir(env.folder()).entryList({ u"Документ Приход №*.xlsx"_s });
            EXPECT_EQ(printed.size(), 2) << printed.join(u", "_s).toStdString();
            if (!printed.isEmpty()) {
                const auto book = sheets::readXlsx(env.file(printed.first()));
                ASSERT_TRUE(book);
                EXPECT_EQ(book->activeSheet().value(37, 46), 590.0); // two lots, then the totals
            }
            env.prompt().answer(Prompt::Answer::Yes, u"Выполнить приход?"_s);
            window.OkClick();
        },
        &documents);
    // The reference data holds an approved order without a receipt: an empty receipt is asked for.
    env.prompt().answer(Prompt::Answer::No, u"Выполнить приход по заказу?"_s);
    ASSERT_TRUE(journal->toolbarCommand(u"keyAdd"_s));
    EXPECT_EQ(documents, 1);
    EXPECT_EQ(cards, 2);
    ASSERT_GT(saved, 0);
    EXPECT_EQ(selectedKey(journal->mainList()), saved);
    EXPECT_EQ(LookupValue(&db, u"SELECT comment FROM receipt WHERE id = ?"_s, u"comment"_s, { saved }).text(),
        u"от поставщика"_s);

    // Executed by the OK's question, the receipt's lots are stock.
    EXPECT_EQ(LookupValue(&db, u"SELECT status FROM receipt WHERE id = ?"_s, u"status"_s, { saved }).id(), -1);
    frmSprav* stock = open(WindowState::StockLots);
    ASSERT_TRUE(stock);
    QComboBox* filter = stock->filterCombo();
    filter->setCurrentIndex(filter->findData(QVariant::fromValue<qint64>(data.store)));
    QList<qint64> listed;
    QTreeView* products = stock->mainList();
    for (int row = 0; row < products->model()->rowCount(); ++row) {
        products->setCurrentIndex(products->model()->index(row, 0));
        stock->FillDetailList();
        QTreeView* lots = stock->detailList();
        for (int lot = 0; lot < lots->model()->rowCount(); ++lot)
            listed << lots->model()->index(lot, 0).data(ReferenceRowModel::KeyRole).toLongLong();
    }
    const auto lotsOf = [&] {
        QList<qint64> ids;
        static_cast<void>(Sql::forEachRow(db, u"SELECT id FROM storage WHERE id_receipt = ?"_s, { saved },
            [&](const QSqlQuery& q) { ids << q.value(0).toLongLong(); }));
        return ids;
    }();
    ASSERT_EQ(lotsOf.size(), 2);
    for (qint64 lot : lotsOf)
        EXPECT_TRUE(listed.contains(lot)) << lot;
}

// "Ввести на основании" on an approved order: a receipt of its lines, executed in the editor, and the
// order then counts as received.
TEST_F(DocumentEditorWindowTest, AReceiptIsEnteredFromAnApprovedOrder)
{
    Database& db = *env.session().db();
    const qint64 order = LookupValue(&db, u"SELECT id FROM orders WHERE status <> 0 AND status1 = 0"_s, u"id"_s).id();
    ASSERT_GT(order, 0);
    // A receipt without lines is never executed: the order brings one.
    ASSERT_TRUE(Sql::execute(db,
        u"INSERT INTO order_point (id_orders, id_product, id_ed_izmer, IDSS, quantity, cost) VALUES (?, ?, ?, ?, 4, 25)"_s,
        { order, data.potato, data.kg, data.store }));
    frmSprav* journal = open(WindowState::Orders);
    ASSERT_TRUE(journal);
    ASSERT_TRUE(selectRow(journal->mainList(), order));
    int documents = 0;
    qint64 receipt = 0;
    onDocument(
        [&](frmPFSch& window) {
            receipt = window.documentId();
            env.prompt().answer(Prompt::Answer::Yes, u"Выполнить приход?"_s);
            window.OkClick();
        },
        &documents);
    ASSERT_TRUE(journal->toolbarCommand(u"keyVvesti"_s));
    EXPECT_EQ(documents, 1);
    ASSERT_GT(receipt, 0);
    EXPECT_EQ(LookupValue(&db, u"SELECT status FROM receipt WHERE id = ?"_s, u"status"_s, { receipt }).id(), -1);
    EXPECT_EQ(LookupValue(&db, u"SELECT status1 FROM orders WHERE id = ?"_s, u"status1"_s, { order }).id(), -1);
    EXPECT_EQ(CountRows(&db, u"SELECT 1 FROM storage WHERE id_receipt = ?"_s, { receipt }),
        CountRows(&db, u"SELECT 1 FROM order_point WHERE id_orders = ?"_s, { order }));
    // Entered again, the order is refused.
    ASSERT_TRUE(journal->toolbarCommand(u"keyVvesti"_s));
    EXPECT_EQ(env.prompt().messageTexts().last(), u"По выбранному заказу уже был введен документ прихода."_s);
}

// Every toolbar click is logged with the window's caption, before the question the command asks.
TEST_F(DocumentEditorWindowTest, AToolbarClickIsLoggedBeforeItsQuestion)
{
    DocumentOpening opening;
    opening.kind = WindowState::Receipts;
    frmPFSch window(env.session(), opening);
    ASSERT_TRUE(window.loaded());
    env.prompt().answer(Prompt::Answer::Cancel, u"Для продолжения необходимо сохранить документ. Сохранить?"_s);
    window.toolbarAction(u"keyAdd"_s)->trigger();
    EXPECT_EQ(ActionLogLines(env.session()).value(ActionLogLines(env.session()).size() - 1),
        u"Кнопка тулбара Новая строка (Insert) (Приход: Новое)"_s);
    EXPECT_EQ(env.prompt().questions.size(), 1);
    EXPECT_EQ(window.documentId(), 0);
}

// A norm added from the norms book: its group typed new, a norm per meal entered through the record
// card (the group norm becomes their sum), found in the book after OK.
TEST_F(DocumentEditorWindowTest, ANormIsAddedWithItsNormPerMealFromTheNormsBook)
{
    Database& db = *env.session().db();
    frmSprav* book = open(WindowState::Norms);
    ASSERT_TRUE(book);
    chooseFilter(*book, data.staff);
    int documents = 0;
    int cards = 0;
    qint64 saved = 0;
    onDocument(
        [&](frmPFSch& window) {
            EXPECT_EQ(window.windowTitle(), u"Нормы питания: Новое"_s);
            EXPECT_FALSE(window.totalLabel()->isVisibleTo(&window));
            EXPECT_FALSE(window.commentBox()->isVisibleTo(&window));
            auto* type = qobject_cast<QComboBox*>(window.fieldControl(0));
            ASSERT_TRUE(type);
            EXPECT_EQ(type->currentData().toLongLong(), data.staff);
            auto* group = qobject_cast<QComboBox*>(window.fieldControl(1));
            ASSERT_TRUE(group);
            group->setEditText(u"Корнеплоды"_s);
            qobject_cast<QLineEdit*>(window.fieldControl(2))->setText(u"1"_s);
            auto* product = qobject_cast<QComboBox*>(window.fieldControl(3));
            product->setCurrentIndex(product->findData(QVariant::fromValue<qint64>(data.potato)));
            env.prompt().answer(Prompt::Answer::Ok, u"Для продолжения необходимо сохранить норму. Сохранить?"_s);
            onNextCard(
                [&](frmSD1& card) {
                    auto* meal = qobject_cast<QComboBox*>(card.FieldControl(0));
                    ASSERT_TRUE(meal);
                    meal->setCurrentIndex(meal->findData(QVariant::fromValue<qint64>(data.lunch)));
                    auto* amount = qobject_cast<QLineEdit*>(card.FieldControl(1));
                    amount->selectAll();
                    QTest::keyClicks(amount, u"40,5"_s);
                    card.Ok_Click();
                    if (card.isVisible()) {
                        ADD_FAILURE() << "the norm per meal was not saved";
                        card.done(QDialog::Rejected);
                    }
                },
                &cards);
            window.toolbarAction(u"keyAdd"_s)->trigger();
            saved = window.documentId();
            EXPECT_EQ(group->itemText(0), u"Корнеплоды"_s);
            EXPECT_EQ(qobject_cast<QLineEdit*>(window.fieldControl(2))->text(), u"40,5"_s);
            EXPECT_EQ(window.lineList()->model()->rowCount(), 1);
            // The group's stored norm was the one typed first.
            env.prompt().answer(Prompt::Answer::Yes, u"Вы изменили норму для группы продуктов \"Корнеплоды\"!"_s);
            window.OkClick();
            if (window.isVisible()) {
                ADD_FAILURE() << "the norm was not saved: " << env.prompt().messageTexts().join(u'|').toStdString();
                window.done(QDialog::Rejected);
            }
        },
        &documents);
    ASSERT_TRUE(book->toolbarCommand(u"keyAdd"_s));
    EXPECT_EQ(documents, 1);
    EXPECT_EQ(cards, 1);
    ASSERT_GT(saved, 0);
    EXPECT_EQ(selectedKey(book->mainList()), saved);
    auto q = Sql::select(db, u"SELECT gname, norm, id_product FROM norms WHERE id = ?"_s, { saved });
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), u"Корнеплоды"_s);
    EXPECT_DOUBLE_EQ(q->value(1).toDouble(), 40.5);
    EXPECT_EQ(q->value(2).toLongLong(), data.potato);
}

// A copy of a norm is stored at the opening and deleted with its norms per meal when it is cancelled.
TEST_F(DocumentEditorWindowTest, ACancelledNormCopyIsDeleted)
{
    Database& db = *env.session().db();
    const qint64 source = InsertRow(db, u"norms"_s,
        { { u"id_type_eating"_s, data.staff }, { u"id_product"_s, data.milk }, { u"gname"_s, u"Молочные"_s },
            { u"norm"_s, 500 } });
    InsertRow(db, u"NORMS_POINT"_s, { { u"id_norms"_s, source }, { u"id_eating"_s, data.lunch }, { u"kol"_s, 500 } });
    const auto rows = [&](const QString& table) { return count(u"SELECT 1 FROM "_s + table); };
    const qint64 norms = rows(u"norms"_s), perMeal = rows(u"NORMS_POINT"_s);
    DocumentOpening opening;
    opening.kind = WindowState::Norms;
    opening.RecordId = source;
    opening.CopyMode = true;
    env.prompt().answer(Prompt::Answer::Yes, u"Копировать список?"_s);
    frmPFSch window(env.session(), opening);
    ASSERT_TRUE(window.loaded());
    EXPECT_GT(window.documentId(), source);
    EXPECT_EQ(rows(u"norms"_s), norms + 1);
    EXPECT_EQ(rows(u"NORMS_POINT"_s), perMeal + 1);
    // The copy still holds the source's product: OK refuses it until another is chosen.
    window.OkClick();
    EXPECT_TRUE(env.prompt().messageTexts().last().startsWith(u"Продукт "_s));
    window.findChild<QPushButton*>(u"bCancel"_s)->click();
    EXPECT_EQ(rows(u"norms"_s), norms);
    EXPECT_EQ(rows(u"NORMS_POINT"_s), perMeal);
    EXPECT_EQ(CountRows(&db, u"SELECT 1 FROM norms WHERE id = ?"_s, { source }), 1);
    EXPECT_FALSE(opening.DialogResult);
}

// A lot of an executed receipt corrected in the record card: the change stands; one that would leave
// the lot below what a posted expense already took is taken back as a whole.
TEST_F(DocumentEditorWindowTest, APostedReceiptsLotIsCorrectedInTheCardUnlessItWouldGoBelowZero)
{
    Database& db = *env.session().db();
    const qint64 receipt = LookupValue(&db, u"SELECT id FROM receipt WHERE status <> 0"_s, u"id"_s).id();
    const qint64 lot = LookupValue(&db, u"SELECT id FROM storage WHERE id_receipt = ?"_s, u"id"_s, { receipt }).id();
    ASSERT_GT(lot, 0);
    // The stock list open behind the editor shows each correction, as after the editor's OK.
    frmSprav* stock = open(WindowState::StockLots);
    ASSERT_TRUE(stock);
    stock->filterCombo()->setCurrentIndex(stock->filterCombo()->findData(QVariant::fromValue<qint64>(data.store)));
    const auto potatoStock = [&] {
        QAbstractItemModel* model = stock->mainList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(ReferenceRowModel::KeyRole).toLongLong() == data.potato)
                return model->index(row, 2).data().toString();
        return QString();
    };
    EXPECT_EQ(potatoStock(), u"8,766"_s);
    DocumentOpening opening;
    opening.kind = WindowState::Receipts;
    opening.RecordId = receipt;
    frmPFSch window(env.session(), opening, &main);
    ASSERT_TRUE(window.loaded());
    const auto edit = [&](const QString& quantity) {
        int cards = 0;
        onNextCard(
            [&](frmSD1& card) {
                auto* field = qobject_cast<QLineEdit*>(card.FieldControl(2));
                ASSERT_TRUE(field);
                field->selectAll();
                QTest::keyClicks(field, quantity);
                card.Ok_Click();
                if (card.isVisible())
                    card.done(QDialog::Rejected);
            },
            &cards);
        window.lineList()->setCurrentIndex(window.lineList()->model()->index(0, 1));
        window.EditLine();
        EXPECT_EQ(cards, 1);
        return LookupValue(&db, u"SELECT quantity FROM storage WHERE id = ?"_s, u"quantity"_s, { lot }).number();
    };
    EXPECT_DOUBLE_EQ(edit(u"5"_s), 5);
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty()) << env.prompt().messageTexts().join(u"; "_s).toStdString();
    EXPECT_EQ(potatoStock(), u"3,766"_s);
    // A posted expense took 1,2344 of it.
    EXPECT_DOUBLE_EQ(edit(u"1"_s), 5);
    ASSERT_FALSE(env.prompt().messageTexts().isEmpty());
    EXPECT_TRUE(env.prompt().messageTexts().last().startsWith(
        u"Строки документа не изменены: остаток партии продукта \"Картофель\" ("_s))
        << env.prompt().messageTexts().last().toStdString();
    EXPECT_EQ(window.lineList()->model()->index(0, 2).data().toString(), u"5"_s);
}

// A posted receipt's line card with an approved menu-requirement after it: opening and cancelling the
// card asks nothing; the re-posting questions come with the OK that saves a change.
TEST_F(DocumentEditorWindowTest, APostedLinesRepostingIsAskedWhenTheCardSavesNotWhenItOpens)
{
    Database& db = *env.session().db();
    ASSERT_TRUE(Sql::execute(db, u"UPDATE MENUTR SET status = -1"_s));
    const qint64 receipt = LookupValue(&db, u"SELECT id FROM receipt WHERE status <> 0"_s, u"id"_s).id();
    const qint64 lot = LookupValue(&db, u"SELECT id FROM storage WHERE id_receipt = ?"_s, u"id"_s, { receipt }).id();
    ASSERT_GT(lot, 0);
    DocumentOpening opening;
    opening.kind = WindowState::Receipts;
    opening.RecordId = receipt;
    frmPFSch window(env.session(), opening, &main);
    ASSERT_TRUE(window.loaded());
    window.lineList()->setCurrentIndex(window.lineList()->model()->index(0, 1));
    const QString question = u"Изменения этого документа затрагивают партионный учет"_s;
    int cards = 0;
    qsizetype askedAtOpening = -1;
    onNextCard(
        [&](frmSD1& card) {
            askedAtOpening = env.prompt().questions.size();
            card.Cancel_Click();
        },
        &cards);
    window.EditLine();
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(askedAtOpening, 0);
    EXPECT_TRUE(env.prompt().questions.isEmpty());

    onNextCard(
        [&](frmSD1& card) {
            askedAtOpening = env.prompt().questions.size();
            auto* field = qobject_cast<QLineEdit*>(card.FieldControl(2));
            ASSERT_TRUE(field);
            field->selectAll();
            QTest::keyClicks(field, u"9"_s);
            env.prompt().answer(Prompt::Answer::No, question);
            card.Ok_Click();
            if (card.isVisible())
                card.done(QDialog::Rejected);
        },
        &cards);
    window.EditLine();
    EXPECT_EQ(cards, 2);
    EXPECT_EQ(askedAtOpening, 0);
    ASSERT_EQ(env.prompt().questions.size(), 1);
    EXPECT_TRUE(env.prompt().questions.first().text.startsWith(question));
    // Declined: the correction is kept and its day waits for the next re-posting.
    EXPECT_DOUBLE_EQ(
        LookupValue(&db, u"SELECT quantity FROM storage WHERE id = ?"_s, u"quantity"_s, { lot }).number(), 9);
    EXPECT_EQ(CountRows(&db, u"SELECT 1 FROM repost_pending"_s), 1);
}

// A posted receipt's date moved in the editor past the day of a posted expense drawn from its lot:
// the OK is refused whole, the stored date kept and the window left open with its change; a day
// before the expense is taken, and the receipt's lot follows it.
TEST_F(DocumentEditorWindowTest, MovingAPostedReceiptsDatePastAnExpenseDrawnFromItIsRefused)
{
    Database& db = *env.session().db();
    const qint64 receipt = LookupValue(&db, u"SELECT id FROM receipt WHERE status <> 0"_s, u"id"_s).id();
    DocumentOpening opening;
    opening.kind = WindowState::Receipts;
    opening.RecordId = receipt;
    frmPFSch window(env.session(), opening, &main);
    ASSERT_TRUE(window.loaded());
    // A move the header's store refuses is refused before the status question.
    const auto okWith = [&](const QString& typed, bool asked = true) {
        const QList<DateField*> dates = window.findChildren<DateField*>();
        ASSERT_EQ(dates.size(), 1);
        QLineEdit* text = dates[0]->textEdit();
        text->setFocus();
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(text, typed);
        env.prompt().messages.clear();
        if (asked) {
            env.prompt().answer(Prompt::Answer::Yes, u"Пересчитать даты реализации продуктов?"_s);
            env.prompt().answer(Prompt::Answer::Yes, u"Выполнить приход?"_s);
        }
        window.OkClick();
        EXPECT_FALSE(env.prompt().pendingAnswers());
    };
    const auto stored = [&](const QString& sql) { return LookupValue(&db, sql, u"d"_s, { receipt }).text(); };
    okWith(u"06.03.2026"_s, false);
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Документ не изменен: остаток партии продукта \"Картофель\" (приход № П-1 от 06.03.2026) стал "
                      "бы меньше нуля (-1,2344) на 05.03.2026: партии не хватит на документ «Расход № Р-1 от "
                      "05.03.2026». Данные остались прежними."_s });
    EXPECT_EQ(stored(u"SELECT rdate AS d FROM receipt WHERE id = ?"_s), u"2026-03-01"_s);
    EXPECT_TRUE(window.modified());
    okWith(u"04.03.2026"_s);
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty()) << env.prompt().messageTexts().join(u"; "_s).toStdString();
    EXPECT_EQ(stored(u"SELECT rdate AS d FROM receipt WHERE id = ?"_s), u"2026-03-04"_s);
    EXPECT_EQ(stored(u"SELECT min(rddate) || max(rddate) AS d FROM storage WHERE id_receipt = ?"_s),
        u"2026-03-042026-03-04"_s);
    // Potatoes keep five days from the new date.
    EXPECT_EQ(stored(u"SELECT date_realization AS d FROM storage WHERE id_receipt = ?"_s), u"2026-03-09"_s);
}

// "Отмена" to the status question after a posted receipt's date was moved: the header stays stored
// with the new date, the re-posting is left pending from the earlier day and that is told as a declined
// re-posting is; a move past the posted expense drawn from its lot is refused before the question,
// the stored date kept.
TEST_F(DocumentEditorWindowTest, CancelAfterMovingAPostedReceiptsDateLeavesItsRepostingPending)
{
    Database& db = *env.session().db();
    const qint64 receipt = LookupValue(&db, u"SELECT id FROM receipt WHERE status <> 0"_s, u"id"_s).id();
    // An approved menu-requirement of 02.03, which the pending re-posting is to issue anew.
    ASSERT_TRUE(Sql::execute(db, u"INSERT INTO menutr (date, status) VALUES ('2026-03-02', -1)"_s));
    DocumentOpening opening;
    opening.kind = WindowState::Receipts;
    opening.RecordId = receipt;
    frmPFSch window(env.session(), opening, &main);
    ASSERT_TRUE(window.loaded());
    const auto cancelWith = [&](const QString& typed, bool asked) {
        QLineEdit* text = window.findChildren<DateField*>().value(0)->textEdit();
        text->setFocus();
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(text, typed);
        env.prompt().messages.clear();
        if (asked) {
            env.prompt().answer(Prompt::Answer::Yes, u"Пересчитать даты реализации продуктов?"_s);
            env.prompt().answer(Prompt::Answer::Cancel, u"Выполнить приход?"_s);
        }
        window.OkClick();
        EXPECT_FALSE(env.prompt().pendingAnswers());
    };
    const auto rdate
        = [&] { return LookupValue(&db, u"SELECT rdate FROM receipt WHERE id = ?"_s, u"rdate"_s, { receipt }).text(); };
    cancelWith(u"06.03.2026"_s, false);
    ASSERT_EQ(env.prompt().messageTexts().size(), 1);
    EXPECT_TRUE(env.prompt().messageTexts()[0].startsWith(u"Документ не изменен: остаток партии продукта"_s));
    EXPECT_EQ(rdate(), u"2026-03-01"_s);
    EXPECT_FALSE(RepostPending::earliest(db)->isValid());

    cancelWith(u"04.03.2026"_s, true);
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { RepostDeclinedText() });
    EXPECT_EQ(rdate(), u"2026-03-04"_s);
    EXPECT_TRUE(
        Sql::toBool(LookupValue(&db, u"SELECT status FROM receipt WHERE id = ?"_s, u"status"_s, { receipt }).value()));
    EXPECT_EQ(RepostPending::earliest(db), QDate(2026, 3, 1));
    // The sale-by dates agreed for the new date stay with it.
    EXPECT_EQ(LookupValue(&db, u"SELECT date_realization FROM storage WHERE id_receipt = ?"_s, u"date_realization"_s,
                  { receipt })
                  .text(),
        u"2026-03-09"_s);
}

// The receipt's command counts its lots' sale-by dates again from the stored date: the potatoes keep
// five days, the carrots, without a storage period, the receipt's day; the lots' receipt dates stay.
// A receipt without lots asks nothing, at the command or at OK after a change of its date; only a
// receipt has the command.
TEST_F(DocumentEditorWindowTest, AReceiptsSaleByDatesAreCountedAgainFromItsDate)
{
    Database& db = *env.session().db();
    const qint64 receipt = LookupValue(&db, u"SELECT id FROM receipt WHERE status <> 0"_s, u"id"_s).id();
    ASSERT_TRUE(Sql::execute(db,
        u"INSERT INTO storage (id_product, id_ed_izmer, id_receipt, IDSS, quantity, cost, status, date_realization) "
        "VALUES (?, ?, ?, ?, 2, 50, 0, '2026-01-01')"_s,
        { data.carrot, data.kg, receipt, data.store }));
    ASSERT_TRUE(Sql::execute(db, u"UPDATE storage SET rddate = '2026-02-27' WHERE id_receipt = ?"_s, { receipt }));
    const auto saleBy = [&] {
        QStringList dates;
        static_cast<void>(Sql::forEachRow(db,
            u"SELECT ifnull(date_realization, '') || ' ' || rddate FROM storage WHERE id_receipt = ? ORDER BY id"_s,
            { receipt }, [&](const QSqlQuery& q) { dates << q.value(0).toString(); }));
        return dates;
    };
    DocumentOpening opening;
    opening.kind = WindowState::Receipts;
    opening.RecordId = receipt;
    frmPFSch window(env.session(), opening, &main);
    ASSERT_TRUE(window.loaded());
    QAction* command = window.toolbarAction(u"keySaleBy"_s);
    ASSERT_TRUE(command && command->isVisible() && command->isEnabled());
    env.prompt().answer(Prompt::Answer::No, u"Пересчитать даты реализации продуктов?"_s);
    command->trigger();
    EXPECT_EQ(saleBy(), (QStringList { u" 2026-02-27"_s, u"2026-01-01 2026-02-27"_s }));
    env.prompt().answer(Prompt::Answer::Yes, u"Пересчитать даты реализации продуктов?"_s);
    command->trigger();
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_EQ(saleBy(), (QStringList { u"2026-03-06 2026-02-27"_s, u"2026-03-01 2026-02-27"_s }));
    // The list shows the new dates.
    EXPECT_EQ(window.lineList()->model()->rowCount(), 2);
    EXPECT_TRUE(
        ActionLogLines(env.session())
            .contains(u"Кнопка тулбара Пересчитать даты реализации продуктов ("_s + window.windowTitle() + u")"_s));

    // A receipt without lots: neither the command nor OK after a new date asks.
    ASSERT_TRUE(Sql::execute(
        db, u"INSERT INTO receipt (rdate, rtime, status, \"№docum\") VALUES ('2026-03-02', '10:00:00', 0, 'П-2')"_s));
    DocumentOpening empty;
    empty.kind = WindowState::Receipts;
    empty.RecordId = Sql::lastInsertId(db);
    frmPFSch bare(env.session(), empty, &main);
    ASSERT_TRUE(bare.loaded());
    env.prompt().questions.clear();
    bare.toolbarAction(u"keySaleBy"_s)->trigger();
    EXPECT_TRUE(env.prompt().questions.isEmpty());
    QLineEdit* text = bare.findChildren<DateField*>().value(0)->textEdit();
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, u"03.03.2026"_s);
    env.prompt().answer(Prompt::Answer::No, u"Выполнить приход?"_s);
    bare.OkClick();
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_EQ(env.prompt().questions.size(), 1);

    DocumentOpening expense;
    expense.kind = WindowState::Expenses;
    expense.RecordId = LookupValue(&db, u"SELECT id FROM expence_docum"_s, u"id"_s).id();
    frmPFSch other(env.session(), expense, &main);
    ASSERT_TRUE(other.loaded());
    EXPECT_FALSE(other.toolbarAction(u"keySaleBy"_s)->isVisible());
}

} // namespace

namespace {

// A date typed over the selected date field counts (Ctrl+A, then the date), as one chosen in the
// calendar does. A receipt saved with a date outside the journal's seven days is not lost without a
// word: the status line says why the journal does not show it; one inside is selected.
TEST_F(DocumentEditorWindowTest, ATypedDateIsTakenAndADocumentOutsideThePeriodIsToldOf)
{
    Database& db = *env.session().db();
    frmSprav* journal = open(WindowState::Receipts);
    ASSERT_TRUE(journal);
    const QString outside = u"Документ сохранен, но в списке его нет: журнал показывает документы с 03.03.2026 по "
                            "10.03.2026. Чтобы увидеть документ с другой датой, измените период."_s;
    for (const QString& typed : { u"01.03.2026"_s, u"9.3.2026"_s }) {
        int documents = 0;
        qint64 saved = 0;
        onDocument(
            [&](frmPFSch& window) {
                const QList<DateField*> dates = window.findChildren<DateField*>();
                ASSERT_EQ(dates.size(), 1);
                QLineEdit* text = dates[0]->textEdit();
                text->setFocus();
                QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(text, typed);
                EXPECT_EQ(dates[0]->date(), QDate::fromString(typed, u"d.M.yyyy"_s));
                EXPECT_TRUE(window.modified());
                env.prompt().answer(Prompt::Answer::No, u"Выполнить приход?"_s);
                window.OkClick();
                saved = window.documentId();
            },
            &documents);
        env.prompt().statuses.clear();
        env.prompt().answer(Prompt::Answer::No, u"Выполнить приход по заказу?"_s);
        ASSERT_TRUE(journal->toolbarCommand(u"keyAdd"_s));
        ASSERT_EQ(documents, 1) << typed.toStdString();
        ASSERT_GT(saved, 0);
        EXPECT_EQ(LookupValue(&db, u"SELECT rdate FROM receipt WHERE id = ?"_s, u"rdate"_s, { saved }).value().toDate(),
            QDate::fromString(typed, u"d.M.yyyy"_s));
        const bool inside = typed.startsWith(u'9');
        EXPECT_EQ(env.prompt().statuses.contains(outside), !inside) << env.prompt().statuses.join(u'\n').toStdString();
        EXPECT_EQ(selectedKey(journal->mainList()) == saved, inside) << typed.toStdString();
    }
}

// A half-typed or impossible date gives way to the date the field held when the person leaves it.
TEST(DateFieldTest, AnUnfinishedDateGivesWayOnLeaving)
{
    DateField field;
    field.setDate(QDate(2026, 12, 14));
    int changes = 0;
    QObject::connect(&field, &DateField::dateChanged, [&changes] { ++changes; });
    for (const QString& typed : { u"01.12"_s, u"31.02.2026"_s, u"1.1.26"_s }) {
        field.textEdit()->selectAll();
        QTest::keyClicks(field.textEdit(), typed);
        EXPECT_EQ(field.date(), QDate(2026, 12, 14)) << typed.toStdString();
        Q_EMIT field.textEdit()->editingFinished();
        EXPECT_EQ(field.textEdit()->text(), u"14.12.2026"_s);
    }
    EXPECT_EQ(changes, 0);
    // Letters are never typed in.
    field.textEdit()->selectAll();
    QTest::keyClicks(field.textEdit(), u"ab"_s);
    EXPECT_EQ(field.textEdit()->text(), u"14.12.2026"_s);
}

// A field that has somewhere to tell it says why a text left in it is no date, naming the field and the
// date it keeps; a date typed whole, or a field left as it was, says nothing.
TEST(DateFieldTest, AnUnfinishedDateIsToldWhereTheFieldTellsIt)
{
    ScriptedPrompt prompt;
    DateField field;
    field.tellNonDatesTo(&prompt, u"Дата"_s);
    field.setDate(QDate(2026, 12, 14));
    for (const QString& typed : { u"31.02.2026"_s, u"01.12"_s, u"5.1.2027"_s }) {
        SCOPED_TRACE(typed.toStdString());
        prompt.messages.clear();
        field.textEdit()->selectAll();
        QTest::keyClicks(field.textEdit(), typed);
        Q_EMIT field.textEdit()->editingFinished();
        const bool date = typed == u"5.1.2027"_s;
        EXPECT_EQ(prompt.messageTexts(),
            date ? QStringList()
                 : QStringList { u"Значение \""_s + typed
                     + u"\" поля \"Дата\" не является датой. Введите дату в виде дд.мм.гггг, например 01.12.2026. "
                       "В поле оставлена прежняя дата 14.12.2026."_s });
        EXPECT_EQ(field.textEdit()->text(), date ? u"05.01.2027"_s : u"14.12.2026"_s);
    }
    prompt.messages.clear();
    Q_EMIT field.textEdit()->editingFinished();
    EXPECT_TRUE(prompt.messageTexts().isEmpty());
}

} // namespace

namespace {

// A month's store documents at the size the editors open at on a screen of 1600 by 900: the longest
// product names of the standard data, dates and sums, every caption whole.
TEST_F(DocumentEditorWindowTest, AMonthsDocumentsShowEveryCaptionNameAndDateWhole)
{
    Database& db = *env.session().db();
    const auto insert = [&db](const QString& sql, const QVariantList& values) {
        EXPECT_TRUE(Sql::execute(db, sql, values)) << sql.toStdString();
        return Sql::lastInsertId(db);
    };
    const qint64 receipt
        = insert(u"INSERT INTO receipt (\"№docum\", rdate, status) VALUES ('128', '2026-03-01', 0)"_s, {});
    const qint64 expense
        = insert(u"INSERT INTO expence_docum (\"№docum\", ddate, status) VALUES ('31', '2026-03-09', 0)"_s, {});
    const qint64 writeOff
        = insert(u"INSERT INTO spisanie (\"№docum\", wdate, status) VALUES ('4', '2026-03-09', 0)"_s, {});
    const QStringList names { u"Горошек зеленый быстрозамороженный"_s, u"Масло подсолнечное рафинированное"_s,
        u"Горошек зеленый консервированный"_s, u"Мука пшеничная высшего сорта"_s, u"Молоко сгущенное с сахаром"_s,
        u"Крупа гречневая ядрица"_s, u"Масло сливочное 72,5%"_s, u"Масло сливочное 82,5%"_s };
    for (const QString& name : names) {
        const qint64 product = insert(u"INSERT INTO products (pname, id_ed_izmer) VALUES (?, ?)"_s, { name, data.kg });
        const qint64 lot = insert(u"INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, "
                                  "status, date_realization, date_izg, izg, nom_sert, tempHr, sum_NDS) VALUES "
                                  "(?, ?, 1250.125, 1234.56, ?, ?, 0, '2026-03-31', '2026-02-27', 'ООО Молпром', "
                                  "'ЕАЭС N RU Д-RU.РА01.В.12345/26', 6, 1543210.5)"_s,
            { product, data.kg, data.store, receipt });
        insert(
            u"INSERT INTO expense (id_expence_docum, id_storage, quantity, id_type_eating) VALUES (?, ?, 12.345, ?)"_s,
            { expense, lot, data.kids });
        insert(
            u"INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (?, ?, 1.5, 'Истек срок')"_s,
            { writeOff, lot });
    }
    const QSize screen = QSize(1600, 900) * 9 / 10;
    for (const auto& [kind, id] : { std::pair(WindowState::Receipts, receipt),
             std::pair(WindowState::Expenses, expense), std::pair(WindowState::WriteOffs, writeOff) }) {
        DocumentOpening opening;
        opening.kind = kind;
        opening.RecordId = id;
        frmPFSch window(env.session(), opening);
        ASSERT_TRUE(window.loaded());
        window.resize(OpeningSize({}, {}, frmPFSch::OpeningWanted, screen));
        window.show();
        QApplication::processEvents();
        EXPECT_LE(window.width(), 1600);
        EXPECT_LE(window.height(), 900);
        ASSERT_EQ(window.lineList()->model()->rowCount(), names.size()) << stateNumber(kind);
        EXPECT_EQ(CutListTexts(*window.lineList()), "") << stateNumber(kind);
        EXPECT_EQ(CutCaptions(window), "") << stateNumber(kind);
        window.done(QDialog::Rejected);
    }
    // The day menu's columns take their shares of the list as it stands once shown: the dish a fifth,
    // iron a twelfth (measured before the layout had placed the list, the dish was left its minimum).
    DocumentOpening opening;
    opening.kind = WindowState::DayMenus;
    opening.CurrentMenuTypeId = data.menuType;
    frmPFSch dayMenu(env.session(), opening);
    ASSERT_TRUE(dayMenu.loaded());
    dayMenu.resize(OpeningSize({}, {}, frmPFSch::OpeningWanted, screen));
    dayMenu.show();
    QApplication::processEvents();
    QTreeView* list = dayMenu.lineList();
    const int shareTwips = list->viewport()->width() * 15;
    const QAbstractItemModel* columns = list->model();
    for (int c = 0; c < columns->columnCount(); ++c) {
        const QString caption = columns->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        if (caption == u"Блюдо"_s) {
            EXPECT_EQ(list->columnWidth(c), shareTwips / 5 / 15);
        } else if (caption == u"Fe, мг"_s) {
            EXPECT_EQ(list->columnWidth(c), shareTwips / 12 / 15);
        }
    }
    dayMenu.done(QDialog::Rejected);
}

// The price-method box shows the entry whose item number the day menu keeps, read with store accounting,
// and a choice in it is kept as its own item number.
TEST_F(DocumentEditorWindowTest, TheDayMenuKeepsTheItemNumberOfItsPriceMethod)
{
    Database& db = *env.session().db();
    const struct {
        bool store;
        int stored;
        const char16_t* shown;
        int cardsItem;
    } cases[] = {
        { true, 0, u"По последней поставке", 2 },
        { true, 1, u"По плановой цене продуктов", 2 },
        { false, 0, u"По плановой цене продуктов", 1 },
        { false, 1, u"По плановой цене тех.карт", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.store ? " with the store" : " without the store"));
        ASSERT_TRUE(Sql::execute(db, u"UPDATE INF SET VestSkl = ?"_s, { c.store ? -1 : 0 }));
        ASSERT_TRUE(Sql::execute(db,
            u"INSERT INTO day_menu (ddate, nom, id_type_menu, status, filtr, idd_tm) "
            u"VALUES ('2026-03-10', ?, ?, 0, ?, ?)"_s,
            { QString::number(c.stored + (c.store ? 50 : 60)), data.menuType, c.stored,
                u"%1*1"_s.arg(data.menuType) }));
        const qint64 menu = Sql::lastInsertId(db);
        DocumentOpening opening;
        opening.kind = WindowState::DayMenus;
        opening.RecordId = menu;
        frmPFSch window(env.session(), opening);
        ASSERT_TRUE(window.loaded());
        auto* box = window.findChild<QComboBox*>(u"CmS"_s);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->currentText(), QString::fromUtf16(c.shown));
        box->setCurrentIndex(box->findText(u"По плановой цене тех.карт"_s));
        // OK stores the header before it asks whether to open the menu-requirement.
        env.prompt().answer(Prompt::Answer::Cancel);
        window.OkClick();
        EXPECT_EQ(LookupValue(&db, u"SELECT filtr FROM day_menu WHERE id = ?"_s, u"filtr"_s, { menu }).number(-1),
            c.cardsItem)
            << env.prompt().messageTexts().join(u" | "_s).toStdString();
        if (window.isVisible())
            window.done(QDialog::Rejected);
    }
}

// A day menu whose money is past the cap: its OK is refused with the reason shown, the window stays open
// and the day menu keeps the total and price method it had.
TEST_F(DocumentEditorWindowTest, ADayMenuPastTheMoneyCapIsNotSavedAndTheWindowTellsWhy)
{
    Database& db = *env.session().db();
    ASSERT_TRUE(Sql::execute(db, u"UPDATE INF SET VestSkl = 0"_s));
    // At the cards' planned costs: a portion of 200 g of a card costing 99 999 999 999 per 100 g.
    ASSERT_TRUE(Sql::execute(db, u"UPDATE card_recipes SET cost = 99999999999 WHERE id = ?"_s, { data.borsch }));
    ASSERT_TRUE(Sql::execute(db,
        u"INSERT INTO day_menu (ddate, nom, id_type_menu, status, filtr, idd_tm, sum) "
        u"VALUES ('2026-03-10', '70', ?, 0, 1, ?, 12.5)"_s,
        { data.menuType, u"%1*1"_s.arg(data.menuType) }));
    const qint64 menu = Sql::lastInsertId(db);
    const qint64 point = InsertRow(db, u"day_menu_point"_s,
        { { u"id_card_recipe"_s, data.borsch }, { u"id_eating"_s, data.breakfast }, { u"id_day_menu"_s, menu } });
    InsertRow(db, u"quantity_eating"_s,
        { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, data.kids }, { u"quantity"_s, 3 } });
    DocumentOpening opening;
    opening.kind = WindowState::DayMenus;
    opening.RecordId = menu;
    frmPFSch window(env.session(), opening);
    ASSERT_TRUE(window.loaded());
    window.show();
    env.prompt().messages.clear();
    window.OkClick();
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Значение 599999999994 поля \"Итого\" не корректно: больше 100000000000. Уменьшите "
                      u"количество или цену."_s });
    EXPECT_TRUE(window.isVisible());
    auto stored = Sql::select(db, u"SELECT sum, filtr FROM day_menu WHERE id = ?"_s, { menu });
    ASSERT_TRUE(stored && stored->next());
    EXPECT_EQ(stored->value(0).toDouble(), 12.5);
    EXPECT_EQ(stored->value(1).toInt(), 1);
    window.done(QDialog::Rejected);
}

} // namespace

namespace {

// A day menu of two dishes: the borsch at breakfast and the broth at lunch, each for the kids of the
// therapy department.
struct DayMenuLinesTest : DocumentEditorWindowTest {
    void SetUp() override
    {
        Database& db = *env.session().db();
        therapy = LookupValue(&db, u"SELECT IDO FROM OTDELENIA WHERE naim = 'Терапия'"_s, u"IDO"_s).id();
        surgery = InsertRow(db, u"OTDELENIA"_s, { { u"naim"_s, u"Хирургия"_s } });
        ASSERT_GT(therapy, 0);
        // A second type of eaters of the day menu's menu type, with its portion of the borsch.
        adults = InsertRow(db, u"type_eating"_s,
            { { u"ename"_s, u"Взрослые"_s }, { u"shname"_s, u"Взр"_s }, { u"status"_s, -1 },
                { u"id_type_menu"_s, data.menuType } });
        InsertRow(db, u"output"_s,
            { { u"id_card_recipe"_s, data.borsch }, { u"id_type_eating"_s, adults }, { u"output1"_s, 250 } });
        ASSERT_TRUE(Sql::execute(db,
            u"INSERT INTO day_menu (ddate, nom, id_type_menu, status, filtr, idd_tm) "
            u"VALUES ('2026-03-10', '80', ?, 0, 1, ?)"_s,
            { data.menuType, u"%1*1"_s.arg(data.menuType) }));
        menu = Sql::lastInsertId(db);
        borschLine = InsertRow(db, u"day_menu_point"_s,
            { { u"id_card_recipe"_s, data.borsch }, { u"id_eating"_s, data.breakfast }, { u"id_day_menu"_s, menu } });
        brothLine = InsertRow(db, u"day_menu_point"_s,
            { { u"id_card_recipe"_s, data.broth }, { u"id_eating"_s, data.lunch }, { u"id_day_menu"_s, menu } });
        for (const auto& [line, type, eaters] :
            { std::tuple { borschLine, data.kids, 3 }, std::tuple { brothLine, data.kids, 4 } })
            InsertRow(db, u"quantity_eating"_s,
                { { u"id_day_menu_point"_s, line }, { u"id_type_eating"_s, type }, { u"quantity"_s, eaters },
                    { u"ido"_s, therapy } });
    }
    std::unique_ptr<frmPFSch> openDayMenu()
    {
        DocumentOpening opening;
        opening.kind = WindowState::DayMenus;
        opening.RecordId = menu;
        auto window = std::make_unique<frmPFSch>(env.session(), opening);
        EXPECT_TRUE(window->loaded());
        window->show();
        QApplication::processEvents();
        return window;
    }
    // The dish of each row of the list, and the one of the current row.
    static QStringList dishes(frmPFSch& window)
    {
        QTreeView* list = window.lineList();
        const QAbstractItemModel* m = list->model();
        int column = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString() == u"Блюдо"_s)
                column = c;
        QStringList names;
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->index(r, column).data().toString() + (list->currentIndex().row() == r ? u" <"_s : QString());
        return names;
    }
    qint64 dishOf(qint64 line)
    {
        return LookupValue(env.session().db(), u"SELECT id_card_recipe FROM day_menu_point WHERE id = ?"_s,
            u"id_card_recipe"_s, { line })
            .id();
    }

    // The list's row of the eaters of `type` in `department` on `line` (-1: none), by the keys the list
    // keeps in its last columns: the department, the type of eaters and the line.
    static int rowOf(frmPFSch& window, qint64 line, qint64 department, qint64 type)
    {
        const QAbstractItemModel* m = window.lineList()->model();
        const int last = m->columnCount() - 1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, last).data().toLongLong() == line && m->index(r, last - 1).data().toLongLong() == type
                && m->index(r, last - 2).data().toLongLong() == department)
                return r;
        return -1;
    }
    // Every row of eaters of the day menu: line, department, type of eaters, count.
    QList<QVariantList> eaterRows()
    {
        QList<QVariantList> rows;
        EXPECT_TRUE(Sql::forEachRow(*env.session().db(),
            u"SELECT q.id_day_menu_point, q.ido, q.id_type_eating, q.quantity FROM quantity_eating q JOIN "
            "day_menu_point p ON p.id = q.id_day_menu_point WHERE p.id_day_menu = ? ORDER BY 1, 2, 3"_s,
            { menu }, [&](const QSqlQuery& q) {
                rows << QVariantList { q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                    q.value(3).toLongLong() };
            }));
        return rows;
    }

    qint64 menu = 0, borschLine = 0, brothLine = 0;
    qint64 therapy = 0, surgery = 0; // departments
    qint64 adults = 0; // a type of eaters besides the kids
};

// Up and down move the chosen dish past its neighbouring dish and keep it chosen; the eaters stay with
// the positions. Without a chosen row the person is told.
TEST_F(DayMenuLinesTest, MovingADishExchangesItWithItsNeighbour)
{
    const std::unique_ptr<frmPFSch> window = openDayMenu();
    QTreeView* list = window->lineList();
    list->setCurrentIndex(QModelIndex());
    ASSERT_EQ(dishes(*window).size(), 2);
    const QString borsch = dishes(*window).at(0), broth = dishes(*window).at(1);
    ASSERT_NE(borsch, broth);
    list->setCurrentIndex(list->model()->index(0, 1));
    window->toolbarAction(u"keyDown"_s)->trigger();
    EXPECT_EQ(dishes(*window), (QStringList { broth, borsch + u" <"_s }));
    EXPECT_EQ(dishOf(borschLine), data.broth);
    EXPECT_EQ(dishOf(brothLine), data.borsch);
    EXPECT_EQ(LookupValue(env.session().db(), u"SELECT quantity FROM quantity_eating WHERE id_day_menu_point = ?"_s,
                  u"quantity"_s, { borschLine })
                  .number(0),
        3);
    // At the top, up moves nothing.
    list->setCurrentIndex(list->model()->index(0, 1));
    window->toolbarAction(u"keyUp"_s)->trigger();
    EXPECT_EQ(dishOf(borschLine), data.broth);
    list->setCurrentIndex(list->model()->index(1, 1));
    window->toolbarAction(u"keyUp"_s)->trigger();
    EXPECT_EQ(dishes(*window), (QStringList { borsch + u" <"_s, broth }));
    EXPECT_EQ(dishOf(borschLine), data.borsch);

    list->setCurrentIndex(QModelIndex());
    env.prompt().messages.clear();
    window->toolbarAction(u"keyDown"_s)->trigger();
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Не выделена строка. Сначала выделите строку, которую нужно переместить."_s });
    EXPECT_EQ(dishOf(borschLine), data.borsch);
    window->done(QDialog::Rejected);
}

// "Копировать строку" opens the record card on a copy of the chosen line; its OK adds a new line.
TEST_F(DayMenuLinesTest, CopyingALineAddsTheCopyTheCardSaves)
{
    const std::unique_ptr<frmPFSch> window = openDayMenu();
    QTreeView* list = window->lineList();
    list->setCurrentIndex(list->model()->index(1, 1));
    int opened = 0;
    onNextCard(
        [this](frmSD1& card) {
            EXPECT_EQ(card.model().request.RecordId, brothLine);
            EXPECT_TRUE(card.model().request.CopyMode);
            // The copy starts from the line's own department and eaters; the same dish of the same meal
            // goes to another department.
            auto* department = qobject_cast<QComboBox*>(card.FieldControl(2));
            auto* type = qobject_cast<QComboBox*>(card.FieldControl(3));
            auto* eaters = qobject_cast<QLineEdit*>(card.FieldControl(4));
            ASSERT_TRUE(department && type && eaters);
            EXPECT_EQ(department->currentData().toLongLong(), therapy);
            EXPECT_EQ(type->currentData().toLongLong(), data.kids);
            department->setCurrentIndex(department->findData(QVariant::fromValue<qint64>(surgery)));
            eaters->setText(u"5"_s);
            Q_EMIT eaters->textEdited(eaters->text());
            card.Ok_Click();
            if (card.isVisible()) {
                ADD_FAILURE() << env.prompt().messageTexts().join(u" | "_s).toStdString();
                card.done(QDialog::Rejected);
            }
        },
        &opened);
    window->toolbarAction(u"keyCopy"_s)->trigger();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(CountRows(env.session().db(),
                  u"SELECT * FROM day_menu_point WHERE id_day_menu = ? AND id_card_recipe = ?"_s, { menu, data.broth }),
        2);
    EXPECT_EQ(dishes(*window).size(), 3);
    EXPECT_EQ(dishOf(brothLine), data.broth);
    window->done(QDialog::Rejected);
}

// The card of an existing line shows that line's department, type of eaters and count whichever row of
// the dish is chosen (two departments, two types, several lines); a count typed there is stored on that
// row alone, and a choice of the type fills the count only where it is empty.
TEST_F(DayMenuLinesTest, TheCardOfALineShowsItsOwnEatersAndStoresItsCountOnThatRow)
{
    Database& db = *env.session().db();
    for (const auto& [department, type, eaters] :
        { std::tuple { surgery, adults, 9 }, std::tuple { surgery, data.kids, 2 } })
        InsertRow(db, u"quantity_eating"_s,
            { { u"id_day_menu_point"_s, borschLine }, { u"id_type_eating"_s, type }, { u"quantity"_s, eaters },
                { u"ido"_s, department } });
    const std::unique_ptr<frmPFSch> window = openDayMenu();
    QTreeView* list = window->lineList();
    // Opens the card on the list's row of the eaters of `type` in `department` on `line`.
    const auto onRow = [&](qint64 line, qint64 department, qint64 type, std::function<void(frmSD1&)> act) {
        const int row = rowOf(*window, line, department, type);
        ASSERT_GE(row, 0);
        list->clearSelection();
        list->setCurrentIndex(list->model()->index(row, 1));
        int opened = 0;
        onNextCard(
            [&](frmSD1& card) {
                act(card);
                if (card.isVisible()) {
                    card.model().CardChanged = false;
                    card.done(QDialog::Rejected);
                }
            },
            &opened);
        window->toolbarAction(u"keyEdit"_s)->trigger();
        EXPECT_EQ(opened, 1);
    };
    const auto controls = [](frmSD1& card) {
        return std::tuple { qobject_cast<QComboBox*>(card.FieldControl(2)),
            qobject_cast<QComboBox*>(card.FieldControl(3)), qobject_cast<QLineEdit*>(card.FieldControl(4)) };
    };
    const auto typeCount = [](QLineEdit* eaters, const QString& text) {
        eaters->setFocus();
        eaters->selectAll();
        QTest::keyClicks(eaters, text);
    };

    const QList<QVariantList> stored = eaterRows();
    ASSERT_EQ(stored.size(), 4);
    for (const QVariantList& r : stored) {
        SCOPED_TRACE((u"line %1, department %2, type %3"_s.arg(r[0].toLongLong()).arg(r[1].toLongLong()))
                         .arg(r[2].toLongLong())
                         .toStdString());
        onRow(r[0].toLongLong(), r[1].toLongLong(), r[2].toLongLong(), [&](frmSD1& card) {
            const auto [department, type, eaters] = controls(card);
            ASSERT_TRUE(department && type && eaters);
            EXPECT_EQ(department->currentData().toLongLong(), r[1].toLongLong())
                << department->currentText().toStdString();
            EXPECT_EQ(type->currentData().toLongLong(), r[2].toLongLong()) << type->currentText().toStdString();
            EXPECT_EQ(eaters->text(), r[3].toString());
            card.Cancel_Click();
            EXPECT_FALSE(card.isVisible());
        });
    }
    EXPECT_TRUE(env.prompt().questions.isEmpty());

    // A count past the range of a count of eaters is refused with it; another count is stored on the row.
    onRow(borschLine, surgery, adults, [&](frmSD1& card) {
        const auto [department, type, eaters] = controls(card);
        ASSERT_TRUE(eaters);
        typeCount(eaters, u"32768"_s);
        card.Ok_Click();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { u"Значение \"32768\" поля \"Количество довольствующихся\" не корректно: введите целое "
                          "число от 0 до 32767."_s });
        typeCount(eaters, u"12"_s);
        card.Ok_Click();
        EXPECT_FALSE(card.isVisible()) << env.prompt().messageTexts().join(u" | "_s).toStdString();
    });
    QList<QVariantList> expected = stored;
    for (QVariantList& r : expected)
        if (r[0].toLongLong() == borschLine && r[1].toLongLong() == surgery && r[2].toLongLong() == adults)
            r[3] = 12;
    EXPECT_EQ(eaterRows(), expected);

    // Choosing a type keeps a typed count; into an emptied count it puts the day's count of that type.
    onRow(borschLine, surgery, data.kids, [&](frmSD1& card) {
        const auto [department, type, eaters] = controls(card);
        ASSERT_TRUE(type && eaters);
        typeCount(eaters, u"6"_s);
        type->setCurrentIndex(type->findData(QVariant::fromValue<qint64>(adults)));
        type->setCurrentIndex(type->findData(QVariant::fromValue<qint64>(data.kids)));
        EXPECT_EQ(eaters->text(), u"6"_s);
        eaters->setFocus();
        eaters->selectAll();
        QTest::keyClick(eaters, Qt::Key_Backspace);
        type->setCurrentIndex(type->findData(QVariant::fromValue<qint64>(adults)));
        EXPECT_EQ(eaters->text(), u"12"_s);
        type->setCurrentIndex(type->findData(QVariant::fromValue<qint64>(data.kids)));
        EXPECT_EQ(eaters->text(), u"12"_s);
        typeCount(eaters, u"7"_s);
        card.Ok_Click();
        EXPECT_FALSE(card.isVisible()) << env.prompt().messageTexts().join(u" | "_s).toStdString();
    });
    for (QVariantList& r : expected)
        if (r[0].toLongLong() == borschLine && r[1].toLongLong() == surgery && r[2].toLongLong() == data.kids)
            r[3] = 7;
    EXPECT_EQ(eaterRows(), expected);

    // Moved to another department, the line takes its own row along: its eaters are not counted twice.
    onRow(borschLine, surgery, adults, [&](frmSD1& card) {
        const auto [department, type, eaters] = controls(card);
        ASSERT_TRUE(department);
        department->setCurrentIndex(department->findData(QVariant::fromValue<qint64>(therapy)));
        EXPECT_EQ(eaters->text(), u"12"_s);
        card.Ok_Click();
        EXPECT_FALSE(card.isVisible()) << env.prompt().messageTexts().join(u" | "_s).toStdString();
    });
    for (QVariantList& r : expected)
        if (r[0].toLongLong() == borschLine && r[1].toLongLong() == surgery && r[2].toLongLong() == adults)
            r[1] = therapy;
    std::sort(expected.begin(), expected.end(), [](const QVariantList& a, const QVariantList& b) {
        return std::tuple { a[0].toLongLong(), a[1].toLongLong(), a[2].toLongLong() }
        < std::tuple { b[0].toLongLong(), b[1].toLongLong(), b[2].toLongLong() };
    });
    EXPECT_EQ(eaterRows(), expected);
    window->done(QDialog::Rejected);
}

// Delete takes the chosen rows of eaters only once it is answered yes, and a dish with no eaters left
// goes with them; "Удалить все строки" empties the day menu once answered yes. Another day menu keeps
// its lines.
TEST_F(DayMenuLinesTest, DeleteAndDeleteAllTakeTheirLinesOnceAnsweredYes)
{
    Database& db = *env.session().db();
    InsertRow(db, u"quantity_eating"_s,
        { { u"id_day_menu_point"_s, borschLine }, { u"id_type_eating"_s, adults }, { u"quantity"_s, 9 },
            { u"ido"_s, surgery } });
    const qint64 otherLines
        = CountRows(&db, u"SELECT * FROM day_menu_point WHERE id_day_menu <> ?"_s, { menu }).value();
    const qint64 otherEaters = CountRows(&db,
        u"SELECT * FROM quantity_eating q JOIN day_menu_point p ON p.id = q.id_day_menu_point "
        "WHERE p.id_day_menu <> ?"_s,
        { menu })
                                   .value();
    // Eaters of no line: what a delete would leave behind had it taken a line without its eaters.
    const QString orphans
        = u"SELECT * FROM quantity_eating WHERE id_day_menu_point NOT IN (SELECT id FROM day_menu_point)"_s;
    const std::unique_ptr<frmPFSch> window = openDayMenu();
    QTreeView* list = window->lineList();
    const auto choose = [&](const QList<int>& rows) {
        list->clearSelection();
        for (const int row : rows)
            list->selectionModel()->select(
                list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!rows.isEmpty())
            list->selectionModel()->setCurrentIndex(
                list->model()->index(rows.first(), 1), QItemSelectionModel::NoUpdate);
    };
    const QList<QVariantList> all = eaterRows();
    ASSERT_EQ(all.size(), 3);

    const struct {
        QList<QVariantList> chosen; // line, department, type
        Prompt::Answer answer;
        QString question;
    } cases[] = {
        { { { borschLine, surgery, adults } }, Prompt::Answer::No, u"Удалить выделенную строку?"_s },
        { { { borschLine, surgery, adults } }, Prompt::Answer::Yes, u"Удалить выделенную строку?"_s },
        { { { borschLine, therapy, data.kids }, { brothLine, therapy, data.kids } }, Prompt::Answer::No,
            u"Удалить выделенные строки?"_s },
        { { { borschLine, therapy, data.kids } }, Prompt::Answer::Yes, u"Удалить выделенную строку?"_s },
    };
    QList<QVariantList> left = all;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question.toStdString() + (c.answer == Prompt::Answer::Yes ? " yes" : " no"));
        QList<int> rows;
        for (const QVariantList& k : c.chosen) {
            rows << rowOf(*window, k[0].toLongLong(), k[1].toLongLong(), k[2].toLongLong());
            ASSERT_GE(rows.last(), 0);
        }
        choose(rows);
        env.prompt().questions.clear();
        env.prompt().answer(c.answer, c.question);
        window->toolbarAction(u"keyDel"_s)->trigger();
        ASSERT_EQ(env.prompt().questions.size(), 1);
        EXPECT_EQ(env.prompt().questions.first().text, c.question);
        if (c.answer == Prompt::Answer::Yes)
            left.removeIf([&](const QVariantList& r) {
                return std::any_of(
                    c.chosen.begin(), c.chosen.end(), [&](const QVariantList& k) { return r.mid(0, 3) == k; });
            });
        EXPECT_EQ(eaterRows(), left);
        EXPECT_EQ(list->model()->rowCount(), left.size());
        EXPECT_EQ(CountRows(&db, orphans), 0);
    }
    // The borsch has no eaters left: its line went with its last row; the broth's stays.
    EXPECT_EQ(CountRows(&db, u"SELECT * FROM day_menu_point WHERE id = ?"_s, { borschLine }), 0);
    EXPECT_EQ(CountRows(&db, u"SELECT * FROM day_menu_point WHERE id = ?"_s, { brothLine }), 1);

    for (const Prompt::Answer answer : { Prompt::Answer::No, Prompt::Answer::Yes }) {
        env.prompt().questions.clear();
        env.prompt().answer(answer, u"Удалить все строки?"_s);
        window->toolbarAction(u"keyAllDay"_s)->trigger();
        ASSERT_EQ(env.prompt().questions.size(), 1);
        EXPECT_EQ(eaterRows().size(), answer == Prompt::Answer::Yes ? 0 : 1);
        EXPECT_EQ(CountRows(&db, u"SELECT * FROM day_menu_point WHERE id_day_menu = ?"_s, { menu }),
            answer == Prompt::Answer::Yes ? 0 : 1);
        EXPECT_EQ(list->model()->rowCount(), answer == Prompt::Answer::Yes ? 0 : 1);
        EXPECT_EQ(CountRows(&db, orphans), 0);
    }
    EXPECT_EQ(CountRows(&db, u"SELECT * FROM day_menu_point WHERE id_day_menu <> ?"_s, { menu }), otherLines);
    EXPECT_EQ(CountRows(&db,
                  u"SELECT * FROM quantity_eating q JOIN day_menu_point p ON p.id = q.id_day_menu_point "
                  "WHERE p.id_day_menu <> ?"_s,
                  { menu }),
        otherEaters);
    window->done(QDialog::Rejected);
}

} // namespace

namespace {

// A receipt's lines are its lots: Delete and "Удалить все строки" take a draft receipt's lots once
// answered yes and keep its total to what is left; a posted receipt whose lot an expense drew on
// refuses both, naming the product, and keeps its lots.
TEST_F(DocumentEditorWindowTest, DeletingAReceiptsLinesTakesItsLotsUnlessAnExpenseDrewOnThem)
{
    Database& db = *env.session().db();
    const qint64 draft = InsertRow(db, u"receipt"_s,
        { { u"rdate"_s, u"2026-03-02"_s }, { u"status"_s, 0 }, { u"№docum"_s, u"П-2"_s }, { u"sum"_s, 130 } });
    const qint64 potatoes = InsertRow(db, u"storage"_s,
        { { u"id_product"_s, data.potato }, { u"id_ed_izmer"_s, data.kg }, { u"id_receipt"_s, draft },
            { u"IDSS"_s, data.store }, { u"quantity"_s, 2 }, { u"cost"_s, 50 }, { u"status"_s, 0 } });
    const qint64 carrots = InsertRow(db, u"storage"_s,
        { { u"id_product"_s, data.carrot }, { u"id_ed_izmer"_s, data.kg }, { u"id_receipt"_s, draft },
            { u"IDSS"_s, data.store }, { u"quantity"_s, 3 }, { u"cost"_s, 10 }, { u"status"_s, 0 } });
    const auto lots = [&](qint64 receipt) {
        QList<qint64> ids;
        EXPECT_TRUE(Sql::forEachRow(db, u"SELECT id FROM storage WHERE id_receipt = ? ORDER BY id"_s, { receipt },
            [&](const QSqlQuery& q) { ids << q.value(0).toLongLong(); }));
        return ids;
    };
    const auto total = [&](qint64 receipt) {
        return LookupValue(&db, u"SELECT sum FROM receipt WHERE id = ?"_s, u"sum"_s, { receipt }).number();
    };
    const auto open = [&](qint64 receipt) {
        DocumentOpening opening;
        opening.kind = WindowState::Receipts;
        opening.RecordId = receipt;
        auto window = std::make_unique<frmPFSch>(env.session(), opening, &main);
        EXPECT_TRUE(window->loaded());
        window->show();
        return window;
    };
    const auto chooseLot = [](frmPFSch& window, qint64 lot) {
        QTreeView* list = window.lineList();
        const QAbstractItemModel* m = list->model();
        list->clearSelection();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, m->columnCount() - 1).data().toLongLong() == lot)
                list->setCurrentIndex(m->index(r, 1));
        ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    };

    {
        const auto window = open(draft);
        chooseLot(*window, carrots);
        env.prompt().answer(Prompt::Answer::No, u"Удалить выделенную строку?"_s);
        window->toolbarAction(u"keyDel"_s)->trigger();
        EXPECT_EQ(lots(draft), (QList<qint64> { potatoes, carrots }));
        chooseLot(*window, carrots);
        env.prompt().answer(Prompt::Answer::Yes, u"Удалить выделенную строку?"_s);
        window->toolbarAction(u"keyDel"_s)->trigger();
        EXPECT_EQ(lots(draft), QList<qint64> { potatoes });
        EXPECT_DOUBLE_EQ(total(draft), 100);
        EXPECT_EQ(window->lineList()->model()->rowCount(), 1);
        env.prompt().answer(Prompt::Answer::No, u"Удалить все строки?"_s);
        window->toolbarAction(u"keyAllDay"_s)->trigger();
        EXPECT_EQ(lots(draft), QList<qint64> { potatoes });
        env.prompt().answer(Prompt::Answer::Yes, u"Удалить все строки?"_s);
        window->toolbarAction(u"keyAllDay"_s)->trigger();
        EXPECT_TRUE(lots(draft).isEmpty());
        EXPECT_DOUBLE_EQ(total(draft), 0);
        EXPECT_EQ(window->lineList()->model()->rowCount(), 0);
        EXPECT_FALSE(env.prompt().pendingAnswers());
        window->done(QDialog::Rejected);
    }

    // The posted receipt of the reference data: a posted expense drew on its lot.
    const qint64 posted = LookupValue(&db, u"SELECT id FROM receipt WHERE status <> 0"_s, u"id"_s).id();
    const QList<qint64> postedLots = lots(posted);
    ASSERT_EQ(postedLots.size(), 1);
    const QString refusal = u"Невозможно удалить партию продукта \"Картофель\", так как по ней есть расход, списание "
                            "или возврат. Сначала удалите строки из документов."_s;
    const auto window = open(posted);
    env.prompt().messages.clear();
    chooseLot(*window, postedLots.first());
    env.prompt().answer(Prompt::Answer::Yes, u"Удалить выделенную строку?"_s);
    window->toolbarAction(u"keyDel"_s)->trigger();
    env.prompt().answer(Prompt::Answer::Yes, u"Удалить все строки?"_s);
    window->toolbarAction(u"keyAllDay"_s)->trigger();
    EXPECT_EQ(env.prompt().messageTexts(), (QStringList { refusal, refusal }));
    EXPECT_EQ(lots(posted), postedLots);
    EXPECT_EQ(window->lineList()->model()->rowCount(), 1);
    window->done(QDialog::Rejected);
}

} // namespace
