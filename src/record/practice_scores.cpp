// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/practice_scores.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

#include "content/code_page.h"
#include "record/copy_check.h"
#include "record/record_stats.h"

namespace zorv {

std::optional<int> BestPracticeScore(SqliteDb &db, const std::string &course, const std::string &mode) {
    SqliteStatement query;
    if (!query.Prepare(db, "SELECT max(score) FROM practice_attempts WHERE course = ?1 AND mode = ?2 AND finished = 1")
             .ok())
        return std::nullopt; // a record of a version before the practice window
    query.Bind(1, course);
    query.Bind(2, mode);
    if (query.Step().code != SQLITE_ROW || query.IsNull(0))
        return std::nullopt;
    return static_cast<int>(query.Int(0));
}

std::map<std::string, PracticeModeStats> ReadPracticeStats(RecordStore &store, const std::string &course,
                                                          std::string *error) {
    std::map<std::string, PracticeModeStats> modes;
    if (!store.HasTable("practice_items"))
        return modes;
    auto failed = [error](const SqliteResult &r) {
        if (!r.ok() && error && error->empty())
            *error = r.text;
        return !r.ok();
    };
    SqliteStatement rows;
    if (failed(rows.Prepare(store.Db(), "SELECT a.id, a.when_ms, a.mode, a.finished, a.score, i.sent, i.copied, i.wpm, "
                                        "i.errors, i.reaction_ms FROM practice_attempts a "
                                        "JOIN practice_items i ON i.attempt_id = a.id "
                                        "WHERE a.course = ?1 ORDER BY a.id, i.seq")))
        return modes;
    rows.Bind(1, course);
    std::map<std::string, std::vector<int>> reactions;
    LocalDays calendar;
    int64_t attemptId = -1;
    PracticeAttemptStats *attempt = nullptr;
    int64_t wpmSum = 0;
    auto closeAttempt = [&] {
        if (attempt)
            attempt->MeanWpm = static_cast<double>(wpmSum) / attempt->Items;
    };
    for (;;) {
        SqliteResult step = rows.Step();
        if (step.code != SQLITE_ROW) {
            failed(step);
            break;
        }
        const std::string mode = rows.String(2);
        if (rows.Int(0) != attemptId) {
            closeAttempt();
            attemptId = rows.Int(0);
            PracticeModeStats &stats = modes[mode];
            PracticeAttemptStats &a = stats.Attempts.emplace_back();
            a.WhenMs = rows.Int(1);
            std::tie(a.Year, a.Month, a.Day) = calendar.DateOf(a.WhenMs);
            a.Finished = rows.Int(3) != 0;
            a.Score = static_cast<int>(rows.Int(4));
            attempt = &a;
            wpmSum = 0;
        }
        ++attempt->Items;
        attempt->ItemsRight += rows.Int(8) == 0;
        const int wpm = static_cast<int>(rows.Int(7));
        wpmSum += wpm;
        attempt->TopWpm = std::max(attempt->TopWpm, wpm);
        for (const AlignedChar &c : SentCharacterResults(Utf8Decode(rows.String(5)), Utf8Decode(rows.String(6)))) {
            ++attempt->CharsSent;
            attempt->CharsRight += c.Mark == CopyMark::Right;
        }
        if (!rows.IsNull(9)) {
            const int ms = static_cast<int>(std::max<int64_t>(0, rows.Int(9)));
            ReactionBuckets &b = modes[mode].Reactions;
            ++(ms <= FastReactionMs ? b.Fast : ms <= QuickReactionMs ? b.Quick : b.Slow);
            reactions[mode].push_back(ms);
        }
    }
    closeAttempt();
    for (auto &[mode, stats] : modes) {
        // Attempts carried over from another computer come later in the record than their time.
        std::stable_sort(stats.Attempts.begin(), stats.Attempts.end(),
                         [](const PracticeAttemptStats &a, const PracticeAttemptStats &b) { return a.WhenMs < b.WhenMs; });
        for (const PracticeAttemptStats &a : stats.Attempts)
            if (a.Finished)
                stats.Best.push_back(a);
        std::stable_sort(stats.Best.begin(), stats.Best.end(),
                         [](const PracticeAttemptStats &a, const PracticeAttemptStats &b) { return a.Score > b.Score; });
        if (stats.Best.size() > BestAttemptsKept)
            stats.Best.resize(BestAttemptsKept);
        stats.Reactions.MedianMs = MedianOf(reactions[mode]);
    }
    return modes;
}

} // namespace zorv
