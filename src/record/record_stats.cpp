#include "record/record_stats.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace zorv {
namespace {

const std::string Counted = " attempt != " + std::to_string(static_cast<int>(AnswerTry::AfterCorrection));

double WeaknessAccuracy(const CharacterStats &s) {
    return s.RecentAttempts ? s.RecentAccuracy() : s.Accuracy();
}

int Median(std::vector<int> &values) {
    if (values.empty())
        return -1;
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
    const int upper = values[half];
    if (values.size() % 2)
        return upper;
    const int lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
    return (lower + upper) / 2;
}

// Keeps the first failure's text.
struct Errors {
    std::string *error;
    bool Ok(const SqliteResult &r) {
        if (!r.ok() && error && error->empty())
            *error = r.text;
        return r.ok();
    }
    // Steps to the next row; false at the end or on a failure.
    bool Row(SqliteStatement &s) {
        SqliteResult r = s.Step();
        Ok(r);
        return r.code == SQLITE_ROW;
    }
};

} // namespace

bool WeakerThan(const CharacterStats &a, const CharacterStats &b) {
    if ((a.Attempts > 0) != (b.Attempts > 0))
        return a.Attempts > 0;
    const double accuracyA = WeaknessAccuracy(a), accuracyB = WeaknessAccuracy(b);
    if (accuracyA != accuracyB)
        return accuracyA < accuracyB;
    return a.Attempts - a.Right > b.Attempts - b.Right;
}

std::vector<CharacterStats> CharacterTable(RecordStore &store, const std::string &course, const Text &taught,
                                           int64_t nowMs, std::string *error) {
    Errors errors{error};
    std::vector<CharacterStats> rows;
    std::map<char32_t, std::size_t> index;
    for (char32_t c : taught)
        if (index.emplace(c, rows.size()).second)
            rows.push_back({.Char = c});
    auto row = [&](const std::string &text) -> CharacterStats * {
        auto found = index.find(TextChar(text));
        return found == index.end() ? nullptr : &rows[found->second];
    };

    SqliteDb &db = store.Db();
    SqliteStatement counts;
    if (errors.Ok(counts.Prepare(db, "SELECT asked, count(*), sum(correct), sum(when_ms >= ?2), "
                                     "sum(correct AND when_ms >= ?2) FROM answers WHERE course = ?1 AND" +
                                         Counted + " GROUP BY asked"))) {
        counts.Bind(1, course);
        counts.Bind(2, nowMs - RecentDaysMs);
        while (errors.Row(counts))
            if (CharacterStats *s = row(counts.String(0))) {
                s->Attempts = static_cast<int>(counts.Int(1));
                s->Right = static_cast<int>(counts.Int(2));
                s->RecentAttempts = static_cast<int>(counts.Int(3));
                s->RecentRight = static_cast<int>(counts.Int(4));
            }
    }

    SqliteStatement reactions;
    if (errors.Ok(reactions.Prepare(db, "SELECT asked, reaction_ms FROM answers WHERE course = ?1 AND" + Counted +
                                            " AND reaction_ms IS NOT NULL"))) {
        reactions.Bind(1, course);
        std::vector<std::vector<int>> times(rows.size());
        while (errors.Row(reactions)) {
            auto found = index.find(TextChar(reactions.String(0)));
            if (found != index.end())
                times[found->second].push_back(static_cast<int>(reactions.Int(1)));
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].MedianReactionMs = Median(times[i]);
    }

    // The most frequent wrong answer; of two as frequent, the one given last.
    SqliteStatement wrong;
    if (errors.Ok(wrong.Prepare(db, "SELECT asked, answered, count(*), max(id) FROM answers WHERE course = ?1 AND" +
                                        Counted + " AND correct = 0 AND answered != '' GROUP BY asked, answered"))) {
        wrong.Bind(1, course);
        std::map<char32_t, int64_t> lastOfMost;
        while (errors.Row(wrong))
            if (CharacterStats *s = row(wrong.String(0))) {
                const int count = static_cast<int>(wrong.Int(2));
                const int64_t last = wrong.Int(3);
                if (count > s->MostWrongCount || (count == s->MostWrongCount && last > lastOfMost[s->Char])) {
                    s->MostWrong = TextChar(wrong.String(1));
                    s->MostWrongCount = count;
                    lastOfMost[s->Char] = last;
                }
            }
    }

    std::stable_sort(rows.begin(), rows.end(), WeakerThan);
    return rows;
}

std::vector<DayAccuracy> AccuracyPerDay(RecordStore &store, const std::string &course, std::string *error) {
    Errors errors{error};
    std::vector<DayAccuracy> days;
    SqliteStatement query;
    if (!errors.Ok(query.Prepare(store.Db(), "SELECT date(when_ms / 1000, 'unixepoch', 'localtime') AS day, "
                                             "count(*), sum(correct) FROM answers WHERE course = ?1 AND" +
                                                 Counted + " GROUP BY day ORDER BY day")))
        return days;
    query.Bind(1, course);
    while (errors.Row(query)) {
        DayAccuracy d;
        if (std::sscanf(query.String(0).c_str(), "%d-%d-%d", &d.Year, &d.Month, &d.Day) != 3)
            continue;
        d.Attempts = static_cast<int>(query.Int(1));
        d.Right = static_cast<int>(query.Int(2));
        days.push_back(d);
    }
    return days;
}

std::vector<RunSpeed> RealSpeedPerRun(RecordStore &store, const std::string &course, std::string *error) {
    Errors errors{error};
    std::vector<RunSpeed> runs;
    SqliteStatement query;
    if (!errors.Ok(query.Prepare(store.Db(), "SELECT when_ms, real_speed, speed_set, group_count, ended_by_itself "
                                             "FROM group_runs WHERE course = ?1 AND real_speed > 0 ORDER BY when_ms")))
        return runs;
    query.Bind(1, course);
    while (errors.Row(query))
        runs.push_back({query.Int(0), static_cast<int>(query.Int(1)), static_cast<int>(query.Int(2)),
                        static_cast<int>(query.Int(3)), query.Int(4) != 0});
    return runs;
}

} // namespace zorv
