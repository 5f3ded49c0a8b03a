#include "support/SecondCopy.h"

#include "sql/Database.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// What the copy is to open, and how: "exclusive", "shared", "hold" (exclusive, kept until its input
// ends), "other-user" (exclusive, as another person who may only read the file) or "engine" (the engine
// alone, with no hold, writing: it meets only the engine's own locks).
const char* const kFileVariable = "EDOKRON_SECOND_COPY_FILE";
const char* const kModeVariable = "EDOKRON_SECOND_COPY_MODE";

enum ExitCode { OpenedCode = 0, RefusedCode = 3, FailedCode = 4, ReadOnlyCode = 5 };

// The parts the test program registered, by mode.
std::map<QString, SecondCopy::Part>& parts()
{
    static std::map<QString, SecondCopy::Part> registered;
    return registered;
}

void start(QProcess& process, const QString& path, const QString& mode, const QProcessEnvironment& extra = {},
    QProcess::ProcessChannelMode channels = QProcess::SeparateChannels)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    environment.insert(QString::fromLatin1(kFileVariable), path);
    environment.insert(QString::fromLatin1(kModeVariable), mode);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(channels);
    // The test program's entry sees the variables and runs the copy's part instead of the tests.
    process.start(QCoreApplication::applicationFilePath(), {});
}

[[noreturn]] void runEngineOnly(const QString& path)
{
    sqlite3* opened = nullptr;
    int code = sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_exec(
            opened, "BEGIN IMMEDIATE; CREATE TABLE second_copy (id); COMMIT;", nullptr, nullptr, nullptr);
    code &= 0xff;
    sqlite3_close_v2(opened);
    std::_Exit(code == SQLITE_OK                           ? OpenedCode
            : code == SQLITE_BUSY || code == SQLITE_LOCKED ? RefusedCode
                                                           : FailedCode);
}

// The second copy's own part: opens the file as the program does and exits with what happened.
[[noreturn]] void runCopy(const QString& path)
{
    const QString mode = qEnvironmentVariable(kModeVariable);
    if (const auto part = parts().find(mode); part != parts().end()) {
        const int code = part->second(path);
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    }
    if (mode == QStringLiteral("engine"))
        runEngineOnly(path);
    // Root may write any file: the other person is nobody.
    if (mode == QStringLiteral("other-user") && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        std::_Exit(FailedCode);
    Database::Options options;
    options.exclusive = mode != QStringLiteral("shared");
    Database::Failure failure;
    std::unique_ptr<Database> db = Database::open(path, options, failure);
    if (!db)
        std::_Exit(failure.locked() ? RefusedCode : failure.readOnly() ? ReadOnlyCode : FailedCode);
    if (mode == QStringLiteral("hold")) {
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        while (std::getchar() != EOF) { }
    }
    db.reset();
    std::_Exit(OpenedCode);
}

SecondCopy::Outcome outcomeOf(QProcess& process)
{
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return SecondCopy::Outcome::Failed;
    switch (process.exitCode()) {
    case OpenedCode:
        return SecondCopy::Outcome::Opened;
    case RefusedCode:
        return SecondCopy::Outcome::Refused;
    case ReadOnlyCode:
        return SecondCopy::Outcome::ReadOnly;
    default:
        return SecondCopy::Outcome::Failed;
    }
}

} // namespace

namespace SecondCopy {

void RunIfAsked()
{
    const QString path = qEnvironmentVariable(kFileVariable);
    if (!path.isEmpty())
        runCopy(path);
}

bool addPart(const char* mode, Part part)
{
    parts()[QString::fromUtf8(mode)] = part;
    return true;
}

int runPart(const QString& mode, const QString& path, const QProcessEnvironment& extra, QString* output)
{
    QProcess process;
    start(process, path, mode, extra, QProcess::MergedChannels);
    const bool ended = process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return ended ? process.exitCode() : -1;
}

Outcome open(const QString& path, bool exclusive)
{
    QProcess process;
    start(process, path, exclusive ? QStringLiteral("exclusive") : QStringLiteral("shared"));
    return outcomeOf(process);
}

Outcome openAsAnotherPerson(const QString& path)
{
    QProcess process;
    start(process, path, QStringLiteral("other-user"));
    return outcomeOf(process);
}

Outcome writeThroughTheEngineAlone(const QString& path)
{
    QProcess process;
    start(process, path, QStringLiteral("engine"));
    return outcomeOf(process);
}

Holder::Holder(const QString& path)
{
    start(m_process, path, QStringLiteral("hold"));
    while (m_process.waitForReadyRead(60000) || m_process.bytesAvailable() > 0) {
        if (m_process.canReadLine()) {
            m_holding = m_process.readLine() == "held\n";
            return;
        }
        if (m_process.state() == QProcess::NotRunning)
            return;
    }
}

Holder::~Holder()
{
    if (m_process.state() != QProcess::NotRunning)
        static_cast<void>(kill()); // a test that failed half-way leaves no copy running
}

bool Holder::end()
{
    m_process.closeWriteChannel();
    return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == OpenedCode;
}

bool Holder::kill()
{
    m_process.kill();
    return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::CrashExit;
}

} // namespace SecondCopy
