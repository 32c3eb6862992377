// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's character buttons: the five answer buttons on the answer page and the fifty
// keys of the on-screen keyboard, and the looks a run gives them. The window keeps the arrays and
// hands over its panels; the buttons are made, placed on the keyboard's rows and given their
// characters here, and the run controller's pages and presses are shown here.
#include <array>
#include <functional>
#include <string>

#include "content/content_folder.h"
#include "content/keyboards.h"
#include "training/run_view.h"
#include "training/trainer_state.h"

class QLabel;
class QWidget;

namespace zorv {

class TMButton;
class TPanel;

class CharButtons {
  public:
    using AnswerButtonArray = std::array<TMButton *, 6>; // 1..5
    using KeyButtonArray = std::array<TMButton *, 50>;   // 0..49

    CharButtons(const TrainerState &course, const ContentFolder &content, AnswerButtonArray &answers,
                KeyButtonArray &keys)
        : course_(course), content_(content), answers_(answers), keys_(keys) {}
    void SetPanels(TPanel *keyPanel, TPanel *answerPage, QLabel *merkWLabel) {
        keyPanel_ = keyPanel, answerPage_ = answerPage, merkWLabel_ = merkWLabel;
    }

    // The buttons, made once at start-up, hidden and disabled; a click goes to `click`.
    void CreateAnswerButtons(int count, const std::function<void(TMButton *)> &click);
    void CreateKeyButtons(const std::function<void(TMButton *)> &click);
    // The keys of the keyboard's rows, placed with their captions and pictures.
    void LayOutKeys();
    // Each key's course character and code.
    void AssignKeys(const std::array<KeyAssignment, KeyButtonCount> &keys);

    // The character a button stands for, as the run controller takes it.
    CharButton Of(const TMButton *button) const;
    // A marked button shows its character in lime.
    static bool IsMarked(const TMButton *button);

    // The answer buttons of the new characters, with their codes, mnemonics and pictures. A missing
    // picture of a procedure sign ends the build at that button and is returned as the file's name.
    std::string BuildAnswerButtons();
    // Only the lesson's keys can be played.
    void ShowLessonKeys();
    // No button takes a click, and none changes its look.
    void Block(bool blocked);
    void Show(ButtonPage page);
    void ShowPresented(int answerNo);
    void ShowKeyHeld(int answerNo, int keyNo, bool held);
    void ShowMarked(char32_t c, bool marked);
    void ShowMarksCleared();

  private:
    void FreeAnswerButtons();
    void NoKeys();

    const TrainerState &course_;
    const ContentFolder &content_;
    AnswerButtonArray &answers_;
    KeyButtonArray &keys_;
    TPanel *keyPanel_ = nullptr;
    TPanel *answerPage_ = nullptr;
    QLabel *merkWLabel_ = nullptr;
};

} // namespace zorv
