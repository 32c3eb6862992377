// Answers typed on the keyboard: one answer per physical key press, completed on its release and
// handed to the run controller like a click on the button of the typed character.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "content/keyboards.h"
#include "content/recording_name.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "training/answers.h"
#include "training/main_form.h"

namespace zorv {
namespace {

// The pressed look of a button while its key is down.
void ShowPressed(TMButton *b, bool pressed) {
    if (b)
        b->setDown(pressed);
}

} // namespace

void TAForm::keyPressEvent(QKeyEvent *event) {
    // X repeats a held key as release-press pairs; a held key is one press. The Test loop takes
    // no keys, as its disabled key panel takes no clicks.
    if (!KeyPreview || run_->TestRunning() || event->isAutoRepeat()) {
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
    if (KeyPreview && !run_->TestRunning()) {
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
    if (s.KeyLatched || run_->Playing())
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
        if (n > 0 && (run_->Idle() || s.ExerciseNo == 2))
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
    const auto typed = [this](TMButton *button) {
        CharButton b = CharButtonOf(button);
        b.Typed = true;
        run_->CharClick(b);
    };
    if (run_->Idle()) {
        if (s.ExerciseNo <= 2 && answer) {
            ShowPressed(answer, false);
            typed(answer);
        } else if (s.ExerciseNo >= 3 && keyButton) {
            ShowPressed(keyButton, false);
            if (keyButton->isEnabledTo(KeyPanel))
                typed(keyButton);
        }
        return;
    }
    if (s.ExerciseNo == 2 && answer) {
        ShowPressed(answer, false);
        typed(answer);
    } else if (s.ExerciseNo == 3 && keyButton) {
        // A key outside the lesson is disabled, but its answer is checked all the same.
        typed(keyButton);
        ShowPressed(keyButton, false);
    }
}

} // namespace zorv
