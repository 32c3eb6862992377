// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the answer record keeps: one value per answer, per group run, per copy check, per
// presentation, per practice attempt and per sending. Times are milliseconds since 1970-01-01 UTC, taken when the event happened (the
// key event's time for an answer), not when the record is written.
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "content/text.h"

namespace zorv {

// Milliseconds since 1970-01-01 UTC.
int64_t RecordTimeMs(std::chrono::system_clock::time_point when);
inline int64_t RecordNowMs() {
    return RecordTimeMs(std::chrono::system_clock::now());
}

// How an answer came: at the first try, after "Repeat" let the character sound again, or as the
// unchecked answer that moves on after a correction (it never counts for or against the learner).
enum class AnswerTry { First = 0, AfterRepeat = 1, AfterCorrection = 2 };

// One answer of exercise 2 or 3.
struct AnswerEntry {
    int64_t WhenMs = 0;
    std::string Course;     // the course's name, e.g. "Russian"
    int Lesson = 0;         // 1-based
    int Exercise = 0;       // 2 or 3
    int Speed = 0;          // characters per minute set
    char32_t Asked = 0;     // the character played
    char32_t Answered = 0;  // the character answered; 0 when none (an unchecked answer)
    bool Right = false;
    AnswerTry Try = AnswerTry::First;
    int ReactionMs = -1;    // from the end of the sound as heard to the key press or click; -1 unknown
    friend bool operator==(const AnswerEntry &, const AnswerEntry &) = default;
};

// One exercise-4 run. RunKey ties later copy checks to it; the writer gives it.
struct GroupRunEntry {
    int64_t RunKey = 0;
    int64_t WhenMs = 0; // the start of the run
    std::string Course;
    int Lesson = 0;
    int SpeedSet = 0;   // characters per minute set
    int RealSpeed = 0;  // the measured speed shown, characters per minute; 0 when none was shown
    int Groups = 0;     // groups sent
    int Spacing = 0;    // character spacing times ten, 10..60
    Text Sent;          // the characters sent, without spaces
    bool EndedByItself = false; // false: stopped by the learner
    friend bool operator==(const GroupRunEntry &, const GroupRunEntry &) = default;
};

// The learner's typed copy of a group run, checked against what was sent.
struct CopyCheckEntry {
    int64_t RunKey = 0;
    int64_t WhenMs = 0;
    Text Copy;             // as typed
    int Right = 0;         // sent characters copied right
    int Wrong = 0;         // sent characters copied as another one
    int Missing = 0;       // sent characters not in the copy
    int Extra = 0;         // typed characters that stand for nothing sent
    double PercentRight = 0; // Right of the characters sent, 0..100
    // Sent character -> how often it was copied wrong or missed, in the order first met.
    std::vector<std::pair<char32_t, int>> ErrorsPerChar;
    friend bool operator==(const CopyCheckEntry &, const CopyCheckEntry &) = default;
};

// One presentation (exercise 1) played.
struct PresentationEntry {
    int64_t WhenMs = 0;
    std::string Course;
    int Lesson = 0;
    Text Characters; // the characters presented
    friend bool operator==(const PresentationEntry &, const PresentationEntry &) = default;
};

// One item of a practice attempt: a word, a call, a QSO over, a QTC line, a piece of text or a
// character, as sent and as copied.
struct PracticeItem {
    Text Sent;
    Text Copied;
    int Wpm = 0;          // the speed it was sent at
    int Score = 0;        // the points the mode's rule gave it
    int Errors = 0;       // characters (or, in QTC, fields) copied wrong, missed or added
    int ReactionMs = -1;  // from the end of its sound as heard to the first key; -1 unknown
    bool Repeated = false; // played again before it was answered
    friend bool operator==(const PracticeItem &, const PracticeItem &) = default;
};

// One attempt in the practice window, finished or cut short (the window closed or the mode left).
struct PracticeAttemptEntry {
    int64_t WhenMs = 0;   // the start of the attempt
    std::string Course;
    std::string Mode;     // "words", "callsigns", "qso", "qtc", "text", "instant"
    std::string Settings; // the mode's settings as name=value pairs, separated by ";"
    bool Finished = false;
    int Score = 0;        // the sum of the items' scores
    std::vector<PracticeItem> Items;
    // Sent character -> how often it was copied wrong or missed, in the order first met.
    std::vector<std::pair<char32_t, int>> ErrorsPerChar;
    friend bool operator==(const PracticeAttemptEntry &, const PracticeAttemptEntry &) = default;
};

// One sending in the sending window: what the learner keyed, as decoded, and the fist it showed.
// Lengths are mean milliseconds, 0 for a kind of element not sent.
struct SendingEntry {
    int64_t WhenMs = 0;      // the first key-down of the sending
    std::string Course;
    Text Decoded;            // the text as decoded, unknown patterns as shown
    double Wpm = 0;          // the speed measured from the marks and the gaps inside characters
    double DotMs = 0, DashMs = 0;
    double DashDotRatio = 0; // 0 without both dots and dashes
    double ElementGapMs = 0, CharGapMs = 0, WordGapMs = 0;
    double TimingErrorPercent = 0; // the mean distance of every element from its ideal
    // An exercise's sending: what was asked and how it was judged (sending_exercise.h).
    std::string Exercise = "free"; // the exercise's name; "free" for free keying
    Text Asked = {};               // what the exercise asked; empty for free keying
    int RightCount = 0, WrongCount = 0, MissingCount = 0, ExtraCount = 0;
    int Score = 0; // the share right, 0..100
    friend bool operator==(const SendingEntry &, const SendingEntry &) = default;
};

using RecordEntry =
    std::variant<AnswerEntry, GroupRunEntry, CopyCheckEntry, PresentationEntry, PracticeAttemptEntry, SendingEntry>;

// A character's latest results (true right), oldest first, at most this many: what the drill on
// the weakest characters weighs.
inline constexpr std::size_t RecentResultsKept = 32;
using RecentResults = std::vector<bool>;

} // namespace zorv
