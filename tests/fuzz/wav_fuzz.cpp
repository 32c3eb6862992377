// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a recording from a file of any content and converting it for the device: it is refused
// with a message or loaded whole, never read past its end, and what the device gets is bounded by
// the longest a recording may play.
#include "fuzz_support.h"
#include "signal/morse.h"
#include "signal/sdl_audio_device.h"
#include "signal/wav_file.h"

#include <cstring>

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = [] {
        SetWaveErrorReporter([](const std::string &) {});
        return true;
    }();
    (void)quiet;
    const auto file = fuzz::ScratchFolder() / "a.wav";
    fuzz::WriteBytes(file, fuzz::AsText(data, size));
    MorseSettings &e = Engine();
    e.PlayBuf.clear();
    e.Speed = 30 + static_cast<int32_t>(size % 171); // every speed of the trainer
    if (!TMorse::LoadWav(file.string()))
        return 0;
    fuzz::Check(size >= WavHeaderSize, "a loaded file holds a header");
    fuzz::Check(static_cast<std::size_t>(e.WaveLen) == e.PlayBuf.size(), "the length is the data read");
    fuzz::Check(e.PlayBuf.size() <= size - WavHeaderSize, "no more data than the file holds");
    // A recording may hold no samples: memcmp is not to be given its null data.
    fuzz::Check(e.PlayBuf.empty() ||
                    std::memcmp(e.PlayBuf.data(), data + WavHeaderSize, e.PlayBuf.size()) == 0,
                "the data is the file's");

    // The conversion the device makes of it at this speed.
    WaveFormat played = ReadWavHeader(e.WavHeader).Format;
    played.SamplesPerSec = RecordingRate(played.SamplesPerSec, e.Speed);
    if (!PlayableFormat(played))
        return 0; // the channel's open refuses it
    constexpr int DeviceRate = 44100;
    std::vector<int16_t> converted;
    std::string error;
    if (ConvertForDevice(played, e.PlayBuf, DeviceRate, converted, error)) {
        fuzz::Check(converted.size() == ConvertedFrames(played, e.PlayBuf.size(), DeviceRate),
                    "the converted sound has the recording's own length");
        fuzz::Check(converted.size() <= (MaxRecordingMs + 1) * static_cast<uint64_t>(DeviceRate) / 1000,
                    "no admitted recording plays longer than the cap");
    }
    return 0;
}
