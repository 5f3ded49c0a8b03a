// The assistant page: its link words against the main window's menu, the shipped page's links, the
// links of commands not built, and the window's placement.
#include "mainwindow/AssistantPage.h"
#include "mainwindow/MainMenu.h"
#include "runstate/ProgramFolder.h"
#include "runstate/Settings.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Adds to `names` the name of each entry that has a caption and no children, walking the tree
// depth first. The set is added to and not cleared, so one set gathers the results of the whole
// recursion; the first test uses it as the list of items a link word may lead to.
void collectItems(const std::vector<MenuEntry>& entries, QSet<QString>& names)
{
    for (const MenuEntry& e : entries) {
        // An entry with children is a submenu and is not itself counted, so a link word that names
        // a submenu fails the test below.
        if (e.caption && e.children.empty())
            names << QString::fromUtf8(e.name);
        // Runs for entries without a caption too: such an entry is left out, but its children are
        // still looked at.
        collectItems(e.children, names);
    }
}

TEST(AssistantPageTest, EveryLinkWordRunsAnItemOfTheMainMenu)
{
    QSet<QString> items;
    collectItems(MainMenu::menuTree(), items);
    QSet<QString> words;
    for (const AssistantPage::LinkCommand& l : AssistantPage::LinkWords()) {
        EXPECT_TRUE(items.contains(QString::fromUtf8(l.item))) << l.word << " -> " << l.item;
        words << QString::fromUtf8(l.word);
    }
    // The set drops repeats, so one word listed twice makes it smaller than the table.
    EXPECT_EQ(words.size(), static_cast<qsizetype>(AssistantPage::LinkWords().size())) << "a word is listed twice";
    // Words must be unique but items need not be: this word and the next one both lead to
    // mnuRaspred.
    EXPECT_EQ(AssistantPage::CommandForLink(QStringLiteral("СправочникКалорийности")), QStringLiteral("mnuRaspred"));
    EXPECT_EQ(AssistantPage::CommandForLink(QStringLiteral("СправочникРаспределенияКалорийности")),
        QStringLiteral("mnuRaspred"));
    EXPECT_EQ(AssistantPage::CommandForLink(QStringLiteral("МенюТребование")), QStringLiteral("mnuDayMenu"));
    EXPECT_EQ(AssistantPage::CommandForLink(QStringLiteral("ДокументыХАССП")), QStringLiteral("keyHass"));
    // Words are compared with their case.
    EXPECT_FALSE(AssistantPage::CommandForLink(QStringLiteral("справочникпродукты")));
}

TEST(AssistantPageTest, LinkWordIsTheLastComponentOfTheAddress)
{
    // The word is what follows the last separator, slash or backslash. An address without one is
    // returned whole, and one that ends in a slash gives an empty word.
    const struct {
        const char* address;
        const char* word;
    } cases[] = {
        { "СправочникПродукты", "СправочникПродукты" },
        { "file:///home/a/Помощник/СправочникПродукты", "СправочникПродукты" },
        { "C:\\Едокрон\\Помощник\\index.htm", "index.htm" },
        { "https://example.org/", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssistantPage::LinkWord(QString::fromUtf8(c.address)), QString::fromUtf8(c.word)) << c.address;
    EXPECT_TRUE(AssistantPage::IsThanksLink(QStringLiteral("ссылка")));
    EXPECT_FALSE(AssistantPage::IsThanksLink(QStringLiteral("ССЫЛКА")));
    EXPECT_EQ(AssistantPage::ThanksMessage(),
        QStringLiteral("Вы нажали на ссылку. С помощью других ссылок можно открывать справочники программы и другие "
                       "возможности. Спасибо за работу в программе \"Едокрон\"."));
}

TEST(AssistantPageTest, ShippedPageLinksOnlyKnownWords)
{
    QFile page(ProgramFolder().resource(QStringLiteral("Помощник/index.htm")));
    // A page that did not open would give empty text, so the test stops here with the path it
    // tried.
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << qPrintable(page.fileName());
    const QString html = QString::fromUtf8(page.readAll());
    // Matches a lower-case href with its value in double quotes; a link in the page has to be
    // written so to be checked here.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    int chapters = 0;
    // The header counts the link, while next() in the body moves the iterator, so it must be
    // called exactly once per pass.
    for (auto it = href.globalMatch(html); it.hasNext(); ++links) {
        const QString word = AssistantPage::LinkWord(it.next().captured(1));
        EXPECT_TRUE(AssistantPage::CommandForLink(word) || AssistantPage::IsThanksLink(word)
            || AssistantPage::ManualChapterLink(word))
            << qPrintable(word);
        // The bool adds 1 for a chapter link and 0 for any other.
        chapters += AssistantPage::ManualChapterLink(word).has_value();
    }
    // Without a single match the loop would check nothing and still pass.
    EXPECT_GT(links, 0);
    // Every chapter of the manual has its link.
    EXPECT_EQ(chapters, 11);
    EXPECT_EQ(AssistantPage::ManualChapterLink(QStringLiteral("Руководство7")), 7);
    // Refused in turn: no number, the number zero, another word after the same beginning, and a
    // letter after the number.
    for (const char* other : { "Руководство", "Руководство0", "РуководствоПользователя", "Руководство7а" })
        EXPECT_FALSE(AssistantPage::ManualChapterLink(QString::fromUtf8(other))) << other;
}

TEST(AssistantPageTest, LinksOfCommandsNotBuiltBecomeGreyText)
{
    const QString html = QStringLiteral("<p><a href=\"СправочникПродукты\">Продукты</a> и <a "
                                        "href=\"Инвентаризация\">опись</a>, <a href=\"Ссылка\">проба</a></p>");
    // The predicate gets the menu item's name, not the link's word, and here only mnuProducts1
    // counts as built. The first link therefore stays as written, the second keeps only its text
    // in a grey span, and "Ссылка" stays a link although the predicate accepts no item for it.
    const QString marked = AssistantPage::MarkUnbuiltLinks(
        html, [](const QString& item) { return item == QLatin1String("mnuProducts1"); });
    EXPECT_EQ(marked,
        QStringLiteral(
            "<p><a href=\"СправочникПродукты\">Продукты</a> и <span style=\"color:#808080\">опись</span>, <a "
            "href=\"Ссылка\">проба</a></p>"));
}

TEST(AssistantPageTest, PlacementFitsTheMainWindow)
{
    // A null field leaves its setting unwritten. With an inner width of 20000, the largest left is
    // near 20000 - 400 = 19600, so 19700 falls back to 0. A stored width of 300 or 20001 is
    // replaced by 19600, whereas a width never stored gives 11000.
    const struct {
        const char* name;
        const char* left;
        const char* width;
        const char* state;
        Placement expected;
    } cases[] = {
        { "stored", "500", "6000", "2", { 500, 0, 6000, 6500, 2 } },
        { "absent", nullptr, nullptr, nullptr, { 0, 0, 11000, 6500, 0 } },
        { "left below zero", "-100", "6000", "0", { 0, 0, 6000, 6500, 0 } },
        { "left beyond the inner width less 400", "19700", "6000", "0", { 0, 0, 6000, 6500, 0 } },
        { "too narrow", "0", "300", "0", { 0, 0, 19600, 6500, 0 } },
        { "too wide", "0", "20001", "0", { 0, 0, 19600, 6500, 0 } },
        { "stored minimized opens normal", "0", "6000", "1", { 0, 0, 6000, 6500, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs settings of its own: "absent" would otherwise read the 500 and 6000
        // written by "stored".
        TestEnvironment env;
        Settings& s = env.settings();
        if (c.left)
            s.setValue(Settings::Main, QStringLiteral("BrowserLeft"), QString::fromUtf8(c.left));
        if (c.width)
            s.setValue(Settings::Main, QStringLiteral("BrowserWidth"), QString::fromUtf8(c.width));
        if (c.state)
            s.setValue(Settings::Main, QStringLiteral("BrowserState"), QString::fromUtf8(c.state));
        EXPECT_EQ(AssistantPage::LoadPlacement(s, 20000, 10000), c.expected);
    }
}

TEST(AssistantPageTest, MinimizedWindowKeepsItsStoredRectangle)
{
    TestEnvironment env;
    Settings& s = env.settings();
    AssistantPage::SavePlacement(s, { 100, 200, 5000, 4000, 0 });
    // State 1 is minimized: this save may change only the stored state, so the 0 and 1000 given
    // here must not replace 100 and 5000.
    AssistantPage::SavePlacement(s, { 0, 0, 1000, 500, 1 });
    EXPECT_EQ(s.text(Settings::Main, QStringLiteral("BrowserLeft")), QStringLiteral("100"));
    EXPECT_EQ(s.text(Settings::Main, QStringLiteral("BrowserWidth")), QStringLiteral("5000"));
    EXPECT_EQ(s.text(Settings::Main, QStringLiteral("BrowserState")), QStringLiteral("1"));
    // Loading turns the stored state 1 into 0, so the window opens normal in its earlier
    // rectangle. The parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(AssistantPage::LoadPlacement(s, 20000, 10000), (Placement { 100, 200, 5000, 4000, 0 }));
}

} // namespace
