// SPDX-License-Identifier: GPL-3.0-or-later
// Measures exercise-4 runs as the learner hears them. Drives the real main window (offscreen, the
// program clock, SDL's disk driver) through runs of groups at several speeds and spacings, with
// the countdown ("Timer" checked) and with the calls, finds every character's onset in the
// recorded device output, and prints per case:
//   - the gap error: measured start-to-start distance against the pause formula (median, p95, max);
//   - the real speed the window last showed against the speed measured from the recording over the
//     same characters;
//   - the CPU time the process used per second of the run;
//   - the load average seen at the end of the case;
//   - the floor: the RMS of the samples below the onset threshold from the first element to the
//     last (the band's noise in the gaps, if any).
// --load N starts N load processes for each case (a user's build: CPU-bound workers, short-lived
// processes, a disk writer) and ends them after it; --cpus K keeps the measurement and its load on
// K processors, as on a learner's two-core machine. --stall MS holds the GUI thread for MS
// milliseconds once half the run's characters have begun (a window that blocks, as a statistics
// window opened on a large record once did): the sounds queued ahead must not move. --band SNR
// plays the runs under band conditions (band noise at SNR dB in 500 Hz, as the learner's band
// conditions set it): the noise then fills the gaps, and the onsets are those of the wanted signal
// found above the noise (at 30 dB its RMS is a tenth of the onset threshold, which it never
// reaches). With ZORV_KEEP_RAW set, each case's recording is kept as run_timing.raw in the work
// folder (the last case's stays).
//
//   build/bench/run_timing [--speeds 30,60,120,200] [--spacings 10,20] [--groups N] [--load N]
//                          [--cpus K] [--stall MS] [--band SNR] [--verbose] [--keep DIR]
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "recording.h"
#include "shell/controls.h"
#include "signal/morse.h"
#include "signal/sdl_audio_device.h"
#include "signal/steady_tick.h"
#include "mainwindow/main_form.h"
#include "training/run_timing.h"

using namespace zorv;

namespace {

// The text window's stand-in: the run is over when it shows.
class EndOfRun : public QDialog {
  public:
    QEventLoop *loop = nullptr;

  protected:
    void showEvent(QShowEvent *event) override {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            accept();
            if (loop)
                loop->quit();
        });
    }
};

struct Case {
    int speed = 60;
    int spacing = 10;
    bool timer = true;
};

struct Result {
    bool ok = true;
    std::string problem;
    std::vector<double> errorsMs;
    int shownSpeed = 0;
    int shownAfter = 0; // characters the shown figure counts
    double measuredSpeed = 0;
    double cpuPercent = 0;
    double seconds = 0;
    double load = 0; // load average at the end
    double floorDb = -200; // RMS of the samples quieter than the onset threshold, dB of full scale
};

Result RunCase(const Case &c, int groups, const std::filesystem::path &dir, bool verbose, int stallMs,
               const BandConditions &band) {
    Result result;
    const std::filesystem::path raw = dir / "run_timing.raw";
    SdlAudioDevice *device = bench::StartDiskDevice(raw);
    if (!device) {
        result.ok = false;
        result.problem = "the disk driver did not open";
        return result;
    }

    Engine().RestoreDefaultSettings();
    EndOfRun memForm;
    TAForm form(bench::WriteSettings(dir, 3, 4, c.speed, c.spacing), ZORV_BINARY_DIR "/data");
    // As the program runs: its answer record is written at the end of each run.
    form.SetRecordFile(dir / "share" / "record.sqlite");
    form.SetSecondaryWindows(&memForm, nullptr, nullptr);
    form.FormActivate();
    // After the activation, which takes the user's own band conditions.
    form.Run().SetBandConditions(band);
    form.show();
    form.State().GroupCount = groups;
    form.TimeCB->setChecked(c.timer);

    // The last real speed the panel showed, read at each change of its caption.
    QString lastCaption;
    QTimer watch;
    bool stalled = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!form.SpeedPanel)
            return;
        if (stallMs > 0 && !stalled && form.Run().State().ItemPos >= form.Run().State().ItemCount / 2) {
            stalled = true;
            if (verbose)
                std::fprintf(stderr, "the GUI thread held %d ms from character %d\n", stallMs,
                             form.Run().State().ItemPos);
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
        }
        // The caption changes at the end of each group's fifth character as heard, with the figure
        // for the characters of the groups so far; the next group has at most begun then.
        const RunState &s = form.Run().State();
        const QString text = form.SpeedPanel->text();
        if (text.startsWith("Speed(real)") && text != lastCaption && s.ItemPos > 0 &&
            s.ItemPos < s.ItemCount) {
            result.shownSpeed = text.mid(text.indexOf(':') + 1).trimmed().toInt();
            result.shownAfter = s.ItemPos / 5 * 5;
        }
        lastCaption = text;
    });
    watch.start(20);

    QEventLoop loop;
    memForm.loop = &loop;
    const double cpu0 = bench::CpuSeconds(), wall0 = SteadyMs();
    form.StartBtn->click();
    const std::vector<int32_t> sequence = form.Run().State().Sequence;
    loop.exec();
    result.seconds = (SteadyMs() - wall0) / 1000.0;
    result.cpuPercent = (bench::CpuSeconds() - cpu0) / result.seconds * 100.0;
    watch.stop();
    form.FormClose();
    const int rate = device->DeviceRate();
    ReleaseAudioDevice(); // closes the file

    // What was sent, in order, with the gap units that follow each sound.
    const TrainerState &s = form.State();
    std::vector<std::pair<Text, int>> sounds;
    if (!c.timer) {
        for (int k = 0; k < 3; ++k)
            sounds.emplace_back(U"...-", 2);
        sounds.emplace_back(U"-...-", 6);
    }
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const char32_t ch = s.CharOrder[static_cast<std::size_t>(sequence[i] - 1)];
        sounds.emplace_back(s.MorseCodes[static_cast<std::size_t>(Pos(ch, s.Alphabet))],
                            (i + 1) % 5 == 0 ? 6 : 2);
    }
    if (!c.timer)
        sounds.emplace_back(U"...-.-", 0);

    const std::vector<int16_t> samples = bench::ReadRaw(raw);
    if (std::getenv("ZORV_KEEP_RAW") == nullptr)
        std::filesystem::remove(raw);
    const std::vector<std::size_t> onsets = bench::ElementOnsets(samples, rate);
    // What sounds between the elements: silence without band conditions, the band's noise with them.
    double quiet = 0;
    std::size_t quietCount = 0;
    for (std::size_t i = onsets.empty() ? 0 : onsets.front(); !onsets.empty() && i < onsets.back(); ++i)
        if (std::abs(samples[i]) < bench::OnsetThreshold) {
            quiet += static_cast<double>(samples[i]) * samples[i];
            ++quietCount;
        }
    if (quiet > 0)
        result.floorDb = 10 * std::log10(quiet / static_cast<double>(quietCount) / (32768.0 * 32768.0));
    std::size_t expected = 0;
    for (const auto &sound : sounds)
        expected += static_cast<std::size_t>(bench::Elements(sound.first));
    if (onsets.size() != expected) {
        result.ok = false;
        result.problem =
            "found " + std::to_string(onsets.size()) + " elements, sent " + std::to_string(expected);
        return result;
    }
    std::vector<std::size_t> starts;
    std::vector<int32_t> patternTimes;
    std::size_t at = 0;
    const MorseSettings &e = Engine();
    for (const auto &sound : sounds) {
        starts.push_back(onsets[at]);
        at += static_cast<std::size_t>(bench::Elements(sound.first));
        patternTimes.push_back(TMorse::MakePattern(sound.first));
    }
    const double perMs = rate / 1000.0;
    for (std::size_t k = 0; k + 1 < sounds.size(); ++k) {
        const ScheduledPause intended =
            PauseAfter(0, 0, patternTimes[k], static_cast<uint16_t>(sounds[k].second), e.DotLen, e.Spacing);
        const double measured = static_cast<double>(starts[k + 1] - starts[k]) / perMs;
        result.errorsMs.push_back(std::abs(measured - intended.IntervalMs));
        if (verbose && result.errorsMs.back() > 0.05)
            std::fprintf(stderr, "gap %zu after %s: intended %d ms, measured %.3f ms\n", k,
                         QString::fromStdU32String(sounds[k].first).toStdString().c_str(),
                         intended.IntervalMs, measured);
    }
    // The shown figure counts the characters started over the time from the first group
    // character to the end of the last counted one's buffer (its closing dot included).
    if (result.shownAfter > 0) {
        const std::size_t first = c.timer ? 0 : 4;
        const std::size_t last = first + static_cast<std::size_t>(result.shownAfter) - 1;
        const double spanMs = static_cast<double>(starts[last] - starts[first]) / perMs +
                              static_cast<double>(patternTimes[last]);
        result.measuredSpeed = result.shownAfter * 60000.0 / spanMs;
    }
    return result;
}

} // namespace

int main(int argc, char **argv) {
    if (bench::RunLoadWorker(argc, argv))
        return 0;
    bench::CaseOptions options;
    std::filesystem::path dir = bench::WorkDir("zorv-run-timing");
    int stallMs = 0;
    BandConditions band; // off
    for (int i = 1; i < argc; ++i) {
        if (bench::TakeCaseOption(options, argc, argv, i))
            continue;
        if (std::string(argv[i]) == "--keep" && i + 1 < argc) {
            dir = argv[++i];
        } else if (std::string(argv[i]) == "--stall" && i + 1 < argc) {
            stallMs = std::max(0, std::atoi(argv[++i]));
        } else if (std::string(argv[i]) == "--band" && i + 1 < argc) {
            band.On = true;
            band.SnrDb = std::atof(argv[++i]);
            band.BandwidthHz = 500;
            if (!InRange(SnrRange, band.SnrDb)) {
                std::cerr << "--band: the SNR lies in " << SnrRange.Min << " … " << SnrRange.Max << " dB\n";
                return 2;
            }
        } else {
            std::cerr
                << "usage: run_timing [--speeds 30,60,120,200] [--spacings 10,20] [--groups N] [--load N] "
                   "[--cpus K] [--stall MS] [--band SNR] [--verbose] [--keep DIR]\n";
            return 2;
        }
    }
    [[maybe_unused]] const auto &[speeds, spacings, groups, verbose, load, cpus] = options;
    const std::string loadWords = bench::PrepareMeasurement(options);
    QApplication app(argc, argv);
    bench::ReportToStandardError();
    std::filesystem::create_directories(dir);
    std::printf("exercise-4 runs of %d groups through the main window, SDL disk driver, program clock, %s%s%s\n",
                groups, loadWords.c_str(),
                stallMs > 0 ? (", the GUI thread held " + std::to_string(stallMs) + " ms halfway").c_str() : "",
                band.On ? (", band noise at " + std::to_string(static_cast<int>(band.SnrDb)) + " dB SNR in 500 Hz").c_str()
                        : "");
    std::printf("%4s %4s %6s %5s %9s %9s %9s %7s %9s %7s %6s %5s %7s\n", "cpm", "sp", "timer", "gaps", "median",
                "p95", "max", "shown", "measured", "diff", "cpu", "load", "floor");
    bool ok = true;
    for (int speed : speeds)
        for (int spacing : spacings)
            for (bool timer : {true, false}) {
                Result r;
                {
                    const bench::LoadGenerator generator(load, dir);
                    r = RunCase(Case{speed, spacing, timer}, groups, dir, verbose, stallMs, band);
                    r.load = bench::LoadAverage();
                }
                if (!r.ok) {
                    std::printf("%4d %4d %6s  %s\n", speed, spacing, timer ? "on" : "off", r.problem.c_str());
                    ok = false;
                    continue;
                }
                const double diff =
                    r.measuredSpeed > 0 ? (r.shownSpeed - r.measuredSpeed) / r.measuredSpeed * 100.0 : 0.0;
                std::printf("%4d %4d %6s %5zu %s %7d %9.2f %6.2f%% %5.2f%% %5.1f %5.0fdB\n", speed, spacing,
                            timer ? "on" : "off", r.errorsMs.size(), bench::ErrorFigures(r.errorsMs).c_str(),
                            r.shownSpeed, r.measuredSpeed, diff, r.cpuPercent, r.load, r.floorDb);
                std::fflush(stdout);
            }
    return ok ? 0 : 1;
}
