// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/access_texts.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "content/key_text_section.h"
#include "content/program_texts.h"

namespace zorv {
namespace {

using K = AccessKey;

} // namespace

// clang-format off
const std::array<AccessTextEntry, static_cast<std::size_t>(AccessKey::Count)> AccessTextTable = {{
    {K::Lesson, "Lesson", U"Lesson %1"},
    {K::Exercise, "Exercise", U"Exercise %1, %2"},
    {K::Groups, "Groups", U"Groups per run, %1"},
    {K::GroupsEndless, "GroupsEndless", U"Groups per run, endless"},
    {K::Speed, "Speed", U"Speed, %1 characters per minute"},
    {K::Ratio, "Ratio", U"Dash to dot ratio, %1"},
    {K::Spacing, "Spacing", U"Spacing between characters, %1 times"},
    {K::Tone, "Tone", U"Tone, %1 Hz"},
    {K::Attack, "Attack", U"Attack, %1 milliseconds"},
    {K::SoundPage, "SoundPage", U"Sound settings, %1"},
    {K::SpeedPage, "SpeedPage", U"speed page"},
    {K::TonePage, "TonePage", U"tone page"},
    {K::ToneShape, "ToneShape", U"Tone shape, %1"},
    {K::Square, "Square", U"square"},
    {K::Sine, "Sine", U"sine"},
    {K::DecimalPoint, "DecimalPoint", U"."},
    {K::LessonUp, "LessonUp", U"Next lesson"},
    {K::LessonDown, "LessonDown", U"Previous lesson"},
    {K::ExerciseUp, "ExerciseUp", U"Next exercise"},
    {K::ExerciseDown, "ExerciseDown", U"Previous exercise"},
    {K::GroupsUp, "GroupsUp", U"More groups"},
    {K::GroupsDown, "GroupsDown", U"Fewer groups"},
    {K::SpeedUp, "SpeedUp", U"Faster"},
    {K::SpeedDown, "SpeedDown", U"Slower"},
    {K::RatioUp, "RatioUp", U"Longer dashes"},
    {K::RatioDown, "RatioDown", U"Shorter dashes"},
    {K::SpacingUp, "SpacingUp", U"Wider spacing"},
    {K::SpacingDown, "SpacingDown", U"Narrower spacing"},
    {K::ShowSpeedPage, "ShowSpeedPage", U"Show the speed settings"},
    {K::ShowTonePage, "ShowTonePage", U"Show the tone settings"},
    {K::Test, "Test", U"Test signal"},
    {K::TestStop, "TestStop", U"Stop the test signal"},
    {K::Repeat, "Repeat", U"Repeat the character"},
    {K::Timer, "Timer", U"Countdown before the groups"},
    {K::Active, "Active", U"Sound only while the window is active"},
    {K::Normal, "Normal", U"Mode: every character"},
    {K::Double, "Double", U"Mode: marked characters twice"},
    {K::Only, "Only", U"Mode: only the marked characters"},
    {K::KA, "KA", U"KA, start signal"},
    {K::SK, "SK", U"SK, end of work"},
    {K::StartDesc, "StartDesc", U"Starts or stops the exercise"},
    {K::WeiterDesc, "WeiterDesc", U"On to the next exercise, after a run without mistakes"},
    {K::MnemonicsDesc, "MnemonicsDesc", U"Speaks the character's name after its sound"},
    {K::ModeDesc, "ModeDesc", U"Exercise 4: type a character before the start to mark it"},
    {K::ModeListen, "ModeListen", U"Listen"},
    {K::ModeSay, "ModeSay", U"Say it aloud"},
    {K::ModeClick, "ModeClick", U"Answer with a key or a click"},
    {K::ModeWrite, "ModeWrite", U"Write down what you hear"},
    {K::DayCount, "DayCount", U"Days with answers: %1."},
    {K::DayLast, "DayLast", U"Last day, %1: %2 % right."},
    {K::DayBest, "DayBest", U"Best day, %1: %2 % right."},
    {K::RunCount, "RunCount", U"Group runs: %1."},
    {K::RunLast, "RunLast", U"Characters per minute in the last run, %1: %2."},
    {K::RunBest, "RunBest", U"Characters per minute in the fastest run, %1: %2."},
    {K::AttemptCount, "AttemptCount", U"Attempts: %1."},
    {K::AttemptLast, "AttemptLast", U"Right in the last attempt, %1: %2 %."},
    {K::AttemptBest, "AttemptBest", U"Right in the best attempt, %1: %2 %."},
    {K::AttemptWpmLast, "AttemptWpmLast", U"Words per minute in the last attempt, %1: %2."},
    {K::AttemptWpmBest, "AttemptWpmBest", U"Words per minute in the fastest attempt, %1: %2."},
    {K::SendingCount, "SendingCount", U"Sendings: %1."},
    {K::SendingWpmLast, "SendingWpmLast", U"Words per minute in the last sending, %1: %2."},
    {K::SendingWpmBest, "SendingWpmBest", U"Words per minute in the fastest sending, %1: %2."},
    {K::SendingErrorLast, "SendingErrorLast", U"Timing error in the last sending, %1: %2 %."},
    {K::SendingErrorBest, "SendingErrorBest", U"Smallest timing error, %1: %2 %."},
    {K::CharSetDesc, "CharSetDesc", U"Characters of the course"},
    {K::SpinDesc, "SpinDesc", U"Up and down arrow keys change the value"},
    {K::Shortcuts, "Shortcuts", U"Keyboard shortcuts"},
    {K::HelpAction, "HelpAction", U"Help"},
    {K::MenuAction, "MenuAction", U"Menu bar"},
    {K::NextControl, "NextControl", U"Next or previous control"},
    {K::AnswerKeys, "AnswerKeys", U"Letters, digits and signs answer; outside a run they play the character"},
    {K::CloseWindow, "CloseWindow", U"Closes the text window, the about window or this list"},
    {K::KeyCtrl, "KeyCtrl", U"Ctrl"},
    {K::KeyShift, "KeyShift", U"Shift"},
    {K::KeyUp, "KeyUp", U"Up"},
    {K::KeyDown, "KeyDown", U"Down"},
    {K::KeyLeft, "KeyLeft", U"Left"},
    {K::KeyRight, "KeyRight", U"Right"},
    {K::KeyPageUp, "KeyPageUp", U"Page Up"},
    {K::KeyPageDown, "KeyPageDown", U"Page Down"},
    {K::KeyEscape, "KeyEscape", U"Escape"},
    {K::KeyTab, "KeyTab", U"Tab"},
    {K::KeyArrows, "KeyArrows", U"Arrow keys"},
    {K::TextWindow, "TextWindow", U"Text window: the groups just sent"},
    {K::SentText, "SentText", U"Characters sent"},
    {K::SentLine, "SentLine", U"Line being sent"},
    {K::TextSpeed, "TextSpeed", U"Sending speed, %1 characters per minute"},
    {K::TextSpeedUp, "TextSpeedUp", U"Send faster"},
    {K::TextSpeedDown, "TextSpeedDown", U"Send slower"},
    {K::RealSpeed, "RealSpeed", U"Real speed of the run, %1 characters per minute"},
    {K::SendDesc, "SendDesc", U"Sends the groups again, or stops"},
    {K::PauseDesc, "PauseDesc", U"Pauses and resumes sending"},
    {K::CopyText, "CopyText", U"Your copy of the groups"},
    {K::CheckDesc, "CheckDesc", U"Compares your copy with the groups sent and marks each mistake"},
    {K::MarkedChars, "MarkedChars", U"Mistakes of the copy: %1"},
    {K::AboutWindow, "AboutWindow", U"About ZORV-MTR"},
    {K::AboutMail, "AboutMail", U"E-mail: %1"},
    {K::AboutWeb, "AboutWeb", U"Web page: %1"},
    {K::SaidRight, "SaidRight", U"Right"},
    {K::SaidWrong, "SaidWrong", U"Wrong, the right character is %1"},
    {K::SaidDrillEnd, "SaidDrillEnd", U"End of the run, mistakes: %1"},
    {K::SaidGroupsEnd, "SaidGroupsEnd", U"End of the groups, real speed %1 characters per minute"},
    {K::SaidSetSpeed, "SaidSetSpeed", U"set speed %1 characters per minute"},
    {K::SaidWeiter, "SaidWeiter", U"%1 is available (F8)"},
    {K::SaidWeiterMistakes, "SaidWeiterMistakes", U"%1 stays locked: it opens after a run without mistakes"},
    {K::SaidWeiterNewest, "SaidWeiterNewest",
     U"%1 stays locked: it opens in the newest exercise only, lesson %2, exercise %3"},
    {K::RunStatus, "RunStatus", U"Results of the run"},
    {K::SpeakResults, "SpeakResults", U"Speak the results"},
    {K::NoVoice, "NoVoice", U"The results cannot be said aloud: no text-to-speech voice answers (speech-dispatcher). A screen reader still hears them."},
    {K::BandWindow, "BandWindow", U"Band conditions"},
    {K::BandOn, "BandOn", U"Band conditions in group runs and the text window"},
    {K::BandOnDesc, "BandOnDesc", U"Off, every sound is as it is without band conditions"},
    {K::BandNoise, "BandNoise", U"Band noise"},
    {K::BandSnr, "BandSnr", U"Signal-to-noise ratio in decibels"},
    {K::BandBandwidth, "BandBandwidth", U"Bandwidth of the receive filter in hertz"},
    {K::BandQsbDepth, "BandQsbDepth", U"Depth of the fading in decibels"},
    {K::BandQsbRate, "BandQsbRate", U"Rate of the fading in hertz"},
    {K::BandQrmStations, "BandQrmStations", U"Number of other stations"},
    {K::BandQrmLevel, "BandQrmLevel", U"Level of the other stations in decibels"},
    {K::BandQrnRate, "BandQrnRate", U"Static crashes a second"},
    {K::BandQrnLevel, "BandQrnLevel", U"Level of the static in decibels"},
    {K::BandVolume, "BandVolume", U"Volume in decibels"},
    {K::BandListenDesc, "BandListenDesc", U"Plays a few seconds of Morse under these conditions"},
    {K::SendingWindow, "SendingWindow", U"Sending practice: key with the keys or the mouse, the text is decoded as you send"},
    {K::SendingPad, "SendingPad", U"Keying area"},
    {K::SendingText, "SendingText", U"Decoded text"},
    {K::SendingFistText, "SendingFistText", U"The figures of your fist"},
    {K::SendingChart, "SendingChart", U"Chart: the length of each element against its ideal"},
    {K::SendingSpeed, "SendingSpeed", U"Keyer speed, %1 words per minute"},
    {K::SendingMode, "SendingMode", U"Kind of key"},
    {K::SendingKeys, "SendingKeys", U"Keys for the paddles"},
    {K::SendingPortName, "SendingPortName", U"Key or keyer on a port"},
    {K::SendingSetKeys, "SendingSetKeys", U"Set your own keys for the paddles or the straight key"},
    {K::PracticeWindow, "PracticeWindow", U"Practice"},
    {K::PracticeModeDesc, "PracticeModeDesc", U"What is sent, and how it is scored"},
    {K::PracticeSpeedName, "PracticeSpeedName", U"Speed, %1 words per minute"},
    {K::PracticeEffectiveName, "PracticeEffectiveName", U"Farnsworth speed, %1 words per minute"},
    {K::PracticeAnswer, "PracticeAnswer", U"Your copy: type what you hear, then Enter"},
    {K::PracticeResults, "PracticeResults", U"Results: sent, typed, difference, speed, score"},
    {K::PracticeRepeatDesc, "PracticeRepeatDesc", U"Sends it again, for half the score (F6)"},
    {K::PracticeSaidRight, "PracticeSaidRight", U"Right: %1"},
    {K::PracticeSaidWrong, "PracticeSaidWrong", U"Wrong: sent %1, typed %2"},
    {K::PracticeItemsName, "PracticeItemsName", U"Items per attempt, %1"},
    {K::PracticeSilenceName, "PracticeSilenceName", U"Silence before the answer is said, %1 milliseconds"},
    {K::PracticeSpeakDesc, "PracticeSpeakDesc", U"For practice without looking: when no key comes within the silence, the answer is said, and the next character follows"},
    {K::PracticeSaidReaction, "PracticeSaidReaction", U"%1, in %2 milliseconds"},
}};
// clang-format on

AccessibleTexts::AccessibleTexts() {
    // Each text goes to the slot of its key, not of its row, so the rows may stand in any order.
    // The array has AccessKey::Count places: a key added without a row would leave a blank entry
    // at the end, and this loop would copy that one too.
    for (const AccessTextEntry &e : AccessTextTable)
        texts_[static_cast<std::size_t>(e.key)] = e.english;
}

// Starts from the full English set and lets the section's lines replace single entries, so a
// translation that leaves a key out still has a text for it. ReadKeyTextSection does the reading;
// the two lambdas tie it to this table, one from name to key, the other from key to slot.
AccessibleTexts ParseAccessibleTexts(const std::vector<Text> &lines, std::vector<std::string> *warnings,
                                     const std::string &fileName) {
    AccessibleTexts texts;
    ReadKeyTextSection(
        lines, AccessSectionHeader,
        [](const std::string &name) -> std::optional<SectionKey> {
            // The names are compared exactly, case included, in a plain walk through the table.
            // The English text goes back with the key, which travels as a plain number and is cast
            // to AccessKey again when the text is set.
            for (const AccessTextEntry &e : AccessTextTable)
                if (name == e.name)
                    return SectionKey{static_cast<std::size_t>(e.key), e.english};
            return std::nullopt;
        },
        [&texts](std::size_t key, const Text &text) { texts.Set(static_cast<AccessKey>(key), text); }, warnings,
        fileName);
    return texts;
}

// Reads, decodes and parses one file of the content folder. The caller tells the outcomes apart by
// status, which is set on every path; error is filled in for a failed read alone, and warnings
// come only from parsing.
AccessibleTextsRead ReadAccessibleTexts(const ContentFolder &folder, const std::string &fileName,
                                        CodePage page) {
    AccessibleTextsRead result;
    LinesRead file = folder.ReadLines(fileName);
    result.status = file.status;
    // Only Failed gets a message; any other status that is not ok returns below with error
    // untouched.
    if (file.status == ReadStatus::Failed)
        result.error = Say(ProgramText::CouldNotBeRead, {fileName, file.error});
    if (!file.ok())
        return result;
    // Bytes become characters first, by the given code page, since the parser takes decoded Text
    // lines. Warnings are collected straight into the result that is returned.
    result.texts = ParseAccessibleTexts(DecodeLines(file.lines, page), &result.warnings, fileName);
    return result;
}

namespace {

// Which of `forms` word forms goes with the number written as `value` (see the header).
std::size_t FormFor(const Text &value, std::size_t forms) {
    // One form needs no choice. This also lets text in braces without a bar go out unchanged
    // whatever the number is, and keeps the later results 0 and 1 within range.
    if (forms <= 1)
        return 0;
    // Counts the digits apart from n, as n is 0 both for an empty value, which takes form 1 below,
    // and for "0", which is a number like the others.
    std::size_t digits = 0;
    uint64_t n = 0;
    for (char32_t c : value) {
        // A sign, a decimal point or a group separator ends the reading at once: "1.5" and "-3"
        // both give form 1, whatever digits came before.
        if (c < U'0' || c > U'9')
            return 1; // a fraction, or no number: the form of "some"
        // Only the last three digits are kept, which is enough for the tests on n % 10 and n % 100
        // and keeps a number of any length from overflowing: "1011" ends as 11.
        n = (n * 10 + (c - U'0')) % 1000;
        ++digits;
    }
    if (digits == 0)
        return 1;
    // With two forms the text itself is compared, so just "1" takes the first one; "21" and "0"
    // take the second, and so does "01".
    if (forms == 2)
        return value == U"1" ? 0 : 1;
    // From here on there are at least three forms, so index 2 exists; a fourth or later form is
    // never chosen.
    const uint64_t ten = n % 10, hundred = n % 100;
    // A last digit of 1 takes the first form except in 11: 1, 21 and 101 give 0, while 11 and 111
    // fall through to 2 (111 % 100 is 11).
    if (ten == 1 && hundred != 11)
        return 0;
    // The last digits 2 to 4 take the second form except in 12 to 14: 3, 24 and 102 give 1, while
    // 13 and 112 go on to 2, as do 0 and 5.
    if (ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14))
        return 1;
    return 2;
}

} // namespace

// Puts first and second in place of %1 and %2, and picks among the word forms of a brace group by
// the number in first. The pattern is walked once and what is inserted is not looked at again, so
// a percent sign or a brace inside a value goes out as it is. For example, "%1 {a|b|c}" with "22"
// gives "22 b".
Text Fill(const Text &pattern, const Text &first, const Text &second) {
    Text out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The bound on i + 1 guards a percent sign that ends the pattern. A percent sign with
        // another character after it is plain text: in "%2 %." the second one is copied.
        if (pattern[i] == U'%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == U'1' || pattern[i + 1] == U'2')) {
            out += pattern[i + 1] == U'1' ? first : second;
            // Moves to the digit, and the loop's increment then goes past it; without this the 1
            // or 2 would be printed after the value.
            ++i;
            continue;
        }
        if (pattern[i] == U'{') {
            // The group ends at the first closing brace, so groups do not nest. An opening brace
            // that is never closed is copied like other characters.
            const std::size_t close = pattern.find(U'}', i);
            if (close != Text::npos) {
                // Begins with one empty form, so the list is never empty and "{}" adds nothing.
                // Each bar opens one more: "{a||c}" has three forms, the middle one empty.
                std::vector<Text> forms(1);
                // The forms are copied literally; %1 inside a group is not replaced, so a
                // placeholder belongs outside the braces.
                for (std::size_t k = i + 1; k < close; ++k)
                    if (pattern[k] == U'|')
                        forms.emplace_back();
                    else
                        forms.back() += pattern[k];
                // The choice goes by first even when the group stands beside %2, so a pattern with
                // a counted word needs its number as %1.
                out += forms[FormFor(first, forms.size())];
                i = close;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace zorv
