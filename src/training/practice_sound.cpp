// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_sound.h"

#include "signal/keying_timeline.h"
#include "signal/chain_mix.h"

namespace zorv {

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
    sound.Frames = marks.EndFrame();
    if (sound.Frames == 0)
        return sound;

    TextCharacters toneText(text);
    KeyingTimeline timeline(speed, rate, toneText, CodesOf(tables));
    KeyedTone keyed(timeline, speed, rate, tone);
    sound.HeardEndFrame = last ? last->End + static_cast<uint64_t>(keyed.RiseSamples()) : 0;
    std::vector<float> samples(sound.Frames, 0.0f);
    keyed.Render(samples, 0);
    std::vector<int16_t> pcm(samples.size());
    ToDeviceSamples(samples, pcm);
    sound.Pcm.resize(pcm.size() * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const auto v = static_cast<uint16_t>(pcm[i]);
        sound.Pcm[2 * i] = static_cast<uint8_t>(v & 0xFF);
        sound.Pcm[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return sound;
}

} // namespace zorv
