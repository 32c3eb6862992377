// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Spoken answers rendered into samples by libespeak-ng, for sound files: a character, a word or a
// call said in a language ("en", "de", "ru", "tr"), resampled to the file's rate, its leading and
// trailing silence cut so the voice begins where it is placed.
//
// The library is loaded when a voice is first asked for (dlopen, as SDL is): without it the
// program still runs and exports without voice; Available tells why it cannot speak. The speech
// library keeps one state for the whole process, so every render holds one lock.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

enum class SpokenAs {
    Characters, // each character by its name: "A", "question mark", a call letter by letter
    Words,      // as a word is read
};

class VoiceRender {
  public:
    // The speech library can be loaded and has the language's voice; error says why not.
    static bool Available(std::string_view language, std::string &error);
    // The voice saying text (UTF-8) at rate, full scale 1, the peak at `peak`. Nullopt with error
    // when the library or the voice is missing or the text cannot be said.
    static std::optional<std::vector<float>> Say(std::string_view text, SpokenAs as, std::string_view language,
                                                 int rate, double peak, std::string &error);
};

// Samples of `from` Hz at `to` Hz (linear interpolation after a low-pass when going down).
std::vector<float> Resample(const std::vector<float> &samples, int from, int to);

// The samples without the silence before the first and after the last sample above `threshold`.
std::vector<float> TrimSilence(std::vector<float> samples, float threshold);

} // namespace zorv
