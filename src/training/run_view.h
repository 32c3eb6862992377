// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the run controller tells the windows, and what it tells anyone who listens. The windows show;
// the controller decides. Every call names a moment or a look, never a widget, so the windows can
// be replaced by a recording view in tests.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/text.h"
#include "training/trainer_state.h"

namespace zorv {

// What the window is busy with: its navigation, Start/Stop and Test captions, the icon panel.
enum class Activity {
    Idle,     // nothing runs: the course can be moved, Start starts
    Exercise, // a run of the current exercise: Start stops it
    TestLoop, // the Test signal repeats: Test stops it
};

// The offer of "Repeat" in exercise 3.
enum class RepeatOffer {
    Hidden,  // no lesson drill runs
    Waiting, // shown, not yet offered: the character sounded less than 15 s ago
    Offered, // a click plays the character again
};

// The character buttons of a run: which set takes answers and how the others look.
enum class ButtonPage {
    FreePlay,      // no run: the lesson's keys and the answer buttons play their characters
    Presentation,  // exercise 1: the answer buttons only show which character plays
    AnswerButtons, // exercise 2: the answer buttons take the answers, every key is off
    Keys,          // exercise 3: the key buttons take the answers, the answer page is hidden
    Correcting,    // exercises 2 and 3: the right character is shown; no button takes a click
    NoButtons,     // exercise 4 and the Test loop: the keyboard panel is off
};

// A button of the window, as a click or a typed key hands it over.
struct CharButton {
    int AnswerNo = 0; // 1..5 for an answer button
    int KeyNo = 0;    // 1..50 for a key button
    Text Char;        // the character it stands for
    Text Code;        // its dot-dash code
    bool Typed = false; // a key typed on the keyboard (the keyboard path gates these itself)
    // The tick at which the learner pressed the key or the mouse button, from the input event's
    // own time; none: when it was handled.
    std::optional<uint32_t> PressTick;
};

// One answer of a drill, as the answer record takes it.
struct AnswerEvent {
    int Exercise = 0;
    char32_t Asked = 0;         // the character played
    char32_t Answered = 0;      // the character of the button chosen
    bool Right = false;         // the whole codes agree
    bool FirstTry = true;       // the item was not replayed by "Repeat" before this answer
    uint32_t AskedEndTick = 0;  // the tick at which the asked character's sound ended
    // The answer record's facts of an answer.
    bool Unchecked = false;     // the answer after the third "Repeat", which moves on unchecked
    uint32_t PressTick = 0;     // the tick of the key press or click that gave the answer
    int ReactionMs = 0;         // from the end of the asked sound as heard to that press
};

// How a run ended, once it has ended: the small value a learner record keeps.
struct RunOutcome {
    enum class End {
        Completed, // the run reached its end by itself
        Stopped,   // Stop, or the window closed
    };
    End How = End::Stopped;
    int Lesson = 0;
    int Exercise = 0;
    int Items = 0;      // characters asked or sent
    int Errors = 0;     // wrong answers (exercises 2 and 3), "Repeat" pressed three times counted
    int RealSpeed = 0;  // exercise 4: characters per minute measured, 0 when none
    bool FirstPass = false; // exercise 4 of the newest lesson taken for the first time
    // What the learner can learn from, and the answer record's facts of a run.
    std::vector<std::pair<char32_t, char32_t>> Mistakes; // asked, answered (0: none) of each error
    uint32_t StartTick = 0; // the tick of Start
    int SpeedSet = 0;       // characters per minute set, at Start
    int Spacing = 0;        // character spacing times ten, at Start
    Text Sent;              // exercise 4: the group characters sent, in order
};

// The main window as the controller sees it.
class RunView {
  public:
    virtual ~RunView() = default;
    // Navigation, Start/Stop and Test captions, the icon panel and the mode icons for an activity.
    virtual void ShowActivity(Activity activity) = 0;
    // Whether Start/Stop and Test take a click now (not while the program is away with "Active"
    // checked, not while a finished run's last sound plays out).
    virtual void ShowStartTestAvailable(bool start, bool test) = 0;
    // A sound plays: no character button takes a click, and none changes its look.
    virtual void BlockInput(bool blocked) = 0;
    // Typed keys are answers (the window's key preview).
    virtual void TakeKeys(bool take) = 0;
    // The pressed look of the button of a key held down: answer button n or key button k.
    virtual void ShowKeyHeld(int answerNo, int keyNo, bool held) = 0;
    virtual void ShowButtons(ButtonPage page) = 0;
    // Exercise 1: the new character presented (1-based), shown pressed with its mnemonic.
    virtual void ShowPresented(int answerNo) = 0;
    virtual void ShowRepeat(RepeatOffer offer) = 0;
    // Drill items left; none hides the counter.
    virtual void ShowItemsLeft(int count) = 0;
    virtual void HideItemsLeft() = 0;
    // The big digits: the countdown or the character being corrected; empty hides them.
    virtual void ShowBigText(const Text &text) = 0;
    // The speed panel of exercise 4: made hidden with the nominal speed, shown with the first
    // group character, captioned with the real speed, gone with the run.
    virtual void MakeSpeedPanel(const std::string &caption) = 0;
    virtual void RevealSpeedPanel() = 0;
    virtual void ShowSpeedCaption(const std::string &caption) = 0;
    virtual void DropSpeedPanel() = 0;
    // The speed label turns red while the pauses cannot be kept.
    virtual void ShowTooSlow(bool tooSlow) = 0;
    virtual void ShowWeiter(bool available) = 0;
    virtual void ShowMarked(char32_t c, bool marked) = 0;
    virtual void ShowMarksCleared() = 0;
    virtual void ShowMode(SendMode mode) = 0;
    // The hourglass while a finished run's last sound plays out.
    virtual void ShowBusy(bool busy) = 0;
    // A drill ended with errors; its outcome (the mistakes) is the controller's LastOutcome().
    virtual void ShowErrors() = 0;
    // The end of a drill in words, clean or not, with "Weiter" earned or why it stays locked, on
    // the window's result line; empty clears it as the next run begins.
    virtual void ShowDrillEnd(const Text &text) { (void)text; }
    // A correction: the character asked, and beside it the one answered (empty after "Repeat"
    // pressed three times). Windows that show only the asked one keep the big digits.
    virtual void ShowCorrected(const Text &asked, const Text &answered) {
        (void)answered;
        ShowBigText(asked);
    }
    // The text window with the run's characters; its close comes back as TextWindowClosed.
    virtual void OpenText() = 0;
    // A stopped run gives the answer buttons back the look the exercise gives them.
    virtual void RebuildExercise() = 0;
    // What the eye has just read after a step, for those who do not see it: an answer right or
    // wrong with the right character, the end of a drill with its mistakes, the end of a group run
    // with its real speed, "Weiter" earned. One call for each moment, in the course's language.
    virtual void Announce(const Text &text) = 0;
};

// The text keying window as the controller sees it.
class TextView {
  public:
    virtual ~TextView() = default;
    virtual void ShowText(const Text &text) = 0;
    virtual void ShowRealSpeed(int speed) = 0;
    // The play button's caption: sending or not.
    virtual void ShowSending(bool sending) = 0;
    virtual void ShowPause(bool enabled, bool down) = 0;
    // The group being sent is highlighted from `offset`; none clears every highlight.
    virtual void SelectGroup(std::size_t offset) = 0;
    virtual void ClearSelections() = 0;
    virtual void ShowLine(const Text &line) = 0;
    virtual void ShowTooSlow(bool tooSlow) = 0;
};

} // namespace zorv
