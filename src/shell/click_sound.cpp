#include "shell/click_sound.h"

#include <SDL.h>
#include <fstream>

#include "signal/wav_file.h"

namespace zorv {

ClickSound::~ClickSound() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool ClickSound::OpenFor(const WaveFormat &format) {
    if (device_ != 0 && format.SamplesPerSec == format_.SamplesPerSec && format.Channels == format_.Channels &&
        format.BitsPerSample == format_.BitsPerSample)
        return true;
    if (device_ == 0) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
    } else {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.SamplesPerSec);
    want.format = format.BitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.Channels);
    want.samples = 512;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    format_ = format;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool ClickSound::Play(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::error_code ec;
    uint64_t size = std::filesystem::file_size(file, ec);
    std::array<uint8_t, WavHeaderSize> header{};
    if (ec || !in.read(reinterpret_cast<char *>(header.data()), header.size()))
        return false;
    WavHeaderInfo info;
    if (!CheckWavHeader(header, size, info).empty())
        return false;
    std::vector<uint8_t> samples(info.DataSize);
    if (!in.read(reinterpret_cast<char *>(samples.data()), static_cast<std::streamsize>(samples.size())))
        return false;
    if (!OpenFor(info.Format))
        return false;
    SDL_ClearQueuedAudio(device_);
    if (SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size())) != 0)
        return false;
    ++started_;
    return true;
}

} // namespace zorv
