// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the text window's sending as the learner hears it: the real main window and text window
// (offscreen, the program clock, SDL's disk driver) key groups again at several speeds and
// spacings; every character's onset is found in the recorded device output and the start-to-start
// distance is compared with the pause formula (median, p95, max), with the CPU time used per
// second of sending and the load average at the end of the case. --load N and --cpus K load the
// machine as run_timing does.
//
//   build/bench/text_timing [--speeds 30,60,120,200] [--spacings 10,20] [--groups N] [--load N]
//                           [--cpus K] [--verbose]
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
#include "mainwindow/main_form.h"
#include "training/run_timing.h"

using namespace zorv;

namespace {

struct Result {
    std::string problem; // empty when the case could be measured
    std::vector<double> errorsMs;
    int textSpeed = 0; // the speed the window keyed at
    double cpuPercent = 0;
    double load = 0; // load average at the end
};

Result Failed(std::string problem) {
    Result r;
    r.problem = std::move(problem);
    return r;
}

Result RunCase(int speed, int spacing, int groups, const std::filesystem::path &dir, bool verbose) {
    Result result;
    const std::filesystem::path raw = dir / "text_timing.raw";
    SdlAudioDevice *device = bench::StartDiskDevice(raw);
    if (!device)
        return Failed("the disk driver did not open");

    Engine().RestoreDefaultSettings();
    TAForm form(bench::WriteSettings(dir, 3, 4, speed, spacing), ZORV_BINARY_DIR "/data");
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
        expected += bench::Elements(item.Code);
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
        at += bench::Elements(items[k].Code);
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
    if (bench::RunLoadWorker(argc, argv))
        return 0;
    bench::CaseOptions options;
    options.groups = 4;
    if (!bench::ReadCaseOptions(options, argc, argv,
                                "text_timing [--speeds 30,60,120,200] [--spacings 10,20] [--groups N] "
                                "[--load N] [--cpus K] [--verbose]"))
        return 2;
    [[maybe_unused]] const auto &[speeds, spacings, groups, verbose, load, cpus] = options;
    const std::string loadWords = bench::PrepareMeasurement(options);
    QApplication app(argc, argv);
    bench::ReportToStandardError();
    const std::filesystem::path dir = bench::WorkDir("zorv-text-timing");
    std::filesystem::create_directories(dir);
    std::printf("text window sending %d groups, SDL disk driver, program clock, %s\n", groups,
                loadWords.c_str());
    std::printf("%4s %4s %5s %5s %9s %9s %9s %6s %5s\n", "cpm", "sp", "text", "gaps", "median", "p95", "max",
                "cpu", "load");
    bool ok = true;
    for (int speed : speeds)
        for (int spacing : spacings) {
            Result r;
            {
                const bench::LoadGenerator generator(load, dir);
                r = RunCase(speed, spacing, groups, dir, verbose);
                r.load = bench::LoadAverage();
            }
            if (!r.problem.empty() || r.errorsMs.empty()) {
                std::printf("%4d %4d  %s\n", speed, spacing, r.problem.c_str());
                ok = false;
                continue;
            }
            std::printf("%4d %4d %5d %5zu %s %5.2f%% %5.1f\n", speed, spacing, r.textSpeed, r.errorsMs.size(),
                        bench::ErrorFigures(r.errorsMs).c_str(), r.cpuPercent, r.load);
            std::fflush(stdout);
        }
    return ok ? 0 : 1;
}
