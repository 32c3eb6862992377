// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "signal/memory_audio_device.h"
#include "signal/morse.h"
#include "signal/sdl_audio_device.h"
#include "signal/steady_tick.h"
#include "signal/wav_file.h"
#include "temp_dir.h"
#include "training/clock.h"
#include "training/phase_timer.h"
#include "training/wave_bridge.h"

namespace zorv {
namespace {

TEST(WaveBridge, DeliversTheEndOnTheGuiThreadNeverInsideThePost) {
    int calls = 0;
    QThread *calledOn = nullptr;
    std::vector<double> ends;
    WaveBridge bridge([&](double endTick) {
        ++calls;
        ends.push_back(endTick);
        calledOn = QThread::currentThread();
    });
    bridge.PostWaveDone(100.25);
    EXPECT_EQ(calls, 0);
    std::thread audio([&] { bridge.PostWaveDone(200.5); });
    audio.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ends, (std::vector<double>{100.25, 200.5})); // each end with its moment
    EXPECT_EQ(calledOn, QCoreApplication::instance()->thread());
}

TEST(WaveBridge, AnEndDroppedBeforeDeliveryNeverArrives) {
    int calls = 0;
    WaveBridge bridge([&](double) { ++calls; });
    bridge.PostWaveDone(1);
    bridge.DropPendingWaveDone();
    bridge.PostWaveDone(2); // posted after the drop: delivered
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, 1);
}

// The engine's state is one per process: each test here starts from the default sound.
class EngineReset : public ::testing::Test {
  protected:
    static void DefaultSound() { Engine().RestoreDefaultSettings(); }
    void SetUp() override { DefaultSound(); }
    void TearDown() override {
        ReleaseAudioDevice();
        SetWaveErrorReporter({});
        SetWaveTickSource({});
        Engine().WaveOpen = false;
        DefaultSound();
        MakeElements();
    }
};

// The real device on SDL's dummy driver: a tone and a recording, each ending in a WaveDone call
// on the GUI thread.
TEST_F(EngineReset, TonesAndRecordingsPlayThroughSdlAndEndOnTheGuiThread) {
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    const std::optional<std::string> saved = driver ? std::optional<std::string>(driver) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> messages;
    SetWaveErrorReporter([&](const std::string &text) { messages.push_back(text); });
    SetAudioDevice(std::make_unique<SdlAudioDevice>());

    QEventLoop loop;
    int done = 0;
    QThread *calledOn = nullptr;
    WaveBridge bridge([&](double) {
        ++done;
        calledOn = QThread::currentThread();
        Engine().WaveOpen = TMorse::StopAndClose();
        loop.quit();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);

    MorseSettings &e = Engine();
    e.Speed = 200;
    MakeElements();
    e.WaveOpen = TMorse::OpenForTones(bridge);
    ASSERT_TRUE(e.WaveOpen);
    const int32_t ms = TMorse::MakePattern(".-");
    ASSERT_TRUE(TMorse::PrepareTones());
    const double start = ProgramMs();
    ASSERT_TRUE(TMorse::WriteOut());
    loop.exec();
    ASSERT_EQ(done, 1);
    EXPECT_GE(ProgramMs() - start, ms - 10.0);
    EXPECT_EQ(calledOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(e.WaveOpen);

    test::TempDir dir;
    const auto header = MakeWavHeader(ToneFormat, 1103);
    dir.write("m.wav", std::string(header.begin(), header.end()) + std::string(1103, '\xC0'));
    ASSERT_TRUE(TMorse::LoadWav((dir / "m.wav").string()));
    e.WaveOpen = TMorse::OpenForWav(bridge); // 36750 samples per second at speed 200
    ASSERT_TRUE(e.WaveOpen);
    ASSERT_TRUE(TMorse::PrepareWav());
    ASSERT_TRUE(TMorse::WriteOut());
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(messages.empty());

    // Closing while a sound plays cuts it off: no end arrives for it.
    e.WaveOpen = TMorse::OpenForTones(bridge);
    TMorse::MakePattern("-----");
    ASSERT_TRUE(TMorse::PrepareTones() && TMorse::WriteOut());
    e.WaveOpen = TMorse::StopAndClose();
    EXPECT_FALSE(e.WaveOpen);
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(done, 2);

    ReleaseAudioDevice();
    if (saved)
        setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A run of group characters on the virtual clock: timer tick, render, play, end of buffer through
// the bridge, pause from the start tick. Half a minute of sending takes no real time.
TEST_F(EngineReset, AGroupRunOnTheVirtualClockKeepsTheNominalPauses) {
    VirtualClock clock(65000); // the 16-bit start ticks wrap during the run
    SetAudioDevice(std::make_unique<MemoryAudioDevice>(clock.Scheduler(), 7));
    SetWaveTickSource([&] { return clock.GetTickCount(); });
    MorseSettings &e = Engine();
    e.Speed = 60;
    MakeElements();

    PhaseTimer timer(clock);
    WaveBridge bridge;
    std::vector<uint32_t> starts;
    uint16_t playStartTick = 0;
    int32_t patternTime = 0;
    int gapUnits = 2;
    int sent = 0;
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        gapUnits = (sent + 1) % 5 == 0 ? 6 : 2;
        ++sent;
        playStartTick = static_cast<uint16_t>(clock.GetTickCount());
        starts.push_back(clock.GetTickCount());
        e.WaveOpen = TMorse::OpenForTones(bridge);
        patternTime = TMorse::MakePattern("-.-");
        ASSERT_TRUE(TMorse::PrepareTones() && TMorse::WriteOut());
    });
    bridge.SetHandler([&](double) {
        e.WaveOpen = TMorse::StopAndClose();
        if (sent == 20)
            return;
        const auto elapsed =
            static_cast<uint16_t>(static_cast<uint16_t>(clock.GetTickCount()) - playStartTick);
        timer.SetInterval(DotMs() * gapUnits + patternTime - elapsed);
        timer.SetEnabled(true);
    });
    timer.SetInterval(1);
    timer.SetEnabled(true);
    clock.RunUntilIdle(60000);

    ASSERT_EQ(starts.size(), 20u);
    // A dot is 99 ms; "-.-" lasts 999 ms with its closing pause: 3 dots between characters (one of
    // them in the buffer), 7 between groups.
    for (std::size_t k = 1; k < starts.size(); ++k)
        EXPECT_EQ(starts[k] - starts[k - 1], k % 5 == 0 ? 999u + 6 * 99 : 999u + 2 * 99) << k;
    EXPECT_FALSE(e.WaveOpen);
}

} // namespace
} // namespace zorv
