// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_spoken_answer.h"

#include <algorithm>
#include <cmath>

#include "signal/morse.h"
#include "training/clock.h"
#include "training/speech.h"
#include "training/wave_bridge.h"

namespace zorv {

PracticeSpokenAnswer::PracticeSpokenAnswer(Clock &clock, Host &host)
    : clock_(clock), host_(host), timer_(clock),
      bridge_(std::make_unique<WaveBridge>([this](double endTick) { RecordingEnded(endTick); })) {
    timer_.SetOnTimer([this] {
        timer_.SetEnabled(false);
        // Said even after a late answer: the learner was told it would be.
        if (voice_ == nullptr)
            return;
        speaking_ = true;
        voice_->Say(text_); // its end may come at once, from a voice that does not speak
    });
}

PracticeSpokenAnswer::~PracticeSpokenAnswer() {
    Stop();
    SetVoice(nullptr);
    ForgetWaveTarget(bridge_.get());
}

void PracticeSpokenAnswer::SetVoice(Speech *voice) {
    // Set again from within the voice's own end, its listener must stay as it is.
    if (voice == voice_)
        return;
    if (voice_ != nullptr)
        voice_->SetOnEnded({});
    voice_ = voice;
    if (voice_ != nullptr)
        voice_->SetOnEnded([this] { VoiceEnded(); });
}

bool PracticeSpokenAnswer::Arm(const Text &spokenText, const std::optional<PracticeSound> &recording,
                               double itemStart, const PracticeSound &item) {
    Stop();
    if (!recording && voice_ == nullptr)
        return false;
    answerAt_ =
        std::max(itemStart + item.Ms(item.HeardEndFrame) + silenceMs_, itemStart + item.Ms(item.Frames));
    text_ = spokenText;
    if (recording) {
        // Behind the item on the device's queue, in its format: placed to the sample.
        AudioDevice &device = CurrentAudioDevice();
        WaveBridge *bridge = bridge_.get();
        if (device.Prepare(recording->Pcm) != WAVE_OK ||
            device.Write(answerAt_, [bridge](double endTick) { bridge->PostWaveDone(endTick); }) != WAVE_OK)
            return false;
        recordingQueued_ = true;
    }
    armed_ = true;
    return true;
}

void PracticeSpokenAnswer::ItemEnded(double endTick, double heardEnd) {
    if (!armed_ || recordingQueued_)
        return;
    // The voice's moment, from the end as heard; a window that comes late says it at once.
    answerAt_ = std::max(heardEnd + silenceMs_, endTick);
    timer_.SetInterval(static_cast<int32_t>(std::ceil(answerAt_ - std::floor(heardEnd))));
    timer_.EnableFrom(static_cast<uint32_t>(static_cast<uint64_t>(std::floor(heardEnd))));
}

bool PracticeSpokenAnswer::Answered(uint32_t pressTick) {
    if (!armed_)
        return false;
    armed_ = false;
    if (static_cast<double>(pressTick) >= answerAt_)
        return true; // late: what is being said, or about to be, goes on
    timer_.SetEnabled(false);
    if (recordingQueued_ && CurrentAudioDevice().Withdraw(1) == 1) {
        recordingQueued_ = false;
        bridge_->DropPendingWaveDone();
    }
    return false;
}

void PracticeSpokenAnswer::Stop() {
    armed_ = false;
    timer_.SetEnabled(false);
    recordingQueued_ = false;
    bridge_->DropPendingWaveDone();
    if (speaking_) {
        speaking_ = false;
        if (voice_ != nullptr)
            voice_->Silence();
    }
}

void PracticeSpokenAnswer::RecordingEnded(double endTick) {
    if (!recordingQueued_)
        return;
    recordingQueued_ = false;
    armed_ = false;
    host_.AnswerSaid(endTick);
}

void PracticeSpokenAnswer::VoiceEnded() {
    if (!speaking_)
        return;
    speaking_ = false;
    armed_ = false;
    host_.AnswerSaid(clock_.GetTickCount());
}

} // namespace zorv
