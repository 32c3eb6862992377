// SPDX-License-Identifier: GPL-3.0-or-later
// Synthesis of the two elements and rendering of one character: both run on the GUI thread between
// two sounds and must cost microseconds.
#include <benchmark/benchmark.h>

#include "signal/morse.h"

namespace {

using namespace zorv;

void SetSound(int32_t speed, bool sine) {
    MorseSettings &e = Engine();
    e.RestoreDefaultSettings();
    e.Speed = speed;
    e.SineMode = sine;
}

void BM_MakeElements(benchmark::State &state) {
    SetSound(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        MakeElements();
        benchmark::DoNotOptimize(Engine().DotBuf.data());
    }
}
BENCHMARK(BM_MakeElements)
    ->ArgNames({"cpm", "sine"})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({60, 0})
    ->Args({200, 1});

void BM_MakePattern(benchmark::State &state, const char *pattern) {
    SetSound(static_cast<int32_t>(state.range(0)), false);
    MakeElements();
    for (auto _ : state)
        benchmark::DoNotOptimize(MakePattern(pattern));
}
BENCHMARK_CAPTURE(BM_MakePattern, e, ".")->ArgName("cpm")->Arg(60);
BENCHMARK_CAPTURE(BM_MakePattern, zero, "-----")->ArgName("cpm")->Arg(30)->Arg(60)->Arg(200);
BENCHMARK_CAPTURE(BM_MakePattern, sk, "...-.-")->ArgName("cpm")->Arg(60);

} // namespace

BENCHMARK_MAIN();
