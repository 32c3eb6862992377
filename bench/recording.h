#pragma once
// What the benchmarks read back from SDL's disk driver: the raw device stream (16-bit signed mono)
// and the onsets of the tone elements in it, plus a percentile of the measured errors.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace zorv::bench {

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

} // namespace zorv::bench
