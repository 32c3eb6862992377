// SPDX-License-Identifier: GPL-3.0-or-later
// Answers typed on the keyboard: one physical key press gives at most one answer, completed when
// the key is released, and taken like a click on the button of the typed character.
#include "content/keyboards.h"
#include "training/answers.h"
#include "training/run_controller.h"

namespace zorv {

// The button of a typed character: answer button n (exercises 1 and 2) or key button k.
CharButton RunController::TypedButton(int answerNo, int keyNo) const {
    CharButton b;
    b.Typed = true;
    char32_t c = 0;
    if (answerNo >= 1 && static_cast<std::size_t>(answerNo) <= course_.NewChars.size()) {
        b.AnswerNo = answerNo;
        c = course_.NewChars[static_cast<std::size_t>(answerNo - 1)];
    } else if (keyNo >= 1 && static_cast<std::size_t>(keyNo) <= course_.KeyboardChars.size()) {
        b.KeyNo = keyNo;
        c = course_.KeyboardChars[static_cast<std::size_t>(keyNo - 1)];
        if (Pos(c, course_.CharOrder) == 0)
            c = 0; // a key outside the course stands for no character
    }
    if (c) {
        b.Char = Text(1, c);
        b.Code = CodeOf(course_, c);
    }
    b.PressTick = run_.PressTick; // the answer counts from the press, not from the release
    return b;
}

// The keys of the lesson are the ones that can be played.
bool RunController::LessonKey(int keyNo) const {
    return keyNo >= 1 && static_cast<std::size_t>(keyNo) <= course_.KeyboardChars.size() &&
           Pos(course_.KeyboardChars[static_cast<std::size_t>(keyNo - 1)], course_.LessonChars) != 0;
}

bool RunController::CountsAsAnswerKey(uint16_t key) {
    return IsAnswerKeyCode(key) || (isLayoutKey_ && isLayoutKey_(key));
}

void RunController::FormKeyDown(uint16_t key, std::optional<uint32_t> pressTick) {
    if (!CountsAsAnswerKey(key))
        return;
    // A key pressed while a sound plays, or while another is held, is not an answer.
    if (run_.KeyLatched || Playing())
        return;
    run_.KeyLatched = true;
    run_.PendingKey = key;
    run_.PressTick = pressTick;
}

void RunController::FormKeyPress(char32_t typed) {
    RunState &s = run_;
    if (s.PendingKey == 0 || s.PendingKey < 48) {
        s.PendingKey = 0;
        return;
    }
    s.HeldKey = s.PendingKey;
    s.PendingKey = 0;
    // An earlier key's button is never answered by this one.
    s.KeyButtonNo = 0;
    s.AnswerButtonNo = 0;
    const Text rowChars = JoinKeyRows(course_.KeyRows);
    const KeySelection selection = SelectKey(s.HeldKey, typed, rowChars, Signs.size());
    s.KeyButtonNo = selection.KeyButtonNo;
    if (!selection.Keypad)
        s.TypedChar = selection.Typed;
    if (s.KeyButtonNo == 0)
        return;
    if (Rule().Typed == AnswerButtons::Answer) {
        // The answer buttons stand for characters: a typed one, or the sign a keypad key stands for
        // by its place, as in exercise 3. The signs have no key of their own on most layouts, and
        // KA and SK none on any, so without the keypad they could not be answered by keys.
        const char32_t c = selection.Keypad ? Signs[static_cast<std::size_t>(s.KeyButtonNo) - rowChars.size() - 1]
                                            : s.TypedChar;
        const int n = Pos(c, course_.NewChars.substr(0, NewCharsCapacity));
        s.AnswerButtonNo = n;
        if (n > 0 && (Idle() || Rule().Answers == AnswerButtons::Answer))
            View().ShowKeyHeld(n, 0, true);
        return;
    }
    if (LessonKey(s.KeyButtonNo))
        View().ShowKeyHeld(0, s.KeyButtonNo, true);
}

void RunController::FormKeyUp(uint16_t key) {
    RunState &s = run_;
    if (key == 0 || !s.KeyLatched)
        return;
    // A counted key that gave no character (no answer to complete) only opens the latch.
    if (key == s.PendingKey) {
        ReleaseKeyLatch();
        return;
    }
    if (key != s.HeldKey || !CountsAsAnswerKey(key))
        return;
    s.KeyLatched = false;
    s.HeldKey = 0;
    const bool answer = s.AnswerButtonNo >= 1 && s.AnswerButtonNo <= static_cast<int>(NewCharsCapacity);
    const bool keyButton = s.KeyButtonNo >= 1 && s.KeyButtonNo <= KeyButtonCount;
    if (Idle()) {
        if (Rule().Typed == AnswerButtons::Answer && answer) {
            View().ShowKeyHeld(s.AnswerButtonNo, 0, false);
            CharClick(TypedButton(s.AnswerButtonNo, 0));
        } else if (Rule().Typed == AnswerButtons::Keys && keyButton) {
            View().ShowKeyHeld(0, s.KeyButtonNo, false);
            if (LessonKey(s.KeyButtonNo))
                CharClick(TypedButton(0, s.KeyButtonNo));
        }
        return;
    }
    if (Rule().Answers == AnswerButtons::Answer && answer) {
        View().ShowKeyHeld(s.AnswerButtonNo, 0, false);
        CharClick(TypedButton(s.AnswerButtonNo, 0));
    } else if (Rule().Answers == AnswerButtons::Keys && keyButton) {
        // A key outside the lesson cannot be clicked, but its answer is checked all the same.
        const int keyNo = s.KeyButtonNo;
        CharClick(TypedButton(0, keyNo));
        View().ShowKeyHeld(0, keyNo, false);
    }
}

// A key released that was not seen as an answer: the next press counts.
void RunController::KeyReleasedUnseen(uint16_t key) {
    if (run_.KeyLatched && key != 0 && (key == run_.HeldKey || key == run_.PendingKey))
        ReleaseKeyLatch();
}

void RunController::ReleaseKeyLatch() {
    RunState &s = run_;
    if (s.AnswerButtonNo >= 1 && s.AnswerButtonNo <= static_cast<int>(NewCharsCapacity))
        View().ShowKeyHeld(s.AnswerButtonNo, 0, false);
    if (s.KeyButtonNo >= 1 && s.KeyButtonNo <= KeyButtonCount)
        View().ShowKeyHeld(0, s.KeyButtonNo, false);
    s.KeyLatched = false;
    s.PendingKey = 0;
    s.HeldKey = 0;
    s.KeyButtonNo = 0;
    s.AnswerButtonNo = 0;
    s.PressTick.reset();
}

} // namespace zorv
