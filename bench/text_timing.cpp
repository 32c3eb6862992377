// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the text window's sending as the learner hears it: the real main window and text window
// (offscreen, the program clock, SDL's disk driver) key groups again at several speeds and
// spacings; every character's onset is found in the recorded device output and the start-to-start
// distance is compared with the pause formula (median, p95, max), with the CPU time used per
// second of sending.
//
//   build/bench/text_timing [--speeds 30,60,120,200] [--spacings 10,20] [--groups N] [--verbose]
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "recording.h"
#include "signal/morse.h"
#include "signal/sdl_audio_device.h"
#include "signal/steady_tick.h"
#include "textwindow/mem_form.h"
#include "training/main_form.h"
#include "training/run_timing.h"

using namespace zorv;

namespace {

struct Result {
    std::string problem; // empty when the case could be measured
    std::vector<double> errorsMs;
    int textSpeed = 0; // the speed the window keyed at
    double cpuPercent = 0;
};

Result Failed(std::string problem) {
    Result r;
    r.problem = std::move(problem);
    return r;
}

std::size_t Elements(const Text &code) {
    return static_cast<std::size_t>(
        std::count_if(code.begin(), code.end(), [](char32_t c) { return c == U'.' || c == U'-'; }));
}

Result RunCase(int speed, int spacing, int groups, const std::filesystem::path &dir, bool verbose) {
    Result result;
    const std::filesystem::path raw = dir / "text_timing.raw";
    SdlAudioDevice *device = bench::StartDiskDevice(raw);
    if (!device)
        return Failed("the disk driver did not open");

    Engine().RestoreDefaultSettings();
    std::filesystem::create_directories(dir / "config");
    {
        std::ofstream settings(dir / "config" / "CWK.dat", std::ios::binary);
        for (int v : {3, 4, speed, 23, spacing, 8, 3})
            settings.put(static_cast<char>(v));
    }
    TAForm form(dir / "config" / "CWK.dat", ZORV_BINARY_DIR "/data");
    TMemForm mem(form);
    form.SetSecondaryWindows(&mem, nullptr, nullptr);
    form.FormActivate();
    form.show();

    // A run's sequence over the lesson's twelve characters, as the group run leaves it.
    TrainerState &s = form.State();
    RunState &run = form.Run().State();
    run.ItemCount = groups * 5;
    run.Sequence.clear();
    for (int i = 0; i < run.ItemCount; ++i)
        run.Sequence.push_back(i * 7 % 12 + 1);
    mem.show();

    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!mem.Sending() && !form.Run().TextPlaying())
            loop.quit();
    });
    const double cpu0 = bench::CpuSeconds(), wall0 = SteadyMs();
    mem.MemPlayBtn->click();
    watch.start(50);
    loop.exec();
    const double seconds = (SteadyMs() - wall0) / 1000.0;
    result.cpuPercent = (bench::CpuSeconds() - cpu0) / seconds * 100.0;
    const std::vector<TextItem> items =
        TextItemsOf(run.Sequence, run.ItemCount, s.CourseOrder, s.CharOrder, s.Alphabet, s.MorseCodes);
    const int textSpeed = mem.TextSpeed();
    mem.close();
    form.FormClose();
    const int rate = device->DeviceRate();
    ReleaseAudioDevice(); // closes the file

    const std::vector<int16_t> samples = bench::ReadRaw(raw);
    std::filesystem::remove(raw);
    const std::vector<std::size_t> onsets = bench::ElementOnsets(samples, rate);
    std::size_t expected = 0;
    for (const TextItem &item : items)
        expected += Elements(item.Code);
    if (onsets.size() != expected)
        return Failed("found " + std::to_string(onsets.size()) + " elements, sent " +
                      std::to_string(expected));

    // The window keys at its own speed: the engine's default from its creation, raised to the main
    // speed when that is higher.
    Engine().Speed = textSpeed;
    result.textSpeed = textSpeed;
    TMorse::MakeElements();
    const MorseSettings &e = Engine();
    const double perMs = rate / 1000.0;
    std::size_t at = 0;
    for (std::size_t k = 0; k + 1 < items.size(); ++k) {
        const std::size_t start = onsets[at];
        at += Elements(items[k].Code);
        const ScheduledPause intended =
            PauseAfter(0, 0, TMorse::MakePattern(items[k].Code), GapUnitsAfter(k), e.DotLen, e.Spacing);
        const double measured = static_cast<double>(onsets[at] - start) / perMs;
        result.errorsMs.push_back(std::abs(measured - intended.IntervalMs));
        if (verbose && result.errorsMs.back() > 0.05)
            std::fprintf(stderr, "gap %zu: intended %d ms, measured %.3f ms\n", k, intended.IntervalMs,
                         measured);
    }
    return result;
}

} // namespace

int main(int argc, char **argv) {
    bench::CaseOptions options;
    options.groups = 4;
    for (int i = 1; i < argc; ++i) {
        if (!bench::TakeCaseOption(options, argc, argv, i)) {
            std::cerr << "usage: text_timing [--speeds 30,60,120,200] [--spacings 10,20] [--groups N] "
                         "[--verbose]\n";
            return 2;
        }
    }
    const auto &[speeds, spacings, groups, verbose] = options;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetWaveErrorReporter([](const std::string &text) { std::cerr << "wave output: " << text << '\n'; });
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zorv-text-timing";
    std::filesystem::create_directories(dir);
    std::printf("text window sending %d groups, SDL disk driver, program clock\n", groups);
    std::printf("%4s %4s %5s %5s %9s %9s %9s %6s\n", "cpm", "sp", "text", "gaps", "median", "p95", "max",
                "cpu");
    bool ok = true;
    for (int speed : speeds)
        for (int spacing : spacings) {
            const Result r = RunCase(speed, spacing, groups, dir, verbose);
            if (!r.problem.empty() || r.errorsMs.empty()) {
                std::printf("%4d %4d  %s\n", speed, spacing, r.problem.c_str());
                ok = false;
                continue;
            }
            std::printf("%4d %4d %5d %5zu %6.3f ms %6.3f ms %6.3f ms %5.2f%%\n", speed, spacing, r.textSpeed,
                        r.errorsMs.size(), bench::Percentile(r.errorsMs, 0.5),
                        bench::Percentile(r.errorsMs, 0.95),
                        *std::max_element(r.errorsMs.begin(), r.errorsMs.end()), r.cpuPercent);
            std::fflush(stdout);
        }
    return ok ? 0 : 1;
}
