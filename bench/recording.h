// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks read back from SDL's disk driver: the raw device stream (16-bit signed mono)
// and the onsets of the tone elements in it, plus a percentile of the measured errors, the CPU time
// the process has used, the comma-separated lists of the command lines, and the load a measurement
// may run under (--load N, --cpus K).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "shell/message_box.h"
#include "signal/morse.h"
#include "signal/sdl_audio_device.h"

namespace zorv::bench {

// SDL's disk driver as the channel's device, writing the device stream to `raw`; null when that
// driver did not open.
inline SdlAudioDevice *StartDiskDevice(const std::filesystem::path &raw,
                                       SdlAudioDevice::Options options = {}) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    auto owned = std::make_unique<SdlAudioDevice>(options);
    SdlAudioDevice *device = owned.get();
    SetAudioDevice(std::move(owned));
    return device->Start() && device->DriverName() == "disk" ? device : nullptr;
}

inline std::vector<int16_t> ReadRaw(const std::filesystem::path &raw) {
    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t s = 0;
    while (in.read(reinterpret_cast<char *>(&s), sizeof s))
        samples.push_back(s);
    return samples;
}

// Onsets of the elements in the recording: runs above the threshold, with dips shorter than 2 ms
// (zero crossings of the tone) bridged.
inline constexpr int OnsetThreshold = 6000;
inline std::vector<std::size_t> ElementOnsets(const std::vector<int16_t> &samples, int rate) {
    const int threshold = OnsetThreshold;
    const auto bridge = static_cast<std::size_t>(rate / 500);
    std::vector<std::size_t> onsets;
    bool inside = false;
    std::size_t lastLoud = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < threshold)
            continue;
        if (!inside || i - lastLoud > bridge)
            onsets.push_back(i);
        inside = true;
        lastLoud = i;
    }
    return onsets;
}

// The tone elements of a dot-dash code.
inline std::size_t Elements(const std::u32string &code) {
    return static_cast<std::size_t>(
        std::count_if(code.begin(), code.end(), [](char32_t c) { return c == U'.' || c == U'-'; }));
}

// A settings record at dir/config/CWK.dat for a lesson, an exercise, a speed and a spacing, with
// the default tone and attack and the Russian keyboard; returns its path.
inline std::filesystem::path WriteSettings(const std::filesystem::path &dir, int lesson, int exercise,
                                           int speed, int spacing) {
    std::filesystem::create_directories(dir / "config");
    const std::filesystem::path file = dir / "config" / "CWK.dat";
    std::ofstream settings(file, std::ios::binary);
    for (int v : {lesson, exercise, speed, 23, spacing, 8, 3})
        settings.put(static_cast<char>(v));
    return file;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())) - 1);
    return v[std::min(i, v.size() - 1)];
}

// Seconds of CPU time (user and system) the process has used.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The options the timing measurements share: --speeds 30,60 --spacings 10,20 --groups N --verbose
// --load N --cpus K.
struct CaseOptions {
    std::vector<int> speeds{30, 60, 120, 200};
    std::vector<int> spacings{10, 20};
    int groups = 10;
    bool verbose = false;
    int load = 0; // load processes started for each case
    int cpus = 0; // the measurement and its load share the first K processors; 0: all of them
};

// Device faults and messages (a drill's closing one, a content report) go to standard error, not
// into a box that would wait for a click.
inline void ReportToStandardError() {
    SetWaveErrorReporter(
        [](const std::string &text) { std::fprintf(stderr, "wave output: %s\n", text.c_str()); });
    SetMessageHook(
        [](const QString &text) { std::fprintf(stderr, "message: %s\n", text.toStdString().c_str()); });
}

// A folder of this process's own for a measurement's files, so that two measurements running at
// once do not write into each other's recording.
inline std::filesystem::path WorkDir(const std::string &name) {
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}

// Keeps this process, and every process it starts, on the first `cpus` processors: a many-core
// machine then stands in for a learner's two-core one, where a build competes with the trainer.
inline bool PinToCpus(int cpus) {
    if (cpus <= 0)
        return true;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < cpus && i < CPU_SETSIZE; ++i)
        CPU_SET(i, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// What every timing measurement does before its application starts: keeps to the processors it
// was given and takes the offscreen platform unless another is chosen. Returns the words for its
// header line: the load it runs under.
inline std::string PrepareMeasurement(const CaseOptions &options) {
    if (!PinToCpus(options.cpus))
        std::fprintf(stderr, "cannot keep the measurement on %d processors\n", options.cpus);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return std::to_string(options.load) + " load processes, " +
           (options.cpus > 0 ? std::to_string(options.cpus) + " processors" : "every processor");
}

// Median, p95 and max of the errors, as the measurements print them.
inline std::string ErrorFigures(const std::vector<double> &errorsMs) {
    char text[64];
    std::snprintf(text, sizeof text, "%6.3f ms %6.3f ms %6.3f ms", Percentile(errorsMs, 0.5),
                  Percentile(errorsMs, 0.95),
                  errorsMs.empty() ? 0.0 : *std::max_element(errorsMs.begin(), errorsMs.end()));
    return text;
}

// The system's load average over the last minute.
inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

// Load like a user's parallel build, at normal priority, for as long as the object lives: of the
// processes it starts, each third spins on the CPU, each third starts short-lived processes one
// after another (a compiler driver's way), each third writes and syncs a file over and over. The
// workers are this program started anew (RunLoadWorker), not forks of a process with threads.
class LoadGenerator {
  public:
    LoadGenerator(int processes, const std::filesystem::path &dir) : dir_(dir) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        for (int i = 0; i < processes; ++i) {
            const std::string kind = std::to_string(i % 3);
            const std::string file = (dir / ("load-" + std::to_string(i))).string();
            std::vector<char *> args{const_cast<char *>(self.c_str()), const_cast<char *>("--load-worker"),
                                     const_cast<char *>(kind.c_str()), const_cast<char *>(file.c_str()),
                                     nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args.data(), environ) == 0)
                children_.push_back(pid);
        }
    }
    ~LoadGenerator() {
        for (const pid_t pid : children_)
            kill(pid, SIGKILL);
        for (const pid_t pid : children_)
            waitpid(pid, nullptr, 0);
        for (std::size_t i = 0; i < children_.size(); ++i)
            std::filesystem::remove(dir_ / ("load-" + std::to_string(i)));
    }
    LoadGenerator(const LoadGenerator &) = delete;
    LoadGenerator &operator=(const LoadGenerator &) = delete;

    std::filesystem::path dir_;
    std::vector<pid_t> children_;
};

// A load worker's work, when the program was started as one ("--load-worker KIND FILE"); returns
// false for any other start, and never returns for a worker.
inline bool RunLoadWorker(int argc, char **argv) {
    if (argc != 4 || std::string(argv[1]) != "--load-worker")
        return false;
    const int kind = std::atoi(argv[2]);
    if (kind == 0) {
        volatile uint64_t x = 1;
        for (;;)
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    }
    if (kind == 1) {
        char *const args[] = {const_cast<char *>("/bin/sh"), const_cast<char *>("-c"),
                              const_cast<char *>("i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done"),
                              nullptr};
        for (;;) {
            pid_t child = 0;
            if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, args, environ) == 0)
                waitpid(child, nullptr, 0);
        }
    }
    const std::vector<char> block(1 << 20, 'x');
    for (;;) {
        std::FILE *out = std::fopen(argv[3], "wb");
        if (out == nullptr)
            _exit(1);
        for (int i = 0; i < 16; ++i)
            std::fwrite(block.data(), 1, block.size(), out);
        std::fflush(out);
        fsync(fileno(out));
        std::fclose(out);
    }
}
std::vector<int> IntList(const char *text);

// Takes the option at argv[i] (and its value, moving i on); false when it is none of these.
inline bool TakeCaseOption(CaseOptions &options, int argc, char **argv, int &i) {
    const std::string arg = argv[i];
    if (arg == "--speeds" && i + 1 < argc)
        options.speeds = IntList(argv[++i]);
    else if (arg == "--spacings" && i + 1 < argc)
        options.spacings = IntList(argv[++i]);
    else if (arg == "--groups" && i + 1 < argc)
        options.groups = std::max(1, std::stoi(argv[++i]));
    else if (arg == "--verbose")
        options.verbose = true;
    else if (arg == "--load" && i + 1 < argc)
        options.load = std::max(0, std::stoi(argv[++i]));
    else if (arg == "--cpus" && i + 1 < argc)
        options.cpus = std::max(0, std::stoi(argv[++i]));
    else
        return false;
    return true;
}

// Reads the whole command line into options; false, with the usage printed, when an argument is
// none of them.
inline bool ReadCaseOptions(CaseOptions &options, int argc, char **argv, const char *usage) {
    for (int i = 1; i < argc; ++i)
        if (!TakeCaseOption(options, argc, argv, i)) {
            std::fprintf(stderr, "usage: %s\n", usage);
            return false;
        }
    return true;
}

// "30,60,120" -> {30, 60, 120}.
inline std::vector<int> IntList(const char *text) {
    std::vector<int> values;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');)
        values.push_back(std::stoi(item));
    return values;
}

} // namespace zorv::bench
