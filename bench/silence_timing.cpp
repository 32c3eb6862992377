// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the silences that follow a sound as the learner hears them: the presentation's half
// second between plays and second and a half before the next character (exercise 1), the Test
// loop's pause between repetitions, and the second between the replays of a correction
// (exercise 2, every answer wrong). The real main window (offscreen, the program clock, SDL's disk
// driver) runs each; every sound's onset is found in the recorded device output, and the silence
// from the end of one buffer to the start of the next is compared with the delay the program gives
// it (median, p95, max of the error), with the CPU time per second and the load average.
// --load N and --cpus K load the machine as run_timing does.
//
//   build/bench/silence_timing [--speeds 60,120] [--spacings 10] [--load N] [--cpus K] [--verbose]
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iostream>

#include "recording.h"
#include "shell/mbutton.h"
#include "signal/morse.h"
#include "signal/sdl_audio_device.h"
#include "signal/steady_tick.h"
#include "training/answers.h"
#include "mainwindow/main_form.h"
#include "training/run_timing.h"

using namespace zorv;

namespace {

enum class Kind { Presentation, TestLoop, Correction };

const char *KindName(Kind kind) {
    switch (kind) {
    case Kind::Presentation:
        return "presentation";
    case Kind::TestLoop:
        return "test loop";
    case Kind::Correction:
        return "correction";
    }
    return "";
}

// One buffer as the window sent it, and the silence the program gives the one after it (negative:
// not a delay counted from this buffer's end, not measured).
struct Sent {
    Text code;
    double delayMs = -1;
};

struct Result {
    std::string problem;
    std::vector<double> errorsMs;
    double cpuPercent = 0;
    double load = 0;
};

Result RunCase(Kind kind, int speed, int spacing, const std::filesystem::path &dir, bool verbose) {
    Result result;
    const std::filesystem::path raw = dir / "silence_timing.raw";
    SdlAudioDevice *device = bench::StartDiskDevice(raw);
    if (!device) {
        result.problem = "the disk driver did not open";
        return result;
    }
    Engine().RestoreDefaultSettings();
    // Lesson 2 (four new characters), the exercise of the case.
    TAForm form(bench::WriteSettings(dir, 2, kind == Kind::Correction ? 2 : 1, speed, spacing),
                ZORV_BINARY_DIR "/data");
    form.SetSecondaryWindows(nullptr, nullptr, nullptr);
    form.FormActivate();
    form.show();
    form.MerkCheckBox->setChecked(false); // no recording after a character: tones only
    const TrainerState &s = form.State();
    RunController &run = form.Run();

    std::vector<Sent> sent;
    QEventLoop loop;
    QTimer watch;
    const double cpu0 = bench::CpuSeconds(), wall0 = SteadyMs();
    if (kind == Kind::Presentation) {
        // Six plays of the first new character, seven of each later one: half a second between
        // plays, a second and a half before the next character.
        const std::size_t n = std::min<std::size_t>(s.NewChars.size(), NewCharsCapacity);
        for (std::size_t c = 0; c < n; ++c)
            for (int p = 0; p < (c == 0 ? 6 : 7); ++p)
                sent.push_back(Sent{CodeOf(s, s.NewChars[c]), p + 1 < (c == 0 ? 6 : 7) ? 500.0 : 1500.0});
        sent.back().delayMs = -1;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (run.Idle() && !run.Playing())
                loop.quit();
        });
        form.StartBtn->click();
    } else if (kind == Kind::TestLoop) {
        const MorseSettings &e = Engine();
        const double delay = TestIntervalMs(e.DotLen, e.Spacing, TestTrimMs);
        const std::size_t repetitions = 16;
        for (std::size_t k = 0; k < repetitions; ++k)
            sent.push_back(Sent{U"...-", k + 1 < repetitions ? delay : -1.0});
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Stop once the last repetition has ended and the next is queued: that one is taken back.
            if (run.TestRunning() && device->Placements().size() > repetitions)
                form.TestBtn->click();
            if (!run.TestRunning() && !run.Playing())
                loop.quit();
        });
        form.TestBtn->click();
    } else {
        // Every answer wrong: the character asked, then its three replays a second apart (the first a
        // second after the answer).
        const std::size_t n = std::min<std::size_t>(s.NewChars.size(), NewCharsCapacity);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (run.Phase() == RunPhase::AwaitAnswer) {
                const RunState &state = run.State();
                const auto asked =
                    static_cast<std::size_t>(state.Sequence[static_cast<std::size_t>(state.ItemPos)]);
                const Text code = CodeOf(s, s.NewChars[asked - 1]);
                sent.push_back(Sent{code, -1});
                sent.push_back(Sent{code, static_cast<double>(CorrectionStepMs)});
                sent.push_back(Sent{code, static_cast<double>(CorrectionStepMs)});
                sent.push_back(Sent{code, -1});
                form.AnswerClick(form.AnswerButtons[asked % n + 1]);
            }
            if (run.Idle() && !run.Playing())
                loop.quit();
        });
        form.StartBtn->click();
    }
    watch.start(2);
    loop.exec();
    watch.stop();
    result.cpuPercent = (bench::CpuSeconds() - cpu0) / ((SteadyMs() - wall0) / 1000.0) * 100.0;
    const int rate = device->DeviceRate();
    // The drill ends with its message box still to show; the sounds are all out by now.
    form.FormClose();
    ReleaseAudioDevice();

    const std::vector<int16_t> samples = bench::ReadRaw(raw);
    std::filesystem::remove(raw);
    const std::vector<std::size_t> onsets = bench::ElementOnsets(samples, rate);
    std::size_t expected = 0;
    for (const Sent &sound : sent)
        expected += bench::Elements(sound.code);
    if (onsets.size() != expected) {
        result.problem =
            "found " + std::to_string(onsets.size()) + " elements, sent " + std::to_string(expected);
        return result;
    }
    // A buffer's first element sounds at the same distance from the buffer's start in every buffer
    // of one pattern, so start-to-start less the buffer's length is the silence after it.
    const double perMs = rate / 1000.0;
    std::size_t at = 0;
    for (std::size_t k = 0; k + 1 < sent.size(); ++k) {
        const std::size_t start = onsets[at];
        at += bench::Elements(sent[k].code);
        if (sent[k].delayMs < 0)
            continue;
        const int32_t samplesOfBuffer = [&] {
            TMorse::MakePattern(sent[k].code);
            return Engine().WaveLen;
        }();
        const double bufferMs = samplesOfBuffer * 1000.0 / ToneRate;
        const double silence = static_cast<double>(onsets[at] - start) / perMs - bufferMs;
        result.errorsMs.push_back(std::abs(silence - sent[k].delayMs));
        if (verbose && result.errorsMs.back() > 0.05)
            std::fprintf(stderr, "%s: silence %zu intended %.0f ms, measured %.3f ms\n", KindName(kind), k,
                         sent[k].delayMs, silence);
    }
    return result;
}

} // namespace

int main(int argc, char **argv) {
    if (bench::RunLoadWorker(argc, argv))
        return 0;
    bench::CaseOptions options;
    options.speeds = {60, 120};
    options.spacings = {10};
    if (!bench::ReadCaseOptions(
            options, argc, argv,
            "silence_timing [--speeds 60,120] [--spacings 10] [--load N] [--cpus K] [--verbose]"))
        return 2;
    [[maybe_unused]] const auto &[speeds, spacings, groups, verbose, load, cpus] = options;
    const std::string loadWords = bench::PrepareMeasurement(options);
    QApplication app(argc, argv);
    bench::ReportToStandardError();
    const std::filesystem::path dir = bench::WorkDir("zorv-silence-timing");
    std::filesystem::create_directories(dir);
    std::printf("silences after a sound, SDL disk driver, program clock, %s\n", loadWords.c_str());
    std::printf("%-13s %4s %4s %5s %9s %9s %9s %6s %5s\n", "", "cpm", "sp", "gaps", "median", "p95", "max",
                "cpu", "load");
    bool ok = true;
    for (Kind kind : {Kind::Presentation, Kind::TestLoop, Kind::Correction})
        for (int speed : speeds)
            for (int spacing : spacings) {
                Result r;
                {
                    const bench::LoadGenerator generator(load, dir);
                    r = RunCase(kind, speed, spacing, dir, verbose);
                    r.load = bench::LoadAverage();
                }
                if (!r.problem.empty() || r.errorsMs.empty()) {
                    std::printf("%-13s %4d %4d  %s\n", KindName(kind), speed, spacing, r.problem.c_str());
                    ok = false;
                    continue;
                }
                std::printf("%-13s %4d %4d %5zu %s %5.2f%% %5.1f\n", KindName(kind), speed, spacing,
                            r.errorsMs.size(), bench::ErrorFigures(r.errorsMs).c_str(), r.cpuPercent, r.load);
                std::fflush(stdout);
            }
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
