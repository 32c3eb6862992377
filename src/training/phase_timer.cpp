// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/phase_timer.h"

#include <algorithm>

#include "training/clock.h"

namespace zorv {

PhaseTimer::PhaseTimer(Clock &clock) : clock_(clock) {
    clock_.Register(this);
}

PhaseTimer::~PhaseTimer() {
    *alive_ = false;
    clock_.Release(*this);
    clock_.Unregister(this);
}

bool PhaseTimer::Counting() const {
    return enabled_ && (!activeOnly_ || clock_.ApplicationActive());
}

void PhaseTimer::StartCount() {
    if (!Counting()) {
        clock_.Disarm(*this);
        return;
    }
    countStart_ = clock_.NowMs();
    clock_.Arm(*this, countStart_ + static_cast<uint64_t>(interval_));
}

void PhaseTimer::SetInterval(int32_t ms) {
    interval_ = std::max(ms, 0);
    // A running count keeps its start; only its end moves.
    if (Counting())
        clock_.Arm(*this, countStart_ + static_cast<uint64_t>(interval_));
}

void PhaseTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    StartCount();
}

void PhaseTimer::EnableFrom(uint32_t tick) {
    enabled_ = true;
    if (!Counting()) {
        clock_.Disarm(*this);
        return;
    }
    const uint64_t now = clock_.NowMs();
    const auto ago = static_cast<int32_t>(static_cast<uint32_t>(now) - tick);
    // A tick still ahead (a sound queued for later) counts from there.
    if (ago < 0)
        countStart_ = now + static_cast<uint64_t>(-static_cast<int64_t>(ago));
    else
        countStart_ = static_cast<uint64_t>(ago) <= now ? now - static_cast<uint64_t>(ago) : now;
    clock_.Arm(*this, countStart_ + static_cast<uint64_t>(interval_));
}

void PhaseTimer::SetActiveOnly(bool activeOnly) {
    if (activeOnly == activeOnly_)
        return;
    const bool was = Counting();
    activeOnly_ = activeOnly;
    if (was != Counting())
        StartCount();
}

void PhaseTimer::Tick(uint64_t nowMs) {
    if (!Counting())
        return;
    const uint64_t elapsed = nowMs - countStart_;
    lagCount_ = interval_ > 0 ? std::max<int64_t>(1, static_cast<int64_t>(elapsed / interval_)) : 1;
    const uint64_t due = std::min(nowMs, countStart_ + static_cast<uint64_t>(interval_));
    countStart_ = nowMs;
    // The next tick is armed before the handler runs, so that a handler that disables the timer or
    // restarts it has the last word.
    clock_.Arm(*this, countStart_ + static_cast<uint64_t>(std::max(interval_, 1)));
    if (onTimer_) {
        const Handler handler = onTimer_; // the handler may exchange itself
        const bool outer = inTick_;
        const uint64_t outerDue = dueMs_;
        const std::shared_ptr<bool> alive = alive_;
        inTick_ = true;
        dueMs_ = due;
        handler();
        if (!*alive)
            return;
        inTick_ = outer;
        dueMs_ = outerDue;
    }
}

void PhaseTimer::ApplicationStateChanged(bool active) {
    if (activeOnly_ && enabled_)
        StartCount(); // stops the count, or starts it afresh with the full interval
    const Handler &event = active ? onActivate_ : onDeactivate_;
    if (event) {
        const Handler handler = event;
        handler();
    }
}

} // namespace zorv
