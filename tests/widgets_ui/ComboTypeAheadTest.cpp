// Combo type-ahead: completion while typing, Backspace, and validation on leaving.
#include "widgets/ui/ComboTypeAhead.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Types Cyrillic text the way a keyboard does (QTest::keyClicks knows Latin keys only).
void type(QWidget* w, const QString& text)
{
    // One key event per character, so type-ahead runs after each of them; the line edit takes the
    // character from the event's text, not from the key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Fixture with type-ahead attached to a combo and nothing chosen. "Молоко сгущенное" stands before
// "Молоко" on purpose: a shared beginning must complete to the first match, while an exact text
// must find the second.
struct Combo : ::testing::Test {
    TestEnvironment env;
    QComboBox combo;

    Combo()
    {
        combo.addItems({ "Масло сливочное", "Молоко сгущенное", "Молоко", "Мука" });
        AttachComboTypeAhead(&combo, env.session());
        // Adding items to an empty combo makes the first one current, so the choice is cleared
        // again.
        combo.setCurrentIndex(-1);
    }
    // A combo has a line edit only while it is editable, so this relies on AttachComboTypeAhead
    // having been called.
    QLineEdit* edit() { return combo.lineEdit(); }
    void leave(Qt::FocusReason reason = Qt::TabFocusReason)
    {
        // Sends the event without moving the focus, so the combo need not be shown and the reason
        // can be picked freely.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(edit(), &out);
    }
};

TEST_F(Combo, TypingCompletesFromTheFirstMatchingItem)
{
    QSignalSpy chosen(&combo, &QComboBox::currentIndexChanged);
    type(edit(), QStringLiteral("мол"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Молоко сгущенное"));
    EXPECT_EQ(combo.currentIndex(), 1);
    // The cursor stays after the three typed letters and the completed rest is selected, so the
    // next key replaces it.
    EXPECT_EQ(edit()->cursorPosition(), 3);
    EXPECT_EQ(edit()->selectedText(), QStringLiteral("око сгущенное"));
    EXPECT_GE(chosen.count(), 1);

    // Typing on overwrites the completion.
    type(edit(), QStringLiteral("око "));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Молоко сгущенное"));
    EXPECT_EQ(edit()->selectedText(), QStringLiteral("сгущенное"));
}

TEST_F(Combo, BackspaceTakesBackTheLastTypedCharacter)
{
    type(edit(), QStringLiteral("мол"));
    // Deleting just the selected rest would leave "Мол", which completes to the same text again;
    // one typed letter has to go as well, so the cursor moves from 3 to 2.
    QTest::keyClick(edit(), Qt::Key_Backspace);
    // "Мо" is left and completed again.
    EXPECT_EQ(combo.currentText(), QStringLiteral("Молоко сгущенное"));
    EXPECT_EQ(edit()->cursorPosition(), 2);
    EXPECT_EQ(edit()->selectedText(), QStringLiteral("локо сгущенное"));

    edit()->selectAll();
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(combo.currentText(), QString());
}

TEST_F(Combo, NoMatchLeavesTheTextAndLeavingClearsIt)
{
    type(edit(), QStringLiteral("хлеб"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("хлеб"));
    EXPECT_EQ(combo.currentIndex(), -1);
    leave(Qt::PopupFocusReason); // opening the list is no leaving
    EXPECT_EQ(combo.currentText(), QStringLiteral("хлеб"));
    leave();
    EXPECT_EQ(combo.currentText(), QString());
}

TEST_F(Combo, LeavingKeepsOnlyAnExactItem)
{
    // Typing matches without regard to case, but leaving does not: "молоко" is cleared, while
    // "Молоко" selects index 2, not the longer item before it.
    const struct {
        const char* text;
        const char* after;
        int index;
    } cases[] = { { "Молоко", "Молоко", 2 }, { "молоко", "", -1 }, { "", "", -1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        combo.setCurrentIndex(-1);
        // Sets the text without key events, so leave() meets it uncompleted.
        combo.setEditText(QString::fromUtf8(c.text));
        leave();
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.after));
        EXPECT_EQ(combo.currentIndex(), c.index);
    }
}

TEST_F(Combo, NothingWhileTypeAheadIsOff)
{
    // Switched off after the constructor attached type-ahead, so the setting has to be read at
    // each event, not once when attaching.
    env.session().startup.TypeAheadEnabled = false;
    type(edit(), QStringLiteral("мол"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("мол"));
    leave();
    EXPECT_EQ(combo.currentText(), QStringLiteral("мол"));
}

} // namespace
