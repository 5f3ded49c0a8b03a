/*
 * Writes a workbook out as lines of text and checks such a text against a stored file. The dump
 * sorts cells and merges itself, so the result does not depend on the order in which a sheet hands
 * them over. The check compares the whole texts first and works out a difference of lines only for
 * the failure message; in update mode it writes the file instead.
 */
#include "support/GoldenFile.h"

#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

QString DumpWorkbook(const sheets::Workbook& book)
{
    QStringList lines;
    for (int index = 0; index < book.sheetCount(); ++index) {
        const sheets::Worksheet& sheet = book.sheet(index);
        lines << u"== "_s + sheet.name();
        std::vector<std::pair<int, int>> cells;
        sheet.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            if (!cell.blank())
                cells.emplace_back(row, column);
        });
        // Pairs compare by row first and then by column, so C1 comes before A2.
        std::sort(cells.begin(), cells.end());
        for (const auto& [row, column] : cells) {
            QString line = sheets::a1(row, column);
            if (sheet.format(row, column).bold)
                line += u" [b]"_s;
            const QString formula = sheet.formula(row, column);
            line += u": "_s + (formula.isEmpty() ? sheet.text(row, column) : formula);
            lines << line;
        }
        std::vector<sheets::Range> merges = sheet.merges();
        std::sort(merges.begin(), merges.end(), [](const sheets::Range& a, const sheets::Range& b) {
            return std::pair(a.top, a.left) < std::pair(b.top, b.left);
        });
        for (const sheets::Range& merge : merges)
            lines << u"merge "_s + sheets::a1(merge);
    }
    return lines.join(u'\n') + u'\n';
}

namespace {

// The lines only one side has, in order, by the longest common run of lines.
QStringList difference(const QStringList& expected, const QStringList& actual)
{
    const auto n = expected.size(), m = actual.size();
    // common[i][j] is the length of the longest common subsequence of expected from line i on and
    // actual from line j on. The extra last row and column stay 0 for the empty tails, so the
    // table is filled from the end.
    std::vector<std::vector<int>> common(static_cast<size_t>(n + 1), std::vector<int>(static_cast<size_t>(m + 1)));
    for (auto i = n - 1; i >= 0; --i)
        for (auto j = m - 1; j >= 0; --j)
            common[i][j]
                = expected[i] == actual[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    QStringList out;
    qsizetype i = 0, j = 0;
    // Walks the table from the start and drops the line whose loss keeps the longer common rest. A
    // tie takes the expected line first, so a changed line shows as "-" and then "+": A, B, C
    // against A, X, C gives "- B", "+ X".
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            ++i;
            ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            out << u"- "_s + expected[i++];
        } else {
            out << u"+ "_s + actual[j++];
        }
    }
    return out;
}

} // namespace

::testing::AssertionResult MatchesGolden(const QString& actual, const QString& relativePath)
{
    const QString path = QDir(QStringLiteral(EDOKRON_TESTS_DIR)).filePath(relativePath);
    // An unset or non-numeric variable reads as 0, so only the value 1 rewrites the file. The call
    // then succeeds without comparing anything.
    if (qEnvironmentVariableIntValue("EDOKRON_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(actual.toUtf8()) < 0)
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
            << "no golden file " << path.toStdString() << " (write it with EDOKRON_UPDATE_GOLDEN=1 and review it)";
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << relativePath.toStdString() << " differs (EDOKRON_UPDATE_GOLDEN=1 writes it anew):\n"
        << difference(expected.split(u'\n'), actual.split(u'\n')).join(u'\n').toStdString();
}
