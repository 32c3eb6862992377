// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/steady_tick.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace zorv {

namespace {

struct ProgramClock {
    std::mutex mutex;
    ProgramTimeSource *source = nullptr;
    double offset = 0;    // program time - steady time while no source paces it
    double lastValue = 0; // the program time never goes back
};

ProgramClock &Program() {
    static ProgramClock clock;
    return clock;
}

double ProgramMsLocked(ProgramClock &c, double wall) {
    const double value = c.source ? c.source->ProgramMsAt(wall) : wall + c.offset;
    c.lastValue = std::max(c.lastValue, value);
    return c.lastValue;
}

} // namespace

double SteadyMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(now).count();
}

uint32_t SteadyTickCount() {
    return static_cast<uint32_t>(static_cast<uint64_t>(SteadyMs()));
}

double ProgramMs() {
    ProgramClock &c = Program();
    std::lock_guard lock(c.mutex);
    return ProgramMsLocked(c, SteadyMs());
}

uint32_t ProgramTickCount() {
    return static_cast<uint32_t>(static_cast<uint64_t>(std::floor(ProgramMs())));
}

void AttachProgramTimeSource(ProgramTimeSource *source) {
    ProgramClock &c = Program();
    std::lock_guard lock(c.mutex);
    const double wall = SteadyMs();
    const double now = ProgramMsLocked(c, wall);
    c.source = source;
    source->Continue(now, wall);
}

void DetachProgramTimeSource(ProgramTimeSource *source) {
    ProgramClock &c = Program();
    std::lock_guard lock(c.mutex);
    if (c.source != source)
        return;
    const double wall = SteadyMs();
    const double now = ProgramMsLocked(c, wall);
    c.source = nullptr;
    c.offset = now - wall;
}

} // namespace zorv
