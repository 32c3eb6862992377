// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks read back from SDL's disk driver: the raw device stream (16-bit signed mono)
// and the onsets of the tone elements in it, plus a percentile of the measured errors, the CPU time
// the process has used, and the comma-separated lists of the command lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "signal/morse.h"
#include "signal/sdl_audio_device.h"

namespace zorv::bench {

// SDL's disk driver as the channel's device, writing the device stream to `raw`; null when that
// driver did not open.
inline SdlAudioDevice *StartDiskDevice(const std::filesystem::path &raw, SdlAudioDevice::Options options = {}) {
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
inline std::vector<std::size_t> ElementOnsets(const std::vector<int16_t> &samples, int rate) {
    const int threshold = 6000;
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

// The options the timing measurements share: --speeds 30,60 --spacings 10,20 --groups N --verbose.
struct CaseOptions {
    std::vector<int> speeds{30, 60, 120, 200};
    std::vector<int> spacings{10, 20};
    int groups = 10;
    bool verbose = false;
};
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
    else
        return false;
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
