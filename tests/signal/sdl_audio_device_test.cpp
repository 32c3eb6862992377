// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL device on SDL's dummy driver, in real time: every test waits at most a second or so.
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "blocking_disk.h"
#include "engine_fixture.h"
#include "signal/sdl_audio_device.h"
#include "signal/steady_tick.h"
#include "temp_dir.h"

namespace zorv {
namespace {

using namespace std::chrono_literals;

template <class Condition> bool WaitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Processor time of the whole process so far.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

struct DoneWaiter {
    std::mutex mutex;
    std::condition_variable cv;
    int count = 0;
    std::vector<double> ends; // the end ticks reported
    AudioDevice::DoneCallback Callback() {
        return [this](double endTick) {
            std::lock_guard lock(mutex);
            ++count;
            ends.push_back(endTick);
            cv.notify_all();
        };
    }
    bool WaitFor(int n, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, limit, [&] { return count >= n; });
    }
};

class SdlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *driver = std::getenv("SDL_AUDIODRIVER");
        saved_ = driver ? std::optional<std::string>(driver) : std::nullopt;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SetWaveErrorReporter([this](const std::string &text) { messages_.push_back(text); });
    }
    void TearDown() override {
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        SetWaveErrorReporter({});
    }
    std::optional<std::string> saved_;
    std::vector<std::string> messages_;
};

TEST_F(SdlDeviceTest, PlaysAToneBufferAndReportsItsEnd) {
    SdlAudioDevice device;
    ASSERT_TRUE(device.Start());
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_EQ(device.DeviceRate(), 44100);
    ASSERT_EQ(device.Open(ToneFormat), WAVE_OK);
    const std::vector<uint8_t> tone(1103, 200); // 100 ms
    ASSERT_EQ(device.Prepare(tone), WAVE_OK);
    DoneWaiter waiter;
    const double start = SteadyMs();
    const uint32_t tick = ProgramTickCount();
    ASSERT_EQ(device.Write(tick, waiter.Callback()), WAVE_OK);
    // The written buffer is the device's: a second write needs a buffer of its own.
    EXPECT_EQ(device.Write(tick, waiter.Callback()), WAVE_UNPREPARED);
    ASSERT_TRUE(waiter.WaitFor(1, 2000ms));
    EXPECT_GE(SteadyMs() - start, 90.0);
    EXPECT_FALSE(device.Playing());
    const auto placed = device.Placements();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].Frames, 4412u); // 1103 samples at 11025 Hz resampled to 44100 Hz
    EXPECT_EQ(device.Close(), WAVE_OK);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SdlDeviceTest, ResetCutsTheBufferWithoutItsEnd) {
    SdlAudioDevice device;
    ASSERT_EQ(device.Open(ToneFormat), WAVE_OK);
    ASSERT_EQ(device.Prepare(std::vector<uint8_t>(11025, 200)), WAVE_OK); // one second
    DoneWaiter waiter;
    ASSERT_EQ(device.Write(ProgramTickCount(), waiter.Callback()), WAVE_OK);
    EXPECT_EQ(device.Unprepare(), WAVE_OK); // nothing is left prepared: the buffer is the queue's
    EXPECT_EQ(device.Close(), WAVE_STILLPLAYING);
    EXPECT_EQ(device.Reset(), WAVE_OK);
    EXPECT_FALSE(waiter.WaitFor(1, 100ms));
    EXPECT_EQ(device.Unprepare(), WAVE_OK);
    EXPECT_EQ(device.Close(), WAVE_OK);
}

TEST_F(SdlDeviceTest, RefusesFormatsItCannotPlay) {
    SdlAudioDevice device;
    EXPECT_EQ(device.Open(WaveFormat{3, 1, 11025, 44100, 4, 32}), WAVE_BADFORMAT);
    EXPECT_EQ(device.Open(WaveFormat{1, 1, 0, 0, 1, 8}), WAVE_BADFORMAT);
    EXPECT_EQ(device.Prepare(std::vector<uint8_t>(10)), WAVE_INVALHANDLE);
    // A recording at speed 30 and 200 opens at 5512 and 36750 samples per second.
    EXPECT_EQ(device.Open(WaveFormat{1, 1, 5512, 11025, 1, 8}), WAVE_OK);
    EXPECT_EQ(device.Open(WaveFormat{1, 2, 36750, 44100, 4, 16}), WAVE_OK);
    ASSERT_EQ(device.Prepare(std::vector<uint8_t>(36750 * 4 / 10 + 3)), WAVE_OK); // partial frame dropped
    DoneWaiter waiter;
    ASSERT_EQ(device.Write(ProgramTickCount(), waiter.Callback()), WAVE_OK);
    EXPECT_NEAR(static_cast<double>(device.Placements()[0].Frames), 4410.0, 2.0);
    EXPECT_TRUE(waiter.WaitFor(1, 2000ms));
}

// A buffer longer than the device takes is refused when it is prepared, before any conversion:
// 25 MB at 1000 Hz would become 2.2 GB at the device.
TEST_F(SdlDeviceTest, RefusesABufferLongerThanItTakes) {
    SdlAudioDevice device;
    ASSERT_EQ(device.Open(WaveFormat{1, 1, 1000, 1000, 1, 8}), WAVE_OK);
    const std::vector<uint8_t> huge(25'000'000, 128);
    EXPECT_EQ(device.Prepare(huge), WAVE_NOMEM);
    EXPECT_EQ(device.Write(ProgramTickCount(), {}), WAVE_UNPREPARED);
    ASSERT_EQ(device.Prepare(std::span<const uint8_t>(huge.data(), MaxBufferMs)), WAVE_OK); // a minute
    EXPECT_EQ(device.Prepare(std::span<const uint8_t>(huge.data(), MaxBufferMs + 1)), WAVE_NOMEM);
    EXPECT_TRUE(messages_.empty());
}

// Two buffers written 150 ticks apart start 150 ms of device samples apart, whatever the moment
// the device happened to fetch its next period and however its driver keeps time.
TEST_F(SdlDeviceTest, PlacesBuffersAtTheirTicks) {
    SdlAudioDevice device;
    ASSERT_TRUE(device.Start());
    ASSERT_EQ(device.Open(ToneFormat), WAVE_OK);
    ASSERT_EQ(device.Prepare(std::vector<uint8_t>(110, 200)), WAVE_OK); // 10 ms
    DoneWaiter waiter;
    std::this_thread::sleep_for(30ms); // the device has run a few periods
    const uint32_t first = ProgramTickCount();
    ASSERT_EQ(device.Write(first, waiter.Callback()), WAVE_OK);
    ASSERT_TRUE(waiter.WaitFor(1, 1000ms));
    while (ProgramTickCount() - first < 150)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(device.Prepare(std::vector<uint8_t>(110, 200)), WAVE_OK);
    ASSERT_EQ(device.Write(first + 150, waiter.Callback()), WAVE_OK);
    ASSERT_TRUE(waiter.WaitFor(2, 1000ms));
    const auto placed = device.Placements();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FALSE(placed[1].Late);
    EXPECT_EQ(placed[1].StartFrame - placed[0].StartFrame, 6615u);
}

// Buffers queued ahead of their moment: the second is written at once, for 150 ms after the
// first's end, and starts exactly there; the ends come with the ticks of the last samples, so a
// delay counted from one lands to the frame. A third, queued for later, is withdrawn unheard.
TEST_F(SdlDeviceTest, BuffersQueuedAheadStartAtTheirTicksAndThoseNotBegunCanBeWithdrawn) {
    SdlAudioDevice device;
    ASSERT_TRUE(device.Start());
    ASSERT_EQ(device.Open(ToneFormat), WAVE_OK);
    DoneWaiter waiter;
    std::this_thread::sleep_for(30ms);
    const double first = ProgramTickCount() + 0.5;
    ASSERT_EQ(device.Prepare(std::vector<uint8_t>(1103, 200)), WAVE_OK); // 100 ms
    ASSERT_EQ(device.Write(first, waiter.Callback()), WAVE_OK);
    ASSERT_EQ(device.Prepare(std::vector<uint8_t>(1103, 60)), WAVE_OK);
    ASSERT_EQ(device.Write(first + 100 + 150, waiter.Callback()), WAVE_OK);
    // Placed before the end of the one queued last, a buffer follows it instead of overlapping.
    ASSERT_EQ(device.Prepare(std::vector<uint8_t>(110, 200)), WAVE_OK);
    ASSERT_EQ(device.Write(first, waiter.Callback()), WAVE_OK);
    ASSERT_EQ(device.Prepare(std::vector<uint8_t>(110, 200)), WAVE_OK);
    ASSERT_EQ(device.Write(first + 5000, waiter.Callback()), WAVE_OK);
    ASSERT_TRUE(waiter.WaitFor(3, 2000ms));
    EXPECT_EQ(device.Withdraw(8), 1); // the others sound, or have
    EXPECT_FALSE(device.Playing());
    EXPECT_FALSE(waiter.WaitFor(4, 100ms));
    const auto placed = device.Placements();
    ASSERT_EQ(placed.size(), 4u);
    ASSERT_FALSE(placed[0].Late);
    EXPECT_FALSE(placed[1].Late);
    EXPECT_EQ(placed[1].StartFrame - placed[0].StartFrame, 11025u); // 250 ms
    EXPECT_EQ(placed[2].StartFrame, placed[1].StartFrame + placed[1].Frames);
    std::lock_guard lock(waiter.mutex);
    EXPECT_NEAR(waiter.ends[0] - first, 4412 / 44.1, 0.03);
    EXPECT_NEAR(waiter.ends[1] - waiter.ends[0], 250, 0.03);
}

// Idle, the device rests: its audio thread fetches no periods (no wake-ups a hundred times a
// second), the program time goes on with the wall clock, and buffers written during the rest start
// at their ticks, as on a device that had played silence all along. A resting device closes at once.
TEST_F(SdlDeviceTest, AnIdleDeviceRestsAndTheNextSoundsStartAtTheirTicks) {
    SdlAudioDevice::Options options;
    options.RestAfterMs = 100;
    options.RaceWindowMs = 50; // the output is cleared of racing after 100 ms
    auto device = std::make_unique<SdlAudioDevice>(options);
    ASSERT_TRUE(device->Start());
    ASSERT_EQ(device->Open(ToneFormat), WAVE_OK);
    ASSERT_TRUE(WaitUntil([&] { return device->Resting(); }, 1000ms));
    const uint64_t fetched = device->FramesFetched();
    const double program = ProgramMs(), wall = SteadyMs();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(device->FramesFetched(), fetched);
    EXPECT_NEAR(ProgramMs() - program, SteadyMs() - wall, 2.0);

    DoneWaiter waiter;
    const double first = ProgramTickCount() + 40.5;
    ASSERT_EQ(device->Prepare(std::vector<uint8_t>(1103, 200)), WAVE_OK); // 100 ms
    ASSERT_EQ(device->Write(first, waiter.Callback()), WAVE_OK);
    ASSERT_EQ(device->Prepare(std::vector<uint8_t>(1103, 60)), WAVE_OK);
    ASSERT_EQ(device->Write(first + 100 + 150, waiter.Callback()), WAVE_OK);
    ASSERT_TRUE(waiter.WaitFor(2, 2000ms));
    EXPECT_FALSE(device->Resting());
    const auto placed = device->Placements();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FALSE(placed[0].Late);
    EXPECT_FALSE(placed[1].Late);
    EXPECT_EQ(placed[1].StartFrame - placed[0].StartFrame, 11025u); // 250 ms
    {
        std::lock_guard lock(waiter.mutex);
        EXPECT_NEAR(waiter.ends[0] - first, 4412 / 44.1, 0.03);
        EXPECT_NEAR(waiter.ends[1] - waiter.ends[0], 250, 0.03);
    }
    ASSERT_TRUE(WaitUntil([&] { return device->Resting(); }, 1000ms));
    const double closing = SteadyMs();
    device.reset();
    EXPECT_LT(SteadyMs() - closing, 500.0);
    EXPECT_TRUE(messages_.empty());
}

// SDL's disk driver writes the output's timeline to its file: it never rests, and the file keeps
// every silence.
TEST_F(SdlDeviceTest, TheDiskDriverNeverRests) {
    test::TempDir dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    SdlAudioDevice::Options options;
    options.RestAfterMs = 50;
    {
        SdlAudioDevice device(options);
        ASSERT_TRUE(device.Start());
        ASSERT_EQ(device.DriverName(), "disk");
        std::this_thread::sleep_for(100ms);
        const uint64_t fetched = device.FramesFetched();
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(device.Resting());
        EXPECT_GT(device.FramesFetched() - fetched, 200u * 44);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_GT(dir.read("out.raw").size(), 300u * 44 * 2);
}

TEST_F(SdlDeviceTest, FallsBackToTheDummyDriverWithOneMessage) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudioDevice device;
        ASSERT_TRUE(device.Start());
        EXPECT_TRUE(device.Start());
        EXPECT_EQ(device.DriverName(), "dummy");
        EXPECT_EQ(device.Open(ToneFormat), WAVE_OK);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find("No sound output could be opened"), std::string::npos);
        EXPECT_NE(messages_[0].find("goes on without sound"), std::string::npos);
        // No real device: the program time is the wall clock's, not the silent driver's slower pace.
        const double program = ProgramMs(), wall = SteadyMs();
        std::this_thread::sleep_for(600ms);
        EXPECT_NEAR(ProgramMs() - program, SteadyMs() - wall, 3.0);
    }
    // The fallback does not outlive its device: the next one tries the chosen driver again.
    SdlAudioDevice next;
    EXPECT_TRUE(next.Start());
    EXPECT_EQ(messages_.size(), 2u);
}

// A sound device that blocks when it is opened (a sound server that takes seconds to answer, or
// never does) holds up neither the start of the output nor the calls of a sound: the sound waits
// for the device and plays once it is there. Releasing the device while its open still blocks does
// not wait for it either.
struct AtomicTarget : WaveDoneTarget {
    std::atomic<int> posts{0};
    void PostWaveDone(double) override { ++posts; }
};

TEST_F(SdlDeviceTest, ABlockingSoundDeviceHoldsUpNothingAndPlaysOnceItOpens) {
    test::TempDir dir;
    test::BlockingDisk disk(dir / "device", 4000ms);
    disk.Use();
    SetAudioDevice(std::make_unique<SdlAudioDevice>());
    AtomicTarget target;
    MorseSettings &e = Engine();
    e.Speed = 200;
    MakeElements();

    const double start = SteadyMs();
    StartAudioOutput();
    e.WaveOpen = TMorse::OpenForTones(target);
    ASSERT_TRUE(e.WaveOpen);
    TMorse::MakePattern(".");
    ASSERT_TRUE(TMorse::PrepareTones());
    ASSERT_TRUE(TMorse::WriteOut());
    EXPECT_LT(SteadyMs() - start, 500.0) << "the calls waited for the device";

    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(disk.Unblocked());
    EXPECT_EQ(target.posts, 0) << "nothing is played before the device is open";
    disk.Unblock();
    EXPECT_TRUE(WaitUntil([&] { return target.posts == 1; }, 3000ms));
    EXPECT_TRUE(disk.Written());
    e.WaveOpen = TMorse::StopAndClose();
    ReleaseAudioDevice();
    EXPECT_TRUE(messages_.empty());
    MakeElements(); // the engine's default sound again
}

TEST_F(SdlDeviceTest, ReleasingADeviceWhoseOpenBlocksDoesNotWaitForIt) {
    test::TempDir dir;
    test::BlockingDisk disk(dir / "device", 4000ms);
    disk.Use();
    SetAudioDevice(std::make_unique<SdlAudioDevice>());
    StartAudioOutput();
    std::this_thread::sleep_for(100ms);
    const double start = SteadyMs();
    ReleaseAudioDevice();
    EXPECT_LT(SteadyMs() - start, 500.0);
    EXPECT_FALSE(disk.Unblocked());
    // Once the open returns, the device is closed by its own helper thread (the pipe waits for it).
    disk.Unblock();
}

// A device that runs faster than real time (SDL's disk driver writing to /dev/null without its
// pauses stands in for ALSA's null device): the program time never runs ahead of the steady clock
// by more than a small bound, and the device is treated as no device at all, with one message:
// the dummy driver in its place, sounds in real time, the processor left idle.
TEST_F(SdlDeviceTest, ADeviceFasterThanRealTimeIsTreatedAsNoDevice) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
        SdlAudioDevice device;
        const double program = ProgramMs(), wall = SteadyMs();
        ASSERT_TRUE(device.Start());
        double ahead = 0;
        while (SteadyMs() - wall < 1500) {
            ahead = std::max(ahead, (ProgramMs() - program) - (SteadyMs() - wall));
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_LE(ahead, 60.0) << "the program time ran ahead of the wall clock";
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find("runs faster than real time"), std::string::npos) << messages_[0];
        EXPECT_EQ(device.DriverName(), "dummy");

        // A sound of 300 ms takes its time again.
        ASSERT_EQ(device.Open(ToneFormat), WAVE_OK);
        ASSERT_EQ(device.Prepare(std::vector<uint8_t>(3308, 200)), WAVE_OK);
        DoneWaiter waiter;
        const double start = SteadyMs();
        ASSERT_EQ(device.Write(ProgramTickCount(), waiter.Callback()), WAVE_OK);
        ASSERT_TRUE(waiter.WaitFor(1, 3000ms));
        EXPECT_GE(SteadyMs() - start, 290.0);

        // The idle device no longer takes a core.
        const double cpu = CpuMs(), idleFrom = SteadyMs();
        std::this_thread::sleep_for(500ms);
        EXPECT_LT(CpuMs() - cpu, 0.2 * (SteadyMs() - idleFrom));
        EXPECT_EQ(messages_.size(), 1u);
    }
    unsetenv("SDL_DISKAUDIODELAY");
    unsetenv("SDL_DISKAUDIOFILE");
}

// The conversion to the device format keeps every sample inside 16 bits: the resampler's overshoot
// at the edges of a square tone used to reach full scale on 13 % of its samples. The wave itself is
// only scaled: at every source sample's own position the device holds that sample times the gain.
struct ToneCase {
    bool sine;
    int32_t tone;
    int32_t attack;
    int32_t speed;
};

class NoClipping : public test::OwnEngineTest, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(NoClipping, NoSampleReachesFullScaleAndTheWaveKeepsItsShape) {
    const ToneCase c = GetParam();
    SetSound(c.speed, 30, c.tone, c.attack, c.sine);
    MakeElements(engine);
    MakePattern(engine, std::string("-.-."));
    const std::vector<uint8_t> tone(engine.PatternBuf.begin(), engine.PatternBuf.begin() + engine.WaveLen);
    std::vector<int16_t> device;
    std::string error;
    ASSERT_TRUE(ConvertForDevice(ToneFormat, tone, 44100, device, error)) << error;
    ASSERT_EQ(device.size(), tone.size() * 4);
    int clipped = 0, peak = 0, worst = 0;
    for (std::size_t i = 0; i < device.size(); ++i) {
        const int magnitude = std::abs(static_cast<int>(device[i]));
        clipped += magnitude >= 32767 ? 1 : 0;
        peak = std::max(peak, magnitude);
        if (i % 4 == 0) {
            const double expected = (tone[i / 4] - 128) * 256.0 * DeviceGain;
            worst = std::max(worst, static_cast<int>(std::lround(std::abs(device[i] - expected))));
        }
    }
    EXPECT_EQ(clipped, 0) << "peak " << peak;
    EXPECT_LE(worst, 64) << "a source sample moved by more than 0.2 % of full scale";
    EXPECT_GT(peak, 20000) << "the tone keeps its level";
}

INSTANTIATE_TEST_SUITE_P(ShapesTonesAttacks, NoClipping,
                         ::testing::Values(ToneCase{false, 8, 1, 30}, ToneCase{false, 8, 13, 200},
                                           ToneCase{false, 38, 1, 200}, ToneCase{false, 38, 13, 30},
                                           ToneCase{false, 23, 4, 100}, ToneCase{true, 8, 1, 30},
                                           ToneCase{true, 8, 13, 200}, ToneCase{true, 38, 1, 200},
                                           ToneCase{true, 38, 13, 30}, ToneCase{true, 11, 1, 47}),
                         [](const auto &info) {
                             const ToneCase &c = info.param;
                             return std::string(c.sine ? "sine" : "square") + "_tone" +
                                    std::to_string(c.tone) + "_attack" + std::to_string(c.attack) + "_speed" +
                                    std::to_string(c.speed);
                         });

// The same through the device's own output: SDL's disk driver writes what the device plays.
TEST_F(SdlDeviceTest, TheHighestSquareToneIsNotClippedAtTheOutput) {
    test::TempDir dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    MorseSettings engine;
    test::SetSound(engine, 200, 30, 8, 1, false);
    MakeElements(engine);
    MakePattern(engine, std::string("-.-"));
    {
        SdlAudioDevice device;
        ASSERT_TRUE(device.Start());
        ASSERT_EQ(device.DriverName(), "disk");
        ASSERT_EQ(device.Open(ToneFormat), WAVE_OK);
        ASSERT_EQ(device.Prepare(std::span<const uint8_t>(engine.PatternBuf.data(), engine.WaveLen)),
                  WAVE_OK);
        DoneWaiter waiter;
        ASSERT_EQ(device.Write(ProgramTickCount(), waiter.Callback()), WAVE_OK);
        ASSERT_TRUE(waiter.WaitFor(1, 3000ms));
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const std::string raw = dir.read("out.raw");
    std::size_t loud = 0, clipped = 0;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const int sample =
            static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8));
        loud += std::abs(sample) > 16000 ? 1 : 0;
        clipped += std::abs(sample) >= 32767 ? 1 : 0;
    }
    EXPECT_GT(loud, 1000u) << "the tone was played";
    EXPECT_EQ(clipped, 0u);
}

} // namespace
} // namespace zorv
