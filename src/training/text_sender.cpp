// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/text_sender.h"

#include <algorithm>

#include "signal/morse.h"
#include "training/clock.h"
#include "training/phase_timer.h"
#include "training/run_timing.h"

namespace zorv {
namespace {

// Stands in for a text window not yet connected.
class NoTextView final : public TextView {
  public:
    void ShowText(const Text &) override {}
    void ShowRealSpeed(int) override {}
    void ShowSending(bool) override {}
    void ShowPause(bool, bool) override {}
    void SelectGroup(std::size_t) override {}
    void ClearSelections() override {}
    void ShowLine(const Text &) override {}
    void ShowTooSlow(bool) override {}
};

NoTextView noTextView;

} // namespace

TextSender::TextSender(SoundTimeline &timeline, SoundSchedule &schedule, Host &host)
    : timeline_(timeline), schedule_(schedule), host_(host) {}

// The timer goes before the clock it runs on, which outlives the sender.
TextSender::~TextSender() = default;

void TextSender::SetClock(Clock &clock) {
    timer_.reset();
    clock_ = &clock;
    // The delay before each character the window sends.
    timer_ = std::make_unique<PhaseTimer>(clock);
    timer_->SetInterval(1000);
    timer_->SetActiveOnly(true);
    timer_->SetOnTimer([this] { MemTimerTimer(); });
}

TextView &TextSender::View() {
    return view_ ? *view_ : noTextView;
}

void TextSender::Opened(const RunState &run, const TrainerState &course) {
    items_ = TextItemsOf(run.Sequence, run.ItemCount, course.CourseOrder, course.CharOrder, course.Alphabet,
                         course.MorseCodes);
    View().ShowText(GroupedText(items_));
    View().ShowLine({});
    View().ShowRealSpeed(run.RealSpeed);
    pauseMark_ = 0;
    pauseDown_ = false;
    View().ShowPause(false, false);
    sending_ = false;
    View().ShowSending(false);
    // The window pauses while the program is away when "Active" says so.
    timer_->SetActiveOnly(activeChecked_);
}

void TextSender::MemPlayBtnClick() {
    // 1. Stop: the next tick finds nothing left to send, and the character queued for it is taken
    // back.
    if (sending_) {
        host_.WithdrawQueued();
        pos_ = items_.size();
        sending_ = false;
        View().ShowSending(false);
        View().ShowPause(true, pauseDown_);
        return;
    }
    StartSending();
}

void TextSender::StartSending() {
    // The text window opens only after a run, and is modal: nothing else runs now.
    if (host_.Phase() != RunPhase::Idle && host_.Phase() != RunPhase::TextSending)
        return;
    // 2.
    pauseDown_ = false;
    timeline_.ForgetEnded();
    firstStep_ = true;
    View().ShowPause(true, false);
    if (pauseMark_ > 0) {
        pos_ = pauseMark_;
        View().SelectGroup(GroupOffset(pos_));
    } else {
        pos_ = 0;
        selectPending_ = true;
        View().ShowLine({});
    }
    queuePos_ = pos_;
    // 3. The first delay is the pause computed last (1000 ms before any). With nothing at the
    // channel, the first characters go on it now, the first for that moment, as every later one.
    host_.SetPhase(RunPhase::TextSending);
    timer_->SetInterval(pauseMs_);
    timer_->SetEnabled(true);
    if (!timeline_.Playing() && pos_ < items_.size())
        schedule_.QueueChain([this] { return NextSound(); }, {},
                             clock_->GetTickCount() + static_cast<double>(pauseMs_), Engine());
    sending_ = true;
    View().ShowSending(true);
    pauseMark_ = 0;
}

void TextSender::MemPausBtnClick() {
    if (pauseMark_ > 0) {
        StartSending();
        return;
    }
    // Position 0 (nothing sent yet) counts as no pause: sending simply ends. The characters queued
    // for the next ticks are taken back, unless they sound already: then they count as sent.
    host_.WithdrawQueued();
    pauseMark_ = std::min(pos_ + timeline_.AheadCount(), items_.size());
    pos_ = items_.size();
    pauseDown_ = true;
    View().ShowPause(true, true);
}

const MorseSettings &TextSender::Engine() {
    // The program's sound settings at the window's speed; the elements are made anew when one of
    // them has changed.
    const MorseSettings &e = zorv::Engine();
    MorseSettings &t = engine_;
    if (t.DotWave == nullptr || t.DashRatio != e.DashRatio || t.Spacing != e.Spacing ||
        t.TonePeriod != e.TonePeriod || t.Attack != e.Attack || t.SineMode != e.SineMode || t.Speed != madeSpeed_) {
        t.DashRatio = e.DashRatio;
        t.Spacing = e.Spacing;
        t.TonePeriod = e.TonePeriod;
        t.Attack = e.Attack;
        t.SineMode = e.SineMode;
        MakeElements(t);
        madeSpeed_ = t.Speed;
    }
    return t;
}

std::optional<TimelineSound> TextSender::NextSound() {
    if (queuePos_ >= items_.size())
        return std::nullopt;
    Engine();
    TimelineSound sound;
    sound.Phase = RunPhase::TextSending;
    sound.Item = static_cast<int>(queuePos_);
    sound.PatternMs = MakePattern(engine_, items_[queuePos_].Code);
    sound.GapUnits = GapUnitsAfter(queuePos_);
    ++queuePos_;
    return sound;
}

void TextSender::MemTimerTimer() {
    // 1.
    timer_->SetEnabled(false);
    std::optional<TimelineSound> sound = schedule_.TakeAhead();
    // The first character of a sending started (or resumed) while a sound is still at the device.
    if (!sound && firstStep_ && pos_ < items_.size()) {
        // A buffer of this window (sending was stopped and started again): its end arms the timer
        // once more, so no character is skipped.
        if (timeline_.Holds(RunPhase::TextSending))
            return;
        // The main window's last sound still plays out: try again after the interval.
        if (timeline_.Playing()) {
            timer_->SetEnabled(true);
            return;
        }
    }
    firstStep_ = false;
    // 2.
    if (pos_ < items_.size()) {
        // 3. Played like a group character, placed at the moment the timer fell due, unless it is
        // on the channel already.
        if (!sound) {
            queuePos_ = pos_;
            sound = schedule_.TakeOrPlay([this] { return NextSound(); }, *timer_, Engine());
        }
        // 4.
        View().ShowLine(SentLineText(items_, pos_ + 1));
        // 5.
        if (selectPending_) {
            View().SelectGroup(GroupOffset(pos_));
            selectPending_ = false;
        }
        // 6. - 8.
        ++pos_;
        if (pos_ % TextGroupSize == 0)
            selectPending_ = true;
        // The characters after it go on the channel up to two seconds ahead, and the timer ticks
        // at the next one's start.
        const bool late = schedule_.QueueChain([this] { return NextSound(); }, sound, {}, Engine());
        View().ShowTooSlow(late || sound->Late || timeline_.AnyLateAhead());
        schedule_.ArmForNext(*timer_, *sound, Engine());
        return;
    }
    // 3. Everything sent, stopped or paused.
    sending_ = false;
    View().ShowSending(false);
    if (pauseMark_ == 0) {
        pauseDown_ = false;
        View().ShowPause(false, false);
    }
    View().ClearSelections();
    if (host_.Phase() == RunPhase::TextSending)
        host_.SetPhase(RunPhase::Idle);
}

// The end of a buffer the window sent: the pause after it is computed, as the delay a later
// resume or start waits. The next step is armed already, but when sending was stopped and started
// again while it sounded: then the pause before its next character starts here.
void TextSender::SoundDone(const TimelineSound &sound, double endTick) {
    const MorseSettings &e = Engine();
    const auto end = static_cast<uint32_t>(static_cast<uint64_t>(endTick));
    const auto started = static_cast<uint16_t>(static_cast<uint32_t>(sound.StartTick));
    pauseMs_ = PauseAfter(end, started, sound.PatternMs, sound.GapUnits, e.DotLen, e.Spacing).IntervalMs;
    if (timer_->Enabled() || !sending_ || !firstStep_ || timeline_.Holds(RunPhase::TextSending))
        return;
    const ScheduledPause pause =
        PauseAfter(clock_->GetTickCount(), started, sound.PatternMs, sound.GapUnits, e.DotLen, e.Spacing);
    timer_->SetInterval(pause.IntervalMs);
    timer_->EnableFrom(pause.ComputedAt); // the pause counts from the tick it was computed at
    View().ShowTooSlow(pause.TooSlow);
}

void TextSender::Rewind() {
    queuePos_ = std::min(pos_ + timeline_.AheadCount(), items_.size());
}

// The end of the character at the device goes to whatever the main window does next, so a run
// started meanwhile carries on.
void TextSender::Closing() {
    if (host_.Phase() == RunPhase::TextSending)
        host_.WithdrawQueued();
    pos_ = items_.size();
    sending_ = false;
    pauseMark_ = 0;
    pauseDown_ = false;
    timer_->SetEnabled(false);
    View().ShowSending(false);
    if (host_.Phase() == RunPhase::TextSending)
        host_.SetPhase(RunPhase::Idle);
}

} // namespace zorv
