// SPDX-License-Identifier: GPL-3.0-or-later
// The run engine's start and stop, its dispatch on the phase, playback, free play and marks, and
// the steps of the presentation (exercise 1) and the Test loop. The drills of exercises 2 and 3 are
// answer_drill.h, the groups of exercise 4 group_run.h, the text window's sending text_sender.h.
#include "training/run_controller.h"

#include <algorithm>
#include <cmath>

#include "content/courses.h"
#include "content/recording_name.h"
#include "signal/morse.h"
#include "training/accessible_names.h"
#include "training/answers.h"
#include "training/clock.h"
#include "training/run_timing.h"
#include "training/sequence.h"

namespace zorv {
namespace {

// Stands in for a window not yet connected: the run goes on, nothing is shown.
class NoView final : public RunView {
  public:
    void ShowActivity(Activity) override {}
    void ShowStartTestAvailable(bool, bool) override {}
    void BlockInput(bool) override {}
    void TakeKeys(bool) override {}
    void ShowKeyHeld(int, int, bool) override {}
    void ShowButtons(ButtonPage) override {}
    void ShowPresented(int) override {}
    void ShowRepeat(RepeatOffer) override {}
    void ShowItemsLeft(int) override {}
    void HideItemsLeft() override {}
    void ShowBigText(const Text &) override {}
    void MakeSpeedPanel(const std::string &) override {}
    void RevealSpeedPanel() override {}
    void ShowSpeedCaption(const std::string &) override {}
    void DropSpeedPanel() override {}
    void ShowTooSlow(bool) override {}
    void ShowWeiter(bool) override {}
    void ShowMarked(char32_t, bool) override {}
    void ShowMarksCleared() override {}
    void ShowMode(SendMode) override {}
    void ShowBusy(bool) override {}
    void ShowErrors() override {}
    void OpenText() override {}
    void RebuildExercise() override {}
    void Announce(const Text &) override {}
};

NoView noView;

} // namespace

RunController::RunController(TrainerState &course, const ContentFolder &content, Clock &clock)
    : course_(course), content_(content), clock_(&clock),
      bridge_([this](double endTick) { WaveDone(endTick); }) {
    SetClock(clock);
}

RunController::~RunController() {
    // The timers go before the clock they run on, which outlives this controller.
    arbTimer_.reset();
    timer1_.reset();
}

void RunController::SetClock(Clock &clock) {
    arbTimer_.reset();
    timer1_.reset();
    clock_ = &clock;
    results_.SetClock(clock);
    schedule_.SetClock(clock);
    text_.SetClock(clock);
    // The phase timer: its tick is the step of the phase; its activation events pause a run.
    arbTimer_ = std::make_unique<PhaseTimer>(clock);
    arbTimer_->SetEnabled(false);
    arbTimer_->SetInterval(1);
    arbTimer_->SetActiveOnly(activeOnly_);
    arbTimer_->SetOnTimer([this] { Tick(); });
    arbTimer_->SetOnActivate([this] { ArbTimerActivate(); });
    arbTimer_->SetOnDeactivate([this] { ArbTimerDeactivate(); });
    // Whole seconds: the countdown of exercise 4, the Repeat delay of exercise 3.
    timer1_ = std::make_unique<PhaseTimer>(clock);
    timer1_->SetOnTimer([this] { Timer1Tick(); });
    groups_.SetClock(clock, {arbTimer_.get(), timer1_.get()});
    drill_.SetClock(clock, {arbTimer_.get(), timer1_.get()});
}

RunView &RunController::View() {
    return view_ ? *view_ : noView;
}

void RunController::ShowKeyHeld(int answerNo, int keyNo, bool held) {
    View().ShowKeyHeld(answerNo, keyNo, held);
}

void RunController::ShowAnnounced(const Text &text) {
    View().Announce(text);
}

bool RunController::HoldForSpeech() {
    if (phase_ != RunPhase::Drill && phase_ != RunPhase::LessonDrill && phase_ != RunPhase::Correction)
        return false;
    if (!results_.HoldStep())
        return false;
    arbTimer_->SetEnabled(false);
    return true;
}

void RunController::ResumeHeldStep() {
    if (phase_ == RunPhase::Drill || phase_ == RunPhase::LessonDrill || phase_ == RunPhase::Correction)
        Arm(phase_, SpokenResults::AfterSpeechDelayMs);
}

void RunController::TextWindowClosed() {
    if (!shutDown_)
        groups_.TextClosed();
}

void RunController::WeiterAfterText() {
    if (WeiterDue(WeiterMoment::TextClosed))
        Announce(EarnWeiter());
}

Text RunController::EarnWeiter() {
    const bool before = weiter_;
    SetWeiter(true);
    return before ? Text{} : WeiterSaid(course_.Access, course_.ButtonTexts[3]);
}

void RunController::SetActiveOnly(bool on) {
    activeOnly_ = on;
    arbTimer_->SetActiveOnly(on);
    if (!on && away_) {
        away_ = false;
        UpdateStartTest();
    }
}

void RunController::SetMode(SendMode mode) {
    mode_ = mode;
    // "Normal" sends every character of the lesson: no mark is left over. "Weakest" and "Due today"
    // draw by the record, so a mark would mean nothing there either.
    if (mode == SendMode::Normal || mode == SendMode::Weakest || mode == SendMode::DueToday)
        ClearMarks();
}

void RunController::ReturnToNormal() {
    SetMode(SendMode::Normal);
    View().ShowMode(SendMode::Normal);
}

void RunController::SetWeiter(bool available) {
    weiter_ = available;
    View().ShowWeiter(available);
}

bool RunController::Marked(int alphabetPos) const {
    return alphabetPos >= 1 && alphabetPos < static_cast<int>(run_.MarkedChars.size()) &&
           run_.MarkedChars[static_cast<std::size_t>(alphabetPos)];
}

void RunController::ClearMarks() {
    run_.MarkedChars.fill(false);
    View().ShowMarksCleared();
}

void RunController::Arm(RunPhase phase, int32_t intervalMs) {
    phase_ = phase;
    arbTimer_->SetInterval(intervalMs);
    arbTimer_->SetEnabled(true);
}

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
            drill_.AnswerClick(&button);
        else if (Rule().Answers == AnswerButtons::Keys && button.KeyNo > 0)
            drill_.KeyAnswerClick(&button);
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

void RunController::RepBtnClick() {
    if (!Idle())
        drill_.RepBtnClick();
}

// Start and Test take a click unless the program is away (with "Active") or the wait at the end
// of a group run is on; Test only outside runs.
void RunController::UpdateStartTest() {
    const bool start = !away_ && phase_ != RunPhase::EndWait && phase_ != RunPhase::TestLoop;
    const bool test = !away_ && !IsExercisePhase(phase_);
    View().ShowStartTestAvailable(start, test);
}

// The phase decides what a tick of the phase timer does.
void RunController::Tick() {
    if (HoldForSpeech())
        return;
    switch (phase_) {
    case RunPhase::Presentation:
        PresentTimer();
        break;
    case RunPhase::Drill:
        drill_.DrillTimer();
        break;
    case RunPhase::LessonDrill:
        drill_.LessonDrillTimer();
        break;
    case RunPhase::Correction:
        drill_.CorrectionTimer();
        break;
    case RunPhase::Calls:
    case RunPhase::Groups:
        groups_.GroupTimer();
        break;
    case RunPhase::EndWait:
        groups_.EndWaitTimer();
        break;
    case RunPhase::TestLoop:
        TestTimer();
        break;
    case RunPhase::Idle:
    case RunPhase::AwaitAnswer:
    case RunPhase::Countdown:
    case RunPhase::TextSending:
        arbTimer_->SetEnabled(false); // no step of the phase timer here
        break;
    }
}

void RunController::Timer1Tick() {
    if (phase_ == RunPhase::Countdown)
        groups_.CountdownTimer();
    else if (Rule().OffersRepeat && !Idle())
        drill_.RepeatReadyTimer();
    else
        timer1_->SetEnabled(false);
}

void RunController::GenerateSequence(int n, int a) {
    if (mode_ == SendMode::Weakest || mode_ == SendMode::DueToday) {
        // Exercise 2 and a first pass draw as Normal there, and so does an empty record.
        const ResultsByChar results = weakResults_ ? weakResults_() : ResultsByChar{};
        if (mode_ == SendMode::DueToday)
            zorv::GenerateDueSequence(course_, run_, n, a, dueChars_ ? dueChars_() : Text{}, results, *random_);
        else
            zorv::GenerateWeakSequence(course_, run_, n, a, results, *random_);
        return;
    }
    SequenceMode mode;
    mode.DoubleChecked = mode_ == SendMode::Double;
    mode.OnlyChecked = mode_ == SendMode::Only;
    // The marked keys in the keyboard's order; the procedure signs are never sent in groups.
    for (char32_t c : course_.KeyboardChars)
        if (c != U'@' && c != U'\u00A7' && Marked(Pos(c, course_.Alphabet)))
            mode.LimeChars += c;
    const SequenceOutcome drawn = zorv::GenerateSequence(course_, run_, n, a, mode, *random_);
    // Fewer than two marked keys: the run was drawn from the whole pool, and the marks go.
    if (drawn.OnlyFellBack)
        ReturnToNormal();
}

void RunController::StartBtnClick() {
    // The last sound of a finished group run still plays: that run is not over yet, and no other
    // may begin.
    if (phase_ == RunPhase::EndWait || phase_ == RunPhase::TestLoop || phase_ == RunPhase::TextSending)
        return;
    if (Idle()) {
        weiterBeforeRun_ = weiter_;
        outcome_ = {};
        outcome_.Lesson = course_.LessonNo;
        outcome_.Exercise = course_.ExerciseNo;
        outcome_.StartTick = clock_->GetTickCount();
        outcome_.SpeedSet = Engine().Speed;
        outcome_.Spacing = Engine().Spacing;
        BeginRun();
        if (Rule().Exercise == 0)
            return;
        switch (Rule().Kind) {
        case ExerciseKind::Presentation:
            StartPresentation();
            break;
        case ExerciseKind::NewCharDrill:
            drill_.StartNewCharDrill();
            break;
        case ExerciseKind::LessonDrill:
            drill_.StartLessonDrill();
            break;
        case ExerciseKind::Groups:
            // Each group run is heard on a band of its own: other noise, fading, stations, static.
            band_.Seed = random_->BandSeed();
            groups_.StartGroups();
            break;
        }
        return;
    }
    // Stop: a sound still playing finishes, and its end finds the run over; what was queued after
    // it is taken back (EndRun).
    EndRun();
    timer1_->SetEnabled(false);
    View().ShowRepeat(RepeatOffer::Hidden);
    // The answer buttons get back the look of the exercise.
    if (Rule().Kind != ExerciseKind::Groups)
        View().RebuildExercise();
    // A stopped run takes nothing away: "Weiter" is as it was before it.
    SetWeiter(weiterBeforeRun_);
    FinishRun(RunOutcome::End::Stopped);
}

void RunController::BeginRun() {
    arbTimer_->SetEnabled(false);
    timeline_.ForgetEnded();
    phase_ = RunPhase::Presentation; // an exercise phase; each start enters its own
    SetWeiter(false);
    View().ShowDrillEnd({});
    View().ShowActivity(Activity::Exercise);
    UpdateStartTest();
}

void RunController::EndRun() {
    WithdrawQueued();
    timeline_.ForgetEnded();
    phase_ = RunPhase::Idle;
    run_.Correcting = false;
    run_.CorrectionPlaysLeft = 0;
    timer1_->SetEnabled(false);
    arbTimer_->SetEnabled(false);
    inputBlocked_ = false;
    results_.ForgetHeldStep();
    View().BlockInput(false);
    View().ShowButtons(ButtonPage::FreePlay);
    View().ShowActivity(Activity::Idle);
    View().ShowTooSlow(false);
    View().ShowBigText({});
    View().HideItemsLeft();
    View().DropSpeedPanel();
    // "Weiter" only where it was reached.
    if (course_.ExerciseNo < course_.MaxExercise)
        SetWeiter(false);
    // Typed keys are answers again.
    View().TakeKeys(true);
    UpdateStartTest();
}

bool RunController::WeiterDue(WeiterMoment moment) const {
    return WeiterEarned(WeiterFactsAt(moment));
}

WeiterFacts RunController::WeiterFactsAt(WeiterMoment moment) const {
    WeiterFacts facts;
    facts.Exercise = course_.ExerciseNo;
    facts.NewestLesson = course_.LessonNo == course_.MaxLesson;
    facts.NewestExercise = facts.NewestLesson && course_.ExerciseNo == course_.MaxExercise;
    facts.FirstPass = moment == WeiterMoment::TextClosed ? lastOutcome_.FirstPass : outcome_.FirstPass;
    facts.Mistakes = run_.ErrorCount;
    facts.Mode = mode_;
    facts.Moment = moment;
    return facts;
}

void RunController::FinishRun(RunOutcome::End how) {
    outcome_.How = how;
    outcome_.Errors = run_.ErrorCount;
    lastOutcome_ = outcome_;
    if (onRunEnd_)
        onRunEnd_(lastOutcome_);
}

void RunController::StartPresentation() {
    // 1-3. The first new character is shown pressed, with its mnemonic; the others are off.
    View().ShowButtons(ButtonPage::Presentation);
    View().ShowPresented(1);
    run_.PlaysLeft = Rule().Plays;
    run_.ItemCount = 1;
    outcome_.Items = static_cast<int>(std::min(course_.NewChars.size(), NewCharsCapacity));
    // 4.
    Arm(RunPhase::Presentation, Rule().FirstDelayMs);
}

void RunController::ArbTimerDeactivate() {
    // What the paused step would have played later is taken back; the step plays it itself when
    // its timer, counting afresh from the reactivation, ticks.
    if (phase_ != RunPhase::Idle &&
        (phase_ == RunPhase::TextSending ? text_.Timer().ActiveOnly() : arbTimer_->ActiveOnly()))
        WithdrawQueued();
    if (!arbTimer_->ActiveOnly())
        return;
    run_.PauseTick = static_cast<int32_t>(clock_->GetTickCount());
    away_ = true;
    UpdateStartTest();
}

void RunController::ArbTimerActivate() {
    if (!arbTimer_->ActiveOnly())
        return;
    run_.PauseTick = static_cast<int32_t>(clock_->GetTickCount() - static_cast<uint32_t>(run_.PauseTick));
    run_.PausedTotal += run_.PauseTick;
    away_ = false;
    UpdateStartTest();
}

void RunController::Shutdown() {
    if (shutDown_)
        return;
    if (IsExercisePhase(phase_) && phase_ != RunPhase::EndWait)
        FinishRun(RunOutcome::End::Stopped);
    if (phase_ == RunPhase::EndWait)
        View().ShowBusy(false);
    shutDown_ = true;
    results_.Stop();
    // Nothing of a run goes on: no tick, no next sound.
    arbTimer_->SetEnabled(false);
    timer1_->SetEnabled(false);
    text_.Timer().SetEnabled(false);
    phase_ = RunPhase::Idle;
    run_.Sequence.clear();
    // A sound still playing is cut off, and nothing queued after it sounds.
    timeline_.CutOff();
}

// Playback.

// The one place a sound is handed to the channel, placed at the output at its start, after
// whatever is queued there. Every sound of a run goes through here.
bool RunController::HandToChannel(SoundTimeline::Source source, const TimelineSound &sound,
                                  const MorseSettings &engine) {
    HandBand(sound);
    const bool handed = timeline_.Hand(source, sound, engine);
    // Never a voice over Morse (silenced once the sound is on the channel, so nothing new is begun).
    if (handed)
        results_.SoundHanded();
    return handed;
}

void RunController::HandAhead(double startTick) {
    TimelineSound sound;
    sound.Phase = phase_;
    sound.StartTick = startTick;
    sound.Ahead = true;
    HandToChannel(SoundTimeline::Source::Tones, sound);
}

void RunController::SoundBegins() {
    inputBlocked_ = true;
    View().BlockInput(true);
}

std::optional<double> RunController::TakeAhead() {
    const std::optional<TimelineSound> sound = schedule_.TakeAhead();
    return sound ? std::optional<double>(sound->StartTick) : std::nullopt;
}

void RunController::WithdrawQueued() {
    timeline_.Withdraw();
    // A recording waits for no pattern that was taken back.
    if (!timeline_.Playing())
        run_.SpeakAfter = false;
    RewindChains();
}

void RunController::RewindChains() {
    // What is still queued ahead sounds already and goes to its step; the chain goes on after it.
    const std::size_t ahead = timeline_.AheadCount();
    if (phase_ == RunPhase::TextSending) {
        text_.Rewind();
        return;
    }
    if (phase_ != RunPhase::Countdown && phase_ != RunPhase::Calls && phase_ != RunPhase::Groups)
        return;
    groups_.Rewind(ahead);
}

void RunController::PlayPattern(std::u32string_view pattern, std::optional<double> startTick) {
    // No button takes a click while a sound plays.
    inputBlocked_ = true;
    View().BlockInput(true);
    if (Playing())
        return;
    if (!pattern.empty())
        TMorse::MakePattern(pattern);
    TimelineSound sound;
    sound.Phase = phase_;
    sound.StartTick = startTick.value_or(clock_->GetTickCount());
    HandToChannel(SoundTimeline::Source::Tones, sound);
}

void RunController::PlayRecording(double startTick) {
    run_.SpeakAfter = false;
    if (Playing())
        return;
    TimelineSound sound;
    sound.Phase = phase_;
    sound.StartTick = startTick;
    // Without a channel for it, the chain goes on without the recording.
    if (!HandToChannel(SoundTimeline::Source::Recording, sound) && !Engine().WaveOpen)
        WaveDone(startTick);
}

void RunController::WaveDone(double endTick) {
    // 1. The sounds end in the order they were queued; the channel closes when none is left.
    const TimelineSound sound = timeline_.Ended();
    if (shutDown_)
        return;

    // 2. A recording follows its own pattern only, at once: the flag never outlives the end of
    // that buffer.
    if (run_.SpeakAfter) {
        run_.SpeakAfter = false;
        if (speakRecordings_) {
            // The course's own recordings, in its language, whatever keyboard is in use.
            const ContentFolder recordings = content_.Folder(CourseOf(course_.Saved[SavedKeyboard]).recordings);
            const std::optional<std::filesystem::path> file =
                run_.WaveFileName.empty() ? std::nullopt : recordings.Find(run_.WaveFileName);
            if (file && TMorse::LoadWav(file->string())) {
                PlayRecording(endTick);
                return;
            }
        }
    }

    // 3.
    inputBlocked_ = false;
    View().BlockInput(false);

    // 4. What comes next is the phase's business; a delay after the sound counts from its end as
    // heard.
    switch (phase_) {
    case RunPhase::TextSending:
        // A sound of the main window's, played out into the text window's sending, arms nothing.
        if (sound.Phase == RunPhase::TextSending)
            text_.SoundDone(sound, endTick);
        break;
    case RunPhase::TestLoop:
        // The next repetition, rendered at the last tick, goes on the channel now.
        SoundSchedule::ArmAt(*arbTimer_, endTick, arbTimer_->Interval());
        HandAhead(endTick + arbTimer_->Interval());
        break;
    case RunPhase::Presentation:
        NextPresentation(endTick);
        break;
    case RunPhase::Drill:
    case RunPhase::LessonDrill:
    case RunPhase::AwaitAnswer:
    case RunPhase::Correction:
        drill_.SoundDone(endTick);
        break;
    case RunPhase::Calls:
    case RunPhase::Groups:
        groups_.SoundDone(sound.Item, endTick);
        break;
    case RunPhase::Idle:      // a free play has ended, or a stopped run's last sound
    case RunPhase::Countdown: // the countdown counts on its own
    case RunPhase::EndWait:   // the wait has its own end
        break;
    }
    // A result waiting for a quiet moment is said now if the channel leaves room.
    results_.SayWhenQuiet();
}

// What the next play of the presentation is: the same character again, the next new one, or
// nothing (false) when every one has had its plays.
bool RunController::DecidePresentation() {
    const int n = static_cast<int>(std::min(course_.NewChars.size(), NewCharsCapacity));
    --run_.PlaysLeft;
    if (run_.PlaysLeft >= 0 && run_.ItemCount >= 1 && run_.ItemCount <= n)
        return true;
    ++run_.ItemCount;
    if (run_.ItemCount > n)
        return false;
    run_.PlaysLeft = Rule().Plays;
    return true;
}

// Renders the presented character for its play; its recording follows it.
void RunController::RenderPresented() {
    const Text c = course_.NewChars.substr(static_cast<std::size_t>(run_.ItemCount - 1), 1);
    run_.SpeakAfter = true;
    run_.WaveFileName = RecordingFileName(c);
    TMorse::MakePattern(CodeOf(course_, c[0]));
}

// The end of a play (and of its recording): the next play is decided now and goes on the channel,
// half a second after this one, a second and a half after a character's last.
void RunController::NextPresentation(double endTick) {
    const int32_t interval = run_.PlaysLeft != 0 ? 500 : 1500;
    SoundSchedule::ArmAt(*arbTimer_, endTick, interval);
    presentPlays_ = DecidePresentation();
    presentDecided_ = true;
    if (presentPlays_) {
        RenderPresented();
        HandAhead(endTick + interval);
    }
}

void RunController::PresentTimer() {
    arbTimer_->SetEnabled(false);
    const bool plays = presentDecided_ ? presentPlays_ : DecidePresentation();
    presentDecided_ = false;
    if (plays) {
        View().ShowPresented(run_.ItemCount);
        // Played here when nothing was queued for this moment (the first play, or one taken back
        // while the program was away).
        if (!TakeAhead()) {
            RenderPresented();
            PlayPattern({}, schedule_.SoundMoment(*arbTimer_));
        }
        return;
    }
    // The presentation is over: the buttons play freely.
    const bool weiterDue = WeiterDue(WeiterMoment::RunEnd);
    EndRun();
    if (weiterDue)
        Announce(EarnWeiter());
    FinishRun(RunOutcome::End::Completed);
}

void RunController::TestBtnClick() {
    if (phase_ == RunPhase::TestLoop) {
        // A sound that plays finishes; its end finds the loop stopped and starts nothing more, and
        // the repetition queued after it is taken back (EndRun).
        run_.ItemPos = run_.ItemCount;
        EndRun();
        SetWeiter(weiterBeforeRun_);
        return;
    }
    if (phase_ != RunPhase::Idle)
        return;
    weiterBeforeRun_ = weiter_;
    arbTimer_->SetEnabled(false);
    timeline_.ForgetEnded();
    SetWeiter(false);
    View().ShowActivity(Activity::TestLoop);
    View().ShowButtons(ButtonPage::NoButtons);
    run_.ItemPos = 0;
    run_.GroupCharPos = 0;
    TMorse::MakePattern(U"...-");
    Arm(RunPhase::TestLoop, 1);
    UpdateStartTest();
}

void RunController::TestTimer() {
    const MorseSettings &e = Engine();
    arbTimer_->SetEnabled(false);
    // The repetition is on the channel already, but the first.
    if (!TakeAhead())
        PlayPattern({}, schedule_.SoundMoment(*arbTimer_));
    // The next repetition is rendered now, with the settings of this moment; the end of this one
    // puts it on the channel.
    TMorse::MakePattern(U"...-");
    arbTimer_->SetInterval(TestIntervalMs(e.DotLen, e.Spacing, TestTrimMs));
}

} // namespace zorv
