/*
 * Starts a child process and waits without a time limit, in a nested event loop when an
 * application object exists, otherwise blocking; failures all leave through one lambda.
 */
#include "common/RunProgram.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcRun, "edokron.run")

std::optional<int> RunAndWait(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);

    auto fail = [&](const QString& why) -> std::optional<int> {
        qCWarning(lcRun).noquote() << "running" << program << "failed:" << why;
        if (error)
            *error = why;
        return std::nullopt;
    };

    process.start();
    if (!process.waitForStarted(-1))
        return fail(process.errorString());

    if (process.state() != QProcess::NotRunning) {
        if (QCoreApplication::instance()) {
            // Wait inside an event loop, so that windows repaint and other handlers run meanwhile.
            QEventLoop loop;
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
                // Other errors, such as a failed write, can leave the child running, so they do
                // not end the wait.
                if (e == QProcess::Crashed || e == QProcess::FailedToStart)
                    loop.quit();
            });
            // A quit() before exec() is lost, so an ended child must not enter the loop.
            if (process.state() != QProcess::NotRunning)
                loop.exec();
        }
        // Also catches a loop ended early, as when the application quits.
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(-1);
    }
    // After a crash the exit code means nothing.
    if (process.exitStatus() != QProcess::NormalExit)
        return fail(process.errorString());
    return process.exitCode();
}
