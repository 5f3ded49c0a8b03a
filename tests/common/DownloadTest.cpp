// Download of the remote-access program, against a one-shot local HTTP server.
#include "common/Download.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers one request with a fixed response, on a free port of the loopback interface.
class OneShotServer {
public:
    // Binding and listening are done before the constructor returns, so url() is valid at once and
    // a client may connect before the thread has reached accept: the connection waits in the
    // backlog.
    explicit OneShotServer(QByteArray response)
        : m_response(std::move(response))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, which getsockname then reads back for url().
        addr.sin_port = 0;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_socket, 1);
        socklen_t len = sizeof addr;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // The thread uses the members through `this`, so the object must stay in place until the
        // destructor has joined it. It is started last, when the socket and the response are
        // ready.
        m_thread = std::thread([this] {
            const int client = ::accept(m_socket, nullptr, nullptr);
            // Reached when the destructor shuts the socket down before a client has come.
            if (client < 0)
                return;
            char buffer[4096];
            QByteArray request;
            // The request may arrive in pieces, so reading goes on to the blank line that ends its
            // header. Closing the connection with request bytes still unread could reset it before
            // the client has the answer.
            while (!request.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, n);
            }
            ::send(client, m_response.constData(), static_cast<size_t>(m_response.size()), 0);
            ::close(client);
        });
    }
    // The shutdown wakes a thread still waiting in accept; without it, join would hang in a test
    // where no request was made. The descriptor is closed after the join, so the thread cannot
    // meet a number already reused.
    ~OneShotServer()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/AnyDesk.exe").arg(m_port); }

private:
    QByteArray m_response;
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
};

// The length is taken from the body, so an answer built here is a complete one; a broken transfer
// has to be written out by hand. "Connection: close" fits a server that hangs up after one answer.
QByteArray response(const char* status, const QByteArray& body)
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// A file that cannot be opened reads as empty, so a missing file fails a comparison with expected
// text instead of stopping the test.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DownloadTest, StatusOkWritesOrReplacesTheFile)
{
    TestEnvironment env;
    const QString target = env.file(QStringLiteral("AnyDesk.exe"));
    {
        // The inner block closes the file, and so writes its text out, before the download
        // replaces it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old program");
    }
    OneShotServer server(response("200 OK", "new program"));
    EXPECT_TRUE(DownloadRemoteAccess(env.prompt(), server.url(), target));
    EXPECT_EQ(contents(target), QByteArray("new program"));
    EXPECT_EQ(env.prompt().statuses, QStringList { QStringLiteral("Идет скачивание программы удаленного доступа...") });
}

// The "cut short" answer has status 200 but promises 1000 bytes and sends 7, so the status alone
// cannot decide success.
TEST(DownloadTest, OtherAnswersOrBrokenTransfersWriteNothing)
{
    struct Case {
        const char* name;
        QByteArray answer;
    } cases[] = {
        { "not found", response("404 Not Found", "<html>missing</html>") },
        { "server error", response("500 Internal Server Error", "oops") },
        { "cut short", QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\npartial") },
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the leftovers of one from being counted against the
        // next.
        TestEnvironment env;
        const QString target = env.file(QStringLiteral("AnyDesk.exe"));
        OneShotServer server(c.answer);
        EXPECT_FALSE(DownloadRemoteAccess(env.prompt(), server.url(), target)) << c.name;
        // Hidden files are listed too, so that a partial download left under a dotted name is also
        // found. settings.ini is the one file allowed to be there.
        QStringList files = QDir(env.folder()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("settings.ini"));
        EXPECT_TRUE(files.isEmpty()) << c.name << ": " << files.join(u' ').toStdString();
    }
}

TEST(DownloadTest, FailedDownloadKeepsAnExistingFile)
{
    TestEnvironment env;
    const QString target = env.file(QStringLiteral("AnyDesk.exe"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old program");
    }
    OneShotServer server(response("404 Not Found", "missing"));
    // True means that the program is there to use, not that it was fetched: the same 404 with no
    // earlier file gives false in the test above.
    EXPECT_TRUE(DownloadRemoteAccess(env.prompt(), server.url(), target));
    EXPECT_EQ(contents(target), QByteArray("old program"));
}

TEST(DownloadTest, OnlyWebAddressesAreFetched)
{
    TestEnvironment env;
    QFile source(env.file(QStringLiteral("local.bin")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("local");
    // Closed so that the local file is complete and readable: the refusal then comes from the kind
    // of address, not from a bad source.
    source.close();
    const QString target = env.file(QStringLiteral("AnyDesk.exe"));
    EXPECT_FALSE(DownloadRemoteAccess(env.prompt(), QStringLiteral("file://") + source.fileName(), target));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(SetCurDirTest, EmptyPathChangesNothingMissingFolderFails)
{
    TestEnvironment env;
    const QString before = QDir::currentPath();
    EXPECT_TRUE(SetCurDir(QString()));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_FALSE(SetCurDir(env.file(QStringLiteral("absent"))));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_TRUE(SetCurDir(env.folder()));
    // The system reports the current folder with symbolic links resolved, so the expected path is
    // resolved as well.
    EXPECT_EQ(QDir::currentPath(), QDir(env.folder()).canonicalPath());
    // The working folder belongs to the whole process, so it is put back for the tests that follow
    // and before the temporary folder goes.
    ASSERT_TRUE(SetCurDir(before));
}

} // namespace

namespace {

TEST(DownloadTest, FollowsARedirectToTheFile)
{
    TestEnvironment env;
    const QString target = env.file(QStringLiteral("AnyDesk.exe"));
    // Two servers are needed because each answers one request, and this one comes first because
    // its port goes into the Location header of the other. The redirect has a body of its own, 9
    // bytes, which must not end up in the file.
    OneShotServer file(response("200 OK", "program"));
    OneShotServer moved(QByteArray("HTTP/1.1 302 Found\r\nLocation: ") + file.url().toUtf8()
        + "\r\nContent-Length: 9\r\nConnection: close\r\n\r\nmoved ...");
    EXPECT_TRUE(DownloadRemoteAccess(env.prompt(), moved.url(), target));
    EXPECT_EQ(contents(target), QByteArray("program"));
}

} // namespace
