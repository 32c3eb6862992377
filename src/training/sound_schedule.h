// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the sounds of a run go on the sound timeline (sound_timeline.h): a step's own sound at
// the moment the step fell due, and chains of sounds that follow each other by the pause rule (a
// group run, the text window's sending), queued two seconds ahead so that a window held up for a
// second moves none. The run engine hands each sound to the channel; this says where it starts.
#include <cstdint>
#include <functional>
#include <optional>

#include "signal/morse_state.h"
#include "training/sound_timeline.h"

namespace zorv {

class Clock;
class PhaseTimer;

class SoundSchedule {
  public:
    // What the schedule needs of the run engine.
    class Host {
      public:
        virtual ~Host() = default;
        // Hands the tones rendered last on `engine` to the channel, placed at sound.StartTick.
        virtual bool HandTones(const TimelineSound &sound, const MorseSettings &engine) = 0;
        // A sound begins: no button takes a click while it plays.
        virtual void SoundBegins() = 0;
        // The channel refused a sound: the chains go on from the first that no longer sounds.
        virtual void RewindChains() = 0;
    };
    // The next sound of a chain, rendered, with its cursor moved on; none when the chain has ended.
    using NextSound = std::function<std::optional<TimelineSound>()>;

    static constexpr double QueueAheadMs = 2000;
    static constexpr double PlaceableLateMs = 10; // well inside the device's latency

    SoundSchedule(SoundTimeline &timeline, const Clock &clock, Host &host)
        : timeline_(timeline), clock_(&clock), host_(host) {}
    void SetClock(const Clock &clock) { clock_ = &clock; }

    // The tick the timer's step fell due at while it runs; now outside it.
    uint32_t TimedTick(const PhaseTimer &timer) const;
    // Where a sound that a step plays itself starts: the moment the step fell due (plus afterMs),
    // or now when the step came so late that the device could not place it there any more; the
    // rhythm then goes on from where the sound really starts.
    double SoundMoment(const PhaseTimer &timer, double afterMs = 0) const;
    // Arms a timer to tick at a moment counted from a tick that may have passed already.
    static void ArmAt(PhaseTimer &timer, double fromTick, int32_t intervalMs);

    // The sound queued ahead for the step that has come (see SoundTimeline::TakeAhead); one that
    // has not ended begins now.
    std::optional<TimelineSound> TakeAhead();
    // Where the sound after `last` starts by the pause rule: its interval on from last's start, or
    // now when that moment has passed (a window held up for longer than the sounds queued), so
    // the rhythm resumes from now instead of in a burst.
    double StartAfter(const TimelineSound &last, const MorseSettings &engine, bool &late) const;
    // Queues the chain's next sounds until one starts QueueAheadMs past now: the first at firstAt
    // when nothing of the chain is queued and no sound went before, each later one after the one
    // before. True when one of them had to start late.
    bool QueueChain(const NextSound &next, std::optional<TimelineSound> before, std::optional<double> firstAt,
                    const MorseSettings &engine);
    // The step's sound: the one queued ahead for it, or the chain's next played now at the step's
    // moment; none when the chain has ended.
    std::optional<TimelineSound> TakeOrPlay(const NextSound &next, PhaseTimer &timer, const MorseSettings &engine);
    // Arms the timer for the step of the chain's next sound: at its start when it is queued, else
    // where the pause rule puts it after `taken`.
    void ArmForNext(PhaseTimer &timer, const TimelineSound &taken, const MorseSettings &engine) const;

  private:
    SoundTimeline &timeline_;
    const Clock *clock_;
    Host &host_;
};

} // namespace zorv
