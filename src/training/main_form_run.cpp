// Exercise runs: Start and Stop, the run state of the window, the start of each exercise, and the
// pause bookkeeping while the program is not the active application. The runs then go on from the
// phase timer and the end of each buffer (main_form_playback.cpp).
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "content/mnemonic_words.h"
#include "content/recording_name.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "training/answers.h"
#include "training/main_form.h"
#include "training/sequence.h"

namespace zorv {
namespace {

QString Q(const Text &text) { return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())); }

// The mnemonic word an answer button shows for its character.
Text MnemonicOf(const TrainerState &s, const TMButton &b) {
    const int p = b.Char.empty() ? 0 : Pos(b.Char[0], s.Alphabet);
    return p >= 1 && p <= static_cast<int>(AlphabetCapacity) ? Cut(s.MnemonicWords[p], MnemonicCapacity)
                                                             : Text{};
}

} // namespace

// A marked key shows its character in lime.
bool TAForm::IsMarked(const TMButton *key) {
    return key->palette().color(QPalette::Active, QPalette::ButtonText) == QColor(0, 255, 0);
}

void TAForm::ConnectRunControls() {
    connect(StartBtn, &QPushButton::clicked, this, [this] { StartBtnClick(StartBtn); });
    connect(TestBtn, &QPushButton::clicked, this, [this] { TestBtnClick(TestBtn); });
    connect(RepBtn, &QPushButton::clicked, this, [this] { RepBtnClick(RepBtn); });
}

void TAForm::InstallPhase(RunPhase phase, void (TAForm::*handler)()) {
    state_.Phase = phase;
    ArbTimer->SetOnTimer([this, handler] { (this->*handler)(); });
}

void TAForm::SetAnswerButtonsClick(std::function<void(TMButton *)> handler) {
    for (int i = 1; i <= 5; ++i)
        if (AnswerButtons[i])
            AnswerButtons[i]->SetOnClick(handler);
}

void TAForm::SetKeyButtonsClick(std::function<void(TMButton *)> handler) {
    for (TMButton *key : KeyButtons)
        if (key)
            key->SetOnClick(handler);
}

void TAForm::SetRandomSource(std::unique_ptr<RandomSource> random) { random_ = std::move(random); }

void TAForm::GenerateSequence(int n, int a) {
    SequenceMode mode;
    mode.DoubleChecked = DoopRB->isChecked();
    mode.OnlyChecked = OnlyRB->isChecked();
    for (TMButton *key : KeyButtons)
        if (key && !key->Char.empty() && IsMarked(key))
            mode.LimeChars += key->text().toStdU32String();
    const SequenceOutcome outcome = zorv::GenerateSequence(state_, n, a, mode, *random_);
    // Fewer than two marked keys: the run was drawn from the whole pool, and the marks go.
    if (outcome.OnlyFellBack)
        NormalRB->setChecked(true);
}

void TAForm::StartBtnClick(QObject *) {
    TrainerState &s = state_;
    // The caption tells a start from a stop; a language file that gives both captions the same
    // text still lets an idle window start.
    const bool start = StartBtn->text() == Q(s.ButtonTexts[1]) && (s.ButtonTexts[1] != s.ButtonTexts[2] || s.Idle);
    if (start) {
        for (std::size_t i = 0; i < KeyButtons.size(); ++i)
            s.KeyEnabledSave[i] = KeyButtons[i] && KeyButtons[i]->isEnabledTo(KeyPanel);
        for (int i = 1; i <= 5; ++i)
            if (TMButton *b = AnswerButtons[i]) {
                b->SetDown(false);
                b->SetGroupIndex(0);
                b->SetAllowAllUp(true);
            }
        BeginRun();
        switch (s.ExerciseNo) {
        case 1:
            StartPresentation();
            break;
        case 2:
            StartNewCharDrill();
            break;
        case 3:
            StartLessonDrill();
            break;
        case 4:
            StartGroups();
            break;
        default:
            break;
        }
        return;
    }
    RestoreKeyButtons();
    EndRun();
    WeiterBtn->setEnabled(false);
    Timer1->SetEnabled(false);
    Timer1->SetOnTimer({});
    RepBtn->hide();
    // The answer buttons get back the look of the exercise; a sound still playing finishes and
    // its end finds the window idle.
    if (s.ExerciseNo < 4)
        BuildExercise();
}

void TAForm::BeginRun() {
    TrainerState &s = state_;
    TestBtn->setEnabled(false);
    ArbTimer->SetEnabled(false);
    StartBtn->setText(Q(s.ButtonTexts[2]));
    WeiterBtn->setEnabled(false);
    InfPanel->setEnabled(false);
    if (s.ExerciseNo == 4 || s.TestRunning)
        KeyPanel->setEnabled(false);
    GroupBox1->setEnabled(false);
    IcoPanel->SetColor(Qt::red);
    TimeLabel->setText("00:00");
    Keyboard1->setEnabled(false);
    s.Idle = false;
    ActWinBox->setEnabled(false);
    ArrangeModeIcons();
}

void TAForm::EndRun() {
    TrainerState &s = state_;
    // 1. The idle look.
    KeyPanel->setEnabled(true);
    R1Panel->setEnabled(true);
    TestBtn->setEnabled(true);
    TestBtn->setText("Test");
    SetSpeedLabelColor(SpeedLB, Qt::blue);
    StartBtn->setText(Q(s.ButtonTexts[1]));
    StartBtn->setEnabled(true);
    InfPanel->setEnabled(true);
    IcoPanel->SetColor(Qt::green);
    GroupBox1->setEnabled(true);
    TimePanel->hide();
    ZPanel->hide();
    // 2. No correction pending; the speed panel goes with the run.
    s.Correcting = false;
    DestroySpeedPanel();
    s.CorrectionPlaysLeft = 0;
    // 3. The keyboards are offered once the course is done; "Weiter" only where it was reached.
    if (s.MaxLesson > s.LastLesson)
        Keyboard1->setEnabled(true);
    if (s.ExerciseNo < s.MaxExercise)
        WeiterBtn->setEnabled(false);
    // 4. Idle again: no timer runs, typed keys are answers again.
    s.Idle = true;
    s.TestRunning = false;
    s.Phase = RunPhase::Idle;
    Timer1->SetEnabled(false);
    KeyPreview = true;
    ArbTimer->SetEnabled(false);
    ActWinBox->setEnabled(true);
    ArrangeModeIcons();
    // 5. Every character button plays freely.
    const auto frei = [this](TMButton *b) { FreiClick(b); };
    SetKeyButtonsClick(frei);
    SetAnswerButtonsClick(frei);
}

void TAForm::DestroySpeedPanel() {
    if (!state_.SpeedPanelShown)
        return;
    delete SpeedPanel;
    SpeedPanel = nullptr;
    state_.SpeedPanelShown = false;
    update();
}

void TAForm::StartPresentation() {
    TrainerState &s = state_;
    const int n = static_cast<int>(s.NewChars.size());
    // 1. The buttons of the new characters show which one plays; the user cannot press them.
    for (int i = 1; i <= 5; ++i) {
        TMButton *b = AnswerButtons[i];
        if (!b || !b->isEnabledTo(R1Panel))
            continue;
        b->SetGroupIndex(77);
        b->SetAllowAllUp(false);
        b->SetOnClick({});
        b->Mnemonic = MnemonicOf(s, *b);
    }
    // 2-3. The first character is shown pressed, with its mnemonic.
    for (int i = 2; i <= n && i <= 5; ++i)
        if (AnswerButtons[i])
            AnswerButtons[i]->setEnabled(false);
    R1Panel->show();
    R1Panel->raise();
    if (TMButton *first = AnswerButtons[1]) {
        first->SetDown(true);
        MerkWLabel->setText(Q(DisplayText(first->ShownName, first->Mnemonic, first->Code)));
    }
    s.PlaysLeft = 6;
    s.ItemCount = 1;
    update();
    // 4.
    InstallPhase(RunPhase::Presentation, &TAForm::PresentTimer);
    ArbTimer->SetInterval(100);
    ArbTimer->SetEnabled(true);
}

void TAForm::StartGroups() {
    TrainerState &s = state_;
    // 1. No key can be played while groups are sent.
    KeyPanel->setEnabled(false);
    for (TMButton *key : KeyButtons)
        if (key)
            key->setEnabled(false);
    // 2-4. One flat list of group characters; the procedure signs are never sent in groups.
    s.ItemCount = 5 * s.GroupCount;
    s.Sequence.assign(static_cast<std::size_t>(s.ItemCount), 0);
    s.GroupChars = s.LessonChars;
    if (s.LessonChars.find(U'@') != Text::npos && s.GroupChars.size() >= 2)
        s.GroupChars.resize(s.GroupChars.size() - 2);
    GenerateSequence(s.ItemCount, static_cast<int>(s.GroupChars.size()));
    // 5. No keyboard answers while sending.
    s.ItemPos = 0;
    s.GroupCharPos = 0;
    KeyPreview = false;
    // 6-7.
    ArbTimer->SetEnabled(false);
    InstallPhase(RunPhase::Groups, &TAForm::GroupTimer);
    ArbTimer->SetInterval(1);
    Timer1->SetInterval(1000);
    // 8-9.
    ShowSpeedPanel();
    StartCountdown();
}

void TAForm::StartNewCharDrill() {
    TrainerState &s = state_;
    const int a = static_cast<int>(std::min<std::size_t>(s.NewChars.size(), NewCharsCapacity));
    if (a == 0) {
        EndRun(); // nothing to ask
        return;
    }
    // 1-2. The answer buttons take the answers; no key can be played.
    for (TMButton *key : KeyButtons)
        if (key)
            key->setEnabled(false);
    for (int i = 1; i <= 5; ++i) {
        TMButton *b = AnswerButtons[i];
        if (!b)
            continue;
        if (b->isEnabledTo(R1Panel)) {
            b->SetGroupIndex(0);
            b->SetAllowAllUp(true);
            b->SetDown(false);
            b->Mnemonic = MnemonicOf(s, *b);
        }
        b->SetOnClick([this](TMButton *button) { AnswerClick(button); });
    }
    // 3. Each new character five times.
    s.ErrorCount = 0;
    s.ItemCount = 5 * a;
    s.Sequence.assign(static_cast<std::size_t>(s.ItemCount), 0);
    GenerateSequence(s.ItemCount, a);
    // 4-5.
    BeginDrill(RunPhase::Drill, &TAForm::DrillTimer);
}

void TAForm::StartLessonDrill() {
    TrainerState &s = state_;
    if (s.LessonChars.empty()) {
        EndRun(); // nothing to ask
        return;
    }
    // 1. The on-screen keyboard shows; "Repeat" is offered later.
    BeginRun();
    s.RepeatCount = 0;
    R1Panel->hide();
    RepBtn->setEnabled(false);
    RepBtn->show();
    // 2. Every key answers; the lesson's keys stay enabled as the lesson made them.
    SetKeyButtonsClick([this](TMButton *button) { KeyAnswerClick(button); });
    // 3.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(RepeatDelayMs);
    Timer1->SetOnTimer([this] { RepeatReadyTimer(); });
    // 4-5. Each character of the lesson three times.
    s.ItemCount = 3 * static_cast<int>(s.LessonChars.size());
    s.Sequence.assign(static_cast<std::size_t>(s.ItemCount), 0);
    GenerateSequence(s.ItemCount, static_cast<int>(s.LessonChars.size()));
    s.ErrorCount = 0;
    // 5-6.
    BeginDrill(RunPhase::LessonDrill, &TAForm::LessonDrillTimer);
}

void TAForm::StartCountdown() {
    TrainerState &s = state_;
    if (TimeCB->isChecked()) {
        TimePanel->setText("5");
        TimePanel->show();
        TimePanel->raise();
        s.Phase = RunPhase::Countdown;
        Timer1->SetOnTimer([this] { CountdownTimer(); });
        Timer1->SetEnabled(true);
        return;
    }
    s.IntroLeft = 4;
    const MorseSettings &e = Engine();
    InstallPhase(RunPhase::Calls, &TAForm::IntroTimer);
    ArbTimer->SetInterval(IntroIntervalMs(e.DotLen, e.Spacing));
    ArbTimer->SetEnabled(true);
}

void TAForm::ArbTimerDeactivate() {
    TrainerState &s = state_;
    if (!ArbTimer || !ArbTimer->ActiveOnly())
        return;
    s.PauseTick = static_cast<int32_t>(clock_->GetTickCount());
    s.StartWasEnabled = StartBtn->isEnabled();
    s.TestWasEnabled = TestBtn->isEnabled();
    StartBtn->setEnabled(false);
    TestBtn->setEnabled(false);
}

void TAForm::ArbTimerActivate() {
    TrainerState &s = state_;
    if (!ArbTimer || !ArbTimer->ActiveOnly())
        return;
    s.PauseTick = static_cast<int32_t>(clock_->GetTickCount() - static_cast<uint32_t>(s.PauseTick));
    s.PausedTotal += s.PauseTick;
    StartBtn->setEnabled(s.StartWasEnabled);
    TestBtn->setEnabled(s.TestWasEnabled);
}

} // namespace zorv
