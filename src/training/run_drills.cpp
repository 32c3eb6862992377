// SPDX-License-Identifier: GPL-3.0-or-later
// Answers by ear: free play and marking of the character buttons, the drills of exercises 2 and 3
// with their correction, and "Repeat".
#include <algorithm>

#include "content/recording_name.h"
#include "signal/morse.h"
#include "training/accessible_names.h"
#include "training/answers.h"
#include "training/clock.h"
#include "training/run_controller.h"

namespace zorv {

// A click, or a typed key on its release: what it does depends on the phase alone.
void RunController::CharClick(const CharButton &button) {
    // No click reaches a button while a sound plays.
    if (inputBlocked_ && !button.Typed)
        return;
    switch (phase_) {
    case RunPhase::Idle:
    case RunPhase::TestLoop:
        FreiClick(button);
        break;
    case RunPhase::Drill:
    case RunPhase::AwaitAnswer:
    case RunPhase::LessonDrill:
        if (Rule().Answers == AnswerButtons::Answer && button.AnswerNo > 0)
            AnswerClick(&button);
        else if (Rule().Answers == AnswerButtons::Keys && button.KeyNo > 0)
            KeyAnswerClick(&button);
        break;
    default: // the presentation only shows, a correction takes no answer, groups take no input
        break;
    }
}

void RunController::FreiClick(const CharButton &button) {
    // 1. With exercise 4 selected, "x 2" and "Only" pick their characters by marking them.
    if ((mode_ == SendMode::Double || mode_ == SendMode::Only) && Rule().MarksApply && !course_.FirstPass &&
        !button.Char.empty()) {
        const int p = Pos(button.Char[0], course_.Alphabet);
        if (p >= 1 && p < static_cast<int>(run_.MarkedChars.size())) {
            bool &marked = run_.MarkedChars[static_cast<std::size_t>(p)];
            marked = !marked;
            View().ShowMarked(button.Char[0], marked);
        }
    }
    // 2. The code, then its recording.
    if (!Playing()) {
        run_.SpeakAfter = true;
        run_.WaveFileName = RecordingFileName(button.Char);
        PlayPattern(button.Code);
    }
}

Text RunController::AnswerTold(bool right, const Text &shown) const {
    const Text result = AnswerSaid(course_.Access, right, shown);
    return typed_.empty() ? result : Joined(CharacterName(course_.Access, typed_, {}), result);
}

// The code of the character asked now in exercise 2 (Sequence holds answer-button numbers).
std::optional<Text> RunController::AskedCode() const {
    const auto pos = static_cast<std::size_t>(run_.ItemPos);
    const int32_t no = pos < run_.Sequence.size() ? run_.Sequence[pos] : 0;
    if (no < 1 || no > static_cast<int32_t>(std::min(course_.NewChars.size(), NewCharsCapacity)))
        return std::nullopt;
    return CodeOf(course_, course_.NewChars[static_cast<std::size_t>(no - 1)]);
}

char32_t RunController::AskedChar() const {
    const auto pos = static_cast<std::size_t>(run_.ItemPos);
    const int32_t entry = pos < run_.Sequence.size() ? run_.Sequence[pos] : 0;
    const Text &pool = Rule().Answers == AnswerButtons::Answer ? course_.NewChars : course_.CharOrder;
    return entry >= 1 && static_cast<std::size_t>(entry) <= pool.size()
               ? pool[static_cast<std::size_t>(entry - 1)]
               : 0;
}

void RunController::Report(const CharButton *button, char32_t asked, bool right, bool unchecked) {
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
void RunController::AnswerAwaited(double endTick) {
    View().TakeKeys(true);
    arbTimer_->SetEnabled(false);
    phase_ = RunPhase::AwaitAnswer;
    askedEndTick_ = static_cast<uint32_t>(static_cast<uint64_t>(endTick));
    if (Rule().OffersRepeat)
        timer1_->SetEnabled(true); // "Repeat" is offered after a while
}

void RunController::StartNewCharDrill() {
    const int a = static_cast<int>(std::min(course_.NewChars.size(), NewCharsCapacity));
    if (a == 0) {
        EndRun(); // nothing to ask
        return;
    }
    // 1-2. The answer buttons take the answers; no key can be played.
    View().ShowButtons(ButtonPage::AnswerButtons);
    // 3. Each new character five times.
    run_.ErrorCount = 0;
    run_.ItemCount = Rule().ItemsPerChar * a;
    run_.Sequence.assign(static_cast<std::size_t>(run_.ItemCount), 0);
    GenerateSequence(run_.ItemCount, a);
    // 4-5.
    BeginDrill(RunPhase::Drill);
}

void RunController::StartLessonDrill() {
    if (course_.LessonChars.empty()) {
        EndRun(); // nothing to ask
        return;
    }
    // 1. The on-screen keyboard shows; "Repeat" is offered later.
    run_.RepeatCount = 0;
    View().ShowButtons(ButtonPage::Keys);
    View().ShowRepeat(RepeatOffer::Waiting);
    // 3.
    timer1_->SetEnabled(false);
    timer1_->SetInterval(RepeatDelayMs);
    // 4-5. Each character of the lesson three times.
    run_.ItemCount = Rule().ItemsPerChar * static_cast<int>(course_.LessonChars.size());
    run_.Sequence.assign(static_cast<std::size_t>(run_.ItemCount), 0);
    GenerateSequence(run_.ItemCount, static_cast<int>(course_.LessonChars.size()));
    run_.ErrorCount = 0;
    // 5-6.
    BeginDrill(RunPhase::LessonDrill);
}

void RunController::BeginDrill(RunPhase phase) {
    outcome_.Items = run_.ItemCount;
    View().ShowItemsLeft(run_.ItemCount);
    run_.ItemPos = 0;
    repeatsThisItem_ = 0;
    // The first character a second after Start, whatever the phase before left.
    Arm(phase, Rule().FirstDelayMs);
    HandDrillItemAhead(clock_->GetTickCount() + static_cast<double>(Rule().FirstDelayMs));
}

// The character the drill asks next goes on the channel as soon as its moment is known; the step
// then only shows it. Exercise 3 takes the code it checks the answer against from here too.
void RunController::HandDrillItemAhead(double start) {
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
    HandAhead(start);
}

bool RunController::NextDrillItem(RunPhase phase) {
    run_.Correcting = false;
    ++run_.ItemPos;
    repeatsThisItem_ = 0;
    if (run_.ItemPos >= run_.ItemCount)
        return false;
    // Counted from the answer, or from the moment the correction's last step fell due.
    const double from = schedule_.TimedTick(*arbTimer_);
    phase_ = phase;
    SoundSchedule::ArmAt(*arbTimer_, from, NextItemDelayMs);
    HandDrillItemAhead(from + NextItemDelayMs);
    View().ShowItemsLeft(run_.ItemCount - run_.ItemPos);
    return true;
}

// The drill is over: said with the last answer (`said`), its mistakes, and "Weiter" earned or why
// it stays locked; a word for the eye on the window's result line, clean or not.
void RunController::EndDrill(const Text &said) {
    run_.Sequence.clear();
    FinishRun(RunOutcome::End::Completed);
    const WeiterLock lock = WeiterLockAfter(WeiterFactsAt(WeiterMoment::RunEnd));
    const Text weiter = lock == WeiterLock::None ? EarnWeiter()
                                                 : WeiterLockedSaid(course_.Access, lock, course_.ButtonTexts[3],
                                                                    course_.MaxLesson, course_.MaxExercise);
    const Text counted = DrillEndSaid(course_.Access, run_.ErrorCount);
    Announce(Joined(Joined(said, counted), weiter));
    // "Well done: no mistakes." or "There were mistakes in this exercise.", from the language file.
    const Text &word = course_.MessageTexts[run_.ErrorCount == 0 ? 2 : 1];
    View().ShowDrillEnd(Joined(word.empty() ? counted : word, weiter));
    if (run_.ErrorCount > 0)
        View().ShowErrors();
}

void RunController::DrillTimer() {
    arbTimer_->SetEnabled(false);
    if (TakeAhead())
        return;
    const std::optional<Text> asked = AskedCode();
    if (!asked)
        return;
    // The drill plays the code alone: a recording would give the answer away.
    run_.SpeakAfter = false;
    PlayPattern(*asked, schedule_.SoundMoment(*arbTimer_));
}

void RunController::AnswerClick(const CharButton *button) {
    View().TakeKeys(false);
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
    if (NextDrillItem(RunPhase::Drill)) {
        Announce(said);
        return;
    }
    EndRun();
    EndDrill(said);
}

void RunController::LessonDrillTimer() {
    arbTimer_->SetEnabled(false);
    if (TakeAhead())
        return;
    // CurrentCode := the code of the character asked, rendered for playing.
    PrepareNext();
    run_.SpeakAfter = false;
    if (!run_.CurrentCode.empty())
        PlayPattern({}, schedule_.SoundMoment(*arbTimer_));
}

void RunController::KeyAnswerClick(const CharButton *button) {
    typed_ = button && button->Typed ? button->Char : Text{};
    View().ShowRepeat(RepeatOffer::Waiting);
    timer1_->SetEnabled(false);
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
    if (NextDrillItem(RunPhase::LessonDrill)) {
        Announce(said);
        return;
    }
    EndRun();
    View().ShowRepeat(RepeatOffer::Hidden);
    EndDrill(said);
}

void RunController::RepBtnClick() {
    if (!Rule().OffersRepeat || Idle())
        return;
    // The same character again after the interval in force.
    phase_ = RunPhase::LessonDrill;
    arbTimer_->SetEnabled(true);
    ++run_.RepeatCount;
    ++repeatsThisItem_;
    if (run_.RepeatCount == RepeatsCounted) {
        ++run_.ErrorCount;
        outcome_.Mistakes.emplace_back(AskedChar(), 0); // missed, and taken for nothing
        run_.Correcting = true;                         // the answer to this character is not checked
    }
    View().ShowRepeat(RepeatOffer::Waiting);
}

void RunController::RepeatReadyTimer() {
    timer1_->SetEnabled(false);
    View().ShowRepeat(RepeatOffer::Offered);
}

// A wrong answer: the right character is shown and played three times; the item is not asked again.
void RunController::ShowCorrection(int index, char32_t answered) {
    run_.CorrectionPlaysLeft = CorrectionPlays;
    View().TakeKeys(false);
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
    View().ShowButtons(ButtonPage::Correcting);
    const Text text = c ? CorrectionText(c) : Text{};
    View().ShowCorrected(text, answered ? CorrectionText(answered) : Text{});
    if (!text.empty())
        Announce(AnswerTold(false, text));
    run_.WaveFileName = RecordingFileName(text);
    correctionDecided_ = false;
    Arm(RunPhase::Correction, CorrectionStepMs);
}

// The code a correction replays: the character asked.
std::optional<Text> RunController::CorrectedCode() const {
    std::optional<Text> asked =
        Rule().Answers == AnswerButtons::Answer ? AskedCode() : std::optional<Text>(run_.CurrentCode);
    if (asked && asked->empty())
        asked.reset();
    return asked;
}

// The end of a replay (and of its recording): the next replay goes on the channel now, a step
// after this one's end as heard, or the step that ends the correction is armed.
void RunController::NextCorrection(double endTick) {
    SoundSchedule::ArmAt(*arbTimer_, endTick, CorrectionStepMs);
    --run_.CorrectionPlaysLeft;
    correctionDecided_ = true;
    const std::optional<Text> asked = CorrectedCode();
    if (run_.CorrectionPlaysLeft > 0 && asked) {
        run_.SpeakAfter = true;
        TMorse::MakePattern(*asked);
        HandAhead(endTick + CorrectionStepMs);
    }
}

void RunController::CorrectionTimer() {
    arbTimer_->SetEnabled(false);
    if (!correctionDecided_)
        --run_.CorrectionPlaysLeft;
    correctionDecided_ = false;
    if (run_.CorrectionPlaysLeft > 0) {
        // Each replay is followed by the recording of the character shown; it is on the channel
        // already unless it is the first or was taken back while the program was away.
        if (TakeAhead())
            return;
        run_.SpeakAfter = true;
        if (const std::optional<Text> asked = CorrectedCode())
            PlayPattern(*asked, schedule_.SoundMoment(*arbTimer_));
        return;
    }
    View().ShowBigText({});
    if (Rule().Answers == AnswerButtons::Answer) {
        View().ShowButtons(ButtonPage::AnswerButtons);
        phase_ = RunPhase::Drill;
        AnswerClick(nullptr);
        return;
    }
    View().ShowButtons(ButtonPage::Keys);
    phase_ = RunPhase::LessonDrill;
    KeyAnswerClick(nullptr);
}

} // namespace zorv
