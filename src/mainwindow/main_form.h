// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: course navigation, keyboard and language, the sound settings, and the view of the
// run controller (run_controller.h), which decides every step of a run. Controls carry their form
// names as objectName; handlers keep the names of the events they serve. A handler called with no
// sender is an internal call that re-validates and shows a value without stepping it.
#include <QKeySequence>
#include <QMainWindow>
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/access_texts.h"
#include "content/content_folder.h"
#include "content/courses.h"
#include "content/key_maps.h"
#include "signal/morse.h"
#include "mainwindow/char_buttons.h"
#include "mainwindow/main_menus.h"
#include "mainwindow/mode_buttons.h"
#include "training/clock.h"
#include "training/course_navigation.h"
#include "training/event_time.h"
#include "training/keyboard_content.h"
#include "mainwindow/navigation_panel.h"
#include "mainwindow/record_keeper.h"
#include "training/run_controller.h"
#include "mainwindow/sound_panel.h"
#include "training/trainer_state.h"
#include "mainwindow/window_access.h"
#include "practice/practice_form.h"
#include "practice/practice_host.h"
#include "sending/sending_exercise_panel.h"
#include "textwindow/mem_form.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QKeyEvent;
class QDialog;
class QGroupBox;
class QInputEvent;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace zorv {

class SendingWindow;
class TCheckBox;
class TImage;
class TMButton;
class TPanel;
class TUpDown;

class TAForm : public QMainWindow,
              public TextWindowHost,
              private RunView,
              private NavigationPanel::Window,
              private RecordKeeper::Window,
              public WindowAccess::Window,
              private PracticeHost,
              private SendingExerciseHost {
    Q_OBJECT
  public:
    static constexpr int ClientWidth = 618;
    static constexpr int ClientHeight = 293;

    TAForm(std::filesystem::path settingsFile, std::filesystem::path contentDir, QWidget *parent = nullptr);
    ~TAForm() override;

    TrainerState &State() override { return state_; }
    RunController &Run() override { return *run_; }
    QWidget *HostWidget() override { return this; }
    const std::filesystem::path &SettingsFile() const { return settingsFile_; }
    const std::filesystem::path &ContentDir() const { return contentDir_; }

    // The secondary windows, created after this one by the application.
    void SetSecondaryWindows(QDialog *memForm, QDialog *aboutBox, QDialog *grForm);
    // The text, about and congratulation windows made when they are first opened instead: none
    // shows at the start, and the start does not wait for them to be built.
    using WindowMaker = std::function<QDialog *()>;
    void SetLaterWindows(WindowMaker memForm, WindowMaker aboutBox, WindowMaker grForm);
    // Each made by its maker on the first call.
    QDialog *TextWindow();
    QDialog *AboutBox();
    QDialog *GrForm();

  signals:
    // The screen reader texts of the course were (re)loaded: the secondary windows take them.
    void AccessTextsChanged(const AccessibleTexts *texts);

  public:

    // Start-up sequence, run once at the first activation.
    void FormActivate();
    // Shutdown sequence, run once whatever closes the window.
    void FormClose();
    // The desktop session asks the program to save its data: the settings are written as the
    // shutdown would write them, and the program runs on.
    void CommitData();
    bool Activated() const { return activated_; }
    bool ShutDown() const { return shutDown_; }

    // The course: the keyboard the start-up stores (Russian unless set before the window is shown),
    // its captions, and the switch to another course, which the application carries out.
    void SetCourse(int keyboardNo) { course_ = keyboardNo; }
    int Course() const override { return course_; }
    const CourseTexts &CourseCaptions() const { return courseTexts_; }
    void SetCourseSwitch(std::function<void(int keyboardNo)> handler) { courseSwitch_ = std::move(handler); }

    // The answer record (record_keeper.h): the file the start-up opens, empty for none (the
    // application sets the per-user one before the window is shown, tests one of their own). Made at
    // start-up, written at the end of each answer and run, closed at shutdown.
    RecordKeeper &Records() { return records_; }
    void SetRecordFile(std::filesystem::path file) { records_.SetFile(std::move(file)); }
    RecordWriter *Record() { return records_.Writer(); }
    const RecordTexts &RecordCaptions() const override { return records_.Texts(); }
    // The learner checked the copy of a group run in the text window: kept with the last group run.
    void CopyChecked(CopyCheckEntry check) { records_.CopyChecked(std::move(check)); }
    // The statistics window for the course in use.
    void MStatsClick() { records_.ShowStats(); }
    void MExportRecordClick() { records_.ExportRecord(); }
    void MImportRecordClick() { records_.ImportRecord(); }
    // Opens the sending window (made at the first call, with the course's alphabet of that moment).
    void MSendingClick();
    // The program's tick of an input event, from the event's own time stamp.
    uint32_t EventTick(const QInputEvent &event);

    // The menus: their items by form name (main_menus.h).
    MainMenus &Menus() override { return menus_; }
    // Menu handlers.
    void MExitClick();
    void MCourseClick();
    void abClick();
    void Contence1Click();
    // The band conditions dialog (band_dialog.h), between runs; what it takes is kept per user and
    // heard in group runs and the text window's sending.
    void MBandClick();
    void MExportAudioClick(); // main_form_export.cpp
    // The learner's band conditions kept in preferences.conf, for the run controller.
    void LoadBandConditions();
    // The practice window (practice_form.h), between runs, in front of this one until it closes;
    // made when first opened, in the mode given or the one kept.
    void MPracticeClick() { OpenPractice(std::nullopt); }
    void OpenPractice(std::optional<PracticeMode> mode);
    // The practice window to open in this mode once the start-up is done.
    void SetStartPractice(std::optional<PracticeMode> mode) { startPractice_ = mode; }
    // A later start of the course asked for the practice window in `mode`: it opens as "Practice…"
    // would open it; when it may not now, the status line and the screen reader say why (in the
    // practice window when it is open in the middle of an attempt).
    void PracticeAskedByLaterStart(PracticeMode mode);
    TPracticeForm *Practice() const { return practice_.get(); }

    // The sound settings panel: its controls and handlers (sound_panel.h).
    SoundPanel &Sound() override { return sound_; }
    void ActWinBoxMouseUp();

    // Runs: the controls' handlers hand each event to the run controller.
    void StartBtnClick(QObject *sender);
    void TestBtnClick(QObject *sender);
    void RepBtnClick(QObject *sender);
    // The end of a sound buffer at the device, delivered on the GUI thread with the moment its
    // sound ended at the output.
    void WaveDone(double endTick);
    WaveBridge &WaveTarget() { return run_->WaveTarget(); }
    // A character button clicked (or typed): free play and marking outside a run, an answer in the
    // drills of exercises 2 and 3. The controller tells which by its phase.
    void FreiClick(TMButton *button);
    void AnswerClick(TMButton *button);
    void KeyAnswerClick(TMButton *button);
    // A marked character button shows its character in lime.
    static bool IsMarked(const TMButton *button) { return CharButtons::IsMarked(button); }
    // The answer buttons and keys, made, placed and shown (char_buttons.h).
    CharButtons &Buttons() { return buttons_; }
    // The random source of the drill orders; tests put in a seeded one.
    void SetRandomSource(std::unique_ptr<RandomSource> random) { run_->SetRandomSource(std::move(random)); }
    // The clock of every timer; tests put in a virtual one before the start-up.
    void SetClock(std::unique_ptr<Clock> clock);
    Clock &Time() override { return *clock_; }

    // The keyboard's handlers hand the keys to the run controller.
    void FormKeyDown(uint16_t key) { run_->FormKeyDown(key); }
    void FormKeyPress(char32_t typed) { run_->FormKeyPress(typed); }
    void FormKeyUp(uint16_t key) { run_->FormKeyUp(key); }
    void ReleaseKeyLatch() { run_->ReleaseKeyLatch(); }
    // Whether a key outside the plain ranges stands for a letter of the chosen keyboard's layout.
    bool IsLayoutKey(uint16_t key);

    // Keyboard selection and interface language; what they load is the keyboard content's. The
    // loaders return false when an input/output error (or the missing language index) ends the
    // selection.
    void EnglishClick(QAction *item);
    // The keyboard menu offered or not, as the state keeps it.
    void OfferKeyboards(bool offered);
    bool LoadCourseOrder(int keyboardNo);
    bool LoadLanguage(int keyboardNo);
    void ApplyLanguage();
    void AssignKeys();
    // The layout layer; tests put in one that refuses.
    void SetKeyboardLayouts(std::unique_ptr<KeyboardLayouts> layouts);
    KeyboardLayouts &Layouts() { return *layouts_; }
    // What a typed key stands for in the active layout: physical keys give the chosen keyboard's
    // characters whatever the system layout is.
    TranslatedKey ResolveTypedKey(const QKeyEvent &event) const override;
    const ContentFolder &Content() const override { return content_; }
    std::filesystem::path SettingsFolder() const override { return settingsFile_.parent_path(); }

    // Course navigation.
    void BuildLesson();
    void BuildExercise() override;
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
    // The course position's controls: lesson, exercise, group count, character sets, mode icons
    // (navigation_panel.h).
    NavigationPanel &Navigation() override { return navigation_; }
    // The send modes' radio buttons, one per row of the mode table (mode_buttons.h).
    ModeButtons &Modes() override { return modes_; }
    // Places the four mode icons for what the window is busy with.
    void ArrangeModeIcons(Activity activity) { navigation_.ArrangeModeIcons(activity); }

  protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

  private:
    void BuildForm();
    void BuildCourseControls();
    void BuildBottomStrip(QWidget *client);
    void CopySettingsToState();
    // Start-up steps 1 and 5: course k's record (settingsFile_) in the state, brought into the
    // trainer's ranges, and its settings in use; a record that cannot be used is told. False when
    // the window was closed meanwhile.
    bool LoadRecord(int course);
    // Start-up step 6: the course's keyboard; the Russian course when its layout is refused.
    void SelectCourseKeyboard();
    void SaveSettings(uint8_t maxExercise);
    // The text window in use from now on, its close handed to the run.
    void UseTextWindow(QDialog *memForm);
    void ConnectRunControls();

    // RunView: what the run controller shows (main_form_run.cpp).
    void ShowActivity(Activity activity) override;
    void ShowStartTestAvailable(bool start, bool test) override;
    void BlockInput(bool blocked) override { buttons_.Block(blocked); }
    void TakeKeys(bool take) override { KeyPreview = take; }
    void ShowKeyHeld(int answerNo, int keyNo, bool held) override { buttons_.ShowKeyHeld(answerNo, keyNo, held); }
    void ShowButtons(ButtonPage page) override { buttons_.Show(page); }
    void ShowPresented(int answerNo) override { buttons_.ShowPresented(answerNo); }
    void ShowRepeat(RepeatOffer offer) override;
    void ShowItemsLeft(int count) override;
    void HideItemsLeft() override;
    void ShowBigText(const Text &text) override;
    void MakeSpeedPanel(const std::string &caption) override;
    void RevealSpeedPanel() override;
    void ShowSpeedCaption(const std::string &caption) override;
    void DropSpeedPanel() override;
    void ShowTooSlow(bool tooSlow) override { sound_.ShowTooSlow(tooSlow); }
    void ShowWeiter(bool available) override;
    void ShowMarked(char32_t c, bool marked) override { buttons_.ShowMarked(c, marked); }
    void ShowMarksCleared() override { buttons_.ShowMarksCleared(); }
    void ShowMode(SendMode mode) override { modes_.Show(mode); }
    void ShowBusy(bool busy) override;
    void ShowErrors() override { records_.ShowErrors(); }
    void ShowDrillEnd(const Text &text) override;
    void OpenText() override;
    void RebuildExercise() override { BuildExercise(); }
    void Announce(const Text &text) override { access_.Announce(text); }

    // WindowAccess::Window: what the access reaches of the window beyond its panels.
    QMainWindow &Widget() override { return *this; }
    void AccessTextsLoaded() override { emit AccessTextsChanged(&state_.Access); }
    WindowAccess::RunControls Controls() override {
        return {StartBtn, WeiterBtn, RepBtn, TestBtn, TimeCB, MerkCheckBox, ActWinBox};
    }
    void ShowCorrected(const Text &asked, const Text &answered) override;

    // NavigationPanel::Window: what the course navigator shows outside the panel.
    void ShowAnswerPage(bool shown) override;
    void ShowLessonKeys() override { buttons_.ShowLessonKeys(); }
    void Congratulate() override;

  public:
    // Controls, by form name.
    QPushButton *TestBtn = nullptr; // "Test"/"Stop": the repeating test signal

    TPanel *InfPanel = nullptr;       // the course position strip, disabled during a run
    TPanel *ZPanel = nullptr;         // remaining drill items, white on black
    QCheckBox *MerkCheckBox = nullptr; // "Merkwörter": play the spoken recording after a character

    TPanel *KeyPanel = nullptr;   // the on-screen keyboard, red bold letters; takes no click while a sound plays
    TPanel *TimePanel = nullptr;  // big digits: the exercise-4 countdown, or the character being corrected
    TPanel *AnsweredPanel = nullptr; // beside the corrected character: the answer given, struck out
    TPanel *R1Panel = nullptr;    // the answer page of exercises 1 and 2, over the key buttons
    QLabel *Label1 = nullptr;     // title of the answer page
    QLabel *MerkWLabel = nullptr; // the character with its mnemonic word or dit-dah syllables

    QPushButton *StartBtn = nullptr;  // "Start"/"Stop" of a run
    QPushButton *WeiterBtn = nullptr; // "Weiter": on to the next exercise, enabled after a clean run
    QPushButton *RepBtn = nullptr;    // "Repeat" of exercise 3, offered 15 s after a character
    QCheckBox *TimeCB = nullptr;      // "Timer": exercise 4 starts after a countdown (checked) or with calls
    TCheckBox *ActWinBox = nullptr;   // "Active": runs pause while the program is not the active one
    QLabel *DrillEndLb = nullptr;     // the status bar's word at the end of a drill, and why "Weiter" stays locked
    TPanel *SpeedPanel = nullptr;     // the real speed during an exercise-4 run, none otherwise
    bool KeyPreview = true;           // keys typed on the window are taken as answers
    std::array<TMButton *, 6> AnswerButtons{}; // 1..5
    std::array<TMButton *, 50> KeyButtons{};   // 0..49
    std::unique_ptr<TMorse> Morse;             // the signal engine object, from start-up to close

  private:
    // Controls, by form name, that only the window itself reaches.
    TPanel *BdPanel = nullptr;             // the left column: character sets and the sound settings
    QLabel *Label4 = nullptr;              // title of the key panel's page (the exercise's name)
    QLabel *TimeLabel = nullptr;           // hidden label, "00:00" at each run's start

    // Declared first: the run controller's timers go before the clock they run on.
    std::unique_ptr<Clock> clock_;
    SendingWindow *sending_ = nullptr; // the sending window, once opened
    // The practice window's host (main_form_practice.cpp).
    Clock &PracticeClock() override { return *clock_; }
    const TrainerState &PracticeCourse() override { return state_; }
    ContentFolder PracticeContentFolder() override { return content_; }
    RandomSource &PracticeRandom() override { return run_->Random(); }
    void KeepPracticeAttempt(PracticeAttemptEntry attempt) override;
    std::optional<int> BestPracticeScore(const std::string &mode) override;
    int64_t WallMsAt(uint32_t tick) override { return records_.WallMsAt(tick); }
    std::filesystem::path PracticeSettingsFile() override;
    std::unique_ptr<Speech> MakePracticeVoice(std::function<void()> speechless) override {
        return Access().MakeVoice(std::move(speechless));
    }
    const BandConditions &PracticeBand() override { return run_->Band(); }
    std::unique_ptr<TPracticeForm> practice_;
    // The sending window's exercises' host (main_form_practice.cpp).
    const TrainerState &ExerciseCourse() override { return state_; }
    ContentFolder ExerciseContentFolder() override { return content_; }
    RandomSource &ExerciseRandom() override { return run_->Random(); }
    Speech *ExerciseVoice() override { return access_.ResultsVoice(); }
    bool ExerciseChannelFree() override;
    const BandConditions &ExerciseBand() override { return run_->Band(); }
    std::optional<PracticeMode> startPractice_;
    // How long the status line shows why a later start's request waits.
    static constexpr int LaterStartNoticeMs = 15000;
    TrainerState state_;
    std::filesystem::path settingsFile_;
    std::filesystem::path contentDir_;
    ContentFolder content_;
    std::unique_ptr<RunController> run_;
    std::unique_ptr<CourseNavigator> nav_;
    std::unique_ptr<KeyboardLayouts> layouts_;
    QDialog *memForm_ = nullptr;
    QDialog *aboutBox_ = nullptr;
    QDialog *grForm_ = nullptr;
    WindowMaker makeMemForm_;
    WindowMaker makeAboutBox_;
    WindowMaker makeGrForm_;
    bool activated_ = false;
    bool painted_ = false;              // the window's first frame is on the screen
    bool audioAfterFirstFrame_ = false; // the start-up left the sound output for after it
    bool shutDown_ = false;
    // The sound output was replaced during a run: the run was stopped, and starts anew once the
    // message about the output has been read.
    bool startAfterOutputMessage_ = false;
    int course_ = RussianCourse;             // the course started: its keyboard number
    CourseTexts courseTexts_ = BuiltInCourseTexts(RussianCourse);
    std::function<void(int)> courseSwitch_;  // set by the application: saves, then starts that course
    RecordKeeper records_{state_, *run_, *this}; // the answer record
    EventTickMap eventTicks_;
    // What a keyboard selection loads, and the report of what its files hold wrong.
    KeyboardContent keyboardContent_{state_, content_};
    CharButtons buttons_{state_, content_, AnswerButtons, KeyButtons};
    MainMenus menus_;
    SoundPanel sound_;
    ModeButtons modes_;
    NavigationPanel navigation_{*nav_, state_, *this}; // what the course navigator shows

  public:
    // Without sight and without a mouse (window_access.h): screen reader names, Tab order,
    // shortcuts, the status line and the voice item.
    WindowAccess &Access() { return access_; }

  private:
    WindowAccess access_{*this}; // last: its voice goes before the run it speaks for
};

} // namespace zorv
