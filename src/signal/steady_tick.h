#pragma once
// The process's millisecond tick: the steady clock, which no change of the system time moves.
// The real clock of the training layer and the audio device's placement read the same tick.
#include <cstdint>

namespace zorv {

// Milliseconds of the steady clock, the low 32 bits (it wraps after 49.7 days, as a tick count does).
uint32_t SteadyTickCount();
// The same clock in fractional milliseconds, for measuring within a tick.
double SteadyMs();

} // namespace zorv
