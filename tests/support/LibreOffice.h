// Files converted by LibreOffice at test time, for the checks that our workbooks open there and that
// workbooks it writes are read. Each converter has its own user profile, so that test programs running
// side by side never share one (LibreOffice refuses a profile another instance holds).
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

class LibreOfficeConverter {
public:
    LibreOfficeConverter()
    {
        for (const char* name : { "soffice", "libreoffice" }) {
            m_program = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!m_program.isEmpty())
                break;
        }
    }

    // False where LibreOffice is not installed: the test skips.
    bool available() const { return !m_program.isEmpty() && m_profile.isValid(); }

    // Converts `source` to `format` ("xlsx", "xls", "csv") into `outDir`; the converted file's path, or
    // an empty text (with the reason in *why) when LibreOffice did not make it.
    QString convert(const QString& source, const QString& format, const QString& outDir, QString* why = nullptr) const
    {
        QProcess process;
        process.setWorkingDirectory(outDir);
        process.start(m_program,
            { QStringLiteral("--headless"),
                QStringLiteral("-env:UserInstallation=file://") + m_profile.filePath(QStringLiteral("profile")),
                QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, source });
        const bool finished = process.waitForFinished(300000);
        const QString target = QDir(outDir).filePath(QFileInfo(source).completeBaseName() + u'.' + format);
        if (finished && QFileInfo::exists(target))
            return target;
        if (why)
            *why = QStringLiteral("LibreOffice made no %1 of %2: %3")
                       .arg(format, source,
                           finished ? QString::fromLocal8Bit(process.readAllStandardError())
                                    : QStringLiteral("timed out"));
        if (!finished)
            process.kill();
        return {};
    }

private:
    QString m_program;
    QTemporaryDir m_profile;
};
