// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program time as a sound device paces it with its own sample count, and the placement of
// buffers on the device's frames (steady_tick.h says why the program time follows the device).
//
// The device reports each period it fetches (Period); in between, the program time runs with the
// wall clock for one period and then waits for the next fetch, so a device whose clock runs some
// percent slow slows the program down with it. A device that stops fetching for longer than the
// stall time no longer holds it back, and the time never runs ahead of the steady clock by more
// than the run-ahead limit. A buffer placed at a tick starts at the frame that the tick plus the
// fixed latency corresponds to; the end of a buffer is reported in the same terms (FrameTicks).
//
// A device that rests (fetches nothing while nothing is queued, so its thread sleeps) leaves the
// program time to the wall clock meanwhile and counts its frames on as if it had played silence:
// a buffer placed during or after the rest starts at the same output moment as without it.
//
// No SDL here: the device calls it from its audio thread and its caller's, under its own mutex.
#include <cstdint>
#include <mutex>

#include "signal/steady_tick.h"

namespace zorv {

class DevicePacing : public ProgramTimeSource {
  public:
    struct Options {
        double LatencyMs = 25.0;  // from a buffer's tick to its first sample
        double StallMs = 500.0;   // without periods this long, the time goes on with the wall clock
        double RunAheadMs = 50.0; // the most the program time may run ahead of the steady clock
        // false: the program time is the wall clock's, and each buffer starts with the next period.
        bool ExactTiming = true;
    };

    // The moments at which the frames of one period sound, in the ticks writes place at.
    struct FrameTicks {
        double ProgramAtFirst = 0; // program time at which the period's first frame was fetched
        uint64_t First = 0;        // the period's first frame
        double PerMs = 0;          // frames per millisecond
        double LatencyMs = 0;      // 0 when the device does not pace the program time
        // The tick of the moment `frame` sounds (a 32-bit tick with a fraction).
        double Tick(uint64_t frame) const;
    };

    DevicePacing(Options options, int rate);

    // The device paces the program time from now on (its output has opened); Detach hands the
    // program time back to the steady clock. Continue, which Attach calls, starts the pacing.
    void Attach();
    void Detach();

    // The device fetched `frames` frames from frame `first` at wall moment wallMs.
    FrameTicks Period(double wallMs, uint64_t first, int frames);
    // The frame a buffer placed at `tick` starts at, the program time being nowMs; `fetched` frames
    // have been fetched already. A placement that has passed starts at once (late is set then).
    uint64_t Place(double tick, double nowMs, uint64_t fetched, bool &late);

    // The device rests from wall moment wallMs on, its next period starting at frame `next`.
    void Rest(double wallMs, uint64_t next);
    // The device fetches again at wall moment wallMs: the frame its next period starts at, with
    // the rest counted as silence played, but never past `latest` (the first queued buffer's start,
    // so that a buffer placed too late for its moment loses no samples). A device that does not
    // pace the program time starts where it stopped, as its buffers start with the next period.
    uint64_t Wake(double wallMs, uint64_t latest);
    bool Resting() const;

    // ProgramTimeSource: from here the device's frames are placed in the program time.
    void Continue(double programMs, double wallMs) override;
    double ProgramMsAt(double wallMs) override;

  private:
    double PaceLocked(double wallMs) const;
    uint64_t FrameAtLocked(double programMs) const;

    const Options options_;
    const int rate_;

    mutable std::mutex mutex_;
    bool attached_ = false;
    bool haveCallback_ = false;
    bool resting_ = false;
    // Frame baseFrame_ was fetched at program time baseProgramMs_ (wall time baseWallMs_).
    double baseProgramMs_ = 0;
    double baseWallMs_ = 0;
    double periodMs_ = 0;
    uint64_t baseFrame_ = 0;
    double aheadOffset_ = 0; // program time - steady time when the device began to pace it
};

} // namespace zorv
