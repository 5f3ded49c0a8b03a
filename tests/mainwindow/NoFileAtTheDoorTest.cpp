// A path that is no file (a named pipe, a device, a folder) is refused with its reason at every door
// that takes a file from the person, before anything opens it: an open of a pipe for reading waits for
// a writer, and the window would freeze. And every file the program appends to asks the hold for
// another copy's database as well as for its own.
#include "database/DatabaseFile.h"
#include "exchange/CardFileImport.h"
#include "formats/Packages.h"
#include "mainwindow/SupportLetter.h"
#include "reference/RowImport.h"
#include "runstate/ActionLog.h"
#include "runstate/Settings.h"
#include "sheets/Workbook.h"
#include "sql/Database.h"
#include "sql/DatabaseHold.h"
#include "sql/Sql.h"
#include "support/FileRights.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Watches a named pipe for a reader while it lives: whatever opens the pipe for reading is seen (and
// fed and left, so that a door that waits on it goes on and the test ends rather than hangs).
class PipeWatch {
public:
    explicit PipeWatch(const QString& pipe)
        : m_pipe(QFile::encodeName(pipe))
        , m_thread([this] { watch(); })
    {
    }
    ~PipeWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    bool opened() const { return m_opened; }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_stop; })) {
            // A writer's open that does not wait succeeds only while a reader has the pipe open.
            const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            m_opened = true;
            const QByteArray junk(4096, 'x');
            for (int i = 0; i < 64 && ::write(fd, junk.constData(), size_t(junk.size())) > 0; ++i) { }
            ::close(fd);
        }
    }
    QByteArray m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_opened { false };
    std::thread m_thread;
};

struct NoFileAtTheDoor : ::testing::Test {
    TestEnvironment env;
    QString pipe, folder;

    void SetUp() override
    {
        Database& db = env.createDatabase("zmt.db");
        ASSERT_TRUE(Sql::execute(db, "INSERT INTO type_eating (id, ename) VALUES (1, 'Дети')"));
        ASSERT_TRUE(Sql::execute(db, "INSERT INTO type_menu (tname) VALUES ('Основное')"));
        pipe = env.file("канал.db");
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        folder = env.file("папка.xls");
        ASSERT_TRUE(QDir().mkpath(folder));
        env.prompt().messages.clear();
    }
};

// Each door the windows call with a file the person chose, and what it answers: its refusal's text.
struct Door {
    const char* name;
    std::function<QString(TestEnvironment& env, const QString& path)> refusal;
};

const QList<Door>& doors()
{
    static const QList<Door> list {
        { "Восстановить со съемного диска",
            [](TestEnvironment& env, const QString& path) {
                return RestoreDatabase(env.session(), path, env.session().now())
                    ? u"restored"_s
                    : env.prompt().messageTexts().join('\n');
            } },
        { "Открыть базу данных",
            [](TestEnvironment& env, const QString& path) {
                return SwitchDatabase(env.session(), path) ? u"opened"_s : env.prompt().messageTexts().join('\n');
            } },
        { "the stock lots' import and every other import of a book's rows",
            [](TestEnvironment&, const QString& path) {
                QString error;
                return ReadImportWorkbook(path, &error) ? u"read"_s : error;
            } },
        { "the card import",
            [](TestEnvironment& env, const QString& path) {
                const CardFileImportResult result = ImportCardsFromFile(env.session(), path, {});
                return result.imported ? u"imported"_s : env.prompt().messageTexts().join('\n');
            } },
        { "a standard data package",
            [](TestEnvironment& env, const QString& path) {
                const QString title = ReadPackage(env.prompt(), path);
                return title.isEmpty() ? env.prompt().messageTexts().join('\n') : u"read"_s;
            } },
        { "the support letter's attachment, sent",
            [](TestEnvironment&, const QString& path) {
                QString error;
                const SupportLetter::MailSettings mail { u"smtp.edokron.ru"_s, u"a@edokron.ru"_s, u"x"_s,
                    u"b@edokron.ru"_s };
                return SupportLetter::Compose(
                           mail, u"Тема"_s, u"Текст"_s, { path }, QDateTime::currentDateTime(), &error)
                    ? u"composed"_s
                    : error;
            } },
        { "the support letter's attachment, chosen in its window",
            [](TestEnvironment& env, const QString& path) {
                env.settings().setValue(Settings::Main, SupportLetter::ServerKey, u"smtp.edokron.ru"_s);
                env.settings().setValue(Settings::Main, SupportLetter::SenderKey, u"a@edokron.ru"_s);
                SupportLetter::Entries e;
                e.subject = u"Тема"_s;
                e.name = u"Иванова Мария Петровна"_s;
                e.contact = u"diet@hospital.ru"_s;
                e.login = u"ivanova"_s;
                e.text = u"Текст"_s;
                e.files = { path, QString(), QString() };
                const SupportLetter::MailTransport transport
                    = [](const SupportLetter::MailSettings&, const QByteArray&, QString*) {
                          return SupportLetter::SendResult::Sent;
                      };
                const ProgramRunner run
                    = [](const QString&, const QStringList&, QString*) { return std::optional<int>(0); };
                return SupportLetter::Send(env.session(), e, transport, run).close
                    ? u"sent"_s
                    : env.prompt().messageTexts().join('\n');
            } },
        { "the support letter's attachment, kept for sending by hand",
            [](TestEnvironment& env, const QString& path) {
                QString error;
                return SupportLetter::KeepForSendingByHand(env.folder(), u"a@b.ru"_s, u"Тема"_s, u"Текст"_s, { path },
                           QDateTime::currentDateTime(), &error)
                    ? u"kept"_s
                    : error;
            } },
    };
    return list;
}

TEST_F(NoFileAtTheDoor, APipeADeviceAndAFolderAreRefusedWithTheirReasonAndNeverOpened)
{
    const struct {
        QString path;
        const char* reason;
    } paths[] = {
        { pipe, "это именованный канал, а не файл" },
        { "/dev/null", "это устройство, а не файл" },
        { folder, "это папка, а не файл" },
    };
    for (const auto& p : paths) {
        for (const Door& door : doors()) {
            SCOPED_TRACE(std::string(door.name) + " given " + p.path.toStdString());
            env.prompt().messages.clear();
            bool opened = false;
            QString refusal;
            {
                const PipeWatch watch(pipe);
                refusal = door.refusal(env, p.path);
                opened = watch.opened();
            }
            EXPECT_FALSE(opened) << "the pipe was opened";
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(p.reason))) << refusal.toStdString();
            // The open database is as it was, and open.
            ASSERT_TRUE(env.session().db());
            EXPECT_EQ(env.session().db()->path(), env.file("zmt.db"));
            const auto menus = CountRows(env.session().db(), "SELECT 1 FROM type_menu");
            EXPECT_EQ(menus, 1);
        }
    }
}

// A loop of links and a file its person may not read are refused at every door with their true cause, not
// as a missing file or as one of another kind.
TEST_F(NoFileAtTheDoor, ALoopOfLinksAndAFileWithoutReadRightsAreRefusedWithTheirCause)
{
    const QString loop = env.file("петля.xlsx");
    ASSERT_TRUE(QFile::link(env.file("петля2.xlsx"), loop));
    ASSERT_TRUE(QFile::link(loop, env.file("петля2.xlsx")));
    const QString closed = env.file("закрытый.xlsx");
    {
        QFile file(closed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 a workbook nobody but its owner reads");
    }
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner));
    // The folder may be passed through by anyone: only the file's own rights refuse it.
    ASSERT_TRUE(QFile::setPermissions(
        env.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    const struct {
        QString path;
        bool asAnotherUser;
        const char* reason;
    } paths[] = {
        { loop, false, "ссылки на файл образуют петлю" },
        { closed, true, "нет права на чтение файла" },
    };
    for (const auto& p : paths) {
        for (const Door& door : doors()) {
            SCOPED_TRACE(std::string(door.name) + " given " + p.path.toStdString());
            env.prompt().messages.clear();
            QString refusal;
            {
                std::optional<FilesAsAnotherUser> anotherUser;
                if (p.asAnotherUser)
                    anotherUser.emplace();
                refusal = door.refusal(env, p.path);
            }
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(p.reason))) << refusal.toStdString();
            ASSERT_TRUE(env.session().db());
            EXPECT_EQ(env.session().db()->path(), env.file("zmt.db"));
        }
    }
}

// The action log in the program folder is a link to another running copy's database: the line it
// would append goes nowhere, and that file keeps every byte; so does this copy's own database.
TEST_F(NoFileAtTheDoor, TheActionLogWritesIntoNoDatabaseOfThisCopyOrAnother)
{
    TestEnvironment other;
    other.createDatabase("zmt.db");
    const QString theirs = other.file("zmt.db");
    other.session().CurrentDatabase.reset();
    SecondCopy::Holder holder(theirs);
    ASSERT_TRUE(holder.holding());
    QFile before(theirs);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    const QString log = env.file(QString(ActionLogFiles::Log));
    ASSERT_TRUE(QFile::link(theirs, log));
    env.session().log().write(u"Письмо в техподдержку"_s);
    QFile after(theirs);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);

    // Its own database by a hard link named as the log.
    ASSERT_TRUE(QFile::remove(log));
    const QString own = env.file("zmt.db");
    ASSERT_EQ(::link(QFile::encodeName(own).constData(), QFile::encodeName(log).constData()), 0);
    const qint64 size = QFileInfo(own).size();
    env.session().log().write(u"Письмо в техподдержку"_s);
    EXPECT_EQ(QFileInfo(own).size(), size);
    EXPECT_TRUE(holder.end());
}

} // namespace
