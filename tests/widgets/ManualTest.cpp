// The user manual and the assistant page commands.
#include "widgets/Manual.h"
#include "support/ActionLogLines.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Runs the manual and assistant commands with lambdas in place of the desktop: an opener records
// the path or address it gets, and its return value plays success or failure. Outcomes are then
// read from the recorded calls, the prompt's messages and the action log. Most tests create the
// empty files they need with `touch`, because the file's presence is what matters to them. One
// test reads the manual that the build makes instead, and so needs the build's output to be in
// place.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(ManualTest, OpensTheManualFileOfTheProgramFolder)
{
    TestEnvironment env;
    const QString path = env.file(Manual::FileName);
    touch(path);
    QStringList opened;
    Manual::OpenManual(env.session(), [&](const QString& p) {
        opened << p;
        return true;
    });
    // The opener is given the local path itself, and its success means that no message is shown.
    EXPECT_EQ(opened, QStringList { path });
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    // One line for the command, one for its fallback to the local file.
    EXPECT_EQ(ActionLogLines(env.session()), (QStringList { "Открытие руководства", "Открытие руководства" }));
}

TEST(ManualTest, MissingOrUnopenableManualIsReported)
{
    {
        SCOPED_TRACE("missing");
        TestEnvironment env;
        bool called = false;
        // The lambda notes the call and reports success in one expression. It must not run, since
        // the missing file is noticed before the opener is asked.
        Manual::OpenManualFile(
            env.session(), env.file(Manual::FileName), [&](const QString&) { return called = true; });
        EXPECT_FALSE(called);
        ASSERT_EQ(env.prompt().messages.size(), 1);
        const auto& m = env.prompt().messages[0];
        EXPECT_EQ(m.icon, Prompt::Icon::Warning);
        EXPECT_EQ(m.text,
            QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в папке программы: ")
                + QDir::toNativeSeparators(env.folder())
                + QStringLiteral(" в файле: \"Руководство пользователя.pdf\". Руководство создается при сборке "
                                 "программы: соберите программу заново (scripts/build) или скопируйте файл "
                                 "руководства в папку программы."));
    }
    {
        SCOPED_TRACE("cannot be opened");
        TestEnvironment env;
        touch(env.file(Manual::FileName));
        // Here the file exists and the opener fails, so the message has to name the full path for
        // the user to open it by hand.
        Manual::OpenManual(env.session(), [](const QString&) { return false; });
        ASSERT_EQ(env.prompt().messages.size(), 1);
        // A missing manual is shown with a warning icon, a viewer that cannot be started with
        // none.
        EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::None);
        EXPECT_EQ(env.prompt().messages[0].text,
            QStringLiteral("Не удается открыть Руководство пользователя: не найдена программа для просмотра файлов "
                           "PDF. Откройте файл самостоятельно: ")
                + QDir::toNativeSeparators(env.file(Manual::FileName)));
    }
}

// The build makes the manual from its source, with the page of every chapter for the assistant's links.
TEST(ManualTest, TheShippedManualOpensAtItsChapters)
{
    TestEnvironment env;
    // Taken from the session's resources and not from env.file(), where the other tests put their
    // empty files.
    const QString shipped = env.session().folder.resource(Manual::FileName);
    ASSERT_TRUE(QFileInfo(shipped).isFile()) << "the build makes the manual";
    QFile pdf(shipped);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    const QString chapters = QFileInfo(shipped).dir().filePath(Manual::ChaptersFileName);
    // Empty before the first chapter, so value_or(1) requires chapter 1 to start after page 1.
    std::optional<int> last;
    for (int chapter = 1; chapter <= 11; ++chapter) {
        SCOPED_TRACE(chapter);
        const std::optional<int> page = Manual::ChapterPage(chapters, chapter);
        // ASSERT, because the page is dereferenced right after.
        ASSERT_TRUE(page);
        // Each chapter starts a page of its own, after the one before it.
        EXPECT_GT(*page, last.value_or(1));
        last = page;
    }
    // A chapter that is not in the file gives no page at all, not the first or the last one.
    EXPECT_FALSE(Manual::ChapterPage(chapters, 99));

    QStringList opened;
    Manual::OpenManualChapter(env.session(), 7, [&](const QString& address) {
        opened << address;
        return true;
    });
    // Without a page viewer the chapter is opened as a file URL with the page in its fragment, so
    // the opener receives an address and not a plain path.
    EXPECT_EQ(opened,
        QStringList { QUrl::fromLocalFile(shipped).toString()
            + QStringLiteral("#page=%1").arg(*Manual::ChapterPage(chapters, 7)) });
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    // A viewer taking the page starts in place of the address; one that does not start leaves the address.
    const int page7 = *Manual::ChapterPage(chapters, 7);
    for (const bool starts : { true, false }) {
        SCOPED_TRACE(starts);
        // Drops the address recorded by the call above or by the previous round; the count below
        // would otherwise be wrong.
        opened.clear();
        QList<Manual::PageViewerCommand> started;
        // The first lambda takes the address, the second names the viewer's command and the third
        // plays starting it, returning whether it started.
        Manual::OpenManualChapter(
            env.session(), 7,
            [&](const QString& address) {
                opened << address;
                return true;
            },
            [](const QString& file, int page) {
                return Manual::PageViewerCommand { QStringLiteral("okular"),
                    { QStringLiteral("-p"), QString::number(page), file } };
            },
            [&](const Manual::PageViewerCommand& viewer) {
                started << viewer;
                return starts;
            });
        // The viewer is tried once in both rounds, whether or not it starts.
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started.first().arguments, (QStringList { QStringLiteral("-p"), QString::number(page7), shipped }));
        // A viewer that started leaves nothing for the opener; one that failed sends the chapter
        // there, giving one address.
        EXPECT_EQ(opened.size(), starts ? 0 : 1);
    }
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

// A chapter opens on its page: the desktop's default viewer first, else the first installed viewer that
// takes a page on its command line, each told the page its own way.
TEST(ManualTest, TheChapterPageGoesOnTheViewersCommandLine)
{
    const QString pdf = QStringLiteral("/opt/Едокрон/Руководство пользователя.pdf");
    // In the first two cases both viewers are installed, so the desktop entry alone decides which
    // is taken. An entry that is unknown or whose viewer is not installed falls back to one that
    // is, and with none installed the result is empty.
    const struct {
        const char* name;
        const char* defaultEntry;
        QStringList installed;
        std::optional<Manual::PageViewerCommand> expected;
    } cases[] = {
        { "evince by default", "org.gnome.Evince.desktop", { "okular", "evince" },
            Manual::PageViewerCommand { "/usr/bin/evince", { "--page-index=7", pdf } } },
        { "okular by default", "okularApplication_pdf.desktop", { "evince", "okular" },
            Manual::PageViewerCommand { "/usr/bin/okular", { "-p", "7", pdf } } },
        { "default not installed: the first found", "org.gnome.Evince.desktop", { "zathura" },
            Manual::PageViewerCommand { "/usr/bin/zathura", { "-P", "7", pdf } } },
        { "unknown default", "firefox.desktop", { "mupdf" },
            Manual::PageViewerCommand { "/usr/bin/mupdf", { pdf, "7" } } },
        { "atril", "", { "atril" }, Manual::PageViewerCommand { "/usr/bin/atril", { "--page-index=7", pdf } } },
        { "none", "firefox.desktop", {}, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Plays the search for an installed program: a full path when found, an empty string when
        // not.
        const auto found = Manual::PageViewerFor(pdf, 7, QString::fromUtf8(c.defaultEntry), [&](const QString& name) {
            return c.installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        });
        EXPECT_EQ(found.has_value(), c.expected.has_value());
        // The check above does not stop the test, so this keeps an empty optional from being
        // dereferenced.
        if (found && c.expected) {
            EXPECT_EQ(found->program, c.expected->program);
            EXPECT_EQ(found->arguments, c.expected->arguments);
        }
    }
}

TEST(ManualTest, AssistantWantedBySettingOrExplicitly)
{
    // A missing page is passed over silently at start and gives a warning when the user asked for
    // the assistant. Asking also overrides a stored "0" for that one time.
    const struct {
        const char* name;
        const char* stored; // nullptr: absent
        bool explicitly;
        bool pagePresent;
        bool shown;
        int warnings;
        const char* storedAfter;
    } cases[] = {
        { "first start", nullptr, false, true, true, 0, "1" },
        { "switched off at start", "0", false, true, false, 0, "0" },
        { "switched off, asked from the menu", "0", true, true, true, 0, "0" },
        { "not a number", "нет", false, true, false, 0, "нет" },
        { "no page at start", "1", false, false, false, 0, "1" },
        { "no page from the menu", "1", true, false, false, 1, "1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        Session& s = env.session();
        s.startup.AssistantPagePath = env.file(QStringLiteral("Помощник/index.htm"));
        if (c.pagePresent)
            touch(s.startup.AssistantPagePath);
        // Leaving the setting out altogether is what makes the "first start" case.
        if (c.stored)
            env.settings().setValue(Settings::User, QStringLiteral("IsOurHelp"), QString::fromUtf8(c.stored));

        EXPECT_EQ(Manual::ShowAssistant(s, c.explicitly), c.shown);
        // The log gets its line just when the assistant is shown.
        EXPECT_EQ(ActionLogLines(env.session()), c.shown ? QStringList { "Открытие помощника" } : QStringList {});
        // A first start stores "1", while values already there stay as they were: "0" survives a
        // request from the menu, and "нет" counts as off but is not replaced.
        EXPECT_EQ(env.settings().text(Settings::User, QStringLiteral("IsOurHelp")), QString::fromUtf8(c.storedAfter));
        // ASSERT, because the message is indexed below when a warning is expected.
        ASSERT_EQ(env.prompt().messages.size(), c.warnings);
        if (c.warnings) {
            EXPECT_TRUE(env.prompt().messages[0].text.contains(QDir::toNativeSeparators(s.startup.AssistantPagePath)));
        }
    }
}

} // namespace
