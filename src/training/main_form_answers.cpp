// Answers by ear: the keyboard path (one answer per physical key press), free play and marking of
// the character buttons, the drills of exercises 2 and 3 with their correction, and "Repeat".
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "content/keyboards.h"
#include "content/recording_name.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "training/answers.h"
#include "training/main_form.h"

namespace zorv {
namespace {

QString Q(const Text &text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// The pressed look of a button while its key is down.
void ShowPressed(TMButton *b, bool pressed) {
    if (b)
        b->setDown(pressed);
}

// The answer button of the character asked now in exercise 2 (Sequence holds button numbers).
TMButton *AskedButton(const std::array<TMButton *, 6> &buttons, const TrainerState &s) {
    const auto pos = static_cast<std::size_t>(s.ItemPos);
    const int32_t no = pos < s.Sequence.size() ? s.Sequence[pos] : 0;
    return no >= 1 && no <= 5 ? buttons[static_cast<std::size_t>(no)] : nullptr;
}

} // namespace

void TAForm::keyPressEvent(QKeyEvent *event) {
    // X repeats a held key as release-press pairs; a held key is one press. The Test loop takes
    // no keys, as its disabled key panel takes no clicks.
    if (!KeyPreview || state_.TestRunning || event->isAutoRepeat()) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const TranslatedKey key = ResolveTypedKey(*event);
    FormKeyDown(key.virtualKey);
    if (key.character != 0)
        FormKeyPress(key.character);
}

void TAForm::keyReleaseEvent(QKeyEvent *event) {
    if (event->isAutoRepeat()) {
        QMainWindow::keyReleaseEvent(event);
        return;
    }
    const uint16_t key = ResolveTypedKey(*event).virtualKey;
    if (KeyPreview && !state_.TestRunning) {
        FormKeyUp(key);
        return;
    }
    // No answer is taken now, but the key that was latched is up: the next press counts.
    if (state_.KeyLatched && key != 0 && (key == state_.HeldKey || key == state_.PendingKey))
        ReleaseKeyLatch();
}

bool TAForm::event(QEvent *event) {
    // A key held while the window loses focus is released elsewhere, or never.
    if (event->type() == QEvent::WindowDeactivate)
        ReleaseKeyLatch();
    return QMainWindow::event(event);
}

void TAForm::ReleaseKeyLatch() {
    TrainerState &s = state_;
    if (s.AnswerButtonNo >= 1 && s.AnswerButtonNo <= 5)
        ShowPressed(AnswerButtons[static_cast<std::size_t>(s.AnswerButtonNo)], false);
    if (s.KeyButtonNo >= 1 && s.KeyButtonNo <= KeyButtonCount)
        ShowPressed(KeyButtons[static_cast<std::size_t>(s.KeyButtonNo - 1)], false);
    s.KeyLatched = false;
    s.PendingKey = 0;
    s.HeldKey = 0;
    s.KeyButtonNo = 0;
    s.AnswerButtonNo = 0;
}

bool TAForm::IsLayoutKey(uint16_t key) {
    TrainerState &s = state_;
    // A layout switched away from the chosen one is switched back; this key is lost.
    if (layouts_->ActiveLayoutName() != s.WantedLayoutId) {
        layouts_->LoadAndActivate(s.WantedLayoutId);
        return false;
    }
    return IsLayoutLetterKey(s.KeyboardNo, key);
}

void TAForm::FormKeyDown(uint16_t key) {
    TrainerState &s = state_;
    if (!(IsAnswerKeyCode(key) || IsLayoutKey(key)))
        return;
    // A key pressed while a sound plays, or while another is held, is not an answer.
    if (s.KeyLatched || s.Playing)
        return;
    s.KeyLatched = true;
    s.PendingKey = key;
}

void TAForm::FormKeyPress(char32_t typed) {
    TrainerState &s = state_;
    if (s.PendingKey == 0 || s.PendingKey < 48) {
        s.PendingKey = 0;
        return;
    }
    s.HeldKey = s.PendingKey;
    s.PendingKey = 0;
    // An earlier key's button is never answered by this one.
    s.KeyButtonNo = 0;
    s.AnswerButtonNo = 0;
    const KeySelection selection = SelectKey(s.HeldKey, typed, JoinKeyRows(s.KeyRows), Signs.size());
    s.KeyButtonNo = selection.KeyButtonNo;
    if (!selection.Keypad)
        s.TypedChar = selection.Typed;
    if (s.KeyButtonNo == 0)
        return;
    if (s.ExerciseNo <= 2) {
        // The answer buttons stand for typed characters; a keypad sign selects none of them.
        if (selection.Keypad)
            return;
        const int n = Pos(s.TypedChar, s.NewChars.substr(0, NewCharsCapacity));
        s.AnswerButtonNo = n;
        if (n > 0 && (s.Idle || s.ExerciseNo == 2))
            ShowPressed(AnswerButtons[static_cast<std::size_t>(n)], true);
        return;
    }
    TMButton *key = KeyButtons[static_cast<std::size_t>(s.KeyButtonNo - 1)];
    if (key->isEnabledTo(KeyPanel))
        ShowPressed(key, true);
}

void TAForm::FormKeyUp(uint16_t key) {
    TrainerState &s = state_;
    if (key == 0 || !s.KeyLatched)
        return;
    // A counted key that gave no character (no answer to complete) only opens the latch.
    if (key == s.PendingKey) {
        ReleaseKeyLatch();
        return;
    }
    if (key != s.HeldKey || !(IsAnswerKeyCode(key) || IsLayoutKey(key)))
        return;
    s.KeyLatched = false;
    s.HeldKey = 0;
    TMButton *answer = s.AnswerButtonNo >= 1 && s.AnswerButtonNo <= 5
                           ? AnswerButtons[static_cast<std::size_t>(s.AnswerButtonNo)]
                           : nullptr;
    TMButton *keyButton = s.KeyButtonNo >= 1 && s.KeyButtonNo <= KeyButtonCount
                              ? KeyButtons[static_cast<std::size_t>(s.KeyButtonNo - 1)]
                              : nullptr;
    if (s.Idle) {
        if (s.ExerciseNo <= 2 && answer) {
            ShowPressed(answer, false);
            FreiClick(answer);
        } else if (s.ExerciseNo >= 3 && keyButton) {
            ShowPressed(keyButton, false);
            if (keyButton->isEnabledTo(KeyPanel))
                FreiClick(keyButton);
        }
        return;
    }
    if (s.ExerciseNo == 2 && answer) {
        ShowPressed(answer, false);
        AnswerClick(answer);
    } else if (s.ExerciseNo == 3 && keyButton) {
        // A key outside the lesson is disabled, but its answer is checked all the same.
        KeyAnswerClick(keyButton);
        ShowPressed(keyButton, false);
    }
}

void TAForm::FreiClick(TMButton *button) {
    TrainerState &s = state_;
    if (!button)
        return;
    // 1. With exercise 4 selected, "x 2" and "Only" pick their characters by marking them.
    if ((DoopRB->isChecked() || OnlyRB->isChecked()) && s.ExerciseNo == 4 && !s.FirstPass) {
        const bool marked = !IsMarked(button);
        button->SetFontColor(marked ? QColor(0, 255, 0) : QColor(Qt::red));
        const int p = button->Char.empty() ? 0 : Pos(button->Char[0], s.Alphabet);
        if (p >= 1 && p <= static_cast<int>(AlphabetCapacity))
            s.MarkedChars[static_cast<std::size_t>(p)] = marked;
    }
    // 2. The code, then its recording.
    if (!s.Playing) {
        s.SpeakAfter = true;
        s.WaveFileName = RecordingFileName(button->Char);
        PlayPattern(button->Code);
    }
}

void TAForm::DrillTimer() {
    TrainerState &s = state_;
    ArbTimer->SetEnabled(false);
    TMButton *asked = AskedButton(AnswerButtons, s);
    if (!asked)
        return;
    // The drill plays the code alone: a recording would give the answer away.
    s.SpeakAfter = false;
    PlayPattern(asked->Code, TimedTick(*ArbTimer));
}

void TAForm::AnswerClick(TMButton *button) {
    TrainerState &s = state_;
    KeyPreview = false;
    const TMButton *asked = AskedButton(AnswerButtons, s);
    if (!s.Correcting && button && asked && !SameCode(button->Code, asked->Code)) {
        ++s.ErrorCount;
        s.Correcting = true;
        ShowCorrection(s.Sequence[static_cast<std::size_t>(s.ItemPos)]);
        return;
    }
    if (NextDrillItem(RunPhase::Drill, &TAForm::DrillTimer))
        return;
    RestoreKeyButtons();
    EndRun();
    EndDrill(s.ExerciseNo == s.MaxExercise && s.LessonNo == s.MaxLesson);
}

void TAForm::LessonDrillTimer() {
    TrainerState &s = state_;
    ArbTimer->SetEnabled(false);
    // CurrentCode := the code of the character asked, rendered for playing.
    PrepareNext();
    s.SpeakAfter = false;
    if (!s.CurrentCode.empty())
        PlayPattern({}, TimedTick(*ArbTimer));
}

void TAForm::KeyAnswerClick(TMButton *button) {
    TrainerState &s = state_;
    RepBtn->setEnabled(false);
    Timer1->SetEnabled(false);
    if (!s.Correcting && button && !SameCode(button->Code, s.CurrentCode)) {
        ++s.ErrorCount;
        s.Correcting = true;
        ShowCorrection(s.ItemPos);
        return;
    }
    if (NextDrillItem(RunPhase::LessonDrill, &TAForm::LessonDrillTimer))
        return;
    // The end of the run: "Weiter" in the newest lesson, whichever exercise was reached there.
    EndRun();
    EndDrill(s.LessonNo == s.MaxLesson);
    KeyPreview = true;
    RepBtn->hide();
    Timer1->SetEnabled(false);
    Timer1->SetOnTimer({});
}

void TAForm::BeginDrill(RunPhase phase, void (TAForm::*tick)()) {
    TrainerState &s = state_;
    ZPanel->setText(QString::number(s.ItemCount));
    ZPanel->show();
    s.ItemPos = 0;
    // The first character a second after Start, whatever the phase before left.
    InstallPhase(phase, tick);
    ArbTimer->SetInterval(FirstDrillDelayMs);
    ArbTimer->SetEnabled(true);
}

bool TAForm::NextDrillItem(RunPhase phase, void (TAForm::*tick)()) {
    TrainerState &s = state_;
    s.Correcting = false;
    ++s.ItemPos;
    if (s.ItemPos >= s.ItemCount)
        return false;
    InstallPhase(phase, tick);
    ArbTimer->SetInterval(NextItemDelayMs);
    ArbTimer->SetEnabled(true);
    ZPanel->setText(QString::number(s.ItemCount - s.ItemPos));
    return true;
}

void TAForm::RestoreKeyButtons() {
    for (std::size_t i = 0; i < KeyButtons.size(); ++i)
        if (KeyButtons[i])
            KeyButtons[i]->setEnabled(state_.KeyEnabledSave[i]);
}

void TAForm::EndDrill(bool weiterDue) {
    TrainerState &s = state_;
    s.Sequence.clear();
    if (s.ErrorCount == 0) {
        if (weiterDue)
            WeiterBtn->setEnabled(true);
        return;
    }
    ShowMessage(Q(s.MessageTexts[1]) + "\n" + Q(s.MessageTexts[3]), this);
}

void TAForm::RepBtnClick(QObject *) {
    TrainerState &s = state_;
    // The same character again after the interval in force.
    InstallPhase(RunPhase::LessonDrill, &TAForm::LessonDrillTimer);
    ArbTimer->SetEnabled(true);
    ++s.RepeatCount;
    if (s.RepeatCount == RepeatsCounted) {
        ++s.ErrorCount;
        s.Correcting = true; // the answer to this character is not checked
    }
    RepBtn->setEnabled(false);
}

void TAForm::RepeatReadyTimer() {
    Timer1->SetEnabled(false);
    RepBtn->show();
    RepBtn->setEnabled(true);
}

void TAForm::ShowCorrection(int index) {
    TrainerState &s = state_;
    s.CorrectionPlaysLeft = CorrectionPlays;
    KeyPreview = false;
    char32_t c = 0;
    if (s.ExerciseNo == 2) {
        R1Panel->setEnabled(false);
        if (index >= 1 && index <= 5 && AnswerButtons[static_cast<std::size_t>(index)] &&
            !AnswerButtons[static_cast<std::size_t>(index)]->Char.empty())
            c = AnswerButtons[static_cast<std::size_t>(index)]->Char[0];
    } else {
        for (TMButton *key : KeyButtons)
            if (key)
                key->setEnabled(false);
        const auto pos = static_cast<std::size_t>(index);
        const int32_t coursePos = pos < s.Sequence.size() ? s.Sequence[pos] : 0;
        if (coursePos >= 1 && static_cast<std::size_t>(coursePos) <= s.CharOrder.size())
            c = s.CharOrder[static_cast<std::size_t>(coursePos - 1)];
    }
    const Text text = c ? CorrectionText(c) : Text{};
    TimePanel->setText(Q(text));
    s.WaveFileName = RecordingFileName(text);
    TimePanel->show();
    TimePanel->raise(); // over the answer page of exercise 2
    InstallPhase(RunPhase::Correction, &TAForm::CorrectionTimer);
    ArbTimer->SetInterval(CorrectionStepMs);
    ArbTimer->SetEnabled(true);
}

void TAForm::CorrectionTimer() {
    TrainerState &s = state_;
    ArbTimer->SetEnabled(false);
    --s.CorrectionPlaysLeft;
    if (s.CorrectionPlaysLeft > 0) {
        // Each replay is followed by the recording of the character shown.
        s.SpeakAfter = true;
        const TMButton *asked = AskedButton(AnswerButtons, s);
        const Text code = s.ExerciseNo == 2 ? (asked ? asked->Code : Text{}) : s.CurrentCode;
        if (!code.empty())
            PlayPattern(code, TimedTick(*ArbTimer));
        return;
    }
    TimePanel->hide();
    if (s.ExerciseNo == 2) {
        R1Panel->setEnabled(true);
        InstallPhase(RunPhase::Drill, &TAForm::DrillTimer);
        AnswerClick(Internal);
        return;
    }
    RestoreKeyButtons();
    InstallPhase(RunPhase::LessonDrill, &TAForm::LessonDrillTimer);
    KeyAnswerClick(Internal);
}

} // namespace zorv
