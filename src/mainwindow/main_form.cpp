// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its start-up and shutdown sequences and the menu handlers.
#include "mainwindow/main_form.h"

#include <utility>

#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "content/program_texts.h"
#include "content/settings_file.h"
#include "sending/sending_window.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "shell/reading_page.h"
#include "training/sound_ranges.h"

namespace zorv {

TAForm::TAForm(std::filesystem::path settingsFile, std::filesystem::path contentDir, QWidget *parent)
    : QMainWindow(parent), clock_(std::make_unique<RealClock>()), settingsFile_(std::move(settingsFile)),
      contentDir_(std::move(contentDir)), content_(contentDir_),
      run_(std::make_unique<RunController>(state_, content_, *clock_)),
      nav_(std::make_unique<CourseNavigator>(state_, *run_)),
      layouts_(std::make_unique<OwnKeyboardLayouts>()) {
    setObjectName("AForm");
    setWindowTitle("ZORV-MTR 2.2");
    // Fixed single border, system menu and minimize box only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    run_->SetView(this);
    nav_->SetView(&navigation_);
    run_->WaveTarget().SetHandler([this](double endTick) { WaveDone(endTick); });
    run_->SetLayoutKeyCheck([this](uint16_t key) { return IsLayoutKey(key); });
    keyboardContent_.SetReporter([this](const std::string &text) { ShowMessage(QString::fromStdString(text), this); });
    BuildForm();
    access_.SetUpAccess();
    TMButton::SetHoverContext(
        [this] {
            return HoverFacts{state_.ExerciseNo, run_->Idle(), run_->Playing(), CourseOf(course_).syllables};
        },
        MerkWLabel);
    // A sound device's message may come from its helper thread: it is shown on the GUI thread.
    SetWaveErrorReporter([this](const std::string &text) {
        QMetaObject::invokeMethod(this, [this, message = QString::fromStdString(text)] {
            ShowMessage(message, this);
            // The Start that met a replaced output is kept: its run plays from its beginning now.
            if (std::exchange(startAfterOutputMessage_, false) && run_->Idle() && !shutDown_)
                run_->StartBtnClick();
        });
    });
    // A run that played on an output that ran faster than real time was never heard, and raced on
    // to its end meanwhile: it stops here, before the message about the output is shown.
    SetOutputReplacedHandler([this] {
        QMetaObject::invokeMethod(this, [this] {
            if (run_->Idle())
                return;
            run_->StartBtnClick();
            startAfterOutputMessage_ = true;
        });
    });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFixedSize(sizeHint());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));
}

TAForm::~TAForm() {
    // Nothing of a run reaches a window that is gone.
    TMButton::SetHoverContext({}, nullptr);
    SetWaveErrorReporter({});
    SetOutputReplacedHandler({});
    run_.reset();
    // Its timer runs on the window's clock, which goes before the window's children do.
    delete std::exchange(sending_, nullptr);
}

void TAForm::SetClock(std::unique_ptr<Clock> clock) {
    // The controller's timers move to the new clock before the old one goes.
    run_->SetClock(*clock);
    delete std::exchange(sending_, nullptr); // made again on the new clock when next opened
    clock_ = std::move(clock);
}

void TAForm::UseTextWindow(QDialog *memForm) {
    if (memForm_)
        disconnect(memForm_, &QDialog::finished, this, nullptr);
    memForm_ = memForm;
    // The text window opened by a finished group run hands the run its close.
    if (memForm_)
        connect(memForm_, &QDialog::finished, this, [this] { run_->TextWindowClosed(); });
}

void TAForm::SetSecondaryWindows(QDialog *memForm, QDialog *aboutBox, QDialog *grForm) {
    UseTextWindow(memForm);
    aboutBox_ = aboutBox;
    grForm_ = grForm;
    makeMemForm_ = nullptr;
    makeAboutBox_ = nullptr;
    makeGrForm_ = nullptr;
}

void TAForm::SetLaterWindows(WindowMaker memForm, WindowMaker aboutBox, WindowMaker grForm) {
    UseTextWindow(nullptr);
    aboutBox_ = nullptr;
    grForm_ = nullptr;
    makeMemForm_ = std::move(memForm);
    makeAboutBox_ = std::move(aboutBox);
    makeGrForm_ = std::move(grForm);
}

QDialog *TAForm::TextWindow() {
    if (!memForm_ && makeMemForm_)
        UseTextWindow(std::exchange(makeMemForm_, nullptr)());
    return memForm_;
}

QDialog *TAForm::AboutBox() {
    if (!aboutBox_ && makeAboutBox_)
        aboutBox_ = std::exchange(makeAboutBox_, nullptr)();
    return aboutBox_;
}

void TAForm::MSendingClick() {
    if (!sending_) {
        sending_ = new SendingWindow(Time(), AlphabetTables{state_.Alphabet, state_.MorseCodes}, state_.Access,
                                     SettingsFolder(), this);
        sending_->KeepSendingsWith([this](SendingEntry sending) { records_.KeepSending(std::move(sending)); });
        sending_->UseExercises(static_cast<SendingExerciseHost &>(*this));
    }
    sending_->show();
    sending_->raise();
    sending_->activateWindow();
}

QDialog *TAForm::GrForm() {
    if (!grForm_ && makeGrForm_)
        grForm_ = std::exchange(makeGrForm_, nullptr)();
    return grForm_;
}

void TAForm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // The start-up sequence runs once, at the first activation after the window is shown.
    if (!activated_)
        QTimer::singleShot(0, this, [this] {
            if (!activated_)
                FormActivate();
            // `--practice MODE`: the practice window over the started course.
            if (std::optional<PracticeMode> mode = std::exchange(startPractice_, std::nullopt); mode && activated_)
                OpenPractice(mode);
        });
}

void TAForm::paintEvent(QPaintEvent *event) {
    QMainWindow::paintEvent(event);
    painted_ = true;
    // The sound output the start-up left for after the first frame opens once it is on the screen.
    if (std::exchange(audioAfterFirstFrame_, false))
        QTimer::singleShot(0, this, [this] {
            if (!shutDown_)
                StartAudioOutput();
        });
}

void TAForm::CopySettingsToState() {
    const Settings &s = state_.Saved;
    MorseSettings &engine = Engine();
    state_.LessonNo = s[SavedLesson];
    state_.MaxLesson = state_.LessonNo;
    state_.ExerciseNo = s[SavedExercise];
    engine.Speed = s[SavedSpeed];
    state_.MaxExercise = state_.ExerciseNo;
    engine.Spacing = s[SavedSpacing];
    sound_.ShowStoredTone(s[SavedTone], s[SavedAttack]);
    engine.TonePeriod = ToneRange.Clamp(s[SavedTone]);
}

bool TAForm::LoadRecord(int course) {
    // A damaged record is brought into the ranges the trainer works with.
    SettingsIo io = LoadCourseRecord(settingsFile_, course, state_.Saved);
    state_.Saved = ClampLoaded(state_.Saved);
    CopySettingsToState();
    // A settings error is shown once the record is in use: a close while its box is open then
    // saves the values the program runs with.
    if (!io.ok())
        ShowMessage(QString::fromStdString(io.error), this);
    return !shutDown_;
}

void TAForm::FormActivate() {
    // A window closed before its first activation (a termination signal at start) is not started.
    if (activated_ || shutDown_)
        return;
    activated_ = true;

    // 2-3. The character buttons; outside a run a click plays.
    buttons_.CreateAnswerButtons(5, [this](TMButton *button) { FreiClick(button); });
    buttons_.CreateKeyButtons([this](TMButton *button) { FreiClick(button); });

    // 4. The phase timer (the run controller's) is disabled until a run or the Test loop starts it.

    // 1, 5. The course's record, and the course position and sound settings from it.
    if (!LoadRecord(course_))
        return;

    // 6. The course's keyboard: the Russian one unless another course was asked for.
    SelectCourseKeyboard();
    if (shutDown_)
        return;

    // 7-13. Show the loaded sound settings and make the elements.
    sound_.ShowSettings();

    // 14. The group count.
    navigation_.ShowGroupCount(state_.GroupCount);

    // 15. The mode icons of the idle state.
    ArrangeModeIcons(Activity::Idle);

    // 16. The signal engine object; the sound output opens at start, so a missing device is
    // reported at start rather than at the first sound. A window on the screen has its first frame
    // painted first: the device's thread loads the sound library meanwhile otherwise, which holds
    // the loader's lock that every new thread and loaded library of the frame waits for. A sound
    // asked for before opens the output itself.
    Morse = std::make_unique<TMorse>();
    if (isVisible() && !painted_)
        audioAfterFirstFrame_ = true;
    else
        StartAudioOutput();
    if (shutDown_)
        return;

    // 17-18. The stored lesson and exercise, and the character sets reached so far.
    LektADDownClick(Internal);
    EnableCharSets();

    // 19. The keyboards are offered once the whole course is done.
    const bool courseDone = state_.MaxLesson > state_.LastLesson;
    OfferKeyboards(courseDone);

    // 20. Whether runs pause while the program is not the active application.
    run_->SetActiveOnly(ActWinBox->isChecked());
    // The learner's band conditions, for group runs and the text window.
    LoadBandConditions();

    // 21.
    if (courseDone)
        TimeCB->setChecked(false);

    // 22. The tone shape starts square, for which the attack slider is not offered.
    sound_.ShowAttackOffered(false);

    // 23. The answer record: its writer opens it on a thread of its own; a record that cannot be
    // used is told once and training goes on.
    records_.Open();

    // 24.
    state_.Starting = false;
}

void TAForm::SaveSettings(uint8_t maxExercise) {
    // The sound settings the program plays with, never read back from their controls.
    const MorseSettings &engine = Engine();
    Settings current = state_.Saved;
    KundSetzen(current, state_.MaxLesson, maxExercise, static_cast<uint8_t>(engine.Speed),
               static_cast<uint8_t>(engine.TonePeriod), static_cast<uint8_t>(engine.Spacing),
               static_cast<uint8_t>(PositionOfAttack(engine.Attack)), state_.Saved[SavedKeyboard]);
    SettingsIo io = KundSpeichern(settingsFile_, current);
    if (!io.ok())
        ShowMessage(QString::fromStdString(io.error), this);
}

void TAForm::FormClose() {
    if (shutDown_)
        return;
    shutDown_ = true;
    // 1. An exercise 4 of the newest lesson that was begun by "Weiter" and not completed does
    // not count as reached.
    if (state_.FirstPass)
        state_.MaxExercise = static_cast<uint8_t>(state_.MaxExercise - 1);
    // 2. Nothing is saved when the start-up never read the settings: the file keeps what it had.
    if (activated_)
        SaveSettings(state_.MaxExercise);
    // 3-4. Nothing of a run goes on: no tick, no next sound; a sound still playing is cut off.
    // A practice attempt under way is kept as cut short.
    if (practice_)
        practice_->reject();
    // So is a sending under way.
    if (sending_)
        sending_->close();
    run_->Shutdown();
    // 5. The engine object exists only when the start-up got that far.
    Morse.reset();
    // 6. What the record has queued, the run just stopped among it, is written; the writer stops.
    records_.Close();
}

void TAForm::CommitData() {
    if (!activated_ || shutDown_)
        return;
    // What the shutdown's first step would take away, without taking it: the run goes on.
    const auto reached = static_cast<uint8_t>(state_.FirstPass ? state_.MaxExercise - 1 : state_.MaxExercise);
    SaveSettings(reached);
}

void TAForm::closeEvent(QCloseEvent *event) {
    FormClose();
    event->accept();
}

void TAForm::MExitClick() { close(); }

void TAForm::ActWinBoxMouseUp() {
    run_->SetActiveOnly(ActWinBox->isChecked());
}

void TAForm::abClick() {
    if (QDialog *about = AboutBox())
        about->exec();
}

void TAForm::Contence1Click() {
    // The page in the interface language of the course in use.
    const char *pageName = CourseOf(state_.Saved[SavedKeyboard]).helpFile;
    std::optional<std::filesystem::path> page = content_.Find(pageName);
    if (!page) {
        ShowMessage(QString::fromStdString(Say(ProgramText::NotFound, {pageName})), this);
        return;
    }
    QDialog help(this);
    help.setObjectName("HelpWindow");
    QTextEdit *browser = MakeReadingPage(&help, QString());
    browser->setObjectName("HelpBrowser");
    browser->setHtml(QString::fromUtf8(content_.ReadBytes(pageName).bytes)); // the folder may be no UTF-8
    ToStartOfPage(browser);
    // The page's own title ("Help", "Hilfe"); the window system adds the program's name once.
    help.setWindowTitle(browser->documentTitle());
    browser->setAccessibleName(browser->documentTitle());
    auto *layout = new QVBoxLayout(&help);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    help.resize(640, 520);
    browser->setFocus();
    help.exec();
}

} // namespace zorv
