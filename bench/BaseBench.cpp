// Rounding and text formatting run inside the sizing loops and for every row of a components list.
#include "base/Currency.h"
#include "base/Format.h"
#include "base/Rounding.h"

#include <benchmark/benchmark.h>

using namespace kvx;

// The input starts at 1234.37 and moves by 0.001 each iteration, so the argument keeps changing
// and the call cannot be lifted out of the loop.
static void BM_RoundToInt_NotAHalf(benchmark::State& state) {
    double v = 1234.37;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundToInt(v));
        v += 0.001;
    }
}
BENCHMARK(BM_RoundToInt_NotAHalf);

static void BM_RoundTo_DecimalHalf(benchmark::State& state) {
    double v = 2.675;
    for (auto _ : state) {
        // Passing v through DoNotOptimize stops the compiler from treating it as the constant
        // 2.675, so RoundTo(2.675, 2) is evaluated on every iteration.
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(RoundTo(v, 2));
    }
}
BENCHMARK(BM_RoundTo_DecimalHalf);

static void BM_CurrencySum(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh total each iteration sums 100 prices, 19.99 up to 118.99, each times 3.
        Currency total;
        for (int i = 0; i < 100; ++i) {
            total += Currency::FromSingle(19.99f + static_cast<float>(i)) * 3;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CurrencySum);

static void BM_FormatText(benchmark::State& state) {
    const TFormatSettings settings;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatText("%s  %.2n (%d%%)", {"EUR", 1234567.891, 42}, settings));
    }
}
BENCHMARK(BM_FormatText);
