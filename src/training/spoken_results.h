// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results of a run, announced: each moment's text goes to the view (a status line a screen
// reader follows) and, with a voice set, is said aloud between sounds, never over Morse. A text
// is begun when no sound sounds and the next sound on the timeline is far enough away for it; a
// drill, whose next character is played at its step rather than queued ahead, holds that step
// until the voice has finished; and a sound handed to the channel while the voice speaks silences
// it (a key the learner plays at once).
#include <cstdint>
#include <deque>

#include "content/text.h"
#include "training/speech.h"

namespace zorv {

class Clock;
class SoundTimeline;

class SpokenResults {
  public:
    // What the announcer needs of the run engine.
    class Host {
      public:
        virtual ~Host() = default;
        // The text for the eye and the screen reader, at once.
        virtual void ShowAnnounced(const Text &text) = 0;
        // The voice has finished: the step held for it goes on, AfterSpeechDelayMs on.
        virtual void ResumeHeldStep() = 0;
    };
    static constexpr int32_t AfterSpeechDelayMs = 500;

    // Room is judged against the sounds on `timeline`, by `clock`.
    SpokenResults(const SoundTimeline &timeline, const Clock &clock, Host &host)
        : timeline_(timeline), clock_(&clock), host_(host) {}
    SpokenResults(const SpokenResults &) = delete;
    SpokenResults &operator=(const SpokenResults &) = delete;

    void SetClock(const Clock &clock) { clock_ = &clock; }
    // A voice, or none. The voice outlives its use here: set none before it goes.
    void SetSpeech(Speech *speech);
    bool HasVoice() const { return speech_ != nullptr; }

    // What the eye has just read: shown now, and said when there is room.
    void Announce(const Text &text);
    // A text waiting for a quiet moment is begun if the timeline leaves room for it.
    void SayWhenQuiet();
    // A drill's step that would sound now waits while the voice speaks or has a text to say
    // (unless a sound is queued ahead for it, which plays whatever the step does): true when held.
    bool HoldStep();
    // The held step is no longer due (its run ended).
    void ForgetHeldStep() { heldStep_ = false; }
    // A sound is on the channel: the voice stops, so nothing is said over Morse.
    void SoundHanded();
    // The window closes: what is said is cut off, and nothing more is said.
    void Stop();

  private:
    void SpeechEnded();

    const SoundTimeline &timeline_;
    const Clock *clock_;
    Host &host_;
    Speech *speech_ = nullptr;
    std::deque<Text> toSay_;
    bool saying_ = false;
    bool heldStep_ = false;
    bool stopped_ = false;
};

} // namespace zorv
