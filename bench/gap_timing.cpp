// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what the listener hears between characters. Plays a series of rendered characters in
// groups of five through the real chain (phase timer on QTimer, wave output channel, SDL device,
// end of buffer through the wave bridge, the pause computed from each character's start tick),
// records the device output with SDL's disk driver and measures every start-to-start distance in
// samples of the file. Prints median, p95 and max of |measured - intended| per speed.
//
// --no-placement measures the plain way for comparison: the wall clock as the program's time and
// each buffer started with the next period the device fetches.
//
//   build/bench/gap_timing [--speeds 30,60,120,200] [--chars N] [--no-placement] [--verbose] [--keep DIR]
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "recording.h"
#include "signal/morse.h"
#include "signal/sdl_audio_device.h"
#include "signal/steady_tick.h"
#include "training/clock.h"
#include "training/phase_timer.h"
#include "training/wave_bridge.h"

using namespace zorv;

namespace {

const std::vector<std::string> Patterns{"-.-.", ".-", "--.-", "...", "-..",
                                        ".--.", "-",  "..-.", "---", ".-.."};

struct RunResult {
    std::vector<double> errorsMs;  // |measured - intended| per gap, from the file
    std::vector<int> tickErrorsMs; // start tick distance - intended, per gap
    int late = 0, zeroPauses = 0;
    bool ok = true;
    std::string problem;
};

struct Sent {
    int32_t patternTime = 0;
    int gapUnits = 0;
    uint32_t startTick = 0;
    std::size_t elements = 0;
};

RunResult RunSpeed(int speed, int chars, bool placement, bool verbose, const std::filesystem::path &raw) {
    RunResult result;
    SdlAudioDevice::Options options;
    options.ExactTiming = placement;
    SdlAudioDevice *device = bench::StartDiskDevice(raw, options);
    if (!device) {
        result.ok = false;
        result.problem = "the disk driver did not open";
        return result;
    }

    MorseSettings &e = Engine();
    e.RestoreDefaultSettings();
    e.Speed = speed;
    MakeElements();

    RealClock clock;
    PhaseTimer timer(clock);
    std::vector<Sent> sent;
    uint16_t playStartTick = 0;
    int32_t patternTime = 0;
    int gapUnits = 2;
    int next = 0;

    WaveBridge bridge;
    uint32_t placeTick = 0; // each buffer is placed at its character's start tick
    SetWaveTickSource([&] { return placeTick; });
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        const std::string &pattern = Patterns[static_cast<std::size_t>(next) % Patterns.size()];
        gapUnits = (next + 1) % 5 == 0 ? 6 : 2;
        ++next;
        // The sound belongs to the moment the timer fell due, however late the tick runs.
        const uint32_t tick = timer.InTick() ? static_cast<uint32_t>(timer.DueMs()) : clock.GetTickCount();
        playStartTick = static_cast<uint16_t>(tick);
        placeTick = tick;
        e.WaveOpen = TMorse::OpenForTones(bridge);
        if (!e.WaveOpen)
            return;
        patternTime = TMorse::MakePattern(pattern);
        sent.push_back(
            Sent{patternTime, gapUnits, tick,
                 static_cast<std::size_t>(std::count_if(pattern.begin(), pattern.end(),
                                                        [](char c) { return c == '.' || c == '-'; }))});
        if (TMorse::PrepareTones())
            TMorse::WriteOut();
    });
    bridge.SetHandler([&](double) {
        e.WaveOpen = TMorse::StopAndClose();
        if (next >= chars) {
            clock.WaitProcessingMessages(100); // the last sound reaches the file
            QCoreApplication::quit();
            return;
        }
        // The pause is counted from the character's start tick, so latency does not add up.
        const auto elapsed =
            static_cast<uint16_t>(static_cast<uint16_t>(clock.GetTickCount()) - playStartTick);
        int32_t pause = GapMsAfterRendering(gapUnits, e.Spacing, e.DotLen) + patternTime - elapsed;
        if (pause <= 0) {
            pause = 1;
            ++result.zeroPauses;
        }
        timer.SetInterval(pause);
        timer.SetEnabled(true);
    });
    timer.SetInterval(200); // the device has settled
    timer.SetEnabled(true);
    QCoreApplication::exec();

    for (const auto &p : device->Placements()) {
        result.late += p.Late ? 1 : 0;
    }
    const int rate = device->DeviceRate();
    SetWaveTickSource({});
    ReleaseAudioDevice(); // closes the file

    const std::vector<int16_t> samples = bench::ReadRaw(raw);
    const std::vector<std::size_t> onsets = bench::ElementOnsets(samples, rate);
    std::size_t expected = 0;
    for (const Sent &c : sent)
        expected += c.elements;
    if (onsets.size() != expected) {
        result.ok = false;
        result.problem = "found " + std::to_string(onsets.size()) + " elements in the recording, sent " +
                         std::to_string(expected);
        return result;
    }
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (const Sent &c : sent) {
        starts.push_back(onsets[at]);
        at += c.elements;
    }
    for (std::size_t k = 0; k + 1 < sent.size(); ++k) {
        const double intended =
            sent[k].patternTime +
            static_cast<double>(GapMsAfterRendering(sent[k].gapUnits, e.Spacing, e.DotLen));
        const double measured = static_cast<double>(starts[k + 1] - starts[k]) * 1000.0 / rate;
        result.errorsMs.push_back(std::abs(measured - intended));
        if (verbose)
            std::fprintf(stderr, "gap %zu intended %.1f measured %.3f ticks %d\n", k, intended, measured,
                         static_cast<int>(sent[k + 1].startTick - sent[k].startTick));
        result.tickErrorsMs.push_back(static_cast<int>(sent[k + 1].startTick - sent[k].startTick) -
                                      static_cast<int>(intended));
    }
    return result;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<int> speeds{30, 60, 120, 200};
    int chars = 20;
    bool placement = true;
    bool verbose = false;
    std::filesystem::path keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--speeds" && i + 1 < argc) {
            speeds.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');)
                speeds.push_back(std::stoi(item));
        } else if (arg == "--chars" && i + 1 < argc) {
            chars = std::max(2, std::stoi(argv[++i]));
        } else if (arg == "--no-placement") {
            placement = false;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            std::cerr << "usage: gap_timing [--speeds 30,60,120,200] [--chars N] [--no-placement] "
                         "[--verbose] [--keep DIR]\n";
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    SetWaveErrorReporter([](const std::string &text) { std::cerr << "wave output: " << text << '\n'; });
    const std::filesystem::path dir = keep.empty() ? std::filesystem::temp_directory_path() : keep;
    std::printf("placement %s, %d characters per speed, groups of 5, disk driver\n", placement ? "on" : "off",
                chars);
    std::printf("%5s %5s %9s %9s %9s %10s %6s %6s\n", "cpm", "gaps", "median", "p95", "max", "tick p95",
                "late", "red");
    bool ok = true;
    for (int speed : speeds) {
        const auto raw = dir / ("gap_timing_" + std::to_string(speed) + ".raw");
        RunResult r = RunSpeed(speed, chars, placement, verbose, raw);
        if (keep.empty())
            std::filesystem::remove(raw);
        if (!r.ok) {
            std::printf("%5d  %s\n", speed, r.problem.c_str());
            ok = false;
            continue;
        }
        std::vector<double> tickErrors;
        for (int t : r.tickErrorsMs)
            tickErrors.push_back(std::abs(t));
        std::printf("%5d %5zu %6.3f ms %6.3f ms %6.3f ms %7.0f ms %6d %6d\n", speed, r.errorsMs.size(),
                    bench::Percentile(r.errorsMs, 0.5), bench::Percentile(r.errorsMs, 0.95),
                    *std::max_element(r.errorsMs.begin(), r.errorsMs.end()),
                    bench::Percentile(tickErrors, 0.95), r.late, r.zeroPauses);
    }
    return ok ? 0 : 1;
}
