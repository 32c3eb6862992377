// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exercises of the sending window, without widgets: what the learner is asked to send, and how
// what was sent is judged.
//
//   SendingExercises[]        one row per exercise: its name in the record, whether the program
//                             plays what it asks first (echo) or only shows it (the lesson's groups)
//   SendingExerciseOf(name)   the row's exercise for a name the record keeps
//   MakeSendingTargets(exercise, content, course, random)
//                             what to ask, in turn: single characters, words and callsigns from the
//                             practice window's sources (limited to the characters learned when the
//                             course says so), or groups of the current lesson's characters
//   LessonGroups(chars, groups, random)
//                             groups of LessonGroupLength drawn from a deck of the characters that is
//                             shuffled again when used up: each character comes as often as the others
//   JudgeSending(asked, decoded)
//                             the decoded text against what was asked by the copy check's alignment
//                             (a character left out or added shifts nothing); a pattern the decoder
//                             knew no character for counts as one character sent wrong
//   SendingResultText(judgement, alphabet, fist)
//                             the results in the course's language, for the status line and the voice
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/copy_check.h"
#include "training/practice_items.h"

namespace zorv {

enum class SendingExercise {
    Free,          // free keying: nothing asked
    EchoCharacter, // a character played and shown, sent back
    EchoWord,      // a word of the interface language's list
    EchoCallsign,  // a callsign
    EchoLesson,    // a group of the current lesson's characters
    Lesson,        // the current lesson's characters in groups, shown only, scored per character
};

struct SendingExerciseRow {
    SendingExercise Exercise;
    const char *Name; // in the record
    bool Plays;       // the program plays what it asks before the learner sends it
};

// clang-format off
inline constexpr SendingExerciseRow SendingExercises[] = {
    {SendingExercise::Free,          "free",           false},
    {SendingExercise::EchoCharacter, "echo-character", true},
    {SendingExercise::EchoWord,      "echo-word",      true},
    {SendingExercise::EchoCallsign,  "echo-callsign",  true},
    {SendingExercise::EchoLesson,    "echo-lesson",    true},
    {SendingExercise::Lesson,        "lesson",         false},
};
// clang-format on

const SendingExerciseRow &SendingExerciseRowOf(SendingExercise exercise);
std::optional<SendingExercise> SendingExerciseOf(std::string_view name);

// What the course gives an exercise.
struct SendingCourse {
    Text LessonChars;         // every character of the current lesson
    Text Learned;             // the characters of the lessons up to the learner's
    bool LearnedOnly = false; // characters, words and calls only of those learned so far
};

inline constexpr int LessonGroupLength = 5;
// Groups of the lesson asked in one round; the round starts again after the last.
inline constexpr int LessonGroupsPerRound = 10;

struct SendingTargetsMade {
    std::vector<Text> Targets;              // in the course's spelling, as the decoder gives them
    PracticeLack Lack = PracticeLack::None; // NoText: the lesson has no character with a code
};

SendingTargetsMade MakeSendingTargets(SendingExercise exercise, const PracticeContent &content,
                                      const SendingCourse &course, RandomSource &random);

std::vector<Text> LessonGroups(const Text &chars, int groups, RandomSource &random);

struct SendingJudgement {
    CopyAlignment Alignment;
    bool Right = false; // every character asked was sent, and nothing more
    int Score = 0;      // the share right, 0..100
    Text Marked;        // what was asked, each mistake in brackets ("pa[r→k]is")
};

// Stands for a pattern the decoder knew no character for, in the comparison.
inline constexpr char32_t UnknownSent = U'\uFFFD';

SendingJudgement JudgeSending(const Text &asked, const Text &decoded);

std::string SendingResultText(const SendingJudgement &judgement, const Text &asked, const Text &decoded,
                              const PracticeAlphabet &alphabet, const std::vector<std::string> &fist);

} // namespace zorv
