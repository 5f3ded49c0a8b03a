// The start-up sequence, run with recorded windows.
#include "app/Startup.h"
#include "database/DatabaseFile.h"
#include "database/OpenOrCreateDatabase.h"
#include "formats/PendingFile.h"
#include "secrets/ProgramPassword.h"
#include "seed/NewDatabase.h"
#include "sql/Database.h"
#include "support/DamagedFile.h"
#include "support/SecondCopy.h"
#include "support/StandardDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RecordingHost : StartupHost {
    QStringList calls;
    bool passwordAnswer = true;
    QString failOn; // the call that throws

    void record(const QString& call)
    {
        calls << call;
        if (call == failOn)
            throw std::runtime_error("сбой окна");
    }
    void showSplash(bool wait) override { record(wait ? QStringLiteral("splash-wait") : QStringLiteral("splash")); }
    bool askPassword() override
    {
        record(QStringLiteral("password"));
        return passwordAnswer;
    }
    void showMainWindow() override { record(QStringLiteral("main")); }
};

const QString kWindowFailure = QStringLiteral("Произошла непредвиденная ошибка. сбой окна");

const QStringList kPlainStart = { "splash-wait", "splash", "main" };

TEST(StartupTest, OpensTheDatabaseAndShowsTheMainWindow)
{
    TestEnvironment env;
    const QString path = MakeDatabaseFile(env);
    RecordingHost host;
    Session& s = env.session();

    EXPECT_EQ(Startup(s, host).run({}), Startup::Outcome::MainWindowShown);

    EXPECT_EQ(host.calls, kPlainStart);
    EXPECT_EQ(s.DatabasePath, path);
    ASSERT_TRUE(s.db());
    EXPECT_TRUE(s.db()->isOpen());
    EXPECT_TRUE(s.databaseLife.NewDatabaseCreated);
    EXPECT_EQ(s.startup.MainWindowCaption, QStringLiteral("Едокрон"));
    EXPECT_EQ(s.startup.DishVolumeTitle, QStringLiteral("Суммарный объем блюд"));
    EXPECT_TRUE(s.startup.TypeAheadEnabled);
    EXPECT_TRUE(s.startup.AssistantPagePath.endsWith(QStringLiteral("Помощник/index.htm")));
    // The shipped standard data package stands in for the empty program folder's: nothing to report.
    EXPECT_EQ(env.prompt().messageTexts(), QStringList {});
    // The application's own open is exclusive: nobody else gets the file.
    bool locked = false;
    EXPECT_FALSE(Database::open(path, {}, nullptr, &locked));
    EXPECT_TRUE(locked);
}

// Under a file-size limit a write past it fails with its reason, as on a full disk, rather than the
// system's signal ending the program: the start sets that signal aside. A child process (which keeps
// the signal's disposition) writes past a small limit.
TEST(StartupTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram)
{
    TestEnvironment env;
    MakeDatabaseFile(env);
    RecordingHost host;
    const auto before = std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::MainWindowShown);
    const QByteArray path = QFile::encodeName(env.file(QStringLiteral("большой.bin")));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit { 100, 100 };
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        const char block[64] = {};
        ssize_t written = 0;
        while ((written = ::write(fd, block, sizeof block)) > 0) { }
        _exit(written < 0 && errno == EFBIG ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::signal(SIGXFSZ, before);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Printed forms and HACCP documents killed mid-write leave hidden files where they are saved, named with
// the copy that made them; the next start removes them, and only them: a person's hidden file of a like
// name, which names no copy, stays.
TEST(StartupTest, LeftoversOfKilledPrintsAreRemoved)
{
    TestEnvironment env;
    MakeDatabaseFile(env);
    ASSERT_TRUE(QDir(env.folder()).mkpath(QStringLiteral("Документы")));
    const QString ended
        = QStringLiteral(".~") + QString::fromLatin1((QSysInfo::machineHostName() + " 2147483000 5").toUtf8().toHex());
    const QStringList leftovers { ended + "~a1B2c3.xlsx", ended + "~a1B2c3.xlsx.Zx9Yw8",
        "Документы/" + ended + "~Qq1Ww2.docx.Ee3Rr4", "Документы/" + ended + "~Qq1Ww2.xlsx" };
    const QStringList kept { "Меню.xlsx", "Документы/.~a1B2c3.xlsx.old", "Документы/План ХАССП.docx", ".~a1B2.xlsx",
        ".~report.xlsx", "Документы/.~budget.docx" };
    for (const QString& name : leftovers + kept) {
        QFile file(env.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    RecordingHost host;
    EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::MainWindowShown);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(env.file(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(env.file(name))) << name.toStdString();
}

// A new database made from the open one (the move to a new period) and killed half-way leaves its
// hidden copy and the copy's journal beside its target, in whatever folder; the next start removes
// them, and only them.
TEST(StartupTest, LeftoversOfAKilledNewDatabaseAreRemovedWhereverTheyLie)
{
    // The child is a fork of this test: it works on this test's files.
    GTEST_FLAG_SET(death_test_style, "fast");
    TestEnvironment env;
    const QString path = MakeDatabaseFile(env);
    const QString folder = env.file(QStringLiteral("Новый год"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString kept = QDir(folder).filePath(QStringLiteral("заметки.txt"));
    QFile(kept).open(QIODevice::WriteOnly);
    EXPECT_EXIT(
        {
            if (!OpenDatabaseForUse(env.session(), path))
                std::exit(1);
            QString error;
            static_cast<void>(WriteDerivedDatabase(
                env.session(), QDir(folder).filePath(QStringLiteral("new.db")),
                [](const QString& staged, QString*) {
                    // Killed while the copy is being changed: its journal is on the disk.
                    auto db = Database::open(staged, Database::Options {});
                    QSqlQuery q(db->connection());
                    if (q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("DELETE FROM type_menu"))
                        && q.exec(QStringLiteral("CREATE TABLE filler (x)")))
                        std::_Exit(9);
                    return false;
                },
                &error));
            std::exit(0);
        },
        ::testing::ExitedWithCode(9), "");
    const auto inFolder
        = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); };
    // The copy and its journal.
    ASSERT_EQ(inFolder().size(), 3) << inFolder().join(u' ').toStdString();
    EXPECT_EQ(inFolder().filter(QStringLiteral("-journal")).size(), 1);

    // The start's settings, read anew from the file as a new process reads them.
    Settings settings(env.settings().fileName());
    env.session().settings = &settings;
    RecordingHost host;
    EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::MainWindowShown);
    EXPECT_EQ(inFolder(), QStringList { QStringLiteral("заметки.txt") });
    // Closed while the settings it notes the closed file in still live.
    CloseDatabase(env.session());
    env.session().settings = &env.settings();
}

// A prompt that stops at one status text until the test lets the work go on.
struct PausingPrompt : ScriptedPrompt {
    QString pauseAt;
    std::function<void()> pause;
    void status(const QString& text) override
    {
        ScriptedPrompt::status(text);
        if (text == pauseAt)
            pause();
    }
};

// A copy of the program (a child process) stopped half-way through a move to a new period, an archive,
// a restore or a print, with its temporary files made; meanwhile a second start, on another program folder
// sharing the settings or on the same one (refused there: the database is in use), keeps those files,
// so the copy's work finishes.
TEST(StartupTest, ASecondStartKeepsTheFilesOfARunningCopy)
{
    enum class Work { Move, Archive, Restore, Print };
    const struct {
        const char* name;
        Work work;
        bool sameFolder;
    } cases[] = {
        { "move, another folder", Work::Move, false },
        { "archive, another folder", Work::Archive, false },
        { "restore, another folder", Work::Restore, false },
        { "move, the same folder", Work::Move, true },
        { "archive, the same folder", Work::Archive, true },
        { "restore, the same folder", Work::Restore, true },
        { "print, the same folder", Work::Print, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        const QString path = MakeDatabaseFile(env);
        const QString target = env.file(QStringLiteral("выход/новый"));
        ASSERT_TRUE(QDir().mkpath(env.file(QStringLiteral("выход"))));
        ASSERT_TRUE(QDir().mkpath(env.file(QStringLiteral("Документы"))));
        const QString copy = env.file(QStringLiteral("копия.db"));
        ASSERT_TRUE(OpenDatabaseForUse(env.session(), path) && CopyDatabase(env.session(), copy));
        CloseDatabase(env.session());

        int reached[2], resume[2];
        ASSERT_EQ(pipe(reached), 0);
        ASSERT_EQ(pipe(resume), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char byte = 1;
            const auto pause = [&] {
                if (write(reached[1], &byte, 1) != 1 || read(resume[0], &byte, 1) != 1)
                    std::_Exit(3);
            };
            PausingPrompt prompt;
            prompt.pauseAt = QStringLiteral("Сжатие архива базы данных...");
            prompt.pause = pause;
            env.session().prompt = &prompt;
            if (!OpenDatabaseForUse(env.session(), path))
                std::_Exit(2);
            bool finished = false;
            QString error;
            switch (c.work) {
            case Work::Move:
                finished = WriteDerivedDatabase(
                    env.session(), target,
                    [&](const QString&, QString*) {
                        pause();
                        return true;
                    },
                    &error);
                break;
            case Work::Archive:
                finished = ArchiveDatabase(env.session(), target);
                break;
            case Work::Restore:
                prompt.answer(Prompt::Answer::Yes);
                finished = RestoreDatabase(
                    env.session(), copy, QDateTime(QDate(2026, 12, 13), QTime(12, 0)), {}, [&](RestoreStep step) {
                        if (step == RestoreStep::Staged)
                            pause();
                        return true;
                    });
                break;
            case Work::Print: {
                PendingFile pending(env.file(QStringLiteral("Документы/План ХАССП.docx")), QStringLiteral(".docx"));
                QFile file(pending.path());
                finished = pending.taken() && file.open(QIODevice::WriteOnly) && file.write("документ") > 0;
                file.close();
                pause();
                finished = finished && pending.place();
                break;
            }
            }
            std::_Exit(finished ? 0 : 1);
        }
        close(reached[1]);
        close(resume[0]);
        char byte = 0;
        const bool paused = read(reached[0], &byte, 1) == 1;
        EXPECT_TRUE(paused) << "the copy did not reach its pause";

        // The second start, a process of its own: it reads the settings anew from the file. The
        // database named by a relative path is the one of the program folder it starts on.
        TestEnvironment another;
        Settings settings(env.settings().fileName());
        settings.setValue(Settings::User, QStringLiteral("DB"), QStringLiteral("base.db"));
        Session& second = c.sameFolder ? env.session() : another.session();
        if (!c.sameFolder)
            MakeDatabaseFile(another);
        second.settings = &settings;
        RecordingHost host;
        EXPECT_EQ(
            Startup(second, host).run({}), c.sameFolder ? Startup::Outcome::Ended : Startup::Outcome::MainWindowShown);
        EXPECT_EQ(second.DatabasePath, c.sameFolder ? path : another.file(QStringLiteral("base.db")));
        CloseDatabase(second);

        if (paused) {
            EXPECT_EQ(write(resume[1], &byte, 1), 1);
        }
        close(resume[1]);
        close(reached[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy's work failed: " << status;
    }
}

TEST(StartupTest, RoundingDigitsFromTheSetting)
{
    const struct {
        const char* stored; // nullptr: absent
        int digits;
    } cases[] = { { nullptr, 3 }, { "2.5", 2 }, { "3.5", 4 }, { "нет", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        TestEnvironment env;
        MakeDatabaseFile(env);
        if (c.stored)
            env.settings().setValue(Settings::Main, QStringLiteral("tochOkrugl"), QString::fromUtf8(c.stored));
        RecordingHost host;
        Startup(env.session(), host).run({});
        EXPECT_EQ(env.session().startup.RoundingDigits, c.digits);
    }
}

// Whatever folder the program was launched from.
TEST(StartupTest, RelativeDatabasePathIsTakenInTheProgramFolder)
{
    TestEnvironment env;
    const QString path = MakeDatabaseFile(env);
    env.settings().setValue(Settings::User, QStringLiteral("DB"), QStringLiteral("./base.db"));
    QTemporaryDir elsewhere;
    const QString launchedFrom = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    RecordingHost host;
    const auto outcome = Startup(env.session(), host).run({});
    ASSERT_TRUE(QDir::setCurrent(launchedFrom));

    EXPECT_EQ(outcome, Startup::Outcome::MainWindowShown);
    EXPECT_EQ(env.session().DatabasePath, path);
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("base.db"))));
}

// The log and the work folders cannot be written: said once, and the start goes on.
TEST(StartupTest, ProgramFolderThatCannotBeWrittenIsReportedOnce)
{
    TestEnvironment env;
    MakeDatabaseFile(env);
    // A folder below a plain file cannot be made, whoever runs the program.
    const QString blocked = env.file(QStringLiteral("plain.txt"));
    QFile plain(blocked);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = blocked + QStringLiteral("/home");
    env.session().folder = ProgramFolder(folder);
    RecordingHost host;
    const auto outcome = Startup(env.session(), host).run({});

    EXPECT_EQ(outcome, Startup::Outcome::MainWindowShown);
    const QString warning = QStringLiteral("Нет права записи в папку программы: ") + folder
        + QStringLiteral(". Журнал действий и рабочие файлы программы не будут сохраняться.");
    EXPECT_EQ(env.prompt().messageTexts().count(warning), 1) << env.prompt().messageTexts().join(u'\n').toStdString();
}

TEST(StartupTest, ExclusiveSwitchAnywhereInTheCommandLineWithCase)
{
    const struct {
        QStringList arguments;
        bool exclusive;
    } cases[] = {
        { { "/m" }, true },
        { { "base", "/m" }, true },
        { { "/mx" }, true },
        { { "x/m" }, true },
        { { "/M" }, false },
        { {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Startup::hasExclusiveSwitch(c.arguments), c.exclusive);
    }
    TestEnvironment env;
    MakeDatabaseFile(env);
    RecordingHost host;
    Startup(env.session(), host).run({ QStringLiteral("/m") });
    EXPECT_TRUE(env.session().startup.ExclusiveSwitch);
}

TEST(StartupTest, PasswordWindowOnlyWhenAPasswordIsSet)
{
    for (const bool typedRight : { true, false }) {
        SCOPED_TRACE(typedRight ? "right password" : "cancelled");
        TestEnvironment env;
        MakeDatabaseFile(env);
        ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("секрет")));
        RecordingHost host;
        host.passwordAnswer = typedRight;
        const auto outcome = Startup(env.session(), host).run({});
        if (typedRight) {
            EXPECT_EQ(outcome, Startup::Outcome::MainWindowShown);
            EXPECT_EQ(host.calls, (QStringList { "splash-wait", "password", "splash", "main" }));
            EXPECT_TRUE(env.session().db());
        } else {
            // Ends at once: no second splash, no database, no main window.
            EXPECT_EQ(outcome, Startup::Outcome::Ended);
            EXPECT_EQ(host.calls, (QStringList { "splash-wait", "password" }));
            EXPECT_FALSE(env.session().db());
            EXPECT_FALSE(env.session().databaseLife.NewDatabaseCreated);
        }
    }
}

TEST(StartupTest, MissingDatabaseFileOffersANewOne)
{
    for (const bool create : { false, true }) {
        SCOPED_TRACE(create ? "create" : "decline");
        TestEnvironment env;
        RecordingHost host;
        Session& s = env.session();
        env.prompt().answer(create ? Prompt::Answer::Yes : Prompt::Answer::No, QStringLiteral(" не найден!"));

        const auto outcome = Startup(s, host).run({});

        // No setting: the default file in the program folder.
        EXPECT_EQ(s.DatabasePath, QDir(env.folder()).filePath(QStringLiteral("zmt.db")));
        ASSERT_EQ(env.prompt().questions.size(), 1);
        EXPECT_TRUE(env.prompt().questions[0].text.contains(s.DatabasePath));
        EXPECT_EQ(QFileInfo::exists(s.DatabasePath), create);
        if (create) {
            EXPECT_EQ(outcome, Startup::Outcome::MainWindowShown);
            EXPECT_EQ(host.calls, kPlainStart);
            EXPECT_TRUE(s.db());
            EXPECT_TRUE(s.databaseLife.NewDatabaseCreated);
        } else {
            EXPECT_EQ(outcome, Startup::Outcome::Ended);
            EXPECT_EQ(host.calls, (QStringList { "splash-wait", "splash" }));
            EXPECT_FALSE(s.db());
            EXPECT_FALSE(s.databaseLife.NewDatabaseCreated);
        }
    }
}

// The questionnaire of a new database waits for the person: the start-up trace leaves that time out,
// so that it shows what the creation itself took.
TEST(StartupTest, TheNewDatabasesQuestionnaireCountsAsWaitingForThePerson)
{
    struct SlowQuestionnaire : RecordingHost {
        struct Person : PresetNewDatabaseHost {
            bool askParameters(NewDatabaseAnswers&) override
            {
                QThread::msleep(300);
                return true;
            }
        } person;
        NewDatabaseHost* newDatabaseWindows() override { return &person; }
    } host;
    TestEnvironment env;
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral(" не найден!"));
    Startup startup(env.session(), host);
    ASSERT_EQ(startup.run({}), Startup::Outcome::MainWindowShown);
    EXPECT_GE(startup.waitedMs(), 300);
}

// A restore of an older program killed between its renames left no database but the kept file:
// the start offers to put the newest kept file back, and without it goes on to the new database.
TEST(StartupTest, MissingDatabaseWithAKeptFileOffersToPutItBack)
{
    for (const bool putBack : { true, false }) {
        SCOPED_TRACE(putBack ? "put back" : "declined");
        TestEnvironment env;
        const QString path = MakeDatabaseFile(env);
        const QString older = RestoreBackupPath(path, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        const QString newer = RestoreBackupPath(path, QDateTime(QDate(2026, 11, 2), QTime(3, 4, 5)));
        ASSERT_TRUE(QFile::copy(path, older));
        ASSERT_TRUE(QFile::rename(path, newer));
        env.prompt().answer(putBack ? Prompt::Answer::Yes : Prompt::Answer::No, QStringLiteral("Вернуть этот файл"));
        if (!putBack)
            env.prompt().answer(Prompt::Answer::No, QStringLiteral(" не найден! Создать"));
        RecordingHost host;

        const auto outcome = Startup(env.session(), host).run({});

        ASSERT_FALSE(env.prompt().questions.isEmpty());
        EXPECT_TRUE(env.prompt().questions[0].text.contains(QDir::toNativeSeparators(newer)));
        EXPECT_EQ(env.prompt().questions.size(), putBack ? 1 : 2);
        EXPECT_EQ(outcome, putBack ? Startup::Outcome::MainWindowShown : Startup::Outcome::Ended);
        EXPECT_EQ(QFileInfo::exists(path), putBack);
        EXPECT_EQ(QFileInfo::exists(newer), !putBack);
        EXPECT_TRUE(QFileInfo::exists(older));
    }
}

TEST(StartupTest, DatabaseInUseEndsTheStart)
{
    TestEnvironment env;
    const QString path = MakeDatabaseFile(env);
    auto other = Database::open(path, {});
    ASSERT_TRUE(other);
    RecordingHost host;

    EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::Ended);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("main")));
    EXPECT_FALSE(env.session().db());
    EXPECT_FALSE(env.session().databaseLife.NewDatabaseCreated);
    EXPECT_FALSE(env.prompt().messages.isEmpty());
}

// A database file whose pages do not read is not taken at the start: the person is told why. One as
// the program closed it last opens without its pages being read again; one damaged in place after the
// program closed it (a page zeroed, its size and times put back as they were) is not that file.
TEST(StartupTest, ADatabaseWhosePagesDoNotReadEndsTheStartWithItsReason)
{
    for (const bool timesPutBack : { false, true }) {
        SCOPED_TRACE(timesPutBack ? "times put back" : "times as the damage left them");
        TestEnvironment env;
        const QString path = MakeDatabaseFile(env);
        {
            RecordingHost host;
            ASSERT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::MainWindowShown);
            CloseDatabase(env.session());
            EXPECT_FALSE(env.settings().text(Settings::Main, ClosedDatabaseKey).isEmpty());
            ASSERT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::MainWindowShown);
            CloseDatabase(env.session());
        }
        struct stat before;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        ASSERT_TRUE(ZeroRootPage(path, "type_menu"));
        if (timesPutBack) {
            const timespec times[2] = { before.st_atim, before.st_mtim };
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
            struct stat after;
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
            ASSERT_EQ(after.st_size, before.st_size);
            ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
        env.prompt().messages.clear();
        RecordingHost host;
        EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::Ended);
        EXPECT_FALSE(host.calls.contains(QStringLiteral("main")));
        EXPECT_FALSE(env.session().db());
        ASSERT_EQ(env.prompt().messages.size(), 1) << env.prompt().messageTexts().join('\n').toStdString();
        EXPECT_TRUE(env.prompt().messages[0].text.contains("часть его страниц не читается"))
            << env.prompt().messages[0].text.toStdString();
    }
}

// A database the start cannot take is refused with its true cause: a loop of links where the file
// should be is no missing file to make anew, and a file another copy of the program has open is named
// as such, not as one that wants exclusive use.
TEST(StartupTest, ALoopOfLinksOrAnotherCopysDatabaseIsRefusedWithItsCause)
{
    {
        SCOPED_TRACE("a loop of links");
        TestEnvironment env;
        const QString path = env.file(QStringLiteral("петля.db"));
        ASSERT_TRUE(QFile::link(env.file(QStringLiteral("петля2.db")), path));
        ASSERT_TRUE(QFile::link(path, env.file(QStringLiteral("петля2.db"))));
        env.settings().setValue(Settings::User, QStringLiteral("DB"), path);
        RecordingHost host;
        EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::Ended);
        EXPECT_TRUE(env.prompt().questions.isEmpty());
        ASSERT_EQ(env.prompt().messages.size(), 1) << env.prompt().messageTexts().join('\n').toStdString();
        EXPECT_TRUE(env.prompt().messages[0].text.contains(QStringLiteral("ссылки на файл образуют петлю")))
            << env.prompt().messages[0].text.toStdString();
    }
    {
        SCOPED_TRACE("another copy's database");
        TestEnvironment env;
        const QString path = MakeDatabaseFile(env);
        SecondCopy::Holder holder(path);
        ASSERT_TRUE(holder.holding());
        RecordingHost host;
        EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::Ended);
        ASSERT_EQ(env.prompt().messages.size(), 1) << env.prompt().messageTexts().join('\n').toStdString();
        EXPECT_TRUE(env.prompt().messages[0].text.contains(QStringLiteral("этот файл открыт другой копией программы")))
            << env.prompt().messages[0].text.toStdString();
        EXPECT_FALSE(env.prompt().messages[0].text.contains(QStringLiteral("монопольный")));
        EXPECT_TRUE(holder.end());
    }
}

TEST(StartupTest, FailuresOfEachStage)
{
    {
        SCOPED_TRACE("stage one: reported, stage two goes on");
        TestEnvironment env;
        MakeDatabaseFile(env);
        RecordingHost host;
        host.failOn = QStringLiteral("splash-wait");
        EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::MainWindowShown);
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { kWindowFailure });
        EXPECT_EQ(env.prompt().messages.last().icon, Prompt::Icon::Critical);
    }
    {
        SCOPED_TRACE("stage two: the next step runs");
        TestEnvironment env;
        MakeDatabaseFile(env);
        RecordingHost host;
        host.failOn = QStringLiteral("splash");
        EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::MainWindowShown);
        EXPECT_EQ(host.calls, kPlainStart);
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { kWindowFailure });
        EXPECT_TRUE(env.session().db());
    }
    {
        SCOPED_TRACE("a password window that fails counts as refused");
        TestEnvironment env;
        MakeDatabaseFile(env);
        ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("секрет")));
        RecordingHost host;
        host.failOn = QStringLiteral("password");
        EXPECT_EQ(Startup(env.session(), host).run({}), Startup::Outcome::Ended);
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { kWindowFailure });
        EXPECT_FALSE(env.session().db());
    }
}

} // namespace
