// A stand-in for the desktop's opener (xdg-open), first on the PATH while it lives: it notes every file
// it is given and ends with the exit code asked for, as the real one ends 3 where no program opens the
// file's type. Nothing is shown and no program is started.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class DesktopOpenerStub {
public:
    explicit DesktopOpenerStub(int exitCode = 0)
        : m_path(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + QFile::encodeName(notes()) + "\"\nexit "
            + QByteArray::number(exitCode) + "\n");
        script.close();
        EXPECT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    ~DesktopOpenerStub() { qputenv("PATH", m_path); }
    DesktopOpenerStub(const DesktopOpenerStub&) = delete;
    DesktopOpenerStub& operator=(const DesktopOpenerStub&) = delete;

    // The files given to the opener, once `count` of them were (or a few seconds passed).
    QStringList opened(int count) const
    {
        QStringList files;
        // Fewer than asked for fail the caller's comparison.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                files = read();
                return files.size() >= count;
            },
            10000));
        return files;
    }

private:
    QString notes() const { return m_dir.filePath(QStringLiteral("opened.txt")); }
    QStringList read() const
    {
        QFile file(notes());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    QByteArray m_path;
};
