// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drills of exercises 2 and 3: each character asked by ear and answered on a button or a key,
// a wrong answer corrected by the right character shown and played three times, "Repeat" in
// exercise 3, and the end of the drill told with its mistakes and "Weiter". The next character
// goes on the channel as soon as its moment is known; its step then only shows it. The run's
// state and outcome are the run engine's, kept for it here while a drill runs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "content/text.h"
#include "training/exercise_host.h"
#include "training/exercise_rules.h"

namespace zorv {

class Clock;
class SoundSchedule;
class SpokenResults;

class AnswerDrill {
  public:
    // What the drill needs of the run engine beside any exercise's needs.
    class Host : public ExerciseHost {
      public:
        // Plays `code` (empty: the pattern rendered last) at startTick, unless a sound plays; no
        // button takes a click while it sounds.
        virtual void PlayPattern(std::u32string_view code, std::optional<double> startTick) = 0;
        // The pattern rendered last, queued now for the next step of the phase at startTick.
        virtual void HandAhead(double startTick) = 0;
        // "Weiter" earned: shown, and what to say about it (nothing when it was available already).
        virtual Text EarnWeiter() = 0;
        // The course and the run as they stand, for "Weiter".
        virtual WeiterFacts WeiterFactsAt(WeiterMoment moment) const = 0;
    };

    AnswerDrill(const TrainerState &course, RunState &run, RunOutcome &outcome, SoundSchedule &schedule,
                SpokenResults &results, Host &host)
        : course_(course), run_(run), outcome_(outcome), schedule_(schedule), results_(results), host_(host) {}

    void SetClock(const Clock &clock, ExerciseTimers timers);
    // Each answer checked goes to the listener.
    void OnAnswer(std::function<void(const AnswerEvent &)> listener) { onAnswer_ = std::move(listener); }

    // Exercise 2: the new characters, answered on the answer buttons.
    void StartNewCharDrill();
    // Exercise 3: the lesson's characters, answered on the keys, with "Repeat".
    void StartLessonDrill();

    // The steps: the character asked, the correction's replays.
    void DrillTimer();
    void LessonDrillTimer();
    void CorrectionTimer();
    // "Repeat" is offered (a while after the character sounded), or clicked.
    void RepeatReadyTimer();
    void RepBtnClick();
    // An answer, clicked or typed (none: the correction is over and the drill moves on).
    void AnswerClick(const CharButton *button);
    void KeyAnswerClick(const CharButton *button);
    // The end of a sound of the drill at the device, as heard.
    void SoundDone(double endTick);

  private:
    const ExerciseRule &Rule() const { return RuleOf(course_.ExerciseNo); }
    void Arm(RunPhase phase, int32_t intervalMs);
    void Begin(RunPhase phase);
    void HandItemAhead(double start);
    // The code of the character asked in exercise 3, rendered for playing.
    void PrepareNext();
    bool NextItem(RunPhase phase);
    void End(const Text &said = {});
    void AnswerAwaited(double endTick);
    void Report(const CharButton *button, char32_t asked, bool right, bool unchecked = false);
    std::optional<Text> AskedCode() const;
    char32_t AskedChar() const;
    void ShowCorrection(int index, char32_t answered);
    void NextCorrection(double endTick);
    std::optional<Text> CorrectedCode() const;
    // A result as said: after the character the answer's key gave, when a key gave it (a screen
    // reader's key echo names the key, which in another alphabet is not that character).
    Text AnswerTold(bool right, const Text &shown) const;

    const TrainerState &course_;
    RunState &run_;
    RunOutcome &outcome_;
    SoundSchedule &schedule_;
    SpokenResults &results_;
    Host &host_;
    const Clock *clock_ = nullptr;
    ExerciseTimers timers_;
    std::function<void(const AnswerEvent &)> onAnswer_;

    int repeatsThisItem_ = 0;
    uint32_t askedEndTick_ = 0;
    bool correctionDecided_ = false; // the end of the last replay counted the next step's
    Text typed_; // the character the answer being checked was typed as; empty for a click
};

} // namespace zorv
