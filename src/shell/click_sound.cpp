// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/click_sound.h"

#include <array>
#include <fstream>
#include <vector>

#include "signal/steady_tick.h"
#include "signal/wav_file.h"

namespace zorv {

ClickSound::ClickSound(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}

ClickSound::~ClickSound() {
    if (device_) {
        device_->Reset();
        device_->Unprepare();
        device_->Close();
    }
}

bool ClickSound::Play(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(file, ec);
    std::array<uint8_t, WavHeaderSize> header{};
    if (ec || !in.read(reinterpret_cast<char *>(header.data()), header.size()))
        return false;
    WavHeaderInfo info;
    if (!CheckWavHeader(header, size, info).empty() || PlayMs(info.Format, info.DataSize) > MaxRecordingMs)
        return false;
    std::vector<uint8_t> samples(info.DataSize);
    if (!in.read(reinterpret_cast<char *>(samples.data()), static_cast<std::streamsize>(samples.size())))
        return false;
    if (!device_)
        device_ = MakeAudioDevice(AudioRole::Effects);
    // The sound still playing makes way for the new one.
    device_->Reset();
    if (device_->Open(info.Format) != WAVE_OK || device_->Prepare(samples) != WAVE_OK ||
        device_->Write(ProgramTickCount(), {}) != WAVE_OK)
        return false;
    ++started_;
    return true;
}

} // namespace zorv
