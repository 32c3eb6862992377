// SPDX-License-Identifier: GPL-3.0-or-later
// The sound schedule and the results said between sounds, on the in-memory audio device and a
// virtual clock: a chain queued two seconds ahead by the pause rule, resumed from now after a
// window held up longer than that, a step that plays its sound itself, a sound the channel refuses;
// a text begun only where the next sound leaves room for it, and a drill step held for the voice.
#include "training/sound_schedule.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "signal/memory_audio_device.h"
#include "signal/morse.h"
#include "training/clock.h"
#include "training/phase_timer.h"
#include "training/run_timing.h"
#include "training/spoken_results.h"

namespace zorv {
namespace {

class EndsToTimeline final : public WaveDoneTarget {
  public:
    SoundTimeline *timeline = nullptr;
    void PostWaveDone(double) override { timeline->Ended(); }
    void DropPendingWaveDone() override {}
};

class RecordingHost final : public SoundSchedule::Host {
  public:
    SoundTimeline *timeline = nullptr;
    int begun = 0, rewound = 0;
    bool HandTones(const TimelineSound &sound, const MorseSettings &engine) override {
        return timeline->Hand(SoundTimeline::Source::Tones, sound, engine);
    }
    void SoundBegins() override { ++begun; }
    void RewindChains() override { ++rewound; }
};

class ScheduleTest : public ::testing::Test {
  protected:
    ScheduleTest() : clock(10000) {
        Engine().RestoreDefaultSettings();
        TMorse::MakeElements();
        auto memory = std::make_unique<MemoryAudioDevice>(clock.Scheduler(), 5);
        device = memory.get();
        SetAudioDevice(std::move(memory));
        timeline = std::make_unique<SoundTimeline>(target);
        target.timeline = timeline.get();
        host.timeline = timeline.get();
        schedule = std::make_unique<SoundSchedule>(*timeline, clock, host);
    }
    ~ScheduleTest() override {
        timeline->CutOff();
        schedule.reset();
        timeline.reset();
        ReleaseAudioDevice();
    }
    // A chain of `count` "e" sounds, two dots apart as inside a group.
    SoundSchedule::NextSound Chain(int count) {
        return [this, count]() -> std::optional<TimelineSound> {
            if (next >= count)
                return std::nullopt;
            TimelineSound sound;
            sound.Phase = RunPhase::Groups;
            sound.Item = next++;
            sound.PatternMs = TMorse::MakePattern(U".");
            sound.GapUnits = 2;
            return sound;
        };
    }
    int32_t IntervalAfter(const TimelineSound &sound) const {
        const auto start = static_cast<uint32_t>(sound.StartTick);
        return PauseAfter(start, static_cast<uint16_t>(start), sound.PatternMs, sound.GapUnits, Engine().DotLen,
                          Engine().Spacing)
            .IntervalMs;
    }
    double Now() const { return clock.GetTickCount(); }

    VirtualClock clock;
    MemoryAudioDevice *device = nullptr;
    EndsToTimeline target;
    RecordingHost host;
    std::unique_ptr<SoundTimeline> timeline;
    std::unique_ptr<SoundSchedule> schedule;
    int next = 0;
};

TEST_F(ScheduleTest, AChainIsQueuedTwoSecondsAheadEachSoundWhereThePauseRulePutsIt) {
    const double first = Now() + 100;
    EXPECT_FALSE(schedule->QueueChain(Chain(100), {}, first, Engine()));
    ASSERT_GE(timeline->AheadCount(), 2u);
    EXPECT_LT(timeline->AheadCount(), 100u) << "no further than the horizon";
    const TimelineSound *last = timeline->LastAhead();
    EXPECT_GE(last->StartTick, Now() + SoundSchedule::QueueAheadMs);
    // Each start one interval of the pause rule after the one before.
    double at = first;
    for (std::size_t k = 0; k < timeline->AheadCount(); ++k) {
        const std::optional<TimelineSound> taken = timeline->TakeAhead();
        ASSERT_TRUE(taken);
        EXPECT_DOUBLE_EQ(taken->StartTick, at) << "sound " << k;
        EXPECT_FALSE(taken->Late);
        at += IntervalAfter(*taken);
    }
}

TEST_F(ScheduleTest, AfterAWindowHeldUpPastTheQueueTheChainResumesFromNowNotInABurst) {
    schedule->QueueChain(Chain(100), {}, Now() + 10, Engine());
    const std::size_t queued = timeline->AheadCount();
    clock.Advance(5000); // every queued sound has sounded and ended; no step came
    std::optional<TimelineSound> taken;
    for (std::size_t k = 0; k < queued; ++k)
        taken = schedule->TakeAhead();
    ASSERT_TRUE(taken && taken->Ended);
    EXPECT_EQ(host.begun, 0) << "a sound that has ended begins nothing";
    EXPECT_TRUE(schedule->QueueChain(Chain(100), taken, {}, Engine())) << "the next had to start late";
    const std::optional<TimelineSound> resumed = timeline->TakeAhead();
    ASSERT_TRUE(resumed);
    EXPECT_DOUBLE_EQ(resumed->StartTick, Now());
    EXPECT_TRUE(resumed->Late);
    const TimelineSound *after = timeline->FirstAhead();
    ASSERT_NE(after, nullptr);
    EXPECT_DOUBLE_EQ(after->StartTick, Now() + IntervalAfter(*resumed)) << "the rhythm goes on from there";
    EXPECT_FALSE(after->Late);
}

TEST_F(ScheduleTest, AStepWithNothingQueuedPlaysItsSoundAndIsArmedForTheNext) {
    PhaseTimer timer(clock);
    std::optional<TimelineSound> played;
    double playedAt = 0;
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        playedAt = Now();
        played = schedule->TakeOrPlay(Chain(3), timer, Engine());
        schedule->ArmForNext(timer, *played, Engine());
    });
    timer.SetInterval(50);
    timer.SetEnabled(true);
    clock.Advance(50);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->Item, 0);
    EXPECT_DOUBLE_EQ(played->StartTick, playedAt);
    EXPECT_EQ(host.begun, 1);
    EXPECT_EQ(timeline->Count(), 1u);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), IntervalAfter(*played)) << "armed where the pause rule puts the next";
}

TEST_F(ScheduleTest, ASoundTheChannelRefusesStopsTheQueueAndRewindsTheChain) {
    ASSERT_FALSE(schedule->QueueChain(Chain(100), {}, Now() + 10, Engine()));
    const std::size_t before = timeline->AheadCount();
    clock.Advance(500);
    device->FailNext(MemoryAudioDevice::Call::Write, WAVE_NOMEM);
    schedule->QueueChain(Chain(100), {}, {}, Engine());
    EXPECT_EQ(host.rewound, 1);
    EXPECT_EQ(timeline->AheadCount(), before) << "nothing was queued after the refused sound";
}

// The voice: records what it was given; a text ends when the test says so.
class RecordingSpeech final : public Speech {
  public:
    std::vector<Text> said;
    int silenced = 0;
    void Say(const Text &text) override { said.push_back(text); }
    void Silence() override {
        ++silenced;
        End();
    }
    void End() { Ended(); }
};

class ResultsHost final : public SpokenResults::Host {
  public:
    std::vector<Text> shown;
    int resumed = 0;
    void ShowAnnounced(const Text &text) override { shown.push_back(text); }
    void ResumeHeldStep() override { ++resumed; }
};

TEST_F(ScheduleTest, AResultIsSaidOnlyWhereTheNextSoundLeavesRoomForIt) {
    ResultsHost view;
    RecordingSpeech voice;
    SpokenResults results(*timeline, clock, view);
    results.SetSpeech(&voice);
    const Text text = U"Richtig";
    // The next sound starts too soon for the text: shown at once, said later.
    schedule->QueueChain(Chain(1), {}, Now() + SpokenMs(text.size()) - 1, Engine());
    results.Announce(text);
    EXPECT_EQ(view.shown, std::vector<Text>{text});
    EXPECT_TRUE(voice.said.empty());
    clock.RunUntilIdle(5000); // the sound plays out; its end leaves the channel quiet
    results.SayWhenQuiet();
    EXPECT_EQ(voice.said, std::vector<Text>{text});
    // A sound handed while the voice speaks silences it.
    results.SoundHanded();
    EXPECT_EQ(voice.silenced, 1);
    results.SetSpeech(nullptr);
}

TEST_F(ScheduleTest, ADrillStepIsHeldWhileTheVoiceSpeaksAndGoesOnWhenItHasFinished) {
    ResultsHost view;
    RecordingSpeech voice;
    SpokenResults results(*timeline, clock, view);
    EXPECT_FALSE(results.HoldStep()) << "no voice: nothing holds";
    results.SetSpeech(&voice);
    EXPECT_FALSE(results.HoldStep()) << "nothing to say";
    results.Announce(U"Falsch");
    ASSERT_EQ(voice.said.size(), 1u);
    EXPECT_TRUE(results.HoldStep());
    EXPECT_EQ(view.resumed, 0);
    voice.End();
    EXPECT_EQ(view.resumed, 1);
    // A sound queued ahead for the step plays whatever the step does: it is not held.
    results.Announce(U"Falsch");
    schedule->QueueChain(Chain(1), {}, Now() + 5000, Engine());
    EXPECT_FALSE(results.HoldStep());
    results.Stop();
    results.Announce(U"Weiter");
    EXPECT_EQ(voice.said.size(), 2u) << "nothing more is said once stopped";
    results.SetSpeech(nullptr);
}

} // namespace
} // namespace zorv
