// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One attempt of the practice window, without widgets: the items to send, the speed each is sent
// at, each answer scored by its mode's rule, and what the record keeps of it.
//
//   PracticeModes[]            one row per mode: its name on the command line and in the record, how
//                              many items an attempt has, how its speed moves, how an answer scores
//   PracticeModeOf(name)       the row of "words", "callsigns", "qso", "qtc", "text", "instant"
//   PracticeSession s(row, items, wpm, fixedSpeed)
//   s.Current(), s.CurrentWpm() what to send now and at what speed; empty when the attempt is done
//   s.Repeat()                 the item is sent again: it scores as the mode says of a repeat
//   s.Answer(typed, reactionMs, late) -> the item's result; the speed moves and the next item comes
//   s.Unanswered()             the item's answer was said and nothing was typed: it counts as missed
//   s.Entry(...)               the attempt for the record, finished or cut short
//
//   MarkedDifference(sent, typed)  the sent text with each mistake in brackets, by the copy
//                              check's alignment: "dl1ab[c→d]" for one copied wrong, "[c→]" missed,
//                              "[→x]" added
//
// An answer of nothing but blanks is no answer: it is refused, and the item stays (Enter on an
// empty line does not cost a call).
//
// Instant recognition may say an item's answer after a silence. An answer typed once that silence
// has passed is late: it is kept as typed, with its reaction time from the end as heard, but the
// item counts as not recognised, as one with no answer does: no score, wrong, and each of its
// characters one error in the per-character statistics (the learner has been told the answer).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/program_texts.h"
#include "content/text.h"
#include "record/copy_check.h"
#include "record/practice_scores.h"
#include "record/record_entries.h"
#include "training/practice_speed.h"

namespace zorv {

enum class PracticeMode { Words, Callsigns, Qso, Qtc, Text, Instant };

enum class PracticeScoring {
    WordRight,     // one point for a word copied right
    CallsignRule,  // CallsignPoints: length, wrong characters, speed, repeats
    CopyAlignment, // the characters copied right, by the copy check's alignment
    QtcFields,     // the fields of a QTC line copied right
};

struct PracticeModeRow {
    PracticeMode Mode;
    const char *Name;
    int Items;              // items an attempt has unless the learner sets it; 0: as many as the text gives
    int FewestItems, MostItems; // what the learner may set it to
    bool Adapts;            // the speed moves after each answer unless the learner fixes it
    SpeedRule Speed;
    PracticeScoring Scoring;
};

// The callsign count stays 50 unless set otherwise: the score compares with the well-known trainers'.
// clang-format off
inline constexpr PracticeModeRow PracticeModes[] = {
    {PracticeMode::Words,     "words",     25, 5, 200, true,  WordSpeedRule,     PracticeScoring::WordRight},
    {PracticeMode::Callsigns, "callsigns", 50, 5, 200, true,  CallsignSpeedRule, PracticeScoring::CallsignRule},
    {PracticeMode::Qso,       "qso",        0, 0,   0, false, WordSpeedRule,     PracticeScoring::CopyAlignment},
    {PracticeMode::Qtc,       "qtc",       10, 5,  50, false, WordSpeedRule,     PracticeScoring::QtcFields},
    {PracticeMode::Text,      "text",       0, 0,   0, false, WordSpeedRule,     PracticeScoring::CopyAlignment},
    {PracticeMode::Instant,   "instant",   50, 10, 500, false, WordSpeedRule,    PracticeScoring::WordRight},
};
// clang-format on

const PracticeModeRow &PracticeModeRowOf(PracticeMode mode);
std::optional<PracticeMode> PracticeModeOf(std::string_view name);
// The items an attempt of the mode has when the learner asks for `wanted`: within the mode's
// range; 0 for a mode whose text gives the count.
int PracticeItemCount(const PracticeModeRow &mode, int wanted);
// "words, callsigns, qso, qtc, text, instant": what an unknown name is answered with.
std::string PracticeModeNames();
// The mode's caption in the course's language, as the practice window and the statistics name it.
ProgramText PracticeModeCaption(PracticeMode mode);

Text MarkedDifference(const Text &sent, const Text &typed);

struct PracticeResult {
    PracticeItem Item;
    bool Right = false;
    int WpmAfter = 0;
};

class PracticeSession {
  public:
    PracticeSession(const PracticeModeRow &mode, std::vector<Text> items, int wpm, bool fixedSpeed);

    const PracticeModeRow &Mode() const { return mode_; }
    bool Done() const { return next_ >= items_.size(); }
    Text Current() const { return Done() ? Text{} : items_[next_]; }
    int CurrentWpm() const { return wpm_; }
    int ItemNo() const { return static_cast<int>(next_) + 1; } // 1-based
    int ItemCount() const { return static_cast<int>(items_.size()); }
    int Score() const { return score_; }
    const std::vector<PracticeResult> &Results() const { return results_; }
    // The reaction times of the items answered so far, in the statistics' buckets (no median).
    ReactionBuckets Reactions() const;

    void Repeat();
    // Nothing when the answer is refused (blank) or the attempt is done.
    std::optional<PracticeResult> Answer(const Text &typed, int reactionMs, bool late = false);
    // Nothing when the attempt is done.
    std::optional<PracticeResult> Unanswered();

    PracticeAttemptEntry Entry(int64_t whenMs, const std::string &course, const std::string &settings) const;

  private:
    PracticeResult Close(PracticeResult result, const CopyAlignment &forErrors, const Text &typed);

    const PracticeModeRow &mode_;
    std::vector<Text> items_;
    std::size_t next_ = 0;
    int wpm_;
    bool fixed_;
    bool repeated_ = false;
    int score_ = 0;
    std::vector<PracticeResult> results_;
    std::vector<std::pair<char32_t, int>> errorsPerChar_;
};

} // namespace zorv
