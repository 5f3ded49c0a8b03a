// The letter to technical support: the contact checks, the letter's text and attachments, its
// sending through a fake transport, the mail program and the real TLS transport's refusals.
#include "mainwindow/SupportLetter.h"
#include "runstate/Settings.h"
#include "secrets/TextCipher.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ActionLogLines.h"
#include "support/FileRights.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using SupportLetter::SendResult;

namespace {

// Tests search for this text in the composed message, the action log and the bytes a server
// received, so it has to be a string that would not turn up there by chance.
const QString kPassword = QStringLiteral("Kq3Xt5Ow4Ge1Kd5Od4Ke");

// A failed ASSERT returns from this helper only, and the calling test goes on with the failure
// recorded. The file is closed, and so flushed, when f goes out of scope.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Gives the session what it needs to send by the server instead of the mail program. The password
// is stored encrypted with key material from the same settings, so a test that sees it in plain
// form in the transport has also checked the decryption.
void configureServer(TestEnvironment& env)
{
    Settings& s = env.settings();
    s.setValue(Settings::Main, SupportLetter::ServerKey, QStringLiteral("smtp.example.org"));
    s.setValue(Settings::Main, SupportLetter::SenderKey, QStringLiteral("bot@example.org"));
    s.setValue(Settings::Main, SupportLetter::PasswordKey, EncryptText(kPassword, TextCipher::KeyMaterial(s)));
}

// A letter that passes the entry checks, so that a test can spoil one entry and know what caused
// the refusal. The contact is an e-mail address; tests by phone set byPhone and replace it. The
// three empty file slots let tests assign files by index.
SupportLetter::Entries filled()
{
    SupportLetter::Entries e;
    e.subject = QStringLiteral("Едокрон");
    e.name = QStringLiteral("Иванова Мария Петровна");
    e.contact = QStringLiteral("Diet@Hospital.ru");
    e.login = QStringLiteral("ivanova");
    e.text = QStringLiteral("Не печатается меню.\r\nСпасибо.");
    e.files = { QString(), QString(), QString() };
    return e;
}

// Records what it is given and returns the chosen answer, so a test can both force a result and
// inspect the message. The lists keep growing over repeated sends, and tests that send twice count
// on that.
struct FakeTransport {
    SendResult answer = SendResult::Sent;
    QList<QByteArray> messages;
    QList<SupportLetter::MailSettings> settings;
    SupportLetter::MailTransport fn()
    {
        // The function captures this, so the FakeTransport must outlive it. Changing answer later
        // also affects functions already handed out.
        return [this](const SupportLetter::MailSettings& m, const QByteArray& message, QString*) {
            settings << m;
            messages << message;
            return answer;
        };
    }
};

// For tests in which the letter must not reach the mail program: being called at all fails the
// test. The empty result is the one the other runners return when the program could not be
// started.
ProgramRunner noMailProgram()
{
    return [](const QString&, const QStringList&, QString*) -> std::optional<int> {
        ADD_FAILURE() << "the mail program is not to be started";
        return std::nullopt;
    };
}

TEST(SupportLetterTest, EmailAddressReasons)
{
    const struct {
        const char* address;
        const char* reason;
    } cases[] = {
        { "a@b.ru", "a@b.ru: Слишком короткая!" },
        { "иван@mail.ru", "иван@mail.ru: Встречаются невалидные символы!" },
        { "ivanov.mail.ru", "ivanov.mail.ru: Отсутствуют @ или .!" },
        { "iv@an@mail.ru", "iv@an@mail.ru: Очень много @!" },
        { "ivan@.ru", "ivan@.ru: Невалидная электронная почта!" },
        { "ivan..p@mail.ru", "ivan..p@mail.ru: Невалидная электронная почта!" },
        { ".ivan@mail.ru", ".ivan@mail.ru: Невалидная электронная почта!" },
        { "ivan@mail.abcdefghijk", "ivan@mail.abcdefghijk: Суффикс слишком длинный!" },
        { "ivan@mail.r", "ivan@mail.r: Суффикс слишком короткий!" },
        { "Ivan.P@Mail.RU", "" },
        { "bad;ivan@mail.ru", "" },
        { "ivan@mail.ru;bad", "bad: Слишком короткая!" },
        { "ivan@mail.ru;", "" },
    };
    for (const auto& c : cases) {
        // Starts with text in it, so an accepted address passes only if the check itself empties
        // the reason.
        QString reason = QStringLiteral("stale");
        const bool valid = SupportLetter::IsValidEmailAddress(QString::fromUtf8(c.address), reason);
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.address;
        // The result and the reason must agree: true exactly when there is nothing to complain
        // about.
        EXPECT_EQ(valid, reason.isEmpty()) << c.address;
    }
}

// The whole string has to fit the shape: a leading blank, blanks between digits, a plus sign or a
// trailing letter each refuse a number whose digits are otherwise complete.
TEST(SupportLetterTest, PhoneNumberShapes)
{
    const struct {
        const char* number;
        bool valid;
    } cases[] = {
        { "89001234567", true },
        { "8(495)123-45-67", true },
        { "123-45-67", false }, // the leading digits are required
        { "+79001234567", false },
        { "8 900 123 45 67", false },
        { " 89001234567", false },
        { "8900123456a", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SupportLetter::IsValidPhoneNumber(QString::fromUtf8(c.number)), c.valid) << c.number;
}

// With byPhone set, the body labels the contact as a telephone. The attachment part then checks
// which files are taken and in what order.
TEST(SupportLetterTest, BodyAndAttachmentsInTheirOrder)
{
    TestEnvironment env;
    SupportLetter::Entries e = filled();
    e.byPhone = true;
    e.contact = QStringLiteral("89001234567");
    EXPECT_EQ(SupportLetter::Body(e),
        QStringLiteral("Программа: Едокрон Версии:%1.%2.%3\r\nФИО пользователя: Иванова Мария Петровна\r\nЛогин "
                       "пользователя: ivanova\r\nТелефон для обратной связи: 89001234567\r\nТекст сообщения: \r\nНе "
                       "печатается меню.\r\nСпасибо.")
            .arg(EDOKRON_VERSION_MAJOR)
            .arg(EDOKRON_VERSION_MINOR)
            .arg(EDOKRON_VERSION_PATCH));

    // An empty slot and a file that does not exist are both dropped. This has to run before the
    // log files are written below, since those are attached without being asked for and the list
    // would no longer be empty.
    EXPECT_TRUE(SupportLetter::Attachments({ QString(), env.file(QStringLiteral("нет.txt")) }, env.folder()).isEmpty());
    writeFile(env.file(QStringLiteral("logger")), "log");
    writeFile(env.file(QStringLiteral("logger_backup")), "old");
    writeFile(env.file(QStringLiteral("база.db")), "db");
    // The chosen file comes first, then logger_backup, then logger. The backup was written after
    // logger, so the expected order is not the order of creation.
    EXPECT_EQ(SupportLetter::Attachments({ env.file(QStringLiteral("база.db")), QString() }, env.folder()),
        (QStringList { env.file(QStringLiteral("база.db")), env.file(QStringLiteral("logger_backup")),
            env.file(QStringLiteral("logger")) }));
}

TEST(SupportLetterTest, ComposedMessageHasHeadersBodyAndAttachments)
{
    TestEnvironment env;
    writeFile(env.file(QStringLiteral("база данных.db")), "SQLite format 3");
    const SupportLetter::MailSettings mail { QStringLiteral("smtp.example.org"), QStringLiteral("bot@example.org"),
        kPassword, QStringLiteral("support@example.org") };
    QString error;
    const std::optional<QByteArray> m = SupportLetter::Compose(mail, QStringLiteral("Вопрос"), QStringLiteral("Текст"),
        { env.file(QStringLiteral("база данных.db")) }, env.session().now(), &error);
    ASSERT_TRUE(m) << qPrintable(error);
    // Checking with startsWith fixes these two as the very first header lines, each ended by CRLF
    // as mail requires.
    EXPECT_TRUE(m->startsWith("From: <bot@example.org>\r\nTo: <support@example.org>\r\n"));
    // Header lines are ASCII, so a Cyrillic subject has to travel as a Base64 encoded word that
    // names its character set.
    EXPECT_TRUE(m->contains("Subject: =?UTF-8?B?" + QStringLiteral("Вопрос").toUtf8().toBase64() + "?=\r\n"));
    // The date comes from the session's clock passed to Compose. The time and zone after it are
    // left unchecked.
    EXPECT_TRUE(m->contains("Date: Sun, 13 Dec 2026 "));
    EXPECT_TRUE(m->contains("Content-Type: text/plain; charset=UTF-8"));
    // The text is 10 bytes in UTF-8 and gives 16 Base64 characters, too short to be wrapped, so it
    // can be searched for as one piece. The attachment's 15 bytes give 20 characters and can be
    // found the same way.
    EXPECT_TRUE(m->contains(QStringLiteral("Текст").toUtf8().toBase64()));
    // The file name has Cyrillic letters and a blank, so it is percent-encoded in the extended
    // form of the parameter; the blank becomes %20.
    EXPECT_TRUE(m->contains("filename*=UTF-8''" + QUrl::toPercentEncoding(QStringLiteral("база данных.db"))));
    EXPECT_TRUE(m->contains(QByteArray("SQLite format 3").toBase64()));
    // The settings given to Compose carry the password for the transport's use, and none of it may
    // end up in the letter.
    EXPECT_FALSE(m->contains(kPassword.toUtf8()));

    // A configured address that would add a header line is refused.
    SupportLetter::MailSettings injected = mail;
    // The CRLF inside the address would end the To line, and the rest would be read as a Bcc
    // header of its own.
    injected.recipient = QStringLiteral("a@b.ru\r\nBcc: x@y.ru");
    EXPECT_FALSE(SupportLetter::Compose(injected, QStringLiteral("s"), QStringLiteral("t"), {}, {}, &error));
    // An attachment that cannot be read stops the letter.
    EXPECT_FALSE(SupportLetter::Compose(
        mail, QStringLiteral("s"), QStringLiteral("t"), { env.file(QStringLiteral("нет.db")) }, {}, &error));
}

// Each row spoils one entry of a good letter and names the message and the field that must get the
// focus. A new environment per row keeps messages and settings from carrying over.
TEST(SupportLetterTest, RefusedEntriesSendNothing)
{
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they work
        // only on the entries passed to them.
        void (*change)(SupportLetter::Entries&);
        const char* message;
        SupportLetter::Field focus;
    } cases[] = {
        { "subject of spaces", [](SupportLetter::Entries& e) { e.subject = QStringLiteral("   "); },
            "Необходимо обязательно заполнить поле \"! Тема сообщения\".", SupportLetter::Field::Subject },
        { "no login", [](SupportLetter::Entries& e) { e.login.clear(); },
            "Необходимо обязательно заполнить поле \"! Логин для входа на сайте https://www.edokron.ru\".",
            SupportLetter::Field::Login },
        { "no phone",
            [](SupportLetter::Entries& e) {
                e.byPhone = true;
                e.contact.clear();
            },
            "Необходимо обязательно заполнить поле \"! Телефон для обратной связи\".", SupportLetter::Field::Contact },
        { "bad address", [](SupportLetter::Entries& e) { e.contact = QStringLiteral("a@b.ru"); },
            "Сообщение не отправлено. Введенная электронная почта некорректна. a@b.ru: Слишком короткая!",
            SupportLetter::Field::Contact },
        { "bad phone",
            [](SupportLetter::Entries& e) {
                e.byPhone = true;
                e.contact = QStringLiteral("+79001234567");
            },
            "Сообщение не отправлено. Введенный номер телефона некорректен. ", SupportLetter::Field::Contact },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        // With the server set up the letter would go to the transport, so an empty message list
        // below is due to the refusal and not to a missing setting.
        configureServer(env);
        FakeTransport transport;
        SupportLetter::Entries e = filled();
        c.change(e);
        const SupportLetter::Outcome o = SupportLetter::Send(env.session(), e, transport.fn(), noMailProgram());
        EXPECT_FALSE(o.close);
        EXPECT_EQ(o.focus, c.focus);
        // Comparing whole lists also proves that just one message was shown, so the check stops at
        // the first bad entry.
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { QString::fromUtf8(c.message) });
        EXPECT_TRUE(transport.messages.isEmpty());
        // The sender's name is remembered only once the entries pass the checks. Compare the test
        // of the send results, where it is stored even when sending fails.
        EXPECT_TRUE(env.settings().text(Settings::User, QStringLiteral("mailTPNaim")).isEmpty());
    }
}

TEST(SupportLetterTest, MissingAttachedFileIsAskedAbout)
{
    TestEnvironment env;
    configureServer(env);
    SupportLetter::Entries e = filled();
    // Nothing is written under this name, so the slot points to a file that is gone by the time of
    // sending.
    e.files[1] = env.file(QStringLiteral("удален.db"));
    FakeTransport transport;
    // The reply has to be set before Send, which asks the question while it runs. No leaves the
    // form open and sends nothing; the same letter is then sent again with Yes.
    env.prompt().answer(Prompt::Answer::No, QStringLiteral("Продолжить отправку без них?"));
    EXPECT_FALSE(SupportLetter::Send(env.session(), e, transport.fn(), noMailProgram()).close);
    EXPECT_TRUE(transport.messages.isEmpty());
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("Продолжить отправку без них?"));
    EXPECT_TRUE(SupportLetter::Send(env.session(), e, transport.fn(), noMailProgram()).close);
    // One message after two calls shows that it came from the second.
    ASSERT_EQ(transport.messages.size(), 1);
    // Only the action log, written as the letter starts, goes with it.
    EXPECT_EQ(transport.messages[0].count("filename*="), 1);
    EXPECT_TRUE(transport.messages[0].contains("filename*=UTF-8''logger\r\n"));
}

// Whatever the transport answers, the outcome is one message, one final status and the stored
// contact entries. Only Sent closes the form; the three failures differ in their message but share
// a status.
TEST(SupportLetterTest, EachResultIsSaidAndTheEntriesAreKept)
{
    const struct {
        const char* name;
        SendResult result;
        bool close;
        const char* message;
        const char* status;
    } cases[] = {
        { "sent", SendResult::Sent, true,
            "Сообщение успешно отправлено. Ждите ответа на указанную вами почту. Срок ответа на обращения составляет "
            "от "
            "1 до 3 рабочих дней.",
            "Сообщение успешно отправлено" },
        { "no connection", SendResult::NoConnection, false,
            "При отправке сообщения произошла ошибка. Проверьте интернет соединение или повторите попытку позже.",
            "При отправке сообщения произошла ошибка" },
        { "refused", SendResult::Refused, false,
            "Превышен лимит отправок сообщений в техническую поддержку. Попробуйте позже.",
            "При отправке сообщения произошла ошибка" },
        { "other", SendResult::Failed, false,
            "Произошел сбой при отправке. Не удается отправить сообщение, так как приложенный файл занят другим "
            "процессом.",
            "При отправке сообщения произошла ошибка" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        configureServer(env);
        writeFile(env.file(QStringLiteral("база.db")), "db");
        SupportLetter::Entries e = filled();
        e.files[0] = env.file(QStringLiteral("база.db"));
        FakeTransport transport;
        transport.answer = c.result;
        EXPECT_EQ(SupportLetter::Send(env.session(), e, transport.fn(), noMailProgram()).close, c.close);
        ASSERT_EQ(transport.messages.size(), 1);
        // The settings hold the password encrypted, so equality here means that Send decrypted it
        // before calling the transport.
        EXPECT_EQ(transport.settings[0].password, kPassword);
        // configureServer sets no recipient, which is why the default one is expected.
        EXPECT_EQ(transport.settings[0].recipient, SupportLetter::DefaultRecipient);
        EXPECT_TRUE(
            transport.messages[0].contains("filename*=UTF-8''" + QUrl::toPercentEncoding(QStringLiteral("база.db"))));
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { QString::fromUtf8(c.message) });
        // Only the last status is compared, since sending may show others before it.
        EXPECT_EQ(env.prompt().statuses.last(), QString::fromUtf8(c.status));
        // These entries are kept for failures as well as for success, so the user need not type
        // them again on the next try.
        EXPECT_EQ(env.settings().text(Settings::User, QStringLiteral("mailTPNaim")), e.name);
        EXPECT_EQ(env.settings().text(Settings::User, QStringLiteral("mailTPmail")), e.contact);
        EXPECT_EQ(env.settings().text(Settings::User, QStringLiteral("mailTPlogin")), e.login);
        // "0" records that the contact was an e-mail address, as byPhone is not set in these
        // entries.
        EXPECT_EQ(env.settings().text(Settings::User, QStringLiteral("mailOrTelTPmail")), QStringLiteral("0"));
        // The log tells that a letter went, never the password.
        EXPECT_EQ(ActionLogLines(env.session()), QStringList { QStringLiteral("Отправка письма в ТП") });
        // The raw file is read as well, because the comparison above sees only what ActionLogLines
        // returns.
        QFile log(env.file(QStringLiteral("logger")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_FALSE(log.readAll().contains(kPassword.toUtf8()));
    }
}

// configureServer is not called here, so without a server setting Send has to use the program
// runner and leave the transport alone.
TEST(SupportLetterTest, WithoutAMailServerTheMailProgramGetsTheLetter)
{
    TestEnvironment env;
    writeFile(env.file(QStringLiteral("logger")), "log");
    QString program;
    QStringList arguments;
    // The runner captures this by reference, so one runner plays three endings in turn: 0 for
    // success, 3 for a program that found no mail client, and empty for a program that never
    // started.
    std::optional<int> exitCode = 0;
    const ProgramRunner run = [&](const QString& p, const QStringList& a, QString* error) -> std::optional<int> {
        program = p;
        arguments = a;
        if (!exitCode)
            *error = QStringLiteral("нет программы");
        return exitCode;
    };
    FakeTransport transport;
    const SupportLetter::Entries e = filled();
    EXPECT_TRUE(SupportLetter::Send(env.session(), e, transport.fn(), run).close);
    EXPECT_TRUE(transport.messages.isEmpty());
    EXPECT_EQ(program, QStringLiteral("xdg-email"));
    // The body and each file follow their own option, and the recipient comes last without one.
    // The log is attached although no file was chosen.
    EXPECT_EQ(arguments,
        (QStringList { "--utf8", "--subject", e.subject, "--body", SupportLetter::Body(e), "--attach",
            env.file(QStringLiteral("logger")), SupportLetter::DefaultRecipient }));
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    // xdg-email's 3 (no mail program) or no xdg-email at all: the letter is kept to be sent by hand.
    env.session().clock = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)); };
    const QString folder = env.file(QStringLiteral("Письма в техподдержку/2026-12-14 09-30-05"));
    // Both rounds happen at the same second. The first takes the plain folder name, and the second
    // must not write over it, so " (2)" is added to its name.
    for (const std::optional<int> code : { std::optional<int>(3), std::optional<int>() }) {
        exitCode = code;
        // Messages pile up in the prompt, so the first round's message is removed to let the size
        // check below count this round alone.
        env.prompt().messages.clear();
        EXPECT_FALSE(SupportLetter::Send(env.session(), e, transport.fn(), run).close);
        ASSERT_EQ(env.prompt().messageTexts().size(), 1);
        EXPECT_EQ(env.prompt().messageTexts().first(),
            QStringLiteral("Не найдена почтовая программа, которая отправила бы письмо: сообщение не отправлено. "
                           "Письмо (\"Письмо.txt\") и приложенные файлы сохранены в папке ")
                + (code ? folder : folder + QStringLiteral(" (2)"))
                + QStringLiteral(". Отправьте их вручную из своей почты на адрес ") + SupportLetter::DefaultRecipient
                + u'.');
    }
    // This is the folder of the first round, the one without a number.
    QFile letter(folder + QStringLiteral("/Письмо.txt"));
    ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(letter.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Кому: ") + SupportLetter::DefaultRecipient + "\r\nТема: " + e.subject));
    EXPECT_TRUE(text.contains(SupportLetter::Body(e)));
    QFile log(folder + QStringLiteral("/logger"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // A copy of the action log as it was when the letter was kept.
    EXPECT_TRUE(log.readAll().startsWith("log"));
}

// The open database attached goes as a copy the engine made, by the server and kept for sending by
// hand alike: the file itself is never read beside the engine, whose own locks on it therefore stand.
TEST(SupportLetterTest, TheOpenDatabaseGoesAsTheEnginesCopy)
{
    TestEnvironment env;
    Database& db = env.createDatabase(QStringLiteral("zmt.db"));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("CREATE TABLE письмо (id INTEGER PRIMARY KEY)")));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO письмо (id) VALUES (7)")));
    // Another name of the same file is the same file.
    const QString linked = env.file(QStringLiteral("та же база.db"));
    // A hard link gives the file a second path with nothing in the name to show it, so comparing
    // paths would miss that both slots are the open database.
    ASSERT_EQ(::link(QFile::encodeName(db.path()).constData(), QFile::encodeName(linked).constData()), 0);
    SupportLetter::Entries e = filled();
    e.files = { db.path(), linked, QString() };

    configureServer(env);
    FakeTransport transport;
    EXPECT_TRUE(SupportLetter::Send(env.session(), e, transport.fn(), noMailProgram()).close);
    ASSERT_EQ(transport.messages.size(), 1);
    EXPECT_TRUE(transport.messages.first().contains("filename*=UTF-8''zmt.db"));
    // The 16 Base64 characters stand for the first 12 bytes, "SQLite forma", of the header every
    // SQLite 3 database file starts with. Finding them shows that the content went, not just the
    // name.
    EXPECT_TRUE(transport.messages.first().contains(QByteArray("SQLite format 3").toBase64().left(16)));
    // On POSIX systems, closing any descriptor of a file drops the process's record locks on it.
    // Had Send opened the database file directly, the engine's locks would be gone and this second
    // writer would get in.
    EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(db.path()), SecondCopy::Outcome::Refused);

    // An empty server setting turns the same letter over to the mail program, whose runner fails
    // below, so the letter is kept in a folder. The locks must survive this route too.
    env.settings().setValue(Settings::Main, SupportLetter::ServerKey, QString());
    env.session().clock = [] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); };
    const ProgramRunner none = [](const QString&, const QStringList&, QString* error) -> std::optional<int> {
        *error = QStringLiteral("нет программы");
        return std::nullopt;
    };
    EXPECT_FALSE(SupportLetter::Send(env.session(), e, transport.fn(), none).close);
    EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(db.path()), SecondCopy::Outcome::Refused);
    const QDir kept(env.file(QStringLiteral("Письма в техподдержку/2026-12-16 10-00-00")));
    // Both slots are the same file but are kept under their own names, and each copy has to open
    // as a database of its own.
    for (const QString& name : { QStringLiteral("zmt.db"), QStringLiteral("та же база.db") }) {
        SCOPED_TRACE(name.toStdString());
        Database::Options options;
        options.exclusive = false;
        std::unique_ptr<Database> copy = Database::open(kept.filePath(name), options);
        ASSERT_TRUE(copy);
        // The row with id 7 was inserted through the open database, so reading it back proves that
        // the copy holds its current content.
        EXPECT_EQ(LookupValue(copy.get(), QStringLiteral("SELECT id FROM письмо"), QStringLiteral("id")).id(), 7);
    }
}

// The letter's copies of the open database, the one the mail program gets and the one kept beside the
// letter to be sent by hand, the kept text itself and the folders that hold them, are their owner's only
// under any umask, whatever rights the database has: they hold the users' password hashes and every
// document.
TEST(SupportLetterTest, TheLettersCopiesAndKeptTextAreItsOwnersOnly)
{
    TestEnvironment env;
    Database& db = env.createDatabase(QStringLiteral("zmt.db"));
    writeFile(env.file(QStringLiteral("logger")), "log");
    // The database is opened to everybody, mode 0666, so a copy that took over its rights would be
    // caught by the 0600 checks.
    ASSERT_TRUE(QFile::setPermissions(db.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
            | QFile::WriteOther));
    SupportLetter::Entries e = filled();
    e.files = { db.path(), QString(), QString() };
    FakeTransport transport;
    // A umask of 0 removes no rights, so the private modes must be asked for by the code itself.
    // With 022, files created in the usual way would still come out readable by all, as 0644.
    for (const mode_t mask : { mode_t(0), mode_t(022) }) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        const ScopedUmask umask(mask);
        QStringList attached;
        QList<int> modes;
        // The mode is read while the runner is being called, since the copy handed to the mail
        // program need not exist after Send returns.
        const ProgramRunner mailProgram = [&](const QString&, const QStringList& arguments, QString*) {
            // The path is the argument after "--attach", so the loop stops one short of the end to
            // keep i + 1 in range.
            for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
                if (arguments[i] == QStringLiteral("--attach") && QFileInfo(arguments[i + 1]).fileName() == "zmt.db")
                    modes << FileMode(arguments[i + 1]);
            return std::optional<int>(0);
        };
        EXPECT_TRUE(SupportLetter::Send(env.session(), e, transport.fn(), mailProgram).close);
        // A list of one also proves that the database was attached exactly once.
        EXPECT_EQ(modes, QList<int> { 0600 });

        // The seconds come from the mask to give each round its own folder: octal 022 is 18, so
        // the folders end in 10-00-00 and 10-00-18. The path below repeats the same formula.
        env.session().clock = [mask] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0, int(mask % 60))); };
        const ProgramRunner none = [](const QString&, const QStringList&, QString* error) -> std::optional<int> {
            *error = QStringLiteral("нет программы");
            return std::nullopt;
        };
        EXPECT_FALSE(SupportLetter::Send(env.session(), e, transport.fn(), none).close);
        const QDir kept(env.file(
            QStringLiteral("Письма в техподдержку/2026-12-16 10-00-%1").arg(mask % 60, 2, 10, QLatin1Char('0'))));
        EXPECT_EQ(FileMode(kept.path()), 0700);
        // The letters' folder, made by the first letter, or left open to all by an older program before the
        // second.
        EXPECT_EQ(FileMode(env.file(QStringLiteral("Письма в техподдержку"))), 0700);
        // Opens the parent folder after the first round, so that in the second the 0700 check
        // above passes only if Send narrows a folder that already exists.
        ASSERT_EQ(::chmod(QFile::encodeName(env.file(QStringLiteral("Письма в техподдержку"))).constData(), 0777), 0);
        const QStringList files = kept.entryList(QDir::Files);
        // The letter's text, the database copy and the log, and nothing besides: a leftover
        // temporary or journal file would also be found here.
        EXPECT_EQ(files.size(), 3) << files.join(' ').toStdString();
        for (const QString& name : { QStringLiteral("Письмо.txt"), QStringLiteral("zmt.db"), QStringLiteral("logger") })
            EXPECT_EQ(FileMode(kept.filePath(name)), 0600) << name.toStdString();
    }
}

// A listening socket on a free local port, served by one thread that greets in clear text and keeps
// what it receives.
class PlainServer {
public:
    // The address has port 0, which makes the system pick a free one, and getsockname then tells
    // which. On any failure port stays 0, and the tests check for that before using it. Listening
    // starts here, so a client that connects before the thread accepts waits in the queue.
    PlainServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(m_fd, 1) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    // The thread uses m_fd, so it has to end before the descriptor is closed. Destroying a
    // std::thread that is still joinable would also end the whole program.
    ~PlainServer()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    // Serves a single connection in the background and is to be called once per object: assigning
    // over a running thread would end the program.
    void serve()
    {
        m_thread = std::thread([this] {
            pollfd p { m_fd, POLLIN, 0 };
            // The wait is limited to 10 seconds, so that joining the thread comes to an end even
            // if no client ever connects.
            if (::poll(&p, 1, 10000) <= 0)
                return;
            const int c = ::accept(m_fd, nullptr, nullptr);
            const char greeting[] = "220 plain.example ESMTP\r\n";
            // One byte less than the array leaves out its closing zero. MSG_NOSIGNAL turns a write
            // to a client that has already gone into an error instead of a SIGPIPE that would kill
            // the test program.
            static_cast<void>(::send(c, greeting, sizeof greeting - 1, MSG_NOSIGNAL));
            char buffer[4096];
            pollfd q { c, POLLIN, 0 };
            // Collects until the client closes the connection or stays silent for 3 seconds.
            // Nothing is answered after the greeting, so TLS is never offered.
            while (::poll(&q, 1, 3000) > 0) {
                const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                received.append(buffer, n);
            }
            ::close(c);
        });
    }
    // Waits for the thread to finish. The thread appends to received without a lock, so the bytes
    // may be read only after this call.
    void stop()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    int port = 0;
    QByteArray received;

private:
    int m_fd = -1;
    std::thread m_thread;
};

// Uses the real SendOverSmtp against local sockets. It separates a server that cannot be reached
// or has no TLS, NoConnection, from a setting that names no server, Failed.
TEST(SupportLetterTest, TransportNeedsAnEncryptedServer)
{
    SupportLetter::MailSettings mail { QString(), QStringLiteral("bot@example.org"), kPassword,
        QStringLiteral("support@example.org") };
    QString detail;
    {
        SCOPED_TRACE("nothing listens");
        int port = 0;
        {
            // The object lives only in this block. Its destructor closes the socket, which leaves
            // a port number that was free a moment ago and on which nobody listens.
            PlainServer closed;
            port = closed.port;
        }
        // Port 0 would mean that the socket was never set up, and the refusal below would then
        // prove nothing.
        ASSERT_GT(port, 0);
        mail.server = QStringLiteral("127.0.0.1:%1").arg(port);
        EXPECT_EQ(SupportLetter::SendOverSmtp(mail, "letter", &detail), SendResult::NoConnection);
    }
    {
        SCOPED_TRACE("a server without TLS never sees the password");
        PlainServer server;
        ASSERT_GT(server.port, 0);
        server.serve();
        mail.server = QStringLiteral("127.0.0.1:%1").arg(server.port);
        EXPECT_EQ(SupportLetter::SendOverSmtp(mail, "letter", &detail), SendResult::NoConnection);
        // Must come before the two checks below, as they read what the server's thread has
        // collected.
        server.stop();
        EXPECT_FALSE(server.received.contains(kPassword.toUtf8()));
        // SMTP logins usually send the password in Base64, which the search for its plain text
        // would not find. The absence of any AUTH command covers that case.
        EXPECT_FALSE(server.received.contains("AUTH"));
    }
    {
        SCOPED_TRACE("no host name");
        // A scheme and a path where a host with an optional port is expected. The result is
        // Failed, so the user is not sent to check the connection over a wrong setting.
        mail.server = QStringLiteral("smtp://evil.example.org/");
        EXPECT_EQ(SupportLetter::SendOverSmtp(mail, "letter", &detail), SendResult::Failed);
    }
}

} // namespace
