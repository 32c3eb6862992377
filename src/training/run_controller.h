// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run engine: starts and stops exercise runs, the Test loop and the text window's sending,
// and decides every step of them from its phase. Clicks, typed answers, ticks of its timers and the
// end of each sound buffer come in; what to show goes out through the windows' views (run_view.h);
// every sound of a run goes out through one place (HandToChannel; the link click of the about
// window plays on a device of its own). No widget is known here, so whole runs are tested without a
// window on a virtual clock.
//
// Sounds are handed to the channel ahead of their moment (the sound timeline, sound_timeline.h): as
// soon as a step knows where the next sound starts (the next play of a presentation, a
// correction's replay, a drill's next character, the Test loop's next repetition), that sound is
// queued on the audio timeline at its start, and the timer tick that falls due then only keeps the
// books. Where every later sound is known (a group run, the text window's sending), the sounds go
// on the timeline two seconds ahead, each where the pause rule puts it after the one before, so a
// window held up for a second moves none. Delays that follow a sound count from the moment its
// last sample is heard, which the end of each buffer reports. Stop, a deactivation that pauses the
// run and the window's close take back what has not begun to sound.
//
// The step names are those of the program's design: StartBtnClick, WaveDone, PresentTimer and
// TestTimer here; DrillTimer, LessonDrillTimer, CorrectionTimer and RepeatReadyTimer in the drills
// (answer_drill.h); CountdownTimer and GroupTimer (the calls before the groups and the groups) in
// the group run (group_run.h); MemTimerTimer in the text window's sending (text_sender.h). Each of
// those units keeps its own state and reaches the controller only through a small Host interface.
// The windows keep the handlers of their own events under the same names (StartBtnClick,
// TestBtnClick, RepBtnClick, WaveDone, the click and key handlers, MemPlayBtnClick) and call these;
// the timers' steps are the controller's and its units' alone, as the timers are.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "content/content_folder.h"
#include "signal/band_conditions.h"
#include "training/answer_drill.h"
#include "training/exercise_rules.h"
#include "training/group_run.h"
#include "training/phase_timer.h"
#include "training/random_source.h"
#include "training/run_view.h"
#include "training/sound_schedule.h"
#include "training/sound_timeline.h"
#include "training/spoken_results.h"
#include "training/text_sender.h"
#include "training/trainer_state.h"
#include "training/typed_keys.h"
#include "training/wave_bridge.h"
#include "training/weak_draw.h"

namespace zorv {

class Clock;

class RunController : private TypedKeys::Host,
                      private SpokenResults::Host,
                      private SoundSchedule::Host,
                      private TextSender::Host,
                      private GroupRun::Host,
                      private AnswerDrill::Host {
  public:
    RunController(TrainerState &course, const ContentFolder &content, Clock &clock);
    ~RunController();
    RunController(const RunController &) = delete;
    RunController &operator=(const RunController &) = delete;

    void SetView(RunView *view) { view_ = view; }
    void SetTextView(TextView *view) { text_.SetView(view); }
    // The timers run on this clock; only before anything runs (tests put in a virtual one).
    void SetClock(Clock &clock);
    void SetRandomSource(std::unique_ptr<RandomSource> random) { random_ = std::move(random); }
    // The source the drills draw from; the practice window draws its texts from it too.
    RandomSource &Random() { return *random_; }

    // Options the user sets; the windows hand them over whenever they change.
    void SetSpeakRecordings(bool on) { speakRecordings_ = on; } // "Merkwörter"
    void SetCountdown(bool on) { groups_.SetCountdown(on); }    // "Timer"
    void SetActiveOnly(bool on);                                // "Active", for the phase timer
    void SetActiveChecked(bool on) { text_.SetActiveChecked(on); } // "Active", for the text window
    void SetMode(SendMode mode); // "Normal", "x 2", "Only", "Weakest", "Due today"
    // Every rebuild of the lesson or the exercise returns to "Normal", and shows it.
    void ReturnToNormal();
    SendMode Mode() const { return mode_; }
    // The learner's latest results per character of the course, which "Weakest" draws by; none, or
    // an empty answer, draws as "Normal".
    void SetWeakResults(std::function<ResultsByChar()> results) { weakResults_ = std::move(results); }
    // The characters due for review today, the most urgent first ("Due today").
    void SetDueChars(std::function<Text()> due) { dueChars_ = std::move(due); }

    // "Weiter": the course says when it is earned; a Test loop or a stopped run gives it back.
    void SetWeiter(bool available);
    bool Weiter() const { return weiter_; }

    // Marks of "x 2" and "Only", by alphabet position.
    bool Marked(int alphabetPos) const;
    void ClearMarks();

    // Events of the windows.
    void StartBtnClick();
    void TestBtnClick();
    void RepBtnClick();
    // A character button clicked, or typed: free play, marking, or an answer, by the phase.
    void CharClick(const CharButton &button);
    // Answers typed: one physical key press gives at most one answer, completed on its release.
    // Keys are the virtual-key codes of the chosen keyboard's layout for the physical key.
    // pressTick: when the key went down, by the key event's own time (none: now).
    void FormKeyDown(uint16_t key, std::optional<uint32_t> pressTick = {}) { keys_.KeyDown(key, pressTick); }
    void FormKeyPress(char32_t typed) { keys_.KeyPress(typed); }
    void FormKeyUp(uint16_t key) { keys_.KeyUp(key); }
    // A key released while typed keys are not taken; the latch opens if it was the latched one.
    void KeyReleasedUnseen(uint16_t key) { keys_.ReleasedUnseen(key); }
    // Opens the key latch without an answer (the window lost focus, or the key went unseen).
    void ReleaseKeyLatch() { keys_.Release(); }
    // Whether a key outside the plain ranges stands for a letter of the chosen layout (the window's
    // layout layer answers, and may switch the layout back).
    void SetLayoutKeyCheck(std::function<bool(uint16_t)> check) { keys_.SetLayoutKeyCheck(std::move(check)); }
    // A counted key is down; no other key counts until it is released.
    bool KeyLatched() const { return keys_.Latched(); }
    // The end of a sound buffer at the device, on the GUI thread, with the moment its sound ended
    // at the output.
    void WaveDone(double endTick);
    // The program lost or regained activation (the phase timer's events).
    void ArbTimerDeactivate();
    void ArbTimerActivate();
    // The window closes: nothing of a run goes on, a sound still playing is cut off.
    void Shutdown();

    // The learner's band conditions (band_settings.h): the channel is given them for the sounds of
    // group runs and of the text window's sending, and none for any other sound.
    void SetBandConditions(const BandConditions &band) { band_ = band; }
    const BandConditions &Band() const { return band_; }
    // Between runs: a few seconds of the lesson's characters keyed at the sound settings, heard under
    // the conditions given (band_listen.cpp); listening again starts them afresh under the new ones.
    void Listen(const BandConditions &band);
    // A listening that still sounds is cut off.
    void StopListening();

    // The text window, which keys at a speed of its own (text_sender.h).
    void SetTextSpeed(int32_t speed) { text_.SetSpeed(speed); }
    void TextWindowOpened() { text_.Opened(run_, course_); }
    void MemPlayBtnClick() { text_.MemPlayBtnClick(); }
    void MemPausBtnClick() { text_.MemPausBtnClick(); }
    void TextWindowClosing() { text_.Closing(); }
    // The text window opened at the end of a group run has closed.
    void TextWindowClosed();
    bool TextSending() const { return text_.Sending(); }

    // Where the run stands.
    RunPhase Phase() const override { return phase_; }
    bool Idle() const override { return !IsExercisePhase(phase_); }
    bool TestRunning() const { return phase_ == RunPhase::TestLoop; }
    bool Playing() const override { return timeline_.Playing(); }
    // A buffer at the device was sent by the text window.
    bool TextPlaying() const { return timeline_.Holds(RunPhase::TextSending); }
    // Sounds handed to the channel whose end has not come: the one that sounds and those queued.
    std::size_t SoundsQueued() const { return timeline_.Count(); }
    const RunState &State() const { return run_; }
    // Tests and benchmarks set up a finished run's sequence here.
    RunState &State() { return run_; }

    // The results of the run said aloud (spoken_results.h): a voice, or none. What a step announces
    // goes to the view at once and to the voice when no sound sounds and the next leaves room for
    // it; a drill's next character waits until the voice has finished. The voice outlives its use
    // here: set none before it goes.
    void SetSpeech(Speech *speech) { results_.SetSpeech(speech); }

    // Listeners: each answer checked, and each run's outcome when it ends.
    void OnAnswer(std::function<void(const AnswerEvent &)> listener) { drill_.OnAnswer(std::move(listener)); }
    void OnRunEnd(std::function<void(const RunOutcome &)> listener) { onRunEnd_ = std::move(listener); }
    const RunOutcome &LastOutcome() const { return lastOutcome_; }

    // The timers: the phase timer, the plain whole-second timer, the text window's timer.
    PhaseTimer &ArbTimer() { return *arbTimer_; }
    PhaseTimer &Timer1() { return *timer1_; }
    PhaseTimer &MemTimer() { return text_.Timer(); }
    WaveBridge &WaveTarget() { return bridge_; }

  private:
    // Start and stop (run_controller.cpp).
    void BeginRun();
    void EndRun() override;
    void FinishRun(RunOutcome::End how);
    void StartPresentation();
    void GenerateSequence(int n, int a);
    void Arm(RunPhase phase, int32_t intervalMs);
    void Tick();
    void Timer1Tick();
    void UpdateStartTest() override;

    // Playback: the one place a sound is handed to the channel, and what leads to it; where each
    // sound starts is the schedule's (sound_schedule.h).
    void PlayPattern(std::u32string_view pattern = {}, std::optional<double> startTick = {}) override;
    void PlayRecording(double startTick);
    // Hands a sound to the channel: the tones rendered last (on `engine`, the program's unless the
    // text window's), or the recording loaded last.
    bool HandToChannel(SoundTimeline::Source source, const TimelineSound &sound,
                       const MorseSettings &engine = Engine());
    // The band conditions the channel plays a sound under: given only when they change, so with
    // band conditions off the channel is told nothing at all.
    void HandBand(const TimelineSound &sound);
    bool HandTones(const TimelineSound &sound, const MorseSettings &engine) override {
        return HandToChannel(SoundTimeline::Source::Tones, sound, engine);
    }
    void SoundBegins() override;
    // The pattern rendered last, queued now for the next step of the phase at startTick.
    void HandAhead(double startTick) override;
    // The start of the sound handed ahead for this step, or none when the step must play it itself
    // (nothing was handed, or it was taken back while the program was away).
    std::optional<double> TakeAhead();
    // Takes back the sounds queued for steps that have not come, unless they sound already.
    void WithdrawQueued() override;
    // After sounds were taken back, the chains go on from the first that no longer sounds.
    void RewindChains() override;
    void SetPhase(RunPhase phase) override { phase_ = phase; }

    // The phases' steps.
    void PresentTimer();
    bool DecidePresentation();
    void RenderPresented();
    void NextPresentation(double endTick);
    void TestTimer();

    // The groups of exercise 4 (group_run.h).
    void Draw(int n, int a) override { GenerateSequence(n, a); }
    void Complete() override { FinishRun(RunOutcome::End::Completed); }
    void WeiterAfterText() override;

    // Free play and marks; the drills of exercises 2 and 3 are answer_drill.h.
    void FreiClick(const CharButton &button);

    // Typed answers (typed_keys.h).
    void ShowKeyHeld(int answerNo, int keyNo, bool held) override;
    void TypedClick(const CharButton &button) override { CharClick(button); }

    // Announcements (spoken_results.h): what the eye has just read, for the view and the voice.
    void Announce(const Text &text) { results_.Announce(text); }
    void ShowAnnounced(const Text &text) override;
    void ResumeHeldStep() override;
    // "Weiter" earned: shown, and what to say about it (nothing when it was available already).
    Text EarnWeiter() override;
    // A drill's step that would sound now waits while the voice speaks or has a text to say.
    bool HoldForSpeech();

    RunView &View() override;
    // The row of the exercise shown, and whether "Weiter" is earned at a moment of its run.
    const ExerciseRule &Rule() const { return RuleOf(course_.ExerciseNo); }
    bool WeiterDue(WeiterMoment moment) const;
    WeiterFacts WeiterFactsAt(WeiterMoment moment) const override; // the course and the run as they stand

    TrainerState &course_;
    const ContentFolder &content_;
    Clock *clock_;
    RunView *view_ = nullptr;
    std::unique_ptr<RandomSource> random_ = std::make_unique<ClockRandomSource>();
    WaveBridge bridge_;
    std::unique_ptr<PhaseTimer> arbTimer_;
    std::unique_ptr<PhaseTimer> timer1_;
    SoundTimeline timeline_{bridge_};
    SoundSchedule schedule_{timeline_, *clock_, *this};
    TextSender text_{timeline_, schedule_, *this};

    RunState run_;
    RunPhase phase_ = RunPhase::Idle;
    bool presentDecided_ = false;    // the end of the last play decided the next step of the presentation
    bool presentPlays_ = false;      // and that step plays
    SendMode mode_ = SendMode::Normal;
    bool speakRecordings_ = false;
    bool activeOnly_ = false;
    bool inputBlocked_ = false; // a sound plays: no click is taken
    bool away_ = false;         // the program is inactive with "Active" checked: Start and Test wait
    bool weiter_ = false;
    bool weiterBeforeRun_ = false; // "Weiter" as it was when the run or the Test loop began
    bool shutDown_ = false;

    // The outcome of the run in progress, and the answers' bookkeeping.
    RunOutcome outcome_;
    RunOutcome lastOutcome_;
    std::function<void(const RunOutcome &)> onRunEnd_;
    std::function<ResultsByChar()> weakResults_;
    std::function<Text()> dueChars_;

    SpokenResults results_{timeline_, *clock_, *this};
    TypedKeys keys_{course_, *this};
    GroupRun groups_{course_, run_, outcome_, schedule_, timeline_, results_, *this};
    AnswerDrill drill_{course_, run_, outcome_, schedule_, results_, *this};

    BandConditions band_;          // the learner's, for group runs and the text window's sending
    BandConditions listenBand_;    // what Listen hands the channel for its sound
    bool listening_ = false;       // Listen hands its sound now
    MorseSettings listenEngine_;   // the sound Listen plays, rendered with the program's settings
};

} // namespace zorv
