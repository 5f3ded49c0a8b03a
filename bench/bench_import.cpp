// The import of a book's rows from a workbook whose sheet holds one long shared string (500,000
// characters) in 400,000 cells: read and refused (it has no header row) as the window does it, against
// a floor that reads the same workbook and looks at each cell's text once.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "common/WindowState.h"
#include "formats/ZipWriter.h"
#include "reference/RowImport.h"
#include "runstate/Session.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsReader.h"
#include "sql/Database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// Rows times columns give the 400,000 cells. floorMs() checks its count against this product, so
// the sizes can be changed here alone.
constexpr int kRows = 4000;
constexpr int kColumns = 100;
constexpr int kTextLength = 500000;
// The median the import is to keep under, and its ratio to the floor.
constexpr double kGoalMs = 2000;
// The import may take at most twice the floor's median, whatever the speed of the machine.
constexpr double kRatioGoal = 2;

// Turns a column number counted from 1 into its letters. There is no zero digit, hence the
// subtraction of 1 at each step: 26 gives Z, 27 gives AA, and 100 gives V first (99 % 26 = 21),
// then C from the remaining 3, so CV. Zero gives an empty name.
QByteArray columnName(int column)
{
    QByteArray name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(static_cast<char>('A' + (column - 1) % 26));
    return name;
}

// The workbook written part by part: the writer of the program would look every cell's text up whole.
void writeWorkbook(const QString& path)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray package = "http://schemas.openxmlformats.org/package/2006/relationships";
    // The whole sheet is built in memory before the archive is opened.
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + main + "\"><sheetData>";
    for (int r = 1; r <= kRows; ++r) {
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        // Type "s" makes the value an index into the shared strings, so each cell is a few bytes
        // pointing at string 0, the only one. The long text is stored once in the file, yet each
        // cell reads as 500,000 characters.
        for (int c = 1; c <= kColumns; ++c)
            sheet += "<c r=\"" + columnName(c) + QByteArray::number(r) + "\" t=\"s\"><v>0</v></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    ZipWriter zip(path);
    // The chain stops at the first part that fails, and close() comes last so that a failure to
    // finish the archive counts as well. The relationship ids must match across parts: rId1 in the
    // workbook leads to the sheet, rId2 to the shared strings.
    const bool written
        = zip.add(QStringLiteral("[Content_Types].xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/xl/workbook.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
              "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
              "<Override PartName=\"/xl/sharedStrings.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
              "</Types>")
        && zip.add(QStringLiteral("_rels/.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + package
                + "\"><Relationship Id=\"rId1\" Type=\"" + relations
                + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
        && zip.add(QStringLiteral("xl/workbook.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + relations
                + "\"><sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        && zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + package
                + "\"><Relationship Id=\"rId1\" Type=\"" + relations
                + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + relations
                + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")
        && zip.add(QStringLiteral("xl/sharedStrings.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + main
                + "\" count=\"1\" uniqueCount=\"1\"><si><t>" + QByteArray(kTextLength, 'x') + "</t></si></sst>")
        && zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheet) && zip.close();
    if (!written)
        std::abort();
}

// The plainest way to the same answer: the workbook read, and each cell's text taken once and
// measured, the header found in none of them.
double floorMs(const QString& path)
{
    // The clock starts before the file is read, since the import it is compared with also reads
    // the file inside its timing.
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<sheets::Workbook> book = sheets::readWorkbook(path);
    if (!book)
        std::abort();
    const sheets::Worksheet& sheet = book->activeSheet();
    qint64 longTexts = 0;
    sheet.forEachCell([&](int row, int column, const sheets::Cell&) {
        // Any limit below kTextLength would do here. The test only makes the loop use the text it
        // takes.
        if (sheet.text(row, column).size() > 100)
            ++longTexts;
    });
    // Each cell must have given the long text. A smaller count would mean a floor that did less
    // work than the import, and a ratio that says nothing.
    if (longTexts != qint64(kRows) * kColumns)
        std::abort();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Database, workbook and column set are prepared once before the loop. Each iteration then
// measures the floor and the import one after the other on the same file.
void BM_ImportOfOneLongSharedString(benchmark::State& state)
{
    QTemporaryDir dir;
    Session session;
    session.CurrentDatabase = CreateBenchDatabase(dir.filePath(QStringLiteral("bench.db")));
    const QString path = dir.filePath(QStringLiteral("книга.xlsx"));
    writeWorkbook(path);
    const ImportColumnSet columns = ImportColumnsFor(session, WindowState::Suppliers);
    BenchGoalTimer timer(kGoalMs);
    std::vector<double> floorTimes;
    for (auto _ : state) {
        // The floor runs with the framework's timing paused. The goal timer is separate and covers
        // only the reading and checking of the import.
        state.PauseTiming();
        floorTimes.push_back(floorMs(path));
        state.ResumeTiming();
        timer.start();
        QString error;
        std::unique_ptr<sheets::Workbook> book = ReadImportWorkbook(path, &error);
        // If the workbook could not be read, an empty sheet stands in so that the timer can still
        // be stopped; the check below then ends the run.
        const ImportSheet sheet
            = book ? ReadImportSheet(session, *book, WindowState::Suppliers, columns) : ImportSheet {};
        timer.stop();
        // The refusal is the expected outcome. An empty one would mean the sheet was accepted and
        // some other path was timed.
        if (!book || sheet.refusal.isEmpty())
            std::abort();
    }
    // Reports against both goals: the time in milliseconds given to the timer, and the ratio to
    // the median floor.
    timer.report(state, BenchMedianMs(floorTimes), kRatioGoal);
}
// The count is fixed at three because each iteration reads the large workbook twice, once for the
// floor and once for the import.
BENCHMARK(BM_ImportOfOneLongSharedString)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
