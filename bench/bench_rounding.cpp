// Cost of the decimal-safe rounding that every quantity passes through.
#include "common/Rounding.h"

#include <benchmark/benchmark.h>

static void BM_RoundEven(benchmark::State& state)
{
    double x = 0.0;
    for (auto _ : state) {
        x += 0.001;
        benchmark::DoNotOptimize(Rounding::roundEven(x, 3));
    }
}
BENCHMARK(BM_RoundEven);
