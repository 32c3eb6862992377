#pragma once
// The signal engine's settings and results: one engine per process, so this state is module-level.
// The controls of the sound panel, the start-up and the text window write the settings; the
// synthesis (MakeElements) reads them and writes the results.
#include <cstdint>

namespace zorv {

struct MorseSettings {
    int32_t Speed = 60;       // characters per minute (PARIS), 30..200
    int32_t DashRatio = 30;   // dash length / dot length, times ten, 25..45
    int32_t Spacing = 10;     // spacing between characters, times ten, 10..60
    int32_t TonePeriod = 23;  // period of the tone in samples, 8..38
    int32_t Attack = 4;       // edge ramp in half milliseconds, 1..13
    bool SineMode = false;    // shaped sine (true) or square wave (false)
};

// The one engine state of the process.
MorseSettings &Engine();

} // namespace zorv
