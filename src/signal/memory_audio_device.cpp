// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/memory_audio_device.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "signal/chain_mix.h"
#include "signal/sample_conversion.h"

namespace zorv {

double MemoryAudioDevice::Played::EndTick() const {
    const uint64_t frames = Format.BlockAlign ? Data.size() / Format.BlockAlign : 0;
    return StartTick + static_cast<double>(frames) * 1000.0 / Format.SamplesPerSec;
}

int32_t MemoryAudioDevice::Injected(Call call) {
    const auto it = failures_.find(call);
    if (it == failures_.end())
        return WAVE_OK;
    const int32_t result = it->second;
    failures_.erase(it);
    return result;
}

int32_t MemoryAudioDevice::Open(const WaveFormat &format) {
    if (const int32_t r = Injected(Call::Open))
        return r;
    if (!PlayableFormat(format))
        return WAVE_BADFORMAT;
    if (Playing() && std::tie(format.FormatTag, format.Channels, format.SamplesPerSec, format.BitsPerSample) !=
                         std::tie(format_.FormatTag, format_.Channels, format_.SamplesPerSec, format_.BitsPerSample))
        return WAVE_STILLPLAYING;
    format_ = format;
    open_ = true;
    prepared_ = false;
    ++opens_;
    return WAVE_OK;
}

int32_t MemoryAudioDevice::Prepare(std::span<const uint8_t> data) {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (const int32_t r = Injected(Call::Prepare))
        return r;
    data_.assign(data.begin(), data.end() - static_cast<std::ptrdiff_t>(data.size() % format_.BlockAlign));
    prepared_ = true;
    return WAVE_OK;
}

uint32_t MemoryAudioDevice::PlayMs(std::size_t bytes) const {
    const uint64_t frames = bytes / format_.BlockAlign;
    return static_cast<uint32_t>((frames * 1000 + format_.SamplesPerSec - 1) / format_.SamplesPerSec);
}

int32_t MemoryAudioDevice::Write(double startTick, DoneCallback done) {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (!prepared_)
        return WAVE_UNPREPARED;
    if (const int32_t r = Injected(Call::Write))
        return r;
    // No overlap: a buffer placed before the end of the one queued last follows it.
    double start = startTick;
    if (!queue_.empty())
        start = std::max(start, history_[queue_.back().index].EndTick());
    history_.push_back(Played{format_, data_, start, false, false, false});
    prepared_ = false;
    data_.clear();
    const uint64_t serial = ++serial_;
    queue_.push_back(Entry{history_.size() - 1, serial, false, std::move(done)});
    if (scheduler_) {
        const double end = history_.back().EndTick();
        scheduler_(static_cast<uint32_t>(std::ceil(start + latencyMs_)), [this, serial] { Begin(serial); });
        scheduler_(static_cast<uint32_t>(std::ceil(end + latencyMs_)), [this, serial] { Finish(serial); });
    }
    return WAVE_OK;
}

// Without a scheduler the first buffer counts as sounding.
bool MemoryAudioDevice::Sounding(std::size_t i) const {
    return queue_[i].begun || (!scheduler_ && i == 0);
}

void MemoryAudioDevice::Begin(uint64_t serial) {
    for (Entry &entry : queue_)
        if (entry.serial == serial) {
            entry.begun = true;
            history_[entry.index].Begun = true;
        }
}

std::size_t MemoryAudioDevice::BegunCount() const {
    return static_cast<std::size_t>(
        std::count_if(history_.begin(), history_.end(), [](const Played &played) { return played.Begun; }));
}

bool MemoryAudioDevice::SoundingNow() const {
    return std::any_of(queue_.begin(), queue_.end(), [](const Entry &entry) { return entry.begun; });
}

void MemoryAudioDevice::Finish(uint64_t serial) {
    if (!queue_.empty() && queue_.front().serial == serial)
        FinishPlaying();
}

void MemoryAudioDevice::FinishPlaying() {
    if (queue_.empty())
        return;
    Entry entry = std::move(queue_.front());
    queue_.pop_front();
    Played &played = history_[entry.index];
    played.Finished = true;
    if (entry.done)
        entry.done(played.EndTick());
}

int MemoryAudioDevice::Withdraw(int most) {
    int withdrawn = 0;
    while (withdrawn < most && !queue_.empty() && !Sounding(queue_.size() - 1)) {
        TakeBackLast();
        ++withdrawn;
    }
    return withdrawn;
}

// The queue is the newest part of the history, and the buffers not yet sounding the newest of it.
void MemoryAudioDevice::TakeBackLast() {
    Played played = std::move(history_[queue_.back().index]);
    played.Withdrawn = true;
    history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(queue_.back().index));
    queue_.pop_back();
    withdrawn_.push_back(std::move(played));
}

int32_t MemoryAudioDevice::Reset() {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (const int32_t r = Injected(Call::Reset))
        return r;
    while (!queue_.empty() && !Sounding(queue_.size() - 1))
        TakeBackLast();
    for (const Entry &entry : queue_)
        history_[entry.index].Cut = true;
    queue_.clear();
    return WAVE_OK;
}

int32_t MemoryAudioDevice::Unprepare() {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (const int32_t r = Injected(Call::Unprepare))
        return r;
    prepared_ = false;
    data_.clear();
    return WAVE_OK;
}

int32_t MemoryAudioDevice::Close() {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (Playing())
        return WAVE_STILLPLAYING;
    if (const int32_t r = Injected(Call::Close))
        return r;
    open_ = false;
    prepared_ = false;
    return WAVE_OK;
}

void MemoryAudioDevice::SetBandConditions(const BandConditions &conditions, const WantedSignal &wanted) {
    band_ = conditions;
    wanted_ = wanted;
}

std::vector<int16_t> MemoryAudioDevice::RenderOutput(int rate, uint64_t frames, std::string &error) const {
    std::vector<int16_t> out(static_cast<std::size_t>(frames), 0);
    std::vector<int16_t> converted;
    for (const Played &played : history_) {
        if (!ConvertForDevice(played.Format, played.Data, rate, converted, error))
            return {};
        const auto start = static_cast<uint64_t>(std::max<double>(0, std::nearbyint(played.StartTick * rate / 1000.0)));
        for (std::size_t i = 0; i < converted.size() && start + i < frames; ++i)
            out[static_cast<std::size_t>(start + i)] = converted[i];
    }
    if (band_.On) {
        // The channel open over the whole timeline: the band fades in at its start and out over
        // its last frames, as it does at the real device's open and close.
        SignalChain chain;
        chain.Configure(band_, wanted_, rate);
        chain.SilenceBand();
        chain.FadeBand(true, 0);
        const std::size_t close = out.size() - std::min<std::size_t>(out.size(), chain.BandFadeFrames());
        std::vector<float> scratch(SignalChain::BlockFrames);
        AddBand(chain, std::span<int16_t>(out).first(close), 0, scratch);
        chain.FadeBand(false, close);
        AddBand(chain, std::span<int16_t>(out).subspan(close), close, scratch);
    }
    return out;
}

} // namespace zorv
