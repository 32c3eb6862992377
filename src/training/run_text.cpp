// SPDX-License-Identifier: GPL-3.0-or-later
// The text window's sending: the characters of the last group run keyed again, group by group,
// with pause, resume and stop. The window shows; the steps are here, on the run controller's
// channel and clock, with the pauses of a group run.
#include <algorithm>

#include "signal/morse.h"
#include "training/clock.h"
#include "training/run_controller.h"
#include "training/run_timing.h"
#include "training/text_layout.h"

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

TextView &RunController::TextWindow() {
    return textView_ ? *textView_ : noTextView;
}

// The window opens: always idle, with the text of the run just finished.
void RunController::TextWindowOpened() {
    textItems_ = TextItemsOf(run_.Sequence, run_.ItemCount, course_.CourseOrder, course_.CharOrder,
                             course_.Alphabet, course_.MorseCodes);
    TextWindow().ShowText(GroupedText(textItems_));
    TextWindow().ShowLine({});
    TextWindow().ShowRealSpeed(run_.RealSpeed);
    pauseMark_ = 0;
    pauseDown_ = false;
    TextWindow().ShowPause(false, false);
    textSending_ = false;
    TextWindow().ShowSending(false);
    // The window pauses while the program is away when "Active" says so.
    memTimer_->SetActiveOnly(activeChecked_);
}

void RunController::MemPlayBtnClick() {
    // 1. Stop: the next tick finds nothing left to send, and the character queued for it is taken
    // back.
    if (textSending_) {
        WithdrawQueued();
        textPos_ = textItems_.size();
        textSending_ = false;
        TextWindow().ShowSending(false);
        TextWindow().ShowPause(true, pauseDown_);
        return;
    }
    StartSending();
}

// Starts sending, from the position Pause saved or else from the beginning.
void RunController::StartSending() {
    // The text window opens only after a run, and is modal: nothing else runs now.
    if (phase_ != RunPhase::Idle && phase_ != RunPhase::TextSending)
        return;
    // 2.
    pauseDown_ = false;
    timeline_.ForgetEnded();
    firstTextStep_ = true;
    TextWindow().ShowPause(true, false);
    if (pauseMark_ > 0) {
        textPos_ = pauseMark_;
        TextWindow().SelectGroup(GroupOffset(textPos_));
    } else {
        textPos_ = 0;
        selectPending_ = true;
        TextWindow().ShowLine({});
    }
    textQueuePos_ = textPos_;
    // 3. The first delay is the pause computed last (1000 ms before any). With nothing at the
    // channel, the first characters go on it now, the first for that moment, as every later one.
    phase_ = RunPhase::TextSending;
    memTimer_->SetInterval(textPauseMs_);
    memTimer_->SetEnabled(true);
    if (!Playing() && textPos_ < textItems_.size())
        QueueChain(&RunController::NextTextSound, {}, clock_->GetTickCount() + static_cast<double>(textPauseMs_),
                   TextEngine());
    textSending_ = true;
    TextWindow().ShowSending(true);
    pauseMark_ = 0;
}

void RunController::MemPausBtnClick() {
    if (pauseMark_ > 0) {
        StartSending();
        return;
    }
    // Position 0 (nothing sent yet) counts as no pause: sending simply ends. The characters queued
    // for the next ticks are taken back, unless they sound already: then they count as sent.
    WithdrawQueued();
    pauseMark_ = std::min(textPos_ + timeline_.AheadCount(), textItems_.size());
    textPos_ = textItems_.size();
    pauseDown_ = true;
    TextWindow().ShowPause(true, true);
}

const MorseSettings &RunController::TextEngine() {
    // The program's sound settings at the window's speed; the elements are made anew when one of
    // them has changed.
    const MorseSettings &e = Engine();
    MorseSettings &t = textEngine_;
    if (t.DotWave == nullptr || t.DashRatio != e.DashRatio || t.Spacing != e.Spacing ||
        t.TonePeriod != e.TonePeriod || t.Attack != e.Attack || t.SineMode != e.SineMode ||
        t.Speed != madeTextSpeed_) {
        t.DashRatio = e.DashRatio;
        t.Spacing = e.Spacing;
        t.TonePeriod = e.TonePeriod;
        t.Attack = e.Attack;
        t.SineMode = e.SineMode;
        MakeElements(t);
        madeTextSpeed_ = t.Speed;
    }
    return t;
}

std::optional<TimelineSound> RunController::NextTextSound() {
    if (textQueuePos_ >= textItems_.size())
        return std::nullopt;
    TextEngine();
    TimelineSound sound;
    sound.Phase = RunPhase::TextSending;
    sound.Item = static_cast<int>(textQueuePos_);
    sound.PatternMs = MakePattern(textEngine_, textItems_[textQueuePos_].Code);
    sound.GapUnits = GapUnitsAfter(textQueuePos_);
    ++textQueuePos_;
    return sound;
}

void RunController::MemTimerTimer() {
    // 1.
    memTimer_->SetEnabled(false);
    std::optional<TimelineSound> sound = TakeAheadSound();
    // The first character of a sending started (or resumed) while a sound is still at the device.
    if (!sound && firstTextStep_ && textPos_ < textItems_.size()) {
        // A buffer of this window (sending was stopped and started again): its end arms the timer
        // once more, so no character is skipped.
        if (TextPlaying())
            return;
        // The main window's last sound still plays out: try again after the interval.
        if (Playing()) {
            memTimer_->SetEnabled(true);
            return;
        }
    }
    firstTextStep_ = false;
    // 2.
    if (textPos_ < textItems_.size()) {
        // 3. Played like a group character, placed at the moment the timer fell due, unless it is
        // on the channel already.
        if (!sound) {
            textQueuePos_ = textPos_;
            sound = TakeOrPlay(&RunController::NextTextSound, *memTimer_, TextEngine());
        }
        const TextItem &item = textItems_[textPos_];
        run_.CurrentCode = item.Code;
        run_.PlayStartTick = static_cast<uint16_t>(static_cast<uint32_t>(sound->StartTick));
        run_.PatternTime = sound->PatternMs;
        // 4.
        TextWindow().ShowLine(SentLineText(textItems_, textPos_ + 1));
        // 5.
        if (selectPending_) {
            TextWindow().SelectGroup(GroupOffset(textPos_));
            selectPending_ = false;
        }
        // 6. - 8.
        run_.GapUnits = GapUnitsAfter(textPos_);
        ++textPos_;
        if (textPos_ % TextGroupSize == 0)
            selectPending_ = true;
        // The characters after it go on the channel up to two seconds ahead, and the timer ticks
        // at the next one's start.
        const bool late = QueueChain(&RunController::NextTextSound, sound, {}, TextEngine());
        TextWindow().ShowTooSlow(late || sound->Late || timeline_.AnyLateAhead());
        ArmForNext(*memTimer_, *sound, TextEngine());
        return;
    }
    // 3. Everything sent, stopped or paused.
    textSending_ = false;
    TextWindow().ShowSending(false);
    if (pauseMark_ == 0) {
        pauseDown_ = false;
        TextWindow().ShowPause(false, false);
    }
    TextWindow().ClearSelections();
    if (phase_ == RunPhase::TextSending)
        phase_ = RunPhase::Idle;
}

// The end of a buffer the window sent: the pause after it is computed, as the delay a later
// resume or start waits. The next step is armed already, but when sending was stopped and started
// again while it sounded: then the pause before its next character starts here.
void RunController::TextSendDone(const TimelineSound &sound, double endTick) {
    const MorseSettings &e = TextEngine();
    const auto end = static_cast<uint32_t>(static_cast<uint64_t>(endTick));
    const ScheduledPause after =
        PauseAfter(end, static_cast<uint16_t>(static_cast<uint32_t>(sound.StartTick)), sound.PatternMs, sound.GapUnits,
                   e.DotLen, e.Spacing);
    textPauseMs_ = after.IntervalMs;
    if (memTimer_->Enabled() || !textSending_ || !firstTextStep_ || TextPlaying())
        return;
    const ScheduledPause pause =
        PauseAfter(clock_->GetTickCount(), static_cast<uint16_t>(static_cast<uint32_t>(sound.StartTick)),
                   sound.PatternMs, sound.GapUnits, e.DotLen, e.Spacing);
    memTimer_->SetInterval(pause.IntervalMs);
    memTimer_->EnableFrom(pause.ComputedAt); // the pause counts from the tick it was computed at
    TextWindow().ShowTooSlow(pause.TooSlow);
}

// Whatever closes the window: sending stops after the character at the device, whose end goes to
// whatever the main window does next, so a run started meanwhile carries on.
void RunController::TextWindowClosing() {
    if (phase_ == RunPhase::TextSending)
        WithdrawQueued();
    textPos_ = textItems_.size();
    textSending_ = false;
    pauseMark_ = 0;
    pauseDown_ = false;
    memTimer_->SetEnabled(false);
    TextWindow().ShowSending(false);
    if (phase_ == RunPhase::TextSending)
        phase_ = RunPhase::Idle;
}

} // namespace zorv
