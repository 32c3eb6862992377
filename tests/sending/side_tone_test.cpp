// SPDX-License-Identifier: GPL-3.0-or-later
// The side tone as the output plays it: from the device's timeline at its own rate, on a virtual
// clock with the in-memory device, each buffer where the device would start it; and once on the
// real clock through the back end's device for other sounds, SDL's disk driver writing what it
// plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <tuple>

#include "signal/memory_audio_device.h"
#include "signal/sample_conversion.h"
#include "signal/steady_tick.h"
#include "sending/side_tone.h"
#include "temp_dir.h"
#include "training/clock.h"

namespace zorv {
namespace {

class SideToneTest : public ::testing::Test {
  protected:
    SideToneTest() {
        auto owned = std::make_unique<MemoryAudioDevice>(clock.Scheduler());
        device = owned.get();
        tone = std::make_unique<SideTone>(std::move(owned));
    }
    void At(double ms) { clock.Advance(static_cast<uint64_t>(ms) - clock.GetTickCount()); }
    // Key down and up at these ticks, the window's ticks every 10 ms between.
    void Keyed(const std::vector<std::pair<double, double>> &marks) {
        for (const auto &[down, up] : marks) {
            At(down);
            tone->Key(true, down);
            for (double t = down + 10; t < up; t += 10)
                At(t), tone->RunTo(t);
            At(up);
            tone->Key(false, up);
        }
    }
    std::vector<int16_t> Output(double untilMs) {
        std::string error;
        auto out = device->RenderOutput(SideTone::Rate, static_cast<uint64_t>(untilMs * SideTone::Rate / 1000), error);
        EXPECT_EQ(error, "");
        return out;
    }
    static std::size_t Frame(double ms) { return static_cast<std::size_t>(ms * SideTone::Rate / 1000); }

    VirtualClock clock{1000};
    MemoryAudioDevice *device = nullptr;
    std::unique_ptr<SideTone> tone;
};

TEST_F(SideToneTest, SoundsFromTheKeyDownToItsUpWithinAChunkAndNeitherEdgeClicks) {
    // A dot and a dash at 20 wpm.
    Keyed({{1000, 1060}, {1120, 1300}});
    At(2000);
    const std::vector<int16_t> out = Output(2000);
    const auto loud = [&](std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from; i < to && i < out.size(); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(out[i])));
        return peak;
    };
    // The tone's level as the output mixes it (with the mix's headroom).
    const int full = loud(0, out.size());
    ASSERT_GT(full, 5000);
    EXPECT_EQ(loud(0, Frame(1000)), 0) << "nothing before the key went down";
    EXPECT_GT(loud(Frame(1010), Frame(1055)), full * 95 / 100) << "full tone while down";
    // Gone within a chunk and the fall after the key-up.
    const double tail = (SideTone::ChunkFrames + SideTone::RampFrames) * 1000.0 / SideTone::Rate;
    EXPECT_EQ(loud(Frame(1060 + tail + 0.1), Frame(1120)), 0);
    EXPECT_GT(loud(Frame(1130), Frame(1290)), full * 95 / 100);
    EXPECT_EQ(loud(Frame(1300 + tail + 0.1), out.size()), 0);
    // No step between two samples larger than the sine itself makes at full level: no click.
    const double sineStep = 2 * M_PI * SideTone::PitchHz / SideTone::Rate * full;
    int largest = 0;
    for (std::size_t i = 1; i < out.size(); ++i)
        largest = std::max(largest, std::abs(out[i] - out[i - 1]));
    EXPECT_LE(largest, sineStep * 1.05);
    EXPECT_FALSE(device->WithdrawnBuffers().empty()) << "what was queued past each key-up was taken back";
}

// The chain's volume is the side tone's; the band's noise, fading, other stations and static are
// not, and the edges stay as smooth at every level.
TEST_F(SideToneTest, TakesTheBandsVolumeAndNothingOfTheBand) {
    const auto peaks = [&](const BandConditions &conditions, double from) {
        tone->SetBandConditions(conditions);
        Keyed({{from, from + 100}});
        At(from + 400);
        const std::vector<int16_t> out = Output(from + 400);
        int peak = 0, outside = 0, step = 0;
        for (std::size_t i = Frame(from - 200); i < out.size(); ++i) {
            const int a = std::abs(static_cast<int>(out[i]));
            int &largest = i < Frame(from) || i > Frame(from + 120) ? outside : peak;
            largest = std::max(largest, a);
            if (i > 0)
                step = std::max(step, std::abs(out[i] - out[i - 1]));
        }
        return std::tuple{peak, outside, step};
    };
    const auto [full, fullOutside, fullStep] = peaks(BandConditions{}, 1000);
    EXPECT_NEAR(full, SideTone::Peak * DeviceGain * 32768, 40) << "the level every sound has at the device";
    EXPECT_EQ(fullOutside, 0);
    BandConditions band;
    band.On = true;
    band.SnrDb = -10;
    band.QsbDepthDb = 30;
    band.QrmStations = 3;
    band.QrnPerSecond = 5;
    band.VolumeDb = -20;
    const auto [quiet, quietOutside, quietStep] = peaks(band, 2000);
    EXPECT_NEAR(quiet, full / 10.0, full * 0.01) << "at the volume set, unfaded";
    EXPECT_EQ(quietOutside, 0) << "no noise, no station, no crash around the key";
    EXPECT_LE(quietStep, fullStep / 10.0 * 1.05 + 1);
    // Band conditions off: every sound as without them, the side tone too.
    band.On = false;
    EXPECT_NEAR(std::get<0>(peaks(band, 3000)), full, 2);
}

// A driver that opens one output only (SDL's dummy driver, while the trainer's channel holds it)
// takes no side tone: the key goes on silently, and nothing waits for the device.
TEST_F(SideToneTest, ADeviceThatTakesNoMoreLeavesTheSendingSilentAndNothingHangs) {
    device->FailNext(MemoryAudioDevice::Call::Write, WAVE_NODRIVER);
    tone->Key(true, 1000);
    EXPECT_FALSE(tone->Sounding());
    At(1100);
    tone->RunTo(1100);
    tone->Key(false, 1100);
    tone->Key(true, 1200);
    tone->RunTo(1300);
    EXPECT_EQ(device->Queued(), 0u);
    EXPECT_FALSE(device->SoundingNow());
}

TEST_F(SideToneTest, AKeyHeldForMinutesQueuesOnlyALittleAheadAndStopsAtOnceWhenLetGo) {
    tone->Key(true, 1000);
    for (double t = 1010; t < 1000 + 180000; t += 10) {
        At(t);
        tone->RunTo(t);
        ASSERT_LE(device->Queued(), 1 + static_cast<std::size_t>(SideTone::AheadMs * SideTone::Rate / 1000 /
                                                                    SideTone::ChunkFrames) + 2);
    }
    EXPECT_LT(tone->Queued(), 400u) << "what is kept of the chunks does not grow with the hold";
    tone->Release(181000);
    EXPECT_FALSE(tone->Sounding());
    At(182000);
    EXPECT_FALSE(device->SoundingNow());
}

// The real path: the chain, the one conversion to 16 bits, the device's conversion done at once and
// its 3 ms periods, keyed on the real clock with the window's ticks between the edges.
TEST(SideToneAtTheDisk, TwoElementsSoundWholeWithoutAClickAndStopWithTheKey) {
    test::TempDir dir;
    const std::filesystem::path raw = dir.path() / "out.raw";
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    const std::optional<std::string> saved = driver ? std::optional<std::string>(driver) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    std::vector<std::pair<double, double>> keyed; // down and up, in ticks
    {
        SideTone tone;
        tone.Open();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (double lengthMs : {60.0, 180.0}) {
            const double down = ProgramTickCount();
            tone.Key(true, down);
            while (ProgramTickCount() < down + lengthMs) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                tone.RunTo(ProgramTickCount());
            }
            const double up = ProgramTickCount();
            tone.Key(false, up);
            keyed.emplace_back(down, up);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    unsetenv("SDL_DISKAUDIOFILE");
    if (saved)
        setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(raw, std::ios::binary);
    std::vector<int16_t> out;
    for (int16_t sample = 0; in.read(reinterpret_cast<char *>(&sample), sizeof sample);)
        out.push_back(sample);
    ASSERT_GT(out.size(), static_cast<std::size_t>(SideTone::Rate / 2));
    // The stretches of tone: any silence longer than a millisecond parts two.
    std::vector<std::pair<std::size_t, std::size_t>> tones;
    int peak = 0, step = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i > 0)
            step = std::max(step, std::abs(out[i] - out[i - 1]));
        if (std::abs(static_cast<int>(out[i])) <= 30)
            continue;
        if (tones.empty() || i - tones.back().second > static_cast<std::size_t>(SideTone::Rate / 1000))
            tones.emplace_back(i, i);
        tones.back().second = i;
        peak = std::max(peak, std::abs(static_cast<int>(out[i])));
    }
    ASSERT_EQ(tones.size(), 2u) << "each key-down one tone, none broken";
    EXPECT_NEAR(peak, SideTone::Peak * DeviceGain * 32768, 40);
    EXPECT_LE(step, 2 * M_PI * SideTone::PitchHz / SideTone::Rate * peak * 1.05) << "no click";
    for (std::size_t k = 0; k < 2; ++k) {
        const double heardMs = 1000.0 * static_cast<double>(tones[k].second - tones[k].first) / SideTone::Rate;
        const double keyedMs = keyed[k].second - keyed[k].first;
        // Begun a period or two after the key, over a chunk and the fall after it.
        EXPECT_GT(heardMs, keyedMs - 10) << "tone " << k;
        EXPECT_LT(heardMs, keyedMs + 20) << "tone " << k;
    }
    EXPECT_GT(out.size() - tones.back().second, static_cast<std::size_t>(SideTone::Rate / 10)) << "nothing stays on";
}

} // namespace
} // namespace zorv
