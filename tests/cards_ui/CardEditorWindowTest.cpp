// The card editors opened from their books offscreen: a product and a dish added through the windows,
// an output added to the dish through the record card, and the books showing the new rows.
#include "cards/ui/CardEditorWindows.h"
#include "cards/ui/CardPanels.h"
#include "cards/ui/FrmProd.h"
#include "cards/ui/FrmSprav2.h"
#include "cards/ui/frmEditTech.h"
#include "openings/CardEditorOpening.h"
#include "reference_ui/ReferenceCommandsFixture.h"

#include "reference/ReferenceList.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Drives the book windows and the card windows they open without a user, then checks both the
// database rows and what the book shows. Each test queues its handler for the coming modal window
// first and only then runs the command that opens it, because the command does not return until
// that window is closed. The handlers fill the fields by number, press OK and count themselves in
// `opened`, which shows afterwards that the windows really came up. Questions are answered the
// same way, queued on the prompt before the step that asks them.
struct CardEditorWindowTest : ReferenceCommandsTest {
    CardEditorWindowTest() { RegisterCardEditorWindows(opener); }

    // When a window of type T comes up modal, hands it to `act` once it has settled.
    template <typename T> void onNextModal(std::function<void(T&)> act, int* opened)
    {
        onModal<T>(&main, std::move(act), opened);
    }

    static void type(QWidget* control, const QString& text)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(text);
            // QLineEdit::setText does not emit textEdited, which is kept for edits by the user, so
            // the signal is sent by hand for whatever listens to typing.
            Q_EMIT edit->textEdited(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // A text that is not in the list gives -1, which leaves the combo with no choice.
            combo->setCurrentIndex(combo->findText(text));
        }
    }

    qint64 selectedKey(QTreeView* list)
    {
        // The key is read from column 0 whatever column is current; 0 stands for no current row.
        return list->currentIndex().isValid()
            ? list->model()->index(list->currentIndex().row(), 0).data(ReferenceRowModel::KeyRole).toLongLong()
            : 0;
    }
};

TEST_F(CardEditorWindowTest, ProductAddedThroughItsCardShowsInTheBook)
{
    frmSprav* window = open(WindowState::Products);
    ASSERT_NE(window, nullptr);
    QTreeView* list = window->mainList();
    const int rows = list->model()->rowCount();
    int opened = 0;
    onNextModal<FrmProd>(
        [](FrmProd& card) {
            CardFieldsPanel* fields = card.fieldsPanel();
            type(fields->control(1), u"Лук репчатый"_s);
            type(fields->control(2), u"кг"_s);
            type(fields->control(4), u"30"_s);
            type(fields->control(5), u"сут."_s);
            type(fields->control(6), u"сотых (1,55)"_s);
            type(card.compositionPanel()->box(0), u"1,4"_s);
            // The star in the title marks the changes not yet saved.
            EXPECT_TRUE(card.windowTitle().endsWith(u" *"_s));
            card.Ok_Click();
            EXPECT_TRUE(card.model().dialogResult());
        },
        &opened);
    EXPECT_TRUE(window->toolbarCommand(u"keyAdd"_s));
    // On failure the prompt's messages are printed, since a refusal told there is the likeliest
    // clue to a window that did not open.
    ASSERT_EQ(opened, 1) << env.prompt().messageTexts().join(u"\n"_s).toStdString();
    const qint64 onion
        = LookupValue(env.session().db(), u"SELECT id FROM products WHERE pname = ?"_s, u"id"_s, { u"Лук репчатый"_s })
              .id();
    ASSERT_GT(onion, 0);
    EXPECT_EQ(selectedKey(list), onion);
    // Exactly one more row: the new product is listed once and the others stay.
    EXPECT_EQ(list->model()->rowCount(), rows + 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CardEditorWindowTest, DishAddedWithAnOutputShowsInTheBook)
{
    frmSprav* window = open(WindowState::Dishes);
    ASSERT_NE(window, nullptr);
    QTreeView* list = window->mainList();
    int opened = 0;
    onNextModal<FrmSprav2>(
        [this, &opened](FrmSprav2& card) {
            EXPECT_EQ(card.windowTitle(), u"Технологические карты: Новая карта *"_s);
            type(card.fieldsPanel()->control(2), u"501"_s);
            type(card.fieldsPanel()->control(4), u"Щи"_s);
            card.Ok_Click();
            // OK saves the new card but leaves it open: the title takes the dish name and loses
            // its star, and an output can now be added to it.
            EXPECT_EQ(card.windowTitle(), u"Технологическая карта: Щи"_s);
            // An output through the record card: the type of eaters and the main output.
            onNextCard(
                [this](frmSD1& output) {
                    EXPECT_TRUE(output.model().selectKey(1, data.kids, false));
                    output.model().setValue(1, output.model().fields[1].value);
                    output.model().setValue(2, u"180"_s);
                    output.Ok_Click();
                },
                &opened);
            card.outputList()->setFocus();
            card.AddRow(card.outputList());
            EXPECT_EQ(card.outputList()->topLevelItemCount(), 2); // its menu type's heading and the output
            // Closing a card without ingredients asks first.
            env.prompt().answer(Prompt::Answer::Yes, u"Вы не внесли данные об ингредиентах. Закрыть окно?"_s);
            card.close();
        },
        &opened);
    EXPECT_TRUE(window->toolbarCommand(u"keyAdd"_s));
    // Two windows: the technological card and the output's record card.
    ASSERT_EQ(opened, 2) << env.prompt().messageTexts().join(u"\n"_s).toStdString();
    const qint64 dish
        = LookupValue(env.session().db(), u"SELECT id FROM card_recipes WHERE cname = ?"_s, u"id"_s, { u"Щи"_s }).id();
    ASSERT_GT(dish, 0);
    // Looks for the typed 180 under the new dish's key, so an output stored for another dish would
    // not count.
    EXPECT_EQ(
        CountRows(env.session().db(), u"SELECT id FROM output WHERE id_card_recipe = ? AND output1 = 180"_s, { dish }),
        1);
    EXPECT_EQ(selectedKey(list), dish);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CardEditorWindowTest, OpenCommandFollowsTheSelectedRecipeLine)
{
    frmSprav* window = open(WindowState::Recipes);
    ASSERT_NE(window, nullptr);
    QTreeView* dishes = window->mainList();
    window->activate();
    // The book is narrowed to the soups first, so that the row looked up next belongs to the list
    // as it is shown.
    window->filterCombo()->setCurrentIndex(window->filterCombo()->findData(QVariant::fromValue<qint64>(data.soups)));
    QApplication::processEvents();
    const int borsch = window->lists().mainModel().rowOfKey(data.borsch);
    ASSERT_GE(borsch, 0);
    dishes->setCurrentIndex(dishes->model()->index(borsch, 0));
    window->FillDetailList();
    QTreeView* detail = window->detailList();
    QAction* find = window->toolbar()->findChild<QAction*>(u"keyFind"_s);
    ASSERT_NE(find, nullptr);
    // Clicks the first detail line whose column 1 starts with the text, and returns false if there
    // is none. A real mouse click is sent to the viewport, as visualRect gives viewport
    // coordinates.
    const auto click = [detail](const QString& text) {
        for (int row = 0; row < detail->model()->rowCount(); ++row) {
            const QModelIndex at = detail->model()->index(row, 1);
            if (!at.data().toString().startsWith(text))
                continue;
            detail->setCurrentIndex(at);
            QTest::mouseClick(detail->viewport(), Qt::LeftButton, {}, detail->visualRect(at).center());
            return true;
        }
        return false;
    };
    ASSERT_TRUE(click(u"Подавать"_s)); // a comment leads nowhere
    EXPECT_FALSE(find->isEnabled());
    // This line is a dish used as an ingredient, so the command becomes available and its tooltip
    // names what it will open.
    ASSERT_TRUE(click(u"Бульон"_s));
    EXPECT_TRUE(find->isEnabled());
    EXPECT_EQ(find->toolTip(), u"Открыть блюдо"_s);
    EXPECT_TRUE(window->toolbarCommand(u"keyFind"_s));
    // The command moved the book's own selection from the borsch to the broth.
    EXPECT_EQ(selectedKey(dishes), data.broth);
}

TEST_F(CardEditorWindowTest, TechnologyTextComesBackWithoutEndBlanks)
{
    struct Case {
        const char* name;
        bool ok;
        const char* typed;
        // Empty when the editor must give no text at all, which differs from giving an empty one.
        std::optional<QString> result;
    };
    const Case cases[] = {
        { "OK keeps line breaks, drops blanks", true, "  Варить 20 мин.\n ", u"Варить 20 мин.\n"_s },
        { "Cancel discards", false, "Жарить", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmEditTech editor(env.session(), u"Тушить"_s);
        editor.editor()->setPlainText(QString::fromUtf8(c.typed));
        if (c.ok)
            editor.Ok_Click();
        else
            editor.Cancel_Click();
        EXPECT_EQ(editor.result(), c.result);
    }
}

} // namespace

namespace {

// Delete in the card's lists removes the selected recipe line or output after its question, lists the
// rest and says how many went; a nested dish's own lines and a declined question delete nothing.
TEST_F(CardEditorWindowTest, DeleteRemovesTheSelectedRowsOfEitherList)
{
    CardEditorOpening opening;
    opening.RecordId = data.borsch;
    FrmSprav2 card(env.session(), opening);
    ASSERT_TRUE(card.loaded());
    card.show();
    QApplication::processEvents();
    Database* db = env.session().db();
    // The row's database key is kept in column 0; the search below takes only keys above 0 as the
    // card's own rows.
    const auto idOf = [](QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toLongLong(); };
    for (QTreeWidget* list : { card.ingredientList(), card.outputList() }) {
        const bool recipes = list == card.ingredientList();
        SCOPED_TRACE(recipes ? "recipe lines" : "outputs");
        const QString table = recipes ? u"recipes"_s : u"output"_s;
        // The two tables name their owner column differently, with and without the final "s".
        const QString owner = recipes ? u"id_card_recipes"_s : u"id_card_recipe"_s;
        const auto stored = [&] {
            // A failed count becomes -1, which no real count can equal.
            return CountRows(db, u"SELECT id FROM %1 WHERE %2 = ?"_s.arg(table, owner), { data.borsch }).value_or(-1);
        };
        QTreeWidgetItem* chosen = nullptr;
        // The last own row: the first recipe line is the main product, which has its variants.
        for (int i = list->topLevelItemCount() - 1; i >= 0 && !chosen; --i)
            if (idOf(list->topLevelItem(i)) > 0)
                chosen = list->topLevelItem(i);
        ASSERT_TRUE(chosen);
        const qint64 id = idOf(chosen);
        const int before = stored();
        list->setFocus();
        // Cleared first so that the chosen row is the only one selected; the status checked at the
        // end speaks of one row.
        list->clearSelection();
        list->setCurrentItem(chosen);
        // The declined question comes first, on the same row, so the count must still equal
        // `before` when the accepted one follows.
        env.prompt().answer(Prompt::Answer::No, u"Удалить выделенную строку?"_s);
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(stored(), before);

        env.prompt().answer(Prompt::Answer::Yes, u"Удалить выделенную строку?"_s);
        // The lists ask different things after the first question: recipe lines offer two
        // recalculations, both declined here, while an output wants a second consent.
        if (recipes) {
            env.prompt().answer(Prompt::Answer::No, u"Пересчитать пищевую ценность"_s);
            env.prompt().answer(Prompt::Answer::No, u"пересчитать стоимость"_s);
        } else {
            env.prompt().answer(Prompt::Answer::Yes, u"Удалить выход?"_s);
        }
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(stored(), before - 1) << env.prompt().messageTexts().join(u" | "_s).toStdString();
        // The count alone could drop through the loss of another row, so the chosen key is looked
        // for too.
        EXPECT_EQ(CountRows(db, u"SELECT id FROM %1 WHERE id = ?"_s.arg(table), { id }), 0);
        bool listed = false;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed = listed || idOf(list->topLevelItem(i)) == id;
        EXPECT_FALSE(listed);
        EXPECT_EQ(env.prompt().statuses.last(), u"Удалено строк: 1"_s);
    }
    card.close();
}

} // namespace
