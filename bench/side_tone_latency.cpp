// SPDX-License-Identifier: GPL-3.0-or-later
// How soon the side tone is heard: from the key-down (the moment the window hands it on) to the
// tone's first sample at the output, on the device the sending window uses for it.
//
// --driver disk (the default): through SDL's disk driver. A thread reads the output's position (the
// frames SDL has fetched from the device) every 0.2 ms; after the run each tone's first sample is
// found in the driver's file (whose frame k is the device's frame k), and the moment SDL first
// fetched it is its time at the output. (The file's size is no position: the driver's writes are
// buffered 4 KiB at a time.)
//
// --driver pulseaudio: through SDL's PulseAudio driver to a running PulseAudio server (a null sink
// will do). The tone is recorded from the default sink's monitor (pulse_output.h), each chunk with
// the moment the sink plays its first sample by the server's own clock (the monitor stream's
// latency, negative: the sink renders ahead of playing); the first sample of each tone found there
// is timed at the moment the sink plays it. Beside it, the moment SDL fetched the tone's first frame
// from the device (read as with the disk driver, the frame known from the placement of the key-down's
// chunk), so the server's share shows.
//   build/bench/side_tone_latency [--driver disk|pulseaudio] [--count N] [--load N] [--cpus K]
#include <atomic>
#include <cmath>
#include <chrono>
#include <random>
#include <thread>

#include "recording.h"
#ifdef ZORV_PULSE_BENCH
#include "pulse_output.h"
#endif
#include "sending/side_tone.h"
#include "signal/steady_tick.h"

using namespace zorv;

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each tone's first sample: the first one heard after 20 ms of silence. A silence of 1 to 20 ms
// inside a tone is a break (the output ran dry: a click), counted in `breaks`; a step between two
// samples larger than the tone's sine makes at its full level is a click, counted in `clicks`.
std::vector<std::size_t> ToneStarts(const std::vector<int16_t> &samples, int rate, int *breaks = nullptr,
                                    int *clicks = nullptr) {
    std::vector<std::size_t> firsts;
    std::size_t quiet = static_cast<std::size_t>(rate);
    int peak = 0;
    for (const int16_t x : samples)
        peak = std::max(peak, std::abs(static_cast<int>(x)));
    const double sineStep = 2 * M_PI * SideTone::PitchHz / rate * peak * 1.05 + 2;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (clicks != nullptr && i > 0 && std::abs(samples[i] - samples[i - 1]) > sineStep)
            ++*clicks;
        if (std::abs(static_cast<int>(samples[i])) > 30) {
            if (quiet >= static_cast<std::size_t>(rate / 50))
                firsts.push_back(i);
            else if (breaks != nullptr && quiet >= static_cast<std::size_t>(rate / 1000))
                ++*breaks;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return firsts;
}

} // namespace

int main(int argc, char **argv) {
    if (bench::RunLoadWorker(argc, argv))
        return 0;
    bench::CaseOptions options;
    int count = 200;
    std::string driver = "disk";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (arg == "--count")
            count = std::max(1, value);
        else if (arg == "--load")
            options.load = value;
        else if (arg == "--cpus")
            options.cpus = value;
        else if (arg == "--driver" && (std::string(argv[i + 1]) == "disk" || std::string(argv[i + 1]) == "pulseaudio"))
            driver = argv[i + 1];
        else
            return std::fprintf(stderr, "usage: side_tone_latency [--driver disk|pulseaudio] [--count N] [--load N] "
                                        "[--cpus K]\n"),
                   2;
    }
    const bool pulse = driver == "pulseaudio";
#ifndef ZORV_PULSE_BENCH
    if (pulse)
        return std::fprintf(stderr, "built without PulseAudio's client library\n"), 1;
#endif
#ifdef ZORV_PULSE_BENCH
    // The recording is the measuring instrument, not the program measured: its thread starts before
    // the measurement keeps to its processors, so the load does not hold it up.
    bench::PulseOutput sink(48000, 1.0);
    if (pulse)
        if (const std::string error = sink.Start(); !error.empty())
            return std::fprintf(stderr, "cannot record the sink's monitor: %s\n", error.c_str()), 1;
#endif
    const std::string under = bench::PrepareMeasurement(options);
    const std::filesystem::path dir = bench::WorkDir("side_tone_latency");
    std::filesystem::create_directories(dir);
    const std::filesystem::path raw = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    if (!pulse)
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    // The device the window plays the side tone on: the back end's for other sounds.
    std::unique_ptr<AudioDevice> owned = MakeAudioDevice(AudioRole::Effects);
    auto *sdl = dynamic_cast<SdlAudioDevice *>(owned.get());
    if (!sdl || !sdl->Start() || sdl->DriverName() != driver)
        return std::fprintf(stderr, "SDL's %s driver did not open\n", driver.c_str()), 1;
    const int rate = sdl->DeviceRate();
#ifdef ZORV_PULSE_BENCH
    if (pulse && rate != 48000)
        return std::fprintf(stderr, "the device opened at %d Hz, not 48000\n", rate), 1;
#endif
    SideTone tone(std::move(owned));
    tone.Open();
    std::unique_ptr<bench::LoadGenerator> load;
    if (options.load > 0)
        load = std::make_unique<bench::LoadGenerator>(options.load, dir);

    // The output's position over time.
    std::vector<std::pair<double, uint64_t>> positions;
    positions.reserve(4000000);
    std::atomic<bool> sampling{true};
    std::thread sampler([&] {
        while (sampling) {
            const uint64_t fetched = sdl->FramesFetched();
            if ((positions.empty() || positions.back().second != fetched) && positions.size() < positions.capacity())
                positions.emplace_back(NowMs(), fetched);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    std::mt19937 random(1);
    std::uniform_int_distribution<int> pause(60, 140);
    std::vector<double> keyed;
    std::vector<std::size_t> downPlacements; // the placement of each key-down's first chunk
    // The server's sink and its monitor take a while to run at the pace of real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(pulse ? 1500 : 300));
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        downPlacements.push_back(sdl->Placements().size());
        keyed.push_back(NowMs());
        tone.Key(true, ProgramTickCount());
        for (int k = 0; k < 6; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            tone.RunTo(ProgramTickCount());
        }
        tone.Key(false, ProgramTickCount());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sampling = false;
    sampler.join();
    load.reset();

    // The moment SDL fetched a device frame.
    const auto fetched = [&](uint64_t frame) {
        const auto reached = std::find_if(positions.begin(), positions.end(),
                                          [&](const auto &p) { return p.second >= frame + 1; });
        return reached == positions.end() ? -1.0 : reached->first;
    };
    std::vector<double> latencies, fetches;
    if (!pulse) {
        int breaks = 0, clicks = 0;
        const std::vector<std::size_t> firsts = ToneStarts(bench::ReadRaw(raw), rate, &breaks, &clicks);
        if (firsts.size() != keyed.size())
            return std::fprintf(stderr, "%zu tones keyed, %zu found in the output\n", keyed.size(), firsts.size()), 1;
        for (std::size_t i = 0; i < firsts.size(); ++i) {
            const double at = fetched(firsts[i]);
            if (at < 0)
                return std::fprintf(stderr, "the output never reached tone %zu\n", i), 1;
            latencies.push_back(at - keyed[i]);
        }
        std::printf("side tone, key-down to its first sample at the output (SDL disk driver, %s), %d tones:\n"
                    "  p50 p95 max: %s\n  breaks inside a tone: %d, clicks: %d\n",
                    under.c_str(), count, bench::ErrorFigures(latencies).c_str(), breaks, clicks);
    }
#ifdef ZORV_PULSE_BENCH
    if (pulse) {
        sink.Stop();
        int breaks = 0, clicks = 0;
        const std::vector<std::size_t> firsts = ToneStarts(sink.Samples(), rate, &breaks, &clicks);
        // Each key-down's tone: the first one to start at the sink after it, within 100 ms (the
        // recording may lose a stretch, and a tone broken for 20 ms would count twice).
        std::vector<double> starts;
        for (const std::size_t first : firsts)
            starts.push_back(sink.PlayedMs(first));
        const std::vector<SdlAudioDevice::Placed> placed = sdl->Placements();
        int missing = 0;
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            const auto start = std::find_if(starts.begin(), starts.end(), [&](double t) { return t >= keyed[i]; });
            if (start == starts.end() || *start > keyed[i] + 100) {
                ++missing;
                continue;
            }
            latencies.push_back(*start - keyed[i]);
            if (downPlacements[i] < placed.size())
                if (const double f = fetched(placed[downPlacements[i]].StartFrame); f >= 0)
                    fetches.push_back(f - keyed[i]);
        }
        std::printf("side tone, key-down to its first sample played by the sink (SDL PulseAudio driver, %s), "
                    "%d tones (%d not found):\n  p50 p95 max: %s\n  breaks inside a tone: %d, clicks: %d\n"
                    "key-down to SDL's fetch of the tone's first frame:\n  p50 p95 max: %s\n"
                    "(the monitor's latency reached %.3f ms)\n",
                    under.c_str(), count, missing, bench::ErrorFigures(latencies).c_str(), breaks, clicks,
                    bench::ErrorFigures(fetches).c_str(), sink.LowestLatencyMs());
    }
#endif
    std::filesystem::remove_all(dir);
    return 0;
}
