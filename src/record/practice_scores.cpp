// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/practice_scores.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

#include "content/code_page.h"
#include "record/copy_check.h"
#include "record/record_stats.h"

namespace zorv {

// Reads practice attempts back from the record database: the best finished score of one course and
// mode, and per-mode figures folded from the joined item rows. ReadPracticeStats runs the
// builder's query and hands Add one row at a time with its characters already aligned; Finish then
// sorts, dates and trims what was gathered. The builder remembers the attempt it is filling
// between rows, so the rows of one attempt must follow each other, and Finish comes last.
std::optional<int> BestPracticeScore(SqliteDb &db, const std::string &course, const std::string &mode) {
    SqliteStatement query;
    if (!query.Prepare(db, "SELECT max(score) FROM practice_attempts WHERE course = ?1 AND mode = ?2 AND finished = 1")
             .ok())
        return std::nullopt; // a record of a version before the practice window
    query.Bind(1, course);
    query.Bind(2, mode);
    // An aggregate over no rows still gives one row, holding NULL, so the null test is what
    // detects that no attempt was finished.
    if (query.Step().code != SQLITE_ROW || query.IsNull(0))
        return std::nullopt;
    return static_cast<int>(query.Int(0));
}

void PracticeStatsBuilder::Add(SqliteStatement &row, const std::vector<AlignedChar> &sentChars) {
    const std::string mode = row.String(ModeCol);
    // A changed id opens a new attempt. The pointer kept to it stays good because its vector grows
    // only here, where the pointer is replaced too.
    if (row.Int(AttemptCol) != attemptId_ || !attempt_) {
        attemptId_ = row.Int(AttemptCol);
        PracticeAttemptStats &a = modes_[mode].Attempts.emplace_back();
        a.WhenMs = row.Int(WhenCol);
        a.Finished = row.Int(FinishedCol) != 0;
        a.Score = static_cast<int>(row.Int(ScoreCol));
        attempt_ = &a;
        wpmSum_ = 0;
    }
    PracticeAttemptStats &a = *attempt_;
    ++a.Items;
    a.ItemsRight += row.Int(ErrorsCol) == 0;
    const int wpm = static_cast<int>(row.Int(WpmCol));
    wpmSum_ += wpm;
    // The mean is brought up to date with each item: speeds 20 and 25 give 45 / 2 = 22.5.
    a.MeanWpm = static_cast<double>(wpmSum_) / a.Items;
    a.TopWpm = std::max(a.TopWpm, wpm);
    for (const AlignedChar &c : sentChars) {
        ++a.CharsSent;
        a.CharsRight += c.Mark == CopyMark::Right;
    }
    if (!row.IsNull(ReactionCol)) {
        // A negative time becomes 0 and so counts as fast.
        const int ms = static_cast<int>(std::max<int64_t>(0, row.Int(ReactionCol)));
        modes_[mode].Reactions.Count(ms);
        reactions_[mode].push_back(ms);
    }
}

std::map<std::string, PracticeModeStats> PracticeStatsBuilder::Finish() {
    LocalDays calendar;
    for (auto &[mode, stats] : modes_) {
        // Attempts carried over from another computer come later in the record than their time.
        std::stable_sort(stats.Attempts.begin(), stats.Attempts.end(),
                         [](const PracticeAttemptStats &a, const PracticeAttemptStats &b) { return a.WhenMs < b.WhenMs; });
        // Dates are set before the copy into Best, which would otherwise lack them.
        for (PracticeAttemptStats &a : stats.Attempts) {
            std::tie(a.Year, a.Month, a.Day) = calendar.DateOf(a.WhenMs);
            if (a.Finished)
                stats.Best.push_back(a);
        }
        // Stable after the sort by time, so of equal scores the earlier attempt stays ahead.
        std::stable_sort(stats.Best.begin(), stats.Best.end(),
                         [](const PracticeAttemptStats &a, const PracticeAttemptStats &b) { return a.Score > b.Score; });
        if (stats.Best.size() > BestAttemptsKept)
            stats.Best.resize(BestAttemptsKept);
        stats.Reactions.MedianMs = MedianOf(reactions_[mode]);
    }
    // The map leaves with the return, so no later row may be added through the old pointer.
    attempt_ = nullptr;
    reactions_.clear();
    return std::move(modes_);
}

std::map<std::string, PracticeModeStats> ReadPracticeStats(RecordStore &store, const std::string &course,
                                                          std::string *error) {
    if (!store.HasTable("practice_items"))
        return {};
    SqliteStatement rows;
    SqliteResult r = rows.Prepare(store.Db(), PracticeStatsBuilder::Query);
    PracticeStatsBuilder builder;
    if (r.ok()) {
        rows.Bind(1, course);
        while ((r = rows.Step()).code == SQLITE_ROW)
            builder.Add(rows, SentCharacterResults(Utf8Decode(rows.String(PracticeStatsBuilder::SentCol)),
                                                   Utf8Decode(rows.String(PracticeStatsBuilder::CopiedCol))));
    }
    if (!r.ok() && error && error->empty())
        *error = r.text;
    return builder.Finish();
}

} // namespace zorv
