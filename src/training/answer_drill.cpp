// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/answer_drill.h"

#include <algorithm>

#include "content/recording_name.h"
#include "signal/morse.h"
#include "training/accessible_names.h"
#include "training/answers.h"
#include "training/clock.h"
#include "training/phase_timer.h"
#include "training/sound_schedule.h"
#include "training/spoken_results.h"

namespace zorv {

void AnswerDrill::SetClock(const Clock &clock, ExerciseTimers timers) {
    clock_ = &clock;
    timers_ = timers;
}

void AnswerDrill::Arm(RunPhase phase, int32_t intervalMs) {
    host_.SetPhase(phase);
    timers_.Step->SetInterval(intervalMs);
    timers_.Step->SetEnabled(true);
}

void AnswerDrill::PrepareNext() {
    const auto pos = static_cast<std::size_t>(run_.ItemPos);
    run_.CurrentCode.clear();
    // A position outside the sequence or the order renders nothing rather than reading past them.
    if (pos < run_.Sequence.size()) {
        const int32_t coursePos = run_.Sequence[pos];
        if (coursePos >= 1 && static_cast<std::size_t>(coursePos) <= course_.CharOrder.size())
            run_.CurrentCode = CodeOf(course_, course_.CharOrder[static_cast<std::size_t>(coursePos - 1)]);
    }
    TMorse::MakePattern(run_.CurrentCode);
}

// The end of a sound of the drill: a correction's next replay, or the answer is awaited.
void AnswerDrill::SoundDone(double endTick) {
    if (run_.CorrectionPlaysLeft > 0)
        NextCorrection(endTick);
    else
        AnswerAwaited(endTick);
}

Text AnswerDrill::AnswerTold(bool right, const Text &shown) const {
    const Text result = AnswerSaid(course_.Access, right, shown);
    return typed_.empty() ? result : Joined(CharacterName(course_.Access, typed_, {}), result);
}

// The code of the character asked now in exercise 2 (Sequence holds answer-button numbers).
std::optional<Text> AnswerDrill::AskedCode() const {
    const auto pos = static_cast<std::size_t>(run_.ItemPos);
    const int32_t no = pos < run_.Sequence.size() ? run_.Sequence[pos] : 0;
    if (no < 1 || no > static_cast<int32_t>(std::min(course_.NewChars.size(), NewCharsCapacity)))
        return std::nullopt;
    return CodeOf(course_, course_.NewChars[static_cast<std::size_t>(no - 1)]);
}

char32_t AnswerDrill::AskedChar() const {
    const auto pos = static_cast<std::size_t>(run_.ItemPos);
    const int32_t entry = pos < run_.Sequence.size() ? run_.Sequence[pos] : 0;
    const Text &pool = Rule().Answers == AnswerButtons::Answer ? course_.NewChars : course_.CharOrder;
    return entry >= 1 && static_cast<std::size_t>(entry) <= pool.size()
               ? pool[static_cast<std::size_t>(entry - 1)]
               : 0;
}

void AnswerDrill::Report(const CharButton *button, char32_t asked, bool right, bool unchecked) {
    if (!onAnswer_ || !button)
        return;
    AnswerEvent answer;
    answer.Exercise = course_.ExerciseNo;
    answer.Asked = asked;
    answer.Answered = button->Char.empty() ? 0 : button->Char[0];
    answer.Right = right;
    answer.FirstTry = repeatsThisItem_ == 0;
    answer.AskedEndTick = askedEndTick_;
    answer.Unchecked = unchecked;
    // The reaction counts to the press as the input event timed it, so a window held up between
    // the press and its handling does not lengthen it; no press comes before the end of the sound
    // (no button takes one while it plays).
    answer.PressTick = button->PressTick.value_or(clock_->GetTickCount());
    answer.ReactionMs = std::max(0, static_cast<int32_t>(answer.PressTick - askedEndTick_));
    onAnswer_(answer);
}

// The character has sounded: an answer is awaited; the reaction time counts from its end as heard.
void AnswerDrill::AnswerAwaited(double endTick) {
    host_.View().TakeKeys(true);
    timers_.Step->SetEnabled(false);
    host_.SetPhase(RunPhase::AwaitAnswer);
    askedEndTick_ = static_cast<uint32_t>(static_cast<uint64_t>(endTick));
    if (Rule().OffersRepeat)
        timers_.Second->SetEnabled(true); // "Repeat" is offered after a while
}

void AnswerDrill::StartNewCharDrill() {
    const int a = static_cast<int>(std::min(course_.NewChars.size(), NewCharsCapacity));
    if (a == 0) {
        host_.EndRun(); // nothing to ask
        return;
    }
    // 1-2. The answer buttons take the answers; no key can be played.
    host_.View().ShowButtons(ButtonPage::AnswerButtons);
    // 3. Each new character five times.
    run_.ErrorCount = 0;
    run_.ItemCount = Rule().ItemsPerChar * a;
    run_.Sequence.assign(static_cast<std::size_t>(run_.ItemCount), 0);
    host_.Draw(run_.ItemCount, a);
    // 4-5.
    Begin(RunPhase::Drill);
}

void AnswerDrill::StartLessonDrill() {
    if (course_.LessonChars.empty()) {
        host_.EndRun(); // nothing to ask
        return;
    }
    // 1. The on-screen keyboard shows; "Repeat" is offered later.
    run_.RepeatCount = 0;
    host_.View().ShowButtons(ButtonPage::Keys);
    host_.View().ShowRepeat(RepeatOffer::Waiting);
    // 3.
    timers_.Second->SetEnabled(false);
    timers_.Second->SetInterval(RepeatDelayMs);
    // 4-5. Each character of the lesson three times.
    run_.ItemCount = Rule().ItemsPerChar * static_cast<int>(course_.LessonChars.size());
    run_.Sequence.assign(static_cast<std::size_t>(run_.ItemCount), 0);
    host_.Draw(run_.ItemCount, static_cast<int>(course_.LessonChars.size()));
    run_.ErrorCount = 0;
    // 5-6.
    Begin(RunPhase::LessonDrill);
}

void AnswerDrill::Begin(RunPhase phase) {
    outcome_.Items = run_.ItemCount;
    host_.View().ShowItemsLeft(run_.ItemCount);
    run_.ItemPos = 0;
    repeatsThisItem_ = 0;
    // The first character a second after Start, whatever the phase before left.
    Arm(phase, Rule().FirstDelayMs);
    HandItemAhead(clock_->GetTickCount() + static_cast<double>(Rule().FirstDelayMs));
}

// The character the drill asks next goes on the channel as soon as its moment is known; the step
// then only shows it. Exercise 3 takes the code it checks the answer against from here too.
void AnswerDrill::HandItemAhead(double start) {
    // With a voice on, the step plays the character itself: it may have to wait for the voice.
    if (results_.HasVoice())
        return;
    if (Rule().Answers == AnswerButtons::Answer) {
        const std::optional<Text> asked = AskedCode();
        if (!asked)
            return;
        TMorse::MakePattern(*asked);
    } else {
        PrepareNext();
        if (run_.CurrentCode.empty())
            return;
    }
    run_.SpeakAfter = false; // a recording would give the answer away
    host_.HandAhead(start);
}

bool AnswerDrill::NextItem(RunPhase phase) {
    run_.Correcting = false;
    ++run_.ItemPos;
    repeatsThisItem_ = 0;
    if (run_.ItemPos >= run_.ItemCount)
        return false;
    // Counted from the answer, or from the moment the correction's last step fell due.
    const double from = schedule_.TimedTick(*timers_.Step);
    host_.SetPhase(phase);
    SoundSchedule::ArmAt(*timers_.Step, from, NextItemDelayMs);
    HandItemAhead(from + NextItemDelayMs);
    host_.View().ShowItemsLeft(run_.ItemCount - run_.ItemPos);
    return true;
}

// The drill is over: said with the last answer (`said`), its mistakes, and "Weiter" earned or why
// it stays locked; a word for the eye on the window's result line, clean or not.
void AnswerDrill::End(const Text &said) {
    run_.Sequence.clear();
    host_.Complete();
    const WeiterLock lock = WeiterLockAfter(host_.WeiterFactsAt(WeiterMoment::RunEnd));
    const Text weiter = lock == WeiterLock::None ? host_.EarnWeiter()
                                                 : WeiterLockedSaid(course_.Access, lock, course_.ButtonTexts[3],
                                                                    course_.MaxLesson, course_.MaxExercise);
    const Text counted = DrillEndSaid(course_.Access, run_.ErrorCount);
    results_.Announce(Joined(Joined(said, counted), weiter));
    // "Well done: no mistakes." or "There were mistakes in this exercise.", from the language file.
    const Text &word = course_.MessageTexts[run_.ErrorCount == 0 ? 2 : 1];
    host_.View().ShowDrillEnd(Joined(word.empty() ? counted : word, weiter));
    if (run_.ErrorCount > 0)
        host_.View().ShowErrors();
}

void AnswerDrill::DrillTimer() {
    timers_.Step->SetEnabled(false);
    if (schedule_.TakeAhead())
        return;
    const std::optional<Text> asked = AskedCode();
    if (!asked)
        return;
    // The drill plays the code alone: a recording would give the answer away.
    run_.SpeakAfter = false;
    host_.PlayPattern(*asked, schedule_.SoundMoment(*timers_.Step));
}

void AnswerDrill::AnswerClick(const CharButton *button) {
    host_.View().TakeKeys(false);
    typed_ = button && button->Typed ? button->Char : Text{};
    const std::optional<Text> asked = AskedCode();
    Text said; // a right answer; a wrong one is said with its correction
    if (!run_.Correcting && button && asked) {
        const bool right = SameCode(button->Code, *asked);
        Report(button, AskedChar(), right);
        if (!right) {
            ++run_.ErrorCount;
            outcome_.Mistakes.emplace_back(AskedChar(), button->Char.empty() ? 0 : button->Char[0]);
            run_.Correcting = true;
            ShowCorrection(run_.Sequence[static_cast<std::size_t>(run_.ItemPos)],
                           outcome_.Mistakes.back().second);
            return;
        }
        said = AnswerTold(true, {});
    }
    if (NextItem(RunPhase::Drill)) {
        results_.Announce(said);
        return;
    }
    host_.EndRun();
    End(said);
}

void AnswerDrill::LessonDrillTimer() {
    timers_.Step->SetEnabled(false);
    if (schedule_.TakeAhead())
        return;
    // CurrentCode := the code of the character asked, rendered for playing.
    PrepareNext();
    run_.SpeakAfter = false;
    if (!run_.CurrentCode.empty())
        host_.PlayPattern({}, schedule_.SoundMoment(*timers_.Step));
}

void AnswerDrill::KeyAnswerClick(const CharButton *button) {
    typed_ = button && button->Typed ? button->Char : Text{};
    host_.View().ShowRepeat(RepeatOffer::Waiting);
    timers_.Second->SetEnabled(false);
    Text said; // a right answer; a wrong one is said with its correction
    if (!run_.Correcting && button) {
        const bool right = SameCode(button->Code, run_.CurrentCode);
        Report(button, AskedChar(), right);
        if (!right) {
            ++run_.ErrorCount;
            outcome_.Mistakes.emplace_back(AskedChar(), button->Char.empty() ? 0 : button->Char[0]);
            run_.Correcting = true;
            ShowCorrection(run_.ItemPos, outcome_.Mistakes.back().second);
            return;
        }
        said = AnswerTold(true, {});
    } else if (button) {
        // The answer after the third "Repeat" moves on unchecked; the record keeps it as such.
        Report(button, AskedChar(), SameCode(button->Code, run_.CurrentCode), true);
    }
    if (NextItem(RunPhase::LessonDrill)) {
        results_.Announce(said);
        return;
    }
    host_.EndRun();
    host_.View().ShowRepeat(RepeatOffer::Hidden);
    End(said);
}

void AnswerDrill::RepBtnClick() {
    if (!Rule().OffersRepeat)
        return;
    // The same character again after the interval in force.
    host_.SetPhase(RunPhase::LessonDrill);
    timers_.Step->SetEnabled(true);
    ++run_.RepeatCount;
    ++repeatsThisItem_;
    if (run_.RepeatCount == RepeatsCounted) {
        ++run_.ErrorCount;
        outcome_.Mistakes.emplace_back(AskedChar(), 0); // missed, and taken for nothing
        run_.Correcting = true;                         // the answer to this character is not checked
    }
    host_.View().ShowRepeat(RepeatOffer::Waiting);
}

void AnswerDrill::RepeatReadyTimer() {
    timers_.Second->SetEnabled(false);
    host_.View().ShowRepeat(RepeatOffer::Offered);
}

// A wrong answer: the right character is shown and played three times; the item is not asked again.
void AnswerDrill::ShowCorrection(int index, char32_t answered) {
    run_.CorrectionPlaysLeft = CorrectionPlays;
    host_.View().TakeKeys(false);
    char32_t c = 0;
    if (Rule().Answers == AnswerButtons::Answer) {
        if (index >= 1 && index <= static_cast<int>(std::min(course_.NewChars.size(), NewCharsCapacity)))
            c = course_.NewChars[static_cast<std::size_t>(index - 1)];
    } else {
        const auto pos = static_cast<std::size_t>(index);
        const int32_t coursePos = pos < run_.Sequence.size() ? run_.Sequence[pos] : 0;
        if (coursePos >= 1 && static_cast<std::size_t>(coursePos) <= course_.CharOrder.size())
            c = course_.CharOrder[static_cast<std::size_t>(coursePos - 1)];
    }
    host_.View().ShowButtons(ButtonPage::Correcting);
    const Text text = c ? CorrectionText(c) : Text{};
    host_.View().ShowCorrected(text, answered ? CorrectionText(answered) : Text{});
    if (!text.empty())
        results_.Announce(AnswerTold(false, text));
    run_.WaveFileName = RecordingFileName(text);
    correctionDecided_ = false;
    Arm(RunPhase::Correction, CorrectionStepMs);
}

// The code a correction replays: the character asked.
std::optional<Text> AnswerDrill::CorrectedCode() const {
    std::optional<Text> asked =
        Rule().Answers == AnswerButtons::Answer ? AskedCode() : std::optional<Text>(run_.CurrentCode);
    if (asked && asked->empty())
        asked.reset();
    return asked;
}

// The end of a replay (and of its recording): the next replay goes on the channel now, a step
// after this one's end as heard, or the step that ends the correction is armed.
void AnswerDrill::NextCorrection(double endTick) {
    SoundSchedule::ArmAt(*timers_.Step, endTick, CorrectionStepMs);
    --run_.CorrectionPlaysLeft;
    correctionDecided_ = true;
    const std::optional<Text> asked = CorrectedCode();
    if (run_.CorrectionPlaysLeft > 0 && asked) {
        run_.SpeakAfter = true;
        TMorse::MakePattern(*asked);
        host_.HandAhead(endTick + CorrectionStepMs);
    }
}

void AnswerDrill::CorrectionTimer() {
    timers_.Step->SetEnabled(false);
    if (!correctionDecided_)
        --run_.CorrectionPlaysLeft;
    correctionDecided_ = false;
    if (run_.CorrectionPlaysLeft > 0) {
        // Each replay is followed by the recording of the character shown; it is on the channel
        // already unless it is the first or was taken back while the program was away.
        if (schedule_.TakeAhead())
            return;
        run_.SpeakAfter = true;
        if (const std::optional<Text> asked = CorrectedCode())
            host_.PlayPattern(*asked, schedule_.SoundMoment(*timers_.Step));
        return;
    }
    host_.View().ShowBigText({});
    if (Rule().Answers == AnswerButtons::Answer) {
        host_.View().ShowButtons(ButtonPage::AnswerButtons);
        host_.SetPhase(RunPhase::Drill);
        AnswerClick(nullptr);
        return;
    }
    host_.View().ShowButtons(ButtonPage::Keys);
    host_.SetPhase(RunPhase::LessonDrill);
    KeyAnswerClick(nullptr);
}

} // namespace zorv
