// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/sdl_audio_device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "signal/morse.h"
#include "signal/steady_tick.h"

namespace zorv {

namespace {

// SDL's audio subsystem is one per process, and its init, open, close and quit may not run on two
// threads at once: every device opens and closes its output on a helper thread of its own.
std::mutex &SdlAudioMutex() {
    static std::mutex mutex;
    return mutex;
}

enum class Stage { NotStarted, Opening, Running, Failed };

// Silence fed after each sound: more than SDL's resampler holds back (512 frames of the source).
constexpr std::size_t ResamplerPadFrames = 1024;

constexpr double TickWrap = 4294967296.0; // a 32-bit tick count wraps here

// The full millisecond value of a 32-bit tick (with a fraction) near nowMs, before or after it.
double UnwrapTick(double tick, double nowMs) {
    double behind = std::fmod(nowMs, TickWrap) - tick;
    if (behind > TickWrap / 2)
        behind -= TickWrap;
    else if (behind < -TickWrap / 2)
        behind += TickWrap;
    return nowMs - behind;
}

// One sample of a frame as a float of full scale 1.
float SampleAt(const WaveFormat &format, const uint8_t *frame, int channel) {
    if (format.BitsPerSample == 8)
        return (static_cast<float>(frame[channel]) - 128.0f) / 128.0f;
    const uint8_t *p = frame + 2 * channel;
    return static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
}

} // namespace

uint64_t ConvertedFrames(const WaveFormat &format, uint64_t bytes, int rate) {
    if (format.BlockAlign == 0 || format.SamplesPerSec == 0 || rate <= 0)
        return 0;
    return bytes / format.BlockAlign * static_cast<uint64_t>(rate) / format.SamplesPerSec;
}

bool ConvertForDevice(const WaveFormat &format, std::span<const uint8_t> data, int rate,
                      std::vector<int16_t> &out, std::string &error, const std::atomic<bool> *cancelled) {
    out.clear();
    if (!PlayableFormat(format) || rate <= 0) {
        error = "the format cannot be converted";
        return false;
    }
    const int channels = format.Channels;
    SDL_AudioStream *stream =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), static_cast<int>(format.SamplesPerSec),
                           AUDIO_S16SYS, 1, rate);
    if (stream == nullptr) {
        error = SDL_GetError();
        return false;
    }
    const std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream *)> owner(stream, SDL_FreeAudioStream);
    const uint64_t wanted = ConvertedFrames(format, data.size(), rate);
    out.reserve(static_cast<std::size_t>(wanted));
    // Moves what the stream holds into out, never more than the sound's own length. Every count
    // handed to SDL is an int of at most a chunk.
    const auto drain = [&]() -> bool {
        for (;;) {
            const int available = SDL_AudioStreamAvailable(stream);
            if (available <= 0)
                return true;
            const uint64_t room = wanted - out.size();
            if (room == 0) {
                SDL_AudioStreamClear(stream);
                return true;
            }
            const int take =
                static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(available) / sizeof(int16_t),
                                                    std::min<uint64_t>(room, 1 << 16)) *
                                 sizeof(int16_t));
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(take) / sizeof(int16_t));
            const int got = SDL_AudioStreamGet(stream, out.data() + at, take);
            if (got < 0)
                return false;
            out.resize(at + static_cast<std::size_t>(got) / sizeof(int16_t));
            if (got == 0)
                return true;
        }
    };
    // Silence is fed after the sound: SDL's resampler keeps back the last few hundred frames even
    // on a flush. The samples go in as floats scaled by the device's gain, a chunk at a time.
    const std::size_t frames = data.size() / format.BlockAlign;
    const std::size_t total = frames + ResamplerPadFrames;
    constexpr std::size_t ChunkFrames = 4096;
    std::vector<float> chunk(ChunkFrames * static_cast<std::size_t>(channels));
    bool ok = true;
    for (std::size_t at = 0; ok && at < total && out.size() < wanted; at += ChunkFrames) {
        if (cancelled != nullptr && cancelled->load()) {
            out.clear();
            error = "cancelled";
            return false;
        }
        const std::size_t n = std::min(ChunkFrames, total - at);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t frame = at + i;
            for (int c = 0; c < channels; ++c)
                chunk[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                    frame < frames ? SampleAt(format, data.data() + frame * format.BlockAlign, c) * DeviceGain
                                   : 0.0f;
        }
        ok = SDL_AudioStreamPut(stream, chunk.data(),
                                static_cast<int>(n * static_cast<std::size_t>(channels) * sizeof(float))) ==
                 0 &&
             drain();
    }
    ok = ok && SDL_AudioStreamFlush(stream) == 0 && drain();
    if (!ok) {
        error = SDL_GetError();
        out.clear();
        return false;
    }
    // The resampler may give a frame less than the exact length: the sound ends in silence.
    out.resize(static_cast<std::size_t>(wanted), 0);
    return true;
}

// A buffer on its way to the device format. The helper thread fills Samples and then sets State;
// whoever sees Ready (with acquire) may read Samples.
struct SdlAudioDevice::Conversion {
    enum : int { Pending, Ready, Failed };
    WaveFormat Format;
    int Rate = 0;
    std::vector<uint8_t> Source; // the helper's alone once queued
    uint64_t Frames = 0;         // its length at the device
    std::vector<int16_t> Samples;
    std::atomic<int> State{Pending};
    std::atomic<bool> Cancelled{false};
};

// What the helper thread, SDL's audio thread and the caller share. It outlives the device object
// while a thread still runs with it.
class SdlAudioDevice::Core : public ProgramTimeSource {
  public:
    explicit Core(Options o) : options(o) {}

    void Begin(const std::shared_ptr<Core> &self);
    bool WaitOpened();
    void Shutdown();
    void Enqueue(std::shared_ptr<Conversion> job);
    int32_t Write(const std::shared_ptr<Conversion> &job, double tick, DoneCallback finished);
    int Withdraw(int most);
    void Stop();
    bool Playing() const;

    void Continue(double programMs, double wallMs) override;
    double ProgramMsAt(double wallMs) override;

    const Options options;

    // Everything below up to the clock, under mutex.
    mutable std::mutex mutex;
    std::condition_variable changed; // the helper's queue, the end of the open
    Stage stage = Stage::NotStarted;
    bool stopping = false;
    bool racing = false; // found by the audio thread; the helper replaces the device
    std::deque<std::shared_ptr<Conversion>> jobs;
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    std::string driver;
    std::string lastError;
    bool ownsSubsystem = false;
    bool fellBack = false;

    // The buffers written, in the order they play: each starts at its device frame.
    struct Slot {
        std::shared_ptr<Conversion> job;
        uint64_t start = 0;
        DoneCallback done;
        std::size_t placedIndex = 0; // its record in placed
        uint64_t End() const { return start + job->Frames; }
    };
    std::deque<Slot> queue;
    uint64_t placedCount = 0; // records ever made; placed keeps the latest
    uint64_t framesFetched = 0;
    std::vector<Placed> placed;

  private:
    static void Callback(void *self, Uint8 *stream, int len);
    void Run();
    void OpenOutput(bool dummy);
    void CloseOutput();
    void ReplaceRacingDevice();
    bool RacingLocked(double wall, uint64_t first);
    void Convert(Conversion &job);
    void Fill(int16_t *out, int frames);
    uint64_t PlaceLocked(double tick, bool &late);
    Placed *RecordLocked(const Slot &slot);
    double PaceLocked(double wallMs) const;

    std::thread helper_;
    bool finished_ = false; // the helper has closed the output and ends; under mutex

    // The program time at the device's last period, under clockMutex_: frame baseFrame_ was
    // fetched at program time baseProgramMs_ (wall time baseWallMs_).
    mutable std::mutex clockMutex_;
    bool attached_ = false;
    bool haveCallback_ = false;
    double baseProgramMs_ = 0;
    double baseWallMs_ = 0;
    double periodMs_ = 0;
    uint64_t baseFrame_ = 0;
    double aheadOffset_ = 0; // program time - steady time when the device began to pace it

    // The race check's window, under mutex.
    double raceWall_ = -1;
    uint64_t raceFrame_ = 0;
    int racingWindows_ = 0;
};

void SdlAudioDevice::Core::Begin(const std::shared_ptr<Core> &self) {
    std::lock_guard lock(mutex);
    if (stage != Stage::NotStarted)
        return;
    stage = Stage::Opening;
    helper_ = std::thread([self] { self->Run(); });
}

bool SdlAudioDevice::Core::WaitOpened() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return stage != Stage::Opening; });
    return stage == Stage::Running;
}

void SdlAudioDevice::Core::Shutdown() {
    bool opening = false;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        opening = stage == Stage::Opening;
        for (const auto &job : jobs)
            job->Cancelled = true;
        for (const Slot &slot : queue)
            slot.job->Cancelled = true;
    }
    changed.notify_all();
    if (!helper_.joinable())
        return;
    // A sound server that does not answer is not waited for, on opening nor on closing: the
    // program may end meanwhile, and the helper closes what it opened once the server answers.
    std::unique_lock lock(mutex);
    if (!opening && changed.wait_for(lock, std::chrono::seconds(1), [this] { return finished_; })) {
        lock.unlock();
        helper_.join();
    } else {
        lock.unlock();
        helper_.detach();
    }
}

void SdlAudioDevice::Core::Run() {
    OpenOutput(false);
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || racing || !jobs.empty(); });
        if (stopping)
            break;
        if (racing) {
            lock.unlock();
            ReplaceRacingDevice();
            lock.lock();
            continue;
        }
        const std::shared_ptr<Conversion> job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        Convert(*job);
        lock.lock();
    }
    lock.unlock();
    CloseOutput();
    lock.lock();
    finished_ = true;
    changed.notify_all();
}

// Opens the output on the chosen driver, or on SDL's dummy driver when that fails (or at once).
void SdlAudioDevice::Core::OpenOutput(bool dummy) {
    SDL_AudioSpec want{};
    want.freq = options.Rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(options.PeriodFrames);
    want.callback = &Core::Callback;
    want.userdata = this;

    SDL_AudioDeviceID opened = 0;
    SDL_AudioSpec have{};
    bool owns = false, fell = false;
    std::string why, error, name;
    {
        std::lock_guard sdl(SdlAudioMutex());
        // SDL must leave SIGINT and SIGTERM to the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        const auto openDevice = [&]() -> bool {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
                return false;
            owns = true;
            opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (opened != 0)
                return true;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            owns = false;
            return false;
        };
        if (dummy || !openDevice()) {
            why = SDL_GetError();
            if (dummy || options.Fallback) {
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
                fell = true;
                if (!openDevice())
                    error = SDL_GetError();
            } else {
                error = why;
            }
        }
        if (const char *current = opened != 0 ? SDL_GetCurrentAudioDriver() : nullptr)
            name = current;
    }
    bool stopped = false;
    {
        std::lock_guard lock(mutex);
        device = opened;
        rate = opened != 0 ? have.freq : 0;
        driver = name;
        ownsSubsystem = owns;
        fellBack = fell;
        lastError = error;
        stopped = stopping;
    }
    if (fell && !dummy && !stopped)
        ShowWaveError(
            "No sound output could be opened (" + why + "). " +
            (opened != 0 ? "The trainer goes on without sound." : "The trainer cannot play sound."));
    // The fallback driver plays into nothing and paces itself with sleeps that run some percent
    // slow: without a real device the program keeps the wall clock's time.
    if (opened != 0 && options.ExactTiming && !fell) {
        AttachProgramTimeSource(this);
        std::lock_guard clock(clockMutex_);
        attached_ = true;
    }
    if (opened != 0) {
        std::lock_guard sdl(SdlAudioMutex());
        SDL_PauseAudioDevice(opened, 0);
    }
    {
        std::lock_guard lock(mutex);
        stage = opened != 0 ? Stage::Running : Stage::Failed;
    }
    changed.notify_all();
}

void SdlAudioDevice::Core::CloseOutput() {
    bool wasAttached = false;
    {
        std::lock_guard clock(clockMutex_);
        wasAttached = attached_;
        attached_ = false;
    }
    if (wasAttached)
        DetachProgramTimeSource(this);
    SDL_AudioDeviceID closing = 0;
    bool owns = false, fell = false;
    {
        std::lock_guard lock(mutex);
        closing = device;
        device = 0;
        owns = ownsSubsystem;
        ownsSubsystem = false;
        fell = fellBack;
    }
    std::lock_guard sdl(SdlAudioMutex());
    if (closing != 0)
        SDL_CloseAudioDevice(closing);
    if (owns)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The fallback does not outlive its device: the next one tries the chosen driver again.
    if (fell)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

// A device that races is treated as none: closed, and SDL's dummy driver in its place, with the
// program time on the wall clock from here on.
void SdlAudioDevice::Core::ReplaceRacingDevice() {
    std::string name;
    {
        std::lock_guard lock(mutex);
        name = driver;
    }
    CloseOutput();
    if (options.Fallback) {
        ShowWaveError(
            "The sound output (SDL driver \"" + name +
            "\") runs faster than real time, as nothing that is played. The trainer goes on without sound.");
        OpenOutput(true);
    } else {
        std::lock_guard lock(mutex);
        stage = Stage::Failed;
    }
    std::lock_guard lock(mutex);
    racing = false;
    raceWall_ = -1;
    racingWindows_ = 0;
}

bool SdlAudioDevice::Core::RacingLocked(double wall, uint64_t first) {
    if (raceWall_ < 0 || wall < raceWall_) {
        raceWall_ = wall;
        raceFrame_ = first;
        return false;
    }
    const double elapsed = wall - raceWall_;
    if (elapsed < options.RaceWindowMs)
        return false;
    // A device catching up after a stall fills at most one window with more than real time.
    const double deviceMs = static_cast<double>(first - raceFrame_) * 1000.0 / rate;
    racingWindows_ = deviceMs > 2 * elapsed + 100 ? racingWindows_ + 1 : 0;
    raceWall_ = wall;
    raceFrame_ = first;
    return racingWindows_ >= 2;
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
        error = "not enough memory";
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
        written = std::any_of(queue.begin(), queue.end(), [&](const Slot &slot) { return slot.job.get() == &job; });
    }
    // A buffer not yet written is reported by its write; one already written ends at once.
    if (written && !job.Cancelled)
        ShowWaveError("The sound could not be prepared for the sound output (" + error + ").");
}

int32_t SdlAudioDevice::Core::Write(const std::shared_ptr<Conversion> &job, double tick, DoneCallback finished) {
    std::lock_guard lock(mutex);
    if (stage == Stage::Failed)
        return WAVE_NODRIVER;
    if (job->State.load(std::memory_order_acquire) == Conversion::Failed)
        return WAVE_ERROR;
    if (std::any_of(queue.begin(), queue.end(), [&](const Slot &slot) { return slot.job == job; }))
        return WAVE_STILLPLAYING; // the same buffer twice
    Placed record;
    record.Tick = tick;
    record.StartFrame = PlaceLocked(tick, record.Late);
    // No overlap: a buffer placed before the end of the one queued last follows it.
    if (!queue.empty() && record.StartFrame < queue.back().End())
        record.StartFrame = queue.back().End();
    record.Frames = job->Frames;
    if (placed.size() >= 4096)
        placed.erase(placed.begin(), placed.begin() + 2048);
    placed.push_back(record);
    queue.push_back(Slot{job, record.StartFrame, std::move(finished), static_cast<std::size_t>(placedCount++)});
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

void SdlAudioDevice::Core::Continue(double programMs, double wallMs) {
    std::lock_guard lock(clockMutex_);
    baseProgramMs_ = programMs;
    baseWallMs_ = wallMs;
    haveCallback_ = false;
    aheadOffset_ = programMs - wallMs;
}

double SdlAudioDevice::Core::ProgramMsAt(double wallMs) {
    std::lock_guard lock(clockMutex_);
    return PaceLocked(wallMs);
}

double SdlAudioDevice::Core::PaceLocked(double wallMs) const {
    const double since = wallMs - baseWallMs_;
    if (!haveCallback_)
        return baseProgramMs_ + since;
    // Within a period the device's time runs with the wall clock; at its end it waits for the
    // device to fetch the next one. A device that stops fetching for long no longer holds it back.
    if (since < periodMs_)
        return baseProgramMs_ + since;
    const double stall = std::max(options.StallMs, 2 * periodMs_);
    if (since < stall)
        return baseProgramMs_ + periodMs_;
    return baseProgramMs_ + periodMs_ + (since - stall);
}

uint64_t SdlAudioDevice::Core::PlaceLocked(double tick, bool &late) {
    late = false;
    double baseProgram = 0;
    uint64_t baseFrame = 0;
    {
        std::lock_guard lock(clockMutex_);
        if (!attached_ || !haveCallback_)
            return framesFetched;
        baseProgram = baseProgramMs_;
        baseFrame = baseFrame_;
    }
    const double perMs = rate / 1000.0;
    const double tickMs = UnwrapTick(tick, ProgramMs());
    const double target = static_cast<double>(baseFrame) + (tickMs - baseProgram + options.LatencyMs) * perMs;
    auto start = static_cast<uint64_t>(std::max(0.0, std::round(target)));
    if (start < framesFetched) {
        late = true;
        start = framesFetched;
    }
    return start;
}

void SdlAudioDevice::Core::Callback(void *self, Uint8 *stream, int len) {
    static_cast<Core *>(self)->Fill(reinterpret_cast<int16_t *>(stream),
                                    len / static_cast<int>(sizeof(int16_t)));
}

void SdlAudioDevice::Core::Fill(int16_t *out, int frames) {
    const double wall = SteadyMs();
    const double program = options.ExactTiming ? 0.0 : ProgramMs();
    std::fill(out, out + frames, int16_t{0});
    std::lock_guard lock(mutex);
    // While a racing device is being replaced, nothing moves on.
    if (racing)
        return;
    const uint64_t first = framesFetched;
    const uint64_t end = first + static_cast<uint64_t>(frames);
    if (RacingLocked(wall, first)) {
        racing = true;
        changed.notify_all();
        return;
    }
    {
        // The device has played the period it fetched last: its time moves on by that much, and
        // never back (a late period holds the time, an early one moves it on at once), but never
        // ahead of the steady clock by more than RunAheadMs.
        std::lock_guard clock(clockMutex_);
        if (options.ExactTiming) {
            baseProgramMs_ =
                haveCallback_ ? std::max(PaceLocked(wall), baseProgramMs_ + periodMs_) : PaceLocked(wall);
            if (attached_)
                baseProgramMs_ = std::min(baseProgramMs_, wall + aheadOffset_ + options.RunAheadMs);
        } else {
            baseProgramMs_ = program;
        }
        baseWallMs_ = wall;
        baseFrame_ = first;
        periodMs_ = frames * 1000.0 / rate;
        haveCallback_ = true;
    }
    framesFetched = end;
    // The moment a device frame sounds, in the ticks the writes place at: the inverse of the
    // placement, so a delay counted from a buffer's end starts the next one that many frames on.
    double programAtFirst = 0;
    bool mapped = false;
    {
        std::lock_guard clock(clockMutex_);
        programAtFirst = baseProgramMs_;
        mapped = attached_;
    }
    if (!mapped)
        programAtFirst = ProgramMs();
    const double perMs = rate / 1000.0;
    const auto tickOf = [&](uint64_t frame) {
        const double ms = programAtFirst + (static_cast<double>(frame) - static_cast<double>(first)) / perMs -
                          (mapped ? options.LatencyMs : 0.0);
        return std::fmod(std::max(ms, 0.0), TickWrap);
    };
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
        ended.emplace_back(std::move(slot.done), tickOf(state == Conversion::Ready ? slot.End() : slot.start));
        queue.pop_front();
    }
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
    return core_->driver;
}

int SdlAudioDevice::DeviceRate() const {
    std::lock_guard lock(core_->mutex);
    return core_->rate;
}

int32_t SdlAudioDevice::Open(const WaveFormat &format) {
    StartInBackground();
    {
        std::lock_guard lock(core_->mutex);
        if (core_->stage == Stage::Failed)
            return WAVE_NODRIVER;
    }
    if (!PlayableFormat(format))
        return WAVE_BADFORMAT;
    // Every buffer carries its own format to the conversion, so the queue may mix them.
    format_ = format;
    DropPrepared();
    open_ = true;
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
    return WAVE_OK;
}

std::string SdlAudioDevice::ErrorText(int32_t result) const {
    std::string text = WaveErrorText(result);
    std::lock_guard lock(core_->mutex);
    if ((result == WAVE_ERROR || result == WAVE_NODRIVER) && !core_->lastError.empty())
        text += " (" + core_->lastError + ")";
    return text;
}

bool SdlAudioDevice::Playing() const {
    return core_->Playing();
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
