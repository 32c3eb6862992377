// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_sound.h"

#include <algorithm>
#include <cmath>

#include "signal/keying_timeline.h"
#include "signal/chain_mix.h"

namespace zorv {

// Brings keyed text and spoken recordings to the same 16-bit PCM format, then finds where such a
// sound can be cut. RenderPracticeSound runs the keying twice, once to measure it and once to make
// the tone, while RecordingSound mixes and resamples existing samples. Both return a sound with no
// frames when there is nothing to play. PieceStarts works on the finished bytes of either.
WaveFormat Pcm16Format(int rate) {
    WaveFormat format;
    format.SamplesPerSec = static_cast<uint32_t>(rate);
    format.BitsPerSample = 16;
    format.BlockAlign = 2;
    format.AvgBytesPerSec = static_cast<uint32_t>(rate) * 2;
    return format;
}

PracticeSound RenderPracticeSound(const Text &text, const KeyingSpeed &speed, const AlphabetTables &tables,
                                  const KeyedToneSettings &tone, int rate) {
    PracticeSound sound;
    sound.Format = Pcm16Format(rate);
    // The marks first, for the sound's length and its last element.
    TextCharacters marksText(text);
    KeyingTimeline marks(speed, rate, marksText, CodesOf(tables));
    std::optional<KeyMark> last;
    while (auto mark = marks.Next())
        last = mark;
    sound.Unknown = marks.Unknown();
    // Read after the loop has run the timeline to its end. The tone then needs a new timeline over
    // its own characters, as this one is used up.
    sound.Frames = marks.EndFrame();
    if (sound.Frames == 0)
        return sound;

    TextCharacters toneText(text);
    KeyingTimeline timeline(speed, rate, toneText, CodesOf(tables));
    KeyedTone keyed(timeline, speed, rate, tone);
    // The tone still falls after the key goes up, so the fall is added: a last mark ending at
    // frame 44100 with 220 rise samples is heard until 44320.
    sound.HeardEndFrame = last ? last->End + static_cast<uint64_t>(keyed.RiseSamples()) : 0;
    std::vector<float> samples(sound.Frames, 0.0f);
    keyed.Render(samples, 0);
    std::vector<int16_t> pcm(samples.size());
    ToDeviceSamples(samples, pcm);
    sound.Pcm.resize(pcm.size() * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // Unsigned, so that the shift yields the plain high byte: -2 becomes 0xFFFE, stored as FE,
        // FF.
        const auto v = static_cast<uint16_t>(pcm[i]);
        sound.Pcm[2 * i] = static_cast<uint8_t>(v & 0xFF);
        sound.Pcm[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return sound;
}

PracticeSound RecordingSound(const WaveFormat &format, std::span<const uint8_t> data, int rate) {
    PracticeSound sound;
    sound.Format = Pcm16Format(rate);
    if (!PlayableFormat(format))
        return sound;
    const std::size_t frames = data.size() / format.BlockAlign;
    const int bytes = format.BitsPerSample / 8;
    // Each source frame as one sample in -1..1, the channels mixed.
    auto at = [&](std::size_t frame) {
        double sum = 0;
        for (int c = 0; c < format.Channels; ++c) {
            const uint8_t *p = data.data() + frame * format.BlockAlign + static_cast<std::size_t>(c * bytes);
            // 8-bit samples are unsigned around 128, 16-bit ones signed with the low byte first: a
            // byte of 192 and the pair 00 40 both give 0.5.
            sum += bytes == 1 ? (p[0] - 128) / 128.0 : static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0;
        }
        return sum / format.Channels;
    };
    if (frames == 0)
        return sound;
    // Source frames per output frame: from 22050 to 44100 it is 0.5, so 100 frames become 200, and
    // output frame 3 lies halfway between source frames 1 and 2.
    const double step = static_cast<double>(format.SamplesPerSec) / rate;
    sound.Frames = static_cast<uint64_t>(static_cast<double>(frames) / step);
    sound.HeardEndFrame = sound.Frames;
    sound.Pcm.resize(sound.Frames * 2);
    for (uint64_t i = 0; i < sound.Frames; ++i) {
        const double x = static_cast<double>(i) * step;
        const auto left = static_cast<std::size_t>(x);
        // The last source frame has no neighbour and is held.
        const double a = at(left), b = left + 1 < frames ? at(left + 1) : a;
        // The upper limit is one step below 1.0, which would round to 32768 and not fit in 16
        // bits.
        const double v = std::clamp(a + (b - a) * (x - static_cast<double>(left)), -1.0, 32767.0 / 32768.0);
        const auto pcm = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32768.0)));
        sound.Pcm[2 * i] = static_cast<uint8_t>(pcm & 0xFF);
        sound.Pcm[2 * i + 1] = static_cast<uint8_t>(pcm >> 8);
    }
    return sound;
}

std::vector<uint64_t> PieceStarts(const PracticeSound &sound, uint64_t maxFrames) {
    std::vector<uint64_t> starts{0};
    // With at least 2 frames the search below stops past the piece's start, so each piece has a
    // length and the loop ends.
    const uint64_t most = std::max<uint64_t>(maxFrames, 2);
    // In a gap, not at a zero crossing of the tone: the frame and the 32 before it are silent.
    const auto silent = [&](uint64_t frame) {
        if (frame < 32)
            return false;
        for (uint64_t f = frame - 32; f <= frame; ++f)
            if (sound.Pcm[2 * f] != 0 || sound.Pcm[2 * f + 1] != 0)
                return false;
        return true;
    };
    while (sound.Frames - starts.back() > most) {
        const uint64_t from = starts.back();
        uint64_t cut = from + most;
        while (cut > from + most / 2 && !silent(cut))
            --cut;
        // Tested again because the search also stops at the middle without a gap. With a limit of
        // 1000 it tries 1000 down to 500, and failing that cuts at 1000, tone or not.
        starts.push_back(silent(cut) ? cut : from + most);
    }
    // An empty sound gives 0 and 0.
    starts.push_back(sound.Frames);
    return starts;
}

} // namespace zorv
