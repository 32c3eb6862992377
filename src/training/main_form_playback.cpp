// Playback sequencing: every sound of a run is started here, and the end of each buffer decides
// what comes next. Nothing waits: a step starts a sound or arms the phase timer and returns.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>

#include "content/mnemonic_words.h"
#include "content/recording_name.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "training/main_form.h"

namespace zorv {
namespace {

QString Q(const Text &text) { return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

void TAForm::SetSpeedLabelColor(QLabel *label, const QColor &color) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, color);
    label->setPalette(p);
}

uint32_t TAForm::TimedTick(const PhaseTimer &timer) const {
    return timer.InTick() ? static_cast<uint32_t>(timer.DueMs()) : clock_->GetTickCount();
}

void TAForm::PlayPattern(std::u32string_view pattern, std::optional<uint32_t> startTick) {
    TrainerState &s = state_;
    MorseSettings &e = Engine();
    // No button can be clicked while a sound plays.
    KeyPanel->setEnabled(false);
    if (s.Playing)
        return;
    e.WaveOpen = TMorse::OpenForTones(*waveBridge_);
    if (!e.WaveOpen)
        return;
    if (!pattern.empty())
        TMorse::MakePattern(pattern);
    soundTick_ = startTick.value_or(clock_->GetTickCount());
    if (TMorse::PrepareTones())
        s.Playing = TMorse::WriteOut();
}

void TAForm::PlayRecording() {
    TrainerState &s = state_;
    MorseSettings &e = Engine();
    s.SpeakAfter = false;
    if (s.Playing)
        return;
    e.WaveOpen = TMorse::OpenForWav(*waveBridge_);
    if (!e.WaveOpen) {
        // The chain goes on without the recording.
        WaveDone();
        return;
    }
    soundTick_ = clock_->GetTickCount();
    if (TMorse::PrepareWav())
        s.Playing = TMorse::WriteOut();
}

void TAForm::WaveDone() {
    TrainerState &s = state_;
    MorseSettings &e = Engine();
    // 1. Every buffer plays on a freshly opened channel, closed here.
    s.Playing = false;
    e.WaveOpen = TMorse::StopAndClose();
    if (shutDown_)
        return;

    // 2. A recording follows its own pattern only: the flag never outlives the end of that buffer.
    if (s.SpeakAfter) {
        s.SpeakAfter = false;
        if (MerkCheckBox->isChecked()) {
            const std::optional<std::filesystem::path> file =
                s.WaveFileName.empty() ? std::nullopt : content_.Find(s.WaveFileName);
            if (file && TMorse::LoadWav(file->string())) {
                PlayRecording();
                return;
            }
        }
    }

    // 3.
    KeyPanel->setEnabled(true);

    // 4. What comes next.
    if (s.TextPlaying) {
        s.TextPlaying = false;
        if (textSendDone_)
            textSendDone_(PauseAfter(clock_->GetTickCount(), s.PlayStartTick, s.PatternTime, s.GapUnits, e.DotLen,
                                     e.Spacing));
        return;
    }
    if (s.TestRunning) {
        ArbTimer->SetEnabled(true);
        return;
    }
    if (s.Idle)
        return;
    switch (s.ExerciseNo) {
    case 1:
        NextPresentation();
        break;
    case 2:
    case 3:
        if (s.CorrectionPlaysLeft > 0) {
            ArbTimer->SetEnabled(true);
            break;
        }
        // The character has sounded: an answer is awaited.
        KeyPreview = true;
        ArbTimer->SetEnabled(false);
        s.Phase = RunPhase::AwaitAnswer;
        if (s.ExerciseNo == 3)
            Timer1->SetEnabled(true);
        break;
    case 4: {
        const ScheduledPause pause =
            PauseAfter(clock_->GetTickCount(), s.PlayStartTick, s.PatternTime, s.GapUnits, e.DotLen, e.Spacing);
        ArbTimer->SetInterval(pause.IntervalMs);
        ArbTimer->EnableFrom(pause.ComputedAt); // the code in between adds nothing to the gap
        SetSpeedLabelColor(SpeedLB, pause.TooSlow ? Qt::red : Qt::blue);
        // The real speed, after every character but the last of the block.
        if (s.ItemPos > 0 && s.ItemPos < s.ItemCount) {
            if (std::optional<int32_t> speed =
                    RealSpeedOf(s.ItemPos, clock_->GetTickCount(), static_cast<uint32_t>(s.RunStartTick),
                                static_cast<uint32_t>(s.PausedTotal)))
                s.RealSpeed = *speed;
            if (s.GroupCharPos == 0 && s.SpeedPanelShown)
                SpeedPanel->setText(QString::fromStdString(RealSpeedCaption(s.RealSpeed)));
        }
        break;
    }
    default:
        break;
    }
}

void TAForm::PrepareNext() {
    TrainerState &s = state_;
    const auto pos = static_cast<std::size_t>(s.ItemPos);
    s.CurrentCode.clear();
    // A position outside the sequence or the order renders nothing rather than reading past them.
    if (pos < s.Sequence.size()) {
        const int32_t coursePos = s.Sequence[pos];
        if (coursePos >= 1 && static_cast<std::size_t>(coursePos) <= s.CharOrder.size()) {
            const int p = Pos(s.CharOrder[static_cast<std::size_t>(coursePos - 1)], s.Alphabet);
            if (p >= 1 && p <= static_cast<int>(AlphabetCapacity))
                s.CurrentCode = Cut(s.MorseCodes[p], CodeCapacity);
        }
    }
    s.NextPatternTime = TMorse::MakePattern(s.CurrentCode);
}

void TAForm::NextPresentation() {
    ArbTimer->SetInterval(state_.PlaysLeft != 0 ? 500 : 1500);
    ArbTimer->SetEnabled(true);
}

void TAForm::PresentTimer() {
    TrainerState &s = state_;
    const int n = static_cast<int>(std::min<std::size_t>(s.NewChars.size(), 5));
    ArbTimer->SetEnabled(false);
    --s.PlaysLeft;
    const auto play = [this, &s] {
        TMButton *b = AnswerButtons[static_cast<std::size_t>(s.ItemCount)];
        s.SpeakAfter = true;
        s.WaveFileName = RecordingFileName(b->Char);
        PlayPattern(b->Code, TimedTick(*ArbTimer));
    };
    if (s.PlaysLeft >= 0 && s.ItemCount >= 1 && s.ItemCount <= n) {
        play();
        return;
    }
    ++s.ItemCount;
    if (s.ItemCount <= n) {
        s.PlaysLeft = 6;
        for (int i = 1; i <= n; ++i) {
            TMButton *b = AnswerButtons[static_cast<std::size_t>(i)];
            b->setEnabled(i == s.ItemCount);
            if (i == s.ItemCount) {
                b->SetDown(true);
                MerkWLabel->setText(Q(DisplayText(b->ShownName, b->Mnemonic, b->Code)));
            }
        }
        play();
        return;
    }
    // The presentation is over: the buttons play freely.
    for (int i = 1; i <= n; ++i) {
        TMButton *b = AnswerButtons[static_cast<std::size_t>(i)];
        b->setEnabled(true);
        b->SetDown(false);
        b->SetGroupIndex(0);
        b->SetAllowAllUp(true);
        b->SetOnClick([this](TMButton *button) { FreiClick(button); });
    }
    if (s.ExerciseNo == s.MaxExercise && s.LessonNo == s.MaxLesson)
        WeiterBtn->setEnabled(true);
    EndRun();
}

void TAForm::CountdownTimer() {
    TrainerState &s = state_;
    const int n = TimePanel->text().toInt();
    if (n - 1 > 0) {
        TimePanel->setText(QString::number(n - 1));
        return;
    }
    TimePanel->hide();
    Timer1->SetEnabled(false);
    s.GapUnits = 6;
    InstallPhase(RunPhase::Groups, &TAForm::GroupTimer);
    PrepareNext();
    ArbTimer->SetEnabled(true);
}

void TAForm::IntroTimer() {
    TrainerState &s = state_;
    ArbTimer->SetEnabled(false);
    const uint32_t start = TimedTick(*ArbTimer);
    if (s.IntroLeft >= 2 && s.IntroLeft <= 4) {
        s.PatternTime = TMorse::MakePattern(U"...-");
        s.GapUnits = 2;
        s.PlayStartTick = static_cast<uint16_t>(start);
        PlayPattern({}, start);
    } else if (s.IntroLeft == 1) {
        s.PatternTime = TMorse::MakePattern(U"-...-");
        s.PlayStartTick = static_cast<uint16_t>(start);
        PlayPattern({}, start);
        s.GapUnits = 6;
        InstallPhase(RunPhase::Groups, &TAForm::GroupTimer);
        PrepareNext();
    }
    --s.IntroLeft;
}

void TAForm::GroupTimer() {
    TrainerState &s = state_;
    ArbTimer->SetEnabled(false);
    if (s.ItemPos < s.ItemCount) {
        const uint32_t start = TimedTick(*ArbTimer);
        if (s.ItemPos == 0) {
            if (s.SpeedPanelShown)
                SpeedPanel->show();
            s.RunStartTick = static_cast<int32_t>(start);
            s.PauseTick = 0;
            s.PausedTotal = 0;
        }
        s.PlayStartTick = static_cast<uint16_t>(start);
        PlayPattern({}, start);
        s.PatternTime = s.NextPatternTime;
        ++s.ItemPos;
        if (s.ItemPos < s.ItemCount)
            PrepareNext();
        ++s.GroupCharPos;
        if (s.GroupCharPos == 5) {
            s.GapUnits = 6;
            s.GroupCharPos = 0;
        } else {
            s.GapUnits = 2;
        }
        return;
    }

    // The block is complete.
    Timer1->SetEnabled(false);
    if (GroupLabel->text() == "==") {
        // Endless: a new block follows at once, its real speed measured afresh.
        GenerateSequence(s.ItemCount, static_cast<int>(s.GroupChars.size()));
        s.ItemPos = 0;
        s.GroupCharPos = 0;
        PrepareNext();
        ArbTimer->SetInterval(1);
        ArbTimer->SetEnabled(true);
        return;
    }
    if (!TimeCB->isChecked()) {
        s.GroupCharPos = 1; // no speed caption after the end call
        PlayPattern(U"...-.-", TimedTick(*ArbTimer));
    }
    // The last buffer plays out; no tick of the phase timer runs meanwhile.
    s.Phase = RunPhase::EndWait;
    QPointer<TAForm> self(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clock_->WaitProcessingMessages(
        static_cast<uint32_t>(static_cast<int64_t>(std::max(Engine().WaveLen, 0)) * 1000 / ToneRate));
    QApplication::restoreOverrideCursor();
    if (!self || shutDown_)
        return; // the window was closed during the wait
    EndRun();
    KeyPanel->setEnabled(true);
    if (memForm_)
        memForm_->exec();
    if (!self || shutDown_)
        return;
    DestroySpeedPanel();
    for (std::size_t i = 0; i < KeyButtons.size(); ++i)
        if (KeyButtons[i])
            KeyButtons[i]->setEnabled(s.KeyEnabledSave[i]);
    if (s.LessonNo == s.MaxLesson) {
        if (!s.FirstPass)
            WeiterBtn->setEnabled(true);
        else
            s.FirstPass = false;
    }
    s.Sequence.clear();
}

void TAForm::TestTimer() {
    const MorseSettings &e = Engine();
    ArbTimer->SetEnabled(false);
    PlayPattern({}, TimedTick(*ArbTimer));
    // The next repetition is rendered now, with the settings of this moment.
    TMorse::MakePattern(U"...-");
    ArbTimer->SetInterval(TestIntervalMs(e.DotLen, e.Spacing, TestTrimMs));
}

} // namespace zorv
