// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers typed on the keyboard: one physical key press gives at most one answer, completed when
// the key is released, and taken like a click on the button of the typed character. The latch
// that holds the press is kept here; the run engine says whether a run or a sound is on, shows the
// held look of a button and takes the answer.
#include <cstdint>
#include <functional>
#include <optional>

#include "content/text.h"
#include "training/run_view.h"
#include "training/trainer_state.h"

namespace zorv {

class TypedKeys {
  public:
    // What the keys need of the run engine.
    class Host {
      public:
        virtual ~Host() = default;
        virtual bool Idle() const = 0;    // no exercise runs: a typed key plays its character
        virtual bool Playing() const = 0; // a sound sounds or is queued: a press is no answer
        // The pressed look of answer button n or key button k.
        virtual void ShowKeyHeld(int answerNo, int keyNo, bool held) = 0;
        // The answer completed by a release, as a click on its button.
        virtual void TypedClick(const CharButton &button) = 0;
    };

    TypedKeys(const TrainerState &course, Host &host) : course_(course), host_(host) {}

    // Keys are the virtual-key codes of the chosen keyboard's layout for the physical key.
    // pressTick: when the key went down, by the key event's own time (none: now).
    void KeyDown(uint16_t key, std::optional<uint32_t> pressTick);
    void KeyPress(char32_t typed);
    void KeyUp(uint16_t key);
    // A key released while typed keys are not taken; the latch opens if it was the latched one.
    void ReleasedUnseen(uint16_t key);
    // Opens the latch without an answer (the window lost focus, or the key went unseen).
    void Release();
    // A counted key is down; no other key counts until it is released.
    bool Latched() const { return latched_; }

    // Whether a key outside the plain ranges stands for a letter of the chosen layout.
    void SetLayoutKeyCheck(std::function<bool(uint16_t)> check) { isLayoutKey_ = std::move(check); }

  private:
    // The button of a typed character: answer button n (exercises 1 and 2) or key button k.
    CharButton TypedButton(int answerNo, int keyNo) const;
    bool LessonKey(int keyNo) const;
    bool CountsAsAnswerKey(uint16_t key) const;

    const TrainerState &course_;
    Host &host_;
    std::function<bool(uint16_t)> isLayoutKey_;

    bool latched_ = false;
    uint16_t pendingKey_ = 0;           // the physical key whose release completes the answer
    std::optional<uint32_t> pressTick_; // when that key was pressed, by its event's time
    uint16_t heldKey_ = 0;              // the key shown pressed
    int32_t keyButtonNo_ = 0;           // the key button the typed key selects (exercise 3)
    int32_t answerButtonNo_ = 0;        // the answer button the typed key selects (exercises 1, 2)
    char32_t typedChar_ = 0;            // the character of the typed key
};

} // namespace zorv
