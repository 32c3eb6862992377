#pragma once
// The trainer's state: one instance, owned by the main window and reached by reference from the
// text window and the character buttons. Widths follow the variables' meanings: 8-bit course
// position, 16-bit tick fragments and key codes, 32-bit counters.
#include <array>
#include <cstdint>
#include <vector>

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

// Where an exercise run stands: set together with the tick handler each phase installs on the phase
// timer, so a run can be traced (and asserted in tests) by one value.
enum class RunPhase {
    Idle,         // no run: the timer is off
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
};
const char *RunPhaseName(RunPhase phase);

struct TrainerState {
    // Settings record as loaded and saved (byte 6 is the stored keyboard).
    Settings Saved{};

    // Course position.
    uint8_t LessonNo = 0;
    uint8_t ExerciseNo = 0;
    uint8_t MaxLesson = 0;
    uint8_t MaxExercise = 0;
    int32_t LastLetterLesson = 0;
    int32_t LastDigitLesson = 0;
    int32_t LastLesson = 0;
    int32_t GroupCount = 10;
    bool BuildingLesson = false;
    bool FirstPass = false;

    // Character tables; index 0 of the 1-based arrays is unused.
    Text Alphabet;
    CodeTable MorseCodes{};
    CodeTable MnemonicWords{};
    Text CourseOrder;
    Text CharOrder;
    Text LessonChars;
    Text NewChars;
    Text GroupChars;
    Text OnlyChars;
    std::string AlphabetFileName;

    // Keyboard.
    uint8_t KeyboardNo = 0;
    std::array<Text, 5> KeyRows{};
    int32_t KeyRowsLeft = 0;
    Text KeyboardChars;
    std::string WantedLayoutId;
    std::string ActiveLayoutId;
    bool Starting = true;
    bool LayoutChanged = false;

    // Exercise run.
    bool Idle = true;
    bool TestRunning = false;
    RunPhase Phase = RunPhase::Idle;
    std::vector<int32_t> Sequence;
    int32_t ItemCount = 0;
    int32_t ItemPos = 0;
    int32_t PlaysLeft = 0;
    int32_t GroupCharPos = 0;
    int32_t ErrorCount = 0;
    int32_t RepeatCount = 0;
    bool Correcting = false;
    int32_t CorrectionPlaysLeft = 0;
    bool DoubleOn = false;
    std::array<bool, AlphabetCapacity + 1> MarkedChars{};
    std::array<bool, 50> KeyEnabledSave{};
    int32_t IntroLeft = 0;

    // Playback and timing.
    bool Playing = false;
    bool SpeakAfter = false;
    std::string WaveFileName;
    Text CurrentCode;
    int32_t NextPatternTime = 0;
    int32_t PatternTime = 0;
    uint16_t PlayStartTick = 0;
    uint16_t GapUnits = 0;
    int32_t RunStartTick = 0;
    int32_t RealSpeed = 0;
    int32_t PauseTick = 0;
    int32_t PausedTotal = 0;
    bool StartWasEnabled = true;
    bool TestWasEnabled = true;
    bool SpeedPanelShown = false;
    bool TextPlaying = false; // the buffer playing was sent by the text window

    // Answer input.
    bool KeyLatched = false;
    uint16_t PendingKey = 0;
    uint16_t HeldKey = 0;
    int32_t KeyButtonNo = 0;
    int32_t AnswerButtonNo = 0;
    char32_t TypedChar = 0;

    // Interface texts, 1-based.
    std::array<Text, 8> MenuTexts{};
    std::array<Text, 6> RadioTexts{};
    std::array<Text, 5> LessonTexts{};
    std::array<Text, 5> SoundParamTexts{};
    std::array<Text, 4> ButtonTexts{};
    std::array<Text, 6> TextFormTexts{};
    std::array<Text, 5> LabelTexts{};
    std::array<Text, 8> MessageTexts{};
};

} // namespace zorv
