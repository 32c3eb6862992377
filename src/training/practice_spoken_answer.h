// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answer of an instant-recognition item said after a set silence, for a learner who practises
// without looking: the course's recording of the character where it has one, queued on the
// channel's device behind the item's sound, so that it starts to the sample that long after the
// end as heard (never before the item's sound has ended); else the program's voice, begun when the
// silence has passed. Nothing is said over Morse: the recording follows the item on the device's
// queue, the voice begins after the item's end, and the window plays the next item only once the
// answer has been said (Busy).
//
//   PracticeSpokenAnswer spoken(clock, host)
//   spoken.SetSilence(ms); spoken.SetVoice(speech)   the silence; the voice for items without a
//                                                    recording (none: those are not said)
//   spoken.Arm(text, recording, itemStart, item)     after the item's sound was written to start at
//                                                    itemStart: the recording is queued, or the
//                                                    voice's text kept for the silence's end
//   spoken.ItemEnded(endTick, heardEnd)              the item's end as the device reports it: the
//                                                    voice's moment is counted from the end as heard
//   spoken.Answered(pressTick) -> true when late     an answer before the silence has passed takes
//                                                    back what has not begun to be said
//   spoken.Busy()                                    the answer is being said, or is still to come
//   spoken.Stop()                                    nothing more is said (the device's queue is the
//                                                    window's to reset)
//   Host::AnswerSaid(endTick)                        the answer has been said: the next item may come
#include <cstdint>
#include <memory>
#include <optional>

#include "content/text.h"
#include "signal/wpm_timing.h"
#include "training/phase_timer.h"
#include "training/practice_sound.h"

namespace zorv {

class Clock;
class Speech;
class WaveBridge;

// The silence before the answer is said, in milliseconds.
inline constexpr KeyingRange AnswerSilenceRange{"practice-answer-silence-ms", 300, 10000};
inline constexpr int DefaultAnswerSilenceMs = 2000;
// From the end of a said answer to the next item.
inline constexpr int AfterSpokenAnswerMs = 500;

class PracticeSpokenAnswer {
  public:
    class Host {
      public:
        virtual ~Host() = default;
        virtual void AnswerSaid(double endTick) = 0;
    };

    PracticeSpokenAnswer(Clock &clock, Host &host);
    ~PracticeSpokenAnswer();
    PracticeSpokenAnswer(const PracticeSpokenAnswer &) = delete;
    PracticeSpokenAnswer &operator=(const PracticeSpokenAnswer &) = delete;

    void SetSilence(int ms) { silenceMs_ = ms; }
    // The voice outlives its use here: set none before it goes.
    void SetVoice(Speech *voice);

    // False when there is nothing to say it with (no recording, no voice) or the device refused
    // the recording; the item then waits for its answer as without the option.
    bool Arm(const Text &spokenText, const std::optional<PracticeSound> &recording, double itemStart,
             const PracticeSound &item);
    void ItemEnded(double endTick, double heardEnd);
    bool Answered(uint32_t pressTick);
    bool Busy() const { return recordingQueued_ || speaking_ || timer_.Enabled(); }
    // Where the answer is said from, while one is armed.
    std::optional<double> AnswerAt() const {
        return armed_ ? std::optional<double>(answerAt_) : std::nullopt;
    }
    void Stop();

  private:
    void RecordingEnded(double endTick);
    void VoiceEnded();

    Clock &clock_;
    Host &host_;
    PhaseTimer timer_;
    std::unique_ptr<WaveBridge> bridge_;
    Speech *voice_ = nullptr;
    int silenceMs_ = DefaultAnswerSilenceMs;
    bool armed_ = false;
    bool recordingQueued_ = false;
    bool speaking_ = false;
    double answerAt_ = 0;
    Text text_;
};

} // namespace zorv
