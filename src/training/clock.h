// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The millisecond clock and the timers that run on it. The program reads the tick (GetTickCount)
// and arms its phase timers through a Clock: RealClock on the steady clock and QTimer, VirtualClock
// for tests, where time moves only when the test advances it and every timer due on the way fires
// at once, in order of due time.
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QTimer;

namespace zorv {

class PhaseTimer;

// Timers must be destroyed before the clock they run on.
class Clock {
  public:
    Clock() = default;
    virtual ~Clock();
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;

    // The millisecond tick count (it wraps after 49.7 days).
    virtual uint32_t GetTickCount() const = 0;
    // Whether the program is the active application; timers with ActiveOnly count only then.
    virtual bool ApplicationActive() const = 0;
    // Waits while the GUI keeps handling its events (the end of a buffer among them). No timer of
    // this clock ticks during the wait; one that falls due meanwhile ticks right after it.
    virtual void WaitProcessingMessages(uint32_t ms) = 0;

  protected:
    friend class PhaseTimer;
    // The tick without wrapping, for due times.
    virtual uint64_t NowMs() const = 0;
    virtual void Arm(PhaseTimer &timer, uint64_t dueMs) = 0;
    virtual void Disarm(PhaseTimer &timer) = 0;
    // The timer is being destroyed.
    virtual void Release(PhaseTimer &timer) { Disarm(timer); }
    // Counts the timer once the wait is over, if it fell due during it.
    void Fire(PhaseTimer &timer, uint64_t nowMs);
    // Tells every timer of this clock that the application was activated or deactivated.
    void BroadcastApplicationState(bool active);

  private:
    void Register(PhaseTimer *timer) { timers_.insert(timer); }
    void Unregister(PhaseTimer *timer) { timers_.erase(timer); }
    std::set<PhaseTimer *> timers_;
};

// The program's clock: the program's millisecond tick (steady, paced by the audio device while it
// plays, steady_tick.h), timers on precise QTimers (the process sleeps until the next one is due),
// activation from QGuiApplication::applicationStateChanged. The program counts as active from its
// start until the platform reports otherwise.
class RealClock : public QObject, public Clock {
  public:
    explicit RealClock(QObject *parent = nullptr);
    ~RealClock() override;

    uint32_t GetTickCount() const override;
    bool ApplicationActive() const override { return active_; }
    void WaitProcessingMessages(uint32_t ms) override;
    // What the platform's activation signal calls; public for a window that tracks it itself.
    void SetApplicationActive(bool active);

  protected:
    uint64_t NowMs() const override;
    void Arm(PhaseTimer &timer, uint64_t dueMs) override;
    void Disarm(PhaseTimer &timer) override;
    void Release(PhaseTimer &timer) override;

  private:
    void Timeout(PhaseTimer *timer);
    void Wait(QTimer &qtimer, double remainingMs);

    bool active_ = true;
    int holds_ = 0;
    std::map<PhaseTimer *, std::unique_ptr<QTimer>> qtimers_;
    std::map<PhaseTimer *, uint64_t> due_;
    std::set<PhaseTimer *> deferred_;
};

// A clock for tests: time stands still until Advance. Timers and scheduled calls that fall due on
// the way run in order of due time (then in the order they were armed), each at its own moment,
// and after each the GUI thread's posted events are delivered, as the event loop would.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(uint32_t startTick = 0);
    ~VirtualClock() override;

    uint32_t GetTickCount() const override { return static_cast<uint32_t>(now_); }
    bool ApplicationActive() const override { return active_; }
    // Moves time on by ms; scheduled calls run, timer ticks wait until the wait is over.
    void WaitProcessingMessages(uint32_t ms) override;

    void Advance(uint64_t ms);
    // Runs whatever is due now (a timer armed with interval 0, a posted event).
    void RunDue() { Advance(0); }
    // Advances until nothing is armed or scheduled, at most by limitMs; returns the time it took.
    uint64_t RunUntilIdle(uint64_t limitMs);
    void SetApplicationActive(bool active);
    // Calls the function when the tick reaches the given value (from now, modulo 2^32).
    void CallAt(uint32_t tick, std::function<void()> call);
    // The same, in the form the in-memory audio device takes.
    std::function<void(uint32_t, std::function<void()>)> Scheduler();
    bool Idle() const { return queue_.empty(); }

  protected:
    uint64_t NowMs() const override { return now_; }
    void Arm(PhaseTimer &timer, uint64_t dueMs) override;
    void Disarm(PhaseTimer &timer) override;

  private:
    struct Key {
        uint64_t due;
        uint64_t seq;
        auto operator<=>(const Key &) const = default;
    };
    struct Entry {
        PhaseTimer *timer = nullptr; // a timer's tick, or
        std::function<void()> call;  // a scheduled call
    };
    void Run(uint64_t until, bool ticks);
    static void DeliverPostedEvents();

    uint64_t now_;
    uint64_t seq_ = 0;
    uint64_t runsAtNow_ = 0; // events run at the current moment, to stop an endless chain
    bool active_ = true;
    std::map<Key, Entry> queue_;
    std::map<PhaseTimer *, Key> armed_;
};

} // namespace zorv
