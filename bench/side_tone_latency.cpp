// SPDX-License-Identifier: GPL-3.0-or-later
// How soon the side tone is heard: from the key-down (the moment the window hands it on) to the
// tone's first sample at the output, on the device the sending window uses for it, through SDL's
// disk driver. A thread reads the output's position (the frames SDL has fetched from the device)
// every 0.2 ms; after the run each tone's first sample is found in the driver's file (whose frame k
// is the device's frame k), and the moment SDL first fetched it is its time at the output. (The
// file's size is no position: the driver's writes are buffered 4 KiB at a time.)
//   build/bench/side_tone_latency [--count N] [--load N] [--cpus K]
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "recording.h"
#include "sending/side_tone.h"
#include "signal/steady_tick.h"

using namespace zorv;

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char **argv) {
    if (bench::RunLoadWorker(argc, argv))
        return 0;
    bench::CaseOptions options;
    int count = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (arg == "--count")
            count = std::max(1, value);
        else if (arg == "--load")
            options.load = value;
        else if (arg == "--cpus")
            options.cpus = value;
        else
            return std::fprintf(stderr, "usage: side_tone_latency [--count N] [--load N] [--cpus K]\n"), 2;
    }
    const std::string under = bench::PrepareMeasurement(options);
    const std::filesystem::path dir = bench::WorkDir("side_tone_latency");
    std::filesystem::create_directories(dir);
    const std::filesystem::path raw = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    // The device the window plays the side tone on: the back end's for other sounds.
    std::unique_ptr<AudioDevice> owned = MakeAudioDevice(AudioRole::Effects);
    auto *sdl = dynamic_cast<SdlAudioDevice *>(owned.get());
    if (!sdl || !sdl->Start() || sdl->DriverName() != "disk")
        return std::fprintf(stderr, "SDL's disk driver did not open\n"), 1;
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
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

    // Each tone's first sample: the first one heard after 20 ms of silence.
    const std::vector<int16_t> samples = bench::ReadRaw(raw);
    std::vector<std::size_t> firsts;
    std::size_t quiet = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) > 30) {
            if (quiet >= static_cast<std::size_t>(SideTone::Rate / 50))
                firsts.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    if (firsts.size() != keyed.size())
        return std::fprintf(stderr, "%zu tones keyed, %zu found in the output\n", keyed.size(), firsts.size()), 1;
    std::vector<double> latencies;
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        const uint64_t needed = firsts[i] + 1;
        const auto reached = std::find_if(positions.begin(), positions.end(),
                                          [&](const auto &p) { return p.second >= needed; });
        if (reached == positions.end())
            return std::fprintf(stderr, "the output never reached tone %zu\n", i), 1;
        latencies.push_back(reached->first - keyed[i]);
    }
    std::printf("side tone, key-down to its first sample at the output (SDL disk driver, %s), %d tones:\n"
                "  p50 p95 max: %s\n",
                under.c_str(), count, bench::ErrorFigures(latencies).c_str());
    std::filesystem::remove_all(dir);
    return 0;
}
