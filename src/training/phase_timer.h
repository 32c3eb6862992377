// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The millisecond timer of the phases (ArbTimer), of the text window (MemTimer) and of whole-second
// steps (Timer1). While enabled it calls its tick handler each time Interval milliseconds have
// elapsed, counted from the moment it was enabled; the program's handlers disable it in the tick,
// so in use it is a one-shot delay.
#include <cstdint>
#include <functional>
#include <memory>

namespace zorv {

class Clock;

class PhaseTimer {
  public:
    using Handler = std::function<void()>;

    explicit PhaseTimer(Clock &clock);
    ~PhaseTimer();
    PhaseTimer(const PhaseTimer &) = delete;
    PhaseTimer &operator=(const PhaseTimer &) = delete;

    // Milliseconds between ticks; a negative value is stored as 0. An interval of 0 ticks at the
    // next turn of the event loop, and then every millisecond while the timer stays enabled.
    int32_t Interval() const { return interval_; }
    void SetInterval(int32_t ms);

    // Enabling (also when already enabled) starts the count afresh from this moment.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enables the timer with the count started at another tick of its clock (at most ~24 days
    // away): a delay computed from the tick read at that moment then ends exactly where it should,
    // however long the code between the reading and the enabling took. A tick still ahead (where a
    // sound queued for later starts) counts from there.
    void EnableFrom(uint32_t tick);

    // The tick handler; it may be exchanged at any time, also from within a tick.
    const Handler &OnTimer() const { return onTimer_; }
    void SetOnTimer(Handler handler) { onTimer_ = std::move(handler); }

    // Under ActiveOnly the timer does not count while the application is inactive and counts the
    // full interval again from its reactivation.
    bool ActiveOnly() const { return activeOnly_; }
    void SetActiveOnly(bool activeOnly);

    // Called whenever the application is activated or deactivated, whatever ActiveOnly says.
    void SetOnActivate(Handler handler) { onActivate_ = std::move(handler); }
    void SetOnDeactivate(Handler handler) { onDeactivate_ = std::move(handler); }

    // The number of whole intervals that had elapsed at the last tick (more than 1 when the event
    // loop came late).
    int64_t LagCount() const { return lagCount_; }

    // While the tick handler runs: the clock's millisecond at which this tick fell due. The event
    // loop may run a tick a little late; a sound started from it is placed at this moment, so the
    // lateness is not heard.
    bool InTick() const { return inTick_; }
    uint64_t DueMs() const { return dueMs_; }

  private:
    friend class Clock;
    bool Counting() const;
    void StartCount();
    void Tick(uint64_t nowMs);
    void ApplicationStateChanged(bool active);

    Clock &clock_;
    int32_t interval_ = 1000;
    bool enabled_ = false;
    bool activeOnly_ = false;
    uint64_t countStart_ = 0;
    int64_t lagCount_ = 0;
    bool inTick_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // a handler may destroy its timer
    uint64_t dueMs_ = 0;
    Handler onTimer_;
    Handler onActivate_;
    Handler onDeactivate_;
};

} // namespace zorv
