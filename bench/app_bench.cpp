// Costs of the helpers that run per frame or per text.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "kiln/src/app/Math.h"
#include "kiln/src/app/Text.h"

// Times kiln::fastSin and std::sin over the same run of arguments, so their two results compare
// directly, then the UTF-8 conversion and the string formatting. The trig tables are built before
// the loop, which keeps their cost out of the timing.
static void BM_FastSin(benchmark::State& state) {
    kiln::buildFastTrigTables();
    float x = 0.0f, sum = 0.0f;
    for (auto _ : state) {
        sum += kiln::fastSin(x);
        x += 0.37f;
        // Wrapping bounds x, so long runs keep float precision and cover negative arguments too.
        if (x > 100.0f) x = -100.0f;
    }
    // Using the sum keeps the compiler from dropping the loop's calls.
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FastSin);

static void BM_StdSin(benchmark::State& state) {
    float x = 0.0f, sum = 0.0f;
    for (auto _ : state) {
        sum += std::sin(x);
        x += 0.37f;
        if (x > 100.0f) x = -100.0f;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StdSin);

static void BM_Utf8ToWide(benchmark::State& state) {
    // Ends at 4130 bytes: 118 copies of a 35-byte piece mixing one-, two- and three-byte
    // sequences.
    std::string text;
    while (text.size() < 4096) text += "Glimmerstone \xC3\xA9\xE2\x82\xAC chips and gems. ";
    for (auto _ : state) benchmark::DoNotOptimize(kiln::utf8ToWide(text));
    // The rate counts UTF-8 bytes read, not wide characters written.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToWide);

static void BM_FormatString(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(kiln::formatString("score %d of %s", ++i, "level"));
}
BENCHMARK(BM_FormatString);
