#pragma once
// The run engine: starts and stops exercise runs, the Test loop and the text window's sending,
// and decides every step of them from its phase. Clicks, typed answers, ticks of its timers and the
// end of each sound buffer come in; what to show goes out through the windows' views (run_view.h);
// every sound goes out through one place (HandToChannel). No widget is known here, so whole runs
// are tested without a window on a virtual clock.
//
// The step names are those of the program's design: StartBtnClick, WaveDone, PresentTimer,
// DrillTimer, LessonDrillTimer, CorrectionTimer, CountdownTimer, IntroTimer, GroupTimer, TestTimer,
// MemTimerTimer. The windows keep their handlers under the same names and call these.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "content/content_folder.h"
#include "training/phase_timer.h"
#include "training/random_source.h"
#include "training/run_view.h"
#include "training/text_layout.h"
#include "training/trainer_state.h"
#include "training/wave_bridge.h"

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
    void SetMode(SendMode mode);                                // "Normal", "x 2", "Only"
    // Every rebuild of the lesson or the exercise returns to "Normal", and shows it.
    void ReturnToNormal();
    SendMode Mode() const { return mode_; }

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
    void FormKeyDown(uint16_t key);
    void FormKeyPress(char32_t typed);
    void FormKeyUp(uint16_t key);
    // A key released while typed keys are not taken; the latch opens if it was the latched one.
    void KeyReleasedUnseen(uint16_t key);
    // Opens the key latch without an answer (the window lost focus, or the key went unseen).
    void ReleaseKeyLatch();
    // Whether a key outside the plain ranges stands for a letter of the chosen layout (the window's
    // layout layer answers, and may switch the layout back).
    void SetLayoutKeyCheck(std::function<bool(uint16_t)> check) { isLayoutKey_ = std::move(check); }
    // The end of a sound buffer at the device, on the GUI thread.
    void WaveDone();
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
    // The buffer at the device was sent by the text window.
    bool TextPlaying() const { return run_.Playing && soundPhase_ == RunPhase::TextSending; }
    const RunState &State() const { return run_; }
    // Tests and benchmarks set up a finished run's sequence here.
    RunState &State() { return run_; }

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
    void PlayPattern(std::u32string_view pattern = {}, std::optional<uint32_t> startTick = {});
    void PlayRecording();
    bool HandToChannel(bool tones, uint32_t startTick);
    uint32_t TimedTick(const PhaseTimer &timer) const;
    void PrepareNext();

    // The phases' steps.
    void PresentTimer();
    void NextPresentation();
    void CountdownTimer();
    void IntroTimer();
    void GroupTimer();
    void EndWaitTimer();
    void TestTimer();
    void GroupDone();

    // Answers (run_drills.cpp).
    void FreiClick(const CharButton &button);
    void DrillTimer();
    void AnswerClick(const CharButton *button);
    void LessonDrillTimer();
    void KeyAnswerClick(const CharButton *button);
    void ShowCorrection(int index);
    void CorrectionTimer();
    void RepeatReadyTimer();
    void BeginDrill(RunPhase phase);
    bool NextDrillItem(RunPhase phase);
    void EndDrill(bool weiterDue);
    void AnswerAwaited();
    void Report(const CharButton *button, char32_t asked, bool right);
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

    RunView &View();
    TextView &TextWindow();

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
    RunPhase soundPhase_ = RunPhase::Idle; // the phase that sent the buffer at the device
    uint32_t soundTick_ = 0;               // where the channel places the buffer being written
    SendMode mode_ = SendMode::Normal;
    bool speakRecordings_ = false;
    bool countdown_ = true;
    bool activeOnly_ = false;
    bool activeChecked_ = false;
    bool inputBlocked_ = false;    // a sound plays: no click is taken
    bool away_ = false;            // the program is inactive with "Active" checked: Start and Test wait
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

    // The text window's sending.
    std::vector<TextItem> textItems_;
    std::size_t textPos_ = 0;    // TextPos: index of the next character to send
    std::size_t pauseMark_ = 0;  // PauseMark: the position saved by Pause; 0 means none
    bool selectPending_ = false; // SelectPending: highlight the current group at the next tick
    bool pauseDown_ = false;     // the pause button is shown down
    bool textSending_ = false;   // the play button shows the sending caption
};

} // namespace zorv
