#include "signal/sdl_audio_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "signal/morse.h"
#include "signal/steady_tick.h"

namespace zorv {

namespace {

// Holds SDL's lock on the device, so that the audio thread is not inside the callback.
class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        if (device_ != 0)
            SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_ != 0)
            SDL_UnlockAudioDevice(device_);
    }
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

  private:
    SDL_AudioDeviceID device_;
};

// Silence fed after each sound: more than SDL's resampler holds back (512 frames of the source).
constexpr std::size_t ResamplerPadFrames = 1024;

// The full millisecond value of a 32-bit tick taken a moment before nowMs.
double UnwrapTick(uint32_t tick, double nowMs) {
    const auto nowTick = static_cast<uint32_t>(static_cast<uint64_t>(nowMs));
    const auto behind = static_cast<int32_t>(nowTick - tick);
    return std::floor(nowMs) - behind;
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

bool ConvertForDevice(const WaveFormat &format, std::span<const uint8_t> data, int rate, std::vector<int16_t> &out,
                      std::string &error, const std::atomic<bool> *cancelled) {
    out.clear();
    if (!PlayableFormat(format) || rate <= 0) {
        error = "the format cannot be converted";
        return false;
    }
    const int channels = format.Channels;
    SDL_AudioStream *stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels),
                                                 static_cast<int>(format.SamplesPerSec), AUDIO_S16SYS, 1, rate);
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
            const int take = static_cast<int>(
                std::min<uint64_t>(static_cast<uint64_t>(available) / sizeof(int16_t), std::min<uint64_t>(room, 1 << 16)) *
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
                    frame < frames ? SampleAt(format, data.data() + frame * format.BlockAlign, c) * DeviceGain : 0.0f;
        }
        ok = SDL_AudioStreamPut(stream, chunk.data(), static_cast<int>(n * static_cast<std::size_t>(channels) * sizeof(float))) == 0 &&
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

SdlAudioDevice::SdlAudioDevice() : SdlAudioDevice(Options{}) {}

SdlAudioDevice::SdlAudioDevice(Options options) : options_(options) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (attached_)
        DetachProgramTimeSource(this);
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (fellBack_)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

bool SdlAudioDevice::Start() {
    if (started_)
        return device_ != 0;
    started_ = true;
    // SDL must leave SIGINT and SIGTERM to the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    SDL_AudioSpec want{};
    want.freq = options_.Rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(options_.PeriodFrames);
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;

    const auto openDevice = [&]() -> bool {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        ownsSubsystem_ = true;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, 0);
        if (device_ != 0)
            return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    };
    if (!openDevice()) {
        const std::string why = SDL_GetError();
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        fellBack_ = true;
        const bool fallback = openDevice();
        ShowWaveError("No sound output could be opened (" + why + "). " +
                      (fallback ? "The trainer goes on without sound." : "The trainer cannot play sound."));
        if (!fallback) {
            lastError_ = SDL_GetError();
            return false;
        }
    }
    // The fallback driver plays into nothing and paces itself with sleeps that run some percent
    // slow: without a real device the program keeps the wall clock's time.
    if (options_.ExactTiming && !fellBack_) {
        AttachProgramTimeSource(this);
        attached_ = true;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::string SdlAudioDevice::DriverName() const {
    const char *name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

int32_t SdlAudioDevice::Open(const WaveFormat &format) {
    if (!Start())
        return WAVE_NODRIVER;
    if (!PlayableFormat(format))
        return WAVE_BADFORMAT;
    if (Playing())
        return WAVE_STILLPLAYING;
    format_ = format;
    prepared_.reset();
    open_ = true;
    return WAVE_OK;
}

int32_t SdlAudioDevice::Prepare(std::span<const uint8_t> data) {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (ConvertedFrames(format_, data.size(), options_.Rate) >
        static_cast<uint64_t>(MaxBufferMs) * static_cast<uint64_t>(options_.Rate) / 1000)
        return WAVE_NOMEM;
    // Converted when written: the write's tick is taken before the conversion's time is spent.
    const std::size_t whole = data.size() - data.size() % format_.BlockAlign;
    prepared_ = std::make_shared<const std::vector<uint8_t>>(
        data.begin(), data.begin() + static_cast<std::ptrdiff_t>(whole));
    return WAVE_OK;
}

void SdlAudioDevice::Continue(double programMs, double wallMs) {
    std::lock_guard lock(clockMutex_);
    baseProgramMs_ = programMs;
    baseWallMs_ = wallMs;
    haveCallback_ = false;
}

double SdlAudioDevice::ProgramMsAt(double wallMs) {
    std::lock_guard lock(clockMutex_);
    return PaceLocked(wallMs);
}

double SdlAudioDevice::PaceLocked(double wallMs) const {
    const double since = wallMs - baseWallMs_;
    if (!haveCallback_)
        return baseProgramMs_ + since;
    // Within a period the device's time runs with the wall clock; at its end it waits for the
    // device to fetch the next one. A device that stops fetching for long no longer holds it back.
    if (since < periodMs_)
        return baseProgramMs_ + since;
    const double stall = std::max(options_.StallMs, 2 * periodMs_);
    if (since < stall)
        return baseProgramMs_ + periodMs_;
    return baseProgramMs_ + periodMs_ + (since - stall);
}

uint64_t SdlAudioDevice::Place(uint32_t tick, bool &late) {
    late = false;
    double baseProgram = 0;
    uint64_t baseFrame = 0;
    {
        std::lock_guard lock(clockMutex_);
        if (!attached_ || !haveCallback_)
            return framesFetched_;
        baseProgram = baseProgramMs_;
        baseFrame = baseFrame_;
    }
    const double perMs = have_.freq / 1000.0;
    const double tickMs = UnwrapTick(tick, ProgramMs());
    const double target =
        static_cast<double>(baseFrame) + (tickMs - baseProgram + options_.LatencyMs) * perMs;
    auto start = static_cast<uint64_t>(std::max(0.0, std::round(target)));
    if (start < framesFetched_) {
        late = true;
        start = framesFetched_;
    }
    return start;
}

int32_t SdlAudioDevice::Write(uint32_t startTick, DoneCallback done) {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (!prepared_)
        return WAVE_UNPREPARED;
    if (Playing())
        return WAVE_STILLPLAYING;
    auto converted = std::make_shared<std::vector<int16_t>>();
    if (!ConvertForDevice(format_, *prepared_, have_.freq, *converted, lastError_))
        return WAVE_ERROR;
    DeviceLock lock(device_);
    Placed record;
    record.Tick = startTick;
    record.StartFrame = Place(startTick, record.Late);
    record.Frames = converted->size();
    playing_ = std::move(converted);
    playStart_ = record.StartFrame;
    done_ = std::move(done);
    if (placed_.size() >= 4096)
        placed_.erase(placed_.begin(), placed_.begin() + 2048);
    placed_.push_back(record);
    return WAVE_OK;
}

int32_t SdlAudioDevice::Reset() {
    if (!open_)
        return WAVE_INVALHANDLE;
    DeviceLock lock(device_);
    playing_.reset();
    done_ = nullptr;
    return WAVE_OK;
}

int32_t SdlAudioDevice::Unprepare() {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (Playing())
        return WAVE_STILLPLAYING;
    prepared_.reset();
    return WAVE_OK;
}

int32_t SdlAudioDevice::Close() {
    if (!open_)
        return WAVE_INVALHANDLE;
    if (Playing())
        return WAVE_STILLPLAYING;
    prepared_.reset();
    open_ = false;
    return WAVE_OK;
}

std::string SdlAudioDevice::ErrorText(int32_t result) const {
    std::string text = WaveErrorText(result);
    if ((result == WAVE_ERROR || result == WAVE_NODRIVER) && !lastError_.empty())
        text += " (" + lastError_ + ")";
    return text;
}

bool SdlAudioDevice::Playing() const {
    DeviceLock lock(device_);
    return playing_ != nullptr;
}

uint64_t SdlAudioDevice::FramesFetched() const {
    DeviceLock lock(device_);
    return framesFetched_;
}

std::vector<SdlAudioDevice::Placed> SdlAudioDevice::Placements() const {
    return placed_;
}

void SdlAudioDevice::Callback(void *self, Uint8 *stream, int len) {
    static_cast<SdlAudioDevice *>(self)->Fill(reinterpret_cast<int16_t *>(stream),
                                              len / static_cast<int>(sizeof(int16_t)));
}

void SdlAudioDevice::Fill(int16_t *out, int frames) {
    const uint64_t first = framesFetched_;
    const uint64_t end = first + static_cast<uint64_t>(frames);
    {
        // The device has played the period it fetched last: its time moves on by that much, and
        // never back (a late period holds the time, an early one moves it on at once).
        const double wall = SteadyMs();
        const double program = options_.ExactTiming ? 0.0 : ProgramMs();
        std::lock_guard lock(clockMutex_);
        if (options_.ExactTiming)
            baseProgramMs_ =
                haveCallback_ ? std::max(PaceLocked(wall), baseProgramMs_ + periodMs_) : PaceLocked(wall);
        else
            baseProgramMs_ = program;
        baseWallMs_ = wall;
        baseFrame_ = first;
        periodMs_ = frames * 1000.0 / have_.freq;
        haveCallback_ = true;
    }
    std::fill(out, out + frames, int16_t{0});
    if (playing_) {
        const std::vector<int16_t> &samples = *playing_;
        const uint64_t bufferEnd = playStart_ + samples.size();
        const uint64_t from = std::max(first, playStart_);
        const uint64_t to = std::min(end, bufferEnd);
        if (from < to)
            std::memcpy(out + (from - first), samples.data() + (from - playStart_),
                        (to - from) * sizeof(int16_t));
        if (bufferEnd <= end) {
            playing_.reset();
            DoneCallback done = std::move(done_);
            done_ = nullptr;
            if (done)
                done();
        }
    }
    framesFetched_ = end;
}

} // namespace zorv
