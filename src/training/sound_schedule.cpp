// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/sound_schedule.h"

#include <algorithm>
#include <cmath>

#include "training/clock.h"
#include "training/phase_timer.h"
#include "training/run_timing.h"

namespace zorv {

// Places a run's sounds by a chain of start ticks rather than by when a step gets to run.
// QueueChain pulls rendered sounds from the caller and hands them to the host ahead of time; when
// a step comes, TakeOrPlay takes the oldest of these or plays the next at once, and ArmForNext
// then sets the timer for the one after. StartAfter spaces both the queueing and the timer, so the
// two agree.
uint32_t SoundSchedule::TimedTick(const PhaseTimer &timer) const {
    return timer.InTick() ? static_cast<uint32_t>(timer.DueMs()) : clock_->GetTickCount();
}

double SoundSchedule::SoundMoment(const PhaseTimer &timer, double afterMs) const {
    const double due = static_cast<double>(TimedTick(timer)) + afterMs;
    const double now = clock_->GetTickCount();
    // With a step due at 1000, a now of 1010 still gives 1000, while 1011 gives 1011.
    return now - due > PlaceableLateMs ? now : due;
}

void SoundSchedule::ArmAt(PhaseTimer &timer, double fromTick, int32_t intervalMs) {
    timer.SetInterval(intervalMs);
    // Going through 64 bits makes a tick past the 32-bit range wrap, where a direct conversion
    // from double would be undefined.
    timer.EnableFrom(static_cast<uint32_t>(static_cast<uint64_t>(std::floor(fromTick))));
}

std::optional<TimelineSound> SoundSchedule::TakeAhead() {
    std::optional<TimelineSound> sound = timeline_.TakeAhead();
    if (sound && !sound->Ended)
        host_.SoundBegins();
    return sound;
}

double SoundSchedule::StartAfter(const TimelineSound &last, const MorseSettings &engine, bool &late) const {
    const auto startTick = static_cast<uint32_t>(static_cast<uint64_t>(last.StartTick));
    const int32_t interval = PauseAfter(startTick, static_cast<uint16_t>(startTick), last.PatternMs, last.GapUnits,
                                        engine.DotLen, engine.Spacing)
                                 .IntervalMs;
    const double now = clock_->GetTickCount();
    late = now > last.StartTick + interval;
    return late ? now : last.StartTick + interval;
}

bool SoundSchedule::QueueChain(const NextSound &next, std::optional<TimelineSound> before,
                               std::optional<double> firstAt, const MorseSettings &engine) {
    bool late = false;
    const double horizon = clock_->GetTickCount() + QueueAheadMs;
    // What is already queued outranks the caller's sound, so a second call extends the chain
    // instead of overlapping it.
    if (const TimelineSound *last = timeline_.LastAhead())
        before = *last;
    // The test looks at the sound before, so the last one queued may start beyond the horizon:
    // with now at 1000, a sound at 2900 still gets a successor.
    while (!before || before->StartTick < horizon) {
        std::optional<TimelineSound> sound = next();
        if (!sound)
            break;
        bool soundLate = false;
        if (before) {
            sound->StartTick = StartAfter(*before, engine, soundLate);
            // A new block of an endless run starts a millisecond on, so its first step comes after
            // the block's end.
            if (sound->BlockStart && before->Phase == RunPhase::Groups)
                sound->StartTick += 1.0;
        } else {
            sound->StartTick = firstAt.value_or(clock_->GetTickCount());
        }
        sound->Ahead = true;
        sound->Late = soundLate;
        if (!host_.HandTones(*sound, engine)) {
            // The channel's fault is shown; the step of this sound plays it itself.
            host_.RewindChains();
            break;
        }
        late = late || soundLate;
        before = sound;
    }
    return late;
}

std::optional<TimelineSound> SoundSchedule::TakeOrPlay(const NextSound &next, PhaseTimer &timer,
                                                       const MorseSettings &engine) {
    if (std::optional<TimelineSound> sound = TakeAhead())
        return sound;
    // Nothing on the channel for this moment: the chain's first sound, or one taken back while the
    // program was away.
    std::optional<TimelineSound> sound = next();
    if (!sound)
        return sound;
    sound->StartTick = SoundMoment(timer);
    host_.SoundBegins();
    host_.HandTones(*sound, engine);
    return sound;
}

void SoundSchedule::ArmForNext(PhaseTimer &timer, const TimelineSound &taken, const MorseSettings &engine) const {
    double at = 0;
    if (const TimelineSound *next = timeline_.FirstAhead()) {
        at = next->StartTick;
    } else {
        bool late = false;
        at = StartAfter(taken, engine, late);
    }
    const double from = std::floor(taken.StartTick);
    // Both ends are floored before subtracting: from 1000.6 to 1250.4 gives 250 and a tick at
    // 1250, where flooring the difference would give 249, a tick early. The minimum of 1 covers
    // two starts within the same tick.
    ArmAt(timer, from, std::max<int32_t>(1, static_cast<int32_t>(std::floor(at) - from)));
}

} // namespace zorv
