// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The groups of exercise 4: the countdown or the calls, the group characters with the real speed
// measured as they are heard, the end call, the wait for the last sound and the text window after
// it. Every sound of the run is known from its start, so the sounds go on the timeline two seconds
// ahead, chained by the pause rule (sound_schedule.h); each step only takes its sound and keeps
// the books. The run's state and outcome are the run engine's, kept for it here while groups run.
#include <cstdint>
#include <optional>

#include "content/text.h"
#include "training/exercise_host.h"
#include "training/sound_schedule.h"
#include "training/trainer_state.h"

namespace zorv {

class Clock;
class PhaseTimer;
class SpokenResults;

class GroupRun {
  public:
    // What the group run needs of the run engine.
    class Host : public ExerciseHost {
      public:
        // Start and Test take a click or not, as the phase now says.
        virtual void UpdateStartTest() = 0;
        // The text window shown after the run has closed: "Weiter", if it is due now.
        virtual void WeiterAfterText() = 0;
    };

    GroupRun(TrainerState &course, RunState &run, RunOutcome &outcome, SoundSchedule &schedule,
             const SoundTimeline &timeline, SpokenResults &results, Host &host)
        : course_(course), run_(run), outcome_(outcome), schedule_(schedule), timeline_(timeline),
          results_(results), host_(host) {}

    void SetClock(const Clock &clock, ExerciseTimers timers);
    // "Timer": a countdown from 5 before the groups; without it, calls before them and an end call.
    void SetCountdown(bool on) { countdown_ = on; }

    void StartGroups();
    // The steps: a whole second of the countdown, each sound's step, the end of the wait.
    void CountdownTimer();
    void GroupTimer();
    void EndWaitTimer();
    // The end of a sound of the run at the device, as heard.
    void SoundDone(int item, double endTick);
    // After sounds were taken back, the chain goes on from the first that no longer sounds.
    void Rewind(std::size_t stillAhead);
    // The text window opened at the end of the run has closed.
    void TextClosed();

  private:
    void StartCountdown();
    void EndBlock(const std::optional<TimelineSound> &endCall);
    // The run's chain: the calls, the group characters (block after block when endless), the end
    // call; and its cursor moved on without rendering.
    std::optional<TimelineSound> NextSound();
    void SkipSound();
    SoundSchedule::NextSound Chain() {
        return [this] { return NextSound(); };
    }

    TrainerState &course_;
    RunState &run_;
    RunOutcome &outcome_;
    SoundSchedule &schedule_;
    const SoundTimeline &timeline_;
    SpokenResults &results_;
    Host &host_;
    const Clock *clock_ = nullptr;
    ExerciseTimers timers_;

    bool countdown_ = true;
    // Where the chain stands: calls left to queue, the next character, the end call.
    int32_t queueIntroLeft_ = 0;
    int32_t queuePos_ = 0;
    bool queueEndCall_ = false;
    bool textAfterRun_ = false; // the text window was opened by a finished group run
};

} // namespace zorv
