// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/spoken_results.h"

#include <algorithm>

#include "training/clock.h"
#include "training/sound_timeline.h"

namespace zorv {
namespace {

constexpr int32_t SpeechStartMs = 400;  // a voice's moment to begin
constexpr int32_t SpeechPerCharMs = 80; // and its pace, on the slow side

} // namespace

int32_t SpokenMs(std::size_t characters) {
    return SpeechStartMs + SpeechPerCharMs * static_cast<int32_t>(std::min<std::size_t>(characters, 1000));
}

void SpokenResults::SetSpeech(Speech *speech) {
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

void SpokenResults::Announce(const Text &text) {
    if (text.empty())
        return;
    host_.ShowAnnounced(text);
    if (!speech_)
        return;
    toSay_.push_back(text);
    SayWhenQuiet();
}

void SpokenResults::SayWhenQuiet() {
    if (!speech_ || saying_ || toSay_.empty() || stopped_)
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

void SpokenResults::SpeechEnded() {
    saying_ = false;
    SayWhenQuiet();
    if (saying_ || !heldStep_)
        return;
    heldStep_ = false;
    host_.ResumeHeldStep();
}

bool SpokenResults::HoldStep() {
    if (!speech_ || (!saying_ && toSay_.empty()))
        return false;
    if (timeline_.AnyAhead())
        return false;
    heldStep_ = true;
    return true;
}

void SpokenResults::SoundHanded() {
    if (speech_ && saying_)
        speech_->Silence();
}

void SpokenResults::Stop() {
    stopped_ = true;
    toSay_.clear();
    if (speech_ && saying_)
        speech_->Silence();
}

} // namespace zorv
