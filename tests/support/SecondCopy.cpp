#include "support/SecondCopy.h"

#include "sql/Database.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the copy is to open, and how ("exclusive", "shared", or "hold": exclusive, kept until its input ends).
const char* const kFileVariable = "EDOKRON_SECOND_COPY_FILE";
const char* const kModeVariable = "EDOKRON_SECOND_COPY_MODE";

enum ExitCode { OpenedCode = 0, RefusedCode = 3, FailedCode = 4 };

void start(QProcess& process, const QString& path, const QString& mode)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFileVariable), path);
    environment.insert(QString::fromLatin1(kModeVariable), mode);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=SecondCopyProcess.*"), QStringLiteral("--gtest_brief=1") });
}

} // namespace

// The second copy's own part, run only in the process the tests start.
TEST(SecondCopyProcess, OpensTheFileItIsGiven)
{
    const QString path = qEnvironmentVariable(kFileVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "the part of a second copy, started by other tests";
    const QString mode = qEnvironmentVariable(kModeVariable);
    Database::Options options;
    options.exclusive = mode != QStringLiteral("shared");
    Database::Failure failure;
    std::unique_ptr<Database> db = Database::open(path, options, failure);
    if (!db)
        std::_Exit(failure.locked() ? RefusedCode : FailedCode);
    if (mode == QStringLiteral("hold")) {
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        while (std::getchar() != EOF) { }
    }
    db.reset();
    std::_Exit(OpenedCode);
}

namespace SecondCopy {

Outcome open(const QString& path, bool exclusive)
{
    QProcess process;
    start(process, path, exclusive ? QStringLiteral("exclusive") : QStringLiteral("shared"));
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return Outcome::Failed;
    switch (process.exitCode()) {
    case OpenedCode:
        return Outcome::Opened;
    case RefusedCode:
        return Outcome::Refused;
    default:
        return Outcome::Failed;
    }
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
