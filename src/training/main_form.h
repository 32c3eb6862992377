#pragma once
// The main window: training engine and sound settings. Controls carry their form names as
// objectName; handlers keep the names of the events they serve. A handler called with no sender
// is an internal call that re-validates and shows a value without stepping it.
#include <QKeySequence>
#include <QMainWindow>
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/access_texts.h"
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

// The sender of a handler called from code: the handler re-validates and shows its value without
// stepping it (SpeedSBDownClick(Internal)).
inline constexpr std::nullptr_t Internal = nullptr;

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
    void SetTextSendDone(std::function<void(const ScheduledPause &)> handler) {
        textSendDone_ = std::move(handler);
    }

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
    // the "Menu" menu (exit)
    QMenu *MMenu = nullptr;
    // its "Exit" item
    QAction *MExit = nullptr;
    // the keyboard menu, offered once the whole course is done
    QMenu *Keyboard1 = nullptr;
    // the exclusive group of the four keyboard items
    QActionGroup *KeyboardGroup = nullptr;
    // keyboard item: international (Latin alphabet)
    QAction *English = nullptr;
    // keyboard item: German
    QAction *German = nullptr;
    // keyboard item: Russian, selected at every start
    QAction *Russish = nullptr;
    // keyboard item: Turkish (hidden)
    QAction *Turkish = nullptr;
    // the hidden "Methode" menu
    QMenu *Meth = nullptr;
    // its radio item "Dashdot" (read by nothing)
    QAction *Dashdot = nullptr;
    // its radio item "Merkwörter" (read by nothing)
    QAction *SAlik = nullptr;
    // the help menu
    QMenu *Hilfe1 = nullptr;
    // its item that opens the help page
    QAction *Contence1 = nullptr;
    // its item that opens the about window
    QAction *ab = nullptr;

    // the left column: character sets and the sound settings
    TPanel *BdPanel = nullptr;
    // the character-set radio group
    QGroupBox *GroupBox1 = nullptr;
    // character set: letters
    QRadioButton *BRB = nullptr;
    // character set: digits
    QRadioButton *ZiffRB = nullptr;
    // character set: signs
    QRadioButton *ZeichRB = nullptr;
    // character set: all characters
    QRadioButton *AllRB = nullptr;
    // two-arrow scroller that switches between the speed page and the tone page
    TScroller *Scroller1 = nullptr;
    // the speed page: speed, dash/dot ratio and spacing
    TPanel *SpPanel = nullptr;
    // caption "Speed"
    QLabel *Label6 = nullptr;
    // the speed in characters per minute, between "<" ">" when timing is not normal; red when a pause came
    // out as 0
    QLabel *SpeedLB = nullptr;
    // speed spin buttons (step 5, 30..200)
    TUpDown *SpeedSB = nullptr;
    // caption "- / ." of the ratio
    QLabel *Label7 = nullptr;
    // the dash/dot ratio, 2.5..4.5
    QLabel *VerhLB = nullptr;
    // dash/dot ratio spin buttons (step 0.5)
    TUpDown *VerhaltSB = nullptr;
    // caption "Abstand" (spacing)
    QLabel *Label10 = nullptr;
    // the character spacing factor, x1.0..x6.0
    QLabel *AbstandLB = nullptr;
    // spacing spin buttons (step 0.2)
    TUpDown *AbstSB = nullptr;
    // the tone page: pitch and attack sliders
    TPanel *TonPanel = nullptr;
    // caption "Ton" (pitch)
    QLabel *Label3 = nullptr;
    // caption "Atacke"; grey while the attack slider is off
    QLabel *Label9 = nullptr;
    // pitch slider: tone period 8..38 samples, top is highest
    QSlider *TnBar = nullptr;
    // attack slider: attack = 13 - position, only for the shaped sine
    QSlider *FrontBar = nullptr;
    // "Test"/"Stop": the repeating test signal
    QPushButton *TestBtn = nullptr;

    // the course position strip, disabled during a run
    TPanel *InfPanel = nullptr;
    // caption of the lesson number
    QLabel *Label15 = nullptr;
    // the lesson number
    QLabel *LektLabel = nullptr;
    // lesson spin buttons
    TUpDown *LektAD = nullptr;
    // caption of the exercise number
    QLabel *Label16 = nullptr;
    // the exercise number (1..4)
    QLabel *UebLabel = nullptr;
    // exercise spin buttons
    TUpDown *UebAD = nullptr;
    // caption of the group count
    QLabel *Label14 = nullptr;
    // groups per exercise-4 run, 5..50, or "==" for endless
    QLabel *GroupLabel = nullptr;
    // group count spin buttons
    TUpDown *GroupAD = nullptr;
    // mode "Normal": every lesson character, marks cleared
    QRadioButton *NormalRB = nullptr;
    // mode "x 2": marked characters are sent twice in a row
    QRadioButton *DoopRB = nullptr;
    // mode "Only": only the marked characters
    QRadioButton *OnlyRB = nullptr;
    // remaining drill items, white on black
    TPanel *ZPanel = nullptr;
    // "Merkwörter": play the spoken recording after a character
    QCheckBox *MerkCheckBox = nullptr;

    // the on-screen keyboard, red bold letters; disabled while a sound plays
    TPanel *KeyPanel = nullptr;
    // title of the key panel's page (the exercise's name)
    QLabel *Label4 = nullptr;
    // big digits: the exercise-4 countdown, or the character being corrected
    TPanel *TimePanel = nullptr;
    // the answer page of exercises 1 and 2, over the key buttons
    TPanel *R1Panel = nullptr;
    // title of the answer page
    QLabel *Label1 = nullptr;
    // the character with its mnemonic word or dit-dah syllables
    QLabel *MerkWLabel = nullptr;

    // the mode icons' panel: green when idle, red during a run
    TPanel *IcoPanel = nullptr;
    // icon "listen"
    TImage *HorIm = nullptr;
    // icon "say the mnemonic"
    TImage *SprechIm = nullptr;
    // icon "answer with the mouse"
    TImage *MouseIm = nullptr;
    // icon "write down"
    TImage *SchreibIm = nullptr;

    // "Start"/"Stop" of a run; its caption tells which
    QPushButton *StartBtn = nullptr;
    // "Weiter": on to the next exercise, enabled after a clean run
    QPushButton *WeiterBtn = nullptr;
    // "Repeat" of exercise 3, offered 15 s after a character
    QPushButton *RepBtn = nullptr;
    // "Timer": exercise 4 starts after a countdown (checked) or with calls
    QCheckBox *TimeCB = nullptr;
    // "Active": runs pause while the program is not the active one
    TCheckBox *ActWinBox = nullptr;
    // hidden label, "00:00" at each run's start
    QLabel *TimeLabel = nullptr;
    TPanel *SpeedPanel = nullptr;              // exists during an exercise-4 run (SpeedPanelShown)
    bool KeyPreview = true;                    // keys typed on the window are taken as answers
    std::array<TMButton *, 6> AnswerButtons{}; // 1..5
    std::array<TMButton *, 50> KeyButtons{};   // 0..49
    std::unique_ptr<TMorse> Morse;             // the signal engine object, from start-up to close
    std::unique_ptr<PhaseTimer> ArbTimer;      // the phase timer, from start-up to close
    std::unique_ptr<PhaseTimer> Timer1;        // the plain window timer (whole seconds)
    // raised/lowered frame around the tone-shape pictures
    QFrame *Bevel5 = nullptr;
    // picture of a sine period; a click returns to the square wave
    TImage *Image1 = nullptr;
    // picture of a square period; a click switches to the shaped sine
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
    bool selecting_ = false;                 // a keyboard selection gathers its content report
    std::vector<std::string> contentReport_; // the report's lines

  public:
    // Without sight and without a mouse (main_form_access.cpp): what screen readers say for each
    // control in the course's language, the tab order, the shortcuts and their list.
    void SetUpAccess();
    void ReadAccessTexts(const std::string &languageFile);
    void ApplyAccessTexts();
    void ShowShortcuts();
    // The keys of a shortcut as the list of shortcuts names them ("Ctrl+Up", "Strg+Pfeil nach oben").
    QString KeyText(const QKeySequence &keys) const;
    // the help menu's item that lists the keyboard shortcuts
    QAction *ShortcutsItem = nullptr;

  private:
    // A shortcut of the window: its keys, what the list calls it, and what it does.
    struct Shortcut {
        QKeySequence keys;
        AccessKey action;
        std::function<void()> run;
    };
    // Hides the sound page and the tone-shape picture that the one in front covers.
    void ShowFrontPages();
    void NameSliders();
    void NameTestButton();
    std::vector<Shortcut> shortcuts_;
};

} // namespace zorv
