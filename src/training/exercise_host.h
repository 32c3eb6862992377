// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the steps of an exercise (the drills, the groups) need of the run engine that owns the run:
// the window's view, the phase, the run's characters drawn, and the run's end. Each exercise's
// unit adds what only it needs in a Host of its own.
#include "training/run_view.h"
#include "training/trainer_state.h"

namespace zorv {

class PhaseTimer;

class ExerciseHost {
  public:
    virtual ~ExerciseHost() = default;
    virtual RunView &View() = 0;
    virtual void SetPhase(RunPhase phase) = 0;
    // The run's characters drawn anew: n of the pool's first a, by the mode set.
    virtual void Draw(int n, int a) = 0;
    // The run has reached its end: its outcome is told.
    virtual void Complete() = 0;
    // Nothing of the run goes on; the window is idle again.
    virtual void EndRun() = 0;
};

// The timers of the run engine: the step of the phase, and whole seconds (the countdown, the
// Repeat delay).
struct ExerciseTimers {
    PhaseTimer *Step = nullptr;
    PhaseTimer *Second = nullptr;
};

} // namespace zorv
