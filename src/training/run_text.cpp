// SPDX-License-Identifier: GPL-3.0-or-later
// The text window's sending: the characters of the last group run keyed again, group by group,
// with pause, resume and stop. The window shows; the steps are here, on the run controller's
// channel and clock, with the pauses of a group run.
#include <algorithm>

#include "signal/morse.h"
#include "training/clock.h"
#include "training/run_controller.h"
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
    aheadEnded_.reset();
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
    // 3. The first delay is the pause computed last (1000 ms before any). With nothing at the
    // channel, the first character goes on it now, for that moment, as every later one.
    phase_ = RunPhase::TextSending;
    memTimer_->SetEnabled(true);
    if (!run_.Playing && textPos_ < textItems_.size()) {
        run_.NextPatternTime = TMorse::MakePattern(textItems_[textPos_].Code);
        HandAhead(clock_->GetTickCount() + static_cast<double>(memTimer_->Interval()));
    }
    textSending_ = true;
    TextWindow().ShowSending(true);
    pauseMark_ = 0;
}

void RunController::MemPausBtnClick() {
    if (pauseMark_ > 0) {
        StartSending();
        return;
    }
    // Position 0 (nothing sent yet) counts as no pause: sending simply ends. The character queued
    // for the next tick is taken back, unless it sounds already: then it counts as sent.
    WithdrawQueued();
    pauseMark_ = textPos_;
    if (std::any_of(handed_.begin(), handed_.end(), [](const HandedSound &sound) { return sound.Ahead; }) &&
        pauseMark_ < textItems_.size())
        ++pauseMark_;
    textPos_ = textItems_.size();
    pauseDown_ = true;
    TextWindow().ShowPause(true, true);
}

void RunController::MemTimerTimer() {
    // 1.
    memTimer_->SetEnabled(false);
    const std::optional<double> ahead = TakeAhead();
    // The first character of a sending started (or resumed) while a sound is still at the device.
    if (!ahead && firstTextStep_ && textPos_ < textItems_.size()) {
        // A buffer of this window (sending was stopped and started again): its end arms the timer
        // once more, so no character is skipped.
        if (TextPlaying())
            return;
        // The main window's last sound still plays out: try again after the interval.
        if (run_.Playing) {
            memTimer_->SetEnabled(true);
            return;
        }
    }
    firstTextStep_ = false;
    // 2.
    if (textPos_ < textItems_.size()) {
        const TextItem &item = textItems_[textPos_];
        const double start = ahead.value_or(SoundMoment(*memTimer_));
        run_.CurrentCode = item.Code;
        run_.PlayStartTick = static_cast<uint16_t>(static_cast<uint32_t>(start));
        if (ahead) {
            run_.PatternTime = run_.NextPatternTime; // rendered when it was queued
        } else {
            run_.PatternTime = TMorse::MakePattern(item.Code);
            // 3. Played like a group character, placed at the moment the timer fell due.
            PlayPattern({}, start);
        }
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
        HandNextTextChar(start);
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

// The pause before the next character, counted from this one's start by the pause rule: the timer
// ticks then, and the next character goes on the channel at once, at that moment.
void RunController::HandNextTextChar(double start) {
    bool late = false;
    int32_t interval = 0;
    const double next = ArmNextStep(*memTimer_, start, late, interval);
    TextWindow().ShowTooSlow(late || takenLate_);
    if (textPos_ < textItems_.size()) {
        run_.NextPatternTime = TMorse::MakePattern(textItems_[textPos_].Code);
        HandAhead(next, 0, late);
    }
}

// The end of a buffer the window sent. Its next step is armed already, but when sending was
// stopped and started again while it sounded: then the pause before its next character starts here.
void RunController::TextSendDone() {
    if (memTimer_->Enabled() || !textSending_ || !firstTextStep_)
        return;
    const MorseSettings &e = Engine();
    const ScheduledPause pause = PauseAfter(clock_->GetTickCount(), run_.PlayStartTick, run_.PatternTime,
                                            run_.GapUnits, e.DotLen, e.Spacing);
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
