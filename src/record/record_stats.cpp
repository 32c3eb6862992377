// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_stats.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <tuple>

#include "content/code_page.h"
#include "record/copy_check.h"

namespace zorv {
namespace {

// Computes a course's statistics from the record and thins the day labels of its charts.
// ReadCourseStats scans the answers and then the practice items, adding both to one row per taught
// character, and afterwards ranks the rows weakest first and reads the group runs and sendings.
// One LocalDays serves its dates, and one Errors keeps the first failure while the later queries
// still run. The short readers at the end each return one part of that full result. Weakness goes
// by the recent accuracy where there are recent attempts, otherwise by the overall one.
double WeaknessAccuracy(const CharacterStats &s) {
    return s.RecentAttempts ? s.RecentAccuracy() : s.Accuracy();
}

// Keeps the first failure's text.
struct Errors {
    // Belongs to the caller and may be null; a text already in it is left as it is.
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

// Finds the median without a full sort, but reorders the caller's values, so anything that needs
// their order must come first. Empty input gives -1.
int MedianOf(std::vector<int> &values) {
    if (values.empty())
        return -1;
    const std::size_t half = values.size() / 2;
    // Puts the upper middle value at its sorted place, with nothing greater before it.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
    const int upper = values[half];
    if (values.size() % 2)
        return upper;
    // For an even count the lower middle is the largest of the front half: 4, 1, 3, 2 gives upper
    // 3 and lower 2, and the integer mean is 2.
    const int lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
    return (lower + upper) / 2;
}

// Remembers the last local day as the range from start_ up to but not including end_, so further
// times within that day need no calendar calls.
std::tuple<int, int, int> LocalDays::DateOf(int64_t whenMs) {
    if (whenMs < start_ || whenMs >= end_) {
        // Division truncates toward zero, so a negative time with a remainder needs one second
        // less: -1 ms belongs to second -1, not 0.
        std::time_t seconds = static_cast<std::time_t>(whenMs / 1000 - (whenMs % 1000 < 0 ? 1 : 0));
        std::tm local{};
        localtime_r(&seconds, &local);
        date_ = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
        std::tm midnight{};
        midnight.tm_year = local.tm_year;
        midnight.tm_mon = local.tm_mon;
        midnight.tm_mday = local.tm_mday;
        // -1 lets mktime work out whether summer time holds at that midnight.
        midnight.tm_isdst = -1;
        start_ = static_cast<int64_t>(std::mktime(&midnight)) * 1000;
        std::tm next = midnight;
        // mktime carries an overflowing day into the next month, so 32 January becomes 1 February.
        // Stepping the calendar day instead of adding 24 hours keeps days of 23 or 25 hours right.
        next.tm_mday += 1;
        next.tm_isdst = -1;
        end_ = static_cast<int64_t>(std::mktime(&next)) * 1000;
        if (whenMs < start_ || whenMs >= end_) // a calendar without that midnight: this answer alone
            start_ = end_ = whenMs;
    }
    return date_;
}

// Characters with attempts come before untried ones, then the lower accuracy, then the greater
// number of mistakes: with equal accuracy, 5 wrong of 10 comes before 1 wrong of 2.
bool WeakerThan(const CharacterStats &a, const CharacterStats &b) {
    if ((a.Attempts > 0) != (b.Attempts > 0))
        return a.Attempts > 0;
    const double accuracyA = WeaknessAccuracy(a), accuracyB = WeaknessAccuracy(b);
    if (accuracyA != accuracyB)
        return accuracyA < accuracyB;
    return a.Attempts - a.Right > b.Attempts - b.Right;
}

CourseStats ReadCourseStats(RecordStore &store, const std::string &course, const Text &taught, int64_t nowMs,
                            std::string *error) {
    Errors errors{error};
    CourseStats stats;
    std::vector<CharacterStats> &rows = stats.Characters;
    // Maps a character to its place in rows. A character taught twice gets one row, as the second
    // emplace fails.
    std::map<char32_t, std::size_t> index;
    for (char32_t c : taught)
        if (index.emplace(c, rows.size()).second)
            rows.push_back({.Char = c});

    // Runs parallel to rows by index, as do the keys of mistakes, so rows must not be reordered
    // until both have been used up.
    std::vector<std::vector<int>> reactions(rows.size());
    struct Mistake {
        int count = 0;
        std::pair<int64_t, int64_t> last{}; // when, then the order within that time
    };
    std::map<std::pair<std::size_t, char32_t>, Mistake> mistakes;
    std::map<std::tuple<int, int, int>, DayAccuracy> days;
    LocalDays calendar;
    const int64_t recentFrom = nowMs - RecentDaysMs;

    // One scan of the table; a full scan is faster here than any index, as a course is most of it.
    SqliteStatement answers;
    if (errors.Ok(answers.Prepare(store.Db(), "SELECT id, when_ms, asked, answered, correct, reaction_ms FROM answers "
                                              "NOT INDEXED WHERE course = ?1 AND attempt != ?2"))) {
        answers.Bind(1, course);
        answers.Bind(2, int64_t{static_cast<int>(AnswerTry::AfterCorrection)});
        std::string askedText;
        char32_t asked = 0;
        while (errors.Row(answers)) {
            const int64_t when = answers.Int(1);
            const bool right = answers.Int(4) != 0;
            auto [year, month, day] = calendar.DateOf(when);
            DayAccuracy &d = days[{year, month, day}];
            d.Year = year;
            d.Month = month;
            d.Day = day;
            ++d.Attempts;
            d.Right += right;

            std::string text = answers.String(2);
            // The character is decoded again only when the text differs from the previous row's.
            if (text != askedText) {
                askedText = std::move(text);
                asked = TextChar(askedText);
            }
            auto found = index.find(asked);
            if (found == index.end())
                continue; // not taught (yet): the day counts it, the table does not
            CharacterStats &s = rows[found->second];
            ++s.Attempts;
            s.Right += right;
            if (when >= recentFrom) {
                ++s.RecentAttempts;
                s.RecentRight += right;
            }
            // Answers with an unknown reaction time still count as attempts but stay out of the
            // median.
            if (!answers.IsNull(5))
                reactions[found->second].push_back(static_cast<int>(answers.Int(5)));
            if (!right) {
                const char32_t answered = TextChar(answers.String(3));
                // A wrong row without an answered character lowers the accuracy but names no
                // mistake.
                if (answered) {
                    Mistake &m = mistakes[{found->second, answered}];
                    ++m.count;
                    // Pairs compare the time first, then the row id, so of two mistakes at the
                    // same millisecond the higher id counts as the later.
                    m.last = std::max(m.last, std::pair<int64_t, int64_t>{when, answers.Int(0)});
                }
            }
        }
    }
    // The practice window's items count as the drills' answers do, character by character: each
    // item at its attempt's start (the items have no time of their own), in the order sent.
    // The practice pages' figures come from the same pass.
    PracticeStatsBuilder modes;
    // These items add to the character rows and mistakes, but not to the days or to the median
    // reaction per character.
    SqliteStatement practice;
    if (store.HasTable("practice_items") &&
        errors.Ok(practice.Prepare(store.Db(), PracticeStatsBuilder::Query))) {
        practice.Bind(1, course);
        // Numbers the characters across all items, untaught ones included, to order mistakes that
        // share an attempt's start time.
        int64_t order = 0;
        while (errors.Row(practice)) {
            using B = PracticeStatsBuilder;
            const int64_t when = practice.Int(B::WhenCol);
            const std::vector<AlignedChar> sent =
                SentCharacterResults(Utf8Decode(practice.String(B::SentCol)), Utf8Decode(practice.String(B::CopiedCol)));
            // Comes before the lookup of taught characters, so the practice figures also cover
            // characters not taught.
            modes.Add(practice, sent);
            for (const AlignedChar &p : sent) {
                ++order;
                auto found = index.find(p.Sent);
                if (found == index.end())
                    continue;
                CharacterStats &s = rows[found->second];
                const bool right = p.Mark == CopyMark::Right;
                ++s.Attempts;
                s.Right += right;
                if (when >= recentFrom) {
                    ++s.RecentAttempts;
                    s.RecentRight += right;
                }
                // A missed character has counted as an attempt above, but only a wrong one has a
                // typed character to record.
                if (p.Mark == CopyMark::Wrong) {
                    Mistake &m = mistakes[{found->second, p.Typed}];
                    ++m.count;
                    m.last = std::max(m.last, std::pair<int64_t, int64_t>{when, order});
                }
            }
        }
    }
    stats.Practice = modes.Finish();
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].MedianReactionMs = MedianOf(reactions[i]);
    // The most frequent wrong answers, every one as frequent, the one given last first.
    std::vector<std::vector<std::pair<std::pair<int64_t, int64_t>, char32_t>>> most(rows.size());
    for (const auto &[key, m] : mistakes) {
        CharacterStats &s = rows[key.first];
        // A higher count restarts the list: counts of 2, 3 and 3 leave the two answers given three
        // times.
        if (m.count > s.MostWrongCount) {
            s.MostWrongCount = m.count;
            most[key.first].clear();
        }
        if (m.count == s.MostWrongCount)
            most[key.first].emplace_back(m.last, key.second);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Sorting through reverse iterators gives descending order, so the latest mistake comes
        // first.
        std::sort(most[i].rbegin(), most[i].rend());
        for (const auto &[last, answered] : most[i])
            rows[i].MostWrong.push_back(answered);
    }
    // From here on the indexes gathered above no longer match the rows. Characters that tie fully
    // keep the order they were taught in.
    std::stable_sort(rows.begin(), rows.end(), WeakerThan);
    // The map is keyed by year, month and day, so the days come out oldest first.
    for (auto &[date, d] : days)
        stats.Days.push_back(d);

    SqliteStatement runs;
    if (errors.Ok(runs.Prepare(store.Db(), "SELECT when_ms, real_speed, speed_set, group_count, ended_by_itself "
                                           "FROM group_runs WHERE course = ?1 AND real_speed > 0 ORDER BY when_ms"))) {
        runs.Bind(1, course);
        while (errors.Row(runs)) {
            auto [year, month, day] = calendar.DateOf(runs.Int(0));
            stats.Runs.push_back({runs.Int(0), year, month, day, static_cast<int>(runs.Int(1)),
                                  static_cast<int>(runs.Int(2)), static_cast<int>(runs.Int(3)), runs.Int(4) != 0});
        }
    }
    SqliteStatement sendings;
    if (store.HasTable("sendings") &&
        errors.Ok(sendings.Prepare(store.Db(), "SELECT when_ms, wpm, timing_error, decoded FROM sendings "
                                               "WHERE course = ?1 ORDER BY when_ms, id"))) {
        sendings.Bind(1, course);
        while (errors.Row(sendings)) {
            SendingPoint &p = stats.Sendings.emplace_back();
            p.WhenMs = sendings.Int(0);
            std::tie(p.Year, p.Month, p.Day) = calendar.DateOf(p.WhenMs);
            p.Wpm = sendings.Real(1);
            p.TimingErrorPercent = sendings.Real(2);
            p.Decoded = Utf8Decode(sendings.String(3));
        }
    }
    return stats;
}

// Keeps at most the given number of labels, the last day among them. Expects the days in ascending
// X.
std::vector<DayLabel> ThinDayLabels(const std::vector<DayLabel> &days, std::size_t most) {
    if (days.size() <= most || most == 0)
        return most == 0 ? std::vector<DayLabel>{} : days;
    // Returns before the gap is worked out, which would divide by zero for a single label.
    if (most == 1)
        return {days.back()};
    // Labels at least an even share of the axis apart, so none runs into the next however the
    // points of the days lie.
    const double gap = (days.back().X - days.front().X) / static_cast<double>(most - 1);
    // With X at 0, 1, 2, 9, 10 and three labels the gap is 5: 0 and 9 are kept, then 9 gives way
    // to 10, leaving 0 and 10. The small tolerance keeps evenly spaced days from being lost to
    // rounding.
    std::vector<DayLabel> kept = {days.front()};
    for (std::size_t i = 1; i + 1 < days.size(); ++i)
        if (days[i].X - kept.back().X >= gap - 1e-9)
            kept.push_back(days[i]);
    // The size test protects the first day, which stays even when the last is close to it.
    if (kept.size() > 1 && days.back().X - kept.back().X < gap - 1e-9)
        kept.pop_back(); // too close to the last to be read apart from it
    kept.push_back(days.back());
    return kept;
}

// Counts days from 1970-01-01, so distances on the axis match the calendar: 1970-02-01 gives 31,
// and days without answers leave a gap.
double DayNumber(int year, int month, int day) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                        std::chrono::day(static_cast<unsigned>(day))};
    return static_cast<double>(date.time_since_epoch().count());
}

std::vector<DayLabel> DayChartLabels(const std::vector<DayAccuracy> &days) {
    std::vector<DayLabel> labels;
    for (const DayAccuracy &d : days)
        labels.push_back({DayNumber(d.Year, d.Month, d.Day), d.Year, d.Month, d.Day});
    return labels;
}

std::vector<DayLabel> RunChartLabels(const std::vector<RunSpeed> &runs) {
    return FirstOfEachDay(runs);
}

// Runs the whole course read for this one part; a caller that needs several parts saves scans by
// calling ReadCourseStats once.
std::vector<CharacterStats> CharacterTable(RecordStore &store, const std::string &course, const Text &taught,
                                           int64_t nowMs, std::string *error) {
    return ReadCourseStats(store, course, taught, nowMs, error).Characters;
}

std::vector<DayAccuracy> AccuracyPerDay(RecordStore &store, const std::string &course, std::string *error) {
    // No taught characters and a zero time are enough here, as an answer is counted for its day
    // before its character is looked up.
    return ReadCourseStats(store, course, {}, 0, error).Days;
}

std::vector<RunSpeed> RealSpeedPerRun(RecordStore &store, const std::string &course, std::string *error) {
    return ReadCourseStats(store, course, {}, 0, error).Runs;
}

} // namespace zorv
