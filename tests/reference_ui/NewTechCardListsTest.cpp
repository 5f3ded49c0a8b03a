// A technological card added through the record card: the outputs list comes forward on the card's
// category and the recipes list lands on the card's row, whether the lists were open or not.
#include "ReferenceWindowHost.h"
#include "recordcard/CardLoader.h"
#include "recordcard/CardModel.h"
#include "recordcard/RecordSaveService.h"
#include "reference/ReferenceRowModel.h"
#include "reference/ReferenceWindowSetup.h"
#include "runstate/Settings.h"
#include "support/ScriptedPrompt.h"
#include "widgets/ui/WindowRequests.h"

#include <QComboBox>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// A message box runs the program's events while it is shown; the scripted prompt alone does not.
class ModalPrompt : public ScriptedPrompt {
public:
    void message(const QString& text, Icon icon, const QString& caption) override
    {
        ScriptedPrompt::message(text, icon, caption);
        QApplication::processEvents();
    }
};

struct NewTechCardListsTest : ReferenceWindowHost {
    ModalPrompt prompt;

    NewTechCardListsTest()
    {
        env.session().prompt = &prompt;
        // As the main window does: core work that offers a list opens it in the document area.
        env.session().OpenTableWindowAt = [this](WindowState code, const ListLanding& landing) {
            OpenListLanding(env.session(), opener, code, landing);
        };
    }

    frmSprav* windowOf(WindowState code) const
    {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            auto* window = qobject_cast<frmSprav*>(sub->widget());
            if (window && window->windowState() == code)
                return window;
        }
        return nullptr;
    }

    // Adds a soup through the record card opened from the cards' book, as its OK does.
    qint64 addCard(const QString& name, const QString& number)
    {
        CardRequest request;
        request.CurrentWindowState = WindowState::TechCards;
        CardModel card;
        EXPECT_EQ(LoadCard(env.session(), request, card), CardLoadStatus::Loaded);
        EXPECT_TRUE(card.selectKey(1, data.soups, false));
        card.setValue(2, number);
        card.setValue(3, name);
        EXPECT_TRUE(card.selectKey(5, data.boiling, false));
        EXPECT_TRUE(card.selectKey(6, data.collection, false));
        for (int field : { 9, 10, 11, 12 })
            card.setValue(field, u"1"_s);
        prompt.answerInput(u"120"_s);
        const SaveOutcome outcome = RecordSaveService(env.session()).save(card);
        EXPECT_TRUE(outcome.saved);
        QApplication::processEvents();
        return outcome.result.RecordId;
    }
};

TEST_F(NewTechCardListsTest, TheOutputsShowTheCardsCategoryAndTheRecipesItsRow)
{
    for (const bool listsOpen : { false, true }) {
        SCOPED_TRACE(listsOpen ? "the lists were open" : "the lists were closed");
        for (QMdiSubWindow* sub : area->subWindowList())
            delete sub;
        // The recipes list keeps the card's category, the outputs list another one.
        env.settings().setValue(Settings::User, FilterSettingKey(WindowState::Recipes), data.soups);
        env.settings().setValue(Settings::User, FilterSettingKey(WindowState::Outputs), data.mains);
        if (listsOpen) {
            ASSERT_TRUE(open(WindowState::Recipes));
            ASSERT_TRUE(open(WindowState::Outputs));
        }
        ASSERT_TRUE(open(WindowState::TechCards));
        prompt.messages.clear();

        const qint64 card = listsOpen ? addCard(u"Рассольник"_s, u"71"_s) : addCard(u"Щи"_s, u"70"_s);
        ASSERT_GT(card, 0);

        frmSprav* outputs = windowOf(WindowState::Outputs);
        frmSprav* recipes = windowOf(WindowState::Recipes);
        ASSERT_TRUE(outputs && recipes);
        EXPECT_EQ(outputs->filterCombo()->currentData().toLongLong(), data.soups);
        EXPECT_EQ(recipes->filterCombo()->currentData().toLongLong(), data.soups);
        EXPECT_EQ(recipes->mainList()->currentIndex().data(ReferenceRowModel::KeyRole).toLongLong(), card);
        EXPECT_EQ(area->activeSubWindow(), recipes->parentWidget());
        EXPECT_EQ(prompt.messageTexts().last(),
            u"Для корректной работы программы необходимо добавить ингредиенты в справочник \"Рецептуры\"."_s);

        // Once landed, the lists go back to keeping their own row: a later activation moves nothing.
        const QModelIndex other
            = recipes->mainList()->model()->index(recipes->mainList()->currentIndex().row() == 0 ? 1 : 0, 0);
        ASSERT_TRUE(other.isValid());
        recipes->mainList()->setCurrentIndex(other);
        recipes->activate();
        EXPECT_EQ(recipes->mainList()->currentIndex().data(ReferenceRowModel::KeyRole).toLongLong(),
            other.data(ReferenceRowModel::KeyRole).toLongLong());
    }
}

} // namespace
