// The texts of the action log of the session's program folder, without their date and time.
#pragma once

#include "runstate/Session.h"

#include <QFile>
#include <QStringList>

inline QStringList ActionLogLines(const Session& session)
{
    QFile file(session.folder.file(QStringLiteral("logger")));
    QStringList texts;
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        const qsizetype stamp = line.indexOf(QStringLiteral("): "));
        if (stamp >= 0)
            texts << line.mid(stamp + 3);
    }
    return texts;
}
