// SPDX-License-Identifier: GPL-3.0-or-later
// The results of a run, announced: each moment's text goes to the view (a status line a screen
// reader follows) and, with a voice set, is said aloud between sounds, never over Morse. A text
// is begun when no sound sounds and the next sound on the channel is far enough away for it; a
// drill, whose next character is played at its step rather than queued ahead, holds that step
// until the voice has finished; and a sound handed to the channel while the voice speaks silences
// it (a key the learner plays at once).
#include <algorithm>

#include "training/accessible_names.h"
#include "training/clock.h"
#include "training/run_controller.h"

namespace zorv {
namespace {

constexpr int32_t SpeechStartMs = 400;      // a voice's moment to begin
constexpr int32_t SpeechPerCharMs = 80;     // and its pace, on the slow side
constexpr int32_t AfterSpeechDelayMs = 500; // the voice has finished to a drill's next step

} // namespace

int32_t SpokenMs(std::size_t characters) {
    return SpeechStartMs + SpeechPerCharMs * static_cast<int32_t>(std::min<std::size_t>(characters, 1000));
}

void RunController::SetSpeech(Speech *speech) {
    if (speech_) {
        speech_->SetOnEnded({});
        if (saying_)
            speech_->Silence();
    }
    speech_ = speech;
    saying_ = false;
    toSay_.clear();
    if (speech_)
        speech_->SetOnEnded([this] { SpeechEnded(); });
    // A step held for a voice that is gone goes on.
    SpeechEnded();
}

void RunController::Announce(const Text &text) {
    if (text.empty())
        return;
    View().Announce(text);
    if (!speech_)
        return;
    toSay_.push_back(text);
    SayWhenQuiet();
}

Text RunController::EarnWeiter() {
    const bool before = weiter_;
    SetWeiter(true);
    return before ? Text{} : WeiterSaid(course_.Access, course_.ButtonTexts[3]);
}

void RunController::SayWhenQuiet() {
    if (!speech_ || saying_ || toSay_.empty() || shutDown_)
        return;
    if (const TimelineSound *first = timeline_.First()) {
        // The first sound on the channel sounds, or is the next to: it must leave room.
        const double now = clock_->GetTickCount();
        const double room = first->StartTick - now;
        if (room <= 0 || room < SpokenMs(toSay_.front().size()))
            return;
    }
    const Text text = toSay_.front();
    toSay_.pop_front();
    saying_ = true; // before Say: a voice may end the text at once
    speech_->Say(text);
}

void RunController::SpeechEnded() {
    saying_ = false;
    SayWhenQuiet();
    if (saying_ || !heldForSpeech_)
        return;
    heldForSpeech_ = false;
    if (phase_ == RunPhase::Drill || phase_ == RunPhase::LessonDrill || phase_ == RunPhase::Correction)
        Arm(phase_, AfterSpeechDelayMs);
}

Text RunController::AnswerTold(bool right, const Text &shown) const {
    const Text result = AnswerSaid(course_.Access, right, shown);
    return typed_.empty() ? result : Joined(CharacterName(course_.Access, typed_, {}), result);
}

bool RunController::HoldForSpeech() {
    if (!speech_ || (!saying_ && toSay_.empty()))
        return false;
    if (phase_ != RunPhase::Drill && phase_ != RunPhase::LessonDrill && phase_ != RunPhase::Correction)
        return false;
    // A sound queued ahead for this step plays whatever the step does: the step keeps its books.
    if (timeline_.AnyAhead())
        return false;
    arbTimer_->SetEnabled(false);
    heldForSpeech_ = true;
    return true;
}

} // namespace zorv
