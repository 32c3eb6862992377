// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "signal/steady_tick.h"
#include "training/phase_timer.h"

namespace zorv {

Clock::~Clock() = default;

void Clock::Fire(PhaseTimer &timer, uint64_t nowMs) {
    timer.Tick(nowMs);
}

void Clock::BroadcastApplicationState(bool active) {
    // A handler may create or destroy timers: each one still registered is told once.
    const std::vector<PhaseTimer *> timers(timers_.begin(), timers_.end());
    for (PhaseTimer *timer : timers)
        if (timers_.count(timer) != 0)
            timer->ApplicationStateChanged(active);
}

// RealClock

RealClock::RealClock(QObject *parent) : QObject(parent) {
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { SetApplicationActive(state == Qt::ApplicationActive); });
}

RealClock::~RealClock() = default;

uint32_t RealClock::GetTickCount() const {
    return ProgramTickCount();
}

uint64_t RealClock::NowMs() const {
    return static_cast<uint64_t>(std::floor(ProgramMs()));
}

void RealClock::SetApplicationActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    BroadcastApplicationState(active);
}

void RealClock::Arm(PhaseTimer &timer, uint64_t dueMs) {
    auto &qtimer = qtimers_[&timer];
    if (!qtimer) {
        qtimer = std::make_unique<QTimer>();
        qtimer->setSingleShot(true);
        qtimer->setTimerType(Qt::PreciseTimer);
        PhaseTimer *target = &timer;
        QObject::connect(qtimer.get(), &QTimer::timeout, this, [this, target] { Timeout(target); });
    }
    due_[&timer] = dueMs;
    deferred_.erase(&timer);
    Wait(*qtimer, static_cast<double>(dueMs) - ProgramMs());
}

void RealClock::Wait(QTimer &qtimer, double remainingMs) {
    // A tick may run a little late: sounds started from it are placed at its due moment, so the
    // process sleeps until then rather than spinning the event loop to be punctual.
    const double sleep = std::ceil(remainingMs);
    qtimer.start(sleep >= 1 ? static_cast<int>(std::min(sleep, double{INT32_MAX})) : 0);
}

void RealClock::Disarm(PhaseTimer &timer) {
    const auto it = qtimers_.find(&timer);
    if (it != qtimers_.end())
        it->second->stop();
    due_.erase(&timer);
    deferred_.erase(&timer);
}

void RealClock::Release(PhaseTimer &timer) {
    Disarm(timer);
    const auto it = qtimers_.find(&timer);
    if (it != qtimers_.end()) {
        // The timer may be destroyed from within its own tick, inside the QTimer's signal.
        it->second.release()->deleteLater();
        qtimers_.erase(it);
    }
}

void RealClock::Timeout(PhaseTimer *timer) {
    const auto due = due_.find(timer);
    if (due == due_.end())
        return;
    if (holds_ > 0) {
        deferred_.insert(timer);
        return;
    }
    const double now = ProgramMs();
    const double remaining = static_cast<double>(due->second) - now;
    if (remaining > 0) { // never early: the program time may run a little behind the wall clock
        Wait(*qtimers_[timer], remaining);
        return;
    }
    due_.erase(due);
    Fire(*timer, static_cast<uint64_t>(std::floor(now)));
}

void RealClock::WaitProcessingMessages(uint32_t ms) {
    ++holds_;
    // The wait is counted on the program time, like the timers and the tick count: while an audio
    // device paces that time, the wall clock runs ahead of it, and a wait counted in wall time
    // would end before the program's tick had moved on by `ms`.
    const double end = ProgramMs() + ms;
    for (double remaining = ms; remaining > 0; remaining = end - ProgramMs()) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(static_cast<int64_t>(std::ceil(remaining))),
                           Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // Once the program quits, every nested loop returns at once: the wait ends rather than spin.
        if (loop.exec() < 0)
            break;
    }
    --holds_;
    if (holds_ == 0) {
        for (PhaseTimer *timer : std::set<PhaseTimer *>(std::move(deferred_)))
            if (due_.count(timer) != 0)
                qtimers_[timer]->start(0);
        deferred_.clear();
    }
}

// VirtualClock

VirtualClock::VirtualClock(uint32_t startTick) : now_(startTick) {}

VirtualClock::~VirtualClock() = default;

void VirtualClock::Arm(PhaseTimer &timer, uint64_t dueMs) {
    Disarm(timer);
    const Key key{dueMs, ++seq_};
    queue_.emplace(key, Entry{&timer, {}});
    armed_[&timer] = key;
}

void VirtualClock::Disarm(PhaseTimer &timer) {
    const auto it = armed_.find(&timer);
    if (it == armed_.end())
        return;
    queue_.erase(it->second);
    armed_.erase(it);
}

void VirtualClock::CallAt(uint32_t tick, std::function<void()> call) {
    const auto ahead = static_cast<int32_t>(tick - GetTickCount());
    const uint64_t due = ahead > 0 ? now_ + static_cast<uint64_t>(ahead) : now_;
    queue_.emplace(Key{due, ++seq_}, Entry{nullptr, std::move(call)});
}

std::function<void(uint32_t, std::function<void()>)> VirtualClock::Scheduler() {
    return [this](uint32_t tick, std::function<void()> call) { CallAt(tick, std::move(call)); };
}

void VirtualClock::DeliverPostedEvents() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::sendPostedEvents();
}

void VirtualClock::Run(uint64_t until, bool ticks) {
    DeliverPostedEvents();
    for (;;) {
        auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto &entry) {
            return entry.first.due <= until && (ticks || entry.second.timer == nullptr);
        });
        if (it == queue_.end() || it->first.due > until)
            break;
        if (it->first.due > now_) {
            now_ = it->first.due;
            runsAtNow_ = 0;
        }
        // A handler that re-arms itself with no delay for ever would stop the test here for good.
        if (++runsAtNow_ > 1000000)
            throw std::runtime_error("VirtualClock: events keep falling due at one moment without end");
        Entry entry = std::move(it->second);
        queue_.erase(it);
        if (entry.timer != nullptr) {
            armed_.erase(entry.timer);
            Fire(*entry.timer, now_);
        } else if (entry.call) {
            entry.call();
        }
        DeliverPostedEvents();
    }
    now_ = std::max(now_, until);
}

void VirtualClock::Advance(uint64_t ms) {
    Run(now_ + ms, true);
}

void VirtualClock::WaitProcessingMessages(uint32_t ms) {
    Run(now_ + ms, false);
}

uint64_t VirtualClock::RunUntilIdle(uint64_t limitMs) {
    const uint64_t start = now_;
    const uint64_t end = now_ + limitMs;
    while (!queue_.empty() && queue_.begin()->first.due <= end)
        Run(queue_.begin()->first.due, true);
    DeliverPostedEvents();
    return now_ - start;
}

void VirtualClock::SetApplicationActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    BroadcastApplicationState(active);
}

} // namespace zorv
