// The layout passes of printed forms on forms of many rows, each linear in its rows.
//  - BM_FitRowsToTexts/<rows>: every row of a sheet of 2,000 to 16,000 rows made as tall as its texts
//    (sheets::FitRowsToTexts): each row holds a caption merged over three columns, too long for them, a
//    wrapped text of several lines and a number, as the plain statements' rows do. Floor: the same pass over
//    the same sheet with its captions in single wrapped cells and no merge, which asks no merge of any
//    cell (floor_ms, ratio: what the merges add). Goal: the time per row at each size within 1.5 times
//    that at 2,000 rows (row_ratio, ratio_goal, met).
//  - BM_StoreDocumentPrint/<lines>: an expense document of 500 to 4,000 lines printed on its form and
//    saved (PrintStoreDocument). Goal: the time per line at each size within 1.5 times that at 500 lines
//    (line_ratio, ratio_goal, met).
// Each prints its median (median_ms).
#include "BenchGoal.h"
#include "BenchStore.h"
#include "documents/StoreDocumentPrint.h"
#include "money/Money.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kScalingGoal = 1.5;

// A statement-like sheet of `rows` rows: a caption over columns 1-3 (merged, or wrapped in its first cell
// when not `merged`), a wrapped remark in column 4 and a number in column 5.
std::unique_ptr<sheets::Workbook> textRows(int rows, bool merged)
{
    auto book = std::make_unique<sheets::Workbook>();
    sheets::Worksheet& sheet = book->sheet(0);
    for (int c = 1; c <= 5; ++c)
        sheet.setColumnWidth(c, 12);
    for (int r = 1; r <= rows; ++r) {
        sheet.setValue(r, 1, u"Продукт питания номер %1 с длинным названием для переноса"_s.arg(r));
        if (merged)
            sheet.merge({ r, 1, r, 3 });
        else
            sheet.setWrap(sheets::Range::cell(r, 1), true);
        sheet.setValue(r, 4, u"Примечание к строке %1: слова на несколько строк"_s.arg(r));
        sheet.setWrap(sheets::Range::cell(r, 4), true);
        sheet.setValue(r, 5, r * 1.25);
    }
    return book;
}

// The time per row (or line) of the first size run, which the larger sizes are held to.
struct Scaling {
    double firstPerRow = 0;

    void report(benchmark::State& state, double medianMs, int rows, const char* name)
    {
        const double perRow = medianMs / rows;
        if (firstPerRow <= 0)
            firstPerRow = perRow;
        state.counters["per_row_us"] = perRow * 1000;
        state.counters[name] = perRow / firstPerRow;
        state.counters["ratio_goal"] = kScalingGoal;
        state.counters["met"] = perRow <= firstPerRow * kScalingGoal ? 1 : 0;
    }
};

void BM_FitRowsToTexts(benchmark::State& state)
{
    static Scaling scaling;
    const int rows = static_cast<int>(state.range(0));
    BenchGoalTimer timer(0);
    std::vector<double> floorTimes;
    for (auto _ : state) {
        // Each pass on a sheet not yet fitted, made outside the timings; the floor in turn.
        auto book = textRows(rows, true);
        auto plain = textRows(rows, false);
        timer.start();
        sheets::FitRowsToTexts(book->sheet(0));
        timer.stop();
        QElapsedTimer floor;
        floor.start();
        sheets::FitRowsToTexts(plain->sheet(0));
        floorTimes.push_back(static_cast<double>(floor.nsecsElapsed()) / 1e6);
        // The remark's lines raise every row well above a line's height.
        if (book->sheet(0).rowHeight(rows) < 30 || plain->sheet(0).rowHeight(rows) < 30)
            state.SkipWithError("the rows were not raised");
    }
    timer.report(state, BenchMedianMs(floorTimes));
    scaling.report(state, timer.median(), rows, "row_ratio");
}
BENCHMARK(BM_FitRowsToTexts)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

struct PrintFixture : BenchProgramSession {
    PrintFixture()
        : BenchProgramSession(u"print.db"_s, QDate(2026, 12, 13))
    {
    }
};

void generate(PrintFixture&)
{
}

StoreDocumentPrint expenseOf(int lines)
{
    StoreDocumentPrint document;
    document.kind = WindowState::Expenses;
    document.number = u"Р-1"_s;
    document.date = QDate(2026, 12, 13);
    for (int i = 0; i < lines; ++i) {
        QStringList cells(6);
        // Neighbours differ, so that no two lines are joined.
        cells[1] = u"Продукт %1 для кухни больницы"_s.arg(i);
        cells[2] = u"1,5"_s;
        cells[3] = u"кг"_s;
        cells[4] = u"80,00"_s;
        cells[5] = u"120,00"_s;
        document.lines << cells;
        document.amounts.push_back(Kopecks::ofSum(120));
    }
    return document;
}

void BM_StoreDocumentPrint(benchmark::State& state)
{
    static Scaling scaling;
    PrintFixture& f = BenchFixture<PrintFixture>(generate);
    const int lines = static_cast<int>(state.range(0));
    const StoreDocumentPrint document = expenseOf(lines);
    BenchGoalTimer timer(0);
    for (auto _ : state) {
        timer.start();
        const QString saved = PrintStoreDocument(f.session, document);
        timer.stop();
        if (saved.isEmpty()) {
            state.SkipWithError("not printed");
            return;
        }
        QFile::remove(saved);
    }
    timer.report(state);
    scaling.report(state, timer.median(), lines, "line_ratio");
}
BENCHMARK(BM_StoreDocumentPrint)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
