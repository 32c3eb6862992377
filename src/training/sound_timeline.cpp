// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/sound_timeline.h"

#include <algorithm>

#include "signal/morse.h"

namespace zorv {

SoundTimeline::SoundTimeline(WaveDoneTarget &target) : target_(target) {
    // The channel places each buffer at the tick its sound belongs to (Hand sets it).
    SetWaveTickSource([this] { return placeAt_; });
}

SoundTimeline::~SoundTimeline() {
    SetWaveTickSource({});
}

bool SoundTimeline::Hand(Source source, const TimelineSound &sound, const MorseSettings &engine) {
    MorseSettings &e = Engine();
    // An open channel with buffers queued stays open for the next: it joins the queue.
    e.WaveOpen = source == Source::Tones ? TMorse::OpenForTones(target_) : TMorse::OpenForWav(target_);
    if (!e.WaveOpen)
        return false;
    placeAt_ = sound.StartTick;
    const bool handed = (source == Source::Tones ? TMorse::PrepareTones(engine) : TMorse::PrepareWav()) && TMorse::WriteOut();
    if (handed)
        sounds_.push_back(sound);
    return handed;
}

TimelineSound SoundTimeline::Ended() {
    TimelineSound sound;
    if (!sounds_.empty()) {
        sound = sounds_.front();
        sounds_.pop_front();
        if (sound.Ahead) {
            endedAhead_.push_back(sound);
            endedAhead_.back().Ended = true;
        }
    }
    if (sounds_.empty())
        Engine().WaveOpen = TMorse::StopAndClose();
    return sound;
}

std::optional<TimelineSound> SoundTimeline::TakeAhead() {
    // The oldest first: those that ended before their step came, then those still queued.
    if (!endedAhead_.empty()) {
        TimelineSound sound = endedAhead_.front();
        endedAhead_.pop_front();
        sound.Ahead = false;
        return sound;
    }
    for (TimelineSound &sound : sounds_) {
        if (!sound.Ahead)
            continue;
        sound.Ahead = false;
        return sound;
    }
    return std::nullopt;
}

int SoundTimeline::Withdraw() {
    // Only what a step queued for a later one, from the newest back: a sound whose step has come
    // counts as sent.
    int ahead = 0;
    for (auto it = sounds_.rbegin(); it != sounds_.rend() && it->Ahead; ++it)
        ++ahead;
    const int withdrawn = TMorse::WithdrawScheduled(ahead);
    for (int n = withdrawn; n > 0 && !sounds_.empty(); --n)
        sounds_.pop_back();
    if (sounds_.empty() && Engine().WaveOpen)
        Engine().WaveOpen = TMorse::StopAndClose();
    return withdrawn;
}

void SoundTimeline::CutOff() {
    if (Engine().WaveOpen)
        Engine().WaveOpen = TMorse::StopAndClose();
    sounds_.clear();
    endedAhead_.clear();
}

std::size_t SoundTimeline::AheadCount() const {
    return endedAhead_.size() +
           static_cast<std::size_t>(std::count_if(sounds_.begin(), sounds_.end(),
                                                  [](const TimelineSound &s) { return s.Ahead; }));
}

bool SoundTimeline::AnyLateAhead() const {
    const auto late = [](const TimelineSound &s) { return s.Ahead && s.Late; };
    return std::any_of(sounds_.begin(), sounds_.end(), late) ||
           std::any_of(endedAhead_.begin(), endedAhead_.end(), [](const TimelineSound &s) { return s.Late; });
}

const TimelineSound *SoundTimeline::FirstAhead() const {
    if (!endedAhead_.empty())
        return &endedAhead_.front();
    const auto it = std::find_if(sounds_.begin(), sounds_.end(), [](const TimelineSound &s) { return s.Ahead; });
    return it == sounds_.end() ? nullptr : &*it;
}

const TimelineSound *SoundTimeline::LastAhead() const {
    const auto it = std::find_if(sounds_.rbegin(), sounds_.rend(), [](const TimelineSound &s) { return s.Ahead; });
    if (it != sounds_.rend())
        return &*it;
    return endedAhead_.empty() ? nullptr : &endedAhead_.back();
}

bool SoundTimeline::Holds(RunPhase phase) const {
    return std::any_of(sounds_.begin(), sounds_.end(), [phase](const TimelineSound &s) { return s.Phase == phase; });
}

} // namespace zorv
