// Writing and reading back a large printed sheet: 5,000 rows of 30 columns, each row ending in a sum.
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

} // namespace
