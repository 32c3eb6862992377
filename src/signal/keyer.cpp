// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/keyer.h"

#include <algorithm>
#include <cmath>

#include "signal/wpm_timing.h"

namespace zorv {

// The unit of the chain's timing, counted in milliseconds as samples at a rate of 1000.
double DotMsAtWpm(double wpm) { return UnitSamples(KeyingSpeed{wpm, wpm, 0}, 1000); }
// Speed and dot length are inversely proportional, so one dot length at 1 wpm serves for the whole
// scale: 1200 ms / 60 ms = 20 wpm.
double WpmOfDotMs(double dotMs) { return DotMsAtWpm(1) / dotMs; }

// The raw state is noted even when the change is held back, as Settle and PendingUntil find a held
// change by comparing it with the accepted one. Pressed at 1000 and let go at 1001, the contact
// stays down until Settle reports it up at 1002.
std::optional<KeyEdge> ContactDebouncer::Feed(bool down, double ms) {
    raw_ = down;
    if (ms < windowEnd_ || down == accepted_)
        return std::nullopt;
    accepted_ = down;
    windowEnd_ = ms + BounceMs;
    return KeyEdge{ms, down};
}

std::optional<KeyEdge> ContactDebouncer::Settle(double ms) {
    if (raw_ == accepted_ || ms < windowEnd_)
        return std::nullopt;
    // The contact settled while the window was open: it is taken as changing when the window
    // closes, which keeps the element it starts or ends at least BounceMs long.
    accepted_ = raw_;
    const double at = windowEnd_;
    // The settled change opens a window of its own, so bounces after it are held as well.
    windowEnd_ = at + BounceMs;
    return KeyEdge{at, accepted_};
}

std::optional<double> ContactDebouncer::PendingUntil() const {
    if (raw_ == accepted_)
        return std::nullopt;
    return windowEnd_;
}

Keyer::Keyer(KeyerMode mode, double wpm) : mode_(mode) { SetSpeed(wpm); }

// Drops the element under way and lifts the key at the time reached. The contacts keep their
// state, but a paddle held across the change starts no element by itself, since Apply starts one
// from idle only on a press.
void Keyer::SetMode(KeyerMode mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
    phase_ = Phase::Idle;
    memory_[0] = memory_[1] = false;
    Emit(false, now_);
}

void Keyer::SetSpeed(double wpm) {
    // std::clamp would let a NaN through, and each later phase end would then be NaN too.
    if (!std::isfinite(wpm))
        wpm = 20;
    wpm_ = std::clamp(wpm, KeyerMinWpm, KeyerMaxWpm);
    unit_ = DotMsAtWpm(wpm_);
}

bool Keyer::Held(Element e) const { return contacts_[static_cast<int>(e)].Down(); }

void Keyer::Input(KeyInput input, bool down, double ms) {
    if (!std::isfinite(ms))
        ms = now_;
    if (!started_) {
        started_ = true;
        now_ = ms;
    }
    ms = std::max(ms, now_);
    // What was due before this input must run against the contacts as they stood until now, so the
    // clock moves first and the contact changes after.
    RunTo(ms);
    if (const auto change = contacts_[static_cast<int>(input)].Feed(down, ms))
        Apply(input, change->down, change->ms);
}

void Keyer::RunTo(double ms) {
    if (!std::isfinite(ms) || ms < now_)
        return;
    for (;;) {
        // The earliest of the contacts' settling and the end of the phase under way.
        std::optional<double> next;
        int contact = -1;
        for (int i = 0; i < 2; ++i)
            if (const auto until = contacts_[i].PendingUntil(); until && (!next || *until < *next))
                next = *until, contact = i;
        // Strictly earlier, so a contact settling at the very moment a phase ends goes first and
        // Choose sees its new state.
        if (phase_ != Phase::Idle && (!next || phaseEnd_ < *next))
            next = phaseEnd_, contact = -1;
        if (!next || *next > ms)
            break;
        now_ = std::max(now_, *next);
        if (contact >= 0) {
            if (const auto change = contacts_[contact].Settle(now_))
                Apply(static_cast<KeyInput>(contact), change->down, change->ms);
        } else {
            // Each step either goes idle or sets a phase end at least one unit later, so the loop
            // ends.
            Step(now_);
        }
    }
    now_ = ms;
}

void Keyer::AllUp(double ms) {
    if (!std::isfinite(ms))
        ms = now_;
    ms = std::max(ms, now_);
    // Elements due by this moment still leave their edges; only then are the contacts, any held
    // bounce and the memories forgotten.
    RunTo(ms);
    for (ContactDebouncer &c : contacts_)
        c.Reset();
    phase_ = Phase::Idle;
    memory_[0] = memory_[1] = false;
    squeezed_ = false;
    Emit(false, ms);
}

std::vector<KeyEdge> Keyer::TakeEdges() {
    std::vector<KeyEdge> out;
    out.swap(edges_);
    return out;
}

// Weighs the same events as RunTo, so a caller may wait until this moment and run to it; no value
// means that only an input can change anything.
std::optional<double> Keyer::NextChange() const {
    std::optional<double> next;
    if (phase_ != Phase::Idle)
        next = phaseEnd_;
    for (const ContactDebouncer &c : contacts_)
        if (const auto until = c.PendingUntil(); until && (!next || *until < *next))
            next = *until;
    return next;
}

void Keyer::Apply(KeyInput input, bool down, double ms) {
    if (mode_ == KeyerMode::Straight) {
        // Emit ignores an unchanged state, so a second input pressed while the first is down adds
        // no edge.
        Emit(contacts_[0].Down() || contacts_[1].Down(), ms);
        return;
    }
    if (down)
        lastPressed_ = input;
    if (phase_ == Phase::Idle) {
        if (down)
            StartElement(static_cast<Element>(input), ms);
        return;
    }
    if (down)
        memory_[static_cast<int>(input)] = true;
    // Stays set when the paddles are let go, until the next element starts; Choose needs it to
    // tell a released squeeze in mode A.
    if (Held(Element::Dot) && Held(Element::Dash))
        squeezed_ = true;
}

void Keyer::StartElement(Element e, double ms) {
    element_ = e;
    phase_ = Phase::Mark;
    phaseEnd_ = ms + unit_ * (e == Element::Dash ? 3 : 1);
    // This element answers the request for it; left set, the memory would send it a second time.
    memory_[static_cast<int>(e)] = false;
    // The opposite paddle held as the element begins asks for the opposite element after it.
    if (mode_ != KeyerMode::Ultimatic && Held(Opposite(e)))
        memory_[static_cast<int>(Opposite(e))] = true;
    squeezed_ = Held(Element::Dot) && Held(Element::Dash);
    Emit(true, ms);
}

// Dot pressed at 1000 ms at 20 wpm, dash at 1010, both released by 1040: the dot ends at 1060 and
// its space at 1120. Mode B then finds the dash remembered and sends it; mode A clears the memory
// and falls idle.
std::optional<Keyer::Element> Keyer::Choose() {
    const Element same = element_;
    const Element other = Opposite(same);
    const bool both = Held(Element::Dot) && Held(Element::Dash);
    if (mode_ == KeyerMode::Ultimatic) {
        if (both)
            return static_cast<Element>(lastPressed_);
        if (Held(Element::Dot))
            return Element::Dot;
        if (Held(Element::Dash))
            return Element::Dash;
    } else {
        // Mode A forgets what the squeeze asked for once both paddles are let go.
        if (mode_ == KeyerMode::IambicA && squeezed_ && !Held(Element::Dot) && !Held(Element::Dash))
            memory_[0] = memory_[1] = false;
        // The opposite element is asked about before the same one, which makes a squeeze
        // alternate.
        if (memory_[static_cast<int>(other)] || both)
            return other;
        if (Held(same))
            return same;
        if (Held(other))
            return other;
    }
    // Only Ultimatic can still find the opposite element remembered here, as its held paddles go
    // before any memory.
    if (memory_[static_cast<int>(other)])
        return other;
    if (memory_[static_cast<int>(same)])
        return same;
    return std::nullopt;
}

// The choice waits for the end of the space, so a paddle pressed during the space still counts.
void Keyer::Step(double ms) {
    if (phase_ == Phase::Mark) {
        Emit(false, ms);
        phase_ = Phase::Space;
        phaseEnd_ = ms + unit_;
        return;
    }
    if (const auto next = Choose())
        StartElement(*next, ms);
    else
        phase_ = Phase::Idle;
}

void Keyer::Emit(bool down, double ms) {
    if (keyDown_ == down)
        return;
    keyDown_ = down;
    edges_.push_back(KeyEdge{ms, down});
}

} // namespace zorv
