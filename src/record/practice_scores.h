// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The practice window's attempts as the record has them: the high score the window shows, and the
// figures of the statistics window's page of each mode.
//
//   BestPracticeScore(db, course, mode) -> the score, or nothing before the first finished attempt
//                                          (an attempt cut short never counts)
//   ReadPracticeStats(store, course)    -> per mode ("words", "callsigns", ...): each attempt with
//                                          an item answered, oldest first; the best finished ones;
//                                          the reaction times counted in buckets
//
// An attempt's share right is of the characters sent, as the copy check aligns each item with its
// copy (the same judgement the character table makes of practice); its speed is the mean of the
// speeds its items were sent at, and its top speed the fastest of them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "record/copy_check.h"
#include "record/record_store.h"
#include "record/sqlite_db.h"

namespace zorv {

std::optional<int> BestPracticeScore(SqliteDb &db, const std::string &course, const std::string &mode);

// A reaction up to this is fast, up to the next quick, beyond it slow.
inline constexpr int FastReactionMs = 300;
inline constexpr int QuickReactionMs = 800;
// High scores kept per mode.
inline constexpr std::size_t BestAttemptsKept = 10;

struct PracticeAttemptStats {
    int64_t WhenMs = 0;
    int Year = 0, Month = 0, Day = 0; // local date
    bool Finished = false;
    int Score = 0;
    int Items = 0;      // items answered
    int ItemsRight = 0; // answered without an error
    int CharsSent = 0, CharsRight = 0;
    double MeanWpm = 0;
    int TopWpm = 0;
    // Percent of the characters sent copied right; 0 when none was sent.
    double Accuracy() const { return CharsSent ? 100.0 * CharsRight / CharsSent : 0; }
    friend bool operator==(const PracticeAttemptStats &, const PracticeAttemptStats &) = default;
};

struct ReactionBuckets {
    int Fast = 0, Quick = 0, Slow = 0; // up to FastReactionMs, up to QuickReactionMs, slower
    int MedianMs = -1;                 // -1 without reaction times
    // One reaction more, in the bucket it falls in (the median is the reader's to set).
    void Count(int ms) { ++(ms <= FastReactionMs ? Fast : ms <= QuickReactionMs ? Quick : Slow); }
    int Total() const { return Fast + Quick + Slow; }
    friend bool operator==(const ReactionBuckets &, const ReactionBuckets &) = default;
};

struct PracticeModeStats {
    std::vector<PracticeAttemptStats> Attempts; // with at least one item answered, oldest first
    std::vector<PracticeAttemptStats> Best;     // finished, the highest score first (of equal ones
                                                // the earlier), at most BestAttemptsKept
    ReactionBuckets Reactions;                  // of every item answered
};

// The figures built item by item, in the order of the attempts and of their items: what
// ReadPracticeStats reads, and what the statistics window's one pass over the practice items
// builds beside the character table.
class PracticeStatsBuilder {
  public:
    // The items of a course's attempts, with what their attempts were; bound to the course as ?1.
    static constexpr const char *Query =
        "SELECT a.id, a.when_ms, a.mode, a.finished, a.score, i.sent, i.copied, i.wpm, i.errors, i.reaction_ms "
        "FROM practice_items i JOIN practice_attempts a ON a.id = i.attempt_id WHERE a.course = ?1 "
        "ORDER BY a.id, i.seq";
    enum QueryColumn { AttemptCol, WhenCol, ModeCol, FinishedCol, ScoreCol, SentCol, CopiedCol, WpmCol, ErrorsCol, ReactionCol };
    // The row the query stands on, with its sent characters as the copy check judged them.
    void Add(SqliteStatement &row, const std::vector<AlignedChar> &sentChars);
    std::map<std::string, PracticeModeStats> Finish();

  private:
    std::map<std::string, PracticeModeStats> modes_;
    std::map<std::string, std::vector<int>> reactions_;
    int64_t attemptId_ = -1;
    PracticeAttemptStats *attempt_ = nullptr;
    int64_t wpmSum_ = 0;
};

// Mode name -> its figures; a mode without attempts has no entry. A record of a version before the
// practice window has none. A query that fails returns what it read and sets `error`.
std::map<std::string, PracticeModeStats> ReadPracticeStats(RecordStore &store, const std::string &course,
                                                          std::string *error = nullptr);

} // namespace zorv
