// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process's millisecond clocks.
//
// SteadyMs is the steady wall clock, which no change of the system time moves. ProgramMs is the
// program's time, which the clock of the training layer (GetTickCount, the phase timers) and the
// audio placement read: it runs with the steady clock, except while an audio device paces it with
// its own sample count, so that the pauses the program computes are counted in the samples the
// listener hears. A sound card's clock keeps step with the wall clock; drivers that pace themselves
// with sleeps (SDL's dummy and disk drivers) may run some percent slow, and the program then slows
// down with them instead of drifting away from its sound.
#include <cstdint>

namespace zorv {

double SteadyMs();
uint32_t SteadyTickCount();

double ProgramMs();
// The program's millisecond tick, the low 32 bits (it wraps after 49.7 days, as a tick count does).
uint32_t ProgramTickCount();

class ProgramTimeSource {
  public:
    virtual ~ProgramTimeSource() = default;
    // Starts from the program time now reached at the given wall moment.
    virtual void Continue(double programMs, double wallMs) = 0;
    virtual double ProgramMsAt(double wallMs) = 0;
};

// The source paces the program time from now on, continuing from its current value; detaching it
// lets the program time go on with the steady clock from where the source left it.
void AttachProgramTimeSource(ProgramTimeSource *source);
void DetachProgramTimeSource(ProgramTimeSource *source);

} // namespace zorv
