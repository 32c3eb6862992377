// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sounds on the audio timeline: every sound the run engine hands to the wave channel, in the
// order they play, each placed at the moment it is to start. This is the one count of what is in
// flight: a sound is here from the moment the channel takes it until the end of its buffer comes
// back (or it is taken back, or cut off), and the channel is open exactly while one is here.
//
// A step that knows where a later sound starts queues it ahead; the step that falls due then takes
// it (TakeAhead) instead of playing it, so a window that runs late never moves a sound. A sound
// whose buffer ended before its step came (the window was held up) is kept until the step takes
// it. Withdraw takes back what was queued ahead and has not begun to sound.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "content/text.h"
#include "signal/morse_state.h"
#include "training/trainer_state.h"

namespace zorv {

class WaveDoneTarget;

struct TimelineSound {
    RunPhase Phase = RunPhase::Idle; // the phase that sent it
    int Item = 0;                    // what it is within that phase (a group character's position)
    double StartTick = 0;            // where it starts at the output
    int32_t PatternMs = 0;           // its length as the pause rule counts it, the closing dot included
    uint16_t GapUnits = 0;           // the gap after it, when the next sound follows by the pause rule
    char32_t Char = 0;               // the character it sounds, when it is one
    bool BlockStart = false;         // the first character of a block of groups
    bool Ended = false;              // its buffer ended before its step came
    bool Ahead = false;              // queued for a step that has not come yet
    bool Late = false;               // its moment had passed when it was queued: it starts as soon as it can
};

class SoundTimeline {
  public:
    // The ends of the buffers go to `target`.
    explicit SoundTimeline(WaveDoneTarget &target);
    ~SoundTimeline();
    SoundTimeline(const SoundTimeline &) = delete;
    SoundTimeline &operator=(const SoundTimeline &) = delete;

    enum class Source {
        Tones,     // the pattern rendered last
        Recording, // the sound file loaded last
    };
    // Hands the sound to the channel, opening it for the source, placed at sound.StartTick after
    // whatever is queued; tones are those rendered last on `engine`. False when the channel could
    // not take it (its fault is reported there).
    bool Hand(Source source, const TimelineSound &sound, const MorseSettings &engine = Engine());
    // The end of the first buffer: the sound it was. The channel closes when none is left.
    TimelineSound Ended();
    // The next sound queued ahead, for the step that has come: it is no longer ahead. None when the
    // step must play its sound itself (nothing was queued, or it was taken back).
    std::optional<TimelineSound> TakeAhead();
    // Takes back the sounds queued ahead that have not begun; a sound that sounds already plays on
    // and stays ahead for its step. Returns how many were taken back.
    int Withdraw();
    // A sound that still sounds is cut off, and nothing queued sounds.
    void CutOff();
    // Forgets the sounds that ended before their step came: a new run starts afresh.
    void ForgetEnded() { endedAhead_.clear(); }

    // A sound sounds or is queued.
    bool Playing() const { return !sounds_.empty(); }
    std::size_t Count() const { return sounds_.size(); }
    // Sounds queued ahead whose steps have not come, those that ended already counted.
    std::size_t AheadCount() const;
    bool AnyAhead() const { return AheadCount() > 0; }
    // One of the sounds queued ahead had to start late.
    bool AnyLateAhead() const;
    // The next sound queued ahead (ended or not), and the one queued last.
    const TimelineSound *FirstAhead() const;
    const TimelineSound *LastAhead() const;
    // The sound that sounds now or is the next to.
    const TimelineSound *First() const { return sounds_.empty() ? nullptr : &sounds_.front(); }
    // A sound of this phase is on the channel.
    bool Holds(RunPhase phase) const;

  private:
    WaveDoneTarget &target_;
    std::deque<TimelineSound> sounds_;
    std::deque<TimelineSound> endedAhead_; // ended before their step came, oldest first
    double placeAt_ = 0;                   // where the channel places the buffer being written
};

} // namespace zorv
