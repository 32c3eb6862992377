// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run engine: starts and stops exercise runs, the Test loop and the text window's sending,
// and decides every step of them from its phase. Clicks, typed answers, ticks of its timers and the
// end of each sound buffer come in; what to show goes out through the windows' views (run_view.h);
// every sound of a run goes out through one place (HandToChannel; the link click of the about
// window plays on a device of its own). No widget is known here, so whole runs are tested without a
// window on a virtual clock.
//
// Sounds are handed to the channel ahead of their moment: as soon as a step knows where the next
// sound starts (a group's next character, the next play of a presentation, a correction's replay,
// the Test loop's next repetition, the text window's next character), that sound is queued on the
// audio timeline at its start, and the timer tick that falls due then only keeps the books. A
// window that runs late therefore never moves a sound. Delays that follow a sound count from the
// moment its last sample is heard, which the end of each buffer reports. Stop, a deactivation that
// pauses the run and the window's close take back what has not begun to sound.
//
// The step names are those of the program's design: StartBtnClick, WaveDone, PresentTimer,
// DrillTimer, LessonDrillTimer, CorrectionTimer, CountdownTimer, IntroTimer, GroupTimer, TestTimer,
// MemTimerTimer. The windows keep the handlers of their own events under the same names
// (StartBtnClick, TestBtnClick, RepBtnClick, WaveDone, the click and key handlers, MemPlayBtnClick)
// and call these; the timers' steps are the controller's alone, as the timers are.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "content/content_folder.h"
#include "training/exercise_rules.h"
#include "training/phase_timer.h"
#include "training/random_source.h"
#include "training/run_view.h"
#include "training/speech.h"
#include "training/text_layout.h"
#include "training/trainer_state.h"
#include "training/wave_bridge.h"
#include "training/weak_draw.h"

namespace zorv {

class Clock;

class RunController {
  public:
    RunController(TrainerState &course, const ContentFolder &content, Clock &clock);
    ~RunController();
    RunController(const RunController &) = delete;
    RunController &operator=(const RunController &) = delete;

    void SetView(RunView *view) { view_ = view; }
    void SetTextView(TextView *view) { textView_ = view; }
    // The timers run on this clock; only before anything runs (tests put in a virtual one).
    void SetClock(Clock &clock);
    void SetRandomSource(std::unique_ptr<RandomSource> random) { random_ = std::move(random); }

    // Options the user sets; the windows hand them over whenever they change.
    void SetSpeakRecordings(bool on) { speakRecordings_ = on; } // "Merkwörter"
    void SetCountdown(bool on) { countdown_ = on; }             // "Timer"
    void SetActiveOnly(bool on);                                // "Active", for the phase timer
    void SetActiveChecked(bool on) { activeChecked_ = on; }     // "Active", for the text window
    void SetMode(SendMode mode);                                // "Normal", "x 2", "Only", "Weakest"
    // Every rebuild of the lesson or the exercise returns to "Normal", and shows it.
    void ReturnToNormal();
    SendMode Mode() const { return mode_; }
    // The learner's latest results per character of the course, which "Weakest" draws by; none, or
    // an empty answer, draws as "Normal".
    void SetWeakResults(std::function<ResultsByChar()> results) { weakResults_ = std::move(results); }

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
    void FormKeyDown(uint16_t key, std::optional<uint32_t> pressTick = {});
    void FormKeyPress(char32_t typed);
    void FormKeyUp(uint16_t key);
    // A key released while typed keys are not taken; the latch opens if it was the latched one.
    void KeyReleasedUnseen(uint16_t key);
    // Opens the key latch without an answer (the window lost focus, or the key went unseen).
    void ReleaseKeyLatch();
    // Whether a key outside the plain ranges stands for a letter of the chosen layout (the window's
    // layout layer answers, and may switch the layout back).
    void SetLayoutKeyCheck(std::function<bool(uint16_t)> check) { isLayoutKey_ = std::move(check); }
    // The end of a sound buffer at the device, on the GUI thread, with the moment its sound ended
    // at the output.
    void WaveDone(double endTick);
    // The program lost or regained activation (the phase timer's events).
    void ArbTimerDeactivate();
    void ArbTimerActivate();
    // The window closes: nothing of a run goes on, a sound still playing is cut off.
    void Shutdown();

    // The text window.
    void TextWindowOpened();
    void MemPlayBtnClick();
    void MemPausBtnClick();
    void TextWindowClosing();
    // The text window opened at the end of a group run has closed.
    void TextWindowClosed();
    bool TextSending() const { return textSending_; }

    // Where the run stands.
    RunPhase Phase() const { return phase_; }
    bool Idle() const { return !IsExercisePhase(phase_); }
    bool TestRunning() const { return phase_ == RunPhase::TestLoop; }
    bool Playing() const { return run_.Playing; }
    // A buffer at the device was sent by the text window.
    bool TextPlaying() const;
    // Sounds handed to the channel whose end has not come: the one that sounds and those queued.
    std::size_t SoundsQueued() const { return handed_.size(); }
    const RunState &State() const { return run_; }
    // Tests and benchmarks set up a finished run's sequence here.
    RunState &State() { return run_; }

    // The results of the run said aloud (run_speech.cpp): a voice, or none. What a step announces
    // goes to the view at once and to the voice when no sound sounds and the next leaves room for
    // it; a drill's next character waits until the voice has finished. The voice outlives its use
    // here: set none before it goes.
    void SetSpeech(Speech *speech);

    // Listeners: each answer checked, and each run's outcome when it ends.
    void OnAnswer(std::function<void(const AnswerEvent &)> listener) { onAnswer_ = std::move(listener); }
    void OnRunEnd(std::function<void(const RunOutcome &)> listener) { onRunEnd_ = std::move(listener); }
    const RunOutcome &LastOutcome() const { return lastOutcome_; }

    // The timers: the phase timer, the plain whole-second timer, the text window's timer.
    PhaseTimer &ArbTimer() { return *arbTimer_; }
    PhaseTimer &Timer1() { return *timer1_; }
    PhaseTimer &MemTimer() { return *memTimer_; }
    WaveBridge &WaveTarget() { return bridge_; }

  private:
    // Start and stop (run_controller.cpp).
    void BeginRun();
    void EndRun();
    void FinishRun(RunOutcome::End how);
    void StartPresentation();
    void StartNewCharDrill();
    void StartLessonDrill();
    void StartGroups();
    void StartCountdown();
    void GenerateSequence(int n, int a);
    void EnterPhase(RunPhase phase);
    void Arm(RunPhase phase, int32_t intervalMs);
    void Tick();
    void Timer1Tick();
    void UpdateStartTest();

    // Playback: the one place a sound is handed to the channel, and what leads to it.
    void PlayPattern(std::u32string_view pattern = {}, std::optional<double> startTick = {});
    void PlayRecording(double startTick);
    bool HandToChannel(bool tones, double startTick, int item = 0);
    // The pattern rendered last, queued now for the next step of the phase at startTick.
    void HandAhead(double startTick, int item = 0, bool late = false);
    // Where the sound after one of a group run (or of the text window) that started at `start`
    // goes: the pause rule's interval on (the pattern time and gap units of the run state), or now
    // when that moment has passed already (a window held up for longer than a character), so the
    // rhythm resumes from now instead of in a burst. Arms the step's timer for that moment.
    double ArmNextStep(PhaseTimer &timer, double start, bool &late, int32_t &interval);
    // The sound handed ahead for this step: its start, or none when the step must play it itself
    // (nothing was handed, or it was taken back while the program was away).
    std::optional<double> TakeAhead();
    // Takes back the sounds queued for steps that have not come, unless they sound already.
    void WithdrawQueued();
    // Arms a timer to tick at a moment counted from a tick that may have passed already.
    static void ArmAt(PhaseTimer &timer, double fromTick, int32_t intervalMs);
    uint32_t TimedTick(const PhaseTimer &timer) const;
    // Where a sound that a step plays itself starts: the moment the step fell due (plus afterMs),
    // or now when the step came so late that the device could not place it there any more; the
    // rhythm then goes on from where the sound really starts.
    double SoundMoment(const PhaseTimer &timer, double afterMs = 0) const;
    static constexpr double PlaceableLateMs = 10; // well inside the device's latency
    void PrepareNext();

    // The phases' steps.
    void PresentTimer();
    bool DecidePresentation();
    void RenderPresented();
    void NextPresentation(double endTick);
    void CountdownTimer();
    void IntroTimer();
    void GroupTimer();
    void EndWaitTimer();
    void TestTimer();
    void GroupDone(int item, double endTick);
    void HandNextGroupSound(double start);

    // Answers (run_drills.cpp).
    void FreiClick(const CharButton &button);
    void DrillTimer();
    void AnswerClick(const CharButton *button);
    void LessonDrillTimer();
    void KeyAnswerClick(const CharButton *button);
    void ShowCorrection(int index, char32_t answered);
    void CorrectionTimer();
    void NextCorrection(double endTick);
    std::optional<Text> CorrectedCode() const;
    void RepeatReadyTimer();
    void BeginDrill(RunPhase phase);
    void HandDrillItemAhead(double start);
    bool NextDrillItem(RunPhase phase);
    void EndDrill(const Text &said = {});
    void AnswerAwaited(double endTick);
    void Report(const CharButton *button, char32_t asked, bool right, bool unchecked = false);
    std::optional<Text> AskedCode() const;
    char32_t AskedChar() const;

    // Typed answers (run_keys.cpp).
    CharButton TypedButton(int answerNo, int keyNo) const;
    bool LessonKey(int keyNo) const;
    bool CountsAsAnswerKey(uint16_t key);

    // The text window's sending (run_text.cpp).
    void StartSending();
    void MemTimerTimer();
    void TextSendDone();
    void HandNextTextChar(double start);

    // Announcements (run_speech.cpp): what the eye has just read, for the view and the voice.
    void Announce(const Text &text);
    // "Weiter" earned: shown, and what to say about it (nothing when it was available already).
    Text EarnWeiter();
    void SayWhenQuiet();
    void SpeechEnded();
    // A drill's step that would sound now waits while the voice speaks or has a text to say.
    bool HoldForSpeech();

    RunView &View();
    TextView &TextWindow();
    // The row of the exercise shown, and whether "Weiter" is earned at a moment of its run.
    const ExerciseRule &Rule() const { return RuleOf(course_.ExerciseNo); }
    bool WeiterDue(WeiterMoment moment) const;

    TrainerState &course_;
    const ContentFolder &content_;
    Clock *clock_;
    RunView *view_ = nullptr;
    TextView *textView_ = nullptr;
    std::unique_ptr<RandomSource> random_ = std::make_unique<ClockRandomSource>();
    WaveBridge bridge_;
    std::unique_ptr<PhaseTimer> arbTimer_;
    std::unique_ptr<PhaseTimer> timer1_;
    std::unique_ptr<PhaseTimer> memTimer_;

    RunState run_;
    RunPhase phase_ = RunPhase::Idle;
    // The sounds at the channel, in the order they play: the phase that sent each, the item it
    // belongs to (a group character's position), and where it starts.
    struct HandedSound {
        RunPhase Phase = RunPhase::Idle;
        int Item = 0;
        double StartTick = 0;
        bool Ahead = false; // queued by a step for the next one, which has not come yet
        bool Late = false;  // its moment had passed when it was queued: it starts as soon as it can
    };
    std::deque<HandedSound> handed_;
    double soundTick_ = 0;   // where the channel places the buffer being written
    bool takenLate_ = false; // the sound the last step took from the queue came late
    // A sound queued for a step that ended before the step came (the window was held up): the
    // step finds it here and does not play it again.
    std::optional<HandedSound> aheadEnded_;
    bool presentDecided_ = false;    // the end of the last play decided the next step of the presentation
    bool presentPlays_ = false;      // and that step plays
    bool correctionDecided_ = false; // the end of the last replay counted the next step's
    SendMode mode_ = SendMode::Normal;
    bool speakRecordings_ = false;
    bool countdown_ = true;
    bool activeOnly_ = false;
    bool activeChecked_ = false;
    bool inputBlocked_ = false; // a sound plays: no click is taken
    bool away_ = false;         // the program is inactive with "Active" checked: Start and Test wait
    bool weiter_ = false;
    bool weiterBeforeRun_ = false; // "Weiter" as it was when the run or the Test loop began
    bool shutDown_ = false;

    // The outcome of the run in progress, and the answers' bookkeeping.
    RunOutcome outcome_;
    RunOutcome lastOutcome_;
    bool textAfterRun_ = false; // the text window was opened by a finished group run
    int repeatsThisItem_ = 0;
    uint32_t askedEndTick_ = 0;
    std::function<void(const AnswerEvent &)> onAnswer_;
    std::function<void(const RunOutcome &)> onRunEnd_;
    std::function<bool(uint16_t)> isLayoutKey_;
    std::function<ResultsByChar()> weakResults_;

    // The voice, the texts it has still to say, and a drill step held until it has finished.
    Speech *speech_ = nullptr;
    std::deque<Text> toSay_;
    bool saying_ = false;
    bool heldForSpeech_ = false;

    // The text window's sending.
    std::vector<TextItem> textItems_;
    std::size_t textPos_ = 0;    // TextPos: index of the next character to send
    std::size_t pauseMark_ = 0;  // PauseMark: the position saved by Pause; 0 means none
    bool selectPending_ = false; // SelectPending: highlight the current group at the next tick
    bool pauseDown_ = false;     // the pause button is shown down
    bool textSending_ = false;   // the play button shows the sending caption
    bool firstTextStep_ = false; // the sending's first character has not been sent yet
};

} // namespace zorv
