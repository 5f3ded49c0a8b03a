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
//  - BM_MaterialBook/<products>: the book of material values (OKUD 0504042) of a month for one store of 100
//    and 1,000 products, about six lots and sixty issue and write-off lines of each product in the month (a
//    card of some sixty rows, longer than a page: each card runs on to a page that repeats its head), printed
//    and saved (PrintMaterialBook). Goal: the time per product at 1,000 products within 1.5 times that at 100
//    (product_ratio, ratio_goal, met): the cards' layout (their rows fitted, the pages broken, the rows of
//    each card's head inserted again atop the page it runs on to) is linear in them. Floor (floor_ms, ratio): the same
//    month's movements read (ReadMovementData) and the saved book's cells, formats, merges, heights, widths and page
//    setup put straight into a new workbook and saved: what the print cannot do without, with none of its layout
//    passes. The memory the print takes at its peak (peak_mb): at 1,000 products at most 115 MB (peak_goal_mb), as
//    the sheet's rows took before they held far-apart cells in blocks.
//  - BM_StockJournal/<products>: the stock journal of the same month and store, its floor and goal alike (a product's
//    table of some sixty rows runs on to a page that names the product again and repeats the table's heads).
// Each prints its median (median_ms).
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchLots.h"
#include "BenchMemory.h"
#include "BenchPlainBook.h"
#include "BenchStore.h"
#include "database/OpenOrCreateDatabase.h"
#include "documents/StoreDocumentPrint.h"
#include "money/Money.h"
#include "runstate/ProgramFolder.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "sql/Database.h"
#include "statements/MaterialBook.h"
#include "statements/StockJournal.h"

#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kScalingGoal = 1.5;
// The most memory the book of 1,000 products may take at its peak, in megabytes.
constexpr double kBookPeakGoalMb = 115;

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

void BM_FitRowsToTexts(benchmark::State& state)
{
    static BenchScaling scaling(kScalingGoal);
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
    scaling.report(state, timer.median(), rows, "row", "row_ratio");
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
    static BenchScaling scaling(kScalingGoal);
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
    scaling.report(state, timer.median(), lines, "line", "line_ratio");
}
BENCHMARK(BM_StoreDocumentPrint)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// A store of `products` products over December 2026: the generated lots' store of one store in that month,
// about six lots and sixty lines of each product.
struct BookFixture {
    QTemporaryDir dir;
    Session session;
    SilentPrompt yes { Prompt::Answer::Yes };
};

const QDate kBookFrom(2026, 12, 1);
const QDate kBookTo(2026, 12, 31);

BookFixture& bookFixture(int products)
{
    // Kept to the end of the run: a database must not close after the application object is gone.
    static auto* made = new std::map<int, std::unique_ptr<BookFixture>>;
    auto& f = (*made)[products];
    if (!f) {
        f = std::make_unique<BookFixture>();
        const QString path = f->dir.filePath(u"book.db"_s);
        BenchLotShape shape;
        shape.firstDay = kBookFrom;
        shape.days = kBookFrom.daysTo(kBookTo) + 1;
        shape.stores = 1;
        shape.products = products;
        shape.lots = 6 * products;
        GenerateBenchLots(*CreateBenchDatabase(path), shape);
        if (!OpenOrCreateDatabase(path, false, f->yes))
            std::abort();
        f->session.CurrentDatabase = Database::open(path, Database::Options {});
        if (!f->session.CurrentDatabase)
            std::abort();
        f->session.prompt = &f->yes;
        f->session.clock = [] { return kBookTo; };
        f->session.folder = ProgramFolder(f->dir.filePath(u"program"_s));
    }
    return *f;
}

// The processor time the process has taken, in milliseconds: on a busy machine it moves less than the time on the
// clock.
double processCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Prints a statement of the book fixture's month with `print` and saves it, in turn with its floor; the memory the
// print takes at its peak above what the process held before it (peak_mb, against kBookPeakGoalMb for the book of
// 1,000 products), and the processor time it takes (cpu_ms, the median).
template <typename Print> void printStatement(benchmark::State& state, BenchScaling& scaling, Print print)
{
    const int products = static_cast<int>(state.range(0));
    BookFixture& f = bookFixture(products);
    const StoreProductRequest request { { kBookFrom, kBookTo, 1, std::nullopt } };
    const QString floorPath = f.dir.filePath(u"floor.xlsx"_s);
    BenchGoalTimer timer(0);
    std::vector<double> floorTimes;
    std::vector<double> cpuTimes;
    double peakMb = 0;
    for (auto _ : state) {
        // What an earlier run left in the allocator's free lists is handed back first, so that the peak is not
        // hidden by memory the process already had.
        malloc_trim(0);
        const double before = residentMb();
        ResidentPeak peak;
        const double cpuBefore = processCpuMs();
        timer.start();
        const QString saved = print(f.session, request);
        timer.stop();
        cpuTimes.push_back(processCpuMs() - cpuBefore);
        peakMb = std::max(peakMb, peak.stop() - before);
        if (saved.isEmpty()) {
            state.SkipWithError("not printed");
            return;
        }
        // The floor in turn, from the statement just saved (read outside its time).
        const auto printed = sheets::readXlsx(saved);
        QFile::remove(saved);
        if (!printed) {
            state.SkipWithError("the saved statement was not read");
            return;
        }
        state.counters["cells"] = static_cast<double>(BenchPrintedCells(*printed));
        QElapsedTimer floor;
        floor.start();
        const auto data = ReadMovementData(f.session, request.scope);
        const auto plain = BenchPlainCopy(*printed);
        if (!data || !sheets::writeXlsx(*plain, floorPath))
            std::abort();
        floorTimes.push_back(static_cast<double>(floor.nsecsElapsed()) / 1e6);
        QFile::remove(floorPath);
    }
    timer.report(state, BenchMedianMs(floorTimes));
    scaling.report(state, timer.median(), products, "product", "product_ratio");
    state.counters["peak_mb"] = peakMb;
    state.counters["cpu_ms"] = BenchMedianMs(cpuTimes);
}

void BM_MaterialBook(benchmark::State& state)
{
    static BenchScaling scaling(kScalingGoal);
    printStatement(state, scaling, PrintMaterialBook);
    const bool memoryMet = state.range(0) < 1000 || state.counters["peak_mb"] <= kBookPeakGoalMb;
    if (state.range(0) >= 1000)
        state.counters["peak_goal_mb"] = kBookPeakGoalMb;
    state.counters["met"] = state.counters["met"] > 0 && memoryMet ? 1 : 0;
}
BENCHMARK(BM_MaterialBook)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_StockJournal(benchmark::State& state)
{
    static BenchScaling scaling(kScalingGoal);
    printStatement(state, scaling, PrintStockJournal);
}
BENCHMARK(BM_StockJournal)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
