// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/device_pacing.h"

#include <algorithm>
#include <cmath>

namespace zorv {

namespace {

constexpr double TickWrap = 4294967296.0; // a 32-bit tick count wraps here

// The full millisecond value of a 32-bit tick (with a fraction) near nowMs, before or after it.
double UnwrapTick(double tick, double nowMs) {
    double behind = std::fmod(nowMs, TickWrap) - tick;
    if (behind > TickWrap / 2)
        behind -= TickWrap;
    else if (behind < -TickWrap / 2)
        behind += TickWrap;
    return nowMs - behind;
}

} // namespace

double DevicePacing::FrameTicks::Tick(uint64_t frame) const {
    const double ms =
        ProgramAtFirst + (static_cast<double>(frame) - static_cast<double>(First)) / PerMs - LatencyMs;
    return std::fmod(std::max(ms, 0.0), TickWrap);
}

DevicePacing::DevicePacing(Options options, int rate) : options_(options), rate_(rate) {}

void DevicePacing::Attach() {
    AttachProgramTimeSource(this);
}

void DevicePacing::Detach() {
    bool wasAttached = false;
    {
        std::lock_guard lock(mutex_);
        wasAttached = attached_;
        attached_ = false;
    }
    if (wasAttached)
        DetachProgramTimeSource(this);
}

void DevicePacing::Continue(double programMs, double wallMs) {
    std::lock_guard lock(mutex_);
    baseProgramMs_ = programMs;
    baseWallMs_ = wallMs;
    haveCallback_ = false;
    aheadOffset_ = programMs - wallMs;
    attached_ = true;
}

double DevicePacing::ProgramMsAt(double wallMs) {
    std::lock_guard lock(mutex_);
    return PaceLocked(wallMs);
}

double DevicePacing::PaceLocked(double wallMs) const {
    const double since = wallMs - baseWallMs_;
    if (!haveCallback_)
        return baseProgramMs_ + since;
    // Within a period the device's time runs with the wall clock; at its end it waits for the
    // device to fetch the next one. A device that stops fetching for long no longer holds it back.
    if (since < periodMs_)
        return baseProgramMs_ + since;
    const double stall = std::max(options_.StallMs, 2 * periodMs_);
    if (since < stall)
        return baseProgramMs_ + periodMs_;
    return baseProgramMs_ + periodMs_ + (since - stall);
}

uint64_t DevicePacing::FrameAtLocked(double programMs) const {
    const double target = static_cast<double>(baseFrame_) + (programMs - baseProgramMs_) * rate_ / 1000.0;
    return static_cast<uint64_t>(std::max(0.0, std::round(target)));
}

DevicePacing::FrameTicks DevicePacing::Period(double wallMs, uint64_t first, int frames) {
    const double program = options_.ExactTiming ? 0.0 : ProgramMs();
    FrameTicks ticks;
    bool mapped = false;
    {
        // The device has played the period it fetched last: its time moves on by that much, and
        // never back (a late period holds the time, an early one moves it on at once), but never
        // ahead of the steady clock by more than RunAheadMs.
        std::lock_guard lock(mutex_);
        if (options_.ExactTiming) {
            baseProgramMs_ =
                haveCallback_ ? std::max(PaceLocked(wallMs), baseProgramMs_ + periodMs_) : PaceLocked(wallMs);
            if (attached_)
                baseProgramMs_ = std::min(baseProgramMs_, wallMs + aheadOffset_ + options_.RunAheadMs);
        } else {
            baseProgramMs_ = program;
        }
        baseWallMs_ = wallMs;
        baseFrame_ = first;
        periodMs_ = frames * 1000.0 / rate_;
        haveCallback_ = true;
        resting_ = false;
        ticks.ProgramAtFirst = baseProgramMs_;
        mapped = attached_;
    }
    // The moment a device frame sounds, in the ticks the writes place at: the inverse of the
    // placement, so a delay counted from a buffer's end starts the next one that many frames on.
    if (!mapped)
        ticks.ProgramAtFirst = ProgramMs();
    ticks.First = first;
    ticks.PerMs = rate_ / 1000.0;
    ticks.LatencyMs = mapped ? options_.LatencyMs : 0.0;
    return ticks;
}

uint64_t DevicePacing::Place(double tick, double nowMs, uint64_t fetched, bool &late) {
    late = false;
    double baseProgram = 0;
    uint64_t baseFrame = 0;
    bool resting = false;
    {
        std::lock_guard lock(mutex_);
        if (!attached_ || (!haveCallback_ && !resting_))
            return fetched;
        baseProgram = baseProgramMs_;
        baseFrame = baseFrame_;
        resting = resting_;
    }
    const double perMs = rate_ / 1000.0;
    const double tickMs = UnwrapTick(tick, nowMs);
    const double target =
        static_cast<double>(baseFrame) + (tickMs - baseProgram + options_.LatencyMs) * perMs;
    auto start = static_cast<uint64_t>(std::max(0.0, std::round(target)));
    // A resting device has fetched, as it were, every frame up to now.
    uint64_t earliest = fetched;
    if (resting)
        earliest = std::max(fetched, static_cast<uint64_t>(std::max(
                                         0.0, std::round(baseFrame + (nowMs - baseProgram) * perMs))));
    if (start < earliest) {
        late = true;
        start = earliest;
    }
    return start;
}

void DevicePacing::Rest(double wallMs, uint64_t next) {
    std::lock_guard lock(mutex_);
    if (attached_ && options_.ExactTiming) {
        // The period fetched last has been played, as at any fetch; from here the time runs with
        // the wall clock, and the frames with it.
        baseProgramMs_ =
            haveCallback_ ? std::max(PaceLocked(wallMs), baseProgramMs_ + periodMs_) : PaceLocked(wallMs);
        baseProgramMs_ = std::min(baseProgramMs_, wallMs + aheadOffset_ + options_.RunAheadMs);
        baseWallMs_ = wallMs;
    }
    baseFrame_ = next;
    haveCallback_ = false;
    resting_ = true;
}

uint64_t DevicePacing::Wake(double wallMs, uint64_t latest) {
    std::lock_guard lock(mutex_);
    resting_ = false;
    if (!attached_ || !options_.ExactTiming)
        return baseFrame_;
    const uint64_t frame = std::max(baseFrame_, std::min(FrameAtLocked(PaceLocked(wallMs)), latest));
    // The time continues from that frame's own moment, to the frame: a whole number of frames on
    // from the rest's start, so placements before and after the wake agree to the sample.
    baseProgramMs_ += static_cast<double>(frame - baseFrame_) * 1000.0 / rate_;
    baseWallMs_ = wallMs;
    baseFrame_ = frame;
    return frame;
}

bool DevicePacing::Resting() const {
    std::lock_guard lock(mutex_);
    return resting_;
}

} // namespace zorv
