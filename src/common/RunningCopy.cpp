#include "common/RunningCopy.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QSysInfo>
#include <cerrno>
#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace {

// What the system tells of a process of this machine: whether it has ended (a zombie has), and when it
// started, in clock ticks since the boot (0 when the system does not say).
struct ProcessLook {
    bool ended = false;
    qint64 started = 0;
};

ProcessLook lookAt(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return { true, 0 };
#endif
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // "pid (name) state ppid …": the name may hold blanks and brackets; the start is the 22nd field.
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    const QList<QByteArray> fields = nameEnd < 0 ? QList<QByteArray>() : text.mid(nameEnd + 2).split(' ');
    if (fields.size() < 20 || fields[0].isEmpty())
        return {};
    if (fields[0][0] == 'Z' || fields[0][0] == 'X')
        return { true, 0 };
    return { false, fields[19].toLongLong() };
}

} // namespace

QString ThisCopy()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return QStringLiteral("%1 %2 %3").arg(QSysInfo::machineHostName()).arg(pid).arg(lookAt(pid).started);
}

bool CopyMayRun(const QString& maker)
{
    const qsizetype startAt = maker.lastIndexOf(u' ');
    const qsizetype pidAt = startAt < 0 ? -1 : maker.lastIndexOf(u' ', startAt - 1);
    bool pidRead = false, startRead = false;
    const qint64 pid = pidAt < 0 ? 0 : maker.mid(pidAt + 1, startAt - pidAt - 1).toLongLong(&pidRead);
    const qint64 started = maker.mid(startAt + 1).toLongLong(&startRead);
    if (!pidRead || !startRead || pid <= 0)
        return false;
    if (maker.left(pidAt) != QSysInfo::machineHostName())
        return true; // another machine's processes cannot be looked at from here
    const ProcessLook now = lookAt(pid);
    if (now.ended)
        return false;
    return started == 0 || now.started == 0 || now.started == started;
}
