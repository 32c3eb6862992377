// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text window's sending: the characters of the last group run keyed again, group by group,
// with pause, resume and stop, at the window's own speed. The window shows (TextView); the steps
// are here, on the run engine's sound timeline and clock, with the pauses of a group run: the
// characters go on the timeline two seconds ahead, chained by the pause rule, so a window held up
// for a second moves none.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "signal/morse_state.h"
#include "training/run_view.h"
#include "training/sound_schedule.h"
#include "training/text_layout.h"
#include "training/trainer_state.h"

namespace zorv {

class Clock;
class PhaseTimer;

class TextSender {
  public:
    // What the sending needs of the run engine.
    class Host {
      public:
        virtual ~Host() = default;
        // The run engine's phase: the window sends only while nothing else runs, in its own phase.
        virtual RunPhase Phase() const = 0;
        virtual void SetPhase(RunPhase phase) = 0;
        // Takes back what was queued ahead and has not begun to sound; the chains rewind.
        virtual void WithdrawQueued() = 0;
    };

    TextSender(SoundTimeline &timeline, SoundSchedule &schedule, Host &host);
    ~TextSender();
    TextSender(const TextSender &) = delete;
    TextSender &operator=(const TextSender &) = delete;

    void SetView(TextView *view) { view_ = view; }
    // The timer runs on this clock.
    void SetClock(Clock &clock);
    void SetSpeed(int32_t speed) { engine_.Speed = speed; }
    // "Active": the window pauses while the program is away.
    void SetActiveChecked(bool on) { activeChecked_ = on; }

    // The window opens: always idle, with the text of the run just finished.
    void Opened(const RunState &run, const TrainerState &course);
    void MemPlayBtnClick();
    void MemPausBtnClick();
    // Whatever closes the window: sending stops after the character at the device.
    void Closing();
    // The end of a buffer the window sent.
    void SoundDone(const TimelineSound &sound, double endTick);
    // After sounds were taken back, the queue goes on from the first that no longer sounds.
    void Rewind();

    // The play button shows the sending caption.
    bool Sending() const { return sending_; }
    PhaseTimer &Timer() { return *timer_; }

  private:
    TextView &View();
    // Starts sending, from the position Pause saved or else from the beginning.
    void StartSending();
    void MemTimerTimer();
    std::optional<TimelineSound> NextSound();
    // The program's sound settings at the window's own speed.
    const MorseSettings &Engine();

    SoundTimeline &timeline_;
    SoundSchedule &schedule_;
    Host &host_;
    TextView *view_ = nullptr;
    Clock *clock_ = nullptr;
    std::unique_ptr<PhaseTimer> timer_;
    bool activeChecked_ = false;

    std::vector<TextItem> items_;
    std::size_t pos_ = 0;      // TextPos: index of the next character to send
    std::size_t queuePos_ = 0; // the next character to queue ahead
    // The delay before the first character of a sending: the pause computed last, 1000 ms
    // before any was computed.
    int32_t pauseMs_ = 1000;
    MorseSettings engine_;
    int32_t madeSpeed_ = 0;      // the speed its elements were made at
    std::size_t pauseMark_ = 0;  // PauseMark: the position saved by Pause; 0 means none
    bool selectPending_ = false; // SelectPending: highlight the current group at the next tick
    bool pauseDown_ = false;     // the pause button is shown down
    bool sending_ = false;       // the play button shows the sending caption
    bool firstStep_ = false;     // the sending's first character has not been sent yet
};

} // namespace zorv
