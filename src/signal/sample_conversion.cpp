// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/sample_conversion.h"

#include <algorithm>
#include <memory>

#include "signal/sdl_library.h"

namespace zorv {

namespace {

// Silence fed after each sound: more than SDL's resampler holds back (512 frames of the source).
constexpr std::size_t ResamplerPadFrames = 1024;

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
    const SdlFunctions *sdl = Sdl(&error);
    if (sdl == nullptr)
        return false;
    const int channels = format.Channels;
    SDL_AudioStream *stream =
        sdl->NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels),
                            static_cast<int>(format.SamplesPerSec), AUDIO_S16SYS, 1, rate);
    if (stream == nullptr) {
        error = sdl->GetError();
        return false;
    }
    const std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream *)> owner(stream, sdl->FreeAudioStream);
    const uint64_t wanted = ConvertedFrames(format, data.size(), rate);
    out.reserve(static_cast<std::size_t>(wanted));
    // Moves what the stream holds into out, never more than the sound's own length. Every count
    // handed to SDL is an int of at most a chunk.
    const auto drain = [&]() -> bool {
        for (;;) {
            const int available = sdl->AudioStreamAvailable(stream);
            if (available <= 0)
                return true;
            const uint64_t room = wanted - out.size();
            if (room == 0) {
                sdl->AudioStreamClear(stream);
                return true;
            }
            const int take =
                static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(available) / sizeof(int16_t),
                                                    std::min<uint64_t>(room, 1 << 16)) *
                                 sizeof(int16_t));
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(take) / sizeof(int16_t));
            const int got = sdl->AudioStreamGet(stream, out.data() + at, take);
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
        ok = sdl->AudioStreamPut(stream, chunk.data(),
                                 static_cast<int>(n * static_cast<std::size_t>(channels) * sizeof(float))) ==
                 0 &&
             drain();
    }
    ok = ok && sdl->AudioStreamFlush(stream) == 0 && drain();
    if (!ok) {
        error = sdl->GetError();
        out.clear();
        return false;
    }
    // The resampler may give a frame less than the exact length: the sound ends in silence.
    out.resize(static_cast<std::size_t>(wanted), 0);
    return true;
}

} // namespace zorv
