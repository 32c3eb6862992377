// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/typed_keys.h"

#include "content/keyboards.h"
#include "training/answers.h"
#include "training/exercise_rules.h"

namespace zorv {

CharButton TypedKeys::TypedButton(int answerNo, int keyNo) const {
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
    b.PressTick = pressTick_; // the answer counts from the press, not from the release
    return b;
}

// The keys of the lesson are the ones that can be played.
bool TypedKeys::LessonKey(int keyNo) const {
    return keyNo >= 1 && static_cast<std::size_t>(keyNo) <= course_.KeyboardChars.size() &&
           Pos(course_.KeyboardChars[static_cast<std::size_t>(keyNo - 1)], course_.LessonChars) != 0;
}

bool TypedKeys::CountsAsAnswerKey(uint16_t key) const {
    return IsAnswerKeyCode(key) || (isLayoutKey_ && isLayoutKey_(key));
}

void TypedKeys::KeyDown(uint16_t key, std::optional<uint32_t> pressTick) {
    if (!CountsAsAnswerKey(key))
        return;
    // A key pressed while a sound plays, or while another is held, is not an answer.
    if (latched_ || host_.Playing())
        return;
    latched_ = true;
    pendingKey_ = key;
    pressTick_ = pressTick;
}

void TypedKeys::KeyPress(char32_t typed) {
    if (pendingKey_ == 0 || pendingKey_ < 48) {
        pendingKey_ = 0;
        return;
    }
    heldKey_ = pendingKey_;
    pendingKey_ = 0;
    // An earlier key's button is never answered by this one.
    keyButtonNo_ = 0;
    answerButtonNo_ = 0;
    const Text rowChars = JoinKeyRows(course_.KeyRows);
    const KeySelection selection = SelectKey(heldKey_, typed, rowChars, Signs.size());
    keyButtonNo_ = selection.KeyButtonNo;
    if (!selection.Keypad)
        typedChar_ = selection.Typed;
    if (keyButtonNo_ == 0)
        return;
    const ExerciseRule &rule = RuleOf(course_.ExerciseNo);
    if (rule.Typed == AnswerButtons::Answer) {
        // The answer buttons stand for characters: a typed one, or the sign a keypad key stands for
        // by its place, as in exercise 3. The signs have no key of their own on most layouts, and
        // KA and SK none on any, so without the keypad they could not be answered by keys.
        const char32_t c = selection.Keypad ? Signs[static_cast<std::size_t>(keyButtonNo_) - rowChars.size() - 1]
                                            : typedChar_;
        const int n = Pos(c, course_.NewChars.substr(0, NewCharsCapacity));
        answerButtonNo_ = n;
        if (n > 0 && (host_.Idle() || rule.Answers == AnswerButtons::Answer))
            host_.ShowKeyHeld(n, 0, true);
        return;
    }
    if (LessonKey(keyButtonNo_))
        host_.ShowKeyHeld(0, keyButtonNo_, true);
}

void TypedKeys::KeyUp(uint16_t key) {
    if (key == 0 || !latched_)
        return;
    // A counted key that gave no character (no answer to complete) only opens the latch.
    if (key == pendingKey_) {
        Release();
        return;
    }
    if (key != heldKey_ || !CountsAsAnswerKey(key))
        return;
    latched_ = false;
    heldKey_ = 0;
    const bool answer = answerButtonNo_ >= 1 && answerButtonNo_ <= static_cast<int>(NewCharsCapacity);
    const bool keyButton = keyButtonNo_ >= 1 && keyButtonNo_ <= KeyButtonCount;
    const ExerciseRule &rule = RuleOf(course_.ExerciseNo);
    if (host_.Idle()) {
        if (rule.Typed == AnswerButtons::Answer && answer) {
            host_.ShowKeyHeld(answerButtonNo_, 0, false);
            host_.TypedClick(TypedButton(answerButtonNo_, 0));
        } else if (rule.Typed == AnswerButtons::Keys && keyButton) {
            host_.ShowKeyHeld(0, keyButtonNo_, false);
            if (LessonKey(keyButtonNo_))
                host_.TypedClick(TypedButton(0, keyButtonNo_));
        }
        return;
    }
    if (rule.Answers == AnswerButtons::Answer && answer) {
        host_.ShowKeyHeld(answerButtonNo_, 0, false);
        host_.TypedClick(TypedButton(answerButtonNo_, 0));
    } else if (rule.Answers == AnswerButtons::Keys && keyButton) {
        // A key outside the lesson cannot be clicked, but its answer is checked all the same.
        const int keyNo = keyButtonNo_;
        host_.TypedClick(TypedButton(0, keyNo));
        host_.ShowKeyHeld(0, keyNo, false);
    }
}

// A key released that was not seen as an answer: the next press counts.
void TypedKeys::ReleasedUnseen(uint16_t key) {
    if (latched_ && key != 0 && (key == heldKey_ || key == pendingKey_))
        Release();
}

void TypedKeys::Release() {
    if (answerButtonNo_ >= 1 && answerButtonNo_ <= static_cast<int>(NewCharsCapacity))
        host_.ShowKeyHeld(answerButtonNo_, 0, false);
    if (keyButtonNo_ >= 1 && keyButtonNo_ <= KeyButtonCount)
        host_.ShowKeyHeld(0, keyButtonNo_, false);
    latched_ = false;
    pendingKey_ = 0;
    heldKey_ = 0;
    keyButtonNo_ = 0;
    answerButtonNo_ = 0;
    pressTick_.reset();
}

} // namespace zorv
