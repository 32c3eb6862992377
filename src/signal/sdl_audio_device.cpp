// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/sdl_audio_device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "content/program_texts.h"
#include "signal/morse.h"
#include "signal/sdl_device_core.h"
#include "signal/steady_tick.h"

namespace zorv {

namespace {

DevicePacing::Options PacingOptions(const SdlAudioDevice::Options &o) {
    DevicePacing::Options pacing;
    pacing.LatencyMs = o.LatencyMs;
    pacing.StallMs = o.StallMs;
    pacing.RunAheadMs = o.RunAheadMs;
    pacing.ExactTiming = o.ExactTiming;
    return pacing;
}

} // namespace

SdlAudioDevice::Core::Core(Options o)
    : options(o), pacing_(PacingOptions(o), o.Rate), raceGuard_(o.RaceWindowMs), bus_(SignalChain::BlockFrames) {}

void SdlAudioDevice::Core::SetBandConditions(const BandConditions &conditions, const WantedSignal &wanted) {
    {
        // The same again (the channel hands them at every open): the band plays on as it is,
        // rather than starting its noise over at each sound.
        std::lock_guard lock(mutex);
        if (conditions.On == (chain != nullptr) && !bandOff_ &&
            (!conditions.On || (conditions == bandSet_ && wanted == wantedSet_)))
            return;
        bandSet_ = conditions;
        wantedSet_ = wanted;
    }
    std::unique_ptr<SignalChain> made;
    if (conditions.On) {
        made = std::make_unique<SignalChain>();
        made->Configure(conditions, wanted, options.Rate);
        made->SilenceBand(); // it fades in with the next period while the channel is open
    }
    {
        std::lock_guard lock(mutex);
        if (!made && chain && BandSoundsLocked()) {
            // Turned off while it sounds: the band fades out from the next period, as at a close,
            // and its chain is given up at the next change, silent by then.
            bandOff_ = true;
            return;
        }
        chain.swap(made);
        bandOpen_ = false;
        bandOff_ = false;
    }
    wake_.notify_all(); // a resting device wakes to play the band
    // The chain given up is freed here, on the caller's thread.
}

void SdlAudioDevice::Core::SetChannelOpen(bool open) {
    {
        std::lock_guard lock(mutex);
        channelOpen = open;
    }
    wake_.notify_all();
}


void SdlAudioDevice::Core::Enqueue(std::shared_ptr<Conversion> job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    changed.notify_all();
}

void SdlAudioDevice::Core::Convert(Conversion &job) {
    std::vector<int16_t> samples;
    std::string error;
    bool ok = false;
    try {
        ok = !job.Cancelled &&
             ConvertForDevice(job.Format, job.Source, job.Rate, samples, error, &job.Cancelled);
    } catch (const std::bad_alloc &) {
        error = Say(ProgramText::NotEnoughMemory);
    }
    std::vector<uint8_t>().swap(job.Source);
    if (ok) {
        job.Samples = std::move(samples);
        job.State.store(Conversion::Ready, std::memory_order_release);
        return;
    }
    bool written = false;
    {
        std::lock_guard lock(mutex);
        job.State.store(Conversion::Failed, std::memory_order_release);
        if (!job.Cancelled)
            lastError = error;
        written =
            std::any_of(queue.begin(), queue.end(), [&](const Slot &slot) { return slot.job.get() == &job; });
    }
    // A buffer not yet written is reported by its write; one already written ends at once.
    if (written && !job.Cancelled)
        ShowWaveError(Say(ProgramText::SoundNotPrepared, {error}));
}

int32_t SdlAudioDevice::Core::Write(const std::shared_ptr<Conversion> &job, double tick,
                                    DoneCallback finished) {
    {
        std::lock_guard lock(mutex);
        if (stage == SdlDeviceStage::Failed)
            return WAVE_NODRIVER;
        if (job->State.load(std::memory_order_acquire) == Conversion::Failed)
            return WAVE_ERROR;
        if (std::any_of(queue.begin(), queue.end(), [&](const Slot &slot) { return slot.job == job; }))
            return WAVE_STILLPLAYING; // the same buffer twice
        Placed record;
        record.Tick = tick;
        record.StartFrame = pacing_.Place(tick, ProgramMs(), framesFetched, record.Late);
        // No overlap: a buffer placed before the end of the one queued last follows it.
        if (!queue.empty() && record.StartFrame < queue.back().End())
            record.StartFrame = queue.back().End();
        record.Frames = job->Frames;
        if (placed.size() >= 4096)
            placed.erase(placed.begin(), placed.begin() + 2048);
        placed.push_back(record);
        queue.push_back(
            Slot{job, record.StartFrame, std::move(finished), static_cast<std::size_t>(placedCount++)});
    }
    wake_.notify_all();
    return WAVE_OK;
}

// The record of a slot, while placed still keeps it.
SdlAudioDevice::Placed *SdlAudioDevice::Core::RecordLocked(const Slot &slot) {
    const uint64_t first = placedCount - placed.size();
    return slot.placedIndex >= first ? &placed[slot.placedIndex - first] : nullptr;
}

int SdlAudioDevice::Core::Withdraw(int most) {
    std::lock_guard lock(mutex);
    int withdrawn = 0;
    // Not begun: none of its frames has been fetched yet.
    while (withdrawn < most && !queue.empty() && queue.back().start >= framesFetched) {
        queue.back().job->Cancelled = true;
        queue.pop_back();
        ++withdrawn;
    }
    return withdrawn;
}

void SdlAudioDevice::Core::Stop() {
    std::lock_guard lock(mutex);
    for (const Slot &slot : queue)
        slot.job->Cancelled = true;
    queue.clear();
}

bool SdlAudioDevice::Core::Playing() const {
    std::lock_guard lock(mutex);
    return !queue.empty();
}

bool SdlAudioDevice::Core::Resting() const {
    return pacing_.Resting();
}

void SdlAudioDevice::Core::Callback(void *self, Uint8 *stream, int len) {
    static_cast<Core *>(self)->Fill(reinterpret_cast<int16_t *>(stream),
                                    len / static_cast<int>(sizeof(int16_t)));
}

// With nothing queued for RestAfterMs, the audio thread sleeps here until a write, a close or the
// end comes; the frames the rest took are counted as silence played. Returns whether it rested,
// with wall moved on to the moment it woke.
bool SdlAudioDevice::Core::BandSoundsLocked() const {
    return chain && (BandWantedLocked() || bandOpen_ || !chain->BandSilentFrom(framesFetched));
}

bool SdlAudioDevice::Core::RestLocked(std::unique_lock<std::mutex> &lock, double &wall) {
    if (!queue.empty() || BandSoundsLocked()) {
        emptySince_ = -1;
        return false;
    }
    if (emptySince_ < 0)
        emptySince_ = wall;
    // The disk driver's file is the timeline of what was played: a rest would cut silence out of it.
    if (options.RestAfterMs <= 0 || wall - emptySince_ < options.RestAfterMs || closing_ || stopping ||
        output.Driver == "disk" || !raceGuard_.Cleared())
        return false;
    pacing_.Rest(wall, framesFetched);
    wake_.wait(lock, [this] { return !queue.empty() || closing_ || stopping || (chain && BandWantedLocked()); });
    wall = SteadyMs();
    // The buffer that woke it starts where it was placed; one placed too late for that, at once.
    framesFetched =
        std::max(framesFetched, pacing_.Wake(wall, queue.empty() ? UINT64_MAX : queue.front().start));
    emptySince_ = -1;
    raceGuard_.Reset();
    return true;
}

void SdlAudioDevice::Core::Fill(int16_t *out, int frames) {
    double wall = SteadyMs();
    std::fill(out, out + frames, int16_t{0});
    std::unique_lock lock(mutex);
    // While a racing device is being replaced, nothing moves on.
    if (racing)
        return;
    RestLocked(lock, wall);
    const uint64_t first = framesFetched;
    const uint64_t end = first + static_cast<uint64_t>(frames);
    if (raceGuard_.Racing(wall, first, output.Rate)) {
        racing = true;
        changed.notify_all();
        return;
    }
    const DevicePacing::FrameTicks ticks = pacing_.Period(wall, first, frames);
    framesFetched = end;
    std::vector<std::pair<DoneCallback, double>> ended;
    while (!queue.empty() && queue.front().start < end) {
        Slot &slot = queue.front();
        const int state = slot.job->State.load(std::memory_order_acquire);
        if (state == Conversion::Pending) {
            // Its conversion is not done by its start: it starts with the next period, whole, and
            // the buffers after it move on as far.
            uint64_t at = end;
            for (Slot &later : queue) {
                if (later.start >= at)
                    break;
                later.start = at;
                if (Placed *record = RecordLocked(later)) {
                    record->StartFrame = at;
                    record->Late = true;
                }
                at = later.End();
            }
            break;
        }
        if (state == Conversion::Ready) {
            const std::vector<int16_t> &samples = slot.job->Samples;
            const uint64_t bufferEnd = slot.start + samples.size();
            const uint64_t from = std::max(first, slot.start);
            const uint64_t to = std::min(end, bufferEnd);
            if (from < to)
                std::memcpy(out + (from - first), samples.data() + (from - slot.start),
                            (to - from) * sizeof(int16_t));
            if (bufferEnd > end)
                break;
        }
        // Played to its end, or never to be had: its end is reported, so whatever waits for it goes on.
        ended.emplace_back(std::move(slot.done),
                           ticks.Tick(state == Conversion::Ready ? slot.End() : slot.start));
        queue.pop_front();
    }
    if (queue.empty() && emptySince_ < 0)
        emptySince_ = wall;
    if (chain) {
        // The band fades in at the open and out at the close, from the first frame of the period
        // after either; the buffers placed keep their frames, only the band's level moves.
        if (BandWantedLocked() != bandOpen_) {
            bandOpen_ = BandWantedLocked();
            chain->FadeBand(bandOpen_, first);
        }
        if (!chain->BandSilentFrom(first))
            AddBand(*chain, std::span<int16_t>(out, static_cast<std::size_t>(frames)), first, bus_);
    }
    lock.unlock();
    for (auto &[finished, endTick] : ended)
        if (finished)
            finished(endTick);
}

SdlAudioDevice::SdlAudioDevice() : SdlAudioDevice(Options{}) {}

SdlAudioDevice::SdlAudioDevice(Options options) : core_(std::make_shared<Core>(options)) {}

SdlAudioDevice::~SdlAudioDevice() {
    core_->Shutdown();
}

void SdlAudioDevice::StartInBackground() {
    core_->Begin(core_);
}

bool SdlAudioDevice::Start() {
    StartInBackground();
    return core_->WaitOpened();
}

std::string SdlAudioDevice::DriverName() const {
    std::lock_guard lock(core_->mutex);
    return core_->output.Driver;
}

int SdlAudioDevice::DeviceRate() const {
    std::lock_guard lock(core_->mutex);
    return core_->output.Rate;
}

int32_t SdlAudioDevice::Open(const WaveFormat &format) {
    StartInBackground();
    {
        std::lock_guard lock(core_->mutex);
        if (core_->stage == SdlDeviceStage::Failed)
            return WAVE_NODRIVER;
    }
    if (!PlayableFormat(format))
        return WAVE_BADFORMAT;
    // Every buffer carries its own format to the conversion, so the queue may mix them.
    format_ = format;
    DropPrepared();
    open_ = true;
    core_->SetChannelOpen(true);
    return WAVE_OK;
}

void SdlAudioDevice::DropPrepared() {
    if (!prepared_)
        return;
    prepared_->Cancelled = true; // not written: its conversion is of no use any more
    prepared_.reset();
}

int32_t SdlAudioDevice::Prepare(std::span<const uint8_t> data) {
    if (!open_)
        return WAVE_INVALHANDLE;
    const int rate = core_->options.Rate;
    const uint64_t frames = ConvertedFrames(format_, data.size(), rate);
    if (frames > static_cast<uint64_t>(MaxBufferMs) * static_cast<uint64_t>(rate) / 1000)
        return WAVE_NOMEM;
    DropPrepared();
    // The conversion starts now on the helper thread; the write only places the buffer.
    auto job = std::make_shared<Conversion>();
    job->Format = format_;
    job->Rate = rate;
    const std::size_t whole = data.size() - data.size() % format_.BlockAlign;
    try {
        job->Source.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(whole));
    } catch (const std::bad_alloc &) {
        return WAVE_NOMEM;
    }
    job->Frames = frames;
    prepared_ = job;
    // A short buffer is converted here and now: on the helper thread it would wait for the thread
    // to wake, and a sound wanted at once (a side tone's chunk, placed at the next period) would
    // miss its period and leave a gap. A few hundred frames take microseconds.
    if (frames <= ConvertAtOnceFrames) {
        core_->Convert(*job);
        if (job->State.load(std::memory_order_acquire) == Conversion::Ready)
            return WAVE_OK;
        prepared_.reset();
        return WAVE_ERROR;
    }
    core_->Enqueue(std::move(job));
    return WAVE_OK;
}

int32_t SdlAudioDevice::Write(double startTick, DoneCallback done) {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (!prepared_)
        return WAVE_UNPREPARED;
    const int32_t result = core_->Write(prepared_, startTick, std::move(done));
    if (result == WAVE_OK)
        prepared_.reset(); // the queue's now
    return result;
}

int SdlAudioDevice::Withdraw(int most) {
    return core_->Withdraw(most);
}

int32_t SdlAudioDevice::Reset() {
    if (!open_)
        return WAVE_INVALHANDLE;
    core_->Stop();
    return WAVE_OK;
}

int32_t SdlAudioDevice::Unprepare() {
    if (!open_)
        return WAVE_INVALHANDLE;
    DropPrepared();
    return WAVE_OK;
}

int32_t SdlAudioDevice::Close() {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (Playing())
        return WAVE_STILLPLAYING;
    DropPrepared();
    open_ = false;
    core_->SetChannelOpen(false);
    return WAVE_OK;
}

std::string SdlAudioDevice::ErrorText(int32_t result) const {
    std::string text = WaveErrorText(result);
    std::lock_guard lock(core_->mutex);
    if ((result == WAVE_ERROR || result == WAVE_NODRIVER) && !core_->lastError.empty())
        text += " (" + core_->lastError + ")";
    return text;
}

void SdlAudioDevice::SetBandConditions(const BandConditions &conditions, const WantedSignal &wanted) {
    core_->SetBandConditions(conditions, wanted);
}

bool SdlAudioDevice::Playing() const {
    return core_->Playing();
}

bool SdlAudioDevice::Resting() const {
    return core_->Resting();
}

uint64_t SdlAudioDevice::FramesFetched() const {
    std::lock_guard lock(core_->mutex);
    return core_->framesFetched;
}

std::vector<SdlAudioDevice::Placed> SdlAudioDevice::Placements() const {
    std::lock_guard lock(core_->mutex);
    return core_->placed;
}

} // namespace zorv
