// SPDX-License-Identifier: GPL-3.0-or-later
// The sound timeline on the in-memory audio device and a virtual clock: what is queued ahead and
// taken by its step, what is taken back, sounds placed late, and a step held up past the end of
// the sounds queued for it.
#include "training/sound_timeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "signal/memory_audio_device.h"
#include "signal/morse.h"
#include "training/clock.h"

namespace zorv {
namespace {

// The end of each buffer, as the device reports it, handed straight to the timeline.
class EndsToTimeline final : public WaveDoneTarget {
  public:
    SoundTimeline *timeline = nullptr;
    std::vector<TimelineSound> ended;
    void PostWaveDone(double) override { ended.push_back(timeline->Ended()); }
    void DropPendingWaveDone() override {}
};

class SoundTimelineTest : public ::testing::Test {
  protected:
    static constexpr uint32_t LatencyMs = 5;

    SoundTimelineTest() : clock(10000) {
        Engine().RestoreDefaultSettings();
        TMorse::MakeElements();
        auto memory = std::make_unique<MemoryAudioDevice>(clock.Scheduler(), LatencyMs);
        device = memory.get();
        SetAudioDevice(std::move(memory));
        timeline = std::make_unique<SoundTimeline>(target);
        target.timeline = timeline.get();
    }
    ~SoundTimelineTest() override {
        timeline->CutOff();
        timeline.reset();
        ReleaseAudioDevice();
    }

    // An "e" (one dot, about 200 ms at speed 60 with its closing dot) for item `item` at `start`.
    bool HandAhead(int item, double start, bool late = false) {
        TimelineSound sound;
        sound.Phase = RunPhase::Groups;
        sound.Item = item;
        sound.StartTick = start;
        sound.PatternMs = TMorse::MakePattern(U".");
        sound.Ahead = true;
        sound.Late = late;
        return timeline->Hand(SoundTimeline::Source::Tones, sound);
    }
    double Now() const { return clock.GetTickCount(); }

    VirtualClock clock;
    MemoryAudioDevice *device = nullptr;
    EndsToTimeline target;
    std::unique_ptr<SoundTimeline> timeline;
};

TEST_F(SoundTimelineTest, StepsTakeTheirSoundsInOrderAndTheChannelClosesAfterTheLastEnd) {
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(HandAhead(k, Now() + 100 + 500 * k));
    EXPECT_TRUE(Engine().WaveOpen);
    EXPECT_EQ(timeline->Count(), 4u);
    EXPECT_EQ(timeline->AheadCount(), 4u);
    EXPECT_EQ(timeline->FirstAhead()->Item, 0);
    EXPECT_EQ(timeline->LastAhead()->Item, 3);
    for (int k = 0; k < 4; ++k) {
        clock.Advance(100 + 500 * k - (k ? 100 + 500 * (k - 1) : 0));
        const std::optional<TimelineSound> taken = timeline->TakeAhead();
        ASSERT_TRUE(taken) << k;
        EXPECT_EQ(taken->Item, k);
        EXPECT_FALSE(taken->Ended) << "the step came before its sound ended";
    }
    EXPECT_FALSE(timeline->TakeAhead()) << "nothing more is ahead";
    EXPECT_TRUE(timeline->Playing());
    clock.RunUntilIdle(5000);
    EXPECT_FALSE(timeline->Playing());
    EXPECT_FALSE(Engine().WaveOpen);
    ASSERT_EQ(target.ended.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(target.ended[static_cast<std::size_t>(k)].Item, k);
    ASSERT_EQ(device->History().size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(device->History()[static_cast<std::size_t>(k)].StartTick, 10100.0 + 500 * k);
}

TEST_F(SoundTimelineTest, WithdrawTakesBackWhatHasNotBegunAndLeavesTheSoundingOneToItsStep) {
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(HandAhead(k, Now() + 10 + 400 * k));
    clock.Advance(20); // the first sounds; its step has not come
    ASSERT_TRUE(device->SoundingNow());
    EXPECT_EQ(timeline->Withdraw(), 4);
    EXPECT_EQ(device->WithdrawnBuffers().size(), 4u);
    EXPECT_EQ(timeline->Count(), 1u);
    EXPECT_EQ(timeline->AheadCount(), 1u) << "the sounding one still waits for its step";
    EXPECT_TRUE(timeline->Playing());
    const std::optional<TimelineSound> taken = timeline->TakeAhead();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Item, 0);
    EXPECT_EQ(timeline->Withdraw(), 0) << "a sound whose step has come is sent";
    clock.RunUntilIdle(5000);
    EXPECT_EQ(device->History().size(), 1u);
    EXPECT_FALSE(Engine().WaveOpen);

    // Nothing begun: everything goes, and the channel closes at once.
    ASSERT_TRUE(HandAhead(0, Now() + 300));
    ASSERT_TRUE(HandAhead(1, Now() + 800));
    EXPECT_EQ(timeline->Withdraw(), 2);
    EXPECT_FALSE(timeline->Playing());
    EXPECT_FALSE(Engine().WaveOpen);
    EXPECT_FALSE(timeline->TakeAhead());
}

TEST_F(SoundTimelineTest, ASoundPlacedLateStartsAtOnceAndIsMarkedUntilItsStepTakesIt) {
    ASSERT_TRUE(HandAhead(0, Now() + 100));
    // The moment of the next had passed when it was queued: it goes at once after the one before.
    ASSERT_TRUE(HandAhead(1, Now() - 50, true));
    EXPECT_TRUE(timeline->AnyLateAhead());
    ASSERT_EQ(device->History().size(), 2u);
    EXPECT_GE(device->History()[1].StartTick, device->History()[0].EndTick() - LatencyMs);
    ASSERT_TRUE(timeline->TakeAhead());
    EXPECT_TRUE(timeline->AnyLateAhead()) << "the late one is still ahead";
    const std::optional<TimelineSound> late = timeline->TakeAhead();
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->Late);
    EXPECT_FALSE(timeline->AnyLateAhead());
}

TEST_F(SoundTimelineTest, ASoundThatEndedBeforeItsStepCameIsStillTakenByThatStepInOrder) {
    for (int k = 0; k < 6; ++k)
        ASSERT_TRUE(HandAhead(k, Now() + 10 + 300 * k));
    // The steps are held up for a second: the first three sounds end meanwhile, at their moments.
    clock.WaitProcessingMessages(1000);
    EXPECT_EQ(target.ended.size(), 3u);
    EXPECT_EQ(timeline->AheadCount(), 6u);
    EXPECT_EQ(timeline->FirstAhead()->Item, 0);
    for (int k = 0; k < 6; ++k) {
        const std::optional<TimelineSound> taken = timeline->TakeAhead();
        ASSERT_TRUE(taken) << k;
        EXPECT_EQ(taken->Item, k);
        EXPECT_EQ(taken->Ended, k < 3) << k;
    }
    EXPECT_FALSE(timeline->AnyAhead());
    // Nothing moved: each started where it was placed.
    for (std::size_t k = 0; k < device->History().size(); ++k)
        EXPECT_EQ(device->History()[k].StartTick, 10010.0 + 300 * static_cast<double>(k)) << k;
    // What ended before a run began is forgotten with it.
    ASSERT_TRUE(HandAhead(0, Now() + 10));
    clock.WaitProcessingMessages(1000);
    timeline->ForgetEnded();
    EXPECT_FALSE(timeline->TakeAhead());
}

TEST_F(SoundTimelineTest, ARefusedSoundIsNotCountedAndCutOffSilencesEverything) {
    device->FailNext(MemoryAudioDevice::Call::Write, WAVE_NOMEM);
    EXPECT_FALSE(HandAhead(0, Now() + 100));
    EXPECT_EQ(timeline->Count(), 0u);
    ASSERT_TRUE(HandAhead(1, Now() + 100));
    ASSERT_TRUE(HandAhead(2, Now() + 400));
    clock.Advance(150);
    timeline->CutOff();
    EXPECT_FALSE(timeline->Playing());
    EXPECT_FALSE(timeline->AnyAhead());
    EXPECT_FALSE(Engine().WaveOpen);
    clock.RunUntilIdle(5000);
    EXPECT_TRUE(target.ended.empty()) << "no end of a cut-off buffer arrives";
}

} // namespace
} // namespace zorv
