// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound files read back as a listener's player reads them (libsndfile), and the Morse in them
// measured on the samples: the key's marks found by the envelope, handed to the trainer's own
// decoder as key edges.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "signal/decoder.h"

namespace zorv::test {

struct SoundRead {
    bool ok = false;
    int rate = 0;
    int64_t frames = 0;
    std::vector<float> samples;
    std::string title, album, comment;
};

inline SoundRead ReadSound(const std::filesystem::path &path) {
    SoundRead read;
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return read;
    read.rate = info.samplerate;
    read.frames = info.frames;
    read.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_read_float(file, read.samples.data(), static_cast<sf_count_t>(read.samples.size()));
    read.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)));
    for (auto [tag, text] : {std::pair{SF_STR_TITLE, &read.title}, std::pair{SF_STR_ALBUM, &read.album},
                             std::pair{SF_STR_COMMENT, &read.comment}})
        if (const char *value = sf_get_string(file, tag))
            *text = value;
    sf_close(file);
    read.ok = true;
    return read;
}

// A span of sound [BeginMs, EndMs): the envelope above a share of the peak, gaps shorter than
// bridgeMs filled (a sine's zero crossings, a voice's short stops).
struct Run {
    double BeginMs, EndMs;
    double Ms() const { return EndMs - BeginMs; }
};

inline std::vector<Run> SoundRuns(const std::vector<float> &samples, int rate, double share = 0.25,
                                  double bridgeMs = 3, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, samples.size());
    float peak = 0;
    for (std::size_t i = from; i < to; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    const float threshold = peak * static_cast<float>(share);
    const auto bridge = static_cast<std::size_t>(bridgeMs * rate / 1000);
    std::vector<Run> runs;
    std::size_t begin = 0, lastLoud = 0;
    bool in = false;
    for (std::size_t i = from; i < to; ++i) {
        if (std::fabs(samples[i]) <= threshold)
            continue;
        if (in && i - lastLoud > bridge) {
            runs.push_back({begin * 1000.0 / rate, (lastLoud + 1) * 1000.0 / rate});
            in = false;
        }
        if (!in) {
            begin = i;
            in = true;
        }
        lastLoud = i;
    }
    if (in)
        runs.push_back({begin * 1000.0 / rate, (lastLoud + 1) * 1000.0 / rate});
    return runs;
}

// The Morse of the marks, decoded by the trainer's decoder as if keyed.
inline std::u32string DecodeRuns(const std::vector<Run> &runs, const AlphabetTables &tables, double wpm) {
    Decoder decoder(tables, wpm);
    std::u32string text;
    for (const Run &run : runs) {
        for (const KeyEdge edge : {KeyEdge{run.BeginMs, true}, KeyEdge{run.EndMs, false}}) {
            decoder.Idle(edge.ms);
            decoder.Key(edge);
            text += decoder.TakeText();
        }
    }
    if (!runs.empty())
        decoder.Idle(runs.back().EndMs + 60000);
    return text + decoder.TakeText();
}

} // namespace zorv::test
