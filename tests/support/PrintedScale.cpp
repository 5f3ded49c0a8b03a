#include "support/PrintedScale.h"

#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The height of the words of a PDF most of them share, points, to a twentieth of a point; 0 when it has
// no words.
double BodyTextHeight(const QString& pdftotext, const QString& pdf)
{
    QProcess process;
    process.start(pdftotext, { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    if (!process.waitForFinished(120000))
        return 0;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">"));
    QMap<int, int> counts;
    auto it = word.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        const double height = m.captured(2).toDouble() - m.captured(1).toDouble();
        ++counts[static_cast<int>(std::lround(height * 20))];
    }
    int best = 0, most = 0;
    for (auto c = counts.cbegin(); c != counts.cend(); ++c)
        if (c.value() > most) {
            most = c.value();
            best = c.key();
        }
    return best / 20.0;
}

} // namespace

std::optional<QList<double>> LibreOfficePrintScales(const QStringList& paths, const QString& font, double size)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (office.isEmpty() || pdftotext.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    // The forms' font at full size: a page that is not fitted, its words in that font.
    const QString calibration = dir.filePath(QStringLiteral("Calibration scale.xlsx"));
    {
        sheets::Workbook book;
        book.setDefaultFont(font, size);
        sheets::Worksheet& sheet = book.activeSheet();
        sheet.pageSetup().paperSize = 9;
        for (int row = 1; row <= 5; ++row)
            sheet.setValue(row, 1, QStringLiteral("Пробная строка текста формы"));
        QString why;
        EXPECT_TRUE(sheets::writeXlsx(book, calibration, &why)) << why.toStdString();
    }
    QProcess process;
    process.start(office,
        QStringList { QStringLiteral("--headless"),
            QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path(), calibration }
            + paths);
    EXPECT_TRUE(process.waitForFinished(600000));
    const auto pdfOf = [&](const QString& path) {
        return QDir(dir.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
    };
    const double full = BodyTextHeight(pdftotext, pdfOf(calibration));
    EXPECT_GT(full, 0);
    QList<double> scales;
    for (const QString& path : paths) {
        EXPECT_TRUE(QFileInfo::exists(pdfOf(path))) << path.toStdString();
        scales << (full > 0 ? BodyTextHeight(pdftotext, pdfOf(path)) / full : 0);
    }
    return scales;
}

void ExpectReadableOnA4(const QStringList& paths, const QStringList& names, const QString& font, double size)
{
    const auto scales = LibreOfficePrintScales(paths, font, size);
    if (!scales)
        GTEST_SKIP() << "LibreOffice is not installed";
    for (int i = 0; i < paths.size(); ++i) {
        const std::string name = (i < names.size() ? names.at(i) : paths.at(i)).toStdString();
        std::cout << "[ scale    ] " << name << ": " << scales->value(i) << '\n';
        EXPECT_GE(scales->value(i), sheets::ReadableScale) << name;
    }
}

void ExpectFormsReadableOnA4(const PrintedForms& forms, const QString& font, double size)
{
    QStringList paths;
    QStringList names;
    for (const auto& [name, print] : forms) {
        paths << print();
        names << QString::fromUtf8(name);
        ASSERT_FALSE(paths.last().isEmpty()) << name;
    }
    ExpectReadableOnA4(paths, names, font, size);
}
