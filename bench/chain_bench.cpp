// SPDX-License-Identifier: GPL-3.0-or-later
// The signal chain on the audio thread: one block of the band with every effect on (noise through
// the receive filter, fading, three other stations, static, the volume and the limiter) around a
// keyed tone, and the share of one core it takes to keep up with the device rate. Counter
// "core_share" is the processor time per second of sound, in percent (Google Benchmark prints it
// with an "s" after it, the unit of an inverted rate; the budget: under 5 at
// 48 kHz).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "signal/band_qrm.h"
#include "signal/chain_mix.h"
#include "signal/keyed_tone.h"
#include "signal/keying_timeline.h"

namespace {

using namespace zorv;

BandConditions Everything() {
    BandConditions c;
    c.On = true;
    c.SnrDb = 0;
    c.BandwidthHz = 500;
    c.QsbDepthDb = 20;
    c.QsbRateHz = 0.5;
    c.QrmStations = 3;
    c.QrmLevelDb = -3;
    c.QrnPerSecond = 5;
    c.QrnLevelDb = 0;
    c.VolumeDb = -6;
    c.Seed = 12;
    return c;
}

// The keyed tone as the wanted source: an endless text of calls.
class WantedTone : public ChainSource {
  public:
    explicit WantedTone(int rate)
        : text_(7), timeline_(speed_, rate, text_, InternationalMorse), tone_(timeline_, speed_, rate, Tone()) {}
    void Render(std::span<float> out, uint64_t firstFrame) override {
        if (tone_.Finished() && firstFrame >= tone_.EndFrame()) {
            start_ = firstFrame;
            tone_.Render(out.first(0), 0); // starts the tone over: a new text
        }
        tone_.Render(out, firstFrame - start_);
    }

  private:
    static KeyedToneSettings Tone() {
        KeyedToneSettings tone;
        tone.PitchHz = 650;
        tone.Peak = 0.7;
        return tone;
    }
    KeyingSpeed speed_{25, 25, 0};
    QrmText text_;
    KeyingTimeline timeline_;
    KeyedTone tone_;
    uint64_t start_ = 0;
};

void BM_ChainBlock(benchmark::State &state) {
    const int rate = static_cast<int>(state.range(0));
    const auto frames = static_cast<std::size_t>(state.range(1));
    SignalChain chain;
    chain.Configure(Everything(), WantedSignal{650, 0.7 / 1.4142135623730951}, rate);
    WantedTone wanted(rate);
    ChainSource *const sources[] = {&wanted};
    std::vector<float> out(frames);
    uint64_t frame = 0;
    for (auto _ : state) {
        chain.Render(out, frame, sources);
        benchmark::DoNotOptimize(out.data());
        frame += frames;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frames));
    // Processor time per block against the block's length of sound, in percent.
    state.counters["core_share"] = benchmark::Counter(
        static_cast<double>(frames) / rate / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainBlock)
    ->ArgNames({"rate", "frames"})
    ->Args({48000, 480})
    ->Args({48000, 1024})
    ->Args({44100, 441})
    ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
