// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trainer's state: one instance, owned by the main window and reached by reference from the
// run controller and the text window; the state of the run in progress (RunState) belongs to the
// run controller. Widths follow the variables' meanings: 8-bit course position, 16-bit tick
// fragments and key codes, 32-bit counters.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/access_texts.h"
#include "content/character_tables.h"
#include "content/settings_file.h"
#include "content/text.h"

namespace zorv {

// The built-in characters and the capacities of the tables come from the character tables.
using content::AlphabetCapacity;
using content::CodeCapacity;
using content::DigitCodes;
using content::Digits;
using content::KeyRowCapacity;
using content::MnemonicCapacity;
using content::SignCodes;
using content::Signs;
inline constexpr std::size_t NewCharsCapacity = 5;
inline constexpr int32_t MaxSpeed = 200;
inline constexpr int32_t TestTrimMs = 21;
inline constexpr int32_t EndlessGroups = 51; // the group count shown as "==": runs until Stop

// Where the run engine stands. The run controller dispatches every tick and every end of a buffer
// on it; whether a run, the Test loop or the text window's sending is on is read from it.
enum class RunPhase {
    Idle,         // nothing runs: the timers are off
    Presentation, // exercise 1: PresentTimer plays the new characters
    Drill,        // exercise 2: DrillTimer plays the next new character
    LessonDrill,  // exercise 3: LessonDrillTimer plays the next character of the lesson
    AwaitAnswer,  // exercises 2 and 3: the character has sounded, the timer is off
    Correction,   // exercises 2 and 3: CorrectionTimer replays the right character
    Countdown,    // exercise 4: Timer1 counts 5..1 before the groups
    Calls,        // exercise 4: IntroTimer sends the calls before the groups
    Groups,       // exercise 4: GroupTimer sends the next group character
    EndWait,      // exercise 4: the last buffer plays out before the run ends
    TestLoop,     // TestTimer repeats the Test signal
    TextSending,  // the text window keys the last run's characters again (MemTimerTimer)
};
const char *RunPhaseName(RunPhase phase);
// The dot-dash code of a character in the current alphabet, empty when it has none.
struct TrainerState;
Text CodeOf(const TrainerState &state, char32_t c);

// The phases of an exercise run, from Start to its end (the Test loop and the text window are none).
bool IsExercisePhase(RunPhase phase);

// What exercise-4 runs draw: every character of the lesson, marked ones twice in a row, or only the
// marked ones ("Normal", "x 2", "Only"); "Weakest" draws the lesson's characters of exercises 3
// and 4 by the learner's latest results (weak_draw.h); "Due today" asks the characters due for
// review first, then draws as "Weakest".
enum class SendMode { Normal, Double, Only, Weakest, DueToday };

// The state of the run in progress, owned by the run controller (run_controller.h). The names are
// those of the program's design, so the rules read the same here as there.
struct RunState {
    // Exercise run.
    std::vector<int32_t> Sequence;   // the drill order of the run (answer-button numbers or course positions)
    int32_t ItemCount = 0;           // drill items of the run; the 1-based new character in exercise 1
    int32_t ItemPos = 0;             // items already played or answered
    int32_t PlaysLeft = 0;           // plays left of the presented character (exercise 1)
    int32_t GroupCharPos = 0;        // position inside the current group of five
    int32_t ErrorCount = 0;          // wrong answers in this run
    int32_t RepeatCount = 0;         // "Repeat" presses in this run
    bool Correcting = false;         // the next answer advances without being checked
    int32_t CorrectionPlaysLeft = 0; // replays left of a correction
    bool DoubleOn = false;           // "x 2" applies to this exercise-4 run
    // characters marked (lime) for "x 2" and "Only", by alphabet position
    std::array<bool, AlphabetCapacity + 1> MarkedChars{};
    Text GroupChars;       // the characters exercise 4 sends: LessonChars without <ka> and <sk>
    Text OnlyChars;        // the marked characters an "Only" run draws from
    int32_t IntroLeft = 0; // calls left before the groups
    int32_t Countdown = 0; // the number the countdown shows

    // Playback and timing.
    bool SpeakAfter = false;     // the recording WaveFileName follows the playing pattern
    std::string WaveFileName;    // the recording due after the pattern
    Text CurrentCode;            // the code of the character rendered ahead
    int32_t PatternTime = 0;     // milliseconds of the playing character, its closing dot included
    uint16_t PlayStartTick = 0;  // low 16 bits of the tick the playing character started at
    uint16_t GapUnits = 0;       // dots after the playing character: 2 inside a group, 6 after it
    int32_t RunStartTick = 0;    // the tick the first group character of the block started at
    int32_t RealSpeed = 0;       // the measured speed, characters per minute
    int32_t PauseTick = 0;       // the tick the program went inactive, then the length of that pause
    int32_t PausedTotal = 0;     // milliseconds spent inactive since the block started
};

struct TrainerState {
    // Settings record as loaded and saved (byte 6 is the stored keyboard).
    Settings Saved{};

    // Course position.
    uint8_t LessonNo = 0;         // the lesson shown, 1-based
    uint8_t ExerciseNo = 0;       // the exercise shown, 1..4
    uint8_t MaxLesson = 0;        // the highest lesson reached
    uint8_t MaxExercise = 0;      // the highest exercise reached in MaxLesson
    int32_t LastLetterLesson = 0; // the last lesson of letters in this course
    int32_t LastDigitLesson = 0;  // the last lesson of digits
    int32_t LastLesson = 0;       // the last lesson of signs; the all-characters lesson follows it
    int32_t GroupCount = 10;      // groups of five per exercise-4 run; EndlessGroups means endless
    bool BuildingLesson = false;  // a lesson is being built: the character-set radio buttons move nothing
    bool FirstPass = false;       // exercise 4 of the newest lesson, reached by "Weiter", not yet completed

    // Character tables; index 0 of the 1-based arrays is unused.
    Text Alphabet;                // the keyboard's letters, then the digits and signs (alphabet positions)
    CodeTable MorseCodes{};       // dot-dash code by alphabet position
    CodeTable MnemonicWords{};    // mnemonic word by alphabet position
    Text CourseOrder;             // the teaching order as read from LD.dat
    Text CharOrder;               // the teaching order in use (course positions)
    Text LessonChars;             // every character of the current lesson
    Text NewChars;                // the characters the current lesson introduces (answer buttons)
    std::string AlphabetFileName; // the keyboard's alphabet file ("Rus.txt")

    // Keyboard.
    uint8_t KeyboardNo = 0;        // the keyboard in use: 1 international, 2 German, 3 Russian, 4 Turkish
    std::array<Text, 5> KeyRows{}; // the on-screen keyboard's letter rows
    int32_t KeyRowsLeft = 0;       // left offset of the key rows
    Text KeyboardChars;            // every character of the on-screen keyboard, in key-button order
    std::string WantedLayoutId;    // the layout id the chosen keyboard needs ("00000419")
    std::string ActiveLayoutId;    // the layout id active before the selection
    bool Starting = true;          // the start-up sequence is running
    bool LayoutChanged = false;    // the keyboard was changed from the menu
    bool KeyboardsOffered = false; // the keyboard menu is offered: the whole course is done, no run goes on

    // Interface texts, 1-based.
    std::array<Text, 8> MenuTexts{};
    std::array<Text, 6> RadioTexts{};
    std::array<Text, 5> LessonTexts{};
    std::array<Text, 5> SoundParamTexts{};
    std::array<Text, 4> ButtonTexts{};
    std::array<Text, 6> TextFormTexts{};
    std::array<Text, 5> LabelTexts{};
    std::array<Text, 8> MessageTexts{};
    AccessibleTexts Access; // what a screen reader says for the controls, English until read
};

} // namespace zorv
