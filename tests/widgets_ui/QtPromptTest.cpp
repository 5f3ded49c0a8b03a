// The input box and the list choice of the prompt the windows use.
#include "widgets/ui/QtPrompt.h"
#include "sql/ListCodes.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the modal input dialog once it is shown.
void whenShown(const std::function<void(QInputDialog&)>& act)
{
    // The zero timer fires only once an event loop runs, and that is the dialog's own loop inside
    // the prompt call. So whenShown must be called before the blocking call it is meant for.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QInputDialog*>(w); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        }
        ADD_FAILURE() << "no input dialog shown";
    });
}

TEST(QtPrompt, ChoosesByPositionEvenWhenTwoItemsReadAlike)
{
    QtPrompt prompt;
    // Both items read the same but carry the keys 4 and 9. A lookup by text would stop at the
    // first and give 4, so picking index 1 must give 9.
    const QList<ListItem> items { { QStringLiteral("Д"), 4 }, { QStringLiteral("Д"), 9 } };
    whenShown([](QInputDialog& d) {
        d.findChild<QComboBox*>()->setCurrentIndex(1);
        d.accept();
    });
    EXPECT_EQ(prompt.chooseItem(QStringLiteral("Выбор"), QStringLiteral("Список:"), items), 9);

    whenShown([](QInputDialog& d) { d.reject(); });
    // Cancel gives no value at all, which a caller can tell from the -1 of an OK with nothing to
    // choose.
    EXPECT_EQ(prompt.chooseItem(QStringLiteral("Выбор"), QStringLiteral("Список:"), items), std::nullopt);

    // OK on an empty list chooses nothing.
    whenShown([](QInputDialog& d) { d.accept(); });
    EXPECT_EQ(prompt.chooseItem(QStringLiteral("Выбор"), QStringLiteral("Список:"), {}), -1);
}

TEST(QtPrompt, InputGivesTheTextOrCancel)
{
    QtPrompt prompt;
    whenShown([](QInputDialog& d) {
        d.setTextValue(QStringLiteral("12"));
        d.accept();
    });
    // The dialog starts from the default 10, and the answer is the edited text 12.
    EXPECT_EQ(
        prompt.input(QStringLiteral("Сколько?"), QStringLiteral("Дни"), QStringLiteral("10")), QStringLiteral("12"));
    whenShown([](QInputDialog& d) { d.reject(); });
    // Cancel does not fall back to the default 10.
    EXPECT_EQ(prompt.input(QStringLiteral("Сколько?"), QStringLiteral("Дни"), QStringLiteral("10")), std::nullopt);
}

} // namespace
