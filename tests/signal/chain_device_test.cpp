// SPDX-License-Identifier: GPL-3.0-or-later
// The band at the devices: off, every sample is the converted buffers' own, where they were placed;
// on, the band sounds through the gaps and the wanted signal keeps its placement to the sample.
// Through the memory device's rendering and through SDL's disk driver, whose file is the output.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <mutex>
#include <optional>
#include <string>

#include "channel_fixture.h"
#include "signal/chain_mix.h"
#include "signal/memory_audio_device.h"
#include "signal/sample_conversion.h"
#include "signal/sdl_audio_device.h"
#include "signal/steady_tick.h"
#include "temp_dir.h"

namespace zorv {
namespace {

using namespace std::chrono_literals;

// A sound of the engine: "PARIS" in sine tones.
std::vector<uint8_t> Paris(MorseSettings &engine) {
    test::SetSound(engine, 200, 30, 20, 4, true);
    MakeElements(engine);
    MakePattern(engine, std::string(".--. .- .-. .. ..."));
    return std::vector<uint8_t>(engine.PatternBuf.begin(), engine.PatternBuf.begin() + engine.WaveLen);
}

std::vector<int16_t> Converted(const std::vector<uint8_t> &sound, int rate) {
    std::vector<int16_t> out;
    std::string error;
    EXPECT_TRUE(ConvertForDevice(ToneFormat, sound, rate, out, error)) << error;
    return out;
}

BandConditions Noisy(bool on) {
    BandConditions band;
    band.On = on;
    band.SnrDb = 30;
    band.BandwidthHz = 400;
    band.QsbDepthDb = 6;
    band.QsbRateHz = 1;
    band.QrnPerSecond = 3;
    band.QrnLevelDb = -20;
    band.Seed = 99;
    return band;
}

// Three sounds: at 0, at 400 ms, and one written at once after it, which follows it directly.
void PlayThree(MemoryAudioDevice &device, const std::vector<uint8_t> &sound) {
    ASSERT_EQ(device.Open(ToneFormat), WAVE_OK);
    for (const double tick : {0.0, 400.0, 400.0}) {
        ASSERT_EQ(device.Prepare(sound), WAVE_OK);
        ASSERT_EQ(device.Write(tick, nullptr), WAVE_OK);
    }
}

uint64_t StartFrame(const MemoryAudioDevice::Played &played, int rate) {
    return static_cast<uint64_t>(std::nearbyint(played.StartTick * rate / 1000.0));
}

TEST(BandAtTheMemoryDevice, OffEverySampleIsTheBuffersOwnWhereTheyArePlaced) {
    MorseSettings engine;
    const std::vector<uint8_t> sound = Paris(engine);
    for (const int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const std::vector<int16_t> converted = Converted(sound, rate);
        MemoryAudioDevice never, off;
        off.SetBandConditions(Noisy(false), WantedTone(engine));
        PlayThree(never, sound);
        PlayThree(off, sound);
        std::string error;
        const uint64_t frames = static_cast<uint64_t>(rate) * 4;
        const std::vector<int16_t> out = never.RenderOutput(rate, frames, error);
        ASSERT_EQ(out.size(), frames) << error;
        EXPECT_EQ(off.RenderOutput(rate, frames, error), out);
        std::vector<int16_t> expected(frames, 0);
        for (const auto &played : never.History()) {
            ASSERT_LE(StartFrame(played, rate) + converted.size(), frames);
            std::copy(converted.begin(), converted.end(), expected.begin() + StartFrame(played, rate));
        }
        EXPECT_EQ(out, expected);
    }
}

TEST(BandAtTheMemoryDevice, OnTheBandFillsTheGapsAndTheWantedSignalKeepsItsPlace) {
    MorseSettings engine;
    const std::vector<uint8_t> sound = Paris(engine);
    const int rate = 48000;
    const uint64_t frames = rate * 4;
    MemoryAudioDevice played, empty;
    for (MemoryAudioDevice *device : {&played, &empty})
        device->SetBandConditions(Noisy(true), WantedTone(engine));
    PlayThree(played, sound);
    std::string error;
    const std::vector<int16_t> out = played.RenderOutput(rate, frames, error);
    const std::vector<int16_t> band = empty.RenderOutput(rate, frames, error);
    ASSERT_EQ(out.size(), frames) << error;
    // The band alone is the same in both (one seed); what is left is the wanted signal, faded, at
    // its frames to the sample.
    SignalChain chain;
    chain.Configure(Noisy(true), WantedTone(engine), rate);
    const std::vector<int16_t> converted = Converted(sound, rate);
    std::vector<int16_t> wanted(frames, 0);
    for (const auto &p : played.History()) {
        ASSERT_LE(StartFrame(p, rate) + converted.size(), frames);
        std::copy(converted.begin(), converted.end(), wanted.begin() + StartFrame(p, rate));
    }
    int worst = 0;
    double gapPower = 0;
    std::size_t gapFrames = 0;
    for (uint64_t i = 0; i < frames; ++i) {
        const int difference = out[i] - band[i];
        const double expected = wanted[i] * chain.MixGain();
        if (wanted[i] == 0) {
            worst = std::max(worst, std::abs(difference));
            gapPower += static_cast<double>(band[i]) * band[i];
            ++gapFrames;
        } else {
            // Faded by no more than the fade's depth, never raised.
            const double gain = difference / expected;
            if (std::abs(expected) > 3000) {
                EXPECT_GE(gain, std::pow(10.0, -6 / 20.0) - 0.01) << i;
                EXPECT_LE(gain, 1.01) << i;
            }
        }
    }
    EXPECT_LE(worst, 1) << "nothing of the wanted signal outside its frames";
    EXPECT_GT(std::sqrt(gapPower / gapFrames), 100) << "the gaps are not silent";
}

// The level the noise is set against is the engine's tone as the device plays it: the RMS of a
// long dash, converted to the device rate, within 0.2 dB for either shape at the lowest, the
// default and the highest tone (the square loses its harmonics above the source's half rate).
TEST(BandAtTheMemoryDevice, TheWantedLevelIsTheEnginesToneAtTheDevice) {
    for (const bool sine : {true, false})
        for (const int32_t period : {38, 23, 8}) {
            SCOPED_TRACE(testing::Message() << (sine ? "sine" : "square") << ", period " << period);
            MorseSettings engine;
            test::SetSound(engine, 30, 45, period, 4, sine);
            MakeElements(engine);
            MakePattern(engine, std::string("-"));
            const std::vector<uint8_t> dash(engine.PatternBuf.begin(), engine.PatternBuf.begin() + engine.WaveLen);
            const std::vector<int16_t> converted = Converted(dash, 48000);
            // The middle half of the dash, away from its edges.
            const std::size_t from = converted.size() / 4, to = converted.size() / 2;
            double power = 0;
            for (std::size_t i = from; i < to; ++i)
                power += (converted[i] / 32768.0) * (converted[i] / 32768.0);
            const double rms = std::sqrt(power / static_cast<double>(to - from));
            EXPECT_NEAR(20 * std::log10(rms / WantedTone(engine).KeyDownRms), 0, 0.2);
        }
}

using BandAtTheChannel = test::ChannelTest;

// The channel hands the band on with the engine's tone, and again at each open, so a tone changed
// meanwhile keeps its noise at the set SNR; off is handed on too, and the band is forgotten with it.
TEST_F(BandAtTheChannel, HandsTheBandOnWithTheEnginesToneAtEachOpen) {
    MorseSettings &e = Engine();
    test::SetSound(60, 30, 23, 4, true);
    SetWaveBandConditions(Noisy(true));
    EXPECT_EQ(device_->Band(), Noisy(true));
    EXPECT_NEAR(device_->Wanted().PitchHz, 11025.0 / 23, 1e-9);
    EXPECT_NEAR(device_->Wanted().KeyDownRms, 127.0 / 128 * DeviceGain / std::sqrt(2.0), 1e-9);
    test::SetSound(60, 30, 10, 4, false);
    ASSERT_TRUE(PlayTones("."));
    EXPECT_NEAR(device_->Wanted().PitchHz, 1102.5, 1e-9);
    EXPECT_NEAR(device_->Wanted().KeyDownRms, 120.0 / 128 * DeviceGain, 1e-9);
    e.WaveOpen = TMorse::StopAndClose();
    SetWaveBandConditions(Noisy(false));
    EXPECT_FALSE(device_->Band().On);
    EXPECT_FALSE(WaveBandConditions().On);
}

class BandAtTheDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *driver = std::getenv("SDL_AUDIODRIVER");
        saved_ = driver ? std::optional<std::string>(driver) : std::nullopt;
        setenv("SDL_AUDIODRIVER", "disk", 1);
    }
    void TearDown() override {
        unsetenv("SDL_DISKAUDIOFILE");
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    std::optional<std::string> saved_;

    struct Output {
        std::vector<int16_t> samples;
        std::vector<SdlAudioDevice::Placed> placed;
    };
    // Plays the sound twice, the second 300 ms after the first one's end, and returns the file.
    Output Play(const std::vector<uint8_t> &sound, const std::optional<BandConditions> &band,
                const WantedSignal &wanted) {
        test::TempDir dir;
        setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        Output output;
        {
            SdlAudioDevice device;
            EXPECT_TRUE(device.Start());
            EXPECT_EQ(device.DriverName(), "disk");
            if (band)
                device.SetBandConditions(*band, wanted);
            EXPECT_EQ(device.Open(ToneFormat), WAVE_OK);
            std::mutex mutex;
            std::condition_variable cv;
            std::vector<double> ends;
            const auto done = [&](double end) {
                std::lock_guard lock(mutex);
                ends.push_back(end);
                cv.notify_all();
            };
            EXPECT_EQ(device.Prepare(sound), WAVE_OK);
            EXPECT_EQ(device.Write(ProgramTickCount(), done), WAVE_OK);
            std::unique_lock lock(mutex);
            EXPECT_TRUE(cv.wait_for(lock, 3s, [&] { return ends.size() == 1; }));
            const double next = ends[0] + 300;
            lock.unlock();
            // Handed again as the channel does at each open: the band plays on, not started over.
            if (band)
                device.SetBandConditions(*band, wanted);
            EXPECT_EQ(device.Prepare(sound), WAVE_OK);
            EXPECT_EQ(device.Write(next, done), WAVE_OK);
            lock.lock();
            EXPECT_TRUE(cv.wait_for(lock, 3s, [&] { return ends.size() == 2; }));
            lock.unlock();
            std::this_thread::sleep_for(100ms); // the band after the last sound
            EXPECT_EQ(device.Close(), WAVE_OK);
            if (band && band->On)
                std::this_thread::sleep_for(60ms); // the band's fade after the close, then silence
            output.placed = device.Placements();
        }
        const std::string raw = dir.read("out.raw");
        output.samples.resize(raw.size() / 2);
        std::memcpy(output.samples.data(), raw.data(), output.samples.size() * 2);
        return output;
    }
};

// What the disk's file holds made offline: the buffers at their placements and the band of Noisy
// around them, fading in with the period at bandStart and out with the one at close (a period is
// 441 frames at 44100 Hz, the fade as long), silent after it.
std::vector<int16_t> BandAround(std::size_t frames, const std::vector<int16_t> &converted,
                                const std::vector<SdlAudioDevice::Placed> &placed, const WantedSignal &wanted,
                                uint64_t bandStart, uint64_t close) {
    std::vector<int16_t> expected(frames, 0);
    for (const auto &p : placed)
        std::copy(converted.begin(), converted.end(), expected.begin() + static_cast<std::ptrdiff_t>(p.StartFrame));
    SignalChain chain;
    chain.Configure(Noisy(true), wanted, 44100);
    EXPECT_EQ(chain.BandFadeFrames(), 441u);
    chain.SilenceBand();
    chain.FadeBand(true, bandStart);
    std::vector<float> scratch(441);
    AddBand(chain, std::span<int16_t>(expected).subspan(bandStart, close - bandStart), bandStart, scratch);
    chain.FadeBand(false, close);
    AddBand(chain, std::span<int16_t>(expected).subspan(close, 441), close, scratch);
    return expected;
}

// Band conditions turned off while the channel is open: the band fades out from the next period
// as at a close, rather than stopping at a step, and stays silent while the channel stays open.
TEST_F(BandAtTheDisk, TurnedOffWhileTheChannelIsOpenTheBandFadesOut) {
    MorseSettings engine;
    const std::vector<uint8_t> sound = Paris(engine);
    const std::vector<int16_t> converted = Converted(sound, 44100);
    test::TempDir dir;
    setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    std::vector<SdlAudioDevice::Placed> placed;
    {
        SdlAudioDevice device;
        ASSERT_TRUE(device.Start());
        device.SetBandConditions(Noisy(true), WantedTone(engine));
        ASSERT_EQ(device.Open(ToneFormat), WAVE_OK);
        std::mutex mutex;
        std::condition_variable cv;
        bool ended = false;
        EXPECT_EQ(device.Prepare(sound), WAVE_OK);
        EXPECT_EQ(device.Write(ProgramTickCount(),
                               [&](double) {
                                   std::lock_guard lock(mutex);
                                   ended = true;
                                   cv.notify_all();
                               }),
                  WAVE_OK);
        std::unique_lock lock(mutex);
        EXPECT_TRUE(cv.wait_for(lock, 3s, [&] { return ended; }));
        lock.unlock();
        std::this_thread::sleep_for(100ms); // the band after the sound
        device.SetBandConditions(Noisy(false), WantedTone(engine));
        std::this_thread::sleep_for(200ms); // the channel still open
        EXPECT_EQ(device.Close(), WAVE_OK);
        placed = device.Placements();
    }
    const std::string raw = dir.read("out.raw");
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    ASSERT_EQ(placed.size(), 1u);
    const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t v) { return v != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](int16_t v) { return v != 0; });
    ASSERT_NE(first, samples.end());
    const uint64_t bandStart = static_cast<uint64_t>(first - samples.begin()) / 441 * 441;
    const uint64_t off = static_cast<uint64_t>(samples.rend() - last - 1) / 441 * 441;
    ASSERT_GT(off, placed[0].StartFrame + converted.size()) << "the band went on after the sound";
    EXPECT_GT(samples.size() - off, 44100u / 10) << "the band ended when turned off, not at the close";
    const std::vector<int16_t> expected =
        BandAround(samples.size(), converted, placed, WantedTone(engine), bandStart, off);
    int worst = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        worst = std::max(worst, std::abs(samples[i] - expected[i]));
    EXPECT_LE(worst, 1) << "the band's last period fades along the raised cosine";
}

TEST_F(BandAtTheDisk, OffTheFileIsTheConvertedBuffersAtTheirPlacements) {
    MorseSettings engine;
    const std::vector<uint8_t> sound = Paris(engine);
    const std::vector<int16_t> converted = Converted(sound, 44100);
    for (const bool setOff : {false, true}) {
        SCOPED_TRACE(setOff ? "band conditions set off" : "never set");
        const Output output = Play(sound, setOff ? std::optional(Noisy(false)) : std::nullopt, WantedTone(engine));
        ASSERT_EQ(output.placed.size(), 2u);
        std::vector<int16_t> expected(output.samples.size(), 0);
        for (const auto &p : output.placed) {
            ASSERT_LE(p.StartFrame + converted.size(), expected.size());
            std::copy(converted.begin(), converted.end(), expected.begin() + static_cast<std::ptrdiff_t>(p.StartFrame));
        }
        EXPECT_EQ(output.samples, expected);
    }
}

TEST_F(BandAtTheDisk, OnTheFileIsTheChainAroundTheBuffersAtTheirPlacements) {
    MorseSettings engine;
    const std::vector<uint8_t> sound = Paris(engine);
    const std::vector<int16_t> converted = Converted(sound, 44100);
    const Output output = Play(sound, Noisy(true), WantedTone(engine));
    ASSERT_EQ(output.placed.size(), 2u);
    // The band fades in with the first period after the open and out with the first after the
    // close (a period is 441 frames, the fade as long).
    const auto first = std::find_if(output.samples.begin(), output.samples.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(first, output.samples.end());
    const uint64_t bandStart = static_cast<uint64_t>(first - output.samples.begin()) / 441 * 441;
    const auto last = std::find_if(output.samples.rbegin(), output.samples.rend(), [](int16_t s) { return s != 0; });
    const uint64_t close = static_cast<uint64_t>(output.samples.rend() - last - 1) / 441 * 441;
    ASSERT_GT(close, output.placed[1].StartFrame + converted.size()) << "the band goes on after the sound";
    ASSERT_LE(close + 441, output.samples.size());
    // The same made offline: the buffers at their placements, the chain around them from there.
    const std::vector<int16_t> expected =
        BandAround(output.samples.size(), converted, output.placed, WantedTone(engine), bandStart, close);
    int worst = 0;
    uint64_t worstAt = 0;
    for (uint64_t i = 0; i < expected.size(); ++i)
        if (std::abs(output.samples[i] - expected[i]) > worst) {
            worst = std::abs(output.samples[i] - expected[i]);
            worstAt = i;
        }
    EXPECT_LE(worst, 1) << "at frame " << worstAt << ", the band from " << bandStart << " to " << close
                        << " and its fade, the sounds at " << output.placed[0].StartFrame << " and "
                        << output.placed[1].StartFrame;
    // The gap between the sounds is the band, not silence; and no step at the open or the close
    // is larger than the band's own steps there.
    double gap = 0;
    int gapStep = 0;
    const uint64_t gapFrom = output.placed[0].StartFrame + converted.size(), gapTo = output.placed[1].StartFrame;
    for (uint64_t i = gapFrom; i < gapTo; ++i) {
        gap += static_cast<double>(output.samples[i]) * output.samples[i];
        gapStep = std::max(gapStep, std::abs(output.samples[i + 1] - output.samples[i]));
    }
    EXPECT_GT(std::sqrt(gap / static_cast<double>(gapTo - gapFrom)), 100);
    for (const uint64_t edge : {bandStart, close + 441}) {
        int step = 0;
        for (uint64_t i = edge - 441; i < edge + 441 && i + 1 < output.samples.size(); ++i)
            step = std::max(step, std::abs(output.samples[i + 1] - output.samples[i]));
        EXPECT_LE(step, gapStep) << "at frame " << edge;
    }
}

// The band alone, the channel open over the rendering: it rises from nothing at the start and
// falls to nothing at the end along the fade, with no step larger than the noise's own, and a
// longer rendering is the same up to where the shorter one's fade begins.
TEST(BandAtTheMemoryDevice, TheBandFadesInAtTheOpenAndOutAtTheClose) {
    MorseSettings engine;
    BandConditions band;
    band.On = true;
    band.SnrDb = 0;
    band.Seed = 7;
    const int rate = 48000;
    const uint64_t fade = rate / 100;
    MemoryAudioDevice device;
    device.SetBandConditions(band, WantedTone(engine));
    std::string error;
    const std::vector<int16_t> out = device.RenderOutput(rate, rate / 2, error);
    const std::vector<int16_t> longer = device.RenderOutput(rate, rate, error);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(rate / 2)) << error;
    ASSERT_EQ(longer.size(), static_cast<std::size_t>(rate)) << error;
    EXPECT_TRUE(std::equal(out.begin(), out.end() - fade, longer.begin()));
    const auto stepIn = [&](std::size_t from, std::size_t to) {
        int step = 0;
        for (std::size_t i = from; i + 1 < to; ++i)
            step = std::max(step, std::abs(out[i + 1] - out[i]));
        return step;
    };
    const int own = stepIn(fade, out.size() - fade);
    EXPECT_GT(own, 50) << "the band sounds";
    EXPECT_EQ(out.front(), 0);
    EXPECT_LE(std::abs(out.back()), 1);
    EXPECT_LE(std::abs(out.front()) + stepIn(0, fade + 1), own);
    EXPECT_LE(stepIn(out.size() - fade - 1, out.size()) + std::abs(out.back()), own);
    // Halfway through the fade out the band is at half its level: far from full, far from gone.
    double steady = 0, half = 0;
    for (std::size_t i = 0; i < fade / 10; ++i) {
        steady += static_cast<double>(out[out.size() - 2 * fade + i]) * out[out.size() - 2 * fade + i];
        half += static_cast<double>(out[out.size() - fade / 2 - fade / 20 + i]) *
                out[out.size() - fade / 2 - fade / 20 + i];
    }
    EXPECT_GT(half, steady * 0.05);
    EXPECT_LT(half, steady * 0.6);
}

} // namespace
} // namespace zorv
