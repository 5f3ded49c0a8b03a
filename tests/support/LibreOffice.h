// Workbooks and LibreOffice in the tests: files converted at test time (each converter with its own user
// profile, so that test programs running side by side never share one, which LibreOffice refuses), and
// written workbooks as LibreOffice shows them, the first sheet of each converted to CSV in one run
// (nullopt when LibreOffice is not installed).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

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
        const QString target = QDir(outDir).filePath(QFileInfo(source).completeBaseName() + u'.' + format);
        // A LibreOffice that sets up a new profile on a busy machine now and then ends without a word and
        // without the file: it is asked once more before the conversion counts as failed.
        QString said;
        for (int attempt = 0; attempt < 2; ++attempt) {
            QProcess process;
            process.setWorkingDirectory(outDir);
            process.start(m_program,
                { QStringLiteral("--headless"),
                    QStringLiteral("-env:UserInstallation=file://") + m_profile.filePath(QStringLiteral("profile")),
                    QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, source });
            const bool finished = process.waitForFinished(300000);
            if (finished && QFileInfo::exists(target))
                return target;
            if (!finished) {
                process.kill();
                said = QStringLiteral("timed out");
                break;
            }
            said = QString::fromLocal8Bit(process.readAllStandardError());
        }
        if (why)
            *why = QStringLiteral("LibreOffice made no %1 of %2: %3").arg(format, source, said);
        return {};
    }

private:
    QString m_program;
    QTemporaryDir m_profile;
};

// The rows of one CSV text, its quoted fields unquoted.
inline QList<QStringList> CsvRows(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            rows << (row << field);
            row.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// The cells of the first sheet of every workbook, in the order of `paths`.
inline std::optional<QList<QList<QStringList>>> LibreOfficeSheets(const QStringList& paths)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    QProcess process;
    process.start(office,
        QStringList { QStringLiteral("--headless"),
            QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
            QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"), dir.path() }
            + paths);
    EXPECT_TRUE(process.waitForFinished(240000));
    QList<QList<QStringList>> sheets;
    for (const QString& path : paths) {
        QFile csv(QDir(dir.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv")));
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << path.toStdString();
        sheets << CsvRows(QString::fromUtf8(csv.readAll()));
    }
    return sheets;
}

inline std::optional<QList<QStringList>> LibreOfficeCells(const QString& path)
{
    const auto sheets = LibreOfficeSheets({ path });
    if (!sheets)
        return std::nullopt;
    return sheets->first();
}

// The shown text of (row, column), counted from 1; empty outside the converted cells.
inline QString cellOf(const QList<QStringList>& rows, int row, int column)
{
    if (row < 1 || row > rows.size() || column < 1 || column > rows.at(row - 1).size())
        return {};
    return rows.at(row - 1).at(column - 1).trimmed();
}

// How the text of a printed page is read. Layout: as it stands on paper, the texts of one line side by
// side. Drawn: cell by cell in the order they were drawn, the lines a cell's text wraps on one after
// another, so that a wrapped text reads whole once its line breaks are taken for spaces, wherever the
// font the printing machine puts for the form's font makes it wrap. Either way a cell too narrow for
// its figure shows "###".
enum class PrintedText { Layout, Drawn };

// A workbook as LibreOffice prints it: the text of its PDF page by page, read as `reading` says.
// nullopt when LibreOffice or pdftotext is not installed.
inline std::optional<QStringList> LibreOfficePrintedPages(
    const QString& path, PrintedText reading = PrintedText::Layout)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const LibreOfficeConverter office;
    if (!office.available() || pdftotext.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    QString why;
    const QString pdf = office.convert(path, QStringLiteral("pdf"), dir.path(), &why);
    EXPECT_FALSE(pdf.isEmpty()) << why.toStdString();
    if (pdf.isEmpty())
        return QStringList();
    QProcess process;
    process.start(pdftotext,
        { reading == PrintedText::Layout ? QStringLiteral("-layout") : QStringLiteral("-raw"), pdf,
            QStringLiteral("-") });
    EXPECT_TRUE(process.waitForFinished(60000));
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
