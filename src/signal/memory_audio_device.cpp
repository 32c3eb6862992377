#include "signal/memory_audio_device.h"

namespace zorv {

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
    if (playing_)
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

int32_t MemoryAudioDevice::Write(uint32_t startTick, DoneCallback done) {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (!prepared_)
        return WAVE_UNPREPARED;
    if (playing_)
        return WAVE_STILLPLAYING;
    if (const int32_t r = Injected(Call::Write))
        return r;
    playing_ = true;
    done_ = std::move(done);
    history_.push_back(Played{format_, data_, startTick, false, false});
    const uint64_t generation = ++generation_;
    if (scheduler_)
        scheduler_(startTick + latencyMs_ + PlayMs(data_.size()), [this, generation] {
            if (generation == generation_ && playing_)
                FinishPlaying();
        });
    return WAVE_OK;
}

void MemoryAudioDevice::FinishPlaying() {
    if (!playing_)
        return;
    playing_ = false;
    history_.back().Finished = true;
    DoneCallback done = std::move(done_);
    done_ = nullptr;
    if (done)
        done();
}

int32_t MemoryAudioDevice::Reset() {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (const int32_t r = Injected(Call::Reset))
        return r;
    if (playing_) {
        playing_ = false;
        history_.back().Cut = true;
        done_ = nullptr;
        ++generation_;
    }
    return WAVE_OK;
}

int32_t MemoryAudioDevice::Unprepare() {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (playing_)
        return WAVE_STILLPLAYING;
    if (const int32_t r = Injected(Call::Unprepare))
        return r;
    prepared_ = false;
    data_.clear();
    return WAVE_OK;
}

int32_t MemoryAudioDevice::Close() {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (playing_)
        return WAVE_STILLPLAYING;
    if (const int32_t r = Injected(Call::Close))
        return r;
    open_ = false;
    prepared_ = false;
    return WAVE_OK;
}

} // namespace zorv
