// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wave output channel on the in-memory device, with the reported messages and the ends of
// buffers collected.
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "signal/memory_audio_device.h"
#include "signal/wav_file.h"

namespace zorv::test {

struct CountingTarget : WaveDoneTarget {
    int posts = 0;
    int drops = 0;
    double lastEnd = -1;
    void PostWaveDone(double endTick) override {
        ++posts;
        lastEnd = endTick;
    }
    void DropPendingWaveDone() override { ++drops; }
};

class ChannelTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        MakeElements();
        auto device = std::make_unique<MemoryAudioDevice>();
        device_ = device.get();
        SetAudioDevice(std::move(device));
        SetWaveErrorReporter([this](const std::string &text) { messages_.push_back(text); });
    }
    void TearDown() override {
        ReleaseAudioDevice();
        SetWaveErrorReporter({});
        SetWaveTickSource({});
        Engine().WaveResult = 0;
        EngineTest::TearDown();
    }
    // Open, render, prepare and write, as the callers of a rendered pattern do.
    bool PlayTones(const std::string &pattern) {
        MorseSettings &e = Engine();
        e.WaveOpen = TMorse::OpenForTones(target_);
        if (!e.WaveOpen)
            return false;
        MakePattern(pattern);
        return TMorse::PrepareTones() && TMorse::WriteOut();
    }

    MemoryAudioDevice *device_ = nullptr;
    CountingTarget target_;
    std::vector<std::string> messages_;
};

inline std::string WavBytes(const WaveFormat &format, const std::string &data) {
    const auto header = MakeWavHeader(format, static_cast<uint32_t>(data.size()));
    return std::string(header.begin(), header.end()) + data;
}

} // namespace zorv::test
