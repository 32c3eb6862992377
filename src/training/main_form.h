#pragma once
// The main window: training engine and sound settings. Controls carry their form names as
// objectName; handlers keep the names of the events they serve. A handler called with no sender
// is an internal call that re-validates and shows a value without stepping it.
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_folder.h"
#include "content/key_maps.h"
#include "signal/morse.h"
#include "training/clock.h"
#include "training/phase_timer.h"
#include "training/random_source.h"
#include "training/run_timing.h"
#include "training/wave_bridge.h"

#include "signal/morse_state.h"
#include "training/trainer_state.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QKeyEvent;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;

namespace zorv {

class TCheckBox;
class TImage;
class TMButton;
class TPanel;
class TScroller;
class TUpDown;

class TAForm : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int ClientWidth = 618;
    static constexpr int ClientHeight = 293;

    TAForm(std::filesystem::path settingsFile, std::filesystem::path contentDir, QWidget *parent = nullptr);
    ~TAForm() override;

    TrainerState &State() { return state_; }
    const std::filesystem::path &SettingsFile() const { return settingsFile_; }
    const std::filesystem::path &ContentDir() const { return contentDir_; }

    // The secondary windows, created after this one by the application.
    void SetSecondaryWindows(QDialog *memForm, QDialog *aboutBox, QDialog *grForm);

    // Start-up sequence, run once at the first activation.
    void FormActivate();
    // Shutdown sequence, run once whatever closes the window.
    void FormClose();
    // The desktop session asks the program to save its data: the settings are written as the
    // shutdown would write them, and the program runs on.
    void CommitData();
    bool Activated() const { return activated_; }
    bool ShutDown() const { return shutDown_; }

    // Menu handlers.
    void MExitClick();
    void abClick();
    void Contence1Click();

    // Sound settings panel.
    void SpeedSBDownClick(QObject *sender);
    void SpeedSBUpClick(QObject *sender);
    void VerhaltSBDownClick(QObject *sender);
    void VerhaltSBUpClick(QObject *sender);
    void AbstSBDownClick(QObject *sender);
    void AbstSBUpClick(QObject *sender);
    void TnBarChange(QObject *sender);
    void FrontBarChange(QObject *sender);
    void Image1Click(QObject *sender);
    void Image2Click(QObject *sender);
    void Scroller1Click(QObject *sender);
    void ActWinBoxMouseUp();

    // Exercise runs: start and stop, the run state, the start of each exercise.
    void StartBtnClick(QObject *sender);
    void BeginRun();
    void EndRun();
    void StartPresentation();
    void StartNewCharDrill();
    void StartLessonDrill();
    void StartGroups();
    void StartCountdown();
    // The drill order of the run from the mode buttons and the marked keys.
    void GenerateSequence(int n, int a);
    // The random source of the drill orders; tests put in a seeded one.
    void SetRandomSource(std::unique_ptr<RandomSource> random);
    // The pause bookkeeping of the phase timer when the program loses or regains activation.
    void ArbTimerDeactivate();
    void ArbTimerActivate();

    // Answers by ear (main_form_answers.cpp). Free play: a character button outside a run plays
    // its character and, in exercise 4 with "x 2" or "Only", marks it.
    void FreiClick(TMButton *button);
    // The keyboard: one physical key press gives at most one answer, completed on its release.
    // Keys are the virtual-key codes of the chosen keyboard's layout for the physical key.
    void FormKeyDown(uint16_t key);
    void FormKeyPress(char32_t typed);
    void FormKeyUp(uint16_t key);
    bool IsLayoutKey(uint16_t key);
    // Opens the key latch without an answer (the window lost focus, or the key went unseen).
    void ReleaseKeyLatch();
    // Exercise 2: the new characters on the answer buttons; exercise 3: the lesson on the keys.
    void DrillTimer();
    void AnswerClick(TMButton *button);
    void LessonDrillTimer();
    void KeyAnswerClick(TMButton *button);
    void RepBtnClick(QObject *sender);
    // A wrong answer: the right character shown and played three times.
    void ShowCorrection(int index);
    void CorrectionTimer();
    void RepeatReadyTimer();
    // A marked character button shows its character in lime ("x 2" and "Only" use it).
    static bool IsMarked(const TMButton *button);

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

  private:
    // The drills of exercises 2 and 3: the first character, the next one after an answer (false
    // at the end of the run), and the end with the message or "Weiter" where it is due.
    void BeginDrill(RunPhase phase, void (TAForm::*tick)());
    bool NextDrillItem(RunPhase phase, void (TAForm::*tick)());
    void EndDrill(bool weiterDue);
    // The key buttons get back the enabled state saved at Start.
    void RestoreKeyButtons();

  public:
    // Playback. A sound is placed at the output at startTick (a timer's due moment) when given,
    // otherwise at once; an empty pattern plays the buffer rendered last.
    void PlayPattern(std::u32string_view pattern = {}, std::optional<uint32_t> startTick = {});
    void PlayRecording();
    // The end of a sound buffer at the device, delivered on the GUI thread.
    void WaveDone();
    WaveBridge &WaveTarget() { return *waveBridge_; }
    void PrepareNext();
    // Tick handlers of the phase timer (and CountdownTimer of Timer1).
    void PresentTimer();
    void NextPresentation();
    void CountdownTimer();
    void IntroTimer();
    void GroupTimer();
    void TestTimer();
    // The tick a sound started now belongs to: inside a tick of the timer, the moment it fell due.
    uint32_t TimedTick(const PhaseTimer &timer) const;

    // The Test loop and the speed panel of exercise 4.
    void TestBtnClick(QObject *sender);
    void ShowSpeedPanel();
    // The text window's part of the end of a buffer it sent: the pause before its next character.
    void SetTextSendDone(std::function<void(const ScheduledPause &)> handler) { textSendDone_ = std::move(handler); }

    // The clock of every timer; tests put in a virtual one before the start-up.
    void SetClock(std::unique_ptr<Clock> clock);
    Clock &Time() { return *clock_; }

    // Character buttons (created once at start-up).
    void CreateAnswerButtons(int count);
    void CreateKeyButtons();

    // Keyboard selection and interface language. The loaders return false when an input/output
    // error (or the missing language index) ends the selection.
    void EnglishClick(QAction *item);
    bool LoadCourseOrder(int keyboardNo);
    bool LoadLanguage(int keyboardNo);
    bool ReadLanguageFile(const std::string &name);
    void ApplyLanguage();
    void LayOutKeys();
    void AssignKeys();
    // The layout layer; tests put in one that refuses.
    void SetKeyboardLayouts(std::unique_ptr<KeyboardLayouts> layouts);
    KeyboardLayouts &Layouts() { return *layouts_; }
    // What a typed key stands for in the active layout: physical keys give the chosen keyboard's
    // characters whatever the system layout is.
    TranslatedKey ResolveTypedKey(const QKeyEvent &event) const;
    const ContentFolder &Content() const { return content_; }

    // Course navigation.
    void BuildLesson();
    void BuildExercise();
    void LektADDownClick(QObject *sender);
    void LektADUpClick(QObject *sender);
    void UebADDownClick(QObject *sender);
    void UebADUpClick(QObject *sender);
    void WeiterBtnClick(QObject *sender);
    void BRBClick();
    void ZiffRBClick();
    void ZeichRBClick();
    void AllRBClick();
    void EnableCharSets();
    void GroupADDownClick(QObject *sender);
    void GroupADUpClick(QObject *sender);
    void NormalRBClick();
    // Places the four mode icons for the current activity.
    void ArrangeModeIcons();

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void BuildForm();
    void BuildMenus();
    void BuildSoundPanel(QWidget *bd);
    void BuildCourseControls();
    void BuildBottomStrip(QWidget *client);
    void CopySettingsToState();
    void SaveSettings(uint8_t maxExercise);
    void MakeElements();
    // Wires the navigation controls to their handlers and loads the mode icons.
    void ConnectNavigation();
    void ConnectRunControls();
    // Installs a phase's tick handler on the phase timer and records the phase.
    void InstallPhase(RunPhase phase, void (TAForm::*handler)());
    void SetAnswerButtonsClick(std::function<void(TMButton *)> handler);
    void SetKeyButtonsClick(std::function<void(TMButton *)> handler);
    void DestroySpeedPanel();
    static void SetSpeedLabelColor(QLabel *label, const QColor &color);
    // What the content files of a keyboard selection hold wrong, shown in one message box at the
    // end of the selection; outside a selection a report is shown at once.
    void ReportContent(const std::string &text);
    void ShowContentReport();

  public:
    // Controls, by form name.
    QMenu *MMenu = nullptr;
    QAction *MExit = nullptr;
    QMenu *Keyboard1 = nullptr;
    QActionGroup *KeyboardGroup = nullptr;
    QAction *English = nullptr;
    QAction *German = nullptr;
    QAction *Russish = nullptr;
    QAction *Turkish = nullptr;
    QMenu *Meth = nullptr;
    QAction *Dashdot = nullptr;
    QAction *SAlik = nullptr;
    QMenu *Hilfe1 = nullptr;
    QAction *Contence1 = nullptr;
    QAction *ab = nullptr;

    TPanel *BdPanel = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *BRB = nullptr;
    QRadioButton *ZiffRB = nullptr;
    QRadioButton *ZeichRB = nullptr;
    QRadioButton *AllRB = nullptr;
    TScroller *Scroller1 = nullptr;
    TPanel *SpPanel = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *SpeedLB = nullptr;
    TUpDown *SpeedSB = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *VerhLB = nullptr;
    TUpDown *VerhaltSB = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *AbstandLB = nullptr;
    TUpDown *AbstSB = nullptr;
    TPanel *TonPanel = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label9 = nullptr;
    QSlider *TnBar = nullptr;
    QSlider *FrontBar = nullptr;
    QPushButton *TestBtn = nullptr;

    TPanel *InfPanel = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *LektLabel = nullptr;
    TUpDown *LektAD = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *UebLabel = nullptr;
    TUpDown *UebAD = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *GroupLabel = nullptr;
    TUpDown *GroupAD = nullptr;
    QRadioButton *NormalRB = nullptr;
    QRadioButton *DoopRB = nullptr;
    QRadioButton *OnlyRB = nullptr;
    TPanel *ZPanel = nullptr;
    QCheckBox *MerkCheckBox = nullptr;

    TPanel *KeyPanel = nullptr;
    QLabel *Label4 = nullptr;
    TPanel *TimePanel = nullptr;
    TPanel *R1Panel = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *MerkWLabel = nullptr;

    TPanel *IcoPanel = nullptr;
    TImage *HorIm = nullptr;
    TImage *SprechIm = nullptr;
    TImage *MouseIm = nullptr;
    TImage *SchreibIm = nullptr;

    QPushButton *StartBtn = nullptr;
    QPushButton *WeiterBtn = nullptr;
    QPushButton *RepBtn = nullptr;
    QCheckBox *TimeCB = nullptr;
    TCheckBox *ActWinBox = nullptr;
    QLabel *TimeLabel = nullptr;
    TPanel *SpeedPanel = nullptr; // exists during an exercise-4 run (SpeedPanelShown)
    bool KeyPreview = true;       // keys typed on the window are taken as answers
    std::array<TMButton *, 6> AnswerButtons{}; // 1..5
    std::array<TMButton *, 50> KeyButtons{};   // 0..49
    std::unique_ptr<TMorse> Morse;             // the signal engine object, from start-up to close
    std::unique_ptr<PhaseTimer> ArbTimer;      // the phase timer, from start-up to close
    std::unique_ptr<PhaseTimer> Timer1;        // the plain window timer (whole seconds)
    QFrame *Bevel5 = nullptr;
    TImage *Image1 = nullptr;
    TImage *Image2 = nullptr;

  private:
    // Declared first: the timers and the bridge go before the clock they run on.
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<WaveBridge> waveBridge_;
    TrainerState state_;
    std::filesystem::path settingsFile_;
    std::filesystem::path contentDir_;
    ContentFolder content_;
    std::unique_ptr<KeyboardLayouts> layouts_;
    QDialog *memForm_ = nullptr;
    QDialog *aboutBox_ = nullptr;
    QDialog *grForm_ = nullptr;
    std::unique_ptr<RandomSource> random_ = std::make_unique<ClockRandomSource>();
    std::function<void(const ScheduledPause &)> textSendDone_;
    uint32_t soundTick_ = 0; // where the channel places the buffer being written
    bool activated_ = false;
    bool shutDown_ = false;
    bool selecting_ = false;                // a keyboard selection gathers its content report
    std::vector<std::string> contentReport_; // the report's lines
};

} // namespace zorv
