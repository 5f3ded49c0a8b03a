// Writing and reading back a large printed sheet: 5,000 rows of 30 columns, each row ending in a sum.
// BM_SheetPartPages/<pages>: a wide form's sheet of 400 rows split into its pages across of 20 columns each (4 to 32
// pages), each page a sheet of its own made by copySheetPart: the three repeated columns and the page's own, every
// row, with the merges of the heads over each page and of a name down two rows in every other row. Floor (floor_ms,
// ratio): the same cells and merges put into new sheets one by one with the sheet's plain calls. Goal: the time per
// page at each size within 1.5 times that at 4 pages (page_ratio, ratio_goal, met): a page's copy costs what it
// copies, not what the whole sheet holds.
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include "BenchGoal.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <numeric>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 5000;
constexpr int Columns = 30;

std::unique_ptr<sheets::Workbook> largeBook()
{
    auto book = std::make_unique<sheets::Workbook>();
    sheets::Worksheet& sheet = book->sheet(0);
    for (int r = 1; r <= Rows; ++r) {
        (void)sheet.setValue(r, 1, u"Продукт %1"_s.arg(r));
        for (int c = 2; c < Columns; ++c)
            (void)sheet.setValue(r, c, r * 0.001 + c);
        (void)sheet.setFormulaLocal(r, Columns, u"=СУММ(R%1C2:R%1C%2)"_s.arg(r).arg(Columns - 1));
    }
    sheet.setNumberFormat(sheets::Range { 1, 2, Rows, Columns }, u"#0.000"_s);
    return book;
}

void BM_WriteLargeSheet(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto book = largeBook();
    const QString path = dir.filePath(u"large.xlsx"_s);
    for (auto _ : state) {
        if (!sheets::writeXlsx(*book, path))
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_WriteLargeSheet)->Unit(benchmark::kMillisecond);

void BM_ReadLargeSheet(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"large.xlsx"_s);
    if (!sheets::writeXlsx(*largeBook(), path)) {
        state.SkipWithError("not written");
        return;
    }
    for (auto _ : state) {
        auto book = sheets::readXlsx(path);
        if (!book)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(book);
    }
}
BENCHMARK(BM_ReadLargeSheet)->Unit(benchmark::kMillisecond);

constexpr int PartRows = 400;
constexpr int Repeated = 3;
constexpr int PageColumns = 20;

// The form's sheet of `pages` pages across.
std::unique_ptr<sheets::Workbook> wideBook(int pages)
{
    auto book = std::make_unique<sheets::Workbook>();
    sheets::Worksheet& sheet = book->sheet(0);
    const int width = Repeated + pages * PageColumns;
    for (int c = Repeated + 1; c <= width; c += 2)
        sheet.merge({ 1, c, 2, c + 1 });
    for (int r = 3; r <= PartRows; ++r) {
        (void)sheet.setValue(r, 1, u"Продукт %1"_s.arg(r));
        if (r % 2 == 1)
            sheet.merge({ r, 1, r + 1, 1 });
        for (int c = Repeated + 1 + r % 3; c <= width; c += 3)
            (void)sheet.setValue(r, c, r * 0.001 + c);
    }
    return book;
}

void BM_SheetPartPages(benchmark::State& state)
{
    static BenchScaling scaling;
    const int pages = static_cast<int>(state.range(0));
    std::vector<int> rows(PartRows);
    std::iota(rows.begin(), rows.end(), 1);
    const auto columnsOf = [](int page) {
        std::vector<int> columns { 1, 2, 3 };
        for (int c = 1; c <= PageColumns; ++c)
            columns.push_back(Repeated + page * PageColumns + c);
        return columns;
    };
    BenchGoalTimer timer(0);
    std::vector<double> floorTimes;
    for (auto _ : state) {
        auto book = wideBook(pages);
        timer.start();
        for (int page = pages; page-- > 0;)
            if (!book->copySheetPart(book->sheet(0).name(), u"Лист %1"_s.arg(page + 2), rows, columnsOf(page)))
                std::abort();
        timer.stop();
        // The floor: each page's cells and merges, known beforehand, put into a sheet of its own.
        const sheets::Worksheet& source = book->sheet(0);
        struct Page {
            std::vector<std::tuple<int, int, double>> cells;
            std::vector<sheets::Range> merges;
        };
        std::vector<Page> plain(static_cast<size_t>(pages));
        for (int page = 0; page < pages; ++page) {
            const std::vector<int> columns = columnsOf(page);
            for (int r = 1; r <= PartRows; ++r)
                for (size_t k = 0; k < columns.size(); ++k)
                    if (const sheets::Cell* cell = source.cell(r, columns[k]); cell && cell->value.isValid())
                        plain[static_cast<size_t>(page)].cells.emplace_back(
                            r, static_cast<int>(k) + 1, cell->value.toDouble());
            for (int r = 3; r <= PartRows; r += 2)
                plain[static_cast<size_t>(page)].merges.push_back({ r, 1, r + 1, 1 });
            for (int c = Repeated + 1; c <= Repeated + PageColumns; c += 2)
                plain[static_cast<size_t>(page)].merges.push_back({ 1, c, 2, c + 1 });
        }
        sheets::Workbook floorBook;
        QElapsedTimer floor;
        floor.start();
        for (int page = 0; page < pages; ++page) {
            sheets::Worksheet& sheet = *floorBook.addSheet(u"Лист %1"_s.arg(page + 2));
            for (const auto& [r, c, value] : plain[static_cast<size_t>(page)].cells)
                sheet.editCell(r, c)->value = value;
            for (const sheets::Range& m : plain[static_cast<size_t>(page)].merges)
                sheet.merge(m);
        }
        floorTimes.push_back(static_cast<double>(floor.nsecsElapsed()) / 1e6);
    }
    timer.report(state, BenchMedianMs(floorTimes));
    scaling.report(state, timer.median(), pages, "page", "page_ratio");
}
BENCHMARK(BM_SheetPartPages)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
