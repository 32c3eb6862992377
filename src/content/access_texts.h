// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The accessible texts of the interface language: what a screen reader says for each control, from
// the "<Access>" section of a language file.
//
//   <Access>
//   Speed=Скорость, %1 знаков в минуту
//   ...
//
// One `Key=text` a line, blanks around the key and the text dropped. The section ends at the next
// line that begins with "<" (another section or "<end>"). The readers of the other sections skip
// every line that is not one of their headers, so a file with this section stays readable for
// them, and this reader skips every line outside its section.
//
//   AccessibleTexts                      the texts by key; one the file does not give is English
//   ParseAccessibleTexts(lines, ...)     the section of decoded lines over the built-in texts
//   ReadAccessibleTexts(folder, name, codePage) -> AccessibleTextsRead   the same over a file
//   Fill(pattern, first, second)         the pattern with %1 and %2 replaced
//
// A word whose form follows the number in %1 is written as its forms in braces, "%1 {знак|знака|знаков}":
// one form stays as it is; of two, the first goes with 1 and the second with any other number (English,
// German); of three, the East Slavic rule: 1, 21, 31 take the first, 2-4, 22-24 the second, 0, 5-20, 25
// the third (Russian). A number with a fraction takes the second form of two or three.
//
// A text holds exactly the placeholders its English text holds (%1 to %9); one that lacks or adds
// a placeholder would lose or garble a value, so it is reported and the English text is used. The
// section is read by the reader of every section of named texts (key_text_section.h).
#include <array>
#include <string>
#include <vector>

#include "content/code_page.h"
#include "content/content_folder.h"
#include "content/text.h"

namespace zorv {

inline constexpr const char32_t *AccessSectionHeader = U"<Access>";

enum class AccessKey {
    // Spin controls and sliders: the value is part of the name.
    Lesson,
    Exercise,
    Groups,
    GroupsEndless,
    Speed,
    Ratio,
    Spacing,
    Tone,
    Attack,
    SoundPage,
    SpeedPage,
    TonePage,
    ToneShape,
    Square,
    Sine,
    DecimalPoint,
    // The arrows of the spin controls, and the actions of the shortcuts.
    LessonUp,
    LessonDown,
    ExerciseUp,
    ExerciseDown,
    GroupsUp,
    GroupsDown,
    SpeedUp,
    SpeedDown,
    RatioUp,
    RatioDown,
    SpacingUp,
    SpacingDown,
    ShowSpeedPage,
    ShowTonePage,
    // Controls whose captions are not in the other sections.
    Test,
    TestStop,
    Repeat,
    Timer,
    Active,
    Normal,
    Double,
    Only,
    KA,
    SK,
    // Descriptions.
    StartDesc,
    WeiterDesc,
    MnemonicsDesc,
    ModeDesc,
    // The mode icons: what the learner does in the exercise shown.
    ModeListen,
    ModeSay,
    ModeClick,
    ModeWrite,
    // The statistics window's charts told in words.
    DayCount,
    DayLast,
    DayBest,
    RunCount,
    RunLast,
    RunBest,
    AttemptCount,
    AttemptLast,
    AttemptBest,
    AttemptWpmLast,
    AttemptWpmBest,
    SendingCount,
    SendingWpmLast,
    SendingWpmBest,
    SendingErrorLast,
    SendingErrorBest,
    CharSetDesc,
    SpinDesc,
    // The list of shortcuts.
    Shortcuts,
    HelpAction,
    MenuAction,
    NextControl,
    AnswerKeys,
    CloseWindow,
    KeyCtrl,
    KeyShift,
    KeyUp,
    KeyDown,
    KeyLeft,
    KeyRight,
    KeyPageUp,
    KeyPageDown,
    KeyEscape,
    KeyTab,
    KeyArrows,
    // The text window.
    TextWindow,
    SentText,
    SentLine,
    TextSpeed,
    TextSpeedUp,
    TextSpeedDown,
    RealSpeed,
    SendDesc,
    PauseDesc,
    CopyText,
    CheckDesc,
    MarkedChars,
    // The about window.
    AboutWindow,
    AboutMail,
    AboutWeb,
    // What a run says after its steps (the status line), and the menu item that speaks it too.
    SaidRight,
    SaidWrong,
    SaidDrillEnd,
    SaidGroupsEnd,
    SaidSetSpeed,
    SaidWeiter,
    SaidWeiterMistakes, // the end of a drill that leaves "Weiter" locked, and why
    SaidWeiterNewest,
    RunStatus,
    SpeakResults,
    NoVoice,
    // The band conditions' dialog.
    BandWindow,
    BandOn,
    BandOnDesc,
    BandNoise,
    BandSnr,
    BandBandwidth,
    BandQsbDepth,
    BandQsbRate,
    BandQrmStations,
    BandQrmLevel,
    BandQrnRate,
    BandQrnLevel,
    BandVolume,
    BandListenDesc,
    // The sending window.
    SendingWindow,
    SendingPad,
    SendingText,
    SendingFistText,
    SendingChart,
    SendingSpeed,
    SendingMode,
    SendingKeys,
    SendingPortName,
    SendingSetKeys,
    // The practice window.
    PracticeWindow,
    PracticeModeDesc,
    PracticeSpeedName,
    PracticeEffectiveName,
    PracticeAnswer,
    PracticeResults,
    PracticeRepeatDesc,
    PracticeSaidRight,
    PracticeSaidWrong,
    PracticeItemsName,
    PracticeSilenceName,
    PracticeSpeakDesc,
    PracticeSaidReaction,
    Count
};

struct AccessTextEntry {
    AccessKey key;
    const char *name;        // the key as written in the file
    const char32_t *english; // the built-in text
};

// Every key with its built-in English text, in the order of AccessKey.
extern const std::array<AccessTextEntry, static_cast<std::size_t>(AccessKey::Count)> AccessTextTable;

class AccessibleTexts {
  public:
    // The built-in English texts.
    AccessibleTexts();
    const Text &operator[](AccessKey key) const { return texts_[static_cast<std::size_t>(key)]; }
    void Set(AccessKey key, Text text) { texts_[static_cast<std::size_t>(key)] = std::move(text); }
    bool operator==(const AccessibleTexts &) const = default;

  private:
    std::array<Text, static_cast<std::size_t>(AccessKey::Count)> texts_;
};

struct AccessibleTextsRead {
    ReadStatus status = ReadStatus::Missing;
    AccessibleTexts texts;
    std::string error;
    std::vector<std::string> warnings;
    bool ok() const { return status == ReadStatus::Ok; }
};

// The texts of every "<Access>" section of `lines` over the built-in ones (a later section wins
// for the keys it gives). Unknown keys, lines without "=", empty texts and texts whose
// placeholders differ from the English ones are reported in `warnings` and change nothing.
AccessibleTexts ParseAccessibleTexts(const std::vector<Text> &lines,
                                     std::vector<std::string> *warnings = nullptr,
                                     const std::string &fileName = {});

// A missing file gives the built-in texts with status Missing; the language file reader reports it.
AccessibleTextsRead ReadAccessibleTexts(const ContentFolder &folder, const std::string &fileName,
                                        CodePage page);

Text Fill(const Text &pattern, const Text &first, const Text &second = {});

} // namespace zorv
